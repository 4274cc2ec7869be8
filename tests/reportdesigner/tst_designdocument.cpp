/*
 * Drives DesignDocument, the designer's model without any window, through band layout, hit
 * testing, selection, moves and resizes, gestures, band edits, property checks, clipboard and
 * saving. Each slot builds a document from a fresh template (threeObjects or the delivery note)
 * and checks page-millimetre rects, the undo text and the template after undo. Several slots
 * prepare a real Report from the same template, so that what the designer shows can be held
 * against what prints. Slots that write files share m_dir, and the PDF checks call the external
 * pdftotext, pdfimages and pdftoppm tools.
 */
#include "DesignerTestUtil.h"

#include "platform/report/designer/DesignDocument.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

// The designer's document without any window: where bands and objects
// stand, selection, every change with its undo step, clipboard, saving.
class TestDesignDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bandsStandWhereTheyPrint();
    void objectsAreDrawnAsTheyPrint_data();
    void objectsAreDrawnAsTheyPrint();
    void pageFooterGoesBelowBandsThatReachIt();
    void hitTesting();
    void selection();
    void keysMoveAndResizeWithUndo();
    void movingAcrossABandEdgeChangesTheBand();
    void alignAndEqualise_data();
    void alignAndEqualise();
    void alignAcrossBandsKeepsPagePositions();
    void equalSpacing();
    void gesturesSnapAndAreOneStep();
    void bandHeightGesture();
    void bandsAddRemoveAndKind();
    void propertiesAreCheckedLikeTheFileReader();
    void customPaperSizes();
    void copyAndPaste();
    void saveWritesWhatLoads();
    void backgroundNeverPrints();

private:
    // Three objects in a 40 mm page header: A (10,5 40×6), B (60,12 20×10), C (100,20 30×4).
    static ReportTemplate threeObjects();
    // One temporary folder for every slot. saveWritesWhatLoads expects only its own file in it, so
    // it must run before backgroundNeverPrints writes there; Qt Test runs the slots in the order
    // they are declared.
    QTemporaryDir m_dir;
};

// With the default 10 mm margins, A's page rect is (20,15 40×6), B's is (70,22 20×10) and C's is
// (110,30 30×4). The column header runs from 50 to 60, which puts D at page (10,52). It is static,
// so undo results can be compared with a freshly built copy.
ReportTemplate TestDesignDocument::threeObjects()
{
    using namespace ReportTest;
    return onePage({band(BandKind::PageHeader, 40,
                         {text(QStringLiteral("A"), 10, 5, 40, 6, QStringLiteral("a")),
                          text(QStringLiteral("B"), 60, 12, 20, 10, QStringLiteral("b")),
                          text(QStringLiteral("C"), 100, 20, 30, 4, QStringLiteral("c"))}),
                    band(BandKind::ColumnHeader, 10, {text(QStringLiteral("D"), 0, 2, 30, 6, QStringLiteral("d"))})});
}

// The bands stand in print order whatever their order in the file, and each
// object's design place is where the first printed page puts it.
void TestDesignDocument::bandsStandWhereTheyPrint()
{
    ReportTemplate t = DesignerTest::deliveryNote();
    // Reversing leaves the bands in the file as footer, data, column header, page header, so the
    // document has to reorder them itself.
    std::reverse(t.pages[0].bands.begin(), t.pages[0].bands.end());
    DesignDocument doc(t);
    const ReportPage &page = doc.page();
    // Looks bands up by kind, because their indices in doc.page() follow the document's own order.
    // Returns -1 when no band has that kind.
    auto bandOf = [&](BandKind kind) {
        for (int b = 0; b < page.bands.size(); ++b) {
            if (page.bands[b].kind == kind)
                return b;
        }
        return -1;
    };
    // On A4 with 10 mm margins the header covers 10..30, the column header 30..38 and the data
    // band 38..45. The footer sits at the foot of the paper: 297 − 10 − 6 = 281.
    QCOMPARE(doc.bandRect(bandOf(BandKind::PageHeader)), QRectF(10, 10, 190, 20));
    QCOMPARE(doc.bandRect(bandOf(BandKind::ColumnHeader)), QRectF(10, 30, 190, 8));
    QCOMPARE(doc.bandRect(bandOf(BandKind::MasterData)), QRectF(10, 38, 190, 7));
    QCOMPARE(doc.bandRect(bandOf(BandKind::PageFooter)), QRectF(10, 281, 190, 6));

    DesignerTest::Note note;
    Report report;
    note.bind(report);
    // The report is prepared from the same reversed template, so both sides begin from the same
    // file order.
    report.setReportTemplate(t);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    const PreparedPage &first = report.preparedPages().first();
    for (int b = 0; b < page.bands.size(); ++b) {
        for (int o = 0; o < page.bands[b].objects.size(); ++o) {
            const QString name = page.bands[b].objects[o].name;
            // The data band prints one item per line. find_if takes the first, which is the first
            // row and stands at the band's design place.
            const auto printed = std::find_if(first.items.begin(), first.items.end(),
                                              [&](const PreparedItem &i) { return i.object.name == name; });
            QVERIFY2(printed != first.items.end(), qPrintable(name));
            QCOMPARE(printed->rect().topLeft(), doc.objectRect({b, o}).topLeft());
        }
    }
}

void TestDesignDocument::objectsAreDrawnAsTheyPrint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("vAlign");
    QTest::addColumn<bool>("shrink");
    QTest::newRow("wrapping Chinese") << QStringLiteral("北京八一贸易有限公司 第二行会在二十毫米处换行") << int(VAlign::Top) << false;
    QTest::newRow("centred, two paragraphs") << QStringLiteral("送货单\n第二段") << int(VAlign::Center) << false;
    QTest::newRow("shrunk to fit") << QStringLiteral("一段放不下的很长很长很长很长很长很长很长很长的文字") << int(VAlign::Bottom) << true;
}

// What the designer draws for a literal text is what the printer lays out:
// the same lines, widths, place and (shrunk) size.
void TestDesignDocument::objectsAreDrawnAsTheyPrint()
{
    QFETCH(QString, text);
    QFETCH(int, vAlign);
    QFETCH(bool, shrink);
    ReportObject o = ReportTest::text(QStringLiteral("T"), 5, 2, 20, 12, text);
    o.vAlign = VAlign(vAlign);
    o.fit = shrink ? TextFit::Shrink : TextFit::Clip;
    Report report;
    report.setReportTemplate(ReportTest::onePage({ReportTest::band(BandKind::PageHeader, 20, {o})}));
    QVERIFY(report.prepare());
    const PreparedItem &printed = report.preparedPages().first().items.first();
    // designItem lays out the object on its own, without data or page. For literal text it has to
    // give the same result as prepare.
    const PreparedItem drawn = Report::designItem(o);
    QCOMPARE(drawn.lines, printed.lines);
    QVERIFY(drawn.lines.size() > 1);
    QCOMPARE(drawn.lineWidths, printed.lineWidths);
    QCOMPARE(drawn.textTop, printed.textTop);
    QCOMPARE(drawn.object.fontSize, printed.object.fontSize);
    // Only the shrink row may end up with a font smaller than the template's. The clip rows keep
    // it unchanged.
    QCOMPARE(drawn.object.fontSize < o.fontSize, shrink);
    // Only sizes are compared here; where objects are placed is checked in
    // bandsStandWhereTheyPrint.
    QCOMPARE(drawn.rect().size(), printed.rect().size());
}

void TestDesignDocument::pageFooterGoesBelowBandsThatReachIt()
{
    using namespace ReportTest;
    // A 280 mm header reaches 290, past the footer's usual top of 281. The footer moves down to
    // 290..296, so the canvas must grow past the paper.
    DesignDocument doc(onePage({band(BandKind::PageHeader, 280), band(BandKind::PageFooter, 6)}));
    QCOMPARE(doc.bandRect(1).top(), 290.0);
    QVERIFY(doc.canvasSize().height() > 296);
    QCOMPARE(doc.bandAt(QPointF(50, 291)), 1);
}

void TestDesignDocument::hitTesting()
{
    using namespace ReportTest;
    // A line's hit area is its stroke, the diagonal from the top-left to the bottom-right of its
    // box, not the whole box.
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.left = 0;
    line.top = 0;
    line.width = 40;
    line.height = 20;
    DesignDocument doc(onePage({band(BandKind::PageHeader, 30, {line}),
                                band(BandKind::MasterData, 8, {text(QStringLiteral("T"), 50, 1, 30, 6, QString())})}));
    // Page header from 10 to 40, data from 40 to 48; the line runs from (10,10) to (50,30).
    QCOMPARE(doc.bandAt(QPointF(100, 39.9)), 0);
    // A band owns its top edge but not its bottom: y = 40 already belongs to the data band.
    QCOMPARE(doc.bandAt(QPointF(100, 40)), 1);
    // Below the last band, which ends at 48, there is no band.
    QCOMPARE(doc.bandAt(QPointF(100, 60)), -1);
    // The stroke rises 20 over 40, so at x = 30 it is at 10 + 20/2 = 20, right on the point,
    // within the 0.5 tolerance.
    QCOMPARE(doc.objectAt(QPointF(30, 20), 0.5), std::optional<ObjectRef>(ObjectRef{0, 0}));
    QVERIFY(!doc.objectAt(QPointF(45, 12), 0.5)); // inside the line's box, far from its stroke
    // T at band-local (50,1) covers page x 60..90 and y 41..47.
    QCOMPARE(doc.objectAt(QPointF(70, 44), 0.5), std::optional<ObjectRef>(ObjectRef{1, 0}));
    // 40.3 lies within 0.5 of the header's bottom edge at 40, so that edge belongs to band 0.
    QCOMPARE(doc.bandEdgeAt(QPointF(100, 40.3), 0.5), 0);
    QCOMPARE(doc.bandEdgeAt(QPointF(100, 47.8), 0.5), 1);
    // 44 lies 4 mm from each bottom edge, well beyond the tolerance.
    QCOMPARE(doc.bandEdgeAt(QPointF(100, 44), 0.5), -1);
}

void TestDesignDocument::selection()
{
    DesignDocument doc(threeObjects());
    QSignalSpy spy(&doc, &DesignDocument::selectionChanged);
    // A fresh document has the page selected.
    QCOMPARE(doc.selectionKind(), DesignDocument::SelectionKind::Page);
    doc.selectObject({0, 1});
    // The second argument adds to the selection. The list keeps the order of clicking, and the
    // first object stays first.
    doc.selectObject({0, 0}, true);
    QCOMPARE(doc.selectedObjects(), (QList<ObjectRef>{{0, 1}, {0, 0}}));
    doc.selectObject({0, 1}, true); // Shift on a selected one takes it out
    QCOMPARE(doc.selectedObjects(), (QList<ObjectRef>{{0, 0}}));
    // Selecting a band drops the selected objects.
    doc.selectBand(1);
    QCOMPARE(doc.selectionKind(), DesignDocument::SelectionKind::Band);
    // A rubber band over B and the top of C (page y 22..30) picks both, not A.
    doc.selectInRect(QRectF(QPointF(75, 31), QPointF(115, 25)), false);
    QCOMPARE(doc.selectedObjects(), (QList<ObjectRef>{{0, 1}, {0, 2}}));
    doc.selectAll();
    // Select all takes every object on every band: A, B, C and D.
    QCOMPARE(doc.selectedObjects().size(), 4);
    QVERIFY(spy.count() >= 5);
    // Selecting is no change of the template.
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.isModified());
}

void TestDesignDocument::keysMoveAndResizeWithUndo()
{
    DesignDocument doc(threeObjects());
    const ReportTemplate before = doc.reportTemplate();
    doc.selectObject({0, 0});
    // The numbers below show SmallStep is 0.5 and LargeStep is 5: left 10 → 10.5, top 5 → 10,
    // width 40 → 40.5, height 6 → 5.5.
    QVERIFY(doc.moveSelection(DesignDocument::SmallStep, 0));
    QVERIFY(doc.moveSelection(0, DesignDocument::LargeStep));
    QVERIFY(doc.resizeSelection(DesignDocument::SmallStep, -DesignDocument::SmallStep));
    const ReportObject &a = doc.object({0, 0});
    QCOMPARE(a.left, 10.5);
    QCOMPARE(a.top, 10.0);
    QCOMPARE(a.width, 40.5);
    QCOMPARE(a.height, 5.5);
    QVERIFY(doc.isModified());
    // Each call made its own step, and the undo text names the latest one.
    QCOMPARE(doc.undoText(), QStringLiteral("改变大小"));
    doc.undo();
    // The first undo takes back the resize, the second the vertical move, so top returns to 5.
    doc.undo();
    QCOMPARE(doc.object({0, 0}).top, 5.0);
    doc.redo();
    QCOMPARE(doc.object({0, 0}).top, 10.0);
    doc.undo();
    // Undoing back to the loaded state clears the modified flag. Undo leaves the selection as it
    // was.
    doc.undo();
    QVERIFY(doc.reportTemplate() == before);
    QVERIFY(!doc.isModified());
    QVERIFY(!doc.canUndo());
    QCOMPARE(doc.selectedObjects(), (QList<ObjectRef>{{0, 0}}));
    // Without a selection the arrows change nothing.
    doc.selectPage();
    // Returns false when nothing is selected and records no step.
    QVERIFY(!doc.moveSelection(1, 1));
    QVERIFY(!doc.canUndo());
}

// An object whose top comes to stand in another band belongs to that band
// from then on, at the same place on the paper.
void TestDesignDocument::movingAcrossABandEdgeChangesTheBand()
{
    DesignDocument doc(threeObjects());
    doc.selectObject({1, 0}); // D, top at page 52
    // D's page top goes from 52 to 47, inside the page header (10..50). D moves to band 0 as its
    // fourth object with local top 47 − 10 = 37, and the selection follows it.
    QVERIFY(doc.moveSelection(0, -5));
    QCOMPARE(doc.selectedObjects(), (QList<ObjectRef>{{0, 3}}));
    QCOMPARE(doc.objectRect({0, 3}), QRectF(10, 47, 30, 6));
    QCOMPARE(doc.object({0, 3}).top, 37.0);
    QVERIFY(doc.page().bands[1].objects.isEmpty());
    // Undo restores the band D belongs to as well as the selection.
    doc.undo();
    QCOMPARE(doc.page().bands[1].objects.size(), 1);
    QCOMPARE(doc.selectedObjects(), (QList<ObjectRef>{{1, 0}}));
}

void TestDesignDocument::alignAndEqualise_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QRectF>("b"); // B's page rect afterwards; A (20,15 40×6) is the anchor
    // The first selected object, A at (20,15 40×6), is the anchor. Centre: 40 − 20/2 = 30. Right:
    // 60 − 20 = 40. Middle: 18 − 10/2 = 13. Bottom: 21 − 10 = 11.
    QTest::newRow("left") << "left" << QRectF(20, 22, 20, 10);
    QTest::newRow("centre") << "hcenter" << QRectF(30, 22, 20, 10);
    QTest::newRow("right") << "right" << QRectF(40, 22, 20, 10);
    QTest::newRow("top") << "top" << QRectF(70, 15, 20, 10);
    QTest::newRow("middle") << "vcenter" << QRectF(70, 13, 20, 10);
    QTest::newRow("bottom") << "bottom" << QRectF(70, 11, 20, 10);
    QTest::newRow("same width") << "width" << QRectF(70, 22, 40, 10);
    QTest::newRow("same height") << "height" << QRectF(70, 22, 20, 6);
    QTest::newRow("same size") << "size" << QRectF(70, 22, 40, 6);
}

void TestDesignDocument::alignAndEqualise()
{
    QFETCH(QString, operation);
    QFETCH(QRectF, b);
    DesignDocument doc(threeObjects());
    // The order of the list decides the anchor: A comes first.
    doc.setSelectedObjects({{0, 0}, {0, 1}});
    const QRectF anchor = doc.objectRect({0, 0});
    // Maps each data row's name to its operation. The lambdas hold doc by reference, so they act
    // on this document.
    const QHash<QString, std::function<bool()>> ops = {
        {QStringLiteral("left"), [&] { return doc.alignSelection(AlignMode::Left); }},
        {QStringLiteral("hcenter"), [&] { return doc.alignSelection(AlignMode::HCenter); }},
        {QStringLiteral("right"), [&] { return doc.alignSelection(AlignMode::Right); }},
        {QStringLiteral("top"), [&] { return doc.alignSelection(AlignMode::Top); }},
        {QStringLiteral("vcenter"), [&] { return doc.alignSelection(AlignMode::VCenter); }},
        {QStringLiteral("bottom"), [&] { return doc.alignSelection(AlignMode::Bottom); }},
        {QStringLiteral("width"), [&] { return doc.equaliseSelection(SizeMode::Width); }},
        {QStringLiteral("height"), [&] { return doc.equaliseSelection(SizeMode::Height); }},
        {QStringLiteral("size"), [&] { return doc.equaliseSelection(SizeMode::Both); }},
    };
    QVERIFY(ops.value(operation)());
    QCOMPARE(doc.objectRect({0, 1}), b);
    QCOMPARE(doc.objectRect({0, 0}), anchor);
    QCOMPARE(doc.objectRect({0, 2}), QRectF(110, 30, 30, 4)); // not selected
    doc.undo();
    QCOMPARE(doc.objectRect({0, 1}), QRectF(70, 22, 20, 10));
    // One object alone has nothing to align to.
    doc.setSelectedObjects({{0, 1}});
    // With only one object selected, every operation returns false.
    QVERIFY(!ops.value(operation)());
}

void TestDesignDocument::alignAcrossBandsKeepsPagePositions()
{
    DesignDocument doc(threeObjects());
    // D (column header, page top 52) is the anchor; B (page header) comes to its top.
    doc.setSelectedObjects({{1, 0}, {0, 1}});
    QVERIFY(doc.alignSelection(AlignMode::Top));
    QCOMPARE(doc.selectedObjects().size(), 2);
    const ObjectRef b = doc.selectedObjects().at(1);
    // B's new top of 52 lies in the column header (50..60), so aligning moves it into band 1, just
    // as a move would. The selection keeps B in second place under its new reference.
    QCOMPARE(b.band, 1);
    QCOMPARE(doc.objectRect(b).top(), 52.0);
    QCOMPARE(doc.object(b).name, QStringLiteral("B"));
}

void TestDesignDocument::equalSpacing()
{
    DesignDocument doc(threeObjects());
    // The selection order is not the left-to-right order, so spacing works from positions. A's
    // left edge (20) and C's right edge (140) stay put, and (120 − 90)/2 = 15 mm goes into each
    // gap: B at 60 + 15 = 75, C at 95 + 15 = 110.
    doc.setSelectedObjects({{0, 2}, {0, 0}, {0, 1}});
    QVERIFY(doc.spaceSelection(Qt::Horizontal));
    // A 20..60, C ends at 140; widths 40 + 20 + 30 leave 30 for two gaps.
    QCOMPARE(doc.objectRect({0, 0}).left(), 20.0);
    QCOMPARE(doc.objectRect({0, 1}).left(), 75.0);
    QCOMPARE(doc.objectRect({0, 2}).left(), 110.0);
    doc.setSelectedObjects({{0, 0}, {0, 1}});
    // Two objects leave no gap to share, so the call reports no change.
    QVERIFY(!doc.spaceSelection(Qt::Vertical));
}

void TestDesignDocument::gesturesSnapAndAreOneStep()
{
    DesignDocument doc(threeObjects());
    // Puts the grid at 2 mm; the default grid is 1 mm, as the band-height slot shows.
    doc.setGridSize(2);
    doc.selectObject({0, 1}); // B at page (70, 22)
    doc.beginGesture();
    doc.gestureMove(1.2, 0.3);
    // The total offset is (3.3, 0.8), giving (73.3, 22.8). On the 2 mm grid that rounds to (74,
    // 22).
    doc.gestureMove(3.3, 0.8);  // follows the mouse from the start, not from the last step
    QCOMPARE(doc.objectRect({0, 1}).topLeft(), QPointF(74, 22));
    // The whole gesture becomes one undo step named by the caller.
    doc.endGesture(QStringLiteral("移动"));
    QCOMPARE(doc.undoText(), QStringLiteral("移动"));
    doc.beginGesture();
    // The right edge 74 + 20 + 5.1 = 99.1 snaps to 100, which gives width 26. The height would go
    // negative and is held at 0.
    doc.gestureResize({0, 1}, Handle::BottomRight, 5.1, -20); // cannot turn inside out
    QCOMPARE(doc.objectRect({0, 1}), QRectF(74, 22, 26, 0));
    // Cancelling puts back the rect from the start of the gesture and records no step.
    doc.cancelGesture();
    QCOMPARE(doc.objectRect({0, 1}), QRectF(74, 22, 20, 10));
    doc.setSnapToGrid(false);
    doc.beginGesture();
    // With snapping off the fraction stays: left 74 − 1.25 = 72.75, width 20 + 1.25 = 21.25.
    doc.gestureResize({0, 1}, Handle::Left, -1.25, 0);
    doc.endGesture(QStringLiteral("改变大小"));
    QCOMPARE(doc.objectRect({0, 1}), QRectF(72.75, 22, 21.25, 10));
    doc.undo();
    doc.undo();
    // Two undos take back the resize and the move; the cancelled gesture left no step.
    QCOMPARE(doc.objectRect({0, 1}), QRectF(70, 22, 20, 10));
    QVERIFY(!doc.canUndo());
}

void TestDesignDocument::bandHeightGesture()
{
    DesignDocument doc(threeObjects());
    doc.beginGesture();
    doc.gestureBandHeight(0, 3.3); // bottom 50 → 53.3, on the 1 mm grid 53
    QCOMPARE(doc.page().bands[0].height, 43.0);
    QCOMPARE(doc.bandRect(1).top(), 53.0);
    QCOMPARE(doc.objectRect({1, 0}).top(), 55.0); // the next band's objects follow
    // Each delta counts from the gesture's start. −100 would make the height negative, so it stops
    // at 0.
    doc.gestureBandHeight(0, -100);
    QCOMPARE(doc.page().bands[0].height, 0.0);
    // −10 from the start gives 30, and the gesture commits only this last value.
    doc.gestureBandHeight(0, -10);
    doc.endGesture(QStringLiteral("带区高度"));
    QCOMPARE(doc.page().bands[0].height, 30.0);
    doc.undo();
    QCOMPARE(doc.page().bands[0].height, 40.0);
    // A direct set is its own step and may be fractional. A negative height is refused.
    QVERIFY(doc.setBandHeight(0, 12.5));
    QCOMPARE(doc.page().bands[0].height, 12.5);
    QVERIFY(!doc.setBandHeight(0, -1));
}

void TestDesignDocument::bandsAddRemoveAndKind()
{
    DesignDocument doc(threeObjects());
    QString error;
    // A second page header is refused, and the error names the kind.
    QVERIFY(!doc.addBand(BandKind::PageHeader, &error));
    QVERIFY(error.contains(QStringLiteral("页眉")));
    QVERIFY(doc.addBand(BandKind::MasterData, &error));
    // The new band is appended as index 2 and becomes the selection.
    QCOMPARE(doc.selectedBand(), 2);
    QVERIFY(doc.setBandProperty(2, QStringLiteral("dataSet"), QStringLiteral("从表")));
    // minRows takes an expression, not only a number.
    QVERIFY(doc.setBandProperty(2, QStringLiteral("minRows"), QStringLiteral("f最少打印行()")));
    // Refused because the page already has a column header.
    QVERIFY(!doc.setBandKind(2, BandKind::ColumnHeader, &error));
    // Changing the kind renames the band to its kind plus a number and drops the data-band
    // properties dataSet and minRows.
    QVERIFY(doc.setBandKind(2, BandKind::ReportSummary, &error));
    QCOMPARE(doc.page().bands[2].name, QStringLiteral("ReportSummary1"));
    QVERIFY(doc.page().bands[2].dataSet.isEmpty());
    QVERIFY(doc.page().bands[2].minRows.isEmpty());
    // Objects are only placed in bands.
    QVERIFY(!doc.addObject(ObjectKind::Rect, QPointF(50, 200), &error));
    // The 1 mm grid moves the drop point (50.3, 20.2) to (50, 20), which lands in the page header.
    // Names count up per kind from 1.
    const auto rect = doc.addObject(ObjectKind::Rect, QPointF(50.3, 20.2));
    QVERIFY(rect);
    QCOMPARE(doc.object(*rect).name, QStringLiteral("Rect1"));
    QCOMPARE(doc.objectRect(*rect).topLeft(), QPointF(50, 20));
    QCOMPARE(doc.addObject(ObjectKind::Text, QPointF(50, 20)).has_value(), true);
    // The new object becomes the selection. Text has its own counter, so it starts at Text1 even
    // after Rect1.
    QCOMPARE(doc.object(doc.selectedObjects().first()).name, QStringLiteral("Text1"));
    doc.selectBand(0);
    // Deleting the selected page header takes its objects with it and leaves the other two bands.
    // The selection falls back to the page.
    QVERIFY(doc.deleteSelection());
    QCOMPARE(doc.page().bands.size(), 2);
    QCOMPARE(doc.selectionKind(), DesignDocument::SelectionKind::Page);
    while (doc.canUndo())
        doc.undo();
    QVERIFY(doc.reportTemplate() == threeObjects());
    QCOMPARE(doc.pageCount(), 1);
}

// The designer can never produce a file the reader refuses: every value goes
// through the same checks, and a refused one changes nothing.
void TestDesignDocument::propertiesAreCheckedLikeTheFileReader()
{
    DesignDocument doc(threeObjects());
    QString error;
    // Refused because no object is selected.
    QVERIFY(!doc.setObjectProperty(QStringLiteral("fontSize"), 20.0, &error)); // nothing selected
    doc.setSelectedObjects({{0, 0}, {0, 1}});
    // The value goes to every selected object.
    QVERIFY(doc.setObjectProperty(QStringLiteral("fontSize"), 14.0, &error));
    QVERIFY(doc.setObjectProperty(QStringLiteral("bold"), true, &error));
    QCOMPARE(doc.object({0, 1}).fontSize, 14.0);
    QVERIFY(doc.object({0, 0}).bold);
    QCOMPARE(doc.undoText(), QStringLiteral("粗体"));

    // Pairs a label for the failure message with one change that must be refused.
    struct Refused
    {
        const char *what;
        std::function<bool(QString *)> change;
    };
    const Refused refused[] = {
        {"text that does not read", [&](QString *e) { return doc.setObjectProperty(QStringLiteral("text"), QStringLiteral("[1 +]"), e); }},
        {"font size out of range", [&](QString *e) { return doc.setObjectProperty(QStringLiteral("fontSize"), 500.0, e); }},
        {"choice not offered", [&](QString *e) { return doc.setObjectProperty(QStringLiteral("hAlign"), QStringLiteral("Diagonal"), e); }},
        {"unknown property", [&](QString *e) { return doc.setObjectProperty(QStringLiteral("image"), QByteArray("x"), e); }},
        {"minimum rows that do not read", [&](QString *e) { return doc.setBandProperty(0, QStringLiteral("minRows"), QStringLiteral("f最少打印行("), e); }},
        {"margins wider than the paper", [&](QString *e) { return doc.setPageProperty(QStringLiteral("marginLeft"), 205.0, e); }},
        {"paper smaller than the margins", [&](QString *e) {
             // Both page values are checked together, and one refused value refuses the whole
             // call.
             return doc.setPageProperties({{QStringLiteral("marginTop"), 140.0}, {QStringLiteral("paper"), QStringLiteral("A6")}}, e);
         }},
        {"background that is no image", [&](QString *e) { return doc.setPageProperty(QStringLiteral("designBackground"), QByteArray("GIF89a no"), e); }},
    };
    const ReportTemplate before = doc.reportTemplate();
    const QString lastStep = doc.undoText();
    // Each refused change must set an error and leave both the template and the last undo step
    // untouched.
    for (const Refused &r : refused) {
        error.clear();
        QVERIFY2(!r.change(&error), r.what);
        QVERIFY2(!error.isEmpty(), r.what);
        QVERIFY2(doc.reportTemplate() == before, r.what);
        QCOMPARE(doc.undoText(), lastStep);
    }
    // The brackets may hold a function call whose argument is a field in angle brackets.
    QVERIFY(doc.setObjectProperty(QStringLiteral("text"), QStringLiteral("合计：[f数字转大写金额(<从表.\"金额\">)]"), &error));
    // A value equal to the present one is no step.
    QVERIFY(doc.setObjectProperty(QStringLiteral("bold"), true, &error));
    // Setting bold to the value it already has succeeds but adds no step, so the undo text is
    // still the text step.
    QCOMPARE(doc.undoText(), QStringLiteral("文本"));
}

void TestDesignDocument::customPaperSizes()
{
    DesignDocument doc(threeObjects());
    // Three values set in one call make one step named 纸张.
    QVERIFY(doc.setPageProperties({{QStringLiteral("paper"), QStringLiteral("Custom")},
                                   {QStringLiteral("paperWidth"), 241.0},
                                   {QStringLiteral("paperHeight"), 93.0}}));
    QCOMPARE(doc.page().size(), QSizeF(241, 93));
    QCOMPARE(doc.undoText(), QStringLiteral("纸张"));
    doc.undo(); // one step for the three
    QCOMPARE(doc.page().paper, QStringLiteral("A4"));
    QVERIFY(doc.setPageProperty(QStringLiteral("paper"), QStringLiteral("A5")));
    QVERIFY(doc.setPageProperty(QStringLiteral("orientation"), QStringLiteral("Landscape")));
    // Landscape A5 measures 210 × 148. The margins stay the same, so a band is still 210 − 20 =
    // 190 wide.
    QCOMPARE(doc.page().size(), QSizeF(210, 148));
    QCOMPARE(doc.bandRect(0).width(), 190.0);
}

void TestDesignDocument::copyAndPaste()
{
    DesignDocument doc(threeObjects());
    // A comes from band 0 and D from band 1.
    doc.setSelectedObjects({{0, 0}, {1, 0}});
    const QByteArray data = doc.copySelection();
    // The clipboard holds the objects as XML text.
    QVERIFY(data.startsWith("<?xml"));
    QVERIFY(doc.paste(data));
    // Back onto the same bands, moved aside, under new names, selected.
    QCOMPARE(doc.page().bands[0].objects.size(), 4);
    QCOMPARE(doc.page().bands[1].objects.size(), 2);
    const QList<ObjectRef> pasted = doc.selectedObjects();
    QCOMPARE(pasted.size(), 2);
    // Pasted objects get fresh kind-based names. A to D do not use the TextN pattern, so numbering
    // starts at Text1.
    QCOMPARE(doc.object(pasted[0]).name, QStringLiteral("Text1"));
    QCOMPARE(doc.object(pasted[1]).name, QStringLiteral("Text2"));
    // The copy moves 5 mm right and down from A's (20,15).
    QCOMPARE(doc.objectRect(pasted[0]), QRectF(25, 20, 40, 6));
    QCOMPARE(doc.object(pasted[0]).text, QStringLiteral("a"));
    // With a band selected everything goes there.
    doc.selectBand(1);
    // With a band selected, both pasted objects go into band 1: 2 + 2 = 4.
    QVERIFY(doc.paste(data));
    QCOMPARE(doc.page().bands[1].objects.size(), 4);
    QCOMPARE(doc.undoText(), QStringLiteral("粘贴"));

    const ReportTemplate before = doc.reportTemplate();
    QString error;
    // Refused inputs: empty data, plain text, and XML carrying a DOCTYPE with an entity
    // declaration. Each must give an error and leave the template as it was.
    for (const QByteArray &junk : {QByteArray(), QByteArray("just text"),
                                   QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"x\">]><OrvaneReport formatVersion=\"1\"/>")}) {
        QVERIFY(!doc.paste(junk, &error));
        QVERIFY(!error.isEmpty());
    }
    QVERIFY(doc.reportTemplate() == before);
}

void TestDesignDocument::saveWritesWhatLoads()
{
    const QString path = m_dir.filePath(QStringLiteral("保存.fr3"));
    DesignerTest::Note note;
    Report report;
    note.bind(report);
    report.setReportTemplate(threeObjects());
    // The document edits its own template. The report only gets the result when a save succeeds.
    DesignDocument doc(report.reportTemplate());
    doc.selectObject({0, 0});
    QVERIFY(doc.moveSelection(0.5, 0.5));
    QVERIFY(doc.setPageProperty(QStringLiteral("designBackground"), DesignerTest::png(Qt::red)));
    QString error;
    // Saving into a missing folder fails. The document stays modified and the report keeps its old
    // template.
    QVERIFY(!doc.save(report, m_dir.filePath(QStringLiteral("no-such-dir/x.fr3")), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(doc.isModified());
    QVERIFY(report.reportTemplate() == threeObjects());

    // A successful save hands the template to the report and clears the modified flag.
    QVERIFY2(doc.save(report, path, &error), qPrintable(error));
    QVERIFY(!doc.isModified());
    QVERIFY(report.reportTemplate() == doc.reportTemplate());
    Report loaded;
    QVERIFY2(loaded.loadFromFile(path), qPrintable(loaded.errorString()));
    QVERIFY(loaded.reportTemplate() == doc.reportTemplate());
    // The half-millimetre move (10 → 10.5) survives the write and the read.
    QCOMPARE(loaded.reportTemplate().pages[0].bands[0].objects[0].left, 10.5);
    QCOMPARE(loaded.reportTemplate().pages[0].designBackground, DesignerTest::png(Qt::red));
    // Only what was written is left in the folder: the save went through a temporary file.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("保存.fr3")});
    // Undoing past the saved state marks the document modified again.
    doc.undo();
    QVERIFY(doc.isModified());
}

// A scan of the form under the page helps to place fields and never
// reaches paper: not in the prepared pages, not in the PDF.
void TestDesignDocument::backgroundNeverPrints()
{
    const QString path = m_dir.filePath(QStringLiteral("background.fr3"));
    ReportTemplate t = DesignerTest::deliveryNote();
    // A 400×600 pure red background, easy to spot among the pixels of the rendered page below.
    t.pages[0].designBackground = DesignerTest::png(QColor(255, 0, 0), 400, 600);
    QVERIFY(DesignerTest::writeTemplate(t, path));

    DesignerTest::Note note;
    Report report;
    note.bind(report);
    QVERIFY2(report.loadFromFile(path), qPrintable(report.errorString()));
    // The reader keeps the background bytes, so the file does carry them.
    QVERIFY(!report.reportTemplate().pages[0].designBackground.isEmpty());
    QVERIFY(report.prepare());
    // No prepared item carries an image or is a Picture object.
    for (const PreparedItem &item : report.preparedPages().first().items) {
        QVERIFY(item.image.isNull());
        QVERIFY(item.object.kind != ObjectKind::Picture);
    }
    const QString pdf = m_dir.filePath(QStringLiteral("background.pdf"));
    QVERIFY(report.exportToFile(ExportFormat::Pdf, pdf));
    QVERIFY(ReportTest::pdfText(pdf).contains(QStringLiteral("送货单")));

    QProcess images;
    // pdfimages -list prints its heading lines and then one line for each image in the PDF.
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(images.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2); // the two heading lines, no image

    QProcess render;
    const QString prefix = m_dir.filePath(QStringLiteral("page"));
    // Renders the page at 30 dpi into a single PNG named after the prefix plus ".png".
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"),
                                              QStringLiteral("-singlefile"), pdf, prefix});
    QVERIFY(render.waitForFinished(30000));
    const QImage page(prefix + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // Any strongly red pixel means the background reached the PDF.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            QVERIFY2(!(c.red() > 200 && c.green() < 80 && c.blue() < 80), "a red pixel of the background printed");
        }
    }
}

// The test class is declared in this .cpp, so the moc output is included here to build it.
QTEST_MAIN(TestDesignDocument)
#include "tst_designdocument.moc"
