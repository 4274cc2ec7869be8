#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace Xls {

// Writes an OLE2 compound file (version 3, 512-byte sectors) holding one
// stream under the root storage. Streams under 4096 bytes go into the mini
// stream, as readers expect; the FAT grows into DIFAT sectors past 109 FAT
// sectors (about 7 MB). Returns false with the device's error when a write fails.
bool writeCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &stream,
                       QString *error);

} // namespace Xls
