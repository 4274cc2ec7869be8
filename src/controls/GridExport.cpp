/*
 * Writes a DataGrid and its ClientDataSet into an XlsWorkbook and saves it. The visible columns
 * are gathered in display order and the sheet size is checked against the format's limits. Then a
 * title row, one row per dataset row and an optional footer row are written. Each column's field
 * index, type and cell style are worked out once, before the row loop. Two helpers turn the
 * program's display formats into Excel format codes by splitting out quoted literals and rewriting
 * only the code between them.
 */
#include "controls/GridExport.h"

#include "controls/DataGrid.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/xls/XlsWriter.h"

#include <QDateTime>

namespace {

XlsStyle::HAlign hAlign(DataGridColumn::Alignment a)
{
    switch (a) {
    case DataGridColumn::Right:
        return XlsStyle::HAlign::Right;
    case DataGridColumn::Center:
        return XlsStyle::HAlign::Center;
    default:
        return XlsStyle::HAlign::Left;
    }
}

// The list and statistics windows mark the sorted columns with an arrow
// after the title; the file carries the caption alone.
QString captionOf(QString title)
{
    // Several arrows may trail the title, and each is removed; a title made only of arrows becomes
    // empty.
    while (title.endsWith(u'↑') || title.endsWith(u'↓'))
        title.chop(1);
    return title;
}

// Splits a pattern into quoted literals (kept, re-quoted with ") and code,
// which the callback may rewrite.
template<typename Code>
QString convert(const QString &pattern, Code code)
{
    QString out;
    QString run;
    // Each run of code between literals goes through the callback. A run is flushed before each
    // literal and once at the end, so the callback can also receive an empty run.
    auto flush = [&] {
        out += code(run);
        run.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'' || c == u'"') {
            flush();
            // A literal is closed by the same kind of quote that opened it. Double quotes inside
            // it are removed because the output re-quotes with them, so 'a"b' becomes "ab". An
            // unclosed quote takes the rest of the pattern as its literal and ends the scan.
            const qsizetype end = pattern.indexOf(c, i + 1);
            const QString literal = pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += u'"' + QString(literal).remove(u'"') + u'"';
            if (end < 0)
                break;
            i = end;
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

} // namespace

QString excelNumberFormat(const QString &displayFormat)
{
    if (displayFormat.isEmpty())
        return QString();
    return convert(displayFormat, [](const QString &code) {
        // A point with no digit places after it shows no decimals here, but
        // a trailing point in Excel.
        QString s;
        // Example: "0." gives "0" and "0.;" drops the point because ";" follows it, while
        // "#,##0.00" is kept as it is.
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (code.at(i) == u'.') {
                const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
                if (next != u'0' && next != u'#')
                    continue;
            }
            s += code.at(i);
        }
        return s;
    });
}

QString excelDateFormat(const QString &displayFormat)
{
    if (displayFormat.isEmpty())
        return QString();
    return convert(displayFormat, [](const QString &code) {
        QString s = code;
        // Minutes written n or N become m, and zzz or any single z becomes zeros. Example:
        // "hh:nn:ss.zzz" gives "hh:mm:ss.000".
        s.replace(u'n', u'm').replace(u'N', u'm');
        s.replace(QStringLiteral("zzz"), QStringLiteral("000")).replace(u'z', u'0');
        return s;
    });
}

bool exportGridToXls(const DataGrid &grid, const QString &path, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };

    QList<DataGridColumn> columns;
    QList<int> indexes; // grid column index of each exported column
    // columnAt maps a display position to a grid column index, so the sheet follows the order the
    // user sees; indexes keeps that grid index because the footer is looked up by it.
    for (int pos = 0; pos < grid.columnCount(); ++pos) {
        const int index = grid.columnAt(pos);
        const DataGridColumn c = grid.column(index);
        if (c.visible) {
            columns << c;
            indexes << index;
        }
    }
    const ClientDataSet *ds = grid.dataSet();
    const int rows = ds ? ds->rowCount() : 0;
    const bool footer = grid.isFooterVisible();
    // The title row, the data rows and the footer row are counted in 64 bits; the limit given in
    // the message leaves one row for the title.
    const qint64 sheetRows = 1 + qint64(rows) + (footer ? 1 : 0);
    if (sheetRows > XlsWorkbook::MaxRows)
        return fail(QStringLiteral("表格有 %1 行数据，超过了 .xls 文件每个工作表 %2 行的上限，无法导出。")
                        .arg(rows)
                        .arg(XlsWorkbook::MaxRows - 1));
    if (columns.size() > XlsWorkbook::MaxColumns)
        return fail(QStringLiteral("表格有 %1 列，超过了 .xls 文件每个工作表 %2 列的上限，无法导出。")
                        .arg(columns.size())
                        .arg(XlsWorkbook::MaxColumns));

    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("Sheet1"));

    XlsStyle title;
    title.bold = true;
    title.hAlign = XlsStyle::HAlign::Center;
    title.vAlign = XlsStyle::VAlign::Center;
    // Check-box values become numbers only when the grid has the option on, the same condition
    // under which it shows them as boxes.
    const bool boxes = grid.options() & DataGrid::CheckBoxColumns;

    // The style and field of each column, worked out once.
    struct Out
    {
        int field = -1;
        FieldType type = FieldType::String;
        XlsStyle style;
    };
    QList<Out> outs;
    for (int i = 0; i < columns.size(); ++i) {
        const DataGridColumn &c = columns.at(i);
        book.setText(sheet, 0, i, captionOf(c.title), title);
        book.setColumnWidth(sheet, i, c.width);
        Out o;
        o.style.hAlign = hAlign(c.alignment);
        // A column whose field the dataset lacks keeps field -1 and stays empty in every row.
        o.field = ds ? ds->fieldIndex(c.fieldName) : -1;
        if (o.field >= 0) {
            const FieldDef &f = ds->field(o.field);
            o.type = f.type;
            // Only numeric and date fields get a format code; an empty display format gives an
            // empty code.
            if (isNumericField(f.type))
                o.style.numberFormat = excelNumberFormat(f.displayFormat);
            else if (f.type == FieldType::Date || f.type == FieldType::DateTime)
                o.style.numberFormat = excelDateFormat(f.displayFormat);
        }
        outs << o;
    }

    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < outs.size(); ++i) {
            const Out &o = outs.at(i);
            if (o.field < 0)
                continue;
            const QVariant v = ds->value(r, o.field);
            // Null values leave the cell empty instead of writing a zero or an empty text.
            if (!v.isValid() || v.isNull())
                continue;
            // Sheet row 0 holds the titles, so dataset row r goes to sheet row r + 1.
            const int row = r + 1;
            switch (o.type) {
            case FieldType::Decimal:
                book.setNumber(sheet, row, i, v.value<Decimal>(), o.style);
                break;
            case FieldType::Integer:
                // An integer is written as a Decimal when Decimal::fromInteger accepts it, and as
                // a double otherwise.
                if (auto d = Decimal::fromInteger(v.toLongLong()))
                    book.setNumber(sheet, row, i, *d, o.style);
                else
                    book.setNumber(sheet, row, i, double(v.toLongLong()), o.style);
                break;
            case FieldType::Float:
                book.setNumber(sheet, row, i, v.toDouble(), o.style);
                break;
            case FieldType::Date:
                book.setDate(sheet, row, i, v.toDate(), o.style);
                break;
            case FieldType::DateTime:
                book.setDate(sheet, row, i, v.toDateTime(), o.style);
                break;
            default:
                // A check-box value that parses as an integer goes out as a number, so "1" gives
                // 1; anything else falls back to the display text.
                if (boxes && columns.at(i).checkBox) {
                    bool ok = false;
                    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
                    if (ok) {
                        book.setNumber(sheet, row, i, double(n), o.style);
                        break;
                    }
                }
                book.setText(sheet, row, i, ds->displayText(r, o.field), o.style);
                break;
            }
        }
    }

    if (footer) {
        // The footer comes right after the last data row: with 10 rows it is sheet row 11.
        const int row = rows + 1;
        // Footer texts take the title style, bold and centred.
        XlsStyle label = title;
        for (int i = 0; i < outs.size(); ++i) {
            const int index = indexes.at(i);
            switch (grid.footerKind(index)) {
            case DataGrid::FooterKind::Text:
                book.setText(sheet, row, i, grid.footerText(index), label);
                break;
            case DataGrid::FooterKind::Sum:
                // A sum is written only for a numeric column backed by a field, in that column's
                // format made bold; other sum columns stay empty.
                if (outs.at(i).field >= 0 && isNumericField(outs.at(i).type)) {
                    XlsStyle sum = outs.at(i).style;
                    sum.bold = true;
                    book.setNumber(sheet, row, i, ds->sum(outs.at(i).field), sum);
                }
                break;
            case DataGrid::FooterKind::None:
                break;
            }
        }
    }

    QString why;
    // Everything up to here is built in memory, so saving is the only step that touches the file;
    // its message is passed on as the error.
    if (!book.save(path, &why))
        return fail(why);
    return true;
}
