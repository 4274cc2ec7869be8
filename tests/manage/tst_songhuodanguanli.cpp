// The delivery-note list driven offscreen through its object names, against a
// fresh account set; changes reach it through the data module's own dispatch
// timer.

#include "ChildByName.h"
#include "../notes/PrintTestUtil.h"
#include "PdfPrinterHost.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "controls/DataGrid.h"
#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid2.h"
#include "data/IniCaoZuo.h"
#include "data/LbzdSetPro.h"
#include "data/SuJuMuKuai.h"
#include "manage/PiLiangJieZang.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "manage/SonHuoDanGuanLi.h"
#include "notes/SonHuoDanXinXi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using TestUi::child;

namespace {

// The upper bound in milliseconds for each wait on a list load or on the data module's dispatch;
// the waits return as soon as their condition holds.
constexpr int kDispatchTimeout = 5000;

// Gives the serial notesBlock stores for note i: '2024010100' followed by i padded to 7 digits.
// For example, 3 gives "20240101000000003", 17 characters, matching the varchar(17) in the block.
QString lshOf(int i)
{
    return QStringLiteral("2024010100") + QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Gives the number notesBlock stores: "No." and i padded to 5 digits, e.g. 120 gives "No.00120".
QString djbhOf(int i)
{
    return QStringLiteral("No.%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Notes 1..count in one statement: odd ones for 客户A, even ones for 客户B,
// each with two lines (数量 2 and 3, 金额 i and 0.5).
QString notesBlock(int count)
{
    // One server-side loop inserts all the notes in a single statement. The header amount i + 0.5
    // equals the sum of its two lines, i and 0.5. For note 3 that means lines 商品3 (amount 3,
    // quantity 2) and 配件 (amount 0.5, quantity 3): totals 3.50 and 5.
    return QStringLiteral(
               "execute block as declare i integer = 1; declare l varchar(17); begin "
               "while (i <= %1) do begin "
               "l = '2024010100' || lpad(i, 7, '0'); "
               "insert into shdzb(lsh, djbh, ddh, khmc, jsr, djje, ywrq, lry, bz) values (:l, 'No.' || lpad(:i, 5, '0'), "
               "'', iif(mod(:i, 2) = 1, '客户A', '客户B'), '管理员', :i + 0.5, '2024-1-15', '管理员', ''); "
               "insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values (:l, 1, '商品' || :i, '', '个', "
               ":i / 2.0, 2, :i, ''); "
               "insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values (:l, 2, '配件', '', '个', 0.25, 3, 0.5, "
               "''); "
               "i = i + 1; end end")
        .arg(count);
}

// The rights string holds one character per permission, and n counts from 1. So {20} sets index 19
// to '0' and leaves the rest as fullPermissionString gives them.
QString permissionsWithout(std::initializer_list<int> missing)
{
    QString rights = fullPermissionString();
    for (int n : missing)
        rights[n - 1] = u'0';
    return rights;
}

// In the template window: choose the template, then press the button.
void chooseTemplate(const QString &button)
{
    // The callback returns false while the template list does not yet hold 送货单A4, and returns true
    // only after it has selected that item and pressed the named button.
    PrintTest::whenModal<TfrmDanJuMuBanXuanZe>([button](TfrmDanJuMuBanXuanZe *w) {
        const QList<QListWidgetItem *> items = w->LstMuBan->findItems(QStringLiteral("送货单A4"), Qt::MatchExactly);
        if (items.isEmpty())
            return false; // not filled yet
        w->LstMuBan->setCurrentItem(items.first());
        w->findChild<QPushButton *>(button)->click();
        return true;
    });
}

// Sends each character as its own press and release carrying the text, so the in-place editor goes
// through its key handling as it would for typing, instead of having its text set directly.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// A list whose header table the database does not know: its first page fails.
class BrokenList : public TFrmSonHuoDanGuanLi
{
public:
    void ChuShiZhi() override
    {
        TFrmSonHuoDanGuanLi::ChuShiZhi();
        ZSt = QStringLiteral("no_such_table");
    }
};

// A list whose line table can be made to fail once it is open.
class ListWithLineTable : public TFrmSonHuoDanGuanLi
{
public:
    // Called after the first load, so the first page and its lines load normally and only later
    // line reads use the unknown table.
    void breakLineTable() { CSt = QStringLiteral("no_such_table"); }
};

} // namespace

// Each test runs against a fresh environment and message host that init creates and cleanup
// deletes, with the clock fixed at 31 March 2024 10:00.
class TestSonHuoDanGuanLi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void opensByItsClass();
    void failedFirstPageClosesTheWindow();
    void pagesAndStatusLine();
    void emptyList();
    void jumpingAndPageSize();
    void titleClicksInSingleColumnMode();
    void titleClicksInMultiColumnMode();
    void sortAndColumnSettingsWindows();
    void linesAndTotals();
    void lineGridHiddenAndShown();
    void linesAreFreshInStoredOrderOrNone();
    void followsChangesMadeElsewhere();
    void deletionKeepsPagesTrue();
    void searchFollowsChanges();
    void noteAddedHereIsAppendedWithItsLines();
    void entryWindowOpensModally();
    void modifyingAPrintedNoteIsRefused();
    void statusOperations_data();
    void statusOperations();
    void permissions_data();
    void permissions();
    void printing();
    void batchSettlementFromTheList();
    void batchSettlementDialog();
    void quickSearchFields();
    void firstOpenWidthsFitNumbersAndDates();
    void quickSearch();
    void multiConditionSearch();
    void settingsCommandShowsNewDecimals();
    void closingKeepsSettings();

private:
    // Creates, initialises, sizes and shows the list, then waits until the first load has finished
    // (IsSouCixianShi cleared) or the window has hidden itself after a failed first page. A
    // timeout only warns; the checks that follow report the failure.
    std::unique_ptr<TFrmSonHuoDanGuanLi> open();
    void addNotes(int count) { m_env->exec(notesBlock(count)); }
    // Waits until the data module's command list is empty, so that changes made through Dm1 have
    // reached the open lists before anything is checked.
    void waitForDispatch();
    // Writes the rights both to the operator's row and to CurrentUser, so the database and the
    // window agree unless a test overrides CurrentUser afterwards.
    void setRights(const QString &rights);

    ClientDataSet *cds(QObject *w) { return child<ClientDataSet>(w, "Cds1"); }
    ClientDataSet *lines(QObject *w) { return child<ClientDataSet>(w, "CdsCb"); }
    // The label shows its five numbers in bold; the tags are stripped here so expected texts can
    // be plain.
    QString status(QObject *w)
    {
        return child<QLabel>(w, "lblZhuangTai")->text().remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
    }
    QString value(QObject *w, int row, const char16_t *field) { return cds(w)->value(row, field).toString(); }
    QString current(QObject *w) { return cds(w)->fieldValue(u"lsh").toString(); }
    void press(QObject *w, const char *name) { child<QAbstractButton>(w, name)->click(); }
    void trigger(QObject *w, const char *name) { child<QAction>(w, name)->trigger(); }
    void clickTitle(QObject *w, const QString &field);
    QStringList titles(QObject *w);
    void select(QObject *w, const QString &lsh) { QVERIFY(cds(w)->locate(u"lsh", {lsh})); }
    // Runs `answer` on the next modal window once it is up, then closes it if still open.
    void onModal(std::function<void(QWidget *)> answer);

    // Both are owned by the test class: created in init, deleted in cleanup.
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestSonHuoDanGuanLi::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // A month-end day, so 本月 starts on 1 March and 前1月 covers all of February, 2024-2-1 to
    // 2024-2-29.
    Clock::setFixed(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    // Two decimals for price, quantity and amount, so totals read like 3.50.
    // settingsCommandShowsNewDecimals changes the amount decimals to 3 through a command.
    XtszInfo.DanJiaXiaoSu = 2;
    XtszInfo.SuLiangXiaoSu = 2;
    XtszInfo.JinEXiaoSu = 2;
}

void TestSonHuoDanGuanLi::cleanup()
{
    delete m_env;
    delete m_host;
}

std::unique_ptr<TFrmSonHuoDanGuanLi> TestSonHuoDanGuanLi::open()
{
    auto w = std::make_unique<TFrmSonHuoDanGuanLi>();
    w->ChuShiZhi();
    w->resize(1200, 760);
    w->show();
    if (!QTest::qWaitFor([&] { return !w->IsSouCixianShi || !w->isVisible(); }, kDispatchTimeout))
        qWarning("the list did not load");
    return w;
}

void TestSonHuoDanGuanLi::waitForDispatch()
{
    QTRY_COMPARE_WITH_TIMEOUT(Dm1->commandList().Count(), 0, kDispatchTimeout);
}

void TestSonHuoDanGuanLi::setRights(const QString &rights)
{
    m_env->exec(QStringLiteral("update czy set qx = '") + rights + QStringLiteral("' where ygxm = '管理员'"));
    CurrentUser.QuanXian = rights;
}

void TestSonHuoDanGuanLi::clickTitle(QObject *w, const QString &field)
{
    DataGrid *g = child<DataGrid>(w, "DbGrd1");
    QHeaderView *h = g->view()->horizontalHeader();
    const int c = g->columnIndex(field);
    QVERIFY(c >= 0);
    // sectionViewportPosition takes scrolling and moved columns into account, so the click lands
    // in the middle of the column's title wherever that column is shown.
    const QPoint centre(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centre);
}

QStringList TestSonHuoDanGuanLi::titles(QObject *w)
{
    DataGrid *g = child<DataGrid>(w, "DbGrd1");
    QStringList list;
    for (int i = 0; i < g->columnCount(); ++i)
        list << g->columnTitle(i);
    return list;
}

void TestSonHuoDanGuanLi::onModal(std::function<void(QWidget *)> answer)
{
    // Queued with a zero delay, so it runs only after the caller's next click has started the
    // modal window's own event loop. It then polls until a modal widget is active and gives up
    // after the timeout.
    QTimer::singleShot(0, this, [answer] {
        QWidget *modal = nullptr;
        if (!QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; },
                             kDispatchTimeout))
            return;
        // The answer may close or delete the window; the guard lets the close below run only if
        // the window still exists and is still shown.
        QPointer<QWidget> guard(modal);
        answer(modal);
        // Never leave a modal loop running.
        if (guard && guard->isVisible())
            guard->close();
    });
}

void TestSonHuoDanGuanLi::opensByItsClass()
{
    // newInstance with a QWidget* argument works only if the class declares an invokable
    // constructor taking a parent, so this shows the list can be created by its class alone.
    QObject *made = TFrmSonHuoDanGuanLi::staticMetaObject.newInstance(Q_ARG(QWidget *, nullptr));
    std::unique_ptr<TFrmSonHuoDanGuanLi> w(qobject_cast<TFrmSonHuoDanGuanLi *>(made));
    QVERIFY(w);
    w->ChuShiZhi();
    QCOMPARE(w->sName, QStringLiteral("ShdGlSName"));
    QCOMPARE(w->windowTitle(), QStringLiteral("送货单据管理"));
    QCOMPARE(w->minimumSize(), QSize(1024, 600));
    QCOMPARE(w->ZSt, QStringLiteral("shdzb"));
    QCOMPARE(w->CSt, QStringLiteral("shdcb"));
    QCOMPARE(w->DaYinCanShu.MuBanLeiXin, QStringLiteral("ShdMb"));
    // These permission positions are the ones the printing and batch permission rows below clear:
    // 15 for printing, 21 for batch settlement.
    QCOMPARE(w->DaYinCanShu.DaYinQx, 15);
    QCOMPARE(w->DjPlCzQx, 21);
}

void TestSonHuoDanGuanLi::failedFirstPageClosesTheWindow()
{
    BrokenList w;
    w.ChuShiZhi();
    w.show();
    // The window hides itself once the first page fails. IsSouCixianShi stays set because that
    // first load never completed.
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kDispatchTimeout);
    QVERIFY(w.IsSouCixianShi);
    // The data module said why.
    QCOMPARE(m_host->shown.size(), 1);
    QVERIFY(m_host->shown.first().text.startsWith(QStringLiteral("数据库查询失败！")));
}

void TestSonHuoDanGuanLi::pagesAndStatusLine()
{
    addNotes(120);
    auto w = open();
    QVERIFY(!w->IsSouCixianShi);
    QCOMPARE(status(w.get()), QStringLiteral("共120条. 50条/页.共3页第1页.当前页：50条"));
    // The five numbers are bold.
    QCOMPARE(child<QLabel>(w.get(), "lblZhuangTai")->text().count(QStringLiteral("<b>")), 5);
    // Newest number first; the current row is the first.
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(120));
    QCOMPARE(cds(w.get())->recNo(), 0);
    QCOMPARE(child<QPushButton>(w.get(), "btnPaiXu")->text(), QStringLiteral("单列排序"));
    QCOMPARE(child<QPushButton>(w.get(), "btnPaiXu")->toolTip(), QStringLiteral("排序方式设置"));

    // Going back from the first page only reports; the page stays.
    press(w.get(), "btnShangYiYe");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前已是第一页!"));
    // The last page holds 120 - 100 = 20 rows, from No.00020 down to No.00001.
    press(w.get(), "btnWeiYe");
    QCOMPARE(cds(w.get())->rowCount(), 20);
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(20));
    QCOMPARE(value(w.get(), 19, u"djbh"), djbhOf(1));
    QCOMPARE(status(w.get()), QStringLiteral("共120条. 50条/页.共3页第3页.当前页：20条"));
    m_host->clear();
    press(w.get(), "btnXiaYiYe");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前已是最后一页!"));
    press(w.get(), "btnWeiYe");
    // Pressing last page while already on it reports the same message, so two messages in all
    // since the clear.
    QCOMPARE(m_host->messages().size(), 2);
    press(w.get(), "btnShangYiYe");
    QCOMPARE(w->fCurrentPage, 2);
    // Page 2 starts at the 51st newest, No.00070.
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(70));
    press(w.get(), "btnShouYe");
    QCOMPARE(w->fCurrentPage, 1);
    m_host->clear();
    press(w.get(), "btnShouYe");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前已是第一页!"));
    press(w.get(), "btnXiaYiYe");
    QCOMPARE(status(w.get()), QStringLiteral("共120条. 50条/页.共3页第2页.当前页：50条"));
    // Refreshing keeps the page.
    press(w.get(), "btnShuaXin");
    QCOMPARE(w->fCurrentPage, 2);
}

void TestSonHuoDanGuanLi::emptyList()
{
    auto w = open();
    // No records give zero pages, yet the page shown is 1.
    QCOMPARE(status(w.get()), QStringLiteral("共0条. 50条/页.共0页第1页.当前页：0条"));
    QCOMPARE(lines(w.get())->rowCount(), 0);
    // Page 1 of none is the last page as well.
    press(w.get(), "btnXiaYiYe");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前已是最后一页!"));
    press(w.get(), "btnWeiYe");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前已是最后一页!"));
    QCOMPARE(w->fCurrentPage, 1);
    // Every operation on the current note first checks that a record exists. With none, each
    // button shows only that one message and asks nothing.
    for (const char *op : {"btnChaKan", "btnXiuGai", "btnZuoFei", "btnHuiFu", "btnShanChu", "btnZhiWeiDaYin", "btnDaYin"}) {
        m_host->clear();
        press(w.get(), op);
        QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前没有可供操作的记录！")});
    }
    for (const char *item : {"NDanJuRuZang", "NDanJuChuZang"}) {
        m_host->clear();
        trigger(w.get(), item);
        QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前没有可供操作的记录！")});
    }
}

void TestSonHuoDanGuanLi::jumpingAndPageSize()
{
    addNotes(120);
    auto w = open();
    // Answers in order: "3" is valid, "4" is beyond 3 pages, "2.0" is refused although 2 is in
    // range (so the page must be typed as a whole number), and nullopt stands for a cancelled
    // prompt.
    m_host->inputs = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("2.0"), std::nullopt};
    press(w.get(), "btnZhiDingYe");
    QCOMPARE(m_host->prompts().last(), QStringLiteral("请输入欲跳转的页"));
    QCOMPARE(w->fCurrentPage, 3);
    for (int k = 0; k < 2; ++k) {
        m_host->clear();
        press(w.get(), "btnZhiDingYe");
        QCOMPARE(m_host->messages(), QStringList{QStringLiteral("输入的值应该为1到总页数之间!")});
        QCOMPARE(w->fCurrentPage, 3);
    }
    m_host->clear();
    press(w.get(), "btnZhiDingYe"); // cancelled
    QVERIFY(m_host->messages().isEmpty());

    // "0" and "x" both get the whole-number message and leave 50 rows per page. "30" gives
    // ceil(120 / 30) = 4 pages.
    m_host->inputs = {QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("30")};
    press(w.get(), "btnMeiYeJiLu");
    QCOMPARE(m_host->prompts().last(), QStringLiteral("请输入每页欲显示记录数。视电脑配置情况，建议取值1000以下。"
                                                      "此值不宜过大，以免造成载入缓慢。"));
    QCOMPARE(m_host->lastMessage(), QStringLiteral("输入的值应该为大于0的整数!"));
    press(w.get(), "btnMeiYeJiLu");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("输入的值应该为大于0的整数!"));
    QCOMPARE(w->fRecordInAPage, 50);
    press(w.get(), "btnMeiYeJiLu");
    QCOMPARE(w->fRecordInAPage, 30);
    QCOMPARE(status(w.get()), QStringLiteral("共120条. 30条/页.共4页第1页.当前页：30条"));

    // One page only.
    m_host->inputs = {QStringLiteral("200")};
    press(w.get(), "btnMeiYeJiLu");
    m_host->clear();
    press(w.get(), "btnZhiDingYe");
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("共计仅有一页!")});
    QVERIFY(m_host->prompts().isEmpty());
}

void TestSonHuoDanGuanLi::titleClicksInSingleColumnMode()
{
    addNotes(60);
    auto w = open();
    // The sort column's title carries an arrow. Clicking the same column turns its direction and
    // reloads, so the oldest, No.00001, comes first.
    QVERIFY(titles(w.get()).contains(QStringLiteral("单据编号↑"))); // DESC shows the up arrow
    clickTitle(w.get(), QStringLiteral("DJBH"));
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(1));
    QVERIFY(titles(w.get()).contains(QStringLiteral("单据编号↓")));
    clickTitle(w.get(), QStringLiteral("DJBH"));
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(60));
    press(w.get(), "btnXiaYiYe");
    // A new column starts ascending and the page stays 2. With 60 notes, page 1 holds all 30 of
    // 客户A and 20 of 客户B, so page 2 begins with 客户B.
    clickTitle(w.get(), QStringLiteral("KHMC"));
    // Another column sorts ascending; the page stays; only it carries an arrow.
    QCOMPARE(w->Zbzd.SortField, QStringLiteral("KHMC"));
    QCOMPARE(w->Zbzd.SortValue, QStringLiteral("asc"));
    QCOMPARE(w->fCurrentPage, 2);
    QCOMPARE(value(w.get(), 0, u"khmc"), QStringLiteral("客户B"));
    const QStringList now = titles(w.get());
    QVERIFY(now.contains(QStringLiteral("客户名称↓")));
    QVERIFY(now.contains(QStringLiteral("单据编号")));
}

void TestSonHuoDanGuanLi::titleClicksInMultiColumnMode()
{
    addNotes(120);
    // The layout is saved under the window's sName in the account path before opening, and the
    // list reads it when it opens, as the 多列排序 button text shows.
    TCols_zo layout;
    ShdZbzdSetPro(layout);
    layout.SortType = MuiltFieldSort;
    layout.SortFields = {QStringLiteral("KHMC"), QStringLiteral("DJBH")};
    layout.SortValues = {QStringLiteral("asc"), QStringLiteral("desc")};
    QVERIFY(layout.SaveToFile(ZtInfo.Path + QStringLiteral("ShdGlSName_db1.db")));

    auto w = open();
    QCOMPARE(child<QPushButton>(w.get(), "btnPaiXu")->text(), QStringLiteral("多列排序"));
    // 客户A holds the odd numbers, and DJBH descending puts No.00119 first.
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(119)); // 客户A first, newest number first
    QVERIFY(titles(w.get()).contains(QStringLiteral("客户名称↓")));
    QVERIFY(titles(w.get()).contains(QStringLiteral("单据编号↑")));
    press(w.get(), "btnXiaYiYe");
    // The first row of page 2, its titles and its status are kept for comparison after the click.
    const QString first = value(w.get(), 0, u"lsh");
    const QStringList before = titles(w.get());
    const QString statusBefore = status(w.get());

    // A column outside the sort list: nothing changes, not even a reload
    // (which would show this change made behind the window's back).
    m_env->exec(QStringLiteral("update shdzb set bz = 'behind' where lsh = '") + first + u'\'');
    clickTitle(w.get(), QStringLiteral("YWRQ"));
    QCOMPARE(value(w.get(), 0, u"bz"), QString());
    QCOMPARE(w->fCurrentPage, 2);
    QCOMPARE(value(w.get(), 0, u"lsh"), first);
    QCOMPARE(titles(w.get()), before);
    QCOMPARE(status(w.get()), statusBefore);
    QCOMPARE(w->Zbzd.SortType, MuiltFieldSort);

    // A column in the list turns its direction and reloads the same page.
    clickTitle(w.get(), QStringLiteral("DJBH"));
    QCOMPARE(w->Zbzd.SortValues, (QStringList{QStringLiteral("asc"), QStringLiteral("asc")}));
    QCOMPARE(w->fCurrentPage, 2);
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(101)); // page 2 of 客户A ascending: 101, 103, …
    QVERIFY(titles(w.get()).contains(QStringLiteral("单据编号↓")));
}

void TestSonHuoDanGuanLi::sortAndColumnSettingsWindows()
{
    addNotes(3);
    auto w = open();
    QPushButton *sort = child<QPushButton>(w.get(), "btnPaiXu");
    // Cancelled: nothing changes.
    onModal([](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("btn6"))->click(); });
    sort->click();
    QCOMPARE(sort->text(), QStringLiteral("单列排序"));
    QCOMPARE(w->Zbzd.SortType, SingleFieldSort);

    // Saved as multi-column sorting (DJBH descending): reloaded with that order.
    m_env->exec(QStringLiteral("update shdzb set bz = 'reloaded'"));
    onModal([](QWidget *modal) {
        auto *multi = modal->findChild<QRadioButton *>(QStringLiteral("RBtnDuoLie"));
        // Clicked at the radio button's left edge, where its indicator sits, then saved with btn5.
        QTest::mouseClick(multi, Qt::LeftButton, {}, QPoint(8, multi->height() / 2));
        modal->findChild<QPushButton *>(QStringLiteral("btn5"))->click();
    });
    sort->click();
    QCOMPARE(w->Zbzd.SortType, MuiltFieldSort);
    QCOMPARE(sort->text(), QStringLiteral("多列排序"));
    QCOMPARE(value(w.get(), 0, u"bz"), QStringLiteral("reloaded"));
    // DJBH descending alone puts note 3 first.
    QCOMPARE(value(w.get(), 0, u"djbh"), djbhOf(3));
    QVERIFY(titles(w.get()).contains(QStringLiteral("单据编号↑")));

    // Column settings saved: the grids are rebuilt (the hidden LSH goes last),
    // the titles marked again and the totals row set up again.
    auto saveColumns = [](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("btn5"))->click(); };
    onModal(saveColumns);
    trigger(w.get(), "NZhuBiaoLie");
    DataGrid *header = child<DataGrid>(w.get(), "DbGrd1");
    // After rebuilding, the hidden LSH column has moved to the end, so DJBH is shown first.
    QCOMPARE(header->column(header->columnAt(0)).fieldName, QStringLiteral("DJBH"));
    QCOMPARE(w->Zbzd.ColInfos.last().DbZdm, QStringLiteral("LSH"));
    QVERIFY(titles(w.get()).contains(QStringLiteral("单据编号↑")));
    onModal(saveColumns);
    trigger(w.get(), "NMingXiLie");
    DataGrid *g = child<DataGrid>(w.get(), "DbGrdCb");
    QCOMPARE(w->Cbzd.ColInfos.last().DbZdm, QStringLiteral("LSH"));
    // The totals row is set up again: 合计 under XH and note 3's amount 3 + 0.5 = 3.50.
    QCOMPARE(g->footerText(g->columnIndex(u"XH")), QStringLiteral("合计"));
    QCOMPARE(g->footerText(g->columnIndex(u"JE")), QStringLiteral("3.50"));
}

void TestSonHuoDanGuanLi::linesAndTotals()
{
    addNotes(3);
    auto w = open();
    // The newest note, 3, is current, and its two lines are loaded.
    QCOMPARE(current(w.get()), lshOf(3));
    ClientDataSet *l = lines(w.get());
    QCOMPARE(l->rowCount(), 2);
    QCOMPARE(l->value(0, u"spmc").toString(), QStringLiteral("商品3"));

    DataGrid *g = child<DataGrid>(w.get(), "DbGrdCb");
    // 合计 under the first visible column that is neither 数量 nor 金额 (LSH is hidden).
    QCOMPARE(g->footerKind(g->columnIndex(u"LSH")), DataGrid::FooterKind::None);
    QCOMPARE(g->footerKind(g->columnIndex(u"XH")), DataGrid::FooterKind::Text);
    QCOMPARE(g->footerText(g->columnIndex(u"XH")), QStringLiteral("合计"));
    QCOMPARE(g->footerKind(g->columnIndex(u"SPMC")), DataGrid::FooterKind::None);
    // Quantities 2 + 3 = 5.00 and amounts 3 + 0.5 = 3.50, each shown with two decimals.
    QCOMPARE(g->footerText(g->columnIndex(u"SL")), QStringLiteral("5.00"));
    QCOMPARE(g->footerText(g->columnIndex(u"JE")), QStringLiteral("3.50"));
    QVERIFY(g->isFooterVisible());

    // Another row brings its own lines.
    cds(w.get())->setRecNo(2);
    QCOMPARE(l->value(0, u"spmc").toString(), QStringLiteral("商品1"));
    QCOMPARE(g->footerText(g->columnIndex(u"JE")), QStringLiteral("1.50"));
}

void TestSonHuoDanGuanLi::lineGridHiddenAndShown()
{
    addNotes(3);
    // The stored height of the line grid, under the window's section in the account's ini file, is
    // applied on opening.
    IniWriteInt(QStringLiteral("DbGrdCbHeight"), QStringLiteral("ShdGlSName"), 150, ZtInfo.IniFile);
    auto w = open();
    DataGrid *g = child<DataGrid>(w.get(), "DbGrdCb");
    QCOMPARE(g->height(), 150);
    QToolButton *b = child<QToolButton>(w.get(), "btnCb");
    QCOMPARE(b->text(), QStringLiteral("∨"));
    b->click();
    QVERIFY(g->isHidden());
    QCOMPARE(b->text(), QStringLiteral("∧"));
    // Hidden lines are not loaded; showing them loads the current note's at once.
    cds(w.get())->setRecNo(1);
    // Record 1 is note 2, but the hidden grid still holds note 3's lines because nothing was
    // loaded.
    QCOMPARE(lines(w.get())->value(0, u"lsh").toString(), lshOf(3));
    b->click();
    QVERIFY(!g->isHidden());
    QCOMPARE(lines(w.get())->value(0, u"lsh").toString(), lshOf(2));

    // Dragging the bar: down makes the line grid shorter; left shorter than
    // 50 pixels it takes half the area.
    QWidget *bar = child<QWidget>(w.get(), "splCb");
    const QPoint grip(10, bar->height() / 2);
    auto drag = [&](int dy) {
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(bar, grip + QPoint(0, dy));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, dy));
    };
    // Dragging down by 30 takes 150 to 120. Another 100 would leave 20, below 50, so the grid
    // takes half of pnlYou instead.
    drag(30);
    QTRY_COMPARE(g->height(), 120);
    drag(100);
    QTRY_COMPARE(g->height(), child<QWidget>(w.get(), "pnlYou")->height() / 2);

    // The left panel.
    QToolButton *left = child<QToolButton>(w.get(), "btnZuo");
    QCOMPARE(left->text(), QStringLiteral("<"));
    left->click();
    QVERIFY(child<QWidget>(w.get(), "pnlDuoTiaoJian")->isHidden());
    QCOMPARE(left->text(), QStringLiteral(">"));

    // Closed while hidden: the stored height stays.
    b->click();
    w->close();
    QCOMPARE(IniReadInt(QStringLiteral("DbGrdCbHeight"), QStringLiteral("ShdGlSName"), ZtInfo.IniFile, 0), 150);

    // A height the area cannot hold becomes half of it.
    IniWriteInt(QStringLiteral("DbGrdCbHeight"), QStringLiteral("ShdGlSName"), 5000, ZtInfo.IniFile);
    auto again = open();
    QWidget *area = child<QWidget>(again.get(), "pnlYou");
    QTRY_COMPARE(child<DataGrid>(again.get(), "DbGrdCb")->height(), area->height() / 2);
}

void TestSonHuoDanGuanLi::linesAreFreshInStoredOrderOrNone()
{
    addNotes(3);
    // Lines stored out of their order show in the order of 序号.
    m_env->exec(QStringLiteral("update shdcb set xh = 3 - xh where lsh = '") + lshOf(3) + u'\'');
    // Built by hand rather than through open() so breakLineTable can be reached, with the same
    // wait for the first load.
    auto w = std::make_unique<ListWithLineTable>();
    w->ChuShiZhi();
    w->resize(1200, 760);
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(!w->IsSouCixianShi, kDispatchTimeout);
    QCOMPARE(current(w.get()), lshOf(3));
    QCOMPARE(lines(w.get())->value(0, u"spmc").toString(), QStringLiteral("配件"));
    QCOMPARE(lines(w.get())->value(1, u"spmc").toString(), QStringLiteral("商品3"));

    // Lines changed while the grid was hidden show when it comes back.
    QToolButton *b = child<QToolButton>(w.get(), "btnCb");
    b->click();
    m_env->exec(QStringLiteral("update shdcb set spmc = '改过' where lsh = '") + lshOf(3) + u'\'');
    b->click();
    QCOMPARE(lines(w.get())->value(0, u"spmc").toString(), QStringLiteral("改过"));

    // A failed read leaves no other note's lines under the new current row.
    w->breakLineTable();
    m_host->clear();
    cds(w.get())->setRecNo(1);
    QCOMPARE(m_host->lastMessage(), QStringLiteral("取得单据详情时出错！"));
    // The line set is emptied rather than left holding note 3's lines under note 2.
    QCOMPARE(lines(w.get())->rowCount(), 0);
}

void TestSonHuoDanGuanLi::deletionKeepsPagesTrue()
{
    // 101 notes make ceil(101 / 50) = 3 pages.
    addNotes(101);
    auto w = open();
    QString error;
    // 101 notes: three pages; one fewer makes two.
    TCommandInfo deleted(1136, QStringLiteral("shdzb"), lshOf(101));
    QVERIFY(Dm1->dmDjSc(14, deleted, QStringLiteral("shdzb"), lshOf(101), error));
    // Note 101 was the first row, so page 1 drops to 49 rows and 100 notes make 2 pages.
    QTRY_COMPARE_WITH_TIMEOUT(status(w.get()), QStringLiteral("共100条. 50条/页.共2页第1页.当前页：49条"),
                              kDispatchTimeout);

    // The only note of the last page deleted: the page before it shows.
    m_env->exec(QStringLiteral("insert into shdzb(lsh, djbh, khmc, jsr, lry, ywrq) values "
                               "('20240331000000001', 'No.00000', '客户C', '管理员', '管理员', '2024-3-31')"));
    press(w.get(), "btnWeiYe"); // the page count is read again
    press(w.get(), "btnWeiYe");
    QCOMPARE(status(w.get()), QStringLiteral("共101条. 50条/页.共3页第3页.当前页：1条"));
    const QString last = current(w.get());
    TCommandInfo lastOne(1136, QStringLiteral("shdzb"), last);
    // Deleting the only row of page 3 leaves 100 notes in 2 pages, and the list steps back to page
    // 2 with its 50 rows.
    QVERIFY(Dm1->dmDjSc(14, lastOne, QStringLiteral("shdzb"), last, error));
    QTRY_COMPARE_WITH_TIMEOUT(status(w.get()), QStringLiteral("共100条. 50条/页.共2页第2页.当前页：50条"),
                              kDispatchTimeout);
}

void TestSonHuoDanGuanLi::followsChangesMadeElsewhere()
{
    addNotes(120);
    auto w = open();
    // Note 115 is row 5 of page 1 (120, 119, …, 115).
    select(w.get(), lshOf(115));
    QString error;

    // Added elsewhere: appended at the end, the current row stays, the count too.
    TCommandInfo added(1134, QStringLiteral("shdzb"));
    QVERIFY(Dm1->dmExcSql({QStringLiteral("insert into shdzb(lsh, djbh, khmc, jsr, lry, ywrq) values "
                                          "('20240331000000001', 'No.X', '客户C', '管理员', '管理员', '2024-3-31')")},
                          QStringList{QStringLiteral("select * from shdzb where lsh = '20240331000000001'")}, error,
                          added, 12));
    // The added note becomes row 50, the 51st on a 50-row page, while the status count stays at
    // 120 because the count is not read again.
    QTRY_COMPARE_WITH_TIMEOUT(cds(w.get())->rowCount(), 51, kDispatchTimeout);
    QCOMPARE(value(w.get(), 50, u"djbh"), QStringLiteral("No.X"));
    QCOMPARE(current(w.get()), lshOf(115));
    QCOMPARE(lines(w.get())->value(0, u"lsh").toString(), lshOf(115));
    QCOMPARE(status(w.get()), QStringLiteral("共120条. 50条/页.共3页第1页.当前页：51条"));

    // Changed elsewhere: the row takes the new values; the current row stays.
    TCommandInfo changed(1135, QStringLiteral("SHDZB"));
    QVERIFY(Dm1->dmDjZfHf(17, changed, QStringLiteral("shdzb"), lshOf(118), false,
                          QStringList{QStringLiteral("select * from shdzb where lsh = '") + lshOf(118) + u'\''},
                          error));
    // Row 2 is note 118 (120, 119, 118). The change voids it, so its yx becomes 0 in place.
    QTRY_COMPARE_WITH_TIMEOUT(value(w.get(), 2, u"yx"), QStringLiteral("0"), kDispatchTimeout);
    QCOMPARE(current(w.get()), lshOf(115));

    // Deleted elsewhere: gone from the page, one fewer in the count, current row kept.
    TCommandInfo deleted(1136, QStringLiteral("shdzb"), lshOf(119));
    QVERIFY(Dm1->dmDjSc(14, deleted, QStringLiteral("shdzb"), lshOf(119), error));
    QTRY_COMPARE_WITH_TIMEOUT(cds(w.get())->rowCount(), 50, kDispatchTimeout);
    QVERIFY(!cds(w.get())->locate(u"lsh", {lshOf(119)}));
    // The page keeps 50 of its 51 rows and the count drops by one, to 119.
    QCOMPARE(status(w.get()), QStringLiteral("共119条. 50条/页.共3页第1页.当前页：50条"));
    select(w.get(), lshOf(115));

    // Several changed: the page is read again, the current row kept.
    TCommandInfo several(1137, QStringLiteral("shdzb"));
    // The re-read count is 120: the original 120 notes, plus No.X, minus note 119.
    QVERIFY(Dm1->dmExcSql({QStringLiteral("update shdzb set yrz = 1")}, std::nullopt, error, several, 21));
    QTRY_COMPARE_WITH_TIMEOUT(value(w.get(), 0, u"yrz"), QStringLiteral("1"), kDispatchTimeout);
    QCOMPARE(current(w.get()), lshOf(115));
    QCOMPARE(status(w.get()), QStringLiteral("共120条. 50条/页.共3页第1页.当前页：50条"));

    // Commands about another table are none of the list's business.
    TCommandInfo other(1136, QStringLiteral("xsd"), lshOf(120));
    QVERIFY(Dm1->dmExcSql({}, std::nullopt, error, other, 2));
    waitForDispatch();
    QVERIFY(cds(w.get())->locate(u"lsh", {lshOf(120)}));
}

void TestSonHuoDanGuanLi::searchFollowsChanges()
{
    addNotes(60);
    auto w = open();
    // Contains 客户A picks the 30 odd notes of 60.
    child<QComboBox>(w.get(), "cbb1")->setCurrentText(QStringLiteral("客户名称"));
    child<QLineEdit>(w.get(), "Edt1")->setText(QStringLiteral("客户A"));
    press(w.get(), "btn12");
    QVERIFY(w->isSearching());
    QCOMPARE(status(w.get()), QStringLiteral("共30条. 50条/页.共1页第1页.当前页：30条"));

    QString error;
    // Added: not appended to the search result.
    TCommandInfo added(1134, QStringLiteral("shdzb"));
    QVERIFY(Dm1->dmExcSql({QStringLiteral("insert into shdzb(lsh, djbh, khmc, jsr, lry, ywrq) values "
                                          "('20240331000000001', 'No.X', '客户A', '管理员', '管理员', '2024-3-31')")},
                          QStringList{QStringLiteral("select * from shdzb where lsh = '20240331000000001'")}, error,
                          added, 12));
    waitForDispatch();
    QCOMPARE(cds(w.get())->rowCount(), 30);
    QVERIFY(!cds(w.get())->locate(u"djbh", {QStringLiteral("No.X")}));

    // Changed: the search is read again, so the row shows the change (and
    // the note added meanwhile, which matches, joins the result).
    TCommandInfo changed(1135, QStringLiteral("shdzb"));
    // The change re-runs the search, which now also finds No.X inserted earlier for 客户A: 30 + 1 =
    // 31.
    QVERIFY(Dm1->dmExcSql({QStringLiteral("update shdzb set bz = 'x' where lsh = '") + lshOf(59) + u'\''},
                          QStringList{QStringLiteral("select * from shdzb where lsh = '") + lshOf(59) + u'\''}, error,
                          changed, 2));
    waitForDispatch();
    QVERIFY(cds(w.get())->locate(u"lsh", {lshOf(59)}));
    QCOMPARE(cds(w.get())->fieldValue(u"bz").toString(), QStringLiteral("x"));
    QCOMPARE(status(w.get()), QStringLiteral("共31条. 50条/页.共1页第1页.当前页：31条"));

    // Deleted: off the page and out of the count.
    TCommandInfo deleted(1136, QStringLiteral("shdzb"), lshOf(57));
    // Note 57 is odd, so it was in the result: 31 - 1 = 30.
    QVERIFY(Dm1->dmDjSc(14, deleted, QStringLiteral("shdzb"), lshOf(57), error));
    waitForDispatch();
    QCOMPARE(cds(w.get())->rowCount(), 30);
    QCOMPARE(status(w.get()), QStringLiteral("共30条. 50条/页.共1页第1页.当前页：30条"));

    // A change that takes a note out of the search takes it off the page.
    const QString leaving = lshOf(55);
    // Note 55 moves to 客户B, so the re-run search drops it to 29. It is then set back directly,
    // without a command, so only the next re-read finds it.
    QVERIFY(Dm1->dmExcSql({QStringLiteral("update shdzb set khmc = '客户B' where lsh = '") + leaving + u'\''},
                          QStringList{QStringLiteral("select * from shdzb where lsh = '") + leaving + u'\''}, error,
                          changed, 2));
    waitForDispatch();
    QVERIFY(!cds(w.get())->locate(u"lsh", {leaving}));
    QCOMPARE(status(w.get()), QStringLiteral("共29条. 50条/页.共1页第1页.当前页：29条"));
    m_env->exec(QStringLiteral("update shdzb set khmc = '客户A' where lsh = '") + leaving + u'\'');

    // Several changed while searching: the search result is read again.
    TCommandInfo several(1137, QStringLiteral("shdzb"));
    QVERIFY(Dm1->dmExcSql({QStringLiteral("update shdzb set yrz = 1 where khmc = '客户A'")}, std::nullopt, error,
                          several, 21));
    // The re-read brings note 55 back, 30 in all, and the list is still searching.
    QTRY_COMPARE_WITH_TIMEOUT(value(w.get(), 0, u"yrz"), QStringLiteral("1"), kDispatchTimeout);
    QCOMPARE(status(w.get()), QStringLiteral("共30条. 50条/页.共1页第1页.当前页：30条"));
    QVERIFY(w->isSearching());

    press(w.get(), "btnGuanBiChaZhao");
    QVERIFY(!w->isSearching());
    // The plain list counts 60 notes: 60 + No.X - note 57.
    QCOMPARE(status(w.get()), QStringLiteral("共60条. 50条/页.共2页第1页.当前页：50条"));
    QVERIFY(cds(w.get())->locate(u"djbh", {QStringLiteral("No.X")}));
}

void TestSonHuoDanGuanLi::noteAddedHereIsAppendedWithItsLines()
{
    addNotes(120);
    // With IsShowModal false in the entry window's section, the entry window opens as an MDI child
    // instead of a modal dialog, so it is searched for among the top-level widgets.
    IniWriteBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSName"), false, ZtInfo.IniFile);
    auto w = open();
    press(w.get(), "btnTianJia");
    QPointer<TFrmSonHuoDanXinXi> entry;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *e = qobject_cast<TFrmSonHuoDanXinXi *>(top))
            entry = e;
    }
    QVERIFY(entry);
    QVERIFY(entry->isMdiChild());
    // The entry window keeps the handle of the list that opened it.
    QCOMPARE(entry->CmdFormHwnd, w->handle());
    // The number box fills only once the entry window has set itself up, so the typing waits for
    // it.
    QTRY_VERIFY(!entry->EdtDanJuBianHao->text().isEmpty());
    entry->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
    entry->CbbKeHuMinCen->setEditText(QStringLiteral("新客户"));
    TMyStringGrid2 *g = entry->StrGrd1;
    // Finds the column by its title in row 0, from column 1 on, then opens the in-place editor on
    // row 1 and types into it. setCurrentCell may report false when that cell is already current,
    // which is accepted.
    auto put = [&](const QString &title, const QString &text) {
        int col = -1;
        for (int c = 1; c < g->colCount(); ++c) {
            if (g->cell(c, 0) == title)
                col = c;
        }
        QVERIFY(col > 0);
        g->setFocus();
        QVERIFY(g->setCurrentCell(col, 1) || (g->col() == col && g->row() == 1));
        g->showEditor();
        TInplaceEditListMy *e = g->inplaceEditor();
        QVERIFY(e);
        e->selectAll();
        typeText(e, text);
    };
    put(QStringLiteral("商品名称"), QStringLiteral("钢管"));
    put(QStringLiteral("单价"), QStringLiteral("2"));
    put(QStringLiteral("数量"), QStringLiteral("3"));
    entry->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));

    // Appended at the end whatever the order, current, with its lines; the count waits for the next load.
    QTRY_COMPARE_WITH_TIMEOUT(cds(w.get())->rowCount(), 51, kDispatchTimeout);
    QCOMPARE(cds(w.get())->recNo(), 50);
    QCOMPARE(cds(w.get())->fieldValue(u"khmc").toString(), QStringLiteral("新客户"));
    QCOMPARE(lines(w.get())->rowCount(), 1);
    QCOMPARE(lines(w.get())->value(0, u"spmc").toString(), QStringLiteral("钢管"));
    QCOMPARE(lines(w.get())->value(0, u"lsh").toString(), current(w.get()));
    // The status count keeps its old 120, while the page shows 51 rows.
    QCOMPARE(status(w.get()), QStringLiteral("共120条. 50条/页.共3页第1页.当前页：51条"));
}

void TestSonHuoDanGuanLi::entryWindowOpensModally()
{
    addNotes(3);
    auto w = open();
    select(w.get(), lshOf(2));
    QString caption;
    QString lsh;
    quintptr opener = 0;
    // Registered before the press because the entry window runs modally and the press returns only
    // after it closes. The wait on the number box makes sure the window has loaded before its
    // caption and serial are read.
    onModal([&](QWidget *modal) {
        auto *entry = qobject_cast<TFrmSonHuoDanXinXi *>(modal);
        if (!entry)
            return;
        if (!QTest::qWaitFor([&] { return !entry->EdtDanJuBianHao->text().isEmpty(); }, kDispatchTimeout))
            return;
        caption = entry->windowTitle();
        lsh = entry->fLSH;
        opener = entry->CmdFormHwnd;
        entry->findChild<QPushButton *>(QStringLiteral("btnQuXiao"))->click();
    });
    press(w.get(), "btnChaKan");
    QCOMPARE(caption, QStringLiteral("送货单据信息 @ 查看"));
    QCOMPARE(lsh, lshOf(2));
    QCOMPARE(opener, w->handle());

    caption.clear();
    onModal([&](QWidget *modal) {
        auto *entry = qobject_cast<TFrmSonHuoDanXinXi *>(modal);
        if (!entry)
            return;
        if (!QTest::qWaitFor([&] { return !entry->EdtDanJuBianHao->text().isEmpty(); }, kDispatchTimeout))
            return;
        caption = entry->windowTitle();
        lsh = entry->fLSH;
        entry->findChild<QPushButton *>(QStringLiteral("btnQuXiao"))->click();
    });
    // The modify menu item opens the same entry window in modify mode for the current note.
    trigger(w.get(), "NXiuGaiDanJu");
    QCOMPARE(caption, QStringLiteral("送货单据信息 @ 修改"));
    QCOMPARE(lsh, lshOf(2));
}

void TestSonHuoDanGuanLi::modifyingAPrintedNoteIsRefused()
{
    addNotes(3);
    // Marked printed before opening, so modifying is refused with a message and no entry window is
    // opened.
    m_env->exec(QStringLiteral("update shdzb set ydy = 1 where lsh = '") + lshOf(2) + u'\'');
    auto w = open();
    select(w.get(), lshOf(2));
    press(w.get(), "btnXiuGai");
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("单据已打印，如需修改请先将本单置为未打印！")});
    QVERIFY(!QApplication::activeModalWidget());
}

void TestSonHuoDanGuanLi::statusOperations_data()
{
    // Each row gives a statement applied to note 3 before opening, the button or menu item to use,
    // the answer to a question, the expected message, the field to check and its value afterwards.
    QTest::addColumn<QString>("setup");  // statement on the note before opening; "" none
    QTest::addColumn<QString>("op");     // object name of a button or menu item
    QTest::addColumn<bool>("answer");    // to a question
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");  // "" for none; "gone" when the note is deleted
    QTest::addColumn<QString>("after");
    QTest::newRow("void") << "" << "btnZuoFei" << false << "单据作废成功！" << "yx" << "0";
    // A printed note cannot be voided, so yx stays 1.
    QTest::newRow("void a printed note") << "ydy = 1" << "NZuoFeiDanJu" << false
                                         << "单据作废失败！此单据已打印，如需作废请先将本单置为未打印！" << "yx" << "1";
    QTest::newRow("restore") << "yx = 0" << "btnHuiFu" << false << "单据恢复成功！" << "yx" << "1";
    QTest::newRow("set unprinted") << "ydy = 1" << "btnZhiWeiDaYin" << false << "单据状态更改成功！" << "ydy" << "0";
    // A void note is still settled from the list, and yrz becomes 1.
    QTest::newRow("settle a void note") << "yx = 0" << "NDanJuRuZang" << false << "单据入账成功！" << "yrz" << "1";
    QTest::newRow("unsettle") << "yrz = 1" << "NDanJuChuZang" << false << "单据出账成功！" << "yrz" << "0";
    // Answering no to the delete question shows no message and changes nothing.
    QTest::newRow("delete, answered no") << "" << "btnShanChu" << false << "" << "yx" << "1";
    // Deleting removes the header and both of its lines: 5 notes become 4 and 10 lines become 8.
    QTest::newRow("delete") << "" << "NShanChuDanJu" << true << "单据删除成功！" << "gone" << "";
}

void TestSonHuoDanGuanLi::statusOperations()
{
    QFETCH(QString, setup);
    QFETCH(QString, op);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(QString, after);
    addNotes(5);
    if (!setup.isEmpty())
        m_env->exec(QStringLiteral("update shdzb set ") + setup + QStringLiteral(" where lsh = '") + lshOf(3) + u'\'');
    auto w = open();
    select(w.get(), lshOf(3));
    m_host->answers = {answer};
    // Names starting with N are menu actions; the others are buttons.
    if (op.startsWith(u'N'))
        trigger(w.get(), op.toLatin1().constData());
    else
        press(w.get(), op.toLatin1().constData());
    QCOMPARE(m_host->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (op == u"btnShanChu" || op == u"NShanChuDanJu")
        QCOMPARE(m_host->questions(), QStringList{QStringLiteral("此操作将彻底从数据库中删除本单据，不可恢复！！！")});
    if (field == u"gone") {
        QTRY_COMPARE_WITH_TIMEOUT(cds(w.get())->rowCount(), 4, kDispatchTimeout);
        QCOMPARE(m_env->count(QStringLiteral("shdzb")), 4);
        QCOMPARE(m_env->count(QStringLiteral("shdcb")), 8);
        QCOMPARE(status(w.get()), QStringLiteral("共4条. 50条/页.共1页第1页.当前页：4条"));
        return;
    }
    // After the dispatch the row may have been replaced, so note 3 is selected again. Its value is
    // then checked both in the window and in the database.
    waitForDispatch();
    select(w.get(), lshOf(3));
    QTRY_COMPARE_WITH_TIMEOUT(cds(w.get())->fieldValue(field).toString(), after, kDispatchTimeout);
    QCOMPARE(m_env->scalar(QStringLiteral("select ") + field + QStringLiteral(" from shdzb where lsh = '") + lshOf(3)
                           + u'\'')
                 .toString(),
             after);
}

void TestSonHuoDanGuanLi::permissions_data()
{
    // Both columns are full permission strings; positions are counted from 1 as in
    // permissionsWithout.
    QTest::addColumn<QString>("rights"); // held by the operator in the database and in the window
    QTest::addColumn<QString>("windowRights"); // what the window believes; "" the same
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("message");
    QTest::newRow("unsettle without 送货单出账") << permissionsWithout({20}) << "" << "NDanJuChuZang"
                                                 << "当前用户没有“送货单出账”权限！";
    // Restoring needs no void permission, so with only position 17 cleared it still succeeds.
    QTest::newRow("restore without 送货单作废") << permissionsWithout({17}) << "" << "btnHuiFu" << "单据恢复成功！";
    QTest::newRow("void without 送货单作废") << permissionsWithout({17}) << "" << "btnZuoFei"
                                             << "当前用户没有“送货单作废”权限！";
    QTest::newRow("add without 送货单添加") << permissionsWithout({12}) << "" << "NTianJiaDanJu"
                                            << "当前用户没有“送货单添加”权限！";
    QTest::newRow("modify without 送货单修改") << permissionsWithout({13}) << "" << "btnXiuGai"
                                               << "当前用户没有“送货单修改”权限！";
    QTest::newRow("delete without 送货单删除") << permissionsWithout({14}) << "" << "btnShanChu"
                                               << "当前用户没有“送货单删除”权限！";
    QTest::newRow("set unprinted without its right") << permissionsWithout({16}) << "" << "btnZhiWeiDaYin"
                                                     << "当前用户没有“送货单置未打印”权限！";
    QTest::newRow("batch without 送货单批量结账") << permissionsWithout({21}) << "" << "btnPiLiangJieZang"
                                                  << "当前用户没有“送货单批量结账”权限！";
    // The window believes it holds every right while the database lacks position 19. The list lets
    // the operation through, and the data module refuses it with its own text.
    QTest::newRow("taken away meanwhile") << permissionsWithout({19}) << fullPermissionString() << "NDanJuRuZang"
                                          << "单据入账失败！该操作需要：送货单入账 权限";
}

void TestSonHuoDanGuanLi::permissions()
{
    QFETCH(QString, rights);
    QFETCH(QString, windowRights);
    QFETCH(QString, op);
    QFETCH(QString, message);
    addNotes(3);
    // Note 3 is voided first, so restoring and settling the current note have something to act on.
    m_env->exec(QStringLiteral("update shdzb set yx = 0 where lsh = '") + lshOf(3) + u'\'');
    setRights(rights);
    if (!windowRights.isEmpty())
        CurrentUser.QuanXian = windowRights;
    auto w = open();
    if (op.startsWith(u'N'))
        trigger(w.get(), op.toLatin1().constData());
    else
        press(w.get(), op.toLatin1().constData());
    QCOMPARE(m_host->messages(), QStringList{message});
    // A refusal asks no question and leaves no modal window open.
    QVERIFY(m_host->questions().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestSonHuoDanGuanLi::printing()
{
    QTemporaryDir folder;
    // Print jobs go to files in the temporary folder, and their count is read from jobs.
    PdfPrinterHost printers(folder.path());
    addNotes(3);
    auto w = open();
    select(w.get(), lshOf(2));

    // Cancelled in the template window: nothing at all, even for an operator
    // without the print permission; confirmed, the permission is missing.
    setRights(permissionsWithout({15}));
    chooseTemplate(QStringLiteral("btnQuXiao"));
    press(w.get(), "btnDaYin");
    QVERIFY(m_host->messages().isEmpty());
    chooseTemplate(QStringLiteral("btnDaYin"));
    press(w.get(), "btnDaYin");
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前用户没有“送货单打印”权限！")});
    setRights(fullPermissionString());

    // Voided by someone else after the list was loaded: nothing printed.
    m_env->exec(QStringLiteral("update shdzb set yx = 0 where lsh = '") + lshOf(3) + u'\'');
    select(w.get(), lshOf(3));
    m_host->clear();
    chooseTemplate(QStringLiteral("btnDaYin"));
    trigger(w.get(), "NDaYinDanJu");
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("此单据已被作废！")});
    QVERIFY(printers.jobs.isEmpty());

    // Printed: marked, and the row follows through the command naming this list.
    select(w.get(), lshOf(2));
    m_host->clear();
    chooseTemplate(QStringLiteral("btnDaYin"));
    press(w.get(), "btnDaYin");
    QVERIFY2(m_host->messages().isEmpty(), qPrintable(m_host->messages().join(u'|')));
    QCOMPARE(printers.jobs.size(), 1);
    // Printing marks the note, and the list's row reaches ydy 1 through the dispatched command,
    // while the current row and its lines stay on note 2.
    QTRY_COMPARE_WITH_TIMEOUT(cds(w.get())->fieldValue(u"ydy").toString(), QStringLiteral("1"), kDispatchTimeout);
    QCOMPARE(current(w.get()), lshOf(2));
    QCOMPARE(lines(w.get())->value(0, u"lsh").toString(), lshOf(2));
}

void TestSonHuoDanGuanLi::batchSettlementFromTheList()
{
    addNotes(5);
    // Note 2 is voided, so of the two numbers typed only No.00001 is settled.
    m_env->exec(QStringLiteral("update shdzb set yx = 0 where lsh = '") + lshOf(2) + u'\'');
    auto w = open();
    select(w.get(), lshOf(4));
    m_host->answers = {true};
    onModal([&](QWidget *modal) {
        if (!qobject_cast<TFrmPiLiangJieZang *>(modal))
            return;
        modal->findChild<QRadioButton *>(QStringLiteral("RBtnAnBianHao"))->click();
        modal->findChild<QLineEdit *>(QStringLiteral("EdtBianHao"))->setText(QStringLiteral(" No.00001 No.00002 "));
        modal->findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    });
    press(w.get(), "btnPiLiangJieZang");
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("批量结账成功！")});
    QCOMPARE(m_env->count(QStringLiteral("shdzb"), QStringLiteral("where yrz = 1")), 1); // the void one stays
    QCOMPARE(m_env->scalar(QStringLiteral("select yrz from shdzb where djbh = 'No.00001'")).toInt(), 1);
    // Every list not searching reads its page again.
    QTRY_COMPARE_WITH_TIMEOUT(value(w.get(), 4, u"yrz"), QStringLiteral("1"), kDispatchTimeout);
    QCOMPARE(current(w.get()), lshOf(4));

    // Cancelled: nothing runs.
    m_host->clear();
    // btn2 closes the dialog without running anything.
    onModal([&](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("btn2"))->click(); });
    press(w.get(), "btnPiLiangJieZang");
    QVERIFY(m_host->messages().isEmpty());
}

void TestSonHuoDanGuanLi::batchSettlementDialog()
{
    // A single customer row, so the customer box holds exactly one entry.
    m_env->exec(QStringLiteral("insert into khmc(khmc) values ('O''Brien')"));
    // On 15 March the default period 上月 gives 1 to 29 February.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    TFrmPiLiangJieZang d;
    d.show();
    QVERIFY(!d.SelOk);
    auto *period = d.findChild<QComboBox *>(QStringLiteral("CbbRiQiDuan"));
    auto *q = d.findChild<QDateEdit *>(QStringLiteral("DtpQ"));
    auto *z = d.findChild<QDateEdit *>(QStringLiteral("DtpZ"));
    QCOMPARE(period->currentText(), QStringLiteral("上月"));
    QCOMPARE(q->date(), QDate(2024, 2, 1));
    QCOMPARE(z->date(), QDate(2024, 2, 29));
    QVERIFY(d.findChild<QRadioButton *>(QStringLiteral("RBtnAnTiaoJian"))->isChecked());
    auto *customer = d.findChild<QComboBox *>(QStringLiteral("CbbKeHuMin"));
    QCOMPARE(customer->count(), 1);
    QVERIFY(!customer->isEnabled());
    QVERIFY(!d.findChild<QLineEdit *>(QStringLiteral("EdtBianHao"))->isEnabled());
    auto *confirm = d.findChild<QPushButton *>(QStringLiteral("btn1"));

    // The checks run in this order: no condition chosen, a blank customer (spaces count as empty),
    // a blank handler, and an end date before the start date.
    confirm->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("按条件结账时，至少应该选择一个条件！"));
    d.findChild<QCheckBox *>(QStringLiteral("ChkKeHuMin"))->setChecked(true);
    QVERIFY(customer->isEnabled());
    customer->setEditText(QStringLiteral("   "));
    confirm->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("选择了按客户名称结账，则客户名称不能为空！"));
    customer->setEditText(QStringLiteral("O'Brien"));
    d.findChild<QCheckBox *>(QStringLiteral("ChkJinSouRen"))->setChecked(true);
    confirm->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("选择了按经手人结账，则经手人不能为空！"));
    d.findChild<QCheckBox *>(QStringLiteral("ChkJinSouRen"))->setChecked(false);
    d.findChild<QCheckBox *>(QStringLiteral("ChkYeWuRiQi"))->setChecked(true);
    q->setDate(QDate(2024, 5, 5));
    z->setDate(QDate(2024, 5, 4));
    confirm->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("止日应该大于等于起日！"));
    // Answered no: the dialog stays with what was typed.
    q->setDate(QDate(2024, 1, 1));
    z->setDate(QDate(2024, 1, 31));
    // Answering no keeps the dialog open with SelOk still false.
    m_host->answers = {false};
    confirm->click();
    QCOMPARE(m_host->questions().last(),
             QStringLiteral("执行此操作后，所有符合条件的单据，都会被标识为“已入账”，此操作不可撤消！！"));
    QVERIFY(d.isVisible());
    QVERIFY(!d.SelOk);
    m_host->answers = {true};
    confirm->click();
    QVERIFY(d.SelOk);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.ExeSql, QStringList{QStringLiteral("update shdzb set yrz = 1 where yx = 1 and khmc = 'O''Brien' and "
                                                  "ywrq >= '2024-1-1' and ywrq <= '2024-1-31'")});

    // By numbers; equal dates would be fine too, but this way needs a number.
    TFrmPiLiangJieZang n;
    n.show();
    // Choosing by numbers disables the condition boxes.
    n.findChild<QRadioButton *>(QStringLiteral("RBtnAnBianHao"))->click();
    QVERIFY(!n.findChild<QCheckBox *>(QStringLiteral("ChkKeHuMin"))->isEnabled());
    n.findChild<QLineEdit *>(QStringLiteral("EdtBianHao"))->setText(QStringLiteral("   "));
    n.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("选择了按单据编号结账，则单据编号至少有一个！"));
    n.findChild<QLineEdit *>(QStringLiteral("EdtBianHao"))->setText(QStringLiteral(" A001 A002 "));
    m_host->answers = {true};
    n.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    // The outer spaces are trimmed away, so " A001 A002 " gives exactly two numbers and no empty
    // one.
    QCOMPARE(n.ExeSql, QStringList{QStringLiteral("update shdzb set yrz = 1 where yx = 1 and djbh in('A001','A002')")});

    // Equal start and end dates are accepted.
    TFrmPiLiangJieZang e;
    e.show();
    e.findChild<QCheckBox *>(QStringLiteral("ChkYeWuRiQi"))->setChecked(true);
    // 今天 sets both dates to 15 March, and a range of one day is accepted.
    e.findChild<QComboBox *>(QStringLiteral("CbbRiQiDuan"))->setCurrentText(QStringLiteral("今天"));
    QCOMPARE(e.findChild<QDateEdit *>(QStringLiteral("DtpZ"))->date(), QDate(2024, 3, 15));
    m_host->answers = {true};
    e.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    QVERIFY(e.SelOk);
    QCOMPARE(e.ExeSql.first(),
             QStringLiteral("update shdzb set yrz = 1 where yx = 1 and ywrq >= '2024-3-15' and ywrq <= '2024-3-15'"));
}

void TestSonHuoDanGuanLi::quickSearchFields()
{
    // A saved field that names the hidden LSH column selects the first field.
    IniWriteStr(QStringLiteral("Cbb1Text"), QStringLiteral("ShdGlSName"), QStringLiteral("LSH"), ZtInfo.IniFile);
    auto w = open();
    auto *cbb1 = child<QComboBox>(w.get(), "cbb1");
    auto *cbb2 = child<QComboBox>(w.get(), "cbb2");
    auto *edt1 = child<QLineEdit>(w.get(), "Edt1");
    auto *dtp1 = child<QDateTimeEdit>(w.get(), "dtp1");
    QCOMPARE(cbb1->count(), 12);
    QCOMPARE(cbb1->currentText(), QStringLiteral("单据编号"));
    QCOMPARE(cbb1->findText(QStringLiteral("LSH")), -1);
    QCOMPARE(cbb2->currentText(), QStringLiteral("包含"));
    QVERIFY(edt1->hasFocus());

    // A logical field offers two relations and disables the text box but keeps it visible.
    // Decimals offer three with =, dates swap the text box for a date box, and date-times show the
    // time as well.
    cbb1->setCurrentText(QStringLiteral("已打印"));
    QCOMPARE(cbb2->count(), 2);
    QCOMPARE(cbb2->currentText(), QStringLiteral("=真"));
    QVERIFY(!edt1->isEnabled());
    QVERIFY(!edt1->isHidden());
    cbb1->setCurrentText(QStringLiteral("单据金额"));
    QCOMPARE(cbb2->count(), 3);
    QCOMPARE(cbb2->currentText(), QStringLiteral("="));
    QVERIFY(edt1->isEnabled());
    cbb1->setCurrentText(QStringLiteral("业务日期"));
    QVERIFY(edt1->isHidden());
    QVERIFY(!dtp1->isHidden());
    QCOMPARE(dtp1->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    cbb1->setCurrentText(QStringLiteral("录入时间"));
    QCOMPARE(dtp1->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    cbb1->setCurrentText(QStringLiteral("客户名称"));
    QVERIFY(dtp1->isHidden());
    w->close();
    // Closing stores the field chosen last.
    QCOMPARE(IniReadStr(QStringLiteral("Cbb1Text"), QStringLiteral("ShdGlSName"), ZtInfo.IniFile, QString()),
             QStringLiteral("客户名称"));
}

void TestSonHuoDanGuanLi::firstOpenWidthsFitNumbersAndDates()
{
    // Without a stored layout: a whole number of the default rule, a date
    // and a date with time fit their columns, and the date-time search box
    // shows all of its text.
    {
        auto w = open();
        auto *grid = child<DataGrid>(w.get(), "DbGrd1");
        const QFontMetrics fm = grid->fontMetrics();
        const struct
        {
            const char16_t *field;
            const char16_t *text;
        } cases[] = {{u"DJBH", u"No.20261213001"}, {u"YWRQ", u"2026-12-13"}, {u"LRSJ", u"2026-12-13 10:58:58"}};
        // Each column must be wide enough for a typical value plus 8 pixels.
        for (const auto &c : cases) {
            const int width = grid->columnWidth(grid->columnIndex(c.field));
            QVERIFY2(width >= fm.horizontalAdvance(QString::fromUtf16(c.text)) + 8,
                     qPrintable(QString::fromUtf16(c.field) + u' ' + QString::number(width)));
        }
        auto *dtp1 = child<QDateTimeEdit>(w.get(), "dtp1");
        child<QComboBox>(w.get(), "cbb1")->setCurrentText(QStringLiteral("录入时间"));
        // The short wait lets the layout widen the date-time box before its width is compared with
        // its size hint.
        QTest::qWait(10);
        QVERIFY2(dtp1->width() >= dtp1->sizeHint().width(),
                 qPrintable(QString::number(dtp1->width()) + u'<' + QString::number(dtp1->sizeHint().width())));
        // Closing writes the layout, which the code below then replaces with the default one.
        w->close(); // stores the layout
    }
    // A stored layout keeps the widths the person gave.
    TCols_zo layout;
    ShdZbzdSetPro(layout);
    QVERIFY(layout.SaveToFile(ZtInfo.Path + QStringLiteral("ShdGlSName_db1.db")));
    auto w = open();
    auto *grid = child<DataGrid>(w.get(), "DbGrd1");
    // The stored default layout keeps its widths of 80, with no widening for the contents.
    QCOMPARE(grid->columnWidth(grid->columnIndex(u"DJBH")), 80);
    QCOMPARE(grid->columnWidth(grid->columnIndex(u"YWRQ")), 80);
}

void TestSonHuoDanGuanLi::quickSearch()
{
    addNotes(10);
    // Note 4 gets a customer with a quote and the amount 12.5. The other amounts are i + 0.5 for i
    // from 1 to 10, and 4 is the only one at 12.5, so each search below finds exactly note 4.
    m_env->exec(QStringLiteral("update shdzb set khmc = 'O''Brien 商行', djje = 12.5 where lsh = '") + lshOf(4) + u'\'');
    auto w = open();
    auto *cbb1 = child<QComboBox>(w.get(), "cbb1");
    auto *edt1 = child<QLineEdit>(w.get(), "Edt1");
    QWidget *panel = child<QWidget>(w.get(), "pnlChaZhao");
    // The designed width, or more where the date box needs it.
    const int designedWidth = panel->width();
    QVERIFY(designedWidth >= 233);
    QVERIFY(child<QPushButton>(w.get(), "btnGuanBiChaZhao")->isHidden());

    // A number that does not read: the filter and the rows stay.
    cbb1->setCurrentText(QStringLiteral("单据金额"));
    edt1->setText(QStringLiteral(" 12a "));
    press(w.get(), "btn12");
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("请输入正确的“数字”")});
    // The typed text is trimmed even though it is refused.
    QCOMPARE(edt1->text(), QStringLiteral("12a"));
    QVERIFY(w->fSqlTiaoJian.isEmpty());
    QVERIFY(!w->isSearching());
    QCOMPARE(cds(w.get())->rowCount(), 10);

    edt1->setText(QStringLiteral("12.5"));
    // Return in the text box runs the search just as the button does.
    QTest::keyClick(edt1, Qt::Key_Return);
    QCOMPARE(w->fSqlTiaoJian, QStringLiteral(" where  DJJE = 12.5"));
    QCOMPARE(cds(w.get())->rowCount(), 1);
    QVERIFY(w->isSearching());
    QVERIFY(!child<QPushButton>(w.get(), "btnGuanBiChaZhao")->isHidden());
    // While searching, the close-search button shows and the panel widens by 50 pixels to hold it.
    QCOMPARE(panel->width(), designedWidth + 50); // room for 关闭查找

    cbb1->setCurrentText(QStringLiteral("客户名称"));
    edt1->setText(QStringLiteral("O'Brien"));
    press(w.get(), "btn12");
    QCOMPARE(w->fSqlTiaoJian, QStringLiteral(" where  KHMC like '%O''Brien%'"));
    QCOMPARE(cds(w.get())->rowCount(), 1);
    QCOMPARE(current(w.get()), lshOf(4));
    // Paging keeps the filter.
    press(w.get(), "btnShuaXin");
    QCOMPARE(cds(w.get())->rowCount(), 1);

    press(w.get(), "btnGuanBiChaZhao");
    QVERIFY(w->fSqlTiaoJian.isEmpty());
    QCOMPARE(cds(w.get())->rowCount(), 10);
    QCOMPARE(panel->width(), designedWidth);
    QVERIFY(child<QPushButton>(w.get(), "btnGuanBiChaZhao")->isHidden());

    cbb1->setCurrentText(QStringLiteral("已打印"));
    // 有效 with =假 gives YX = 0. All ten notes are valid, so the result is empty and shows page 1 of
    // 0.
    cbb1->setCurrentText(QStringLiteral("有效"));
    child<QComboBox>(w.get(), "cbb2")->setCurrentText(QStringLiteral("=假"));
    press(w.get(), "btn12");
    QCOMPARE(w->fSqlTiaoJian, QStringLiteral(" where YX = 0"));
    QCOMPARE(status(w.get()), QStringLiteral("共0条. 50条/页.共0页第1页.当前页：0条"));
}

void TestSonHuoDanGuanLi::multiConditionSearch()
{
    addNotes(12);
    // A second operator for the clerk list. Notes 3 and 7 become his, note 5 is voided, and note 9
    // moves to 29 February; all others stay on 15 January.
    m_env->exec({QStringLiteral("insert into czy(ygxm, qx) values ('张会计', '')"),
                 QStringLiteral("update shdzb set lry = '张会计' where lsh in ('") + lshOf(3) + QStringLiteral("','")
                     + lshOf(7) + QStringLiteral("')"),
                 QStringLiteral("update shdzb set yx = 0 where lsh = '") + lshOf(5) + u'\'',
                 QStringLiteral("update shdzb set ywrq = '2024-2-29' where lsh = '") + lshOf(9) + u'\''});
    auto w = open();
    auto *clerk = child<QComboBox>(w.get(), "CbbLuRuYuan");
    QVERIFY(clerk->findText(QStringLiteral("张会计")) >= 0);
    // The clerk box stays disabled until its checkbox is ticked. The default period 本月 on 31 March
    // starts on 1 March.
    QVERIFY(!clerk->isEnabled());
    QVERIFY(child<QRadioButton>(w.get(), "RBtnYiDaYin")->isChecked());
    QVERIFY(child<QRadioButton>(w.get(), "RBtnWeiZuoFei")->isChecked());
    QVERIFY(child<QRadioButton>(w.get(), "RBtnYiRuZang")->isChecked());
    QCOMPARE(child<QComboBox>(w.get(), "CbbRiQiDuan")->currentText(), QStringLiteral("本月"));
    QCOMPARE(child<QDateEdit>(w.get(), "DtpQ")->date(), QDate(2024, 3, 1));

    // Nothing checked: nothing changes.
    press(w.get(), "btn18");
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("至少有一个查找条件！")});
    QVERIFY(!w->isSearching());

    // The clerk's notes (the column is lry), trimmed before the search.
    child<QCheckBox>(w.get(), "ChkLuRuYuan")->setChecked(true);
    QVERIFY(clerk->isEnabled());
    child<QComboBox>(w.get(), "CbbLuRuYuanTj")->setCurrentText(QStringLiteral("等于"));
    // Spaces around the name are trimmed in the filter and in the box.
    clerk->setEditText(QStringLiteral(" 张会计 "));
    press(w.get(), "btn18");
    QCOMPARE(w->fSqlTiaoJian, QStringLiteral(" where (lry  = '张会计')"));
    QCOMPARE(clerk->currentText(), QStringLiteral("张会计"));
    QCOMPARE(cds(w.get())->rowCount(), 2);
    QVERIFY(w->isSearching());
    child<QCheckBox>(w.get(), "ChkLuRuYuan")->setChecked(false);

    // 未作废 alone.
    child<QCheckBox>(w.get(), "ChkYouXiaoZhuangTai")->setChecked(true);
    press(w.get(), "btn18");
    QCOMPARE(w->fSqlTiaoJian, QStringLiteral(" where  (yx =1)"));
    // 12 notes less the void note 5 leave 11.
    QCOMPARE(cds(w.get())->rowCount(), 11);

    // 前1月 on 31 March with the valid ones.
    child<QCheckBox>(w.get(), "ChkYeWuRiQi")->setChecked(true);
    child<QComboBox>(w.get(), "CbbRiQiDuan")->setCurrentText(QStringLiteral("前1月"));
    QCOMPARE(child<QDateEdit>(w.get(), "DtpQ")->date(), QDate(2024, 2, 1));
    QCOMPARE(child<QDateEdit>(w.get(), "DtpZ")->date(), QDate(2024, 2, 29));
    press(w.get(), "btn18");
    // Among the valid notes only note 9 falls in February.
    QCOMPARE(w->fSqlTiaoJian, QStringLiteral(" where  (yx =1) and  (ywrq between '2024-2-1' and '2024-2-29')"));
    QCOMPARE(cds(w.get())->rowCount(), 1);
    QCOMPARE(current(w.get()), lshOf(9));
}

void TestSonHuoDanGuanLi::settingsCommandShowsNewDecimals()
{
    addNotes(2);
    auto w = open();
    const int djje = cds(w.get())->fieldIndex(u"djje");
    // Note 2's amount 2.5 shows with two decimals.
    QCOMPARE(cds(w.get())->displayText(0, djje), QStringLiteral("2.50"));
    // A change of the layout the person made survives.
    DataGrid *g = child<DataGrid>(w.get(), "DbGrd1");
    g->setColumnWidth(g->columnIndex(u"DJJE"), 123);

    QString error;
    // The settings row is replaced with three amount decimals, and the command carries the select
    // that reads it back.
    QVERIFY(Dm1->dmExcSql({QStringLiteral("delete from xtsz"),
                           QStringLiteral("insert into xtsz(djxsw, slxsw, jexsw) values (2, 2, 3)")},
                          QStringList{QStringLiteral("select * from xtsz")}, error, TCommandInfo(1138), 3));
    // The header amount becomes 2.500, and note 2's first line amount, 2, becomes 2.000.
    QTRY_COMPARE_WITH_TIMEOUT(cds(w.get())->displayText(0, djje), QStringLiteral("2.500"), kDispatchTimeout);
    QCOMPARE(lines(w.get())->displayText(0, lines(w.get())->fieldIndex(u"je")), QStringLiteral("2.000"));
    // Rebuilding for the new decimals keeps the width of 123 set by hand.
    QCOMPARE(w->Zbzd.ColInfos.at(w->Zbzd.IndexOfDbZdm(QStringLiteral("DJJE"))).Lk, 123);
}

void TestSonHuoDanGuanLi::closingKeepsSettings()
{
    addNotes(3);
    auto w = open();
    // Page size 30, search field 经手人 and KHMC moved to the front, all to be stored on closing.
    m_host->inputs = {QStringLiteral("30")};
    press(w.get(), "btnMeiYeJiLu");
    child<QComboBox>(w.get(), "cbb1")->setCurrentText(QStringLiteral("经手人"));
    DataGrid *g = child<DataGrid>(w.get(), "DbGrd1");
    g->moveColumn(g->displayPosition(g->columnIndex(u"KHMC")), 0);
    w->close();
    QVERIFY(m_host->messages().isEmpty());
    const QString section = QStringLiteral("ShdGlSName");
    QCOMPARE(IniReadInt(QStringLiteral("fRecordInAPage"), section, ZtInfo.IniFile, 0), 30);
    QCOMPARE(IniReadStr(QStringLiteral("Cbb1Text"), section, ZtInfo.IniFile, QString()), QStringLiteral("经手人"));
    QVERIFY(IniReadInt(QStringLiteral("DbGrdCbHeight"), section, ZtInfo.IniFile, 0) >= 49);
    // The line grid's layout goes to the _db2 file and the header's to _db1, whose stored column
    // order starts with KHMC.
    QVERIFY(QFile::exists(ZtInfo.Path + QStringLiteral("ShdGlSName_db2.db")));
    QCOMPARE(IniReadStr(QStringLiteral("Sort"), QStringLiteral("ColSortConfig"),
                        ZtInfo.Path + QStringLiteral("ShdGlSName_db1.db"), QString()),
             QStringLiteral("KHMC,LSH,DJBH,DDH,JSR,YWRQ,LRSJ,LRY,YDY,YX,YRZ,DJJE,BZ,"));

    // The next opening starts from them; a page size of 0 becomes 50.
    auto again = open();
    QCOMPARE(again->fRecordInAPage, 30);
    QCOMPARE(child<QComboBox>(again.get(), "cbb1")->currentText(), QStringLiteral("经手人"));
    QCOMPARE(again->Zbzd.ColInfos.first().DbZdm, QStringLiteral("KHMC"));
    again->close();
    // A stored page size of 0 is replaced by 50 on opening.
    IniWriteInt(QStringLiteral("fRecordInAPage"), section, 0, ZtInfo.IniFile);
    auto third = open();
    QCOMPARE(third->fRecordInAPage, 50);

    // A layout file that cannot be written is reported on closing.
    QFile::remove(ZtInfo.Path + QStringLiteral("ShdGlSName_db1.db"));
    // A directory now stands at the layout file's path, so writing it on closing fails and the
    // window reports it.
    QVERIFY(QDir().mkpath(ZtInfo.Path + QStringLiteral("ShdGlSName_db1.db")));
    third->close();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("窗口关闭时出错，请将此错误报告给我们。错误号：201010140742"));
}

QTEST_MAIN(TestSonHuoDanGuanLi)
#include "tst_songhuodanguanli.moc"
