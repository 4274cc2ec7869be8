/*
 * Tests the report template model and its .fr3 file format through Report. The cases cover the
 * default new page, saving and reloading with full model equality and identical bytes, and reading
 * a hand-written fixture. They also check that damaged fixtures are refused, that a failed load
 * keeps the old template, and that editing works through the property list. Fixtures come from
 * FIXTURES_DIR, loading goes through loadFromFile, and templates are compared as a whole with
 * operator==.
 */
#include "ReportTestUtil.h"

#include "platform/report/Report.h"
#include "platform/report/ReportProperties.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

class TestTemplate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newTemplateIsA4PortraitWithTenMillimetreMargins();
    void saveAndLoadGiveAnEqualModel();
    void handWrittenFileLoads();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void failedLoadKeepsThePreviousTemplate();
    void propertyListDrivesEditing();
    void namedPaperAndOrientation();
};

void TestTemplate::newTemplateIsA4PortraitWithTenMillimetreMargins()
{
    // createDefault yields one A4 page of 210 × 297 mm, portrait, with 10 mm on every margin.
    const ReportTemplate t = ReportTemplate::createDefault();
    QCOMPARE(t.pages.size(), 1);
    const ReportPage &p = t.pages.first();
    QCOMPARE(p.paper, QStringLiteral("A4"));
    QCOMPARE(p.size(), QSizeF(210, 297));
    QCOMPARE(p.orientation, PageOrientation::Portrait);
    QCOMPARE(p.marginLeft, 10.0);
    QCOMPARE(p.marginTop, 10.0);
    QCOMPARE(p.marginRight, 10.0);
    QCOMPARE(p.marginBottom, 10.0);
}

// Every kind of object, every property away from its default where it has
// one, awkward text (line breaks, quotes, markup, brackets, CJK): what is
// saved loads back as the same model, and saving that again gives the same bytes.
void TestTemplate::saveAndLoadGiveAnEqualModel()
{
    // A 4 × 3 red PNG encoded in memory, so the picture's image bytes can be compared exactly
    // after the reload.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // Fractional positions and a long decimal width must survive saving unchanged, since the whole
    // model has to compare equal afterwards.
    ReportObject text = ReportTest::text(QStringLiteral("Memo1"), 1.25, 2.5, 33.3333333333, 7,
                                         QStringLiteral("第一行\n\t\"引号\" & <b>不是标签</b> [主表.\"单据编号\"]\r\n末行 "));
    text.fontFamilies = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("DejaVu Serif")};
    text.fontSize = 10.5;
    text.bold = text.italic = text.underline = true;
    text.textColor = QColor(0x12, 0x34, 0x56);
    text.hAlign = HAlign::Right;
    text.vAlign = VAlign::Bottom;
    text.wordWrap = false;
    text.fit = TextFit::Shrink;
    text.frameLeft = text.frameBottom = true;
    text.lineWidth = 0.35;
    // A colour with alpha 128 checks that transparency is kept as well as the RGB value.
    text.lineColor = QColor(10, 20, 30, 128);
    text.fillColor = QColor(0xee, 0xee, 0xee);
    text.stretch = StretchMode::BandBottom;
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.name = QStringLiteral("Line1");
    line.width = 0;
    line.height = 7;
    line.stretch = StretchMode::BandBottom;
    ReportObject rect;
    rect.kind = ObjectKind::Rect;
    rect.name = QStringLiteral("Rect1");
    rect.fillColor = Qt::yellow;
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("Picture1");
    picture.image = png;
    picture.keepAspect = false;

    ReportBand data = ReportTest::band(BandKind::MasterData, 7, {text, line, rect, picture});
    data.dataSet = QStringLiteral("从表");
    data.minRows = QStringLiteral("f最少打印行()");
    data.stretch = true;
    ReportTemplate t = ReportTest::onePage({ReportTest::band(BandKind::ReportTitle, 20), data,
                                            ReportTest::band(BandKind::PageFooter, 5)});
    t.name = QStringLiteral("送货单 \"A\"");
    // A custom 241 × 139.7 mm landscape page with a 5 mm left margin, followed by a second A5 page
    // left at its defaults.
    t.pages[0].setPaper(QStringLiteral("Custom"));
    t.pages[0].paperWidth = 241;
    t.pages[0].paperHeight = 139.7;
    t.pages[0].orientation = PageOrientation::Landscape;
    t.pages[0].marginLeft = 5;
    ReportPage second;
    second.name = QStringLiteral("Page2");
    second.setPaper(QStringLiteral("A5"));
    t.pages << second;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("送货单.fr3"));
    Report saver;
    saver.setReportTemplate(t);
    QVERIFY2(saver.saveToFile(path), qPrintable(saver.errorString()));

    Report loader;
    QVERIFY2(loader.loadFromFile(path), qPrintable(loader.errorString()));
    // In band 1, objects[0] is the text and objects[3] the picture; their text and image bytes are
    // compared on their own before the whole model.
    QCOMPARE(loader.reportTemplate().pages[0].bands[1].objects[0].text, text.text);
    QCOMPARE(loader.reportTemplate().pages[0].bands[1].objects[3].image, png);
    QVERIFY(loader.reportTemplate() == t);
    // Saving the reloaded copy must produce the saver's exact bytes, so the output depends only on
    // the model.
    QCOMPARE(loader.saveToData(), saver.saveToData());
    QVERIFY(saver.saveToData().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

void TestTemplate::handWrittenFileLoads()
{
    Report report;
    // FIXTURES_DIR is a string literal joined to the file name at compile time.
    QVERIFY2(report.loadFromFile(QStringLiteral(FIXTURES_DIR "/valid-minimal.fr3")), qPrintable(report.errorString()));
    const ReportPage &page = report.reportTemplate().pages.first();
    QCOMPARE(page.paper, QStringLiteral("A5"));
    // A5 reported as 210 × 148 means the fixture page is landscape; portrait A5 is 148 × 210, as
    // namedPaperAndOrientation shows.
    QCOMPARE(page.size(), QSizeF(210, 148));
    QCOMPARE(page.bands.size(), 2);
    QCOMPARE(page.bands[0].objects[0].text, QStringLiteral("送货单\n[主表.\"单据编号\"]"));
    QCOMPARE(page.bands[1].minRows, QStringLiteral("f最少打印行()"));
    QCOMPARE(page.bands[1].objects[1].kind, ObjectKind::Line);
}

void TestTemplate::damagedFileIsRefused_data()
{
    QTest::addColumn<QString>("file");
    // Each of these is a file a person could hand in; none may load, crash or hang.
    const char *files[] = {"not-xml", "empty", "truncated", "wrong-root", "newer-version", "no-version",
                           "no-pages", "billion-laughs", "external-entity", "deep-nesting", "huge-number",
                           "gigantic-size", "not-a-number", "negative-height", "unknown-attribute",
                           "unknown-element", "bad-choice", "bad-colour", "margins-too-big", "two-data-bands",
                           "bad-band-kind", "stray-text", "bad-base64", "not-an-image", "giant-image", "utf16",
                           "trailing-garbage", "processing-instruction", "bad-expression", "bad-min-rows"};
    // Each name becomes one data row, and its fixture is that name with .fr3 appended.
    for (const char *f : files)
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestTemplate::damagedFileIsRefused()
{
    QFETCH(QString, file);
    Report report;
    QVERIFY(!report.loadFromFile(QStringLiteral(FIXTURES_DIR "/") + file + QStringLiteral(".fr3")));
    // Every refusal must come with a non-empty reason.
    QVERIFY(!report.errorString().isEmpty());
    // The entity's target never shows up in a reason.
    QVERIFY(!report.errorString().contains(QStringLiteral("root:")));
}

void TestTemplate::failedLoadKeepsThePreviousTemplate()
{
    Report report;
    QVERIFY(report.loadFromFile(QStringLiteral(FIXTURES_DIR "/valid-minimal.fr3")));
    const ReportTemplate before = report.reportTemplate();
    // A parse failure and a missing file both leave the loaded template equal to the one before.
    QVERIFY(!report.loadFromFile(QStringLiteral(FIXTURES_DIR "/truncated.fr3")));
    QVERIFY(report.reportTemplate() == before);
    QVERIFY(!report.loadFromFile(QStringLiteral(FIXTURES_DIR "/no-such-file.fr3")));
    QVERIFY(report.reportTemplate() == before);
}

// The same list a designer's property panel shows: values change through
// it and are checked exactly as the file reader checks them.
void TestTemplate::propertyListDrivesEditing()
{
    ReportObject o;
    QStringList names;
    // Properties are listed per object kind: a text has text and frameLeft but no image, and a
    // line has at least one property.
    for (const PropertyInfo &p : objectProperties(ObjectKind::Text))
        names << p.name;
    QVERIFY(names.contains(QStringLiteral("text")));
    QVERIFY(names.contains(QStringLiteral("frameLeft")));
    QVERIFY(!names.contains(QStringLiteral("image")));
    QVERIFY(!objectProperties(ObjectKind::Line).isEmpty());

    QString error;
    // The error argument is optional; it is passed here and left out in some later calls.
    QVERIFY(setTemplateProperty(o, u"fontSize", 12.0, &error));
    QCOMPARE(o.fontSize, 12.0);
    QVERIFY(setTemplateProperty(o, u"hAlign", QStringLiteral("Center")));
    QCOMPARE(o.hAlign, HAlign::Center);
    QCOMPARE(templateProperty(o, u"hAlign").toString(), QStringLiteral("Center"));
    // A font size of 1e9 is rejected with a reason, and the earlier value 12 stays, as checked
    // below.
    QVERIFY(!setTemplateProperty(o, u"fontSize", 1e9, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!setTemplateProperty(o, u"hAlign", QStringLiteral("Diagonal")));
    QVERIFY(!setTemplateProperty(o, u"image", QByteArray("x")));   // not a property of a text
    QVERIFY(!setTemplateProperty(o, u"noSuchThing", 1));
    QCOMPARE(o.fontSize, 12.0);

    ReportBand band;
    band.kind = BandKind::PageHeader;
    QVERIFY(!setTemplateProperty(band, u"dataSet", QStringLiteral("从表"))); // only master data bands bind data
    band.kind = BandKind::MasterData;
    QVERIFY(setTemplateProperty(band, u"dataSet", QStringLiteral("从表")));
}

void TestTemplate::namedPaperAndOrientation()
{
    ReportPage page;
    // A5 is 148 × 210 mm in portrait; setting Landscape swaps it to 210 × 148.
    QVERIFY(setTemplateProperty(page, u"paper", QStringLiteral("A5")));
    QCOMPARE(page.size(), QSizeF(148, 210));
    QVERIFY(setTemplateProperty(page, u"orientation", QStringLiteral("Landscape")));
    QCOMPARE(page.size(), QSizeF(210, 148));
    // Changing a named paper's size makes it a custom paper.
    QVERIFY(setTemplateProperty(page, u"paperWidth", 150.0));
    QCOMPARE(page.paper, QStringLiteral("Custom"));
    // setPaper refuses a paper name it does not know and returns false.
    QVERIFY(!page.setPaper(QStringLiteral("A99")));
}

QTEST_MAIN(TestTemplate)
#include "tst_template.moc"
