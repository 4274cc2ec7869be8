// The delivery-note entry window driven through its object names, with the
// account set read back afterwards.

#include "TestMdiHost.h"
#include "EntryTestUtil.h"
#include "PdfPrinterHost.h"
#include "PrintTestUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "base/MyPageControl.h"
#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid.h"
#include "controls/MyStringGrid2.h"
#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "gridsettings/ColInfoSet.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanXinXi.h"
#include "platform/host/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Opt = TCustomGridMy::Option;

// Serial of the note storeNote writes; 17 characters, the length savesNewNote expects of a
// generated serial.
const QString kLsh = QStringLiteral("20110301080000000");

using TestUi::typeText;

// Looks the column up by its title with entryGridColumn, so the lookup follows columns that the
// settings reorder or remove, then reads the given row.
QString cellAt(const TFrmSonHuoDanXinXi *w, const QString &title, int row)
{
    return w->StrGrd1->cell(entryGridColumn(w->StrGrd1, title), row);
}

// A value read back from the database as plain text.
QString asText(const QVariant &v)
{
    // Decimals print through their own toString, so a stored 24.70 reads back as "24.7" and 8.50
    // as "8.5"; dates read back in ISO form.
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    if (v.userType() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}


} // namespace

// Every slot opens its own windows on a fresh environment and dialog host, with the clock fixed
// and price, quantity and amount held to 2, 0 and 2 decimals; most slots drive a new note (mode 2)
// and then read the account set back with SQL.
class TestEntryWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void captionsByMode_data();
    void captionsByMode();
    void roundingOnLeavingTheRow_data();
    void roundingOnLeavingTheRow();
    void clearedProductNameClearsItsRow();
    void longNoteGrowsTheGrid();
    void rowCountSetting_data();
    void rowCountSetting();
    void viewModeCannotBeEdited();
    void refusals_data();
    void refusals();
    void savesNewNote();
    void remembersNewWordsOnce();
    void customerRememberedWhenSaveFails();
    void changeSavesInPlace();
    void changedNotePrintedMeanwhile();
    void duplicateNumberOnChange();
    void continueAdding();
    void saveAndPrintPrintsTheNote();
    void rowsButtonsAndPopupMenu();
    void rightClickSelectsTheCell();
    void enterMovesOn();
    void closingAsksBeforeDiscarding_data();
    void closingAsksBeforeDiscarding();
    void escapeInACellTakesBackThatCellOnly();
    void enterPastTheLastRowAddsARow();
    void cellsHeldToTheirColumnLength_data();
    void cellsHeldToTheirColumnLength();
    void pickLists();
    void columnSettings();
    void settingsWrittenOnClose();
    void opensAsTabbedChild();
    void opensModally();

private:
    // Mode 2 adds, 3 adds from a copy, 1 views, 4 changes; lsh names the stored note to load and
    // is left empty when adding.
    std::unique_ptr<TFrmSonHuoDanXinXi> open(quint8 mode, const QString &lsh = QString());
    // Types text into a cell through the grid's editor.
    void putCell(TFrmSonHuoDanXinXi *w, const QString &title, int row, const QString &text);
    // Fills a line: product name, price and quantity.
    void putLine(TFrmSonHuoDanXinXi *w, int row, const QString &spmc, const QString &dj, const QString &sl);
    // Moves to another row, so the row being edited is left.
    void leaveRow(TFrmSonHuoDanXinXi *w, int toRow);
    // Writes a note header and its lines straight into shdzb and shdcb, without any window.
    void storeNote(const QString &lsh, const QString &djbh, int lines = 1);
    // Runs a scalar query and returns the value as text through asText.
    QString one(const QString &sql) { return asText(m_env->scalar(sql)); }

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestEntryWindow::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // A fixed time makes new numbers and the default business date predictable: the first number
    // of the fixed day ends in 001.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 0)));
    // Decimals the rounding checks rely on: price 2, quantity 0, amount 2.
    XtszInfo.DanJiaXiaoSu = 2;
    XtszInfo.SuLiangXiaoSu = 0;
    XtszInfo.JinEXiaoSu = 2;
}

void TestEntryWindow::cleanup()
{
    delete m_env;
    delete m_host;
}

std::unique_ptr<TFrmSonHuoDanXinXi> TestEntryWindow::open(quint8 mode, const QString &lsh)
{
    return openEntryWindow(mode, lsh);
}

void TestEntryWindow::putCell(TFrmSonHuoDanXinXi *w, const QString &title, int row, const QString &text)
{
    putEntryCell(w, title, row, text);
}

void TestEntryWindow::putLine(TFrmSonHuoDanXinXi *w, int row, const QString &spmc, const QString &dj, const QString &sl)
{
    // The name goes in first: a row without a product name has its numbers cleared when its cells
    // are left, so a price typed before it would be lost.
    putCell(w, QStringLiteral("商品名称"), row, spmc);
    putCell(w, QStringLiteral("单价"), row, dj);
    putCell(w, QStringLiteral("数量"), row, sl);
}

void TestEntryWindow::leaveRow(TFrmSonHuoDanXinXi *w, int toRow)
{
    // Selecting the remark column of another row leaves the current row; a failed QVERIFY here is
    // recorded but returns only from this helper.
    QVERIFY(w->StrGrd1->setCurrentCell(entryGridColumn(w->StrGrd1, QStringLiteral("备注")), toRow));
}

void TestEntryWindow::storeNote(const QString &lsh, const QString &djbh, int lines)
{
    // The header amount is lines*2 followed by .5, so one line gives 2.5, matching its single line
    // of 2.5, while five give 10.5 against a line sum of 12.5; viewModeCannotBeEdited uses that
    // difference.
    m_env->exec(QStringLiteral("insert into shdzb(lsh,djbh,ddh,khmc,jsr,djje,ywrq,lry,bz,yrz) values ('") + lsh +
                QStringLiteral("','") + djbh + QStringLiteral("','D-1','老客户','张三',") + QString::number(lines * 2) +
                QStringLiteral(".5,'2011-3-1','管理员','原备注',1)"));
    // Stored in reverse: the window shows them by line number.
    for (int k = lines; k >= 1; --k)
        m_env->exec(QStringLiteral("insert into shdcb(lsh,xh,spmc,xhgg,dw,dj,sl,je,bz) values ('") + lsh +
                    QStringLiteral("',") + QString::number(k) + QStringLiteral(",'商品") + QString::number(k) +
                    QStringLiteral("','规格','个',1.25,2,2.5,'行备注')"));
}

void TestEntryWindow::captionsByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption"); // empty: refused and closed
    QTest::newRow("add") << 2 << "送货单据信息 @ 添加";
    QTest::newRow("add from a copy") << 3 << "送货单据信息 @ 添加";
    QTest::newRow("view") << 1 << "送货单据信息 @ 查看";
    QTest::newRow("change") << 4 << "送货单据信息 @ 修改";
    // Seven is no mode, so the window is refused with a message and closes; the empty caption
    // marks that case.
    QTest::newRow("unknown mode") << 7 << "";
}

void TestEntryWindow::captionsByMode()
{
    QFETCH(int, mode);
    QFETCH(QString, caption);
    storeNote(kLsh, QStringLiteral("No.20110301001"));
    // Adding modes get kLsh too; mode 2 still shows an empty header while mode 3 loads the stored
    // note under a new number.
    auto w = open(quint8(mode), kLsh);
    if (caption.isEmpty()) {
        QCOMPARE(m_host->lastMessage(), QStringLiteral("载入参数选项错误！"));
        // Waits, because the window may still be visible right after the message.
        QTRY_VERIFY(!w->isVisible());
        return;
    }
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lbl1"))->text(), caption);
    // The number field is read-only in every accepted mode, and the length limits are the same for
    // all modes.
    QVERIFY(w->EdtDanJuBianHao->isReadOnly());
    QCOMPARE(w->EdtDanJuBianHao->maxLength(), 21);
    QCOMPARE(w->EdtDinDanHao->maxLength(), 20);
    QCOMPARE(w->CbbJinSouRen->lineEdit()->maxLength(), 10);
    QCOMPARE(w->CbbKeHuMinCen->lineEdit()->maxLength(), 20);
    QCOMPARE(w->EdtBeiZu->maxLength(), 100);
    const bool adding = mode == 2 || mode == 3;
    // A new note shows a preview number; stored ones show their own.
    QCOMPARE(w->EdtDanJuBianHao->text(), adding ? QStringLiteral("No.20110305001") : QStringLiteral("No.20110301001"));
    // Continue-adding is offered only when adding, and the save button is hidden only in view
    // mode, where the print button drops the save from its label.
    QCOMPARE(w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->isVisibleTo(w.get()), adding);
    QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->isVisibleTo(w.get()), mode != 1);
    QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("btnBaoCunDaYin"))->text(),
             mode == 1 ? QStringLiteral("打印") : QStringLiteral("保存/打印"));
    // Dhkck is the default choice; settingsWrittenOnClose shows that choosing it makes
    // ShdXxIsShowModal true.
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("RBtnDhkck"))->isChecked());
    if (mode != 2) {
        // Loaded: header, amount with its decimals, settled flag, lines.
        QCOMPARE(w->CbbKeHuMinCen->currentText(), QStringLiteral("老客户"));
        QCOMPARE(w->CbbJinSouRen->currentText(), QStringLiteral("张三"));
        QCOMPARE(w->EdtDinDanHao->text(), QStringLiteral("D-1"));
        QCOMPARE(w->EdtBeiZu->text(), QStringLiteral("原备注"));
        QCOMPARE(w->DtpYeWuRiQi->date(), QDate(2011, 3, 1));
        // The stored amount 2.5 is shown with the two amount decimals.
        QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("2.50"));
        QVERIFY(w->ChkYiRuZang->isChecked());
        QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 1), QStringLiteral("商品1"));
        QCOMPARE(cellAt(w.get(), QStringLiteral("单价"), 1), QStringLiteral("1.25"));
        QCOMPARE(cellAt(w.get(), QStringLiteral("数量"), 1), QStringLiteral("2"));
        QCOMPARE(cellAt(w.get(), QStringLiteral("金额"), 1), QStringLiteral("2.50"));
    } else {
        // A new note starts with the signed-in operator as handler, no customer and the clock's
        // day as business date.
        QCOMPARE(w->CbbJinSouRen->currentText(), QStringLiteral("管理员"));
        QVERIFY(w->CbbKeHuMinCen->currentText().isEmpty());
        QCOMPARE(w->DtpYeWuRiQi->date(), QDate(2011, 3, 5));
    }
    // The grid waits on the amount column, whose cells are not edited.
    QCOMPARE(w->StrGrd1->col(), entryGridColumn(w->StrGrd1, QStringLiteral("金额")));
}

void TestEntryWindow::roundingOnLeavingTheRow_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("dj");
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("je");
    // Price 2 decimals, quantity 0, amount 2.
    QTest::newRow("price rounded") << "12.346"
                                   << "2"
                                   << "12.35"
                                   << "2"
                                   << "24.70";
    QTest::newRow("quantity rounded, amount uses it") << "12.346"
                                                      << "2.5"
                                                      << "12.35"
                                                      << "3"
                                                      << "37.05";
    QTest::newRow("not a number stays as typed") << "12,5"
                                                 << "2"
                                                 << "12,5"
                                                 << "2"
                                                 << "";
}

void TestEntryWindow::roundingOnLeavingTheRow()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    auto w = open(2);
    putLine(w.get(), 1, QStringLiteral("钢管"), price, quantity);
    // Leaving row 1 is what triggers the rounding and the amount.
    leaveRow(w.get(), 2);
    QTEST(cellAt(w.get(), QStringLiteral("单价"), 1), "dj");
    QTEST(cellAt(w.get(), QStringLiteral("数量"), 1), "sl");
    QTEST(cellAt(w.get(), QStringLiteral("金额"), 1), "je");
    // QTEST already compared je; it is fetched again for the total, where an empty amount means a
    // total of 0.00.
    QFETCH(QString, je);
    QCOMPARE(w->EdtDanJuJinE->text(), je.isEmpty() ? QStringLiteral("0.00") : je);
}

void TestEntryWindow::clearedProductNameClearsItsRow()
{
    auto w = open(2);
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("12.346"), QStringLiteral("2"));
    putLine(w.get(), 2, QStringLiteral("接头"), QStringLiteral("1"), QStringLiteral("3"));
    leaveRow(w.get(), 3);
    // 24.70 from row 1 plus 1 x 3 = 3.00 from row 2.
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("27.70"));
    putCell(w.get(), QStringLiteral("商品名称"), 1, QString());
    // Leaving the cell, even within the row, clears the row's numbers.
    QVERIFY(w->StrGrd1->setCurrentCell(entryGridColumn(w->StrGrd1, QStringLiteral("型号规格")), 1));
    for (const QString &title : {QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")})
        QVERIFY2(cellAt(w.get(), title, 1).isEmpty(), qPrintable(title));
    // Only row 2's 3.00 remains in the total.
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("3.00"));
}

void TestEntryWindow::longNoteGrowsTheGrid()
{
    // Fifteen lines, more than the default eight rows.
    storeNote(kLsh, QStringLiteral("No.20110301001"), 15);
    auto w = open(4, kLsh);
    // The grid grows to 16 rows: the lines take rows 1 to 15, with row 0 above them holding no
    // line.
    QCOMPARE(w->StrGrd1->rowCount(), 16);
    for (int k = 1; k <= 15; ++k)
        QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), k), QStringLiteral("商品") + QString::number(k));
    QCOMPARE(cellAt(w.get(), QStringLiteral("备注"), 15), QStringLiteral("行备注"));
}

void TestEntryWindow::rowCountSetting_data()
{
    QTest::addColumn<QString>("stored"); // empty: none
    QTest::addColumn<int>("rows");
    // Stored counts below eight (none, 1 and 0) give the default 8; 12 is used as stored.
    QTest::newRow("none") << "" << 8;
    QTest::newRow("one") << "1" << 8;
    QTest::newRow("zero") << "0" << 8;
    QTest::newRow("twelve") << "12" << 12;
}

void TestEntryWindow::rowCountSetting()
{
    QFETCH(QString, stored);
    QFETCH(int, rows);
    // Written to the account set's ini file before the window opens.
    if (!stored.isEmpty())
        IniWriteStr(QStringLiteral("StrGrd1RowCount"), QStringLiteral("ShdXxSName"), stored, ZtInfo.IniFile);
    auto w = open(2);
    QCOMPARE(w->StrGrd1->rowCount(), rows);
    // One extra row, so the closing write can be told from the loaded value: 12 becomes 13, the
    // default 8 becomes 9.
    w->findChild<QPushButton *>(QStringLiteral("btnJiaHang"))->click();
    w->close();
    QCOMPARE(IniReadInt(QStringLiteral("StrGrd1RowCount"), QStringLiteral("ShdXxSName"), ZtInfo.IniFile, 0), rows + 1);
}

void TestEntryWindow::viewModeCannotBeEdited()
{
    storeNote(kLsh, QStringLiteral("No.20110301001"), 5);
    auto w = open(1, kLsh);
    TMyStringGrid2 *g = w->StrGrd1;
    const int rows = g->rowCount();
    // View mode switches off editing and the always-shown editor, and the grid has no popup menu.
    QVERIFY(!(g->options() & Opt::goEditing));
    QVERIFY(!(g->options() & Opt::goAlwaysShowEditor));
    QVERIFY(!g->popupMenu());
    QVERIFY(w->EdtBeiZu->isReadOnly());
    QVERIFY(w->EdtDinDanHao->isReadOnly());
    QVERIFY(w->DtpYeWuRiQi->isReadOnly());
    QVERIFY(w->CbbKeHuMinCen->lineEdit()->isReadOnly());
    // Keys reach no cell; "+" and "-" do nothing; leaving the grid changes nothing.
    g->setFocus();
    QVERIFY(g->setCurrentCell(entryGridColumn(g, QStringLiteral("单价")), 2));
    // A typed 9 reaches no cell: the price keeps the stored 1.25.
    QTest::keyClicks(g, QStringLiteral("9"));
    QCOMPARE(cellAt(w.get(), QStringLiteral("单价"), 2), QStringLiteral("1.25"));
    w->findChild<QPushButton *>(QStringLiteral("btnJiaHang"))->click();
    w->findChild<QPushButton *>(QStringLiteral("btnJianHang"))->click();
    QCOMPARE(g->rowCount(), rows);
    w->EdtBeiZu->setFocus();
    // Five lines of 2.5 would give 12.50, so the shown 10.50 is the header's stored value.
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("10.50")); // as stored, not re-added
    // Printing from the view asks for a template and closes the window.
    QTemporaryDir pdfs;
    // Printers for this slot only, writing into its own temporary directory.
    PdfPrinterHost printers(pdfs.path());
    bool asked = false;
    // The chooser must ask for the ShdMb template type; it is then cancelled.
    PrintTest::whenModal<TfrmDanJuMuBanXuanZe>([&](TfrmDanJuMuBanXuanZe *chooser) {
        asked = chooser->MuBanLeiXin == u"ShdMb";
        chooser->btnQuXiao->click();
        return true;
    });
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCunDaYin"))->click();
    QVERIFY(asked);
    // Cancelling the chooser shows no message, yet the window still closes.
    QVERIFY(m_host->messages().isEmpty());
    QVERIFY(!w->isVisible());
}

void TestEntryWindow::refusals_data()
{
    QTest::addColumn<QStringList>("row1"); // 商品名称, 单价, 数量, 备注
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focusTitle"); // the cell that gets the focus; empty: none
    const QString name = QStringLiteral("钢管");
    // Each row's row1 values go into grid row 2, leaving row 1 empty; focusTitle is the column
    // expected to get the focus after the refusal.
    QTest::newRow("remark only") << QStringList{QString(), QString(), QString(), QStringLiteral("备注而已")} << "客户甲"
                                 << "管理员"
                                 << "商品名称不能为空!"
                                 << "商品名称";
    QTest::newRow("quantity zero") << QStringList{name, QStringLiteral("5"), QStringLiteral("0"), QString()} << "客户甲"
                                   << "管理员"
                                   << "数量应该为大于0的数字!"
                                   << "数量";
    // 0.4 rounds to 0 at no decimals, so it is refused like 0.
    QTest::newRow("quantity rounds to zero")
        << QStringList{name, QStringLiteral("5"), QStringLiteral("0.4"), QString()} << "客户甲"
        << "管理员"
        << "数量应该为大于0的数字!"
        << "数量";
    QTest::newRow("price not a number") << QStringList{name, QStringLiteral("五元"), QStringLiteral("1"), QString()}
                                        << "客户甲"
                                        << "管理员"
                                        << "单价应该为数字!"
                                        << "单价";
    // 900000000000 x 900000 = 8.1e17; the refusal puts the focus on the price, not on the
    // quantity.
    QTest::newRow("amount out of range") << QStringList{name, QStringLiteral("900000000000"), QStringLiteral("900000"),
                                                        QString()}
                                         << "客户甲"
                                         << "管理员"
                                         << "金额超出范围!"
                                         << "单价";
    QTest::newRow("no line") << QStringList{QString(), QString(), QString(), QString()} << "客户甲"
                             << "管理员"
                             << "至少有一条送货记录!"
                             << "";
    QTest::newRow("no customer") << QStringList{name, QStringLiteral("5"), QStringLiteral("1"), QString()} << ""
                                 << "管理员"
                                 << "客户名称不能为空！"
                                 << "";
    // Two blanks count as no handler.
    QTest::newRow("no handler") << QStringList{name, QStringLiteral("5"), QStringLiteral("1"), QString()} << "客户甲"
                                << "  "
                                << "经手人不能为空！"
                                << "";
}

void TestEntryWindow::refusals()
{
    QFETCH(QStringList, row1);
    QFETCH(QString, customer);
    QFETCH(QString, handler);
    QFETCH(QString, focusTitle);
    auto w = open(2);
    const QStringList titles{QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("数量"),
                             QStringLiteral("备注")};
    // Only filled values are typed, so empty columns are never touched.
    for (int i = 0; i < titles.size(); ++i) {
        if (!row1[i].isEmpty())
            putCell(w.get(), titles[i], 2, row1[i]);
    }
    w->CbbKeHuMinCen->setEditText(customer);
    w->CbbJinSouRen->setEditText(handler);
    // Cleared so lastMessage is the refusal, not an earlier message.
    m_host->clear();
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QTEST(m_host->lastMessage(), "message");
    QVERIFY(w->isVisible());
    // A refused note stays open and stores no header.
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
    if (!focusTitle.isEmpty()) {
        QCOMPARE(w->StrGrd1->col(), entryGridColumn(w->StrGrd1, focusTitle));
        QCOMPARE(w->StrGrd1->row(), 2);
        // Typing goes straight into the refused cell, replacing what it held.
        QCOMPARE(QApplication::focusWidget(), w->StrGrd1->inplaceEditor());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QCOMPARE(cellAt(w.get(), focusTitle, 2), QStringLiteral("7"));
    }
    // Nothing was remembered for a refused note.
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 0);
}

void TestEntryWindow::savesNewNote()
{
    auto w = open(2);
    // Unticked so saving closes the window instead of starting a new note.
    w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
    w->DtpYeWuRiQi->setDate(QDate(2011, 2, 28));
    // The blanks around the customer are dropped on saving; the apostrophes in customer and order
    // number are stored as typed.
    w->CbbKeHuMinCen->setEditText(QStringLiteral("  O'Brien 商行 "));
    w->EdtDinDanHao->setText(QStringLiteral("PO'7"));
    w->EdtBeiZu->setText(QStringLiteral("急件"));
    // The first row stays empty: the filled second row is stored as line 1.
    putLine(w.get(), 2, QStringLiteral("钢管"), QStringLiteral("12.346"), QStringLiteral("2"));
    putCell(w.get(), QStringLiteral("型号规格"), 2, QStringLiteral("Φ20"));
    putCell(w.get(), QStringLiteral("单位"), 2, QStringLiteral("米"));
    // Blanks around a line remark are trimmed too.
    putCell(w.get(), QStringLiteral("备注"), 2, QStringLiteral("  加急  "));
    putLine(w.get(), 3, QStringLiteral("接头"), QStringLiteral("0.125"), QStringLiteral("3"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
    QVERIFY(!w->isVisible());

    // A new serial of 17 characters is made on saving; the queries below look the note up by it.
    QCOMPARE(w->fLSH.size(), 17);
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 1);
    const QString where = QStringLiteral(" from shdzb where lsh = '") + w->fLSH + u'\'';
    // The first number of the fixed day, the same as the preview number shown on opening.
    QCOMPARE(one(QStringLiteral("select djbh") + where), QStringLiteral("No.20110305001"));
    QCOMPARE(one(QStringLiteral("select khmc") + where), QStringLiteral("O'Brien 商行"));
    QCOMPARE(one(QStringLiteral("select ddh") + where), QStringLiteral("PO'7"));
    QCOMPARE(one(QStringLiteral("select jsr") + where), QStringLiteral("管理员"));
    QCOMPARE(one(QStringLiteral("select lry") + where), QStringLiteral("管理员"));
    QCOMPARE(one(QStringLiteral("select ywrq") + where), QStringLiteral("2011-02-28"));
    QCOMPARE(one(QStringLiteral("select bz") + where), QStringLiteral("急件"));
    QCOMPARE(one(QStringLiteral("select djje") + where), QStringLiteral("25.09")); // 24.70 + 0.39
    QCOMPARE(one(QStringLiteral("select yx") + where), QStringLiteral("1"));
    // Two lines stored from three grid rows: the empty first row is skipped and numbering starts
    // at 1.
    QCOMPARE(m_env->count(QStringLiteral("shdcb")), 2);
    const QString line1 = QStringLiteral(" from shdcb where xh = 1");
    QCOMPARE(one(QStringLiteral("select spmc") + line1), QStringLiteral("钢管"));
    QCOMPARE(one(QStringLiteral("select xhgg") + line1), QStringLiteral("Φ20"));
    QCOMPARE(one(QStringLiteral("select dw") + line1), QStringLiteral("米"));
    QCOMPARE(one(QStringLiteral("select dj") + line1), QStringLiteral("12.35"));
    QCOMPARE(one(QStringLiteral("select sl") + line1), QStringLiteral("2"));
    // Read back as a Decimal, so 24.70 prints as 24.7.
    QCOMPARE(one(QStringLiteral("select je") + line1), QStringLiteral("24.7"));
    QCOMPARE(one(QStringLiteral("select bz") + line1), QStringLiteral("加急"));
    QCOMPARE(one(QStringLiteral("select lsh") + line1), w->fLSH);
    // 0.125 shows 0.13; the amount uses the shown price: 0.13 x 3.
    QCOMPARE(one(QStringLiteral("select dj from shdcb where xh = 2")), QStringLiteral("0.13"));
    QCOMPARE(one(QStringLiteral("select je from shdcb where xh = 2")), QStringLiteral("0.39"));
    // The change was queued for the open windows.
    QVERIFY(Dm1->commandList().Count() >= 1);
}

void TestEntryWindow::remembersNewWordsOnce()
{
    // Two identical notes; each new word must be remembered once.
    for (int round = 0; round < 2; ++round) {
        // Each note gets its own serial number from the clock.
        Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 0, round)));
        auto w = open(2);
        w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
        w->CbbKeHuMinCen->setEditText(QStringLiteral("新客户"));
        // The same product in two lines of one note, with a unit only on the first.
        putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("1"), QStringLiteral("1"));
        putCell(w.get(), QStringLiteral("单位"), 1, QStringLiteral("米"));
        putLine(w.get(), 2, QStringLiteral("钢管"), QStringLiteral("2"), QStringLiteral("1"));
        w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
        QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
    }
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 2);
    // One customer row, one product row despite four uses, one unit row.
    QCOMPARE(m_env->count(QStringLiteral("khmc"), QStringLiteral("where khmc = '新客户'")), 1);
    QCOMPARE(m_env->count(QStringLiteral("spmc")), 1);
    QCOMPARE(m_env->count(QStringLiteral("cydw")), 1);
    QCOMPARE(m_env->count(QStringLiteral("xhgg")), 0); // empty cells are no words

    // The next window offers them.
    auto w = open(2);
    // The remembered customer is the first entry, and the product combo holds the single product.
    QCOMPARE(w->CbbKeHuMinCen->findText(QStringLiteral("新客户")), 0);
    QCOMPARE(w->CbbSangPinMinCen->count(), 1);
}

void TestEntryWindow::customerRememberedWhenSaveFails()
{
    // Only customers are remembered automatically; products, specs and units are not.
    XtszInfo.ZiDonJiKeHu = true;
    XtszInfo.ZiDonJiPinMin = false;
    XtszInfo.ZiDonJiXinHao = false;
    XtszInfo.ZiDonJiDanWei = false;
    // The operator loses the right to add notes.
    QString qx(23, u'1');
    qx[11] = u'0';
    m_env->exec(QStringLiteral("update czy set qx = '") + qx + QStringLiteral("' where ygxm = '管理员'"));
    auto w = open(2);
    w->CbbKeHuMinCen->setEditText(QStringLiteral("新客户"));
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("1"), QStringLiteral("1"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    // The save is refused; the window stays open and nothing is stored.
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存到数据库失败！该操作需要：送货单添加 权限"));
    QVERIFY(w->isVisible());
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
    // The customer was remembered despite the refused save, while the product was not, as its
    // automatic remembering is off.
    QCOMPARE(m_env->count(QStringLiteral("khmc"), QStringLiteral("where khmc = '新客户'")), 1);
    QCOMPARE(m_env->count(QStringLiteral("spmc")), 0);
}

void TestEntryWindow::changeSavesInPlace()
{
    storeNote(kLsh, QStringLiteral("No.20110301001"), 3);
    // Another entry person and an old entry time, so overwriting both on saving can be seen.
    m_env->exec(QStringLiteral("update shdzb set lrsj = '2011-3-1 08:00:00', lry = '别人'"));
    auto w = open(4, kLsh);
    putCell(w.get(), QStringLiteral("单价"), 2, QStringLiteral("3"));
    // The third line goes; a line with only its name cleared would be refused.
    QVERIFY(w->StrGrd1->setCurrentCell(1, 3));
    w->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    w->CbbKeHuMinCen->setEditText(QStringLiteral("改后客户"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
    QVERIFY(!w->isVisible());
    // A change keeps the note's serial and its number.
    QCOMPARE(w->fLSH, kLsh);
    const QString where = QStringLiteral(" from shdzb where lsh = '") + kLsh + u'\'';
    QCOMPARE(one(QStringLiteral("select djbh") + where), QStringLiteral("No.20110301001"));
    QCOMPARE(one(QStringLiteral("select khmc") + where), QStringLiteral("改后客户"));
    QCOMPARE(one(QStringLiteral("select djje") + where), QStringLiteral("8.5")); // 2.50 + 6.00
    // The entry person and time are replaced by the current operator and a new time.
    QCOMPARE(one(QStringLiteral("select lry") + where), QStringLiteral("管理员"));
    QVERIFY(one(QStringLiteral("select lrsj") + where) != QStringLiteral("2011-03-01T08:00:00"));
    QCOMPARE(one(QStringLiteral("select yrz") + where), QStringLiteral("1")); // not written
    QCOMPARE(m_env->count(QStringLiteral("shdcb")), 2);
    // The changed line's amount reads back as the Decimal 6.
    QCOMPARE(one(QStringLiteral("select je from shdcb where xh = 2")), QStringLiteral("6"));
}

void TestEntryWindow::changedNotePrintedMeanwhile()
{
    storeNote(kLsh, QStringLiteral("No.20110301001"));
    auto w = open(4, kLsh);
    // Marked printed after the window loaded the note, so the window still allows editing and only
    // saving is refused.
    m_env->exec(QStringLiteral("update shdzb set ydy = 1"));
    putCell(w.get(), QStringLiteral("单价"), 1, QStringLiteral("9"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存到数据库失败！此单据已打印，如需修改请先将本单置为未打印！"));
    QVERIFY(w->isVisible());
    // The line's price is still the stored 1.25.
    QCOMPARE(one(QStringLiteral("select dj from shdcb")), QStringLiteral("1.25"));
}

void TestEntryWindow::duplicateNumberOnChange()
{
    storeNote(kLsh, QStringLiteral("No.20110301001"));
    storeNote(QStringLiteral("20110302080000000"), QStringLiteral("No.20110302001"));
    // The second note is opened for change, then given the first note's number.
    auto w = open(4, QStringLiteral("20110302080000000"));
    // The engine refuses a second note with the same number.
    w->EdtDanJuBianHao->setText(QStringLiteral("No. 20110301001"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("单据编号重复！"));
    QCOMPARE(w->EdtDanJuBianHao->text(), QStringLiteral("No.20110301001")); // blanks removed
    QVERIFY(w->isVisible());
}

void TestEntryWindow::continueAdding()
{
    auto w = open(2);
    QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->isChecked()); // ticked by default
    w->DtpYeWuRiQi->setDate(QDate(2011, 2, 1));
    w->CbbJinSouRen->setEditText(QStringLiteral("张三"));
    w->CbbKeHuMinCen->setEditText(QStringLiteral("客户甲"));
    w->EdtBeiZu->setText(QStringLiteral("第一张"));
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("1"), QStringLiteral("2"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
    QVERIFY(w->isVisible());
    // The next preview number ends in 002; the business date is kept, the handler goes back to the
    // operator, and customer, remark and lines are cleared.
    QCOMPARE(w->EdtDanJuBianHao->text(), QStringLiteral("No.20110305002"));
    QVERIFY(w->EdtDanJuBianHao->isReadOnly());
    QCOMPARE(w->DtpYeWuRiQi->date(), QDate(2011, 2, 1));
    QCOMPARE(w->CbbJinSouRen->currentText(), QStringLiteral("管理员"));
    QVERIFY(w->CbbKeHuMinCen->currentText().isEmpty());
    QVERIFY(w->EdtBeiZu->text().isEmpty());
    QVERIFY(cellAt(w.get(), QStringLiteral("商品名称"), 1).isEmpty());

    // The second note is stored beside the first.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 1)));
    w->CbbKeHuMinCen->setEditText(QStringLiteral("客户乙"));
    putLine(w.get(), 1, QStringLiteral("接头"), QStringLiteral("2"), QStringLiteral("2"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 2);
    // The second note has the number shown after the first save and the business date kept from
    // it.
    QCOMPARE(one(QStringLiteral("select djbh from shdzb where khmc = '客户乙'")), QStringLiteral("No.20110305002"));
    QCOMPARE(one(QStringLiteral("select ywrq from shdzb where khmc = '客户乙'")), QStringLiteral("2011-02-01"));
    QCOMPARE(m_env->count(QStringLiteral("shdcb")), 2);
}

void TestEntryWindow::saveAndPrintPrintsTheNote()
{
    QTemporaryDir pdfs;
    PdfPrinterHost printers(pdfs.path());
    auto w = open(2);
    w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
    w->CbbKeHuMinCen->setEditText(QStringLiteral("客户甲"));
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("1"), QStringLiteral("2"));
    // Chooses the template named exactly 送货单A4 and prints; returning false leaves a chooser
    // without that template unhandled.
    PrintTest::whenModal<TfrmDanJuMuBanXuanZe>([](TfrmDanJuMuBanXuanZe *chooser) {
        const QList<QListWidgetItem *> a4 = chooser->LstMuBan->findItems(QStringLiteral("送货单A4"), Qt::MatchExactly);
        if (a4.isEmpty())
            return false;
        chooser->LstMuBan->setCurrentItem(a4.first());
        chooser->btnDaYin->click();
        return true;
    });
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCunDaYin"))->click();
    // Saving and printing shows the save message and nothing else.
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("保存成功！")});
    QVERIFY(!w->isVisible());
    // The printed flag ydy is set on the saved note.
    QCOMPARE(m_env->count(QStringLiteral("shdzb"), QStringLiteral("where ydy = 1 and khmc = '客户甲'")), 1);
    QCOMPARE(printers.jobs.size(), 1);
}

void TestEntryWindow::rowsButtonsAndPopupMenu()
{
    auto w = open(2);
    TMyStringGrid2 *g = w->StrGrd1;
    // A new note starts with eight rows.
    QCOMPARE(g->rowCount(), 8);
    auto *plus = w->findChild<QPushButton *>(QStringLiteral("btnJiaHang"));
    auto *minus = w->findChild<QPushButton *>(QStringLiteral("btnJianHang"));
    plus->click();
    QCOMPARE(g->rowCount(), 9);
    // Ten clicks from 9 rows, more than enough to reach the floor.
    for (int i = 0; i < 10; ++i)
        minus->click();
    QCOMPARE(g->rowCount(), 3); // "-" keeps three rows
    QCOMPARE(g->popupMenu(), w->findChild<QMenu *>(QStringLiteral("pm1")));
    auto *append = w->findChild<QAction *>(QStringLiteral("N2"));
    auto *remove = w->findChild<QAction *>(QStringLiteral("N1"));
    QCOMPARE(append->text(), QStringLiteral("追加一行"));
    QCOMPARE(remove->text(), QStringLiteral("删除当前行"));
    // Two appends take 3 rows to 5.
    append->trigger();
    append->trigger();
    QCOMPARE(g->rowCount(), 5);

    putLine(w.get(), 1, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    putLine(w.get(), 2, QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("1"));
    putLine(w.get(), 3, QStringLiteral("丙"), QStringLiteral("3"), QStringLiteral("1"));
    // Leaving row 3 for row 2 computes the amounts, 1 + 2 + 3 = 6.00, and makes row 2 current for
    // the removal below.
    leaveRow(w.get(), 2);
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("6.00"));
    // Deleting row 2 moves the following rows up.
    remove->trigger();
    QCOMPARE(g->rowCount(), 4);
    QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 1), QStringLiteral("甲"));
    QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 2), QStringLiteral("丙"));
    QCOMPARE(cellAt(w.get(), QStringLiteral("金额"), 2), QStringLiteral("3.00"));
    // The total is now 1 + 3.
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("4.00"));
    // Deleting the last row only drops it.
    QVERIFY(g->setCurrentCell(1, 3));
    remove->trigger();
    QCOMPARE(g->rowCount(), 3);
    // Row 2 keeps 丙; only the last row went.
    QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 2), QStringLiteral("丙"));
}

void TestEntryWindow::rightClickSelectsTheCell()
{
    auto w = open(2);
    TMyStringGrid2 *g = w->StrGrd1;
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("12.346"), QStringLiteral("2"));
    const int col = entryGridColumn(g, QStringLiteral("型号规格"));
    // A right click on the spec column of row 4 moves the current cell there.
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->cellRect(col, 4).center());
    QCOMPARE(g->row(), 4);
    QCOMPARE(g->col(), col);
    // Selecting it ran the cell logic on the row that was left.
    QCOMPARE(cellAt(w.get(), QStringLiteral("单价"), 1), QStringLiteral("12.35"));
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("24.70"));
}

void TestEntryWindow::enterMovesOn()
{
    auto w = open(2);
    w->EdtDinDanHao->setFocus();
    // Enter moves the focus from field to field: order number, business date, handler, customer.
    QTest::keyClick(w->EdtDinDanHao, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->DtpYeWuRiQi);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->CbbJinSouRen);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->CbbKeHuMinCen);
    // The handler list still holds only the operator after Enter.
    QCOMPARE(w->CbbJinSouRen->count(), 1); // Enter adds nothing to the list

    // In the grid Enter acts as Tab, and leaving the grid rounds the row.
    putCell(w.get(), QStringLiteral("单价"), 1, QStringLiteral("1.005"));
    const int col = w->StrGrd1->col();
    QTest::keyClick(w->StrGrd1->inplaceEditor(), Qt::Key_Return);
    QCOMPARE(w->StrGrd1->col(), col + 1);
    QCOMPARE(cellAt(w.get(), QStringLiteral("单价"), 1), QString()); // no product name: cleared
    putCell(w.get(), QStringLiteral("商品名称"), 1, QStringLiteral("钢管"));
    putCell(w.get(), QStringLiteral("单价"), 1, QStringLiteral("1.005"));
    putCell(w.get(), QStringLiteral("数量"), 1, QStringLiteral("4"));
    // Focusing the remark field leaves the grid: 1.005 rounds to 1.01 and the amount is 1.01 x 4 =
    // 4.04.
    w->EdtBeiZu->setFocus();
    QCOMPARE(cellAt(w.get(), QStringLiteral("单价"), 1), QStringLiteral("1.01"));
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("4.04"));
    // Afterwards the grid rests on the amount column with the editor no longer always shown.
    QCOMPARE(w->StrGrd1->col(), entryGridColumn(w->StrGrd1, QStringLiteral("金额")));
    QVERIFY(!(w->StrGrd1->options() & Opt::goAlwaysShowEditor));
}

void TestEntryWindow::closingAsksBeforeDiscarding_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    // Three ways of closing, each with nothing typed, typed and kept, and typed and discarded.
    for (const char *how : {"escape", "取消", "close"}) {
        QTest::addRow("%s, nothing typed", how) << QString::fromUtf8(how) << false << false << false << true;
        QTest::addRow("%s, typed, kept", how) << QString::fromUtf8(how) << true << false << true << false;
        QTest::addRow("%s, typed, discarded", how) << QString::fromUtf8(how) << true << true << true << true;
    }
}

void TestEntryWindow::closingAsksBeforeDiscarding()
{
    QFETCH(QString, how);
    QFETCH(bool, typed);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    auto w = open(2);
    // A line is typed and its row left, so there is input to lose.
    if (typed) {
        putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("5"), QStringLiteral("2"));
        leaveRow(w.get(), 2);
    }
    m_host->clear();
    // The scripted answer to the discard question: true discards, false keeps the window open.
    m_host->answers = {answer};
    if (how == u"escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == u"取消")
        w->findChild<QPushButton *>(QStringLiteral("btnQuXiao"))->click();
    else
        w->close();
    // Asked only when something was typed; nothing is stored either way.
    QCOMPARE(m_host->questions(), asked ? QStringList{DiscardInputQuestion()} : QStringList());
    QCOMPARE(!w->isVisible(), closed);
    if (!closed)
        QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 1), QStringLiteral("钢管"));
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
}

void TestEntryWindow::escapeInACellTakesBackThatCellOnly()
{
    auto w = open(2);
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("5"), QStringLiteral("2"));
    leaveRow(w.get(), 2);
    // Back into the name cell, whose editor takes the focus.
    QVERIFY(w->StrGrd1->setCurrentCell(entryGridColumn(w->StrGrd1, QStringLiteral("商品名称")), 1));
    TInplaceEditListMy *e = w->StrGrd1->inplaceEditor();
    QVERIFY(e->hasFocus());
    TestUi::typeText(e, QStringLiteral("角铁"));
    m_host->clear();
    // Escape in the editor takes back only that cell: no question, the window stays, the old name
    // and the quantity remain.
    QTest::keyClick(e, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QVERIFY(m_host->shown.isEmpty());
    QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 1), QStringLiteral("钢管"));
    QCOMPARE(cellAt(w.get(), QStringLiteral("数量"), 1), QStringLiteral("2"));
}

void TestEntryWindow::enterPastTheLastRowAddsARow()
{
    auto w = open(2);
    TMyStringGrid2 *g = w->StrGrd1;
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("5"), QStringLiteral("2"));
    const int rows = g->rowCount();
    // The last row gets a name, then the current cell moves to its last column.
    const int last = rows - 1;
    putCell(w.get(), QStringLiteral("商品名称"), last, QStringLiteral("角铁"));
    QVERIFY(g->setCurrentCell(g->colCount() - 1, last));
    // Enter there appends a row and moves to column 1 of it, the row numbered by the old count.
    QTest::keyClick(g->inplaceEditor(), Qt::Key_Return);
    QCOMPARE(g->rowCount(), rows + 1);
    QCOMPARE(g->row(), rows);
    QCOMPARE(g->col(), 1);
    // Typing goes into the new row; the first line stays as it was.
    TestUi::typeText(QApplication::focusWidget(), QStringLiteral("新行"));
    QCOMPARE(g->cell(1, rows), QStringLiteral("新行"));
    QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 1), QStringLiteral("钢管"));
    // The total stays 5 x 2 = 10.00.
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("10.00"));
}

void TestEntryWindow::cellsHeldToTheirColumnLength_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("limit");
    // The lengths of the columns of shdcb.
    QTest::newRow("商品名称") << QStringLiteral("商品名称") << 100;
    QTest::newRow("型号规格") << QStringLiteral("型号规格") << 100;
    QTest::newRow("单位") << QStringLiteral("单位") << 50;
    QTest::newRow("备注") << QStringLiteral("备注") << 200;
}

void TestEntryWindow::cellsHeldToTheirColumnLength()
{
    QFETCH(QString, title);
    QFETCH(int, limit);
    auto w = open(2);
    // limit-1 characters, then two more are typed: only the first fits, giving exactly limit
    // characters.
    putCell(w.get(), title, 1, QString(limit - 1, u'长'));
    TestUi::typeText(w->StrGrd1->inplaceEditor(), QStringLiteral("尾多"));
    QCOMPARE(cellAt(w.get(), title, 1), QString(limit - 1, u'长') + QStringLiteral("尾"));
}

void TestEntryWindow::pickLists()
{
    // Seeds the pick lists with two products, one unit and one customer.
    m_env->exec(QStringList{QStringLiteral("insert into spmc(spmc) values ('钢管')"),
                            QStringLiteral("insert into spmc(spmc) values ('接头')"),
                            QStringLiteral("insert into cydw(cydw) values ('米')"),
                            QStringLiteral("insert into khmc(khmc) values ('客户甲')")});
    auto w = open(2);
    // The customer list holds the seeded customer with none selected, and the product combo is not
    // shown.
    QCOMPARE(w->CbbKeHuMinCen->count(), 1);
    QVERIFY(w->CbbKeHuMinCen->currentText().isEmpty());
    QCOMPARE(w->CbbJinSouRen->currentText(), QStringLiteral("管理员"));
    QVERIFY(!w->CbbSangPinMinCen->isVisibleTo(w.get()));
    TMyStringGrid2 *g = w->StrGrd1;
    putCell(w.get(), QStringLiteral("商品名称"), 1, QStringLiteral("钢"));
    TInplaceEditListMy *e = g->inplaceEditor();
    // The name column edits through a pick list.
    QCOMPARE(e->editStyle(), EditStyle::PickList);
    e->dropDown();
    // Both products are listed, not only the one matching the typed text.
    QCOMPARE(e->pickItems(), (QStringList{QStringLiteral("钢管"), QStringLiteral("接头")}));
    e->closeUp(false);
    // The unit column's pick list holds the seeded unit; the quantity column uses a plain editor.
    putCell(w.get(), QStringLiteral("单位"), 1, QStringLiteral("米"));
    e->dropDown();
    QCOMPARE(e->pickItems(), QStringList{QStringLiteral("米")});
    e->closeUp(false);
    putCell(w.get(), QStringLiteral("数量"), 1, QStringLiteral("1"));
    QCOMPARE(e->editStyle(), EditStyle::Simple);
}

void TestEntryWindow::columnSettings()
{
    auto w = open(2);
    putLine(w.get(), 1, QStringLiteral("钢管"), QStringLiteral("2"), QStringLiteral("3"));
    leaveRow(w.get(), 2);
    auto *button = w->findChild<QPushButton *>(QStringLiteral("btnLieSeZhi"));
    QCOMPARE(button->text(), QStringLiteral(">"));

    // No keeps everything.
    m_host->answers << false;
    button->click();
    QCOMPARE(m_host->questions(), QStringList{QStringLiteral("注意，执行此操作，将会清空表格内的数据！！！")});
    QCOMPARE(cellAt(w.get(), QStringLiteral("商品名称"), 1), QStringLiteral("钢管"));

    // Yes opens the settings on the line layout in fill mode; 型号规格 is
    // switched to "not filled in" and saved.
    m_host->answers << true;
    // Starts at Xs, so finding Tx afterwards shows the dialog callback ran.
    TSetType seenType = Xs;
    // Runs once button->click below is inside the settings dialog's loop: waits for the dialog,
    // records its show type, selects the 型号规格 row and clicks btn4 then btn5.
    QTimer::singleShot(0, this, [&] {
        TFrmColInfoSet *dlg = nullptr;
        const bool up = QTest::qWaitFor([&] {
            dlg = qobject_cast<TFrmColInfoSet *>(QApplication::activeModalWidget());
            return dlg != nullptr;
        });
        // No dialog appeared in time: nothing is touched and the checks below fail.
        if (!up)
            return;
        seenType = dlg->ShowType;
        auto *list = dlg->findChild<TMyStringGrid *>(QStringLiteral("StrGrd1"));
        for (int r = 1; r < list->rowCount(); ++r) {
            if (list->cell(1, r) == QStringLiteral("型号规格"))
                list->setRow(r);
        }
        dlg->findChild<QPushButton *>(QStringLiteral("btn4"))->click();
        dlg->findChild<QPushButton *>(QStringLiteral("btn5"))->click();
    });
    button->click();
    QCOMPARE(seenType, Tx);
    // The spec column is gone while the unit column remains; the grid was emptied and the total is
    // back at 0.00.
    QCOMPARE(entryGridColumn(w->StrGrd1, QStringLiteral("型号规格")), -1);
    QVERIFY(entryGridColumn(w->StrGrd1, QStringLiteral("单位")) > 0);
    QVERIFY(cellAt(w.get(), QStringLiteral("商品名称"), 1).isEmpty());
    QCOMPARE(w->EdtDanJuJinE->text(), QStringLiteral("0.00"));
    // The XHGG column info now carries ltxBuTian.
    QCOMPARE(w->Cbzd.ColInfos[w->Cbzd.IndexOfDbZdm(QStringLiteral("XHGG"))].TXfs, ltxBuTian);

    // The layout is kept with the window's other settings.
    w->close();
    // A new window reads the kept layout and also lacks the spec column.
    auto again = open(2);
    QCOMPARE(entryGridColumn(again->StrGrd1, QStringLiteral("型号规格")), -1);
}

void TestEntryWindow::settingsWrittenOnClose()
{
    auto w = open(2);
    w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
    // Width 173 on the name column, to be found in the layout file after closing.
    w->StrGrd1->setColWidth(entryGridColumn(w->StrGrd1, QStringLiteral("商品名称")), 173);
    // The radio buttons write at once.
    w->findChild<QRadioButton *>(QStringLiteral("RBtnBqck"))->click();
    // Bqck means not modal and Dhkck modal; the last click below leaves not modal.
    QVERIFY(!ShdXxIsShowModal());
    w->findChild<QRadioButton *>(QStringLiteral("RBtnDhkck"))->click();
    QVERIFY(ShdXxIsShowModal());
    w->findChild<QRadioButton *>(QStringLiteral("RBtnBqck"))->click();
    // Cancelling with nothing typed closes without a question and stores nothing.
    w->findChild<QPushButton *>(QStringLiteral("btnQuXiao"))->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
    const QString section = QStringLiteral("ShdXxSName");
    // Both settings read back false, against a default of true.
    QCOMPARE(IniReadBool(QStringLiteral("chkAfterSaveAdd"), section, ZtInfo.IniFile, true), false);
    QCOMPARE(IniReadBool(QStringLiteral("IsShowModal"), section, ZtInfo.IniFile, true), false);
    // The layout file sits in the account set's path as the section name plus db2.db; the name
    // column's width is under key fLk in section SPMC.
    const QString layout = ZtInfo.Path + QStringLiteral("ShdXxSNamedb2.db");
    QVERIFY(QFile::exists(layout));
    QCOMPARE(IniReadInt(QStringLiteral("fLk"), QStringLiteral("SPMC"), layout, 0), 173);

    // The next window opens with what was kept.
    auto again = open(2);
    // The reopened window has continue-adding unticked and the width 173.
    QVERIFY(!again->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->isChecked());
    QCOMPARE(again->StrGrd1->colWidth(entryGridColumn(again->StrGrd1, QStringLiteral("商品名称"))), 173);
}

void TestEntryWindow::opensAsTabbedChild()
{
    storeNote(kLsh, QStringLiteral("No.20110301001"));
    // Collects the tabs opened as MDI children.
    TestMdiHost host;
    // Mode 4 on the stored note with opener handle 4711; a QPointer because the window is deleted
    // after saving.
    QPointer<TFrmSonHuoDanXinXi> w = OpenSonHuoDanXinXiTab(4, kLsh, 4711);
    QVERIFY(w);
    QVERIFY(w->isMdiChild());
    QCOMPARE(w->CmdFormHwnd, quintptr(4711));
    QCOMPARE(host.tabs.count(), 1);
    QVERIFY(w->TabSheetName.startsWith(QStringLiteral("_ShdXxSName")));
    // Opening as a tab selects Bqck.
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("RBtnBqck"))->isChecked());
    // Waits until the loaded number is shown.
    QTRY_COMPARE(w->EdtDanJuBianHao->text(), QStringLiteral("No.20110301001"));
    QCOMPARE(w->windowTitle(), QStringLiteral("送货单据信息 @ 修改"));
    // Price 2 times the stored quantity 2 gives 4.
    putCell(w, QStringLiteral("单价"), 1, QStringLiteral("2"));
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
    // Saving a change closes the tab and the window.
    QCOMPARE(host.tabs.count(), 0);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(one(QStringLiteral("select djje from shdzb")), QStringLiteral("4"));
    // Opening as a tab stored IsShowModal as false.
    QCOMPARE(IniReadBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSName"), ZtInfo.IniFile, true), false);

    // A command naming the opener was queued (after the one of the remembered words).
    TCommandInfo cmd;
    // Skips queued commands with MessageID -1, leaving the first other command in cmd.
    while (Dm1->commandList().First(&cmd) && cmd.MessageID == -1)
        Dm1->commandList().DelFirstCommand();
    // It carries shdzb, the opener handle 4711 and one dataset with one row.
    QCOMPARE(cmd.MessageID, 1135);
    QCOMPARE(cmd.Par1.toString(), QStringLiteral("shdzb"));
    QCOMPARE(cmd.CtrlFormHandle, quintptr(4711));
    QVERIFY(cmd.NeiRon && cmd.NeiRon->size() == 1 && cmd.NeiRon->first().rows.size() == 1);
}

void TestEntryWindow::opensModally()
{
    QString number;
    bool dialogChecked = false;
    // Runs inside the modal loop started below: waits for the modal entry window to show a number,
    // reads it and the Dhkck choice, then cancels.
    QTimer::singleShot(0, this, [&] {
        const bool started = QTest::qWaitFor([&] {
            auto *w = qobject_cast<TFrmSonHuoDanXinXi *>(QApplication::activeModalWidget());
            return w && !w->EdtDanJuBianHao->text().isEmpty();
        });
        if (!started) {
            // Never leave the modal loop running.
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        auto *w = qobject_cast<TFrmSonHuoDanXinXi *>(QApplication::activeModalWidget());
        if (!w)
            return;
        number = w->EdtDanJuBianHao->text();
        dialogChecked = w->findChild<QRadioButton *>(QStringLiteral("RBtnDhkck"))->isChecked();
        w->findChild<QPushButton *>(QStringLiteral("btnQuXiao"))->click();
    });
    // Blocks until the window closes; Cancel gives Rejected.
    const int result = ShowSonHuoDanXinXiModal(2, QString(), 0);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(number, QStringLiteral("No.20110305001"));
    QVERIFY(dialogChecked);
    // Opening modally leaves the modal setting true.
    QVERIFY(ShdXxIsShowModal());

    // A mode that does not exist closes the modal window again.
    QCOMPARE(ShowSonHuoDanXinXiModal(0, QString(), 0), int(QDialog::Rejected));
    QCOMPARE(m_host->lastMessage(), QStringLiteral("载入参数选项错误！"));
}

QTEST_MAIN(TestEntryWindow)
#include "tst_entrywindow.moc"
