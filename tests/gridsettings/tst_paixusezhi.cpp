/*
 * Qt Test cases for the sort settings window (TFrmPaiXuSeZhi), opened on a TCols_zo layout and
 * driven through its two sort-mode choices, the list of columns on offer (lst1), the sort grid and
 * btn1–btn6. Most actions go through run(), a short script of ";"-separated steps, so each case
 * reads as a sequence of user actions. Results are checked in the grid rows as
 * "caption|direction", in the window's height and position, and in SortType, SortFields,
 * SortValues and OrderBy() after btn5. A cancel, a refused save or an unknown sort type must leave
 * the layout equal to a copy taken before opening. init and cleanup give every test a fresh
 * ScriptedDialogHost, whose recorded messages and captions show which box appeared.
 */
#include "ChildByName.h"
#include "ScriptedDialogHost.h"
#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid.h"
#include "data/LbzdSetPro.h"
#include "gridsettings/PaiXuSeZhi.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using TestUi::child;

namespace {

// Every message this window shows is expected under this information-box caption.
const QString kTipCaption = QStringLiteral("友情提示：");

// Each test starts from the built-in header layout. Its sort list already holds 单据编号 descending,
// which is why it appears as the first row in addingColumns.
TCols_zo headerLayout()
{
    TCols_zo l;
    ShdZbzdSetPro(l);
    return l;
}

} // namespace

// Each slot opens its own window; m_host is the only state kept between slots, and init and
// cleanup replace it.
class TestPaiXuSeZhi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheLayout_data();
    void opensOnTheLayout();
    void hiddenColumnsAreNeverOffered();
    void heightAndPlaceFollowTheChoice_data();
    void heightAndPlaceFollowTheChoice();
    void addingColumns();
    void removingAndMovingRows();
    void directionIsPickedFromItsList();
    void saving_data();
    void saving();
    void unknownSortTypeClosesUnsaved();
    void cancelLeavesLayoutAsItWas();

private:
    std::unique_ptr<TFrmPaiXuSeZhi> open(TCols_zo *layout);
    TMyStringGrid *grid(QWidget *w) { return child<TMyStringGrid>(w, "StrGrd1"); }
    // Clicks near the left end: a choice reacts only on its circle and text.
    void click(QWidget *w, const char *name)
    {
        // Looked up as QAbstractButton so the same helper serves push buttons and the two radio
        // choices; the point sits 8 pixels in at mid-height.
        QAbstractButton *b = child<QAbstractButton>(w, name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // The sort list below its titles as "caption|direction".
    QStringList sortRows(QWidget *w);
    // Captions in lst1, in list order.
    QStringList available(QWidget *w);
    // The caption must match exactly one item, which is scrolled into view and clicked; a miss
    // ends the run with qFatal instead of failing later.
    void selectAvailable(QWidget *w, const QString &caption);
    // Runs steps separated by ";": single, multi, none (neither choice),
    // add:<caption>, row:<n>, up, down, remove, dir:<升|降> (the selected row).
    void run(QWidget *w, const QString &steps);


    // Owned through a raw pointer: created in init and deleted in cleanup.
    ScriptedDialogHost *m_host = nullptr;
};

void TestPaiXuSeZhi::init()
{
    m_host = new ScriptedDialogHost;
}

void TestPaiXuSeZhi::cleanup()
{
    delete m_host;
}

// No ShowType here; the window reads only Lbzd, and open waits until the window is exposed so
// clicks land on laid-out widgets.
std::unique_ptr<TFrmPaiXuSeZhi> TestPaiXuSeZhi::open(TCols_zo *layout)
{
    auto w = std::make_unique<TFrmPaiXuSeZhi>();
    w->Lbzd = layout;
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qFatal("the sort settings window did not show");
    return w;
}

QStringList TestPaiXuSeZhi::sortRows(QWidget *w)
{
    TMyStringGrid *g = grid(w);
    QStringList out;
    for (int r = 1; r < g->rowCount(); ++r)
        out << g->rowStrings(r).join(u'|');
    return out;
}

QStringList TestPaiXuSeZhi::available(QWidget *w)
{
    QListWidget *list = child<QListWidget>(w, "lst1");
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void TestPaiXuSeZhi::selectAvailable(QWidget *w, const QString &caption)
{
    QListWidget *list = child<QListWidget>(w, "lst1");
    const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
    if (found.size() != 1)
        qFatal("no available column %s", qPrintable(caption));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    if (list->currentItem() != found.first())
        qFatal("available column %s was not selected", qPrintable(caption));
}

void TestPaiXuSeZhi::run(QWidget *w, const QString &steps)
{
    TMyStringGrid *g = grid(w);
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        // Everything after the first ':' is the argument, so "add:客户名称" gives 客户名称 and steps
        // without a colon give an empty argument.
        const QString arg = step.section(u':', 1);
        if (step == u"single" || step == u"multi") {
            click(w, step == u"single" ? "RBtnDanLie" : "RBtnDuoLie");
            // Events are processed so the resize that follows the mode change takes effect before
            // the next step or a geometry check.
            QCoreApplication::processEvents(); // the window takes its new size
        } else if (step == u"none") {
            for (const char *name : {"RBtnDanLie", "RBtnDuoLie"}) {
                QRadioButton *b = child<QRadioButton>(w, name);
                // With auto-exclusive on, the checked radio button cannot be cleared by
                // setChecked(false); turning it off lets both choices end up unchecked.
                b->setAutoExclusive(false);
                b->setChecked(false);
            }
        } else if (step.startsWith(u"add:")) {
            selectAvailable(w, arg);
            click(w, "btn1");
        } else if (step.startsWith(u"row:")) {
            // Clicks the caption column of row n without scrolling, so it relies on the short sort
            // lists used here fitting in view.
            const QRect r = g->cellRect(0, arg.toInt());
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            if (g->row() != arg.toInt())
                qFatal("sort row %s was not selected", qPrintable(arg));
        } else if (step == u"up") {
            click(w, "btn3");
        } else if (step == u"down") {
            click(w, "btn4");
        } else if (step == u"remove") {
            click(w, "btn2");
        } else if (step.startsWith(u"dir:")) {
            // Writes the direction cell directly instead of using the pick list, so any text, such
            // as "up" in the saving cases, can reach the save.
            g->setCell(1, g->row(), arg); // what the direction's pick list writes
        } else {
            // An unknown step stops the run, so a mistyped script cannot pass silently.
            qFatal("unknown step %s", qPrintable(step));
        }
    }
}

void TestPaiXuSeZhi::opensOnTheLayout_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");

    // Directions are matched in any letter case; a field with no matching value shows 降, and an
    // empty sort list shows one empty row, "|".
    QTest::newRow("built-in header: single column")
        << int(SingleFieldSort) << QStringList{QStringLiteral("DJBH")} << QStringList{QStringLiteral("DESC")}
        << QStringList{QStringLiteral("单据编号|降")};
    QTest::newRow("multi column, directions in any letter case")
        << int(MuiltFieldSort) << QStringList{QStringLiteral("KHMC"), QStringLiteral("djbh"), QStringLiteral("YWRQ")}
        << QStringList{QStringLiteral("Asc"), QStringLiteral("desc"), QStringLiteral("ASC")}
        << QStringList{QStringLiteral("客户名称|升"), QStringLiteral("单据编号|降"), QStringLiteral("业务日期|升")};
    QTest::newRow("a missing direction shows descending")
        << int(MuiltFieldSort) << QStringList{QStringLiteral("KHMC"), QStringLiteral("JSR")}
        << QStringList{QStringLiteral("asc")} << QStringList{QStringLiteral("客户名称|升"), QStringLiteral("经手人|降")};
    QTest::newRow("no sort fields: one empty row") << int(SingleFieldSort) << QStringList() << QStringList()
                                                   << QStringList{QStringLiteral("|")};
}

void TestPaiXuSeZhi::opensOnTheLayout()
{
    QFETCH(int, type);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);

    // Checks the fixed frame (titles, bold heading, radio texts and hints, two grid columns at
    // widths 131 and 91) and that the radio choice follows SortType, row 1 is selected and lst1
    // starts on its first item.
    TCols_zo l = headerLayout();
    l.SortType = TSortType(type);
    l.SortFields = fields;
    l.SortValues = values;
    auto w = open(&l);
    QCOMPARE(w->windowTitle(), QStringLiteral("排序设置"));
    QLabel *heading = child<QLabel>(w.get(), "lbl1");
    QCOMPARE(heading->text(), QStringLiteral("排序设置"));
    QVERIFY(heading->font().bold());
    QCOMPARE(child<QRadioButton>(w.get(), "RBtnDanLie")->text(), QStringLiteral("单列排序"));
    QCOMPARE(child<QRadioButton>(w.get(), "RBtnDuoLie")->text(), QStringLiteral("多列排序"));
    QCOMPARE(child<QRadioButton>(w.get(), "RBtnDanLie")->isChecked(), type == SingleFieldSort);
    QCOMPARE(child<QRadioButton>(w.get(), "RBtnDuoLie")->isChecked(), type == MuiltFieldSort);
    QCOMPARE(child<QLabel>(w.get(), "lbl2")->text(),
             QStringLiteral("选择此排序方式时，只需要在列标题上点击，就会根据所点击的列进行排序。"));
    QCOMPARE(child<QLabel>(w.get(), "lbl3")->text(),
             QStringLiteral("此排序方式会根据排序列的先后顺序各自排序，点击标题栏仅对参与排序的列有效。"));

    TMyStringGrid *g = grid(w.get());
    QCOMPARE(g->rowStrings(0), (QStringList{QStringLiteral("列名"), QStringLiteral("排序方式")}));
    QCOMPARE(g->colWidth(0), 131);
    QCOMPARE(g->colWidth(1), 91);
    QCOMPARE(sortRows(w.get()), expected);
    QCOMPARE(g->row(), 1);
    QCOMPARE(child<QListWidget>(w.get(), "lst1")->currentRow(), 0);
    QVERIFY(m_host->shown.isEmpty());
}

void TestPaiXuSeZhi::hiddenColumnsAreNeverOffered()
{
    TCols_zo header = headerLayout();
    auto w = open(&header);
    // The twelve header captions on offer; LSH is not among them.
    QCOMPARE(available(w.get()),
             (QStringList{QStringLiteral("单据编号"), QStringLiteral("订单号"), QStringLiteral("客户名称"),
                          QStringLiteral("经手人"), QStringLiteral("业务日期"), QStringLiteral("录入时间"),
                          QStringLiteral("录入员"), QStringLiteral("已打印"), QStringLiteral("有效"),
                          QStringLiteral("已入账"), QStringLiteral("单据金额"), QStringLiteral("备注")}));

    // The statement by line hides LSH, YX and XH; a column the user hid stays on offer.
    TCols_zo lines;
    ShdMxDzZbzdSetPro(lines);
    // BZ is set to lxsYinCang, and 备注 must still be among the fifteen offered captions, while LSH,
    // 有效 and 序号 are absent.
    lines.ColInfos[lines.IndexOfDbZdm(QStringLiteral("BZ"))].XSFS = lxsYinCang;
    auto w2 = open(&lines);
    const QStringList offered = available(w2.get());
    QCOMPARE(offered.size(), 15);
    for (const char16_t *hidden : {u"LSH", u"有效", u"序号"})
        QVERIFY(!offered.contains(QString::fromUtf16(hidden)));
    QVERIFY(offered.contains(QStringLiteral("备注")));
}

void TestPaiXuSeZhi::heightAndPlaceFollowTheChoice_data()
{
    QTest::addColumn<int>("mainTop");
    QTest::addColumn<int>("mainHeight");
    QTest::addColumn<int>("singleTop");
    QTest::addColumn<int>("multiTop");

    // top = main top + (main height - outer dialog height) / 2, rounded toward
    // zero. The offscreen platform frames the dialog with two pixels above and
    // below, so its outer height is 279 or 544.
    QTest::newRow("taller main window") << 50 << 700 << 50 + 210 << 50 + 78;
    QTest::newRow("odd differences") << 50 << 601 << 50 + 161 << 50 + 28;
    QTest::newRow("main window lower than the dialog") << 200 << 301 << 200 + 11 << 200 - 121;
}

void TestPaiXuSeZhi::heightAndPlaceFollowTheChoice()
{
    QFETCH(int, mainTop);
    QFETCH(int, mainHeight);
    QFETCH(int, singleTop);
    QFETCH(int, multiTop);

    // Frameless, so the main window's frame geometry equals the geometry set, which the check
    // below requires before the dialog is placed against it.
    QMainWindow main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(120, mainTop, 900, mainHeight);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(main.frameGeometry(), QRect(120, mainTop, 900, mainHeight));

    TCols_zo l = headerLayout();
    auto w = open(&l);
    // Four pixels of frame: two above and two below, giving the outer heights of 279 and 544 used
    // in the data.
    QCOMPARE(w->frameGeometry().height() - w->height(), 4);
    QFrame *panel = child<QFrame>(w.get(), "pnl2");
    // Single mode opens at 275 with pnl2 disabled; multi mode grows to 540 and enables it, and
    // each change moves the top to match.
    QCOMPARE(w->height(), 275);
    QVERIFY(!panel->isEnabled());
    QCOMPARE(w->frameGeometry().top(), singleTop);

    run(w.get(), QStringLiteral("multi"));
    QVERIFY(!child<QRadioButton>(w.get(), "RBtnDanLie")->isChecked());
    QCOMPARE(w->height(), 540);
    QVERIFY(panel->isEnabled());
    QCOMPARE(w->frameGeometry().top(), multiTop);
    // The panel has room to be used.
    QVERIFY(grid(w.get())->height() > 100);

    run(w.get(), QStringLiteral("single"));
    QVERIFY(!child<QRadioButton>(w.get(), "RBtnDuoLie")->isChecked());
    QCOMPARE(w->height(), 275);
    QVERIFY(!panel->isEnabled());
    QCOMPARE(w->frameGeometry().top(), singleTop);
    // The user cannot resize it.
    QCOMPARE(w->minimumSize(), w->maximumSize());

    // Opening in multi-column mode starts at the tall size.
    TCols_zo multi = headerLayout();
    multi.SortType = MuiltFieldSort;
    auto w2 = open(&multi);
    QCOMPARE(w2->height(), 540);
    QVERIFY(child<QFrame>(w2.get(), "pnl2")->isEnabled());
    QCOMPARE(w2->frameGeometry().top(), multiTop);
}

void TestPaiXuSeZhi::addingColumns()
{
    TCols_zo l = headerLayout();
    l.SortType = MuiltFieldSort;
    auto w = open(&l);

    // Newly added columns sort descending and become the selected row.
    run(w.get(), QStringLiteral("add:客户名称;add:备注"));
    QCOMPARE(sortRows(w.get()), (QStringList{QStringLiteral("单据编号|降"), QStringLiteral("客户名称|降"),
                                             QStringLiteral("备注|降")}));
    QCOMPARE(grid(w.get())->row(), 3);
    QVERIFY(m_host->shown.isEmpty());

    // A column added a moment ago and one listed from the start are both refused, and the list
    // stays at three rows.
    for (const QString &again : {QStringLiteral("客户名称"), QStringLiteral("单据编号")}) {
        m_host->clear();
        run(w.get(), QStringLiteral("add:") + again);
        QCOMPARE(m_host->messages(), QStringList{QStringLiteral("此列已在排序列中，不可重复添加！")});
        QCOMPARE(m_host->shown.last().caption, kTipCaption);
        QCOMPARE(sortRows(w.get()).size(), 3);
    }
}

void TestPaiXuSeZhi::removingAndMovingRows()
{
    TCols_zo l = headerLayout();
    l.SortType = MuiltFieldSort;
    l.SortFields = QStringList{QStringLiteral("KHMC"), QStringLiteral("DJBH"), QStringLiteral("YWRQ")};
    l.SortValues = QStringList{QStringLiteral("asc"), QStringLiteral("desc"), QStringLiteral("asc")};
    auto w = open(&l);
    TMyStringGrid *g = grid(w.get());
    const QStringList start = sortRows(w.get());

    // Row 1 is selected on opening, so up tests the top edge directly.
    run(w.get(), QStringLiteral("up")); // first row up
    QCOMPARE(sortRows(w.get()), start);
    QCOMPARE(g->row(), 1);
    run(w.get(), QStringLiteral("row:3;down")); // last row down
    QCOMPARE(sortRows(w.get()), start);
    QCOMPARE(g->row(), 3);

    // Caption and direction move together; the selection follows.
    run(w.get(), QStringLiteral("up"));
    QCOMPARE(sortRows(w.get()), (QStringList{QStringLiteral("客户名称|升"), QStringLiteral("业务日期|升"),
                                             QStringLiteral("单据编号|降")}));
    QCOMPARE(g->row(), 2);
    run(w.get(), QStringLiteral("row:1;down"));
    QCOMPARE(sortRows(w.get()), (QStringList{QStringLiteral("业务日期|升"), QStringLiteral("客户名称|升"),
                                             QStringLiteral("单据编号|降")}));
    QCOMPARE(g->row(), 2);

    // Removing takes the selected row; the selection stays in the list.
    run(w.get(), QStringLiteral("remove"));
    QCOMPARE(sortRows(w.get()), (QStringList{QStringLiteral("业务日期|升"), QStringLiteral("单据编号|降")}));
    QCOMPARE(g->row(), 2);
    run(w.get(), QStringLiteral("remove"));
    QCOMPARE(g->row(), 1);
    run(w.get(), QStringLiteral("remove"));
    QCOMPARE(sortRows(w.get()), QStringList{QStringLiteral("|")});
    // Nothing left: removing and moving do nothing, adding starts the list again.
    run(w.get(), QStringLiteral("remove;up;down"));
    QCOMPARE(sortRows(w.get()), QStringList{QStringLiteral("|")});
    run(w.get(), QStringLiteral("add:经手人"));
    QCOMPARE(sortRows(w.get()), QStringList{QStringLiteral("经手人|降")});
    QVERIFY(m_host->shown.isEmpty());
}

void TestPaiXuSeZhi::directionIsPickedFromItsList()
{
    TCols_zo l = headerLayout();
    l.SortType = MuiltFieldSort;
    auto w = open(&l);
    // Key presses reach the grid only in the active window with focus, so the test waits for
    // activation before typing.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    TMyStringGrid *g = grid(w.get());
    g->setFocus();

    // The caption cannot be edited.
    QTest::keyClick(g, Qt::Key_F2);
    QVERIFY(!g->inplaceEditor() || !g->inplaceEditor()->isVisible());
    QTest::keyClicks(g, QStringLiteral("x"));
    QCOMPARE(g->cell(0, 1), QStringLiteral("单据编号"));

    // The direction opens its list of 升 and 降.
    QTest::keyClick(g, Qt::Key_Right);
    QCOMPARE(g->col(), 1);
    QTest::keyClick(g, Qt::Key_F2);
    TInplaceEditListMy *ed = g->inplaceEditor();
    QVERIFY(ed && ed->isVisible());
    QCOMPARE(ed->editStyle(), EditStyle::PickList);
    // Alt+Down opens the pick list of 升 and 降; clicking 升 writes it to the cell, and saving stores
    // it as "asc".
    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QListWidget *list = ed->pickList();
    QVERIFY(list->isVisible());
    QCOMPARE(ed->pickItems(), (QStringList{QStringLiteral("升"), QStringLiteral("降")}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(g->cell(1, 1), QStringLiteral("升"));

    click(w.get(), "btn5");
    QVERIFY(w->HadSave);
    QCOMPARE(l.SortValues, QStringList{QStringLiteral("asc")});
}

void TestPaiXuSeZhi::saving_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<int>("savedType");
    QTest::addColumn<QStringList>("savedFields");
    QTest::addColumn<QStringList>("savedValues");
    QTest::addColumn<QString>("orderBy");

    const QStringList djbh{QStringLiteral("DJBH")};
    // Trace: multi; 客户名称 is added as row 2, set to 升 and moved up, so the save gives KHMC asc,
    // DJBH desc. Saved directions are lower case, while the single-mode OrderBy values below read
    // "DJBH DESC", taken from SortField rather than the list.
    QTest::newRow("multi: 客户名称 升, 单据编号 降")
        << int(SingleFieldSort) << djbh << QStringLiteral("multi;add:客户名称;dir:升;up") << QString()
        << int(MuiltFieldSort) << QStringList{QStringLiteral("KHMC"), QStringLiteral("DJBH")}
        << QStringList{QStringLiteral("asc"), QStringLiteral("desc")} << QStringLiteral("KHMC asc,DJBH desc");
    // The list is stored in both modes; title clicks keep using SortField.
    QTest::newRow("single keeps the list it shows")
        << int(MuiltFieldSort) << djbh << QStringLiteral("add:经手人;single") << QString() << int(SingleFieldSort)
        << QStringList{QStringLiteral("DJBH"), QStringLiteral("JSR")}
        << QStringList{QStringLiteral("desc"), QStringLiteral("desc")} << QStringLiteral("DJBH DESC");
    QTest::newRow("single with an empty list")
        << int(MuiltFieldSort) << djbh << QStringLiteral("remove;single") << QString() << int(SingleFieldSort)
        << QStringList() << QStringList() << QStringLiteral("DJBH DESC");
    QTest::newRow("a typed direction other than 升 is descending")
        << int(MuiltFieldSort) << djbh << QStringLiteral("dir:up") << QString() << int(MuiltFieldSort) << djbh
        << QStringList{QStringLiteral("desc")} << QStringLiteral("DJBH desc");
    // A refused save has savedType −1 and empty expectations; only the message and the unchanged
    // layout are checked.
    QTest::newRow("multi with an empty list")
        << int(MuiltFieldSort) << djbh << QStringLiteral("remove")
        << QStringLiteral("多列排序时，至少有一个列参与排序！") << -1 << QStringList() << QStringList() << QString();
    // A sort field that names no column leaves its row without a caption.
    QTest::newRow("unknown column in row 2")
        << int(MuiltFieldSort) << QStringList{QStringLiteral("KHMC"), QStringLiteral("GONE")} << QString()
        << QStringLiteral("第2行的列不存在！") << -1 << QStringList() << QStringList() << QString();
    // With both an unknown column and no mode chosen, only the column message appears, so that
    // check comes first.
    QTest::newRow("unknown column is checked before the mode")
        << int(MuiltFieldSort) << QStringList{QStringLiteral("GONE")} << QStringLiteral("none")
        << QStringLiteral("第1行的列不存在！") << -1 << QStringList() << QStringList() << QString();
    QTest::newRow("neither choice") << int(SingleFieldSort) << djbh << QStringLiteral("none")
                                    << QStringLiteral("请指定排序方式！") << -1 << QStringList() << QStringList()
                                    << QString();
}

void TestPaiXuSeZhi::saving()
{
    QFETCH(int, type);
    QFETCH(QStringList, fields);
    QFETCH(QString, steps);
    QFETCH(QString, message);
    QFETCH(int, savedType);
    QFETCH(QStringList, savedFields);
    QFETCH(QStringList, savedValues);
    QFETCH(QString, orderBy);

    TCols_zo l = headerLayout();
    l.SortType = TSortType(type);
    l.SortFields = fields;
    // One "DESC" per field keeps SortFields and SortValues the same length.
    l.SortValues = QStringList(fields.size(), QStringLiteral("DESC"));
    const TCols_zo before = l;
    auto w = open(&l);
    run(w.get(), steps);
    click(w.get(), "btn5");

    // A refused save shows exactly one information box, keeps the window open, leaves HadSave
    // false and changes nothing in the layout.
    if (!message.isEmpty()) {
        QCOMPARE(m_host->messages(), QStringList{message});
        QCOMPARE(m_host->shown.last().caption, kTipCaption);
        QVERIFY(w->isVisible());
        QVERIFY(!w->HadSave);
        QCOMPARE(l, before);
        return;
    }
    // A successful save shows no message, closes with Accepted and writes only SortType,
    // SortFields and SortValues.
    QVERIFY(m_host->shown.isEmpty());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(w->HadSave);
    QCOMPARE(int(l.SortType), savedType);
    QCOMPARE(l.SortFields, savedFields);
    QCOMPARE(l.SortValues, savedValues);
    QCOMPARE(l.OrderBy(), orderBy);
    // Only the sort list and type change.
    QCOMPARE(l.SortField, before.SortField);
    QCOMPARE(l.SortValue, before.SortValue);
    QCOMPARE(l.ColInfos, before.ColInfos);
}

void TestPaiXuSeZhi::unknownSortTypeClosesUnsaved()
{
    TCols_zo l = headerLayout();
    l.SortType = TSortType(5); // as read unchecked from a layout file
    const TCols_zo before = l;
    // Not shown first: exec() itself meets the unknown type, shows 传入类型错误！ and returns Rejected
    // without any user action.
    TFrmPaiXuSeZhi w;
    w.Lbzd = &l;
    QCOMPARE(w.exec(), int(QDialog::Rejected));
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("传入类型错误！")});
    QCOMPARE(m_host->shown.last().caption, kTipCaption);
    QVERIFY(!w.HadSave);
    QCOMPARE(l, before);
}

void TestPaiXuSeZhi::cancelLeavesLayoutAsItWas()
{
    TCols_zo l = headerLayout();
    const TCols_zo before = l;
    auto w = open(&l);
    // Several edits are pending when btn6 is pressed: a mode change, an added row with 升, a move
    // and a second addition.
    run(w.get(), QStringLiteral("multi;add:客户名称;dir:升;up;add:备注"));
    click(w.get(), "btn6");
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!w->HadSave);
    QCOMPARE(l, before);
}

// Creates the application and runs every slot; the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TestPaiXuSeZhi)
#include "tst_paixusezhi.moc"
