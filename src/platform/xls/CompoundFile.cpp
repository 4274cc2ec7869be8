/*
 * Writes a complete compound file holding one stream, in a single forward pass. writeCompoundFile
 * first plans where every sector goes and fills the FAT in memory. It then writes the header, the
 * stream bytes, and a tail of padding, mini FAT, directory, FAT and DIFAT, so each sector number
 * it computes must match the order in which the bytes are written. The helpers do ceiling
 * division, FAT chain linking and directory-entry encoding, and put turns a short write into the
 * device's error text.
 */
#include "CompoundFile_p.h"

#include "XlsBytes_p.h"

#include <QIODevice>

#include <vector>

namespace Xls {

namespace {

constexpr quint32 SectorSize = 512;
constexpr quint32 MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;
constexpr quint32 EntriesPerSector = SectorSize / 4;
constexpr quint32 HeaderDifatEntries = 109;

constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

// Rounds up: 1000 bytes in 512-byte units give 2.
quint32 sectorsFor(quint64 bytes, quint32 unit) { return quint32((bytes + unit - 1) / unit); }

// Links count consecutive sectors from first, each entry naming the next and the last ending the
// chain; count 0 touches nothing, and first + count must lie inside table.
void chain(std::vector<quint32> &table, quint32 first, quint32 count)
{
    for (quint32 i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? first + i + 1 : EndOfChain;
}

// Appends one 128-byte entry: a 64-byte UTF-16 name, its byte length with terminator ("Root Entry"
// gives 22), type, colour, two empty sibling links, child, 36 zero bytes, start, size and a zero
// word.
void directoryEntry(Bytes &out, const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    const qsizetype at = out.size();
    out.chars(name, false);
    out.zeros(64 - (out.size() - at));  // name and its terminating zero
    out.u16(quint16((name.size() + 1) * 2));
    out.u8(type);
    out.u8(1);  // black: a one-node tree is trivially balanced
    out.u32(NoStream);
    out.u32(NoStream);
    out.u32(child);
    out.zeros(16 + 4 + 8 + 8);  // class id, state bits, creation and change times
    out.u32(start);
    out.u32(size);
    out.u32(0);
}

bool put(QIODevice &out, const QByteArray &bytes, QString *error)
{
    if (out.write(bytes) != bytes.size()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &stream, QString *error)
{
    // Version 3 files hold sizes in 32 bits; stay well inside what readers handle.
    if (quint64(stream.size()) > 0x7FFFFFFFull || stream.isEmpty() || streamName.size() > 31) {
        *error = QStringLiteral("数据太大，超出了 .xls 文件的容量。");
        return false;
    }
    const quint32 size = quint32(stream.size());
    // Under 4096 bytes the stream lives in 64-byte mini sectors inside the root entry's stream,
    // which starts at sector 0; 1000 bytes take 16 mini sectors, a 1024-byte mini stream.
    const bool mini = size < MiniStreamCutoff;
    const quint32 miniSectors = mini ? sectorsFor(size, MiniSectorSize) : 0;
    const quint32 dataBytes = mini ? miniSectors * MiniSectorSize : size;

    // Sector layout: stream (or mini stream), mini FAT, directory, FAT, DIFAT.
    const quint32 dataSectors = sectorsFor(dataBytes, SectorSize);
    // Four bytes per mini sector, so 16 mini sectors need one mini FAT sector; with no mini stream
    // this is 0 and the directory follows the data directly.
    const quint32 miniFatSectors = sectorsFor(quint64(miniSectors) * 4, SectorSize);
    const quint32 miniFatStart = dataSectors;
    const quint32 dirStart = miniFatStart + miniFatSectors;
    const quint32 fatStart = dirStart + 1;
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // The FAT must also cover its own and the DIFAT sectors, so its size is iterated until it
    // covers every sector. The header lists 109 FAT sectors, and each DIFAT sector lists 127 more.
    // For 1000 bytes, sectors 0–1 are data, 2 the mini FAT, 3 the directory and 4 the FAT: 5 × 4
    // bytes, one FAT sector.
    for (;;) {
        difatSectors = fatSectors > HeaderDifatEntries
            ? sectorsFor(fatSectors - HeaderDifatEntries, EntriesPerSector - 1) : 0;
        const quint32 needed = sectorsFor(quint64(fatStart + fatSectors + difatSectors) * 4, SectorSize);
        if (needed <= fatSectors)
            break;
        fatSectors = needed;
    }
    const quint32 difatStart = fatStart + fatSectors;

    // Whole FAT sectors; the loop above guarantees that every index set below lies inside.
    std::vector<quint32> fat(size_t(fatSectors) * EntriesPerSector, FreeSect);
    chain(fat, 0, dataSectors);
    chain(fat, miniFatStart, miniFatSectors);
    chain(fat, dirStart, 1);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = FatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = DifSect;

    Bytes header;
    header.data.reserve(SectorSize);
    header.data.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.zeros(16);        // class id
    header.u16(0x003E);      // minor version
    header.u16(0x0003);      // major version 3: 512-byte sectors
    header.u16(0xFFFE);      // little-endian
    header.u16(9);           // sector size 2^9
    header.u16(6);           // mini sector size 2^6
    header.zeros(6);
    header.u32(0);           // directory sectors: not counted in version 3
    header.u32(fatSectors);
    header.u32(dirStart);
    header.u32(0);           // transaction signature
    header.u32(MiniStreamCutoff);
    header.u32(mini ? miniFatStart : EndOfChain);
    header.u32(miniFatSectors);
    header.u32(difatSectors ? difatStart : EndOfChain);
    header.u32(difatSectors);
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        header.u32(i < fatSectors ? fatStart + i : FreeSect);

    if (!put(out, header.data, error) || !put(out, stream, error))
        return false;
    Bytes tail;
    // Pads the stream to its last sector's end: 1000 bytes in two sectors need 24 zero bytes.
    tail.zeros(qsizetype(dataSectors) * SectorSize - size);
    if (mini) {
        std::vector<quint32> miniFat(size_t(miniFatSectors) * EntriesPerSector, FreeSect);
        chain(miniFat, 0, miniSectors);
        for (quint32 e : miniFat)
            tail.u32(e);
    }
    // Type 5 is the root storage and type 2 the stream; the root's child 1 is the stream entry,
    // and with the two unused entries the four fill the one directory sector.
    directoryEntry(tail, QStringLiteral("Root Entry"), 5, 1, mini ? 0 : EndOfChain, mini ? dataBytes : 0);
    directoryEntry(tail, streamName, 2, NoStream, 0, size);
    for (int i = 0; i < 2; ++i) {  // unused entries
        tail.zeros(68);
        tail.u32(NoStream);
        tail.u32(NoStream);
        tail.u32(NoStream);
        tail.zeros(48);
    }
    for (quint32 e : fat)
        tail.u32(e);
    // DIFAT sector s lists FAT sectors from 109 + 127 × s onward, and its last word links to the
    // next DIFAT sector or ends the chain.
    for (quint32 s = 0; s < difatSectors; ++s) {
        for (quint32 k = 0; k < EntriesPerSector - 1; ++k) {
            const quint32 i = HeaderDifatEntries + s * (EntriesPerSector - 1) + k;
            tail.u32(i < fatSectors ? fatStart + i : FreeSect);
        }
        tail.u32(s + 1 < difatSectors ? difatStart + s + 1 : EndOfChain);
    }
    return put(out, tail.data, error);
}

} // namespace Xls
