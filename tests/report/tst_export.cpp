/*
 * Writes one prepared report in every export format and reads each file back with a reader of that
 * format or a small parser here, checking the texts, the page count and the escaping. QTest runs
 * init before each test function: it fills 40 lines, builds a page header with a rule and a title
 * full of RTF control characters over a framed three-cell data band, binds the 从表 dataset with its
 * aliases and prepares the report into two pages. The format tests then export into the temporary
 * directory and inspect the result. The remaining tests cover the filter list, the number-cell
 * rule, the save dialog with cancel, and a write that cannot succeed.
 */
#include "ReportTestUtil.h"
#include "ScriptedDialogHost.h"

#include "platform/report/CellGrid_p.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#ifdef HAVE_FREEXL
#include <freexl.h>
#endif

// Every exporter writes a file that a reader of its format accepts, with
// the report's texts in it.
class TestExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void captionsAndMenu();
    void pdf();
    void jpgOnePerPage();
    void html();
    void rtf();
    void spreadsheetXml();
    void xls();
    void cellNumbers_data();
    void cellNumbers();
    void askedFileNameAndCancel();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();

private:
    // The rows the data band prints; declared before m_report, so the report is destroyed first
    // and never outlives the dataset it was given by pointer.
    ClientDataSet m_lines;
    Report m_report;
    // Every exported file goes here; the directory and its contents are removed when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

void TestExport::init()
{
    ReportTest::fillLines(m_lines, 40);
    // A text cell at the top of its band, 8 mm high and framed on all four sides; the three cells
    // below sit side by side over 0..125 mm (15 + 80 + 30).
    auto cell = [](const QString &name, double left, double width, const QString &content) {
        ReportObject o = ReportTest::text(name, left, 0, width, 8, content);
        o.frameLeft = o.frameTop = o.frameRight = o.frameBottom = true;
        return o;
    };
    // The name cell appends "<&>" so each format must escape it, and the amount is printed through
    // FormatFloat('0.00'): row 2, whose amount is 0.2, prints "0.20", which the spreadsheet tests
    // expect back as the number 0.2 with format 0.00.
    ReportBand data = ReportTest::band(BandKind::MasterData, 8,
                                       {cell(QStringLiteral("No"), 0, 15, QStringLiteral("[从表.\"序号\"]")),
                                        cell(QStringLiteral("Name"), 15, 80, QStringLiteral("[从表.\"商品名称\"] <&>")),
                                        cell(QStringLiteral("Amount"), 95, 30, QStringLiteral("[FormatFloat('0.00', <从表.\"金额\">)]"))});
    data.dataSet = QStringLiteral("从表");
    // A horizontal rule 190 mm long with no height, printed with the title in the page header.
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.width = 190;
    line.height = 0;
    // Braces and a backslash are RTF syntax and the backslash is also an escape in other formats,
    // so this title shows whether each writer escapes them and the reader gets them back
    // unchanged.
    ReportObject title = ReportTest::text(QStringLiteral("Title"), 0, 2, 190, 10, QStringLiteral("送货单 {RTF} \\ 特殊"));
    m_report.setReportTemplate(ReportTest::onePage({ReportTest::band(BandKind::PageHeader, 14, {line, title}), data}));
    m_report.setDataSet(QStringLiteral("从表"), &m_lines, ReportTest::lineAliases());
    // Forty 8 mm rows under a 14 mm header do not fit one page; the format tests rely on exactly
    // two pages.
    QVERIFY2(m_report.prepare(), qPrintable(m_report.errorString()));
    QCOMPARE(m_report.pageCount(), 2);
}

void TestExport::captionsAndMenu()
{
    QStringList captions, shown;
    // The filters come in a fixed order; the caption list is compared in that order, and only
    // those flagged visibleInMenu are counted as shown.
    for (const ExportFilter &f : exportFilters()) {
        captions << f.caption;
        if (f.visibleInMenu)
            shown << f.caption;
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("保存Xls格式(需要安装Excel)"), QStringLiteral("保存XML格式(无需安装Excel)"),
                                    QStringLiteral("保存PDF格式"), QStringLiteral("保存JPG图像格式"),
                                    QStringLiteral("保存HTML网页格式"), QStringLiteral("保存RTF富文本格式")}));
    QVERIFY(!shown.contains(QStringLiteral("保存PDF格式"))); // present but hidden
    QCOMPARE(shown.size(), 5);
}

void TestExport::pdf()
{
    const QString path = m_dir.filePath(QStringLiteral("报表.pdf"));
    QVERIFY2(m_report.exportToFile(ExportFormat::Pdf, path), qPrintable(m_report.errorString()));
    const QString text = ReportTest::pdfText(path);
    QVERIFY(text.contains(QStringLiteral("送货单 {RTF} \\ 特殊")));
    QVERIFY(text.contains(QStringLiteral("商品40 <&>")));
    // pdftotext ends each page with a form feed, so two non-empty parts mean two pages; pdfText
    // returns an empty string on any failure, which fails the checks above.
    QCOMPARE(text.split(u'\f', Qt::SkipEmptyParts).size(), 2);
}

// The first page goes to the path asked for; later pages get a _2, _3… suffix before the
// extension, so two pages give page.jpg and page_2.jpg and no page_3.jpg.
void TestExport::jpgOnePerPage()
{
    const QString path = m_dir.filePath(QStringLiteral("page.jpg"));
    QVERIFY2(m_report.exportToFile(ExportFormat::Jpg, path), qPrintable(m_report.errorString()));
    const QImage first(path);
    const QImage second(m_dir.filePath(QStringLiteral("page_2.jpg")));
    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("page_3.jpg"))));
    QCOMPARE(first.size(), QSize(1240, 1754)); // A4 at 150 dpi
    // Not blank: the frames and texts are there.
    int dark = 0;
    // Samples every third pixel both ways, about one in nine, and counts those with grey below
    // 100; more than 500 dark samples rule out a blank image.
    for (int y = 0; y < first.height(); y += 3) {
        for (int x = 0; x < first.width(); x += 3)
            dark += qGray(first.pixel(x, y)) < 100;
    }
    QVERIFY(dark > 500);
}

void TestExport::html()
{
    const QString path = m_dir.filePath(QStringLiteral("report.html"));
    QVERIFY2(m_report.exportToFile(ExportFormat::Html, path), qPrintable(m_report.errorString()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // One page div per prepared page, so the count matches the two pages.
    QCOMPARE(html.count(QStringLiteral("<div class=\"page\"")), 2);
    QVERIFY(html.contains(QStringLiteral("商品12 &lt;&amp;&gt;"))); // escaped, never markup
    QVERIFY(html.contains(QStringLiteral("送货单 {RTF} \\ 特殊")));
}

// No RTF reader is installed; this reads the structure the way one does:
// balanced groups, the header, and the text decoded from its escapes.
void TestExport::rtf()
{
    const QString path = m_dir.filePath(QStringLiteral("report.rtf"));
    QVERIFY2(m_report.exportToFile(ExportFormat::Rtf, path), qPrintable(m_report.errorString()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    int depth = 0;
    QString text;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        QVERIFY(uchar(c) < 0x80); // 7-bit only
        // \\, \{ and \} are literal characters; they are handled before the brace branches so an
        // escaped brace never changes the depth.
        if (c == '\\' && i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
            text += QLatin1Char(rtf[++i]);
        } else if (c == '\\' && rtf.mid(i, 2) == "\\u" && i + 2 < rtf.size() && (std::isdigit(rtf[i + 2]) || rtf[i + 2] == '-')) {
            qsizetype j = i + 2;
            while (j < rtf.size() && (std::isdigit(rtf[j]) || rtf[j] == '-'))
                ++j;
            // toShort then the cast to ushort turns a negative code back into the unit: -30000
            // gives 35536, that is U+8AD0.
            text += QChar(ushort(rtf.mid(i + 2, j - i - 2).toShort()));
            i = j; // skips the '?' fallback
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            QVERIFY(depth >= 0);
        } else {
            // Control words such as \par land here as plain letters; they do not affect the
            // searches for the report texts.
            text += QLatin1Char(c);
        }
    }
    QCOMPARE(depth, 0);
    QVERIFY(text.contains(QStringLiteral("商品40 <&>")));
    QVERIFY(text.contains(QStringLiteral("送货单 {RTF} \\ 特殊")));
    QCOMPARE(rtf.count("\\sect"), qsizetype(1 + 2)); // two \sectd and one \sect between the pages
}

void TestExport::spreadsheetXml()
{
    const QString path = m_dir.filePath(QStringLiteral("report.xml"));
    QVERIFY2(m_report.exportToFile(ExportFormat::Xml, path), qPrintable(m_report.errorString()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList strings;
    QStringList numbers;
    QString type;
    int merges = 0;
    bool workbook = false;
    QStringList formats;
    // Only start elements matter; readElementText on a Data element reads its text and moves past
    // its end tag.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The workbook must be in the spreadsheet namespace, not just named Workbook, for Excel to
        // open it as a spreadsheet.
        if (xml.name() == u"Workbook")
            workbook = xml.namespaceUri() == u"urn:schemas-microsoft-com:office:spreadsheet";
        if (xml.name() == u"NumberFormat")
            formats << xml.attributes().value(QStringLiteral("ss:Format")).toString();
        // Attributes are looked up by their qualified name, so these checks need the writer to use
        // the ss prefix.
        if (xml.name() == u"Cell" && xml.attributes().hasAttribute(QStringLiteral("ss:MergeAcross")))
            ++merges;
        if (xml.name() == u"Data") {
            type = xml.attributes().value(QStringLiteral("ss:Type")).toString();
            const QString value = xml.readElementText();
            (type == u"Number" ? numbers : strings) << value;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(workbook);
    QVERIFY(strings.contains(QStringLiteral("商品40 <&>")));
    QVERIFY(strings.contains(QStringLiteral("送货单 {RTF} \\ 特殊")));
    // Row 2's amount prints as "0.20" and is stored as the number 0.2; row 40's 序号 is stored as
    // the number 40.
    QVERIFY(numbers.contains(QStringLiteral("0.2")));
    QVERIFY(numbers.contains(QStringLiteral("40")));
    QVERIFY(formats.contains(QStringLiteral("0.00"))); // shown as printed: 0.20
    QCOMPARE(strings.count(QStringLiteral("送货单 {RTF} \\ 特殊")), 2); // once a page, pages down the sheet
    QVERIFY(merges >= 2); // the title spans the columns of the table below it
}

void TestExport::xls()
{
#ifndef HAVE_FREEXL
    QSKIP("built without the .xls writer or FreeXL");
#else
    const QString path = m_dir.filePath(QStringLiteral("report.xls"));
    QVERIFY2(m_report.exportToFile(ExportFormat::Xls, path), qPrintable(m_report.errorString()));
    // FreeXL reads the file independently of the writer, so the test checks what a reader of the
    // format sees.
    const void *handle = nullptr;
    QCOMPARE(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    QCOMPARE(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    QCOMPARE(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
    QStringList texts;
    QList<double> numbers;
    // Reads every cell of the first worksheet; cells it cannot read are skipped, text comes from
    // inline or shared-string cells, numbers from double or integer cells.
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                texts << QString::fromUtf8(v.value.text_value);
            else if (v.type == FREEXL_CELL_DOUBLE)
                numbers << v.value.double_value;
            else if (v.type == FREEXL_CELL_INT)
                numbers << v.value.int_value;
        }
    }
    freexl_close(handle);
    QVERIFY(texts.contains(QStringLiteral("商品40 <&>")));
    QCOMPARE(texts.count(QStringLiteral("送货单 {RTF} \\ 特殊")), 2);
    QVERIFY(numbers.contains(0.2));
    QVERIFY(numbers.contains(40));
#endif
}

// Which printed texts become number cells, and the format that shows them
// exactly as printed.
void TestExport::cellNumbers_data()
{
    // A text becomes a number cell only in plain decimal notation with no leading zero, thousands
    // groups of exactly three, no exponent and not too many digits; the format keeps the printed
    // decimal places and grouping, so "-3.5" gets "0.0" and "1,234,567.89" gets "#,##0.00".
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::newRow("integer") << "40" << true << 40.0 << "0";
    QTest::newRow("two places") << "0.20" << true << 0.2 << "0.00";
    QTest::newRow("negative") << "-3.5" << true << -3.5 << "0.0";
    QTest::newRow("thousands") << "1,234,567.89" << true << 1234567.89 << "#,##0.00";
    QTest::newRow("leading zeros stay text") << "007" << false << 0.0 << "";
    QTest::newRow("misplaced separator") << "12,34" << false << 0.0 << "";
    QTest::newRow("exponent stays text") << "1e5" << false << 0.0 << "";
    QTest::newRow("words") << "商品1" << false << 0.0 << "";
    QTest::newRow("too many digits stay text") << "12345678901234567890" << false << 0.0 << "";
}

void TestExport::cellNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    QFETCH(QString, format);
    double v = 0;
    QString f;
    // Value and format are only compared when the text counts as a number; for text results they
    // are left unchecked.
    QCOMPARE(cellNumber(text, &v, &f), isNumber);
    if (isNumber) {
        QCOMPARE(v, value);
        QCOMPARE(f, format);
    }
}

// The scripted host answers save dialogs from saveFiles in turn: the empty name acts as cancel,
// the second name has no extension.
void TestExport::askedFileNameAndCancel()
{
    ScriptedDialogHost dialogs;
    dialogs.saveFiles << QString() << m_dir.filePath(QStringLiteral("无后缀"));
    // A cancel returns false like a failure, but leaves errorString empty, which is how a caller
    // tells the two apart.
    QVERIFY(!m_report.exportReport(ExportFormat::Html)); // cancelled
    QVERIFY(m_report.errorString().isEmpty());
    QCOMPARE(dialogs.shown.last().caption, QStringLiteral("保存HTML网页格式"));
    QCOMPARE(dialogs.lastFilter, QStringLiteral("HTML网页|*.html;*.htm"));
    // The extension of the chosen format is added to a name that has none.
    QVERIFY(m_report.exportReport(ExportFormat::Html));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("无后缀.html"))));
}

void TestExport::failedWriteLeavesNothing_data()
{
    // One row per export filter, tagged with its extension, so every format is tried.
    QTest::addColumn<int>("format");
    for (const ExportFilter &f : exportFilters())
        QTest::newRow(qPrintable(f.extension)) << int(f.format);
}

void TestExport::failedWriteLeavesNothing()
{
    QFETCH(int, format);
    // The target folder does not exist, so the write has to fail.
    const QString path = m_dir.filePath(QStringLiteral("missing-folder/out.") + exportFilter(ExportFormat(format)).extension);
    QVERIFY(!m_report.exportToFile(ExportFormat(format), path));
    QVERIFY(!m_report.errorString().isEmpty());
    // A failed export reports a message and does not create the missing folder.
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("missing-folder"))).exists());
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
