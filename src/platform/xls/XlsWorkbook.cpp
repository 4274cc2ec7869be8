/*
 * Implements XlsWorkbook as a builder that records sheets, cells, sizes and merges in a
 * WorkbookData held by Private, then serialises everything on save. Each setter goes through
 * Private's sheet, column, row and cell helpers, which check indices, grow storage and record the
 * largest row and column asked for, even past the limits. Misuse does not stop the caller: the
 * first error message is kept, and save() returns it before building anything. save() passes the
 * data to buildWorkbookStream and writes the stream into a compound file through QSaveFile.
 */
#include "XlsWriter.h"

#include "CompoundFile_p.h"
#include "XlsWorkbook_p.h"

#include "platform/dataset/Decimal.h"

#include <QDateTime>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace Xls;

struct XlsWorkbook::Private
{
    WorkbookData book;
    QString error;  // the first misuse; save() reports it

    // Only the first message is kept, so errors that follow from an earlier one do not hide it.
    void fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
    }
    // An index outside the sheet list yields null and records an error.
    Sheet *sheet(int index)
    {
        if (index < 0 || index >= int(book.sheets.size())) {
            fail(QStringLiteral("没有序号为 %1 的工作表。").arg(index));
            return nullptr;
        }
        return &book.sheets[size_t(index)];
    }
    // The row, grown to hold it; null (and noted) when outside the limits.
    Row *row(Sheet *s, int row)
    {
        // A negative row is an error. A row at or past MaxRows only raises rowsWanted, which
        // records the size asked for, and returns null without recording an error here.
        if (row < 0) {
            fail(QStringLiteral("工作表“%1”的行号 %2 无效。").arg(s->name).arg(row));
            return nullptr;
        }
        s->rowsWanted = std::max(s->rowsWanted, row + 1);
        if (row >= MaxRows)
            return nullptr;
        // Rows are stored densely: writing row 999 of an empty sheet creates 1000 Row entries.
        if (size_t(row) >= s->rows.size())
            s->rows.resize(size_t(row) + 1);
        return &s->rows[size_t(row)];
    }
    bool column(Sheet *s, int col)
    {
        if (col < 0) {
            fail(QStringLiteral("工作表“%1”的列号 %2 无效。").arg(s->name).arg(col));
            return false;
        }
        // Columns follow the same rule as rows: negative is an error, and at or past MaxColumns
        // only colsWanted grows.
        s->colsWanted = std::max(s->colsWanted, col + 1);
        return col < MaxColumns;
    }
    // The cell at (row, col) with the style's XF, replacing what was there.
    Cell *cell(int sheetIndex, int rowIndex, int col, const XlsStyle &style)
    {
        // The column is checked before the row, so a bad column does not grow the row vector.
        Sheet *s = sheet(sheetIndex);
        if (!s || !column(s, col))
            return nullptr;
        Row *r = row(s, rowIndex);
        if (!r)
            return nullptr;
        // The style is resolved before any cell is created, so a style that cannot get an XF
        // leaves the row's cells unchanged.
        const std::optional<quint16> xf = book.styles.xfFor(style);
        if (!xf) {
            fail(QStringLiteral("单元格格式的种类太多，超过了 .xls 文件能容纳的数量。"));
            return nullptr;
        }
        auto &cells = r->cells;
        auto it = cells.end();
        // Cells stay sorted by column. Appending in ascending order is the fast path; otherwise
        // lower_bound finds the column, and a cell is inserted only when absent, so writing the
        // same cell twice replaces it.
        if (cells.empty() || cells.back().col < col) {
            cells.emplace_back();
            it = cells.end() - 1;
        } else {
            it = std::lower_bound(cells.begin(), cells.end(), col,
                                  [](const Cell &c, int value) { return c.col < value; });
            if (it == cells.end() || it->col != col)
                it = cells.emplace(it);
        }
        it->col = quint16(col);
        it->xf = *xf;
        return &*it;
    }
};

namespace {

// Excel's sheet-name rules; `taken` are the names already in the workbook.
QString sheetNameFor(const QString &wanted, const std::vector<Sheet> &taken)
{
    constexpr int MaxLength = 31;
    QString name = wanted.trimmed();
    // Forbidden characters and control characters become '_', and leading and trailing apostrophes
    // are then stripped.
    for (QChar &c : name) {
        if (QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    // An empty name gets a positional one: a name chosen while two sheets exist becomes Sheet3.
    if (name.isEmpty())
        name = QStringLiteral("Sheet%1").arg(taken.size() + 1);
    if (name.compare(u"History", Qt::CaseInsensitive) == 0)  // reserved by Excel
        name += u'_';

    // Shortened without splitting a surrogate pair or ending in a quote.
    const auto cut = [](QString s, int length) {
        // Truncation may leave a lone high surrogate, which is dropped; trailing apostrophes are
        // then removed while at least one character is kept.
        if (s.size() > length) {
            s.truncate(length);
            if (s.back().isHighSurrogate())
                s.chop(1);
            while (s.size() > 1 && s.endsWith(u'\''))
                s.chop(1);
        }
        return s;
    };
    const auto isTaken = [&](const QString &candidate) {
        return std::any_of(taken.begin(), taken.end(), [&](const Sheet &s) {
            return s.name.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    QString result = cut(name, MaxLength);
    // A case-insensitive clash gets " (2)", " (3)" and so on, with the base cut so the suffix
    // fits. A clashing 31-character name becomes its first 27 characters plus " (2)".
    for (int n = 2; isTaken(result); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        result = cut(name, MaxLength - int(suffix.size())) + suffix;
    }
    return result;
}

// Days since 1899-12-30, the serial number Excel shows as a date. Excel
// counts a 29 February 1900 that never was, so earlier dates are one less.
std::optional<double> serialOf(const QDate &date)
{
    static const QDate base(1899, 12, 30);
    // Dates outside 1900-01-01 to 9999-12-31 get no serial, and the setDate overloads then fall
    // back to text.
    if (date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    // For example, 1900-03-01 is 61 days after the base and stays 61, while 1900-02-28 is 60 days
    // after it and becomes 59.
    qint64 days = base.daysTo(date);
    if (date < QDate(1900, 3, 1))
        --days;
    return double(days);
}

} // namespace

XlsWorkbook::XlsWorkbook() : d(std::make_unique<Private>()) {}

XlsWorkbook::~XlsWorkbook() = default;

// Returns the new sheet's index. The stored name may differ from the requested one; sheetName
// reports the stored name.
int XlsWorkbook::addSheet(const QString &name)
{
    Sheet sheet;
    sheet.name = sheetNameFor(name, d->book.sheets);
    d->book.sheets.push_back(std::move(sheet));
    return int(d->book.sheets.size()) - 1;
}

int XlsWorkbook::sheetCount() const
{
    return int(d->book.sheets.size());
}

QString XlsWorkbook::sheetName(int sheet) const
{
    // An out-of-range index yields an empty string without recording an error.
    if (sheet < 0 || sheet >= sheetCount())
        return {};
    return d->book.sheets[size_t(sheet)].name;
}

void XlsWorkbook::setText(int sheet, int row, int col, const QString &text, const XlsStyle &style)
{
    // Over-long text is rejected before the cell is touched, and the message uses 1-based row and
    // column numbers. If the sheet index is also bad, sheet() has already recorded that error, and
    // it is the one kept.
    if (text.size() > MaxTextLength) {
        const Sheet *s = d->sheet(sheet);
        d->fail(QStringLiteral("工作表“%1”第 %2 行第 %3 列的文字有 %4 个字符，超过了 .xls 单元格 %5 个字符的上限。")
                    .arg(s ? s->name : QString()).arg(row + 1).arg(col + 1).arg(text.size()).arg(MaxTextLength));
        return;
    }
    if (Cell *c = d->cell(sheet, row, col, style)) {
        // Empty text becomes a blank cell instead of adding an entry to the string table.
        if (text.isEmpty()) {
            c->kind = CellKind::Blank;
        } else {
            c->kind = CellKind::Text;
            c->sst = d->book.strings.add(text);
        }
    }
}

void XlsWorkbook::setNumber(int sheet, int row, int col, Decimal value, const XlsStyle &style)
{
    // The nearest double: exact for every value that has one.
    setNumber(sheet, row, col, value.toDouble(), style);
}

void XlsWorkbook::setNumber(int sheet, int row, int col, double value, const XlsStyle &style)
{
    if (Cell *c = d->cell(sheet, row, col, style)) {
        // Infinities and NaN become an error cell instead of a number.
        if (std::isfinite(value)) {
            c->kind = CellKind::Number;
            c->number = value;
        } else {
            c->kind = CellKind::Error;
            c->error = 0x24;  // #NUM!
        }
    }
}

void XlsWorkbook::setDate(int sheet, int row, int col, const QDate &date, const XlsStyle &style)
{
    // Without a format of its own, the date gets yyyy-mm-dd so its serial displays as a date. The
    // text fallback uses the caller's style unchanged.
    XlsStyle dated = style;
    if (dated.numberFormat.isEmpty())
        dated.numberFormat = QStringLiteral("yyyy-mm-dd");
    // An invalid date still writes a styled blank cell, so the cell's format is kept.
    if (!date.isValid()) {
        setBlank(sheet, row, col, dated);
        return;
    }
    if (const auto serial = serialOf(date))
        setNumber(sheet, row, col, *serial, dated);
    else
        setText(sheet, row, col, date.toString(Qt::ISODate), style);
}

void XlsWorkbook::setDate(int sheet, int row, int col, const QDateTime &dateTime, const XlsStyle &style)
{
    XlsStyle dated = style;
    if (dated.numberFormat.isEmpty())
        dated.numberFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
    if (!dateTime.isValid()) {
        setBlank(sheet, row, col, dated);
        return;
    }
    // The wall-clock time as shown, without time-zone conversion.
    if (const auto serial = serialOf(dateTime.date())) {
        // The time of day becomes the fraction: 18:00 gives 64800000 / 86400000 = 0.75, which is
        // added to the day's serial.
        const double day = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
        setNumber(sheet, row, col, *serial + day, dated);
    } else {
        setText(sheet, row, col, dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), style);
    }
}

void XlsWorkbook::setBlank(int sheet, int row, int col, const XlsStyle &style)
{
    if (Cell *c = d->cell(sheet, row, col, style))
        c->kind = CellKind::Blank;
}

// Negative widths are stored as 0; columns past MaxColumns only raise colsWanted.
void XlsWorkbook::setColumnWidth(int sheet, int col, int pixels)
{
    Sheet *s = d->sheet(sheet);
    if (s && d->column(s, col))
        s->widthPx[size_t(col)] = std::max(0, pixels);
}

void XlsWorkbook::setRowHeight(int sheet, int row, int pixels)
{
    Sheet *s = d->sheet(sheet);
    if (!s)
        return;
    // Rows past MaxRows only raise rowsWanted, and negative heights are stored as 0.
    if (Row *r = d->row(s, row))
        r->heightPx = std::max(0, pixels);
}

bool XlsWorkbook::mergeCells(int sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    Sheet *s = d->sheet(sheet);
    // Returns false for a negative or inverted range, one past the limits, or one overlapping an
    // earlier merge. A single cell succeeds without being stored.
    if (!s || firstRow < 0 || firstCol < 0 || lastRow < firstRow || lastCol < firstCol)
        return false;
    // Beyond the limits the workbook cannot be saved; the range is noted for the message.
    s->rowsWanted = std::max(s->rowsWanted, lastRow + 1);
    s->colsWanted = std::max(s->colsWanted, lastCol + 1);
    if (lastRow >= MaxRows || lastCol >= MaxColumns)
        return false;
    if (firstRow == lastRow && firstCol == lastCol)
        return true;
    // Excel rejects a file whose merged ranges overlap.
    for (const MergedRange &m : s->merges) {
        // Ranges overlap when their row spans and their column spans both intersect. Rows 0-2 ×
        // columns 0-1 and rows 2-3 × columns 1-4 share cell (2, 1).
        if (firstRow <= m.lastRow && m.firstRow <= lastRow && firstCol <= m.lastCol && m.firstCol <= lastCol)
            return false;
    }
    s->merges.push_back(MergedRange{quint16(firstRow), quint16(lastRow), quint16(firstCol), quint16(lastCol)});
    return true;
}

bool XlsWorkbook::save(const QString &path, QString *error) const
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // The first recorded misuse is reported before any stream is built or file opened.
    if (!d->error.isEmpty())
        return fail(d->error);

    QByteArray stream;
    QString why;
    // The whole stream is built in memory before the destination is opened, so a build failure
    // leaves no file behind.
    if (!buildWorkbookStream(d->book, &stream, &why))
        return fail(why);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    if (!writeCompoundFile(file, QStringLiteral("Workbook"), stream, &why)) {
        // cancelWriting discards the temporary file, so the destination keeps its previous
        // content.
        file.cancelWriting();
        return fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, why));
    }
    if (!file.commit())
        return fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    return true;
}
