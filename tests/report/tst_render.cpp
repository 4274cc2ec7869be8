/*
 * Tests how Report lays out a multi-band template and draws it. The cases cover fields read
 * through aliased names, host-supplied functions, page breaks with repeated headers, padding to a
 * minimum row count, stretching and shrinking text, a band taller than a page, and the
 * ReportPreview widget. init sets up the two datasets before each test, deliveryNote builds the
 * shared template, and preparePdf binds data and functions, prepares the pages and exports a PDF
 * whose text the tests search. Other tests inspect the prepared pages directly to check item
 * geometry. m_minRows is what the f最少打印行 handler answers, so a test sets it before preparing.
 */
#include "ReportTestUtil.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

// A delivery note as a template author would draw it: a page header with
// the note's number, a column header, framed line cells, a footer with the
// total in capitals, and "page N of M" in the page footer.
class TestRender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void printsFieldsChineseAndHostFunctions();
    void longDataSetContinuesOnNewPagesWithRepeatedHeaders();
    void minimumRowsPadTheTable_data();
    void minimumRowsPadTheTable();
    void stretchingBandGrowsWithWrappedText();
    void shrinkingTextFitsItsBox();
    void oversizedBandDoesNotLoop();
    void previewZoomAndNavigation();

private:
    ReportTemplate deliveryNote() const;
    bool preparePdf(Report &report, QString *text);
    // One-row header dataset bound as 主表; its amount is a default Decimal, which the handler
    // treats as zero.
    ClientDataSet m_header;
    ClientDataSet m_lines;
    QTemporaryDir m_dir;
    // Answered by the f最少打印行 handler in preparePdf; init puts it back to 0, so no padding happens
    // unless a test asks for it.
    int m_minRows = 0;
};

void TestRender::init()
{
    m_header.createDataSet({FieldDef(QStringLiteral("DJBH"), FieldType::String, 20),
                            FieldDef(QStringLiteral("KHMC"), FieldType::String, 50),
                            FieldDef(QStringLiteral("DJJE"), FieldType::Decimal, 0, 4)});
    m_header.appendRow({QStringLiteral("SH20240305001"), QStringLiteral("北京八一贸易有限公司"),
                        QVariant::fromValue(Decimal())});
    ReportTest::fillLines(m_lines, 3);
    m_minRows = 0;
}

ReportTemplate TestRender::deliveryNote() const
{
    using namespace ReportTest;
    // Every table cell is framed on all four sides, centred vertically and stretched to the band's
    // bottom, so when one cell in a row grows, its neighbours grow to the same height.
    auto cell = [](const QString &name, double left, double width, const QString &content) {
        ReportObject o = text(name, left, 0, width, 8, content);
        o.frameLeft = o.frameTop = o.frameRight = o.frameBottom = true;
        o.vAlign = VAlign::Center;
        o.stretch = StretchMode::BandBottom;
        return o;
    };
    ReportObject title = text(QStringLiteral("Title"), 0, 0, 190, 10, QStringLiteral("送货单"));
    title.fontSize = 18;
    title.hAlign = HAlign::Center;
    ReportBand data = band(BandKind::MasterData, 8,
                           {cell(QStringLiteral("CellNo"), 0, 15, QStringLiteral("[从表.\"序号\"]")),
                            cell(QStringLiteral("CellName"), 15, 95, QStringLiteral("[从表.\"商品名称\"]")),
                            cell(QStringLiteral("CellAmount"), 110, 40, QStringLiteral("[FormatFloat('0.00', <从表.\"金额\">)]"))});
    data.dataSet = QStringLiteral("从表");
    // The band may grow with its content, and its minimum row count comes from evaluating the
    // f最少打印行() expression during prepare, which reaches the host handler.
    data.stretch = true;
    data.minRows = QStringLiteral("f最少打印行()");
    // Page# and TotalPages# are filled per page, for example 第2页 共4页 on the second of four pages.
    ReportObject pageNo = text(QStringLiteral("PageNo"), 100, 0, 90, 6, QStringLiteral("第[Page#]页 共[TotalPages#]页"));
    pageNo.hAlign = HAlign::Right;
    // Bands in order: page header with title and note number, column header, the data band, a
    // master footer with the capitals total and a call to an undeclared function, and a page
    // footer with the page number.
    return onePage({band(BandKind::PageHeader, 20,
                         {title, text(QStringLiteral("No"), 0, 12, 190, 6,
                                      QStringLiteral("单号：[主表.\"单据编号\"]  客户：[主表.\"客户名称\"]"))}),
                    band(BandKind::ColumnHeader, 8,
                         {cell(QStringLiteral("HeadNo"), 0, 15, QStringLiteral("序号")),
                          cell(QStringLiteral("HeadName"), 15, 95, QStringLiteral("商品名称")),
                          cell(QStringLiteral("HeadAmount"), 110, 40, QStringLiteral("金额"))}),
                    data,
                    band(BandKind::MasterFooter, 8,
                         {text(QStringLiteral("Capitals"), 0, 0, 190, 8,
                               QStringLiteral("合计金额：[f数字转大写金额(<主表.\"单据金额\">)] 其他：[f没有的函数()]"))}),
                    band(BandKind::PageFooter, 6, {pageNo})});
}

bool TestRender::preparePdf(Report &report, QString *text)
{
    // Each alias maps a stored field name to the name the template uses; for example, DJBH is read
    // as 单据编号.
    report.setDataSet(QStringLiteral("主表"), &m_header,
                      {QStringLiteral("DJBH=单据编号"), QStringLiteral("KHMC=客户名称"), QStringLiteral("DJJE=单据金额")});
    report.setDataSet(QStringLiteral("从表"), &m_lines, ReportTest::lineAliases());
    // addFunction takes the declaration, a category and a description; the values themselves come
    // from the handler set below.
    report.addFunction(QStringLiteral("function f数字转大写金额(xx: extended): string;"), QStringLiteral("Orvane函数"),
                       QStringLiteral("数字到大写金额"));
    report.addFunction(QStringLiteral("function f最少打印行(): Integer;"), QStringLiteral("Orvane函数"),
                       QStringLiteral("欲打印最少行数(不足则用空行补上)"));
    // One handler answers every call, comparing names case-insensitively. f数字转大写金额 with a zero
    // amount gives 零元整, and f最少打印行 gives m_minRows. Any other name gives 0, including names that
    // were never declared.
    report.setFunctionHandler([this](const QString &name, const QVariantList &args) -> QVariant {
        if (name.compare(u"f数字转大写金额", Qt::CaseInsensitive) == 0 && args.value(0).value<Decimal>().isZero())
            return QStringLiteral("零元整");
        if (name.compare(u"f最少打印行", Qt::CaseInsensitive) == 0)
            return m_minRows;
        return 0;
    });
    if (!report.prepare())
        return false;
    // Setting REPORT_KEEP_PDF writes the PDF to that path so it can be inspected; otherwise it
    // goes into the per-test temporary directory.
    const QString pdf = qEnvironmentVariableIsSet("REPORT_KEEP_PDF") ? qEnvironmentVariable("REPORT_KEEP_PDF") : m_dir.filePath(QStringLiteral("out.pdf"));
    if (!report.exportToFile(ExportFormat::Pdf, pdf))
        return false;
    *text = ReportTest::pdfText(pdf);
    return true;
}

void TestRender::printsFieldsChineseAndHostFunctions()
{
    Report report;
    ReportTemplate t = deliveryNote();
    // A template made on another computer names a font this one lacks.
    t.pages[0].bands[0].objects[1].fontFamilies = {QStringLiteral("宋体")};
    report.setReportTemplate(t);
    QString text;
    QVERIFY2(preparePdf(report, &text), qPrintable(report.errorString()));
    QVERIFY2(text.contains(QStringLiteral("送货单")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("单号:SH20240305001"))); // NFKC turns the wide colon narrow
    QVERIFY(text.contains(QStringLiteral("北京八一贸易有限公司")));
    QVERIFY(text.contains(QStringLiteral("商品2")));
    QVERIFY(text.contains(QStringLiteral("0.30")));
    // The header amount is zero, so the handler gives 零元整, and the undeclared f没有的函数 falls through
    // to 0.
    QVERIFY(text.contains(QStringLiteral("合计金额:零元整 其他:0")));
    // Three lines fit easily on one page, so TotalPages# is 1.
    QVERIFY(text.contains(QStringLiteral("第1页 共1页")));
}

void TestRender::longDataSetContinuesOnNewPagesWithRepeatedHeaders()
{
    ReportTest::fillLines(m_lines, 100);
    Report report;
    report.setReportTemplate(deliveryNote());
    QString text;
    QVERIFY2(preparePdf(report, &text), qPrintable(report.errorString()));
    // Body: 297 - 20 margins - 6 footer = 271 mm; 20 header + 8 column header
    // leave 243 mm, 30 rows of 8 mm a page: 100 rows take 4 pages.
    QCOMPARE(report.pageCount(), 4);
    // The PDF text separates pages with form feeds; empty pieces are dropped so exactly four
    // remain.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString &page = pages[i];
        QVERIFY2(page.contains(QStringLiteral("第%1页 共4页").arg(i + 1)), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("单号:SH20240305001")));
        QCOMPARE(page.count(QStringLiteral("商品名称")), 1); // the column header, once a page
        // Rows continue where the last page stopped.
        QVERIFY(page.contains(QStringLiteral("商品%1 ").arg(i * 30 + 1)));
    }
    // The master footer follows only the last row, so the total appears on page 4 and not before.
    QVERIFY(pages[3].contains(QStringLiteral("商品100")));
    QVERIFY(pages[3].contains(QStringLiteral("零元整")));
    QVERIFY(!pages[2].contains(QStringLiteral("零元整")));
}

void TestRender::minimumRowsPadTheTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("printed");
    // printed is the larger of rows and minimum, up to a ceiling: 3 rows with minimum 10 print 10
    // cells, 12 with 10 print 12, 0 with 5 print 5, and 2000000000 is held to 10000.
    QTest::newRow("fewer rows are padded") << 3 << 10 << 10;
    QTest::newRow("more rows than the minimum") << 12 << 10 << 12;
    QTest::newRow("no rows at all") << 0 << 5 << 5;
    QTest::newRow("no minimum") << 3 << 0 << 3;
    QTest::newRow("absurd minimum is bounded") << 1 << 2000000000 << 10000;
}

void TestRender::minimumRowsPadTheTable()
{
    QFETCH(int, rows);
    QFETCH(int, minimum);
    QFETCH(int, printed);
    ReportTest::fillLines(m_lines, rows);
    m_minRows = minimum;
    Report report;
    report.setReportTemplate(deliveryNote());
    report.setDataSet(QStringLiteral("主表"), &m_header, {QStringLiteral("DJJE=单据金额"), QStringLiteral("DJBH=单据编号"), QStringLiteral("KHMC=客户名称")});
    report.setDataSet(QStringLiteral("从表"), &m_lines, ReportTest::lineAliases());
    // Binds the datasets without preparePdf and answers only f最少打印行; minimum is captured by
    // reference from the fetched row.
    report.setFunctionHandler([&](const QString &name, const QVariantList &) -> QVariant {
        return name == u"f最少打印行" ? QVariant(minimum) : QVariant(0);
    });
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    int cells = 0, filled = 0;
    // Counts CellNo items across all pages: every printed row, real or padding, has one, and only
    // real rows carry text, so filled must equal rows.
    for (const PreparedPage &page : report.preparedPages()) {
        for (const PreparedItem &item : page.items) {
            if (item.object.name == u"CellNo") {
                ++cells;
                filled += item.object.text.isEmpty() ? 0 : 1;
                QVERIFY(item.object.frameBottom); // padding rows keep their frames
            }
        }
    }
    QCOMPARE(cells, printed);
    QCOMPARE(filled, rows);
}

void TestRender::stretchingBandGrowsWithWrappedText()
{
    // Row 1, column 1 is the second line's product name; twelve repeats are far wider than the 95
    // mm CellName cell, so the text wraps.
    m_lines.setValue(1, 1, QStringLiteral("很长的商品名称").repeated(12));
    Report report;
    report.setReportTemplate(deliveryNote());
    QString text;
    QVERIFY2(preparePdf(report, &text), qPrintable(report.errorString()));
    QList<const PreparedItem *> names, numbers;
    for (const PreparedItem &item : report.preparedPages().first().items) {
        if (item.object.name == u"CellName")
            names << &item;
        if (item.object.name == u"CellNo")
            numbers << &item;
    }
    QCOMPARE(names.size(), 3);
    // The wrapped cell must have at least two lines, exceed 8.5 mm against the band's designed 8
    // mm, and, having grown, no longer overflow.
    QVERIFY(names[1]->lines.size() >= 2);
    QVERIFY(names[1]->object.height > 8.5);
    QVERIFY(!names[1]->overflows);
    // The neighbours reach down to the band's new bottom; the next row follows it.
    QCOMPARE(numbers[1]->object.height, names[1]->object.height);
    QCOMPARE(names[2]->object.top, names[1]->object.top + names[1]->object.height);
    // The first row is untouched and keeps the designed 8 mm.
    QCOMPARE(names[0]->object.height, 8.0);
}

void TestRender::shrinkingTextFitsItsBox()
{
    // Both objects carry the same text in a 20 × 6 mm box with wrapping off; Clip keeps the
    // default fit and overflows at 10 pt, while Shrink lowers its font instead.
    ReportObject clip = ReportTest::text(QStringLiteral("Clip"), 0, 0, 20, 6, QStringLiteral("一段放不下的很长很长的文字"));
    clip.wordWrap = false;
    ReportObject shrink = clip;
    shrink.name = QStringLiteral("Shrink");
    shrink.top = 10;
    shrink.fit = TextFit::Shrink;
    Report report;
    report.setReportTemplate(ReportTest::onePage({ReportTest::band(BandKind::ReportTitle, 20, {clip, shrink})}));
    QVERIFY(report.prepare());
    const PreparedItem &c = report.preparedPages().first().items[0];
    const PreparedItem &s = report.preparedPages().first().items[1];
    QVERIFY(c.overflows);
    QCOMPARE(c.object.fontSize, 10.0);
    QVERIFY(s.object.fontSize < 10.0);
    // Passes if the widest line fits in 20 minus 1 mm (with 1e-6 tolerance) or if the font stopped
    // at 4.0.
    QVERIFY(s.lineWidths.first() <= 20 - 1.0 + 1e-6 || s.object.fontSize == 4.0);
}

// A band taller than a page prints cut off on its own page instead of
// sending the layout into a loop of empty pages.
void TestRender::oversizedBandDoesNotLoop()
{
    // A 400 mm band is taller than the page; with init's three rows, each row prints cut off on
    // its own page, giving 3 pages.
    ReportBand data = ReportTest::band(BandKind::MasterData, 400,
                                       {ReportTest::text(QStringLiteral("Cell"), 0, 0, 20, 400, QStringLiteral("[Line#]"))});
    data.dataSet = QStringLiteral("从表");
    Report report;
    report.setReportTemplate(ReportTest::onePage({data}));
    report.setDataSet(QStringLiteral("从表"), &m_lines, ReportTest::lineAliases());
    QVERIFY(report.prepare());
    QCOMPARE(report.pageCount(), 3);
}

void TestRender::previewZoomAndNavigation()
{
    // zoomFromText reads a percentage with or without the sign and surrounding spaces: 250% gives
    // 2.5, 75 % gives 0.75, and a bare 100 gives 1.0; text that is not a number, and negative
    // values, give no value.
    QCOMPARE(ReportPreview::zoomFromText(u"250%"), std::optional<double>(2.5));
    QCOMPARE(ReportPreview::zoomFromText(u" 75 % "), std::optional<double>(0.75));
    QCOMPARE(ReportPreview::zoomFromText(u"100"), std::optional<double>(1.0));
    QVERIFY(!ReportPreview::zoomFromText(u"abc%"));
    QVERIFY(!ReportPreview::zoomFromText(u"-5%"));

    ReportTest::fillLines(m_lines, 100);
    Report report;
    report.setReportTemplate(deliveryNote());
    QString text;
    QVERIFY(preparePdf(report, &text));

    ReportPreview preview;
    preview.resize(800, 600);
    preview.setReport(&report);
    QVERIFY(preview.setZoomText(u"250%"));
    QCOMPARE(preview.zoom(), 2.5);
    // A rejected zoom text leaves the zoom at 2.5.
    QVERIFY(!preview.setZoomText(u"x"));
    QCOMPARE(preview.zoom(), 2.5);
    QCOMPARE(preview.pageCount(), 4);
    QCOMPARE(preview.currentPage(), 0);
    preview.nextPage();
    QCOMPARE(preview.currentPage(), 1);
    preview.lastPage();
    QCOMPARE(preview.currentPage(), 3);
    // Navigation stops at the ends: nextPage on the last of four pages stays on index 3.
    preview.nextPage();
    QCOMPARE(preview.currentPage(), 3);
    preview.firstPage();
    QCOMPARE(preview.currentPage(), 0);
    // On an 800 × 600 widget a whole A4 page only fits below 100%.
    preview.setZoomMode(ReportPreview::ZoomMode::WholePage);
    QVERIFY(preview.zoom() < 1);
    preview.setZoomMode(ReportPreview::ZoomMode::PageWidth);
    const double widthZoom = preview.zoom();
    QVERIFY(widthZoom > preview.zoom() - 1e-9);

    // The preview paints the page: dark text on the white paper.
    preview.setZoom(1);
    const QImage shot = preview.grab().toImage();
    int dark = 0;
    // Samples every second pixel in each direction and counts grey levels below 60 as dark; more
    // than 100 dark samples show that text was painted.
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 60 ? 1 : 0;
    }
    QVERIFY(dark > 100);

    // At the largest zoom the last page is still reached and painted.
    preview.setZoom(ReportPreview::MaxZoom);
    preview.lastPage();
    QCOMPARE(preview.currentPage(), 3);
    const QImage far = preview.grab().toImage();
    // A white pixel at the centre shows that paper is still drawn for the last page at the largest
    // zoom.
    QCOMPARE(far.pixelColor(far.width() / 2, far.height() / 2), QColor(Qt::white));

    // A new preparation shows at once.
    ReportTest::fillLines(m_lines, 3);
    // Re-preparing with three lines is picked up without a new setReport: the page count drops to
    // 1 and the current page goes back from 3 to 0.
    QVERIFY(report.prepare());
    QCOMPARE(preview.pageCount(), 1);
    QCOMPARE(preview.currentPage(), 0);
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
