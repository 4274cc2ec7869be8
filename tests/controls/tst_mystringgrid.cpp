/*
 * Qt Test cases for the TMyStringGrid and TMyStringGrid2 grids and their TInplaceEditListMy
 * in-place editor. They cover drawn row numbers, column alignment, resizing, copying rows and
 * columns as lists, and Tab wrapping. They also cover the OnSelectCell, OnKeyPress,
 * OnGetEditStyle, OnGetPickListitems, OnEditButtonClick and OnExit hooks, the pick list, drop-down
 * placement, pixel-to-cell lookups and row selection. EntryGrid builds the grid inside a real
 * window, and its show() must succeed before any keys are sent, because focus and editor behaviour
 * depend on an active window. DrawGrid renders one cell into an image, and inkColumns and inkRows
 * measure where its text landed.
 */
#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid.h"
#include "controls/MyStringGrid2.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Opt = TCustomGridMy::Option;

// A grid as the entry window sets it up: titles in row 0, numbers in column 0.
struct EntryGrid
{
    // Owns the grid through the layout, so the grid pointer below never needs deleting and dies
    // with the window.
    QWidget window;
    TMyStringGrid2 *grid;

    // Defaults to 4 by 4: one title row, one number column and a 3 by 3 data area. With
    // alwaysEditor, the in-place editor appears as soon as the grid takes focus.
    explicit EntryGrid(int cols = 4, int rows = 4, bool alwaysEditor = false)
    {
        auto *layout = new QVBoxLayout(&window);
        grid = new TMyStringGrid2(&window);
        grid->setObjectName(QStringLiteral("StrGrd1"));
        layout->addWidget(grid);
        grid->setColCount(cols);
        grid->setRowCount(rows);
        // Sets the title shown above the number column; every other row of column 0 shows its row
        // number.
        grid->setXuHaoLieBiaoTi(QStringLiteral("序号"));
        // goEditing lets the cells be typed into, and goTabs makes Tab move between cells instead
        // of leaving the grid, which the Tab and OnExit tests rely on.
        TCustomGridMy::Options o = Opt::goFixedVertLine | Opt::goFixedHorzLine | Opt::goVertLine | Opt::goHorzLine
            | Opt::goRangeSelect | Opt::goColSizing | Opt::goEditing | Opt::goTabs;
        if (alwaysEditor)
            o |= Opt::goAlwaysShowEditor;
        grid->setOptions(o);
        // A fixed size keeps each cell rectangle, and the clicks aimed at its centre, inside the
        // visible area.
        window.resize(600, 400);
    }
    // Returns false when the window never becomes active; callers wrap the call in QVERIFY, so a
    // test stops before sending keys that would go nowhere.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // Focus goes to the grid only after activation; with goAlwaysShowEditor set, the grid then
        // opens its editor on the current cell.
        grid->setFocus();
        return true;
    }
    // Tests compare this editor's geometry with cellRect and send keys straight to it whenever it
    // is shown.
    TInplaceEditListMy *editor() const { return grid->inplaceEditor(); }
};

// Types any text, Chinese included (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget *w, const QString &text)
{
    // Each character goes out as a press and a release with Key_unknown and the character as event
    // text, so the receiver sees typed text whatever the key code; two characters make two such
    // pairs.
    for (const QChar ch : text) {
        // NoModifier keeps the text exactly as given.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Horizontal extent of the dark pixels of an image (text drawn in black on white).
QPair<int, int> inkColumns(const QImage &img)
{
    // Both stay -1 when no pixel is dark, which callers check through first >= 0.
    int first = -1;
    int last = -1;
    // Scans column by column and stops at the first dark pixel found in each column, so first ends
    // at the leftmost inked column and last at the rightmost. For example, ink from x 3 to x 17
    // gives {3, 17}.
    for (int x = 0; x < img.width(); ++x) {
        for (int y = 0; y < img.height(); ++y) {
            // A grey level under 128 counts anti-aliased edge pixels as ink once they are darker
            // than mid-grey.
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Works like inkColumns with the axes swapped: it returns the topmost and bottommost rows holding
// ink, used below to check vertical centring.
QPair<int, int> inkRows(const QImage &img)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// Exposes the cell drawing for pixel checks.
class DrawGrid : public TMyStringGrid2
{
public:
    // Paints one cell on a white RGB32 image with a black pen. Because the cell rectangle starts
    // at the origin, pixel positions in the image are offsets inside the cell.
    QImage render(int col, int row, QSize size)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        // drawCell is reachable only through a subclass, which is why DrawGrid exists.
        drawCell(p, col, row, QRect(QPoint(0, 0), size), 0);
        return img;
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name runs once per row.
class TestMyStringGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowNumbersAreDrawnNotStored();
    void alignmentIndexRules();
    void drawingPositions_data();
    void drawingPositions();
    void countsKeepRemainingCells();
    void delContentKeepsTitles();
    void stringListsCopyPositionally();
    void tabWraps_data();
    void tabWraps();
    void selectCellComesBeforeTheMove();
    void selectCellCanRefuse();
    void editorWritesAsTheUserTypes();
    void escapeTakesBackTheCellOnly();
    void columnLengthLimitsTheEditor();
    void ownerKeyMapping();
    void editStyleAskedEachTime();
    void pickListSizes_data();
    void pickListSizes();
    void pickListKeys();
    void pickListItemsAskedOncePerCell();
    void pickListOpensAboveWithoutRoomBelow();
    void dropDownGeometry_data();
    void dropDownGeometry();
    void ellipsisButtonAndWidth();
    void exitWhenFocusLeaves();
    void coordinateLookups_data();
    void coordinateLookups();
    void coordinateLookupsSkipScrolledCells();
    void rowSelectSelectsWholeRowWithoutEditor();
};

// Column 0 shows a title and row numbers that are produced on display and never stored. Growing
// the grid numbers the new row at once, and the list readers return only stored text.
void TestMyStringGrid::rowNumbersAreDrawnNotStored()
{
    TMyStringGrid2 g;
    g.setColCount(5);
    g.setRowCount(11);
    g.setXuHaoLieBiaoTi(QStringLiteral("序号"));
    QCOMPARE(g.displayText(0, 0), QStringLiteral("序号"));
    for (int r = 1; r <= 10; ++r) {
        QCOMPARE(g.displayText(0, r), QString::number(r));
        // The number is shown but the stored cell stays empty.
        QVERIFY(g.cell(0, r).isEmpty());
    }
    g.setRowCount(12);
    QCOMPARE(g.displayText(0, 11), QStringLiteral("11"));
    QVERIFY(g.cell(0, 11).isEmpty());
    // Nothing of it shows up when rows are read as lists.
    QCOMPARE(g.colStrings(0), QStringList(12, QString()));
    QVERIFY(g.rowStrings(3).at(0).isEmpty());
    // The title is also readable as a Qt property under the setter's name.
    QCOMPARE(g.property("XuHaoLieBiaoTi").toString(), QStringLiteral("序号"));
}

// Alignment codes are per column and start at 0. The setter ignores indexes outside the grid,
// while the getter answers for such an index with column 0's value. Dropping a column and adding
// it back restarts it at 0.
void TestMyStringGrid::alignmentIndexRules()
{
    TMyStringGrid2 g;
    g.setColCount(5);
    QCOMPARE(g.colAlignment(3), 0); // left by default
    g.setColAlignment(7, 2);       // outside: ignored
    for (int c = 0; c < 5; ++c)
        QCOMPARE(g.colAlignment(c), 0);
    g.setColAlignment(0, 1);
    g.setColAlignment(4, 2);
    QCOMPARE(g.colAlignment(4), 2);
    // Column 0 was set to 1 just above, so both 7 and -1 read 1.
    QCOMPARE(g.colAlignment(7), 1);  // reads as column 0
    QCOMPARE(g.colAlignment(-1), 1);
    g.setColCount(4);
    g.setColCount(5);
    QCOMPARE(g.colAlignment(4), 0); // a new column starts left
}

// Codes 0, 1 and 2 give left, right and centre in data cells. The title row and the number column
// are drawn centred whatever their code, and an unknown code such as 7 draws left.
void TestMyStringGrid::drawingPositions_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("expect"); // left, right, centre
    QTest::newRow("left data cell") << 1 << 2 << 0 << "left";
    QTest::newRow("right data cell") << 1 << 2 << 1 << "right";
    QTest::newRow("centred data cell") << 1 << 2 << 2 << "centre";
    QTest::newRow("title row is centred") << 1 << 0 << 1 << "centre";
    QTest::newRow("number column is centred") << 0 << 3 << 0 << "centre";
    QTest::newRow("unknown alignment draws left") << 1 << 2 << 7 << "left";
}

// Draws "HH" into a 100 by 24 cell and checks where the ink lands.
void TestMyStringGrid::drawingPositions()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, alignment);
    QFETCH(QString, expect);
    DrawGrid g;
    g.setColCount(3);
    g.setRowCount(5);
    g.setColAlignment(col, alignment);
    g.setCell(col, row, QStringLiteral("HH"));
    const QImage img = g.render(col, row, QSize(100, 24));
    const auto [first, last] = inkColumns(img);
    QVERIFY(first >= 0);
    // Left text must start 2 to 5 pixels in, and right text must end 2 to 6 pixels short of x 99.
    if (expect == QLatin1String("left")) {
        QVERIFY2(first >= 2 && first <= 5, qPrintable(QString::number(first)));
    } else if (expect == QLatin1String("right")) {
        QVERIFY2(last <= 97 && last >= 93, qPrintable(QString::number(last)));
    } else {
        // Centred means the left margin (first) and the right margin (99 - last) differ by at most
        // 2. For example, ink from 40 to 58 gives margins 40 and 41, which passes.
        QVERIFY2(qAbs(first - (99 - last)) <= 2, qPrintable(QStringLiteral("%1 %2").arg(first).arg(last)));
    }
    const auto [top, bottom] = inkRows(img);
    // Every case is centred vertically: the space above (top) and below (23 - bottom) differ by at
    // most 2.
    QVERIFY2(qAbs(top - (23 - bottom)) <= 2, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
}

// Shrinking drops cells that fall outside the new size. Growing again brings back empty cells, not
// the dropped text, while cells inside the smaller size keep their text.
void TestMyStringGrid::countsKeepRemainingCells()
{
    TMyStringGrid2 g;
    g.setColCount(4);
    g.setRowCount(6);
    g.setCell(1, 1, QStringLiteral("a"));
    g.setCell(3, 5, QStringLiteral("gone"));
    g.setCell(2, 4, QStringLiteral("b"));
    g.setRowCount(5);
    g.setColCount(3);
    QCOMPARE(g.cell(1, 1), QStringLiteral("a"));
    QCOMPARE(g.cell(2, 4), QStringLiteral("b"));
    g.setRowCount(6);
    g.setColCount(4);
    QVERIFY(g.cell(3, 5).isEmpty());
    // Writes outside the grid are ignored rather than kept invisibly.
    g.setCell(9, 9, QStringLiteral("x"));
    QVERIFY(g.cell(9, 9).isEmpty());
}

// DelContent empties only rows 1 and up in columns 1 and up, so both the title row and whatever is
// stored in column 0 survive.
void TestMyStringGrid::delContentKeepsTitles()
{
    TMyStringGrid2 g;
    g.setColCount(4);
    g.setRowCount(4);
    const QStringList titles{QString(), QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("金额")};
    g.setRowStrings(0, titles);
    g.setCell(0, 2, QStringLiteral("kept")); // column 0 is not cleared either
    for (int r = 1; r < 4; ++r) {
        for (int c = 1; c < 4; ++c)
            g.setCell(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    }
    g.DelContent();
    QCOMPARE(g.rowStrings(0), titles);
    QCOMPARE(g.cell(0, 2), QStringLiteral("kept"));
    for (int r = 1; r < 4; ++r) {
        for (int c = 1; c < 4; ++c)
            QVERIFY(g.cell(c, r).isEmpty());
    }
}

// Row and column lists map index i to column or row i, empty strings included, so copying one row
// onto another moves it whole.
void TestMyStringGrid::stringListsCopyPositionally()
{
    TMyStringGrid2 g;
    g.setColCount(5);
    g.setRowCount(5);
    const QStringList row3{QString(), QStringLiteral("螺丝"), QString(), QStringLiteral("个"), QStringLiteral("2")};
    g.setRowStrings(3, row3);
    QCOMPARE(g.rowStrings(3), row3);
    // The "x" in column 0 is overwritten by row 3's empty first entry below, which shows that
    // empty entries are written too.
    g.setRowStrings(2, QStringList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                   QStringLiteral("d")});
    // Deleting line 2 the way the entry window does: the row below moves up
    // whole, its empty cells included.
    g.setRowStrings(2, g.rowStrings(3));
    QCOMPARE(g.rowStrings(2), row3);
    // A shorter list leaves the rest; a longer one stops at the last column.
    g.setRowStrings(1, QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    // Only columns 0 and 1 are written here; columns 2 to 4 keep "2", "3" and "4" from the
    // six-item list, whose extra "5" was dropped.
    g.setRowStrings(1, QStringList{QString(), QStringLiteral("one")});
    QCOMPARE(g.rowStrings(1), (QStringList{QString(), QStringLiteral("one"), QStringLiteral("2"), QStringLiteral("3"),
                                           QStringLiteral("4")}));
    // Rows 0 and 1 get the two strings. Rows 2 and 3 keep the "2" copied into column 4 earlier,
    // and row 4 was never written.
    g.setColStrings(4, QStringList{QStringLiteral("t"), QStringLiteral("u")});
    QCOMPARE(g.colStrings(4), (QStringList{QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("2"),
                                           QStringLiteral("2"), QString()}));
}

// Every case runs twice: once with keys sent to the bare grid, once to the shown editor. Tab walks
// the data columns 1 to 3, wraps to column 1 of the next row, and wraps from the last cell back to
// (1, 1), skipping the fixed row and column; Shift+Tab does the reverse.
void TestMyStringGrid::tabWraps_data()
{
    QTest::addColumn<bool>("editorShown");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("appends");
    QTest::addColumn<int>("rowsAfter");
    // The tag suffix keeps the row names unique between the two passes.
    for (bool editor : {false, true}) {
        const char *tag = editor ? " (editor)" : "";
        QTest::addRow("next column%s", tag) << editor << QPoint(1, 1) << false << QPoint(2, 1) << false << 4;
        QTest::addRow("last column to next row%s", tag) << editor << QPoint(3, 1) << false << QPoint(1, 2) << false << 4;
        QTest::addRow("last cell to first data cell%s", tag)
            << editor << QPoint(3, 3) << false << QPoint(1, 1) << false << 4;
        QTest::addRow("back one column%s", tag) << editor << QPoint(2, 2) << true << QPoint(1, 2) << false << 4;
        QTest::addRow("first column back to previous row%s", tag)
            << editor << QPoint(1, 2) << true << QPoint(3, 1) << false << 4;
        QTest::addRow("first data cell back to last cell%s", tag)
            << editor << QPoint(1, 1) << true << QPoint(3, 3) << false << 4;
        // A growing grid never wraps to its first row: past the last cell it gains a row.
        QTest::addRow("last cell adds a row%s", tag) << editor << QPoint(3, 3) << false << QPoint(1, 4) << true << 5;
        QTest::addRow("growing grid, next row as before%s", tag)
            << editor << QPoint(3, 1) << false << QPoint(1, 2) << true << 4;
    }
}

// Besides the new position and row count, the test checks three more things: the text at (1, 1)
// survived the move, focus stayed in the grid, and a shown editor moved onto the target cell.
void TestMyStringGrid::tabWraps()
{
    QFETCH(bool, editorShown);
    QFETCH(QPoint, from);
    QFETCH(bool, backwards);
    QFETCH(QPoint, to);
    QFETCH(bool, appends);
    QFETCH(int, rowsAfter);
    EntryGrid e(4, 4, editorShown);
    if (appends)
        e.grid->setOptions(e.grid->options() | Opt::goTabAppendsRow);
    e.grid->setCell(1, 1, QStringLiteral("first line"));
    QVERIFY(e.show());
    QVERIFY(e.grid->setCurrentCell(from.x(), from.y()));
    QWidget *target = e.grid;
    if (editorShown) {
        QVERIFY(e.editor() && e.editor()->isVisible());
        QVERIFY(e.editor()->hasFocus());
        target = e.editor();
    }
    if (backwards)
        QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(target, Qt::Key_Tab);
    QCOMPARE(QPoint(e.grid->col(), e.grid->row()), to);
    QCOMPARE(e.grid->rowCount(), rowsAfter);
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("first line"));
    // Either the grid or its editor may hold focus; both count as staying in the grid.
    QVERIFY(e.grid->hasFocus() || e.editor()->hasFocus()); // Tab stayed in the grid
    if (editorShown)
        QCOMPARE(e.editor()->geometry(), e.grid->cellRect(to.x(), to.y()));
}

// OnSelectCell is called before the current cell changes, so at that moment col() and row() still
// give the old cell. Each record is the target followed by the current cell.
void TestMyStringGrid::selectCellComesBeforeTheMove()
{
    EntryGrid e(4, 4);
    QVERIFY(e.show());
    QList<QList<int>> seen; // target col, target row, current col, current row
    e.grid->OnSelectCell = [&](int c, int r, bool &) { seen.append({c, r, e.grid->col(), e.grid->row()}); };

    QTest::keyClick(e.grid, Qt::Key_Tab);
    QTest::keyClick(e.grid, Qt::Key_Down);
    const QPoint click = e.grid->cellRect(3, 3).center();
    QTest::mouseClick(e.grid->viewport(), Qt::LeftButton, {}, click);
    e.grid->setRow(1);
    // The moves are: Tab from (1, 1) to (2, 1), Down to (2, 2), a click on (3, 3), then setRow(1)
    // giving (3, 1). The last two values of each record are the previous target.
    QCOMPARE(seen, (QList<QList<int>>{{2, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 2, 2}, {3, 1, 3, 3}}));
    QCOMPARE(QPoint(e.grid->col(), e.grid->row()), QPoint(3, 1));

    // A move that the owner makes without the event.
    seen.clear();
    // A false third argument moves the cursor without calling OnSelectCell.
    QVERIFY(e.grid->setCurrentCell(1, 2, false));
    QVERIFY(seen.isEmpty());
    // Clicking fixed cells selects nothing.
    QTest::mouseClick(e.grid->viewport(), Qt::LeftButton, {}, e.grid->cellRect(0, 3).center());
    QVERIFY(seen.isEmpty());
}

// Clearing canSelect in OnSelectCell cancels a move. This test refuses column 3 and checks that
// Tab, setCol and a mouse click are all refused, and that the editor stays on the old cell.
void TestMyStringGrid::selectCellCanRefuse()
{
    EntryGrid e(4, 4, true);
    QVERIFY(e.show());
    e.grid->OnSelectCell = [](int c, int, bool &canSelect) { canSelect = c != 3; };
    QTest::keyClick(e.editor(), Qt::Key_Tab);
    QCOMPARE(e.grid->col(), 2);
    QTest::keyClick(e.editor(), Qt::Key_Tab); // to column 3: refused
    QCOMPARE(QPoint(e.grid->col(), e.grid->row()), QPoint(2, 1));
    // setCol reports the refusal through its return value.
    QVERIFY(!e.grid->setCol(3));
    QTest::mouseClick(e.grid->viewport(), Qt::LeftButton, {}, e.grid->cellRect(3, 2).center());
    QCOMPARE(QPoint(e.grid->col(), e.grid->row()), QPoint(2, 1));
    QVERIFY(e.editor()->isVisible());
    QCOMPARE(e.editor()->geometry(), e.grid->cellRect(2, 1));
}

// The editor writes each keystroke into the cell right away, spaces included, instead of waiting
// until the edit ends.
void TestMyStringGrid::editorWritesAsTheUserTypes()
{
    EntryGrid e(4, 4, true);
    QVERIFY(e.show());
    QVERIFY(e.editor()->isVisible());
    QCOMPARE(e.editor()->objectName(), QStringLiteral("InplaceEdit"));
    QTest::keyClicks(e.editor(), QStringLiteral(" 12.346 "));
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral(" 12.346 ")); // before the editor leaves

    // The owner rewrites the cell being left: the editor shows it, and
    // hiding the editor does not write the old text back.
    QString seenText;
    // Runs while Tab is leaving (1, 1): the cell still holds the typed text, and a rewrite made
    // here shows in the editor at once.
    e.grid->OnSelectCell = [&](int, int, bool &) {
        seenText = e.grid->cell(1, 1);
        e.grid->setCell(1, 1, QStringLiteral("12.35"));
        QCOMPARE(e.editor()->text(), QStringLiteral("12.35"));
    };
    QTest::keyClick(e.editor(), Qt::Key_Tab);
    // Cleared so that the later moves in this test run without the rewrite.
    e.grid->OnSelectCell = nullptr;
    QCOMPARE(seenText, QStringLiteral(" 12.346 "));
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("12.35"));
    QCOMPARE(e.grid->col(), 2);

    // A write to the edited cell from elsewhere reloads the editor.
    e.grid->setCell(2, 1, QStringLiteral("new"));
    QCOMPARE(e.editor()->text(), QStringLiteral("new"));
    // Typing over a selected text replaces it in the cell.
    QTest::keyClicks(e.editor(), QStringLiteral("x"));
    QCOMPARE(e.grid->cell(2, 1), QStringLiteral("x"));

    // Without goAlwaysShowEditor, typing on a cell opens the editor with the key.
    e.grid->setOptions(e.grid->options() & ~TCustomGridMy::Options(Opt::goAlwaysShowEditor));
    // Hidden by hand, since clearing the option alone is not shown to hide an open editor.
    e.grid->hideEditor();
    QVERIFY(!e.editor()->isVisible());
    QTest::keyClick(e.grid, Qt::Key_Down);
    // The key both opens the editor and goes into the cell, so (2, 2) holds "7".
    QTest::keyClicks(e.grid, QStringLiteral("7"));
    QVERIFY(e.editor()->isVisible());
    QCOMPARE(e.grid->cell(2, 2), QStringLiteral("7"));

    // Switching editing off for a column hides the editor.
    e.grid->setOptions(e.grid->options() & ~TCustomGridMy::Options(Opt::goEditing));
    // Clearing goEditing hides the editor, and later keys on the grid change nothing.
    QVERIFY(!e.editor()->isVisible());
    QTest::keyClicks(e.grid, QStringLiteral("9"));
    QCOMPARE(e.grid->cell(2, 2), QStringLiteral("7"));
}

// Escape first restores the text the cell had when editing began and is consumed by the editor.
// Only when there is nothing left to restore does it reach the window.
void TestMyStringGrid::escapeTakesBackTheCellOnly()
{
    EntryGrid e(4, 4, true);
    e.grid->setCell(1, 1, QStringLiteral("钢管"));
    QVERIFY(e.show());
    int escapesReachingTheWindow = 0;
    // Counts Escape presses that reach the window and returns false, so they still travel on to
    // the window.
    struct Counter : QObject
    {
        int *count;
        explicit Counter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                ++*count;
            return false;
        }
    } counter(&escapesReachingTheWindow);
    e.window.installEventFilter(&counter);

    // Moves the cursor to the end without selecting, so the typed "X" is appended to the stored
    // text.
    e.editor()->end(false);
    typeText(e.editor(), QStringLiteral("X"));
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("钢管X"));
    QTest::keyClick(e.editor(), Qt::Key_Escape);
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("钢管")); // the typing is taken back
    QCOMPARE(e.editor()->text(), QStringLiteral("钢管"));
    QCOMPARE(escapesReachingTheWindow, 0);
    // With nothing to take back, Escape is the window's.
    QTest::keyClick(e.editor(), Qt::Key_Escape);
    QCOMPARE(escapesReachingTheWindow, 1);
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("钢管"));
}

// setColMaxLength caps typing per column. Text is cut at the cap while typing, but text already
// stored is left as it is.
void TestMyStringGrid::columnLengthLimitsTheEditor()
{
    EntryGrid e(4, 4, true);
    const QString stored = QString(6, u'长');
    e.grid->setCell(2, 1, stored);
    // Column 1 is capped so the typing below stops at three characters; column 2 gets the same cap
    // to check that a longer stored text is still shown.
    e.grid->setColMaxLength(1, 3);
    e.grid->setColMaxLength(2, 3);
    QVERIFY(e.show());
    typeText(e.editor(), QStringLiteral("一二三四"));
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("一二三"));

    // A character outside the BMP that does not fit whole is refused whole.
    QVERIFY(e.grid->setCurrentCell(1, 2));
    typeText(e.editor(), QStringLiteral("一二"));
    // A character outside the BMP takes two UTF-16 units; after two characters it would make four,
    // over the cap of 3, so none of it is inserted.
    const QString wide = QString::fromUcs4(U"\U00020000");
    // Only a press is sent; the refusal happens on the press.
    QTest::sendKeyEvent(QTest::Press, e.editor(), Qt::Key_unknown, wide, Qt::NoModifier);
    QCOMPARE(e.grid->cell(1, 2), QStringLiteral("一二"));

    // A longer text already stored is shown whole, never cut.
    QVERIFY(e.grid->setCurrentCell(2, 1));
    QCOMPARE(e.editor()->text(), stored);
    QCOMPARE(e.grid->cell(2, 1), stored);
}

// OnKeyPress gets the key by reference before the grid handles it. Changing it remaps the key, and
// setting it to 0 swallows it.
void TestMyStringGrid::ownerKeyMapping()
{
    EntryGrid e(4, 4, true);
    QVERIFY(e.show());
    // Enter acts as Tab, as in the entry window.
    e.grid->OnKeyPress = [](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            key = Qt::Key_Tab;
        else if (key == Qt::Key_X)
            key = 0;
    };
    QTest::keyClick(e.editor(), Qt::Key_Return);
    QCOMPARE(e.grid->col(), 2);
    QTest::keyClick(e.editor(), Qt::Key_X);
    QVERIFY(e.grid->cell(2, 1).isEmpty()); // swallowed
    QTest::keyClick(e.editor(), Qt::Key_Y);
    // Without Shift, the key click carries lower-case text, hence "y".
    QCOMPARE(e.grid->cell(2, 1), QStringLiteral("y"));
}

// OnGetEditStyle is asked every time the editor settles on a cell, even one already asked about,
// and each time it starts from Simple. PickList shows the button, Simple hides it.
void TestMyStringGrid::editStyleAskedEachTime()
{
    EntryGrid e(4, 4);
    QVERIFY(e.show());
    QList<QPoint> asked;
    e.grid->OnGetEditStyle = [&](int c, int r, EditStyle &style) {
        QCOMPARE(style, EditStyle::Simple); // always offered as plain first
        asked << QPoint(c, r);
        style = c == 1 ? EditStyle::PickList : EditStyle::Simple;
    };
    // Turning the option on while the grid is shown opens the editor on (1, 1), which asks for
    // that cell's style.
    e.grid->setOptions(e.grid->options() | Opt::goAlwaysShowEditor);
    QCOMPARE(e.editor()->editStyle(), EditStyle::PickList);
    QVERIFY(e.editor()->button()->isVisible());
    QCOMPARE(e.editor()->button()->objectName(), QStringLiteral("EditButton"));
    QTest::keyClick(e.editor(), Qt::Key_Tab);
    QCOMPARE(e.editor()->editStyle(), EditStyle::Simple);
    QVERIFY(!e.editor()->button()->isVisible());
    QTest::keyClick(e.editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    // (1, 1) is asked twice, on opening and again after Shift+Tab back, so styles are not cached
    // per cell.
    QCOMPARE(asked, (QList<QPoint>{{1, 1}, {2, 1}, {1, 1}}));
}

// The list shows as many rows as it has items, capped by dropDownRows; it scrolls only when items
// exceed that cap.
void TestMyStringGrid::pickListSizes_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("dropDownRows");
    QTest::addColumn<int>("rowsShown");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("fewer items than rows") << 3 << 8 << 3 << false;
    QTest::newRow("exactly the rows") << 8 << 8 << 8 << false;
    QTest::newRow("more items than rows") << 20 << 8 << 8 << true;
    QTest::newRow("other row count") << 20 << 5 << 5 << true;
}

void TestMyStringGrid::pickListSizes()
{
    QFETCH(int, items);
    QFETCH(int, dropDownRows);
    QFETCH(int, rowsShown);
    QFETCH(bool, scrolls);
    EntryGrid e(4, 4);
    e.grid->setDropDownRows(dropDownRows);
    e.grid->OnGetEditStyle = [](int, int, EditStyle &s) { s = EditStyle::PickList; };
    e.grid->OnGetPickListitems = [items](int, int, QStringList &list) {
        for (int i = 0; i < items; ++i)
            list << QStringLiteral("商品%1").arg(i);
    };
    e.grid->setOptions(e.grid->options() | Opt::goAlwaysShowEditor);
    QVERIFY(e.show());
    // Alt+Down opens the pick list from the editor.
    QTest::keyClick(e.editor(), Qt::Key_Down, Qt::AltModifier);
    QListWidget *list = e.editor()->pickList();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->objectName(), QStringLiteral("PickList"));
    const int h = e.editor()->pickItemHeight();
    // For example, 3 items with item height h give a list 3h + 4 pixels high and a viewport
    // exactly 3h high.
    QCOMPARE(list->height(), rowsShown * h + 4);
    QCOMPARE(list->viewport()->height(), rowsShown * h);
    QCOMPARE(list->verticalScrollBar()->maximum() > 0, scrolls);
    QVERIFY(list->width() >= e.editor()->width());
    // The list's top edge sits on the first screen pixel below the editor.
    QCOMPARE(list->geometry().top(), e.editor()->mapToGlobal(QPoint(0, e.editor()->height())).y());
}

// Walks the pick list's keys and clicks: preselection, Down and Enter, Escape, Alt+Up, free text,
// the button, item clicks, outside presses and Tab. Each step starts from the cell text left by
// the step before.
void TestMyStringGrid::pickListKeys()
{
    EntryGrid e(4, 4);
    e.grid->OnGetEditStyle = [](int c, int, EditStyle &s) { s = c == 1 ? EditStyle::PickList : EditStyle::Simple; };
    e.grid->OnGetPickListitems = [](int, int, QStringList &list) {
        list << QStringLiteral("螺丝") << QStringLiteral("螺母") << QStringLiteral("一个很长很长很长很长很长很长的商品名称");
    };
    e.grid->setOptions(e.grid->options() | Opt::goAlwaysShowEditor);
    QVERIFY(e.show());
    TInplaceEditListMy *ed = e.editor();

    // The entry matching the text is preselected; Down and Enter take the next one.
    typeText(ed, QStringLiteral("螺丝"));
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QListWidget *list = ed->pickList();
    QVERIFY(list->isVisible());
    // The typed text equals the first item, so row 0 is preselected.
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->width() > ed->width()); // widened to the long item
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QCOMPARE(ed->text(), QStringLiteral("螺母"));
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("螺母"));

    // Escape closes without change.
    QTest::keyClick(ed, Qt::Key_Up, Qt::AltModifier);
    QVERIFY(list->isVisible());
    // Reopened with the second item in the cell, so row 1 is current; the Up and Escape that
    // follow leave the cell unchanged.
    QCOMPARE(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("螺母"));

    // Alt+Up in the open list closes it and takes the selected item.
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Up);
    // Alt+Up inside the open list both closes it and takes the item moved to, which is item 0
    // again.
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    QVERIFY(!list->isVisible());
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("螺丝"));

    // The list only suggests: any text is kept; the button opens it as well.
    ed->selectAll();
    typeText(ed, QStringLiteral("自定义"));
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("自定义"));
    QTest::mouseClick(ed->button(), Qt::LeftButton);
    QVERIFY(list->isVisible());
    // The free text matches no item, so nothing is preselected.
    QCOMPARE(list->currentRow(), -1);
    // A click on an item takes it.
    const QRect item = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QVERIFY(!list->isVisible());
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("一个很长很长很长很长很长很长的商品名称"));

    // A press outside the list closes it without taking anything.
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    // The press lands outside the list's rectangle, so the Down above is not taken.
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(-20, -20));
    QVERIFY(!list->isVisible());
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("一个很长很长很长很长很长很长的商品名称"));
    // The button toggles: a second click closes the list and does not reopen it.
    QTest::mouseClick(ed->button(), Qt::LeftButton);
    QVERIFY(list->isVisible());
    QTest::mouseClick(ed->button(), Qt::LeftButton);
    QVERIFY(!list->isVisible());

    // Moving on closes an open list without taking anything.
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("abc"));
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Down);
    // Tab closes the list unaccepted, keeps the typed "abc" and moves on to column 2.
    QTest::keyClick(list, Qt::Key_Tab);
    QVERIFY(!list->isVisible());
    QCOMPARE(e.grid->cell(1, 1), QStringLiteral("abc"));
    QCOMPARE(e.grid->col(), 2);
}

// Items are fetched when the list opens. An empty answer is not kept, so the next open asks again,
// while a non-empty answer is kept until the editor leaves the cell. The counter goes 1, 2, 2, 3.
void TestMyStringGrid::pickListItemsAskedOncePerCell()
{
    EntryGrid e(4, 4);
    int asked = 0;
    bool answerEmpty = true;
    e.grid->OnGetEditStyle = [](int, int, EditStyle &s) { s = EditStyle::PickList; };
    e.grid->OnGetPickListitems = [&](int, int, QStringList &list) {
        ++asked;
        if (!answerEmpty)
            list << QStringLiteral("个") << QStringLiteral("箱");
    };
    e.grid->setOptions(e.grid->options() | Opt::goAlwaysShowEditor);
    QVERIFY(e.show());
    TInplaceEditListMy *ed = e.editor();
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(asked, 1);
    QVERIFY(!ed->isListVisible()); // nothing to show
    answerEmpty = false;
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier); // an empty answer is asked again
    QCOMPARE(asked, 2);
    QVERIFY(ed->isListVisible());
    QTest::keyClick(ed->pickList(), Qt::Key_Escape);
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(asked, 2); // kept for this cell
    QTest::keyClick(ed->pickList(), Qt::Key_Escape);
    QTest::keyClick(ed, Qt::Key_Tab);
    // Leaving the cell empties the cached items, so opening on the new cell asks once more.
    QVERIFY(ed->pickItems().isEmpty()); // dropped with the cell
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(asked, 3);
}

// The window is placed just above the screen's bottom edge, leaving no room for eight rows below
// the editor on row 3, so the list opens above it, left-aligned with the editor.
void TestMyStringGrid::pickListOpensAboveWithoutRoomBelow()
{
    EntryGrid e(4, 4);
    e.grid->setDropDownRows(8);
    e.grid->OnGetEditStyle = [](int, int, EditStyle &s) { s = EditStyle::PickList; };
    e.grid->OnGetPickListitems = [](int, int, QStringList &list) {
        for (int i = 0; i < 12; ++i)
            list << QString::number(i);
    };
    e.grid->setOptions(e.grid->options() | Opt::goAlwaysShowEditor);
    const QRect screen = e.window.screen()->availableGeometry();
    e.window.resize(400, 140);
    e.window.move(screen.left() + 10, screen.bottom() - 150);
    QVERIFY(e.show());
    QVERIFY(e.grid->setCurrentCell(1, 3));
    TInplaceEditListMy *ed = e.editor();
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QListWidget *list = ed->pickList();
    QVERIFY(list->isVisible());
    const QPoint editorTop = ed->mapToGlobal(QPoint(0, 0));
    // QRect::bottom() is top + height - 1, so adding 1 gives the first pixel under the list, which
    // must be the editor's top.
    QCOMPARE(list->geometry().bottom() + 1, editorTop.y());
    QCOMPARE(list->geometry().left(), editorTop.x());
}

// The list goes below the editor when it fits inside the screen; otherwise it goes above. Its x is
// pulled back so its right edge stays on screen.
void TestMyStringGrid::dropDownGeometry_data()
{
    QTest::addColumn<QRect>("editor");
    QTest::addColumn<QSize>("list");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 800, 600);
    QTest::newRow("room below") << QRect(100, 100, 80, 24) << QSize(120, 100) << QRect(100, 124, 120, 100);
    // The list fits exactly below: editor top 476 + 24 = 500, and 500 + 100 = 600, the screen's
    // height.
    QTest::newRow("just fits below") << QRect(100, 476, 80, 24) << QSize(120, 100) << QRect(100, 500, 120, 100);
    // One pixel lower, 501 + 100 passes 600, so the list goes above: 477 - 100 = 377.
    QTest::newRow("one pixel too low") << QRect(100, 477, 80, 24) << QSize(120, 100) << QRect(100, 377, 120, 100);
    // Placed at x 750, the list would reach 870, so it is shifted to 800 - 120 = 680.
    QTest::newRow("kept on screen sideways") << QRect(750, 100, 40, 24) << QSize(120, 100) << QRect(680, 124, 120, 100);
}

void TestMyStringGrid::dropDownGeometry()
{
    QFETCH(QRect, editor);
    QFETCH(QSize, list);
    QFETCH(QRect, expected);
    // A static function, so it can be tested without widgets or a real screen.
    QCOMPARE(TInplaceEditListMy::dropDownGeometry(editor, list, QRect(0, 0, 800, 600)), expected);
}

// The Ellipsis style's button starts at the style's scroll bar width. A click and Ctrl+Return both
// call OnEditButtonClick with the grid and the cell, and setButtonWidth(0) leaves the editor's
// current width alone.
void TestMyStringGrid::ellipsisButtonAndWidth()
{
    EntryGrid e(4, 4);
    QList<QList<int>> clicks;
    TCustomGridMy *sender = nullptr;
    e.grid->OnGetEditStyle = [](int, int, EditStyle &s) { s = EditStyle::Ellipsis; };
    e.grid->OnEditButtonClick = [&](TCustomGridMy *grid, int c, int r) {
        sender = grid;
        clicks.append({c, r});
    };
    e.grid->setOptions(e.grid->options() | Opt::goAlwaysShowEditor);
    QVERIFY(e.show());
    TInplaceEditListMy *ed = e.editor();
    const int defaultWidth = ed->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ed);
    QCOMPARE(ed->button()->width(), defaultWidth);
    QTest::mouseClick(ed->button(), Qt::LeftButton);
    QTest::keyClick(ed, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks, (QList<QList<int>>{{1, 1}, {1, 1}}));
    QCOMPARE(sender, e.grid);
    e.grid->setButtonWidth(30);
    QCOMPARE(ed->button()->width(), 30);
    e.grid->setButtonWidth(0); // 0 keeps the editor's width
    QCOMPARE(ed->button()->width(), 30);
    // The property keeps the 0 that was set, even though the button stays 30 wide; DropDownRows
    // reads 8 without ever being set.
    QCOMPARE(e.grid->property("ButtonWidth").toInt(), 0);
    QCOMPARE(e.grid->property("DropDownRows").toInt(), 8);
}

// OnExit fires only when focus leaves the grid and its editor together, not on a move inside them,
// and not when focus comes back.
void TestMyStringGrid::exitWhenFocusLeaves()
{
    EntryGrid e(4, 4, true);
    auto *other = new QLineEdit(&e.window);
    e.window.layout()->addWidget(other);
    int exits = 0;
    e.grid->OnExit = [&] {
        ++exits;
        // The entry window drops goAlwaysShowEditor here.
        e.grid->setOptions(e.grid->options() & ~TCustomGridMy::Options(Opt::goAlwaysShowEditor));
    };
    QVERIFY(e.show());
    QVERIFY(e.editor()->hasFocus());
    // Tab keeps focus in the editor, which moves to (2, 1).
    QTest::keyClick(e.editor(), Qt::Key_Tab); // inside the grid: no exit
    QCOMPARE(exits, 0);
    other->setFocus();
    QCOMPARE(exits, 1);
    // The handler dropped goAlwaysShowEditor, which hid the editor.
    QVERIFY(!e.editor()->isVisible());
    e.grid->setFocus();
    QCOMPARE(exits, 1);
}

void TestMyStringGrid::coordinateLookups_data()
{
    // Widths 64 and heights 24 with a one-pixel line after each cell:
    // column 1 spans x 65..128, row 1 spans y 25..48.
    QTest::addColumn<int>("x");
    // Pixels that hit no cell map to the last index, not to -1. For example, x 129 is the line
    // after column 1 and gives column 4, and y 25, row 1's top pixel, gives row 5.
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("inside the first cell") << 10 << 10 << 0 << 0;
    QTest::newRow("left edge counts") << 65 << 30 << 1 << 1;
    QTest::newRow("right edge does not") << 129 << 30 << 4 << 1;
    QTest::newRow("last pixel of a column") << 128 << 30 << 1 << 1;
    QTest::newRow("top pixel of a row gives the last row") << 70 << 25 << 1 << 5;
    QTest::newRow("pixel after the top") << 70 << 26 << 1 << 1;
    QTest::newRow("last pixel of a row counts") << 70 << 48 << 1 << 1;
    QTest::newRow("bottom edge gives the last row") << 70 << 49 << 1 << 5;
    QTest::newRow("y 0 gives the last row") << 70 << 0 << 1 << 5;
    QTest::newRow("far right gives the last column") << 2000 << 30 << 4 << 1;
    QTest::newRow("inside the last column") << 300 << 140 << 4 << 5;
}

// The lookups are run on the plain TMyStringGrid inside a shown window, so the cell geometry is
// laid out before the pixels are mapped.
void TestMyStringGrid::coordinateLookups()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, col);
    QFETCH(int, row);
    QWidget w;
    auto *g = new TMyStringGrid(&w);
    g->setColCount(5);
    g->setRowCount(6);
    g->setDefaultColWidth(64);
    g->setDefaultRowHeight(24);
    g->setGeometry(0, 0, 500, 300);
    w.resize(500, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(g->GetColByCX(x), col);
    QCOMPARE(g->GetRowByCY(y), row);
    // Starting from -2 shows that GetCellByCoordinate writes both values, row first and column
    // second.
    int r = -2;
    int c = -2;
    g->GetCellByCoordinate(x, y, r, c);
    QCOMPARE(r, row);
    QCOMPARE(c, col);
}

// With topRow at 10, rows 1 to 9 are scrolled out, so their rectangles are empty and no pixel maps
// to them.
void TestMyStringGrid::coordinateLookupsSkipScrolledCells()
{
    QWidget w;
    auto *g = new TMyStringGrid(&w);
    g->setColCount(3);
    g->setRowCount(40);
    g->setDefaultRowHeight(24);
    g->setGeometry(0, 0, 300, 200);
    w.resize(300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    g->setTopRow(10);
    QCOMPARE(g->topRow(), 10);
    QVERIFY(g->cellRect(0, 3).isEmpty()); // scrolled out
    // The first scrolling row now sits right under the title row.
    QCOMPARE(g->GetRowByCY(30), 10);
    QCOMPARE(g->GetRowByCY(10), 0);
    // Rows below the visible area are skipped as well.
    QCOMPARE(g->GetRowByCY(10000), 39);
}

// goRowSelect removes goAlwaysShowEditor when options are set. A click then selects the whole row
// with no editor, and with no fixed column the selection starts at column 0.
void TestMyStringGrid::rowSelectSelectsWholeRowWithoutEditor()
{
    QWidget w;
    auto *g = new TMyStringGrid(&w);
    g->setColCount(4);
    g->setRowCount(5);
    g->setFixedCols(0);
    g->setOptions(Opt::goFixedVertLine | Opt::goFixedHorzLine | Opt::goVertLine | Opt::goHorzLine | Opt::goRowSelect
                  | Opt::goEditing | Opt::goAlwaysShowEditor);
    QVERIFY(!(g->options() & Opt::goAlwaysShowEditor)); // row selection has no editor
    g->resize(400, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(2, 3).center());
    QCOMPARE(g->row(), 3);
    // The selection spans columns 0 to 3 of row 3.
    QCOMPARE(g->selection(), QRect(QPoint(0, 3), QPoint(3, 3)));
    QVERIFY(!g->inplaceEditor());
    QTest::keyClick(g, Qt::Key_Up);
    QCOMPARE(g->row(), 2);
}

// QTEST_MAIN builds the application's main function, and the .moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMyStringGrid)
#include "tst_mystringgrid.moc"
