/*
 * Builds a BIFF8 workbook stream from WorkbookData. buildWorkbookStream writes the globals
 * substream: interface and protection records, window, styles, one BOUNDSHEET per sheet, shared
 * strings and EOF. It then writes one substream per sheet and goes back to patch each BOUNDSHEET
 * with the stream offset of that sheet's BOF. Each helper only appends, so call order is record
 * order; records are bracketed by Bytes::begin and end, except the fixed-size ones written with
 * their length directly.
 */
#include "XlsWorkbook_p.h"

#include "XlsBytes_p.h"

#include <algorithm>

namespace Xls {

namespace {

enum : quint16 {
    RecEof = 0x000A,
    RecPrecision = 0x000E,
    RecProtect = 0x0012,
    RecPassword = 0x0013,
    RecWindowProtect = 0x0019,
    RecDateMode = 0x0022,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecBackup = 0x0040,
    RecCodePage = 0x0042,
    RecDefColWidth = 0x0055,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecHideObj = 0x008D,
    RecMms = 0x00C1,
    RecBookBool = 0x00DA,
    RecInterfaceHdr = 0x00E1,
    RecInterfaceEnd = 0x00E2,
    RecMergedCells = 0x00E5,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecExtSst = 0x00FF,
    RecUsesElfs = 0x0160,
    RecDsf = 0x0161,
    RecProt4Rev = 0x01AF,
    RecRefreshAll = 0x01B7,
    RecProt4RevPass = 0x01BC,
    RecDimensions = 0x0200,
    RecBlank = 0x0201,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecRow = 0x0208,
    RecDefaultRowHeight = 0x0225,
    RecWindow2 = 0x023E,
    RecBof = 0x0809,
};

constexpr int MaxRecordBody = 8224;
constexpr quint16 CodePageUtf16 = 0x04B0;
constexpr int DefaultRowTwips = 255;  // 12.75 pt, the height Arial 10 gives a row
constexpr int MaxRowTwips = 8180;     // 409 pt
constexpr int RowsPerBlock = 32;

// Opens a substream; callers pass 0x0005 for the workbook globals and 0x0010 for a worksheet.
void bof(Bytes &out, quint16 type)
{
    const qsizetype at = out.begin(RecBof);
    out.u16(0x0600);  // BIFF8
    out.u16(type);
    out.u16(0x0DBB);  // build
    out.u16(0x07CC);  // year
    out.u32(0);       // file history
    out.u32(0x0006);  // lowest version that can read all records
    out.end(at);
}

// A record whose whole body is one 16-bit value, so its length 2 is written directly.
void simple(Bytes &out, quint16 type, quint16 value)
{
    out.u16(type);
    out.u16(2);
    out.u16(value);
}

void empty(Bytes &out, quint16 type)
{
    out.u16(type);
    out.u16(0);
}

// Strings go into SST and CONTINUE records of at most 8224 bytes. A string
// whose characters cross a record boundary carries on after a repeated
// option byte; its length and option byte are never split, nor are its
// first character and a surrogate pair. EXTSST points at every n-th string.
void writeSst(Bytes &out, const std::vector<QString> &strings, quint32 references)
{
    const quint32 unique = quint32(strings.size());
    // One EXTSST bucket per perBucket strings, at least 8 and enough to keep at most 128 buckets:
    // 2000 strings give (2000 + 127) / 128 = 16 per bucket, 125 buckets.
    const quint32 perBucket = std::max<quint32>(8, (unique + 127) / 128);
    std::vector<std::pair<quint32, quint16>> buckets;

    qsizetype body = out.begin(RecSst);
    // Bytes in the current record's body, measured from the offset begin returned; nextRecord
    // closes that record and opens a CONTINUE.
    const auto used = [&] { return int(out.size() - body); };
    const auto nextRecord = [&] {
        out.end(body);
        body = out.begin(RecContinue);
    };
    out.u32(references);
    out.u32(unique);
    for (quint32 i = 0; i < unique; ++i) {
        const QString &s = strings[i];
        const bool latin1 = Bytes::fitsLatin1(s);
        const int charSize = latin1 ? 1 : 2;
        const quint8 option = latin1 ? 0x00 : 0x01;
        int first = 0;
        if (!s.isEmpty())
            first = (s.size() > 1 && s.at(0).isHighSurrogate()) ? 4 : charSize;
        // The 3-byte length and option header plus that first character must fit, or the string
        // starts in a new CONTINUE record.
        if (used() + 3 + first > MaxRecordBody)
            nextRecord();
        if (i % perBucket == 0)
            buckets.emplace_back(quint32(out.size()), quint16(used() + 4));
        out.u16(quint16(s.size()));
        out.u8(option);
        qsizetype done = 0;
        while (done < s.size()) {
            // As many characters as the record still holds; a cut that would end on a high
            // surrogate moves back one to keep the pair together.
            qsizetype n = std::min<qsizetype>((MaxRecordBody - used()) / charSize, s.size() - done);
            if (n > 0 && done + n < s.size() && s.at(done + n - 1).isHighSurrogate())
                --n;
            // The record is full, so the rest goes on in a CONTINUE record that starts with the
            // option byte again.
            if (n == 0) {
                nextRecord();
                out.u8(option);
                continue;
            }
            out.chars(QStringView(s).mid(done, n), latin1);
            done += n;
        }
    }
    out.end(body);

    const qsizetype ext = out.begin(RecExtSst);
    out.u16(quint16(perBucket));
    for (const auto &[position, offset] : buckets) {
        out.u32(position);
        out.u16(offset);
        out.u16(0);
    }
    out.end(ext);
}

void writeWindow1(Bytes &out)
{
    const qsizetype at = out.begin(RecWindow1);
    out.u16(360);    // position and size in twips
    out.u16(270);
    out.u16(14940);
    out.u16(9150);
    out.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    out.u16(0);      // active sheet
    out.u16(0);      // first visible tab
    out.u16(1);      // selected sheets
    out.u16(600);    // tab bar width, per mille
    out.end(at);
}

// 64 pixels give (64 × 256 + 3) / 7 = 2341; the result is clamped to at most 255 digit widths.
int columnUnits(int px)
{
    // 1/256 of a digit width, padding included: 64 pixels give Excel's 8.43.
    return std::clamp((px * 256 + 3) / 7, 0, 255 * 256);
}

void writeColumns(Bytes &out, const Sheet &sheet)
{
    // Runs of equal width share one COLINFO record: widths 64, 64, 64 and then another give one
    // record for columns 0–2. A negative width writes nothing, 0 hides the run, and widthPx must
    // hold 256 entries.
    for (int col = 0; col < 256;) {
        const int px = sheet.widthPx[size_t(col)];
        int last = col;
        while (last + 1 < 256 && sheet.widthPx[size_t(last + 1)] == px)
            ++last;
        if (px >= 0) {
            const qsizetype at = out.begin(RecColInfo);
            out.u16(quint16(col));
            out.u16(quint16(last));
            out.u16(quint16(px == 0 ? 0 : columnUnits(px)));
            out.u16(StyleTable::DefaultXf);
            out.u16(px == 0 ? 0x0001 : 0x0000);  // hidden
            out.u16(0);
            out.end(at);
        }
        col = last + 1;
    }
}

void writeRow(Bytes &out, int index, const Row &row, const StyleTable &styles)
{
    // A positive heightPx is pixels at 15 twips each (20 px give 300), clamped to 20..8180 twips.
    int twips = DefaultRowTwips;
    quint32 flags = 0x00000100 | (quint32(StyleTable::DefaultXf) << 16);
    // Zero hides the row; a negative height keeps the default, raised for large fonts: a 280-twip
    // font needs (280 × 51 + 20) / 40 = 357 twips, a 200-twip font exactly 255.
    if (row.heightPx == 0) {
        flags |= 0x20 | 0x40;  // hidden, height set by hand
    } else if (row.heightPx > 0) {
        twips = std::clamp(row.heightPx * 15, 20, MaxRowTwips);
        flags |= 0x40;
    } else {
        // Larger fonts need a taller row; Excel does not work that out itself.
        for (const Cell &c : row.cells)
            twips = std::max(twips, std::min(MaxRowTwips, (styles.fontTwips(c.xf) * 51 + 20) / 40));
    }
    const qsizetype at = out.begin(RecRow);
    out.u16(quint16(index));
    // The span comes from the first and last cells, so cells are expected in column order; the end
    // is one past the last column.
    out.u16(row.cells.empty() ? 0 : row.cells.front().col);
    out.u16(row.cells.empty() ? 0 : quint16(row.cells.back().col + 1));
    out.u16(quint16(twips));
    out.u16(0);
    out.u16(0);
    out.u32(flags);
    out.end(at);
}

void writeCell(Bytes &out, quint16 row, const Cell &c)
{
    // The length counts row, column and XF (6 bytes) plus the payload: 8 for a number, 4 for an
    // SST index, 2 for an error.
    const auto head = [&](quint16 type, quint16 length) {
        out.u16(type);
        out.u16(length);
        out.u16(row);
        out.u16(c.col);
        out.u16(c.xf);
    };
    switch (c.kind) {
    case CellKind::Blank:
        head(RecBlank, 6);
        break;
    case CellKind::Number:
        head(RecNumber, 14);
        out.f64(c.number);
        break;
    case CellKind::Text:
        head(RecLabelSst, 10);
        out.u32(c.sst);
        break;
    case CellKind::Error:
        head(RecBoolErr, 8);
        // The second byte, 1, marks the value as an error code rather than a boolean.
        out.u8(c.error);
        out.u8(1);
        break;
    }
}

void writeSheet(Bytes &out, const Sheet &sheet, bool active, const StyleTable &styles)
{
    bof(out, 0x0010);
    {
        const qsizetype at = out.begin(RecDefaultRowHeight);
        out.u16(0);
        out.u16(DefaultRowTwips);
        out.end(at);
    }
    simple(out, RecDefColWidth, 8);
    writeColumns(out, sheet);

    int firstRow = -1;
    int lastRow = -1;
    int firstCol = 256;
    int lastCol = -1;
    // Only rows with cells count, and the ends are written one past: cells in rows 2 to 5 give 2
    // and 6. An empty sheet writes zeros.
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto &cells = sheet.rows[r].cells;
        if (cells.empty())
            continue;
        if (firstRow < 0)
            firstRow = int(r);
        lastRow = int(r);
        firstCol = std::min<int>(firstCol, cells.front().col);
        lastCol = std::max<int>(lastCol, cells.back().col);
    }
    {
        const qsizetype at = out.begin(RecDimensions);
        const bool none = firstRow < 0;
        out.u32(none ? 0 : quint32(firstRow));
        out.u32(none ? 0 : quint32(lastRow + 1));
        out.u16(none ? 0 : quint16(firstCol));
        out.u16(none ? 0 : quint16(lastCol + 1));
        out.u16(0);
        out.end(at);
    }

    // Rows in blocks of 32: the block's ROW records, then its cells.
    const int rowCount = int(sheet.rows.size());
    for (int start = 0; start < rowCount; start += RowsPerBlock) {
        const int end = std::min(start + RowsPerBlock, rowCount);
        for (int r = start; r < end; ++r) {
            const Row &row = sheet.rows[size_t(r)];
            // A row gets a ROW record when it has cells or an explicit height; rows with a
            // negative height and no cells are left out.
            if (!row.cells.empty() || row.heightPx >= 0)
                writeRow(out, r, row, styles);
        }
        for (int r = start; r < end; ++r)
            for (const Cell &c : sheet.rows[size_t(r)].cells)
                writeCell(out, quint16(r), c);
    }

    {
        const qsizetype at = out.begin(RecWindow2);
        // Grid lines, headers, zeros, automatic grid colour, outline symbols;
        // the first sheet is selected and shown.
        out.u16(active ? 0x06B6 : 0x00B6);
        out.u16(0);
        out.u16(0);
        out.u16(64);
        out.u16(0);
        out.u16(0);
        out.u16(0);
        out.u32(0);
        out.end(at);
    }

    // A count word plus 8 bytes per range: (8224 − 2) / 8 = 1027 ranges per MERGEDCELLS record.
    constexpr size_t PerRecord = (MaxRecordBody - 2) / 8;
    for (size_t i = 0; i < sheet.merges.size(); i += PerRecord) {
        const size_t n = std::min(PerRecord, sheet.merges.size() - i);
        const qsizetype at = out.begin(RecMergedCells);
        out.u16(quint16(n));
        for (size_t k = i; k < i + n; ++k) {
            const MergedRange &m = sheet.merges[k];
            out.u16(m.firstRow);
            out.u16(m.lastRow);
            out.u16(m.firstCol);
            out.u16(m.lastCol);
        }
        out.end(at);
    }
    empty(out, RecEof);
}

} // namespace

bool buildWorkbookStream(const WorkbookData &book, QByteArray *stream, QString *error)
{
    // With no sheets, an empty sheet named Sheet1 is written; fallback lives until the function
    // returns, so its pointer stays valid.
    std::vector<const Sheet *> sheets;
    Sheet fallback;
    fallback.name = QStringLiteral("Sheet1");
    for (const Sheet &s : book.sheets)
        sheets.push_back(&s);
    if (sheets.empty())
        sheets.push_back(&fallback);

    // The text-cell count becomes the SST's total reference count; the limits are checked before
    // any output, so a refused workbook leaves stream untouched.
    quint32 references = 0;
    for (const Sheet *s : sheets) {
        if (s->rowsWanted > XlsWorkbook::MaxRows) {
            *error = QStringLiteral("工作表“%1”共有 %2 行，超过了 .xls 文件每个工作表 %3 行的上限。")
                         .arg(s->name).arg(s->rowsWanted).arg(XlsWorkbook::MaxRows);
            return false;
        }
        if (s->colsWanted > XlsWorkbook::MaxColumns) {
            *error = QStringLiteral("工作表“%1”共有 %2 列，超过了 .xls 文件每个工作表 %3 列的上限。")
                         .arg(s->name).arg(s->colsWanted).arg(XlsWorkbook::MaxColumns);
            return false;
        }
        for (const Row &row : s->rows)
            for (const Cell &c : row.cells)
                references += c.kind == CellKind::Text ? 1 : 0;
    }

    Bytes out;
    bof(out, 0x0005);
    simple(out, RecInterfaceHdr, CodePageUtf16);
    simple(out, RecMms, 0);
    empty(out, RecInterfaceEnd);
    simple(out, RecCodePage, CodePageUtf16);
    simple(out, RecDsf, 0);
    simple(out, RecWindowProtect, 0);
    simple(out, RecProtect, 0);
    simple(out, RecPassword, 0);
    simple(out, RecProt4Rev, 0);
    simple(out, RecProt4RevPass, 0);
    writeWindow1(out);
    simple(out, RecBackup, 0);
    simple(out, RecHideObj, 0);
    simple(out, RecDateMode, 0);   // dates count from 1900
    simple(out, RecPrecision, 1);  // full precision, not as displayed
    simple(out, RecRefreshAll, 0);
    simple(out, RecBookBool, 0);
    book.styles.write(out);
    simple(out, RecUsesElfs, 1);

    // Each BOUNDSHEET's offset field is written as a placeholder, and its position is kept so that
    // the sheet's start can be filled in once it is known.
    std::vector<qsizetype> offsetFields;
    for (const Sheet *s : sheets) {
        const qsizetype at = out.begin(RecBoundSheet);
        offsetFields.push_back(out.size());
        out.u32(0);  // where the sheet's BOF starts, filled in below
        out.u8(0);   // visible
        out.u8(0);   // worksheet
        out.xlString(s->name, true);
        out.end(at);
    }
    writeSst(out, book.strings.strings(), references);
    empty(out, RecEof);

    for (size_t i = 0; i < sheets.size(); ++i) {
        // The sheet's BOF starts at the current end, after the globals EOF and any earlier sheets;
        // only the first sheet is marked active.
        out.put32(offsetFields[i], quint32(out.size()));
        writeSheet(out, *sheets[i], i == 0, book.styles);
    }
    *stream = std::move(out.data);
    return true;
}

} // namespace Xls
