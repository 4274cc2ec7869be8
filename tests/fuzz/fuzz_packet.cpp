// The client-dataset XML packet reader, and the dataset over what it reads.

#include "platform/dataset/ClientDataSet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto packet = DataPacket::fromXml(xml);
    if (!packet)
        return 0;
    // What was read must write and read back, and a dataset must take it.
    const auto again = DataPacket::fromXml(packet->toXml());
    if (!again || again->rows.size() != packet->rows.size())
        __builtin_trap();
    ClientDataSet cds;
    cds.setData(*packet);
    for (int f = 0; f < cds.fieldCount() && f < 8; ++f) {
        cds.setFilter(cds.field(f).name + QStringLiteral(" <> 0"));
        cds.setFiltered(true);
        (void)cds.sum(f);
        for (int r = 0; r < cds.rowCount() && r < 16; ++r)
            (void)cds.displayText(r, f);
    }
    return 0;
}
