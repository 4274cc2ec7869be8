/*
 * Writes prepared report pages to an XLS workbook through XlsWorkbook, using the same cell grid as
 * the XML spreadsheet export. Millimetre sizes become pixels at 96 per inch, and each report
 * object is mapped to an XlsStyle. Each grid cell is written as a blank, a number or text before
 * its span is merged. When ORVANE_HAVE_XLS is not defined, writeXls only reports an error.
 */
#include "CellGrid_p.h"
#include "Report_p.h"

#ifdef ORVANE_HAVE_XLS
#include "platform/xls/XlsWriter.h"

namespace {

int pixels(double mm)
{
    return std::max(1, qRound(mm * 96 / 25.4));
}

// Packs the colour as 0xRRGGBB and drops alpha; pure red gives 0xFF0000.
quint32 rgb(const QColor &c)
{
    return quint32(c.red()) << 16 | quint32(c.green()) << 8 | quint32(c.blue());
}

XlsStyle styleOf(const ReportObject &o)
{
    XlsStyle s;
    s.fontName = o.fontFamilies.value(0);
    s.fontSize = o.fontSize;
    s.bold = o.bold;
    s.italic = o.italic;
    s.underline = o.underline;
    // Black packs to 0, so black or invalid text colour leaves fontColor unset.
    if (o.textColor.isValid() && rgb(o.textColor) != 0)
        s.fontColor = rgb(o.textColor);
    // A transparent fill (alpha 0) sets no fill colour.
    if (o.fillColor.isValid() && o.fillColor.alpha() > 0)
        s.fillColor = rgb(o.fillColor);
    s.hAlign = o.hAlign == HAlign::Center  ? XlsStyle::HAlign::Center
               : o.hAlign == HAlign::Right ? XlsStyle::HAlign::Right
                                           : XlsStyle::HAlign::Left;
    s.vAlign = o.vAlign == VAlign::Center   ? XlsStyle::VAlign::Center
               : o.vAlign == VAlign::Bottom ? XlsStyle::VAlign::Bottom
                                            : XlsStyle::VAlign::Top;
    s.wrap = o.wordWrap;
    // Frame flags count only when the line width is positive; line width and line colour are not
    // set here.
    if (o.lineWidth > 0) {
        s.borders = (o.frameLeft ? XlsStyle::LeftBorder : 0) | (o.frameRight ? XlsStyle::RightBorder : 0) |
                    (o.frameTop ? XlsStyle::TopBorder : 0) | (o.frameBottom ? XlsStyle::BottomBorder : 0);
    }
    return s;
}

} // namespace

namespace Exporters {

bool writeXls(const QList<PreparedPage> &pages, const QString &path, QString *error)
{
    const CellGrid grid = buildCellGrid(pages);
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("报表"));
    for (int c = 0; c < grid.columnWidths.size(); ++c)
        book.setColumnWidth(sheet, c, pixels(grid.columnWidths[c]));
    for (int r = 0; r < grid.rowHeights.size(); ++r)
        book.setRowHeight(sheet, r, pixels(grid.rowHeights[r]));
    for (const GridCell &cell : grid.cells) {
        const ReportObject &o = cell.item->object;
        XlsStyle style = styleOf(o);
        double number = 0;
        QString format;
        // Empty text still writes a blank cell so the style's frame and fill appear; numeric text
        // becomes a number and anything else becomes text.
        if (o.text.isEmpty())
            book.setBlank(sheet, cell.row, cell.column, style);
        else if (cellNumber(o.text, &number, &format)) {
            // Shown as printed: "0.20" stays "0.20", "1,234.50" keeps its separator.
            style.numberFormat = format;
            book.setNumber(sheet, cell.row, cell.column, number, style);
        } else
            book.setText(sheet, cell.row, cell.column, o.text, style);
        if (cell.rowSpan > 1 || cell.columnSpan > 1) {
            // The other cells of a merge carry the frame too, so the merged block is outlined.
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
                for (int c = cell.column; c < cell.column + cell.columnSpan; ++c) {
                    if (r != cell.row || c != cell.column)
                        book.setBlank(sheet, r, c, style);
                }
            }
            // The end row and column passed to mergeCells are inclusive: a cell at row 3 spanning
            // 2 rows ends at row 4.
            book.mergeCells(sheet, cell.row, cell.column, cell.row + cell.rowSpan - 1,
                            cell.column + cell.columnSpan - 1);
        }
    }
    return book.save(path, error);
}

} // namespace Exporters

#else

namespace Exporters {

// In a build without ORVANE_HAVE_XLS, export always fails with a message in *error.
bool writeXls(const QList<PreparedPage> &, const QString &, QString *error)
{
    *error = QStringLiteral("此版本不支持 Xls 导出");
    return false;
}

} // namespace Exporters

#endif
