/*
 * Reads an .xls file in two stages: readCompound checks a version-3 compound file with 512-byte
 * sectors, follows its FAT, DIFAT and mini-FAT chains and leaves the Workbook stream in `stream`;
 * readBiff then splits that stream into records and fills fonts, formats, XFs, palette, shared
 * strings and each sheet's cells and layout. readBiff hands the SST record to readSst, which walks
 * ahead through its CONTINUE records and the EXTSST. Each stage returns an empty string on success
 * or a message naming the first problem, and load runs readBiff only when readCompound succeeded.
 * The accessors at the end only read what those stages filled.
 */
#include "BiffInspector.h"

#include <QFile>
#include <QSet>

namespace {

// Little-endian read: bytes 0x34 0x12 at `at` give 0x1234; callers must keep `at + 1` inside the
// array.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b.at(at)) | quint8(b.at(at + 1)) << 8);
}
// Low word first: bytes 78 56 34 12 give 0x12345678.
quint32 u32(const QByteArray &b, qsizetype at)
{
    return u16(b, at) | quint32(u16(b, at + 2)) << 16;
}

// Special FAT entry values: the end of a chain, an unused sector, a sector holding the FAT itself
// and one holding the DIFAT; readCompound checks that FAT and DIFAT sectors carry their marks.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;

// Characters of a BIFF string from `at`, Latin-1 or UTF-16 by the option byte.
QString chars(const QByteArray &b, qsizetype at, int count, bool wide)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += wide ? QChar(u16(b, at + 2 * i)) : QChar(char16_t(quint8(b[at + i])));
    return s;
}

} // namespace

// The whole file is read into memory, so every sector offset below is an index into one
// QByteArray; readBiff parses `stream`, which only a successful readCompound fills.
QString BiffInspector::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open ") + path;
    QString why = readCompound(f.readAll());
    if (why.isEmpty())
        why = readBiff();
    return why;
}

QString BiffInspector::readCompound(const QByteArray &file)
{
    // The 512-byte header plus at least one sector, and nothing but whole sectors: 1536 bytes
    // passes, while 1000 or 1100 bytes fails.
    if (file.size() < 1024 || file.size() % 512 != 0)
        return QStringLiteral("file size %1 is not whole sectors").arg(file.size());
    if (!file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return QStringLiteral("no compound-file signature");
    // Besides the version the header words hold the byte-order mark and the sector-size shifts: 9
    // gives 512-byte sectors and 6 the 64-byte mini sectors used below.
    if (u16(file, 26) != 3 || u16(file, 28) != 0xFFFE || u16(file, 30) != 9 || u16(file, 32) != 6)
        return QStringLiteral("header is not version 3 with 512-byte sectors");
    // Sectors are numbered from 0 after the header, so a 4096-byte file has sectors 0 to 6 and
    // sector n starts at byte 512 + 512 n, as the `sector` lambda computes.
    const quint32 sectorCount = quint32(file.size() / 512 - 1);
    fatSectors = u32(file, 44);
    const quint32 dirStart = u32(file, 48);
    const quint32 cutoff = u32(file, 56);
    const quint32 miniFatStart = u32(file, 60);
    const quint32 difatStart = u32(file, 68);
    difatSectors = u32(file, 72);
    const auto sector = [&](quint32 n) { return file.mid(512 + qsizetype(n) * 512, 512); };

    std::vector<quint32> fatList;
    // The header lists up to 109 FAT sector numbers; unused slots hold FreeSect and are skipped.
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(file, 76 + 4 * i);
        if (s != FreeSect)
            fatList.push_back(s);
    }
    std::vector<quint32> difatList;
    // Each DIFAT sector adds 127 FAT sector numbers and keeps the next DIFAT sector in its last
    // four bytes; the size check stops a looping chain once it is longer than the header declared.
    for (quint32 d = difatStart; d != EndOfChain;) {
        if (d >= sectorCount || difatList.size() > difatSectors)
            return QStringLiteral("DIFAT chain broken at %1").arg(d);
        difatList.push_back(d);
        const QByteArray s = sector(d);
        for (int i = 0; i < 127; ++i)
            if (u32(s, 4 * i) != FreeSect)
                fatList.push_back(u32(s, 4 * i));
        d = u32(s, 508);
    }
    // Both counts must match the header exactly, so a header that understates the FAT, or a listed
    // sector beyond the declared count, is reported.
    if (difatList.size() != difatSectors || fatList.size() != fatSectors)
        return QStringLiteral("FAT sector count %1/%2, DIFAT %3/%4")
            .arg(fatList.size()).arg(fatSectors).arg(difatList.size()).arg(difatSectors);
    std::vector<quint32> fat;
    for (quint32 s : fatList) {
        if (s >= sectorCount)
            return QStringLiteral("FAT sector %1 outside the file").arg(s);
        const QByteArray b = sector(s);
        // A FAT sector holds 128 four-byte entries, entry n naming the sector that follows sector
        // n; three FAT sectors cover 384 sectors.
        for (int i = 0; i < 128; ++i)
            fat.push_back(u32(b, 4 * i));
    }
    // Every sector of the file must have an entry before any chain is walked.
    if (fat.size() < sectorCount)
        return QStringLiteral("FAT does not cover the file");
    for (quint32 s : fatList)
        if (fat[s] != FatSect)
            return QStringLiteral("FAT sector %1 not marked").arg(s);
    for (quint32 s : difatList)
        if (fat[s] != DifSect)
            return QStringLiteral("DIFAT sector %1 not marked").arg(s);

    // Sectors already taken by a stream read through `read`; meeting one again means two chains
    // share it, reported through chainError once the read finishes.
    QSet<quint32> owned;
    QString chainError;
    // Walks `table` from `start` to EndOfChain. A number at or past `limit` or the table's end, or
    // a list longer than `limit` (possible only when the chain loops), empties the result and
    // records chainError; callers test chainError because an empty list is also what a stream
    // starting at EndOfChain gives.
    const auto chain = [&](quint32 start, const std::vector<quint32> &table, quint32 limit) {
        std::vector<quint32> list;
        for (quint32 s = start; s != EndOfChain; s = table[s]) {
            if (s >= limit || s >= table.size() || list.size() > limit) {
                chainError = QStringLiteral("chain from %1 broken at %2").arg(start).arg(s);
                return std::vector<quint32>{};
            }
            list.push_back(s);
        }
        return list;
    };
    // Concatenates whole sectors, so the result is a multiple of 512 bytes and may run past the
    // stream's real size; callers compare it with the size from the directory.
    const auto read = [&](quint32 start) {
        QByteArray data;
        for (quint32 s : chain(start, fat, sectorCount)) {
            if (owned.contains(s))
                chainError = QStringLiteral("sector %1 used twice").arg(s);
            owned.insert(s);
            data += sector(s);
        }
        return data;
    };

    // The directory is read first, so its sectors are already in `owned` when the Workbook stream,
    // mini stream and mini FAT are read.
    const QByteArray dir = read(dirStart);
    if (!chainError.isEmpty() || dir.isEmpty())
        return QStringLiteral("directory: ") + chainError;
    // Directory entries are 128 bytes: the UTF-16 name at 0, its byte length including the
    // terminating null at 64, the entry type at 66. "Root Entry" has 10 characters stored in 22
    // bytes, and 22 / 2 - 1 gives 10.
    if (dir[66] != 5 || chars(dir, 0, u16(dir, 64) / 2 - 1, true) != QStringLiteral("Root Entry"))
        return QStringLiteral("first directory entry is not the root");
    qsizetype entry = -1;
    // Entries from the second on are searched for a stream named Workbook; with several, the last
    // one wins.
    for (qsizetype at = 128; at + 128 <= dir.size(); at += 128) {
        if (dir[at + 66] == 2 && chars(dir, at, u16(dir, at + 64) / 2 - 1, true) == QStringLiteral("Workbook"))
            entry = at;
    }
    if (entry < 0)
        return QStringLiteral("no Workbook stream");
    // The root's child pointer at 76 must name the Workbook entry by its index, offset / 128: an
    // entry at byte 256 is index 2.
    if (u32(dir, 76) != quint32(entry / 128))
        return QStringLiteral("root's child is not the Workbook entry");
    const quint32 start = u32(dir, entry + 116);
    const quint32 size = u32(dir, entry + 120);
    // A stream below the header's cutoff lives in the mini stream: 64-byte mini sectors inside the
    // root entry's own stream, chained by the mini FAT instead of the FAT.
    miniStream = size < cutoff;
    if (miniStream) {
        // The root entry's start sector (116) and size (120) describe the container; the mini FAT
        // itself is an ordinary FAT chain.
        const QByteArray container = read(u32(dir, 116));
        const QByteArray miniFatBytes = read(miniFatStart);
        std::vector<quint32> miniFat;
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat.push_back(u32(miniFatBytes, i));
        if (container.size() < qsizetype(u32(dir, 120)))
            return QStringLiteral("mini stream shorter than the root says");
        // Mini sector n is bytes 64 n to 64 n + 63 of the container, so a 4096-byte container
        // holds 64 mini sectors and bounds the chain.
        for (quint32 s : chain(start, miniFat, quint32(container.size() / 64)))
            stream += container.mid(qsizetype(s) * 64, 64);
    } else {
        stream = read(start);
    }
    if (!chainError.isEmpty())
        return chainError;
    // The chain must cover the size with less than one sector to spare: a 5000-byte regular stream
    // needs exactly 10 sectors (5120 bytes, 120 spare), while 11 would leave 632 and fail; in the
    // mini stream the spare must stay below 64.
    if (stream.size() < qsizetype(size) || stream.size() - size >= (miniStream ? 64 : 512))
        return QStringLiteral("stream chain length does not match size %1").arg(size);
    stream.truncate(size);
    return {};
}

QString BiffInspector::readBiff()
{
    // Each record is a four-byte header, type then body length, followed by the body, so a record
    // of length 16 at position 0 puts the next at 20. Offsets are kept because BOUNDSHEET offsets
    // and EXTSST positions are compared with them later.
    for (qsizetype pos = 0; pos < stream.size();) {
        if (pos + 4 > stream.size())
            return QStringLiteral("record header cut off at %1").arg(pos);
        Record r;
        r.type = u16(stream, pos);
        r.offset = pos;
        const int length = u16(stream, pos + 2);
        // 8224 is the largest body this reader accepts; an over-long or cut-off record ends the
        // scan with its type in hex.
        if (length > 8224 || pos + 4 + length > stream.size())
            return QStringLiteral("record %1 at %2 has length %3").arg(r.type, 0, 16).arg(pos).arg(length);
        r.body = stream.mid(pos + 4, length);
        records.push_back(r);
        pos += 4 + length;
    }
    // The globals' BOF carries 0x0005 in its second word; sheet BOFs checked later must carry
    // 0x0010.
    if (records.empty() || records[0].type != 0x0809 || u16(records[0].body, 2) != 0x0005)
        return QStringLiteral("stream does not start with the globals' BOF");

    // Pairs of sheet BOF offset and sheet name, resolved only after the globals are read.
    std::vector<std::pair<quint32, QString>> bound;
    size_t i = 1;
    // The globals run to the first EOF; `i` stays on that record, so reaching records.size() means
    // no EOF was found.
    for (; i < records.size() && records[i].type != 0x000A; ++i) {
        const Record &r = records[i];
        const QByteArray &b = r.body;
        switch (r.type) {
        // Height in twips, option bits (0x0002 italic), colour index, weight (700 or more is bold,
        // so 400 is regular), underline byte, then a name with a one-byte length and an option
        // byte whose bit 0 selects UTF-16.
        case 0x0031: {
            Font font;
            font.twips = u16(b, 0);
            font.italic = u16(b, 2) & 0x0002;
            font.color = u16(b, 4);
            font.bold = u16(b, 6) >= 700;
            font.underline = quint8(b[10]) != 0;
            font.name = chars(b, 16, quint8(b[14]), quint8(b[15]) & 1);
            fonts.push_back(font);
            break;
        }
        case 0x041E:
            // Index, character count, option byte, then the text; a later record with the same
            // index replaces the earlier one in `formats`.
            formats.insert(u16(b, 0), chars(b, 5, u16(b, 2), quint8(b[4]) & 1));
            break;
        case 0x00E0:
            // Only 20-byte bodies are accepted, so the fixed offsets read below stay in range.
            if (b.size() != 20)
                return QStringLiteral("XF of %1 bytes").arg(b.size());
            xfs.push_back(Xf{u16(b, 0), u16(b, 2), quint8(b[6]), u32(b, 10), u32(b, 14), u16(b, 18)});
            break;
        case 0x0092:
            // A count, then four bytes per entry of which the first three become the colour: bytes
            // 12 34 56 00 give 0x123456 and the fourth byte is ignored.
            for (int k = 0; k < u16(b, 0); ++k)
                palette.push_back((quint32(quint8(b[2 + 4 * k])) << 16) | (quint32(quint8(b[3 + 4 * k])) << 8)
                                  | quint8(b[4 + 4 * k]));
            break;
        case 0x0085:
            // The sheet's BOF offset in the stream, then a name with a one-byte length at 6 and
            // its option byte at 7.
            bound.emplace_back(u32(b, 0), chars(b, 8, quint8(b[6]), quint8(b[7]) & 1));
            break;
        case 0x00FC:
            // readSst consumes the CONTINUE and EXTSST records after the SST itself; this loop
            // still visits them and ignores them through `default`.
            if (const QString why = readSst(i); !why.isEmpty())
                return why;
            break;
        default:
            break;
        }
    }
    if (i == records.size())
        return QStringLiteral("globals have no EOF");
    // At least 16 XFs are required, so index 15, the default cell XF the tests expect, exists.
    if (xfs.size() < 16)
        return QStringLiteral("fewer than 16 XFs");

    quint32 labels = 0;
    // Each sheet is found by matching its offset against record offsets from the first pass, so an
    // offset into the middle of a record fails as surely as one past the end.
    for (const auto &[offset, name] : bound) {
        size_t k = 0;
        while (k < records.size() && records[k].offset != qsizetype(offset))
            ++k;
        if (k == records.size() || records[k].type != 0x0809 || u16(records[k].body, 2) != 0x0010)
            return QStringLiteral("BOUNDSHEET offset %1 of %2 is not a sheet BOF").arg(offset).arg(name);
        Sheet sheet;
        sheet.name = name;
        // A sheet's records run from after its BOF to its own EOF; records outside any such span
        // are never read.
        for (++k; k < records.size() && records[k].type != 0x000A; ++k) {
            const QByteArray &b = records[k].body;
            switch (records[k].type) {
            case 0x0200:
                sheet.dimensions[0] = u32(b, 0);
                sheet.dimensions[1] = u32(b, 4);
                sheet.dimensions[2] = u16(b, 8);
                sheet.dimensions[3] = u16(b, 10);
                break;
            case 0x007D:
                // A column range shares one width and hidden bit: first 0 and last 3 fill columns
                // 0 to 3.
                for (int c = u16(b, 0); c <= u16(b, 2); ++c) {
                    sheet.columnUnits.insert(c, u16(b, 4));
                    sheet.columnHidden.insert(c, u16(b, 8) & 1);
                }
                break;
            case 0x0208:
                // Row index at 0, height at 6 and option flags at 12; a second record for the same
                // row replaces the first.
                sheet.rows.insert(u16(b, 0), RowRec{u16(b, 6), u32(b, 12)});
                break;
            case 0x00FD:
            case 0x0203:
            case 0x0201:
            case 0x0205:
                // These four cell types share row, column and XF at 0, 2 and 4; a LABELSST also
                // holds a shared-string index at 6, which must fall inside the strings readSst
                // collected, and is counted for the check against the SST's total below.
                if (records[k].type == 0x00FD) {
                    ++labels;
                    if (u32(b, 6) >= strings.size())
                        return QStringLiteral("LABELSST points past the SST");
                }
                if (u16(b, 4) >= xfs.size())
                    return QStringLiteral("cell XF %1 not defined").arg(u16(b, 4));
                // Keyed by (row, column), so a later record for the same cell replaces the
                // earlier; `value` keeps the type-specific bytes after the XF.
                sheet.cells.insert({u16(b, 0), u16(b, 2)}, CellRec{records[k].type, u16(b, 4), b.mid(6)});
                break;
            case 0x00E5:
                // A count, then eight bytes per range in Merge's field order; mergeRecords lets
                // tests see when ranges were spread over several records.
                ++sheet.mergeRecords;
                for (int m = 0; m < u16(b, 0); ++m)
                    sheet.merges.push_back(Merge{u16(b, 2 + 8 * m), u16(b, 4 + 8 * m), u16(b, 6 + 8 * m), u16(b, 8 + 8 * m)});
                break;
            default:
                break;
            }
        }
        if (k == records.size())
            return QStringLiteral("sheet %1 has no EOF").arg(name);
        sheets.push_back(sheet);
    }
    // The SST's first word counts references to its strings and must equal the LABELSST cells of
    // all sheets: two cells with one text count 2 while the SST holds one string.
    for (const Record &r : records) {
        if (r.type == 0x00FC && u32(r.body, 0) != labels)
            return QStringLiteral("SST counts %1 references, the sheets have %2").arg(u32(r.body, 0)).arg(labels);
    }
    return {};
}

// Reads the SST and its CONTINUE records the way Excel does, and checks that
// every EXTSST bucket points at the start of its string.
QString BiffInspector::readSst(size_t first)
{
    // `rec` and `pos` track the current record and the byte within its body; the body opens with
    // the total and unique counts, so strings begin at 8.
    size_t rec = first;
    qsizetype pos = 8;
    const quint32 unique = u32(records[first].body, 4);
    std::vector<std::pair<qsizetype, int>> starts;  // stream position, offset in its record
    // Moves to the start of the following record, which must be a CONTINUE; sstContinues counts
    // how many the SST used.
    const auto next = [&] {
        ++rec;
        pos = 0;
        if (rec >= records.size() || records[rec].type != 0x003C)
            return false;
        ++sstContinues;
        return true;
    };
    for (quint32 s = 0; s < unique; ++s) {
        // A string may start at the very beginning of a CONTINUE when the previous record ended
        // exactly full.
        if (pos == records[rec].body.size() && !next())
            return QStringLiteral("SST ends before string %1").arg(s);
        const QByteArray *b = &records[rec].body;
        // The three-byte header, character count and option byte, must sit wholly in one record.
        if (pos + 3 > b->size())
            return QStringLiteral("header of string %1 split across records").arg(s);
        // Kept for EXTSST: the string's stream position (record offset plus four header bytes plus
        // pos) and its offset counted from the record header; pos 8 in an SST at stream offset
        // 1000 gives (1012, 12).
        starts.emplace_back(records[rec].offset + 4 + pos, int(pos + 4));
        int remaining = u16(*b, pos);
        bool wide = quint8((*b)[pos + 2]) & 1;
        // Any option bit other than bit 0 is rejected, so each string is only a count, an option
        // byte and characters.
        if (quint8((*b)[pos + 2]) & ~1)
            return QStringLiteral("string %1 has unexpected options").arg(s);
        pos += 3;
        QString text;
        bool firstPiece = true;
        while (remaining > 0) {
            if (pos == b->size()) {
                // The record holding the header must also hold at least one character of the
                // string.
                if (firstPiece)
                    return QStringLiteral("string %1 has no character with its header").arg(s);
                if (!next())
                    return QStringLiteral("string %1 runs past the SST").arg(s);
                b = &records[rec].body;
                // A continued string's record opens with a fresh option byte, so one string may
                // switch between Latin-1 and UTF-16 across records; characters start after it.
                wide = quint8((*b)[0]) & 1;
                pos = 1;
            }
            const int size = wide ? 2 : 1;
            // Whole characters left in this record; a wide string with one byte left gets 0,
            // meaning a character was split.
            const int available = int((b->size() - pos) / size);
            if (available == 0)
                return QStringLiteral("character of string %1 split across records").arg(s);
            const int n = qMin(available, remaining);
            text += chars(*b, pos, n, wide);
            pos += qsizetype(n) * size;
            remaining -= n;
            firstPiece = false;
            // A string may break only where its record is full. A 10000-character Latin-1 string
            // whose header ends at pos 103 of an 8224-byte body takes 8121 characters, lands
            // exactly on 8224 and carries 1879 into the next CONTINUE; a wide string one byte
            // short of the end fails here.
            if (remaining > 0 && pos != b->size())
                return QStringLiteral("string %1 breaks before its record is full").arg(s);
        }
        strings.push_back(text);
    }
    // The last string must end the last record exactly, with no bytes over.
    if (pos != records[rec].body.size())
        return QStringLiteral("bytes left after the last string");
    if (rec + 1 >= records.size() || records[rec + 1].type != 0x00FF)
        return QStringLiteral("no EXTSST after the SST");
    const QByteArray &ext = records[rec + 1].body;
    // Strings per bucket, then eight bytes per bucket: the stream position and in-record offset of
    // that bucket's first string.
    const int perBucket = u16(ext, 0);
    const qsizetype buckets = (ext.size() - 2) / 8;
    // Buckets must equal the unique count over the bucket size, rounded up: 20 strings in buckets
    // of 8 need 3, checked against strings 0, 8 and 16; no strings means no buckets.
    if (perBucket < 8 || buckets != (unique + perBucket - 1) / perBucket)
        return QStringLiteral("EXTSST has %1 buckets of %2").arg(buckets).arg(perBucket);
    for (qsizetype k = 0; k < buckets; ++k) {
        const auto &[position, offset] = starts[size_t(k * perBucket)];
        if (u32(ext, 2 + 8 * k) != position || u16(ext, 6 + 8 * k) != offset)
            return QStringLiteral("EXTSST bucket %1 is wrong").arg(k);
    }
    return {};
}

const BiffInspector::Font &BiffInspector::fontOfXf(int xf) const
{
    // XF font indexes skip 4: 0 to 3 map straight to `fonts` and 5 upwards one lower, so XF font 5
    // is fonts[4]; at() throws on an unknown XF or font.
    const int index = xfs.at(size_t(xf)).font;
    return fonts.at(size_t(index < 4 ? index : index - 1));
}

QString BiffInspector::formatOfXf(int xf) const
{
    // A few built-in indexes the tests use; a FORMAT record with the same index overrides them,
    // and any other unrecorded index reads as "?".
    static const QMap<int, QString> builtins = {
        {0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")}, {11, QStringLiteral("0.00E+00")}, {49, QStringLiteral("@")},
    };
    const int index = xfs.at(size_t(xf)).format;
    return formats.contains(index) ? formats.value(index) : builtins.value(index, QStringLiteral("?"));
}

// Null when the sheet holds no record at (row, col); an invalid sheet index throws from at().
const BiffInspector::CellRec *BiffInspector::cell(int sheet, int row, int col) const
{
    const auto &cells = sheets.at(size_t(sheet)).cells;
    const auto it = cells.constFind({row, col});
    return it == cells.constEnd() ? nullptr : &*it;
}
