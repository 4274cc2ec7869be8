/*
 * Qt Test cases that open the column settings window (TFrmColInfoSet) on a TCols_zo layout, act on
 * it as a user would through the list grid, btn1–btn6 and the se1 spin box, and then check what it
 * lists and what it writes back. Each test builds a layout from a built-in set, opens the window
 * on a pointer to it with open(), moves through the list with selectRow and click, and compares
 * rows() or the layout against a copy taken before opening. init and cleanup give every test a
 * fresh ScriptedDialogHost, whose shown list and messages() tell whether a message appeared, which
 * text it had and under which caption. The layout is expected to change only through btn5; each
 * way of cancelling must leave it equal to its copy.
 */
#include "ChildByName.h"
#include "ScriptedDialogHost.h"
#include "controls/MyStringGrid.h"
#include "data/LbzdSetPro.h"
#include "gridsettings/ColInfoSet.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using TestUi::child;

namespace {

// Caption the tests use to tell the information box from the plain message dialog: noSelectableRow
// expects it on every message, while a refused toggle in toggleSwapsOnlyFreeModes must appear
// without it.
const QString kTipCaption = QStringLiteral("友情提示：");

// The built-in layouts the tests open, by a short name.
TCols_zo layoutNamed(const QString &name)
{
    // A name matching none of the three leaves the layout default-constructed, because no set
    // function runs.
    TCols_zo l;
    if (name == u"header")
        ShdZbzdSetPro(l);
    else if (name == u"lines")
        ShdCbzdSetPro(l);
    else if (name == u"chart")
        TbSpZbzdSetPro(l);
    return l;
}

// Columns by DbZdm in their stored order, so one comparison checks both which columns a save kept
// and the position it gave each one.
QStringList dbZdms(const TCols_zo &l)
{
    QStringList out;
    for (const TColInfo_zo &c : l.ColInfos)
        out << c.DbZdm;
    return out;
}

} // namespace

// Each slot opens its own window and layout; the only state kept between slots is m_host, and init
// and cleanup replace it.
class TestColInfoSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listsTheColumnsOfItsMode_data();
    void listsTheColumnsOfItsMode();
    void savingHeaderPutsUnlistedColumnsLast();
    void savingLinesInFillMode();
    void toggleSwapsOnlyFreeModes_data();
    void toggleSwapsOnlyFreeModes();
    void movesAtTheEdgesChangeNothing();
    void alignmentCycles_data();
    void alignmentCycles();
    void unknownAlignmentIsKept();
    void noSelectableRow();
    void lockedColumnBox_data();
    void lockedColumnBox();
    void cancelLeavesLayoutAsItWas_data();
    void cancelLeavesLayoutAsItWas();
    void repeatedCaptionsStayTiedToTheirColumns();

private:
    std::unique_ptr<TFrmColInfoSet> open(TCols_zo *layout, TSetType type);
    TMyStringGrid *grid(QWidget *w) { return child<TMyStringGrid>(w, "StrGrd1"); }
    // A real mouse click, so the button's clicked signal fires as it would for a user, rather than
    // a direct call to the handler.
    void click(QWidget *w, const char *button) { QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton); }
    // Selects a list row as the user does, by a click on its caption.
    void selectRow(QWidget *w, int row);
    // The list rows below the titles as "number|caption|alignment|mode".
    QStringList rows(QWidget *w);


    // Owned through a raw pointer: created in init, deleted in cleanup, so recorded messages never
    // carry over from one test to the next.
    ScriptedDialogHost *m_host = nullptr;
};

void TestColInfoSet::init()
{
    m_host = new ScriptedDialogHost;
}

void TestColInfoSet::cleanup()
{
    delete m_host;
}

// Lbzd, ShowType and HasSave are all assigned before show(), and the list is already filled from
// them when open returns, as the tests read rows straight away. HasSave starts false, so a true
// value afterwards can only come from the window. A window that is never exposed ends the whole
// run with qFatal rather than failing a single case.
std::unique_ptr<TFrmColInfoSet> TestColInfoSet::open(TCols_zo *layout, TSetType type)
{
    auto w = std::make_unique<TFrmColInfoSet>();
    w->Lbzd = layout;
    w->ShowType = type;
    w->HasSave = false;
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qFatal("the column settings window did not show");
    return w;
}

void TestColInfoSet::selectRow(QWidget *w, int row)
{
    TMyStringGrid *g = grid(w);
    // Scrolling the row to the top first makes its cell visible; for a row outside the view
    // cellRect comes back empty and the click below would miss it.
    g->setTopRow(row);
    const QRect r = g->cellRect(1, row);
    if (r.isEmpty())
        qFatal("row %d is not in view", row);
    // The click lands in the middle of the caption column, in viewport coordinates, because the
    // grid takes mouse presses on its viewport.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    // Checking the selection here stops a missed click from being reported later as a wrong result
    // from the window.
    if (g->row() != row)
        qFatal("row %d was not selected", row);
}

QStringList TestColInfoSet::rows(QWidget *w)
{
    TMyStringGrid *g = grid(w);
    QStringList out;
    // Starting at 1 skips the title row; the cells are joined with '|', so a row of four empty
    // cells reads "|||", which noSelectableRow expects.
    for (int r = 1; r < g->rowCount(); ++r)
        out << g->rowStrings(r).join(u'|');
    return out;
}

void TestColInfoSet::listsTheColumnsOfItsMode_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("modeTitle");
    QTest::addColumn<QString>("toggleCaption");
    QTest::addColumn<bool>("lockedBoxShown");

    // Title and btn4 caption shared by every display-mode row; only fill mode uses different ones.
    const QString xsTitle = QStringLiteral("是否显示");
    const QString xsToggle = QStringLiteral("切换是否显示");
    // LSH is always hidden in data grids: not offered.
    QTest::newRow("header, display mode")
        << "header" << int(Xs)
        << QStringList{QStringLiteral("1|单据编号|中间对齐|显示"), QStringLiteral("2|订单号|中间对齐|显示"), QStringLiteral("3|客户名称|中间对齐|显示"),
                       QStringLiteral("4|经手人|中间对齐|显示"), QStringLiteral("5|业务日期|中间对齐|显示"), QStringLiteral("6|录入时间|中间对齐|显示"),
                       QStringLiteral("7|录入员|中间对齐|显示"), QStringLiteral("8|已打印|中间对齐|显示"), QStringLiteral("9|有效|中间对齐|显示"),
                       QStringLiteral("10|已入账|中间对齐|显示"), QStringLiteral("11|单据金额|中间对齐|显示"), QStringLiteral("12|备注|中间对齐|显示")}
        << xsTitle << xsToggle << true;
    // In the entry grid LSH and XH are never filled in; the rest by their fill mode.
    QTest::newRow("lines, fill mode")
        << "lines" << int(Tx)
        << QStringList{QStringLiteral("1|商品名称|中间对齐|必填"), QStringLiteral("2|型号规格|中间对齐|填写"), QStringLiteral("3|单位|中间对齐|填写"),
                       QStringLiteral("4|单价|中间对齐|必填"), QStringLiteral("5|数量|中间对齐|必填"), QStringLiteral("6|金额|中间对齐|必填"),
                       QStringLiteral("7|备注|中间对齐|填写")}
        << QStringLiteral("是否填写") << QStringLiteral("切换是否填写") << false;
    // The same layout in a data grid lists XH, whose display mode is free.
    QTest::newRow("lines, display mode")
        << "lines" << int(Xs)
        << QStringList{QStringLiteral("1|序号|中间对齐|显示"), QStringLiteral("2|商品名称|中间对齐|显示"), QStringLiteral("3|型号规格|中间对齐|显示"),
                       QStringLiteral("4|单位|中间对齐|显示"), QStringLiteral("5|单价|中间对齐|显示"), QStringLiteral("6|数量|中间对齐|显示"),
                       QStringLiteral("7|金额|中间对齐|显示"), QStringLiteral("8|备注|中间对齐|显示")}
        << xsTitle << xsToggle << true;
    // Here 商品名称 and 型号规格 carry the always-shown mode and are listed as 必显;
    // toggleSwapsOnlyFreeModes relies on row 1 of this layout to test the refused toggle.
    QTest::newRow("chart, always shown columns")
        << "chart" << int(Xs)
        << QStringList{QStringLiteral("1|商品名称|中间对齐|必显"), QStringLiteral("2|型号规格|中间对齐|必显"), QStringLiteral("3|销售金额|中间对齐|显示")}
        << xsTitle << xsToggle << true;
}

void TestColInfoSet::listsTheColumnsOfItsMode()
{
    QFETCH(QString, layout);
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    QFETCH(QString, modeTitle);
    QFETCH(QString, toggleCaption);
    QFETCH(bool, lockedBoxShown);

    // Checks the window's fixed frame (title, bold heading, four grid columns at widths 25, 105,
    // 70 and 70, whole-row selection, the six button captions) and then the rows of the given
    // layout and mode.
    TCols_zo l = layoutNamed(layout);
    auto w = open(&l, TSetType(type));
    QCOMPARE(w->windowTitle(), QStringLiteral("列设置"));
    QLabel *heading = child<QLabel>(w.get(), "lbl1");
    QCOMPARE(heading->text(), QStringLiteral("列显示设置"));
    QVERIFY(heading->font().bold());

    TMyStringGrid *g = grid(w.get());
    QCOMPARE(g->colCount(), 4);
    QCOMPARE(g->rowStrings(0),
             (QStringList{QStringLiteral("序号"), QStringLiteral("列名"), QStringLiteral("对齐方式"), modeTitle}));
    QCOMPARE((QList<int>{g->colWidth(0), g->colWidth(1), g->colWidth(2), g->colWidth(3)}),
             (QList<int>{25, 105, 70, 70}));
    QVERIFY(g->options() & TCustomGridMy::goRowSelect);
    QCOMPARE(rows(w.get()), expected);
    // Opening selects the first listed row, which lets later tests press buttons without selecting
    // one first.
    QCOMPARE(g->row(), 1);

    QCOMPARE(child<QPushButton>(w.get(), "btn4")->text(), toggleCaption);
    QCOMPARE(child<QLabel>(w.get(), "lbl2")->text(), QStringLiteral("左侧锁定列"));
    // The locked-column label and box are shown only in display mode; the fill-mode row expects
    // both hidden.
    QCOMPARE(child<QLabel>(w.get(), "lbl2")->isVisible(), lockedBoxShown);
    QCOMPARE(child<QSpinBox>(w.get(), "se1")->isVisible(), lockedBoxShown);
    const QStringList captions{QStringLiteral("向上移动"), QStringLiteral("向下移动"), QStringLiteral("切换对齐方式"),
                               toggleCaption, QStringLiteral("保存当前设置"), QStringLiteral("取消不作保存")};
    // Names "btn1" to "btn6" are built from i + 1, so captions[0] is btn1's caption and
    // toggleCaption is btn4's.
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(child<QPushButton>(w.get(), QByteArray("btn" + QByteArray::number(i + 1)).constData())->text(),
                 captions.at(i));
    // Opening alone must raise no message.
    QVERIFY(m_host->shown.isEmpty());
}

void TestColInfoSet::savingHeaderPutsUnlistedColumnsLast()
{
    TCols_zo l = layoutNamed(QStringLiteral("header"));
    const TCols_zo before = l;
    auto w = open(&l, Xs);

    // 客户名称 to the top, 订单号 hidden, 单据编号 from centre to left, two locked columns.
    selectRow(w.get(), 3);
    click(w.get(), "btn1");
    // After two presses of btn1 the list reads 客户名称, 单据编号, 订单号, so the next selectRow(3) reaches
    // 订单号 and selectRow(2) reaches 单据编号.
    click(w.get(), "btn1");
    QCOMPARE(grid(w.get())->row(), 1);
    selectRow(w.get(), 3);
    click(w.get(), "btn4");
    selectRow(w.get(), 2);
    click(w.get(), "btn3");
    QCOMPARE(rows(w.get()).mid(0, 3),
             (QStringList{QStringLiteral("1|客户名称|中间对齐|显示"), QStringLiteral("2|单据编号|左对齐|显示"), QStringLiteral("3|订单号|中间对齐|隐藏")}));
    // Setting the value directly, as the box's range is tested separately in lockedColumnBox.
    child<QSpinBox>(w.get(), "se1")->setValue(2);
    QCOMPARE(l, before); // nothing reaches the layout before saving

    // btn5 saves, closes the window with Accepted and sets HasSave.
    click(w.get(), "btn5");
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(w->HasSave);
    // LSH is never listed in display mode; it comes after all twelve listed columns, in the order
    // the list left them.
    QCOMPARE(dbZdms(l), (QStringList{QStringLiteral("KHMC"), QStringLiteral("DJBH"), QStringLiteral("DDH"), QStringLiteral("JSR"), QStringLiteral("YWRQ"), QStringLiteral("LRSJ"), QStringLiteral("LRY"),
                                     QStringLiteral("YDY"), QStringLiteral("YX"), QStringLiteral("YRZ"), QStringLiteral("DJJE"), QStringLiteral("BZ"), QStringLiteral("LSH")}));
    // Everything but the edited values is the column as it was.
    for (const TColInfo_zo &c : std::as_const(l.ColInfos)) {
        // Looked up by DbZdm because positions changed; the whole TColInfo_zo is compared, so a
        // change to any field other than the two expected edits fails.
        TColInfo_zo expected = before.ColInfos.at(before.IndexOfDbZdm(c.DbZdm));
        if (c.DbZdm == u"DJBH")
            expected.Dqfs = dqfsLeft;
        if (c.DbZdm == u"DDH")
            expected.XSFS = lxsYinCang;
        QCOMPARE(c, expected);
    }
    // The value 2 comes from the spin box, written only on save.
    QCOMPARE(l.FSuoDinLieSu, 2);
    // The sort settings are not this window's.
    QCOMPARE(l.SortFields, before.SortFields);
    QCOMPARE(l.SortField, before.SortField);
    QVERIFY(m_host->shown.isEmpty());

    // Saving again without changes only keeps what is there.
    const TCols_zo saved = l;
    // A second window on the saved layout, closed with btn5 and no edits, must write back exactly
    // what it found.
    auto again = open(&l, Xs);
    click(again.get(), "btn5");
    QCOMPARE(l, saved);
}

void TestColInfoSet::savingLinesInFillMode()
{
    TCols_zo l = layoutNamed(QStringLiteral("lines"));
    // The display mode is set before opening to show that saving in fill mode never touches XSFS.
    l.ColInfos[l.IndexOfDbZdm(QStringLiteral("DW"))].XSFS = lxsYinCang; // hidden in the list's line grid
    l.FSuoDinLieSu = 1;
    const TCols_zo before = l;
    auto w = open(&l, Tx);

    selectRow(w.get(), 7); // 备注 to the top
    // Six presses carry 备注 from row 7 to row 1, giving 备注, 商品名称, 型号规格, 单位, … so rows 3 and 4 below
    // are 型号规格 and 单位.
    for (int i = 0; i < 6; ++i)
        click(w.get(), "btn1");
    selectRow(w.get(), 3); // 型号规格 not filled in
    click(w.get(), "btn4");
    selectRow(w.get(), 4); // 单位: off and on again
    // Two toggles bring 单位 back to 填写, so its column must be saved as it was.
    click(w.get(), "btn4");
    click(w.get(), "btn4");
    click(w.get(), "btn5");

    QVERIFY(w->HasSave);
    // LSH and XH are not listed in fill mode and follow the seven listed columns.
    QCOMPARE(dbZdms(l), (QStringList{QStringLiteral("BZ"), QStringLiteral("SPMC"), QStringLiteral("XHGG"), QStringLiteral("DW"), QStringLiteral("DJ"), QStringLiteral("SL"), QStringLiteral("JE"),
                                     QStringLiteral("LSH"), QStringLiteral("XH")}));
    for (const TColInfo_zo &c : std::as_const(l.ColInfos)) {
        TColInfo_zo expected = before.ColInfos.at(before.IndexOfDbZdm(c.DbZdm));
        if (c.DbZdm == u"XHGG")
            expected.TXfs = ltxBuTian;
        QCOMPARE(c, expected); // display modes (DW hidden) untouched in fill mode
    }
    // The stored count of 1 is kept because the locked-column box is hidden in fill mode.
    QCOMPARE(l.FSuoDinLieSu, 1);
}

void TestColInfoSet::toggleSwapsOnlyFreeModes_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cycle"); // the mode after 0, 1, 2 clicks; one entry: refused
    QTest::addColumn<QString>("message");

    // Row 2 is a column whose mode is free; row 1 of the chart and lines layouts holds an
    // always-shown or must-fill column.
    QTest::newRow("shown and hidden swap") << "header" << int(Xs) << 2
                                           << QStringList{QStringLiteral("显示"), QStringLiteral("隐藏"), QStringLiteral("显示")} << QString();
    QTest::newRow("filled and not filled swap") << "lines" << int(Tx) << 2
                                                << QStringList{QStringLiteral("填写"), QStringLiteral("不填"), QStringLiteral("填写")} << QString();
    QTest::newRow("always shown refused") << "chart" << int(Xs) << 1 << QStringList{QStringLiteral("必显")}
                                          << QStringLiteral("该列为“必显”或者“必隐”列不能更改显示方式！");
    QTest::newRow("must fill refused") << "lines" << int(Tx) << 1 << QStringList{QStringLiteral("必填")}
                                       << QStringLiteral("该列为“必填”或者“必不填”列不能更改显示方式！");
}

void TestColInfoSet::toggleSwapsOnlyFreeModes()
{
    QFETCH(QString, layout);
    QFETCH(int, type);
    QFETCH(int, row);
    QFETCH(QStringList, cycle);
    QFETCH(QString, message);

    TCols_zo l = layoutNamed(layout);
    auto w = open(&l, TSetType(type));
    selectRow(w.get(), row);
    const QStringList start = rows(w.get());
    TMyStringGrid *g = grid(w.get());
    // An empty message means the mode is free: the cell in column 3 is read before each press, so
    // a three-entry cycle checks the start value and the values after one and two presses.
    if (message.isEmpty()) {
        for (int clicks = 0; clicks < cycle.size(); ++clicks) {
            QCOMPARE(g->cell(3, row), cycle.at(clicks));
            click(w.get(), "btn4");
        }
        QVERIFY(m_host->shown.isEmpty());
        return;
    }
    // A refused toggle changes no row, shows exactly the one message given and leaves the window
    // open.
    click(w.get(), "btn4");
    QCOMPARE(rows(w.get()), start);
    QCOMPARE(m_host->messages(), QStringList{message});
    // The plain message dialog, not the information box.
    QVERIFY(m_host->shown.last().caption != kTipCaption);
    QVERIFY(w->isVisible());
}

void TestColInfoSet::movesAtTheEdgesChangeNothing()
{
    TCols_zo l = layoutNamed(QStringLiteral("header"));
    auto w = open(&l, Xs);
    TMyStringGrid *g = grid(w.get());
    const QStringList start = rows(w.get());

    // Row 1 is already selected on opening, so this press tests the top edge without calling
    // selectRow.
    click(w.get(), "btn1"); // first row up
    QCOMPARE(rows(w.get()), start);
    QCOMPARE(g->row(), 1);

    // Row 12 is the last of the twelve header columns listed in display mode.
    selectRow(w.get(), 12);
    click(w.get(), "btn2"); // last row down
    QCOMPARE(rows(w.get()), start);
    QCOMPARE(g->row(), 12);

    // In between, the row and its number travel together and the selection follows.
    selectRow(w.get(), 2);
    // Moving 订单号 down from row 2 swaps it with 客户名称, and the numbers still read 1, 2, 3, 4 from
    // the top.
    click(w.get(), "btn2");
    QCOMPARE(rows(w.get()).mid(0, 4), (QStringList{QStringLiteral("1|单据编号|中间对齐|显示"), QStringLiteral("2|客户名称|中间对齐|显示"),
                                                   QStringLiteral("3|订单号|中间对齐|显示"), QStringLiteral("4|经手人|中间对齐|显示")}));
    QCOMPARE(g->row(), 3);
    // Pressing btn1 on the moved row restores the starting list exactly and selects row 2 again.
    click(w.get(), "btn1");
    QCOMPARE(rows(w.get()), start);
    QCOMPARE(g->row(), 2);
    QVERIFY(m_host->shown.isEmpty());
}

void TestColInfoSet::alignmentCycles_data()
{
    QTest::addColumn<int>("start"); // Dqfs of 单据编号
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("saved");

    // Columns are start Dqfs, btn3 presses, text shown and Dqfs saved; by these rows 0 is 左对齐, 1
    // 右对齐 and 2 中间对齐, and each press steps centre, left, right, centre. For example, start 2 with
    // two presses passes 左对齐 and ends at 右对齐, which is saved as 1.
    QTest::newRow("centre, untouched") << 2 << 0 << QStringLiteral("中间对齐") << 2;
    QTest::newRow("centre to left") << 2 << 1 << QStringLiteral("左对齐") << 0;
    QTest::newRow("centre, left, right") << 2 << 2 << QStringLiteral("右对齐") << 1;
    QTest::newRow("a full round") << 2 << 3 << QStringLiteral("中间对齐") << 2;
    QTest::newRow("left to right") << 0 << 1 << QStringLiteral("右对齐") << 1;
    QTest::newRow("right to centre") << 1 << 1 << QStringLiteral("中间对齐") << 2;
}

void TestColInfoSet::alignmentCycles()
{
    QFETCH(int, start);
    QFETCH(int, clicks);
    QFETCH(QString, text);
    QFETCH(int, saved);

    TCols_zo l = layoutNamed(QStringLiteral("header"));
    // 单据编号 is the first listed row and is selected on opening, so the presses below act on it
    // without selectRow; cell(2, 1) is its alignment.
    l.ColInfos[l.IndexOfDbZdm(QStringLiteral("DJBH"))].Dqfs = quint8(start);
    auto w = open(&l, Xs);
    for (int i = 0; i < clicks; ++i)
        click(w.get(), "btn3");
    QCOMPARE(grid(w.get())->cell(2, 1), text);
    click(w.get(), "btn5");
    QCOMPARE(int(l.ColInfos[l.IndexOfDbZdm(QStringLiteral("DJBH"))].Dqfs), saved);
}

void TestColInfoSet::unknownAlignmentIsKept()
{
    // A layout file may hold an alignment no window writes; it shows empty and
    // is saved as it was unless the user picks one.
    TCols_zo l = layoutNamed(QStringLiteral("header"));
    // DJBH keeps 7 untouched and must show an empty cell and save 7; DDH is pressed once and, like
    // centre, steps to 左对齐, saved as 0.
    l.ColInfos[l.IndexOfDbZdm(QStringLiteral("DJBH"))].Dqfs = 7;
    l.ColInfos[l.IndexOfDbZdm(QStringLiteral("DDH"))].Dqfs = 7;
    auto w = open(&l, Xs);
    QCOMPARE(grid(w.get())->cell(2, 1), QString());
    selectRow(w.get(), 2);
    click(w.get(), "btn3");
    QCOMPARE(grid(w.get())->cell(2, 2), QStringLiteral("左对齐"));
    click(w.get(), "btn5");
    QCOMPARE(int(l.ColInfos[l.IndexOfDbZdm(QStringLiteral("DJBH"))].Dqfs), 7);
    QCOMPARE(int(l.ColInfos[l.IndexOfDbZdm(QStringLiteral("DDH"))].Dqfs), 0);
}

void TestColInfoSet::noSelectableRow()
{
    // Every column always hidden: nothing is listed, and the grid keeps one empty row.
    TCols_zo l;
    // With every column set to lxsBiYin nothing can be listed, so the grid holds one empty row and
    // no row can be selected.
    ShdMxDzZbzdSetPro(l);
    for (TColInfo_zo &c : l.ColInfos)
        c.XSFS = lxsBiYin;
    const TCols_zo before = l;
    auto w = open(&l, Xs);
    QCOMPARE(rows(w.get()), QStringList{QStringLiteral("|||")});

    // btn3 and btn4 each show 没有选择的列！ in the information box; btn1 and btn2 only have to leave the
    // empty row as it is.
    click(w.get(), "btn3");
    click(w.get(), "btn4");
    QCOMPARE(m_host->messages(), (QStringList{QStringLiteral("没有选择的列！"), QStringLiteral("没有选择的列！")}));
    for (const ScriptedDialogHost::Shown &s : std::as_const(m_host->shown))
        QCOMPARE(s.caption, kTipCaption); // the information box
    click(w.get(), "btn1");
    click(w.get(), "btn2");
    QCOMPARE(rows(w.get()), QStringList{QStringLiteral("|||")});

    click(w.get(), "btn5");
    QVERIFY(w->HasSave);
    // Saving an empty list still sets HasSave and leaves each column as it was.
    QCOMPARE(l.ColInfos, before.ColInfos);
}

void TestColInfoSet::lockedColumnBox_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("steps"); // arrow presses in the box: up when positive, down when negative
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("saved");

    QTest::newRow("shows the stored count") << int(Xs) << 3 << 0 << 3 << 3;
    QTest::newRow("changed in the box") << int(Xs) << 0 << 2 << 2 << 2;
    // The box's range is 0 to 4: presses past either end stop there, and a stored count outside it
    // is shown and saved clamped in display mode. In fill mode the hidden box still shows 4, but
    // the stored 13 is saved.
    QTest::newRow("the box stops at 4") << int(Xs) << 1 << 6 << 4 << 4;
    QTest::newRow("the box stops at 0") << int(Xs) << 2 << -5 << 0 << 0;
    QTest::newRow("more than 4 stored shows and saves 4") << int(Xs) << 13 << 0 << 4 << 4;
    QTest::newRow("a negative count shows and saves 0") << int(Xs) << -2 << 0 << 0 << 0;
    // In fill mode the box is hidden and the count is not the window's to change.
    QTest::newRow("fill mode keeps the count") << int(Tx) << 13 << 0 << 4 << 13;
}

void TestColInfoSet::lockedColumnBox()
{
    QFETCH(int, type);
    QFETCH(int, stored);
    QFETCH(int, steps);
    QFETCH(int, shown);
    QFETCH(int, saved);

    TCols_zo l = layoutNamed(QStringLiteral("header"));
    l.FSuoDinLieSu = stored;
    auto w = open(&l, TSetType(type));
    QSpinBox *box = child<QSpinBox>(w.get(), "se1");
    QCOMPARE(box->minimum(), 0);
    QCOMPARE(box->maximum(), 4);
    // Arrow presses act as a user stepping the box, so the box's own range limits the value.
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(box, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    // Typing past the range is refused as well.
    if (type == Xs) {
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("9"));
    }
    QCOMPARE(box->value(), shown);
    click(w.get(), "btn5");
    QCOMPARE(l.FSuoDinLieSu, saved);
}

void TestColInfoSet::cancelLeavesLayoutAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消不作保存") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("closing the window") << "close";
}

void TestColInfoSet::cancelLeavesLayoutAsItWas()
{
    QFETCH(QString, how);

    TCols_zo l = layoutNamed(QStringLiteral("header"));
    // SortType and FSuoDinLieSu are changed from the built-in values so the comparison also covers
    // fields the edits below could reach.
    l.SortType = MuiltFieldSort;
    l.FSuoDinLieSu = 1;
    const TCols_zo before = l;
    auto w = open(&l, Xs);
    // Before cancelling: row 4 moved up, its alignment stepped, its mode toggled and the locked
    // count set to 3, so every kind of edit is pending.
    selectRow(w.get(), 4);
    click(w.get(), "btn1");
    click(w.get(), "btn3");
    click(w.get(), "btn4");
    child<QSpinBox>(w.get(), "se1")->setValue(3);

    // Each of the three exits must reject the dialog without writing anything.
    if (how == u"button")
        click(w.get(), "btn6");
    else if (how == u"escape")
        QTest::keyClick(w.get(), Qt::Key_Escape);
    else
        w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!w->HasSave);
    QCOMPARE(l, before);
}

void TestColInfoSet::repeatedCaptionsStayTiedToTheirColumns()
{
    // Two columns under one caption: each row saves its own column, none is
    // lost or doubled.
    TCols_zo l;
    // Two columns with one caption, 备注, that differ only in DbZdm and Lk, so the saved result
    // shows whether each row kept its own column.
    TColInfo_zo a;
    a.DbZdm = QStringLiteral("BZ1");
    a.CxXsm = QStringLiteral("备注");
    TColInfo_zo b = a;
    b.DbZdm = QStringLiteral("BZ2");
    // Lk 120 on BZ2 alone lets the checks below see that the column saved first is really BZ2 with
    // its own data.
    b.Lk = 120;
    l.ColInfos << a << b;
    auto w = open(&l, Xs);
    // BZ2 is moved to row 1 and hidden; after saving it must come first with Lk 120 and
    // lxsYinCang, while BZ1 stays shown.
    selectRow(w.get(), 2);
    click(w.get(), "btn1");
    click(w.get(), "btn4");
    click(w.get(), "btn5");
    QCOMPARE(dbZdms(l), (QStringList{QStringLiteral("BZ2"), QStringLiteral("BZ1")}));
    QCOMPARE(l.ColInfos[0].Lk, 120);
    QCOMPARE(l.ColInfos[0].XSFS, lxsYinCang);
    QCOMPARE(l.ColInfos[1].XSFS, lxsXianShi);
}

// Creates the application and runs every slot; the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TestColInfoSet)
#include "tst_colinfoset.moc"
