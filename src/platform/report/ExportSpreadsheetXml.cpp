/*
 * Writes prepared report pages as one worksheet in the XML Spreadsheet 2003 format. buildCellGrid
 * turns the pages into column widths, row heights and placed cells. Each cell's formatting is
 * reduced to a text key, so cells with the same formatting share one Style element. A first pass
 * over the cells writes the Styles and records each cell's style id in a list parallel to
 * grid.cells. A second pass writes the rows and cells using those ids, and the finished document
 * is saved through QSaveFile.
 */
#include "CellGrid_p.h"
#include "Report_p.h"

#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// Typographic points per millimetre (72 per inch over 25.4 mm per inch), used for ss:Width and
// ss:Height: a 10 mm column becomes 28.35 points.
constexpr double kPointsPerMm = 72 / 25.4;

// Returns the number format that cellNumber reports for the object's text, or an empty string when
// cellNumber does not accept the text as a number; the parsed value is thrown away.
QString numberFormatOf(const ReportObject &o)
{
    double value = 0;
    QString format;
    return cellNumber(o.text, &value, &format) ? format : QString();
}

// Builds a text key from every field that writeStyle uses, so objects with equal keys can share
// one Style. The first block fills all nine placeholders in one arg call. The second covers the
// frame flags, line width and colours. The number format comes last. An invalid fill colour adds
// an empty segment.
QString styleKey(const ReportObject &o)
{
    return QStringLiteral("%1|%2|%3%4%5|%6|%7|%8|%9")
        .arg(o.fontFamilies.value(0), QString::number(o.fontSize), QString::number(o.bold), QString::number(o.italic),
             QString::number(o.underline), o.textColor.name(), QString::number(int(o.hAlign)),
             QString::number(int(o.vAlign)), QString::number(o.wordWrap))
        + QStringLiteral("|%1%2%3%4|%5|%6|%7")
              .arg(QString::number(o.frameLeft), QString::number(o.frameTop), QString::number(o.frameRight),
                   QString::number(o.frameBottom), QString::number(o.lineWidth), o.lineColor.name(),
                   o.fillColor.isValid() ? o.fillColor.name() : QString())
        + u'|' + numberFormatOf(o);
}

// Writes one Border child for the given side; every border is a continuous line in the object's
// line colour.
void writeBorder(QXmlStreamWriter &w, const char16_t *position, const ReportObject &o)
{
    w.writeStartElement(QStringLiteral("Border"));
    w.writeAttribute(QStringLiteral("ss:Position"), QString::fromUtf16(position));
    w.writeAttribute(QStringLiteral("ss:LineStyle"), QStringLiteral("Continuous"));
    // Only two weights are produced: a line width of 0.5 or more gives 2, and anything thinner,
    // such as 0.3 or 0.49, gives 1.
    w.writeAttribute(QStringLiteral("ss:Weight"), o.lineWidth >= 0.5 ? QStringLiteral("2") : QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("ss:Color"), o.lineColor.name());
    w.writeEndElement();
}

// Writes one Style element with its children in the fixed order Alignment, Borders, Font,
// NumberFormat, Interior; optional children are left out rather than written empty.
void writeStyle(QXmlStreamWriter &w, const QString &id, const ReportObject &o)
{
    w.writeStartElement(QStringLiteral("Style"));
    w.writeAttribute(QStringLiteral("ss:ID"), id);
    w.writeStartElement(QStringLiteral("Alignment"));
    // Any alignment other than Center or Right falls back to Left; vertically, anything other than
    // Center or Bottom falls back to Top.
    w.writeAttribute(QStringLiteral("ss:Horizontal"), o.hAlign == HAlign::Center  ? QStringLiteral("Center")
                                                      : o.hAlign == HAlign::Right ? QStringLiteral("Right")
                                                                                  : QStringLiteral("Left"));
    w.writeAttribute(QStringLiteral("ss:Vertical"), o.vAlign == VAlign::Center   ? QStringLiteral("Center")
                                                    : o.vAlign == VAlign::Bottom ? QStringLiteral("Bottom")
                                                                                 : QStringLiteral("Top"));
    if (o.wordWrap)
        w.writeAttribute(QStringLiteral("ss:WrapText"), QStringLiteral("1"));
    w.writeEndElement();
    // Borders is written only when the line width is positive and at least one side is framed, so
    // an empty Borders element never appears.
    if (o.lineWidth > 0 && (o.frameLeft || o.frameTop || o.frameRight || o.frameBottom)) {
        w.writeStartElement(QStringLiteral("Borders"));
        if (o.frameLeft)
            writeBorder(w, u"Left", o);
        if (o.frameTop)
            writeBorder(w, u"Top", o);
        if (o.frameRight)
            writeBorder(w, u"Right", o);
        if (o.frameBottom)
            writeBorder(w, u"Bottom", o);
        w.writeEndElement();
    }
    w.writeStartElement(QStringLiteral("Font"));
    if (!o.fontFamilies.isEmpty())
        w.writeAttribute(QStringLiteral("ss:FontName"), o.fontFamilies.first());
    w.writeAttribute(QStringLiteral("ss:Size"), QString::number(o.fontSize));
    w.writeAttribute(QStringLiteral("ss:Color"), o.textColor.name());
    if (o.bold)
        w.writeAttribute(QStringLiteral("ss:Bold"), QStringLiteral("1"));
    if (o.italic)
        w.writeAttribute(QStringLiteral("ss:Italic"), QStringLiteral("1"));
    if (o.underline)
        w.writeAttribute(QStringLiteral("ss:Underline"), QStringLiteral("Single"));
    w.writeEndElement();
    // The format comes from the same cellNumber call that styleKey uses, so cells that differ only
    // in number format get separate styles.
    if (const QString format = numberFormatOf(o); !format.isEmpty()) {
        w.writeStartElement(QStringLiteral("NumberFormat"));
        w.writeAttribute(QStringLiteral("ss:Format"), format);
        w.writeEndElement();
    }
    // A fill colour with zero alpha counts as no fill, so no Interior is written.
    if (o.fillColor.isValid() && o.fillColor.alpha() > 0) {
        w.writeStartElement(QStringLiteral("Interior"));
        w.writeAttribute(QStringLiteral("ss:Color"), o.fillColor.name());
        w.writeAttribute(QStringLiteral("ss:Pattern"), QStringLiteral("Solid"));
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

namespace Exporters {

// On a failure to open, write or commit, returns false with *error set to the file's error string;
// QSaveFile writes to a temporary file first, so the target is replaced only on a successful
// commit.
bool writeSpreadsheetXml(const QList<PreparedPage> &pages, const QString &path, QString *error)
{
    const CellGrid grid = buildCellGrid(pages);
    QByteArray out;
    // The whole document is built in a byte array, so the target path is not touched until the XML
    // is complete.
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // The mso-application processing instruction, placed before the root element, marks the file
    // as a spreadsheet for programs that look for it.
    w.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    w.writeStartElement(QStringLiteral("Workbook"));
    w.writeDefaultNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
    w.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("o"));
    w.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:excel"), QStringLiteral("x"));
    // The ss prefix is bound to the same namespace as the default, so ss: attributes and
    // unprefixed elements both belong to the spreadsheet schema.
    w.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("ss"));

    // styleIds maps a style key to its id; cellStyles holds one id for each entry of grid.cells,
    // at the same index, for the row pass below.
    QHash<QString, QString> styleIds;
    QList<QString> cellStyles;
    w.writeStartElement(QStringLiteral("Styles"));
    for (const GridCell &cell : grid.cells) {
        const QString key = styleKey(cell.item->object);
        QString id = styleIds.value(key);
        if (id.isEmpty()) {
            // Ids are numbered by the count of distinct keys seen so far: the first new key gets
            // s1 and the second gets s2. A repeated key reuses its earlier id and writes no new
            // Style.
            id = QStringLiteral("s%1").arg(styleIds.size() + 1);
            styleIds.insert(key, id);
            writeStyle(w, id, cell.item->object);
        }
        cellStyles << id;
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Worksheet"));
    w.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("报表"));
    w.writeStartElement(QStringLiteral("Table"));
    for (double width : grid.columnWidths) {
        w.writeStartElement(QStringLiteral("Column"));
        w.writeAttribute(QStringLiteral("ss:Width"), QString::number(width * kPointsPerMm, 'f', 2));
        w.writeEndElement();
    }
    // next walks grid.cells once across all rows, taking cells while their row equals the current
    // one, so it relies on the cells being ordered by row.
    qsizetype next = 0;
    for (int r = 0; r < grid.rowHeights.size(); ++r) {
        w.writeStartElement(QStringLiteral("Row"));
        // Row and cell indexes in the XML start at 1, while grid rows and columns start at 0: grid
        // row 0 is written as ss:Index 1.
        w.writeAttribute(QStringLiteral("ss:Index"), QString::number(r + 1));
        w.writeAttribute(QStringLiteral("ss:Height"), QString::number(grid.rowHeights[r] * kPointsPerMm, 'f', 2));
        for (; next < grid.cells.size() && grid.cells[next].row == r; ++next) {
            const GridCell &cell = grid.cells[next];
            w.writeStartElement(QStringLiteral("Cell"));
            w.writeAttribute(QStringLiteral("ss:Index"), QString::number(cell.column + 1));
            w.writeAttribute(QStringLiteral("ss:StyleID"), cellStyles[next]);
            // Spans become counts of the extra cells covered: a cell spanning 3 columns and 2 rows
            // gets MergeAcross 2 and MergeDown 1.
            if (cell.columnSpan > 1)
                w.writeAttribute(QStringLiteral("ss:MergeAcross"), QString::number(cell.columnSpan - 1));
            if (cell.rowSpan > 1)
                w.writeAttribute(QStringLiteral("ss:MergeDown"), QString::number(cell.rowSpan - 1));
            const QString &text = cell.item->object.text;
            // A cell with empty text is still written with its style, so its frame and fill show,
            // but it gets no Data element.
            if (!text.isEmpty()) {
                double number = 0;
                const bool isNumber = cellNumber(text, &number);
                w.writeStartElement(QStringLiteral("Data"));
                w.writeAttribute(QStringLiteral("ss:Type"), isNumber ? QStringLiteral("Number") : QStringLiteral("String"));
                // Numbers are written in the shortest form that reads back to the same value, so
                // 0.1 stays 0.1; text that cellNumber rejects is written unchanged as a String.
                w.writeCharacters(isNumber ? QString::number(number, 'g', QLocale::FloatingPointShortest) : text);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // Table
    w.writeEndElement(); // Worksheet
    w.writeEndElement(); // Workbook
    w.writeEndDocument();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Exporters
