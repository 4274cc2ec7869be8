/*
 * Drives the report designer window offscreen the way a user would: mouse clicks and drags, key
 * presses, drops from the data tree and edits in the property panel. It then checks the
 * DesignDocument's objects, bands, selection and undo stack. Before each test, init writes the
 * delivery-note template to a temporary file, loads it into m_report and opens a fresh
 * DesignerWindow on that report and path. Helpers turn page millimetres into canvas pixels, so
 * every position in the tests is given in millimetres. Several tests save, reload the file into a
 * second Report with the same note data bound, and export a PDF to check what prints.
 */
#include "DesignerTestUtil.h"
#include "ScriptedDialogHost.h"

#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/designer/ExpressionTree.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// The designer driven as a person drives it: through its window, its
// canvas, its trees and its property panel, offscreen.
class TestDesignerWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fieldDroppedMovedRestyledSavedPrintsAtItsNewPlace();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void escapeDoesNotClose();
    void selectWithTheMouseThenAlignAndEqualise();
    void bandHeightByDraggingItsLowerEdge();
    void moveAndResizeWithTheMouse();
    void toolsPlaceObjectsWhereClicked();
    void customPaperFromThePanel();
    void backgroundShowsOnTheCanvasButNeverPrints();
    void pagesCannotBeAddedOrDeleted();
    void textIsCheckedBeforeItIsTaken();
    void treesShowDataFunctionsAndInsert();
    void copyAndPasteThroughTheClipboard();
    void designReportIsModalAndTellsWhetherItSaved();

private:
    // Gives null when the window never becomes active, so a test that replaces m_window must check
    // the result before using it.
    std::unique_ptr<DesignerWindow> open();
    // Maps page millimetres to canvas pixels through the canvas's own toPx, rounded by toPoint, so
    // positions follow whatever scale the canvas draws at.
    QPoint px(QPointF mm) const { return m_window->canvas()->toPx(mm).toPoint(); }
    bool dropField(const QString &dataSet, const QString &alias, QPointF mm);
    // Finds an action anywhere under the window by its object name, and gives null when no child
    // has that name.
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QString::fromLatin1(name)); }
    template<class T>
    T *editor(const char *property) const
    {
        // Property editors are found by the object name "prop_" followed by the property, searched
        // only inside the property panel.
        return m_window->propertyPanel()->findChild<T *>(QStringLiteral("prop_") + QString::fromLatin1(property));
    }
    void click(QPointF mm, Qt::KeyboardModifiers modifiers = {});
    void drag(QPointF fromMm, QPointF toMm);
    Report *reload(Report &into, const QString &path);

    // Lives as long as the test object, so every test function shares it; init rewrites temp.fr3
    // in it before each test.
    QTemporaryDir m_dir;
    QString m_path;
    // Note data bound to m_report in init and to every reloaded Report, so a printed copy resolves
    // the same fields as the designer.
    DesignerTest::Note m_note;
    Report m_report;
    // Holds scripted answers to the window's dialogs, and records the questions, messages and
    // shown dialogs that tests inspect.
    std::unique_ptr<ScriptedDialogHost> m_host;
    std::unique_ptr<DesignerWindow> m_window;
};

void TestDesignerWindow::init()
{
    // The file must exist before loadFromFile, and the note is bound before loading; reload
    // follows the same order.
    m_path = m_dir.filePath(QStringLiteral("temp.fr3"));
    QVERIFY(DesignerTest::writeTemplate(DesignerTest::deliveryNote(), m_path));
    m_report.setReportTemplate(ReportTemplate::createDefault());
    m_note.bind(m_report);
    QVERIFY(m_report.loadFromFile(m_path));
    // The dialog host is in place before the window opens.
    m_host = std::make_unique<ScriptedDialogHost>();
    m_window = open();
}

void TestDesignerWindow::cleanup()
{
    // The window is destroyed first, while the dialog host it was opened with still exists.
    m_window.reset();
    m_host.reset();
}

std::unique_ptr<DesignerWindow> TestDesignerWindow::open()
{
    auto window = std::make_unique<DesignerWindow>(m_report, m_path);
    // The test waits for activation so that key clicks reach the window; if activation never
    // comes, the helper returns null instead of a half-ready window.
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    // Focus goes on the canvas, so arrow keys and shortcuts that tests send to the canvas act on
    // the design.
    window->canvas()->setFocus();
    return window;
}

// Simulates a drag from the data tree without a real drag. It finds the leaf whose text is alias
// under the top-level group whose text is dataSet, asks the tree's model for the mime data a drag
// would carry, then sends enter, move and drop events at the pixel for mm. It returns false if
// there is no such leaf, if the model gives no mime data, or if the canvas refuses the move or the
// drop. If several leaves match, the last one found is used.
bool TestDesignerWindow::dropField(const QString &dataSet, const QString &alias, QPointF mm)
{
    ExpressionTree *tree = m_window->dataTree();
    QTreeWidgetItem *leaf = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *group = tree->topLevelItem(i);
        // The group test sits in the loop condition, so children of other groups are never
        // visited.
        for (int j = 0; j < group->childCount() && group->text(0) == dataSet; ++j) {
            if (group->child(j)->text(0) == alias)
                leaf = group->child(j);
        }
    }
    if (!leaf)
        return false;
    // The tree's own drag data, handed to the canvas as a drop would.
    const QModelIndex index = tree->model()->index(leaf->parent()->indexOfChild(leaf), 0,
                                                   tree->model()->index(tree->indexOfTopLevelItem(leaf->parent()), 0));
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({index}));
    if (!mime)
        return false;
    DesignCanvas *canvas = m_window->canvas();
    const QPoint at = px(mm);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    // A real drag would never drop after a refused move, so the helper stops here.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    return drop.isAccepted();
}

// One press and release at the millimetre point; Shift is passed by tests to extend the selection.
void TestDesignerWindow::click(QPointF mm, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(m_window->canvas(), Qt::LeftButton, modifiers, px(mm));
}

void TestDesignerWindow::drag(QPointF fromMm, QPointF toMm)
{
    DesignCanvas *canvas = m_window->canvas();
    // The press starts whatever the canvas begins there, such as a move, a resize, a band-edge
    // pull or a rubber band, and the release at the target ends it.
    QTest::mousePress(canvas, Qt::LeftButton, {}, px(fromMm));
    // Through a point on the way, as a hand moves.
    QTest::mouseMove(canvas, px((fromMm + toMm) / 2));
    QTest::mouseMove(canvas, px(toMm));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, px(toMm));
}

Report *TestDesignerWindow::reload(Report &into, const QString &path)
{
    // The note data is bound before loading, as in init, and prepare runs the report so its
    // prepared pages can be inspected. Returns null if loading or preparing fails.
    m_note.bind(into);
    if (!into.loadFromFile(path) || !into.prepare())
        return nullptr;
    return &into;
}

// The whole road: a field from the data tree onto the page header, moved
// by the arrow keys, given another font, undone and redone, saved; the file
// prints the field at its new place with its new font.
void TestDesignerWindow::fieldDroppedMovedRestyledSavedPrintsAtItsNewPlace()
{
    DesignDocument *doc = m_window->document();
    // Drops 单据编号 of 主表 at 30,15 mm; the new text object must be the only selection, with its
    // top-left exactly at the drop point.
    QVERIFY(dropField(QStringLiteral("主表"), QStringLiteral("单据编号"), QPointF(30, 15)));
    QCOMPARE(doc->selectedObjects().size(), 1);
    const ReportObject &added = doc->object(doc->selectedObjects().first());
    QCOMPARE(added.text, QStringLiteral("[主表.\"单据编号\"]"));
    QCOMPARE(doc->objectRect(doc->selectedObjects().first()).topLeft(), QPointF(30, 15));

    // 4 × 0.5 mm right, 5 mm down with Shift.
    DesignCanvas *canvas = m_window->canvas();
    // Trace: x is 30 + 4 × 0.5 = 32, and y is 15 + 5 = 20.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    const ObjectRef ref = doc->selectedObjects().first();
    QCOMPARE(doc->objectRect(ref).topLeft(), QPointF(32, 20));
    // Ctrl widens: 6 × 5 mm with Shift, so the number fits on one line.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // The width grows from 30 to 30 + 6 × 5 = 60, while the height of 6 and the position stay the
    // same.
    QCOMPARE(doc->objectRect(ref), QRectF(32, 20, 60, 6));

    // Three separate edits, each its own undo step, as the undo counts below rely on.
    editor<QDoubleSpinBox>("fontSize")->setValue(16);
    editor<QCheckBox>("bold")->click();
    auto *fonts = editor<QFontComboBox>("fontFamilies");
    fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    // activated has to be emitted by hand, because setting the current font from code does not
    // emit it.
    Q_EMIT fonts->activated(fonts->currentIndex());
    QCOMPARE(doc->object(ref).fontSize, 16.0);
    QVERIFY(doc->object(ref).bold);
    QCOMPARE(doc->object(ref).fontFamilies.first(), QStringLiteral("DejaVu Serif"));
    // A trailing asterisk in the title marks unsaved changes.
    QVERIFY(m_window->windowTitle().endsWith(u'*'));

    // Undo the three font steps, the widening and the moves; redo them all.
    for (int i = 0; i < 3; ++i)
        action("actUndo")->trigger();
    QCOMPARE(doc->object(ref).fontSize, 10.0);
    QVERIFY(!doc->object(ref).bold);
    // The panel follows undo: its spin box shows the restored size.
    QCOMPARE(editor<QDoubleSpinBox>("fontSize")->value(), 10.0);
    // Eleven more undos: six widenings, four Right steps and one Shift+Down, back to the drop's
    // rectangle 30,15,30,6.
    for (int i = 0; i < 11; ++i)
        action("actUndo")->trigger();
    QCOMPARE(doc->objectRect(ref), QRectF(30, 15, 30, 6));
    // Fourteen redos, 3 + 11, replay every step; after that nothing is left to redo.
    for (int i = 0; i < 14; ++i)
        action("actRedo")->trigger();
    QVERIFY(!action("actRedo")->isEnabled());
    QCOMPARE(doc->objectRect(ref), QRectF(32, 20, 60, 6));
    QVERIFY(doc->object(ref).bold);
    QVERIFY(editor<QCheckBox>("bold")->isChecked());

    // Saving must raise no message, set savedOnce and clear the asterisk.
    action("actSave")->trigger();
    QVERIFY(m_host->messages().isEmpty());
    QVERIFY(m_window->savedOnce());
    QVERIFY(!m_window->windowTitle().endsWith(u'*'));

    Report printed;
    // A fresh Report loaded from disk, so the checks are made on what was written rather than on
    // the designer's copy.
    QVERIFY(reload(printed, m_path));
    const QList<PreparedItem> &items = printed.preparedPages().first().items;
    const auto field = std::find_if(items.begin(), items.end(),
                                    [](const PreparedItem &i) { return i.object.text == u"SH20240305001"; });
    QVERIFY(field != items.end());
    QCOMPARE(field->rect().topLeft(), QPointF(32, 20));
    QCOMPARE(field->object.fontSize, 16.0);

    const QString pdf = m_dir.filePath(QStringLiteral("note.pdf"));
    QVERIFY(printed.exportToFile(ExportFormat::Pdf, pdf));
    const QList<DesignerTest::Word> words = DesignerTest::pdfWords(pdf);
    const auto word = std::find_if(words.begin(), words.end(),
                                   [](const DesignerTest::Word &w) { return w.text == u"SH20240305001"; });
    QVERIFY(word != words.end());
    // The PDF word box starts slightly right of the object's 32 mm edge, so the check allows 32.5
    // ± 0.6 mm, and a top from 19.5 up to 22 mm.
    QVERIFY2(std::abs(word->mm.left() - 32.5) < 0.6, qPrintable(QString::number(word->mm.left())));
    QVERIFY2(word->mm.top() >= 19.5 && word->mm.top() < 22, qPrintable(QString::number(word->mm.top())));
    QVERIFY(word->mm.height() > 4); // 16 points, not 10

    QProcess fontsInPdf;
    // pdffonts, a poppler tool, lists the fonts used in the PDF; finding the bold serif face shows
    // that both the family and the bold edits reached the output.
    fontsInPdf.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fontsInPdf.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(fontsInPdf.readAllStandardOutput()).contains(QStringLiteral("DejaVuSerif-Bold")));
}

void TestDesignerWindow::closingAsksAboutUnsavedChanges_data()
{
    using Answer = DialogHost::Answer;
    QTest::addColumn<bool>("change");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("fileChanged");
    QTest::addColumn<bool>("staysOpen");
    // Without a change no question is asked, so the scripted answer goes unused. No discards the
    // change, Yes saves and closes, and Cancel keeps the window open with the file untouched.
    QTest::newRow("no change: no question") << false << Answer::No << false << false << false;
    QTest::newRow("change, not saved") << true << Answer::No << true << false << false;
    QTest::newRow("change, saved") << true << Answer::Yes << true << true << false;
    QTest::newRow("change, back to the design") << true << Answer::Cancel << true << false << true;
}

void TestDesignerWindow::closingAsksAboutUnsavedChanges()
{
    QFETCH(bool, change);
    QFETCH(DialogHost::Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, fileChanged);
    QFETCH(bool, staysOpen);
    // The file hash and the loaded template are captured before closing, to tell afterwards
    // whether a save wrote the file and updated the report.
    const QByteArray before = DesignerTest::md5Of(m_path);
    const ReportTemplate loaded = m_report.reportTemplate();
    if (change) {
        // The title is clicked, then nudged one Left step, which must mark the document modified.
        click(QPointF(110, 15)); // the title
        QCOMPARE(m_window->document()->selectedObjects().size(), 1);
        QTest::keyClick(m_window->canvas(), Qt::Key_Left);
        QVERIFY(m_window->document()->isModified());
    }
    // A single three-way answer is queued, for the save question.
    m_host->threeWayAnswers = {answer};
    action("actClose")->trigger();
    QCOMPARE(m_host->questions(), asked ? QStringList{QStringLiteral("模板已修改，是否保存？")} : QStringList());
    QCOMPARE(m_window->isVisible(), staysOpen);
    QCOMPARE(DesignerTest::md5Of(m_path) != before, fileChanged);
    QCOMPARE(m_window->savedOnce(), fileChanged);
    // The report holds what the file holds.
    QCOMPARE(m_report.reportTemplate() == loaded, !fileChanged);
    if (staysOpen) {
        // The change is still there to be saved.
        QVERIFY(m_window->document()->isModified());
        return;
    }
    // Closing ends the dialog as Rejected even after a save; whether it saved shows in savedOnce,
    // not in the result code.
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    if (fileChanged) {
        Report again;
        QVERIFY(again.loadFromFile(m_path));
        // The title's stored left, 0 before, is -0.5 after the single 0.5 mm Left step.
        QCOMPARE(again.reportTemplate().pages[0].bands[0].objects[0].left, -0.5);
    }
}

void TestDesignerWindow::escapeDoesNotClose()
{
    click(QPointF(110, 15));
    // The first Escape, on the canvas, drops the object selection to the page; the second, sent to
    // the window itself, must neither close it nor ask anything.
    QTest::keyClick(m_window->canvas(), Qt::Key_Escape); // drops the selection
    QCOMPARE(m_window->document()->selectionKind(), DesignDocument::SelectionKind::Page);
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_host->questions().isEmpty());
}

void TestDesignerWindow::selectWithTheMouseThenAlignAndEqualise()
{
    DesignDocument *doc = m_window->document();
    // Page header 10..30 (Title 10..200 × 10..20), column header 30..38
    // (HeadName from 25), lines 38..45 (CellName from 25).
    click(QPointF(60, 33));                        // HeadName
    click(QPointF(60, 41), Qt::ShiftModifier);     // + CellName
    click(QPointF(110, 15), Qt::ShiftModifier);    // + Title
    // Shift+click adds to the selection, giving three objects across three bands.
    QCOMPARE(doc->selectedObjects().size(), 3);
    QVERIFY(action("actAlignRight")->isEnabled());
    QVERIFY(action("actSpaceVertical")->isEnabled());
    action("actAlignRight")->trigger();             // to HeadName's right edge, 120
    // ObjectRef reads as band then index: {0,0} is the title, {1,0} is HeadName and {2,0} is
    // CellName.
    QCOMPARE(doc->objectRect({2, 0}).right(), 120.0);
    QCOMPARE(doc->objectRect({0, 0}).right(), 120.0);
    action("actSameWidth")->trigger();
    // 95 mm is HeadName's width, 120 − 25, applied to the others as well.
    QCOMPARE(doc->objectRect({0, 0}).width(), 95.0);
    QCOMPARE(doc->objectRect({2, 0}).width(), 95.0);
    QCOMPARE(doc->objectRect({0, 0}).top(), 10.0); // not moved up or down

    // A rubber band from the empty left margin over both cells.
    drag(QPointF(4, 31), QPointF(150, 44));
    QCOMPARE(doc->selectedObjects(), (QList<ObjectRef>{{1, 0}, {2, 0}}));
    // Vertical spacing is enabled for three objects but not for these two.
    QVERIFY(!action("actSpaceVertical")->isEnabled());
    action("actSameHeight")->trigger();
    // CellName takes the first object's height, 8 mm, the height of the column header's 30..38.
    QCOMPARE(doc->objectRect({2, 0}).height(), 8.0);
    // Aligning to the top at 30 lifts CellName inside the column header, so it moves to that band
    // as its index 1, and the lines band empties.
    action("actAlignTop")->trigger();
    // CellName comes up into the column header, at its top.
    QCOMPARE(doc->page().bands[1].objects.size(), 2);
    QVERIFY(doc->page().bands[2].objects.isEmpty());
    QCOMPARE(doc->objectRect({1, 1}).top(), 30.0);
    // One undo reverses both the move and the change of band.
    action("actUndo")->trigger();
    QCOMPARE(doc->page().bands[2].objects.size(), 1);
    // A click on an empty place of a band selects the band; outside the bands, the page.
    click(QPointF(4, 41));
    QCOMPARE(doc->selectionKind(), DesignDocument::SelectionKind::Band);
    QCOMPARE(doc->selectedBand(), 2);
    // y 200 lies below the bands above, and above the page footer, so the click selects the page.
    click(QPointF(100, 200));
    QCOMPARE(doc->selectionKind(), DesignDocument::SelectionKind::Page);
}

void TestDesignerWindow::bandHeightByDraggingItsLowerEdge()
{
    DesignDocument *doc = m_window->document();
    // The lines band ends at 45; pulled down by 7 mm it is 14 mm high.
    drag(QPointF(150, 45), QPointF(150, 52));
    // The press on the lower edge at y 45 grabs the edge, not an object, and the height of 7 grows
    // by 7 to 14.
    QCOMPARE(doc->page().bands[2].height, 14.0);
    QCOMPARE(doc->selectionKind(), DesignDocument::SelectionKind::Band);
    QCOMPARE(doc->bandRect(3).top(), 281.0); // the page footer stays on the bottom margin
    // The whole drag is one undo step with this label.
    QCOMPARE(doc->undoText(), QStringLiteral("带区高度"));
    // The panel shows the band, with its height.
    QCOMPARE(editor<QDoubleSpinBox>("height")->value(), 14.0);
    QCOMPARE(editor<QComboBox>("dataSet")->currentText(), QStringLiteral("从表"));
    // A panel edit is a second step, so two undos return to the original 7.
    editor<QDoubleSpinBox>("height")->setValue(9.5);
    QCOMPARE(doc->page().bands[2].height, 9.5);
    action("actUndo")->trigger();
    action("actUndo")->trigger();
    QCOMPARE(doc->page().bands[2].height, 7.0);
}

void TestDesignerWindow::moveAndResizeWithTheMouse()
{
    DesignDocument *doc = m_window->document();
    // CellName (page 25,38 95×7): dragged by 10.2 right, 0.2 down: on the grid 35, 38.
    drag(QPointF(60, 41), QPointF(70.2, 41.2));
    // x 25 + 10.2 snaps to 35, and y 38 + 0.2 snaps back to 38.
    QCOMPARE(doc->objectRect({2, 0}).topLeft(), QPointF(35, 38));
    QCOMPARE(doc->undoText(), QStringLiteral("移动"));
    // Its right grip pulled 5 mm to the left.
    const QRectF r = doc->objectRect({2, 0});
    // A press at the middle of the right edge grabs the right grip; pulling it 5 mm left narrows
    // 95 to 90 and leaves the left edge at 35.
    drag(QPointF(r.right(), r.center().y()), QPointF(r.right() - 5, r.center().y()));
    QCOMPARE(doc->objectRect({2, 0}), QRectF(35, 38, 90, 7));
    QCOMPARE(editor<QDoubleSpinBox>("width")->value(), 90.0);
    // A click without moving changes nothing.
    click(QPointF(60, 41));
    QCOMPARE(doc->objectRect({2, 0}), QRectF(35, 38, 90, 7));
    // The undo label is still the resize's, so the plain click pushed no step.
    QCOMPARE(doc->undoText(), QStringLiteral("改变大小"));
}

void TestDesignerWindow::toolsPlaceObjectsWhereClicked()
{
    DesignDocument *doc = m_window->document();
    DesignCanvas *canvas = m_window->canvas();
    // Checking the action sets the canvas tool; placing one object unchecks it, so each placement
    // needs the action checked again.
    action("actAddRect")->setChecked(true);
    QCOMPARE(canvas->tool(), std::optional<ObjectKind>(ObjectKind::Rect));
    click(QPointF(150.2, 12.2)); // the page header, on the grid at 150, 12
    QVERIFY(!action("actAddRect")->isChecked());
    QVERIFY(!canvas->tool());
    const ObjectRef rect = doc->selectedObjects().first();
    QCOMPARE(doc->object(rect).kind, ObjectKind::Rect);
    QCOMPARE(doc->object(rect).name, QStringLiteral("Rect1"));
    // The new rectangle is named Rect1 and gets a 30 × 10 mm box at the snapped point.
    QCOMPARE(doc->objectRect(rect), QRectF(150, 12, 30, 10));

    // Outside every band nothing is placed, and the reason shows.
    const QString scan = m_dir.filePath(QStringLiteral("logo.png"));
    QFile file(scan);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DesignerTest::png(Qt::blue, 40, 20));
    file.close();
    // The host answers the next open-file dialog with this PNG.
    m_host->openFiles = {scan};
    action("actAddPicture")->setChecked(true);
    // y 200 lies outside every band, so nothing is placed and the earlier rectangle stays
    // selected.
    click(QPointF(60, 200));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("statusMessage"))->text(), QStringLiteral("请把对象放在带区内"));
    QCOMPARE(doc->selectedObjects(), QList<ObjectRef>{rect});
    // A picture placed asks for its image at once.
    action("actAddPicture")->setChecked(true);
    // Inside the page header the picture is placed, the open dialog is shown at once, and the
    // chosen file's bytes become its image.
    click(QPointF(60, 12));
    const ObjectRef picture = doc->selectedObjects().first();
    QCOMPARE(doc->object(picture).kind, ObjectKind::Picture);
    QCOMPARE(doc->object(picture).image, DesignerTest::png(Qt::blue, 40, 20));
    QCOMPARE(m_host->shown.last().kind, QStringLiteral("open"));

    // Escape drops a chosen tool.
    action("actAddLine")->setChecked(true);
    // Escape clears the tool and unchecks its action, without placing anything.
    QTest::keyClick(canvas, Qt::Key_Escape);
    QVERIFY(!canvas->tool());
    QVERIFY(!action("actAddLine")->isChecked());
    // Delete takes the selected picture away again.
    QTest::keySequence(canvas, QKeySequence::Delete);
    QCOMPARE(doc->page().bands[0].objects.size(), 2); // the title and the rectangle
}

void TestDesignerWindow::customPaperFromThePanel()
{
    DesignDocument *doc = m_window->document();
    click(QPointF(100, 200)); // outside the bands: the page
    auto *paper = editor<QComboBox>("paper");
    QVERIFY(paper);
    // Choosing this continuous paper sets 241 × 93.13 mm.
    const int threePart = paper->findText(QStringLiteral("241×93 连续纸三等分"));
    QVERIFY(threePart >= 0);
    paper->setCurrentIndex(threePart);
    // activated is emitted by hand, because setCurrentIndex from code does not emit it.
    Q_EMIT paper->activated(threePart);
    QCOMPARE(doc->page().size(), QSizeF(241, 93.13));
    QCOMPARE(editor<QDoubleSpinBox>("paperHeight")->value(), 93.13);
    // 93.13 − 77.13 = 16 mm between the footer's top and the paper's bottom, the same gap as 297 −
    // 281 seen in the band-height test.
    QCOMPARE(doc->bandRect(3).top(), 77.13); // the footer on the new bottom margin
    // Margins that leave no room are refused with a reason, and the editor goes back.
    editor<QDoubleSpinBox>("marginTop")->setValue(90);
    QVERIFY(!m_window->propertyPanel()->errorText().isEmpty());
    QCOMPARE(doc->page().marginTop, 10.0);
    QCOMPARE(editor<QDoubleSpinBox>("marginTop")->value(), 10.0);
    QVERIFY(m_window->save());

    Report printed;
    QVERIFY(reload(printed, m_path));
    const QString pdf = m_dir.filePath(QStringLiteral("continuous.pdf"));
    QVERIFY(printed.exportToFile(ExportFormat::Pdf, pdf));
    // The page size is read in points from ReportTest::pdfInfo's text: 241 × 72 / 25.4 ≈ 683.1 pt
    // and 93.13 × 72 / 25.4 ≈ 264.0 pt, each to within 1 pt.
    static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const QRegularExpressionMatch m = size.match(ReportTest::pdfInfo(pdf));
    QVERIFY(m.hasMatch());
    QVERIFY(std::abs(m.captured(1).toDouble() - 241 * 72 / 25.4) < 1);
    QVERIFY(std::abs(m.captured(2).toDouble() - 93.13 * 72 / 25.4) < 1);
}

void TestDesignerWindow::backgroundShowsOnTheCanvasButNeverPrints()
{
    const QString scan = m_dir.filePath(QStringLiteral("scan.png"));
    QFile file(scan);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DesignerTest::png(QColor(255, 0, 0)));
    file.close();
    m_host->openFiles = {scan};
    // The host answers the open dialog with scan.png, whose bytes become the page's
    // designBackground unchanged.
    action("actLoadBackground")->trigger();
    QCOMPARE(m_window->document()->page().designBackground, DesignerTest::png(QColor(255, 0, 0)));
    QVERIFY(action("actClearBackground")->isEnabled());

    // Faintly red on the canvas where the paper is bare; white when hidden.
    const QPoint bare = px(QPointF(100.5, 200.5)); // between the grid's dots
    QColor shown = m_window->canvas()->grab().toImage().pixelColor(bare);
    // High red with low green means the red image shows through; after hiding it, high green as
    // well means plain white paper.
    QVERIFY2(shown.red() > 200 && shown.green() < 200, qPrintable(shown.name()));
    action("actShowBackground")->setChecked(false);
    shown = m_window->canvas()->grab().toImage().pixelColor(bare);
    QVERIFY2(shown.red() > 200 && shown.green() > 200, qPrintable(shown.name()));

    QVERIFY(m_window->save());
    Report printed;
    QVERIFY(reload(printed, m_path));
    // The background is kept in the saved template.
    QVERIFY(!printed.reportTemplate().pages[0].designBackground.isEmpty());
    const QString pdf = m_dir.filePath(QStringLiteral("background.pdf"));
    QVERIFY(printed.exportToFile(ExportFormat::Pdf, pdf));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(images.waitForFinished(30000));
    // pdfimages -list prints two header lines plus one line per image, so exactly two lines means
    // the PDF holds no image.
    QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size(), 2);

    // Clearing is a change like any other.
    action("actClearBackground")->trigger();
    QVERIFY(m_window->document()->page().designBackground.isEmpty());
    action("actUndo")->trigger();
    QVERIFY(!m_window->document()->page().designBackground.isEmpty());
}

// No new report, no page added or deleted, no preview: the window offers
// none, and their usual keys do nothing.
void TestDesignerWindow::pagesCannotBeAddedOrDeleted()
{
    // Writes a two-page template over temp.fr3 and opens a new window, replacing the one init
    // opened.
    ReportTemplate twoPages = DesignerTest::deliveryNote();
    ReportPage second;
    second.name = QStringLiteral("Page2");
    twoPages.pages << second;
    QVERIFY(DesignerTest::writeTemplate(twoPages, m_path));
    QVERIFY(m_report.loadFromFile(m_path));
    m_window = open();
    QVERIFY(m_window);

    // No action may carry any of these words in its text or these names in its object name.
    for (QAction *a : m_window->findChildren<QAction *>()) {
        for (const char16_t *word : {u"新建", u"预览", u"页面", u"打印"})
            QVERIFY2(!a->text().contains(QStringView(word)), qPrintable(a->text()));
        for (const char16_t *name : {u"New", u"Preview", u"AddPage", u"DeletePage", u"RemovePage", u"Print"})
            QVERIFY2(!a->objectName().contains(QStringView(name)), qPrintable(a->objectName()));
    }
    auto *pages = m_window->findChild<QComboBox *>(QStringLiteral("pageBox"));
    QVERIFY(pages);
    QCOMPARE(pages->count(), 2);
    // activated is emitted directly to switch to the second page, which has no bands.
    Q_EMIT pages->activated(1);
    QCOMPARE(m_window->document()->pageIndex(), 1);
    QVERIFY(m_window->document()->page().bands.isEmpty());

    const ReportTemplate before = m_window->document()->reportTemplate();
    DesignCanvas *canvas = m_window->canvas();
    click(QPointF(100, 100)); // the page
    // With the page selected, none of these keys may change the template, remove a page or close
    // the window.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::New), QKeySequence(QKeySequence::Print),
                                     QKeySequence(QKeySequence::Delete), QKeySequence(QKeySequence::Cut),
                                     QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(QKeySequence::Close)})
        QTest::keySequence(canvas, keys);
    QVERIFY(m_window->document()->reportTemplate() == before);
    QCOMPARE(m_window->document()->pageCount(), 2);
    QVERIFY(m_window->isVisible());
    // The keys do reach the window: Ctrl+S saves.
    QVERIFY(!m_window->savedOnce());
    QTest::keySequence(canvas, QKeySequence::Save);
    QVERIFY(m_window->savedOnce());
}

void TestDesignerWindow::textIsCheckedBeforeItIsTaken()
{
    click(QPointF(110, 15)); // the title
    auto *text = editor<QPlainTextEdit>("text");
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("送货单"));
    auto *check = m_window->propertyPanel()->findChild<QLabel *>(QStringLiteral("textCheck"));
    auto *apply = m_window->propertyPanel()->findChild<QPushButton *>(QStringLiteral("applyText"));
    const ReportTemplate before = m_window->document()->reportTemplate();

    // The label checks the text as it is typed; applying text with a syntax error sets the panel's
    // error and leaves the template unchanged.
    text->setPlainText(QStringLiteral("送货单 [FormatFloat('0.00', ]"));
    QVERIFY(check->text().startsWith(QStringLiteral("语法错误")));
    apply->click();
    QVERIFY(!m_window->propertyPanel()->errorText().isEmpty());
    QVERIFY(m_window->document()->reportTemplate() == before);

    text->setPlainText(QStringLiteral("送货单 [主表.\"单据编号\"]"));
    QCOMPARE(check->text(), QStringLiteral("语法正确"));
    apply->click();
    QVERIFY(m_window->propertyPanel()->errorText().isEmpty());
    // Valid text is applied as a single undo step, under the label checked next.
    QCOMPARE(m_window->document()->object({0, 0}).text, QStringLiteral("送货单 [主表.\"单据编号\"]"));
    QCOMPARE(m_window->document()->undoText(), QStringLiteral("文本"));
}

void TestDesignerWindow::treesShowDataFunctionsAndInsert()
{
    ExpressionTree *data = m_window->dataTree();
    QStringList groups;
    for (int i = 0; i < data->topLevelItemCount(); ++i)
        groups << data->topLevelItem(i)->text(0);
    // Column 0 shows each alias and column 1 its underlying field name.
    QCOMPARE(groups, (QStringList{QStringLiteral("主表"), QStringLiteral("从表")}));
    QTreeWidgetItem *header = data->topLevelItem(0);
    QCOMPARE(header->childCount(), 2);
    QCOMPARE(header->child(0)->text(0), QStringLiteral("单据编号"));
    QCOMPARE(header->child(0)->text(1), QStringLiteral("DJBH"));

    ExpressionTree *functions = m_window->functionTree();
    // value(0) gives null when no group matches, which the QVERIFY then catches.
    QTreeWidgetItem *own = functions->findItems(QStringLiteral("Orvane函数"), Qt::MatchExactly).value(0);
    QVERIFY(own);
    QCOMPARE(own->child(0)->text(0), QStringLiteral("f数字转大写金额"));
    QCOMPARE(own->child(0)->text(1), QStringLiteral("数字到大写金额"));
    QVERIFY(own->child(0)->toolTip(0).contains(QStringLiteral("function f数字转大写金额(xx: extended): string;")));

    // A double click puts the expression into the text being edited.
    click(QPointF(110, 15));
    auto *text = editor<QPlainTextEdit>("text");
    text->moveCursor(QTextCursor::End);
    Q_EMIT functions->itemDoubleClicked(own->child(0), 0);
    // With the cursor at the end, the double-clicked function is appended to the title's text with
    // empty brackets.
    QCOMPARE(text->toPlainText(), QStringLiteral("送货单[f数字转大写金额()]"));
    // Without a text object there is nowhere to put it.
    click(QPointF(100, 200));
    Q_EMIT data->itemDoubleClicked(header->child(0), 0);
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("statusMessage"))->text().startsWith(QStringLiteral("请先选中一个文本对象")));
}

void TestDesignerWindow::copyAndPasteThroughTheClipboard()
{
    DesignDocument *doc = m_window->document();
    click(QPointF(60, 41)); // CellName
    action("actCopy")->trigger();
    action("actPaste")->trigger();
    QCOMPARE(doc->page().bands[2].objects.size(), 2);
    // Pasting straight after copying offsets the copy by 5 mm each way: CellName's 25,38 becomes
    // 30,43.
    QCOMPARE(doc->objectRect(doc->selectedObjects().first()).topLeft(), QPointF(30, 43));
    // Cut removes the pasted copy, which is still selected.
    action("actCut")->trigger();
    QCOMPARE(doc->page().bands[2].objects.size(), 1);
    // Selecting the column header band makes it the target of the next paste.
    click(QPointF(4, 33)); // the column header band
    action("actPaste")->trigger();
    QCOMPARE(doc->page().bands[1].objects.size(), 2);
}

void TestDesignerWindow::designReportIsModalAndTellsWhetherItSaved()
{
    // No window from init is used here: designReport opens its own modal window.
    m_window.reset();
    bool wasModal = false;
    auto driveOnce = [&](bool change) {
        // Queued with a zero-delay timer, the lambda runs once designReport's modal loop has
        // started and finds that window as the active modal widget; without it the call would not
        // return.
        QTimer::singleShot(0, this, [&, change] {
            auto *window = qobject_cast<DesignerWindow *>(QApplication::activeModalWidget());
            if (!window)
                return;
            wasModal = true;
            if (change) {
                // Adding a summary band and saving is the change, and reject still ends the
                // dialog.
                window->document()->addBand(BandKind::ReportSummary);
                window->save();
            }
            window->reject();
        });
    };
    driveOnce(false);
    // designReport returns false when nothing was saved.
    QVERIFY(!designReport(m_report, m_path));
    QVERIFY(wasModal);
    wasModal = false;
    driveOnce(true);
    QVERIFY(designReport(m_report, m_path));
    QVERIFY(wasModal);
    // Five bands, the note's four plus the summary, now in m_report, which must equal the file on
    // disk.
    QCOMPARE(m_report.reportTemplate().pages[0].bands.size(), 5);
    Report again;
    QVERIFY(again.loadFromFile(m_path));
    QVERIFY(again.reportTemplate() == m_report.reportTemplate());
}

QTEST_MAIN(TestDesignerWindow)
#include "tst_designerwindow.moc"
