// The two reconciliation statements driven through their object names
// against a real account set: conditions, filter, query, sorting, totals,
// export and viewing a note.

#include "ScriptedDialogHost.h"
#include "StatsTestUtil.h"
#include "TestEnvironment.h"
#include "controls/DataGrid.h"
#include "controls/MyStringGrid.h"
#include "data/IniCaoZuo.h"
#include "data/LbzdSetPro.h"
#include "data/My_Classes.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/ZoClasses.h"
#include "gridsettings/ColInfoSet.h"
#include "gridsettings/PaiXuSeZhi.h"
#include "notes/SonHuoDanXinXi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "reports/ConditionPanel.h"
#include "reports/SonHuoDanJuDuiZang.h"
#include "reports/SonHuoMinXiDuiZang.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// One detail row for addNote to insert into shdcb. addNote passes spmc and xhgg through QuotedStr
// but splices sl and je into the SQL as they are, so those two must hold numeric text such as
// "2.25".
struct Line
{
    QString spmc;
    QString xhgg;
    QString sl;
    QString je;
};

// 2011-02-15 and so on: every note sits in February 2011 unless told otherwise.
QDate feb(int day)
{
    // Only days 1 to 28 give a valid date, since February 2011 has 28 days; 29 or more yields an
    // invalid QDate.
    return QDate(2011, 2, day);
}

// Pads n to four digits after the fixed prefix. For example, 1 becomes "2011020100000" + "0001". A
// value above 9999 widens the string rather than being cut.
QString lshOf(int n)
{
    return QStringLiteral("2011020100000%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Gives the document number the tests compare against the DJBH column, e.g. 7 gives "SHD0007".
// Zero padding makes text order agree with numeric order, which the sort checks rely on.
QString djbhOf(int n)
{
    return QStringLiteral("SHD%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Column index of a field in the grid.
int col(const TFrmTonJiBase &w, const char *field)
{
    // Looks the column up by field name, so the index stays right after columns are hidden or
    // moved by the settings dialogs.
    return w.DbGrdEh1->columnIndex(QString::fromLatin1(field));
}

// Reads rows in the dataset's current order, so after a re-sort the list shows the sorted order.
// Every value is turned into text, so the comparisons are textual.
QStringList columnValues(const ClientDataSet *cds, const char *field)
{
    QStringList out;
    for (int r = 0; r < cds->rowCount(); ++r)
        out << cds->value(r, QString::fromLatin1(field)).toString();
    return out;
}

// Gives a point in the header viewport's coordinates, so it must be clicked on
// horizontalHeader()->viewport() and not on the view. For example, a section at x = 120 that is 80
// wide, on a 24-pixel header, gives (160, 12).
QPoint headerCenter(QTableView *view, int column)
{
    QHeaderView *h = view->horizontalHeader();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
}

// The statement by document, noting how the window stands while it reads.
class ProbedStatement : public TFrmSonHuoDanJuDuiZang
{
public:
    // Both flags are sampled before the base read runs. They therefore record the window's state
    // at the moment reading starts, not after it.
    bool busyShownWhileReading = false;
    bool gridDetachedWhileReading = false;
    // Passes the base class's result through unchanged, so generation behaves exactly as in the
    // real window. The only difference is that it also records the two flags.
    bool OpenDb() override
    {
        busyShownWhileReading = !pnlMang->isHidden();
        gridDetachedWhileReading = DbGrdEh1->dataSet() == nullptr;
        return TFrmSonHuoDanJuDuiZang::OpenDb();
    }
};

} // namespace

// QtTest calls init before and cleanup after every private slot. Each test therefore gets a new
// TestEnvironment and ScriptedDialogHost, and the notes it inserts belong to that environment.
class TestDuiZang : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowsAtShow();
    void datesOutOfOrderReadNothing();
    void equalDatesReadThatDay();
    void blankCustomerIsRefused();
    void quotedValueFindsStoredText();
    void percentActsAsWildcard();
    void voidNotesNeverAppear();
    void statusUnsettled();
    void missingPermission();
    void busyPanelOnlyWhileReading();
    void titleClicksToggleTheArrow();
    void sortSettingsReload();
    void columnSettingsKeepTheTotals();
    void multiColumnArrowsFromTheLayout();
    void byLineListsEachLineWithTotals();
    void hiddenAmountLeavesOnlyTheLabel();
    void emptyPeriodShowsTheLabel();
    void failedQueryKeepsTheResult();
    void nothingLoadedNothingToDo();
    void exportAsksBeforeOverwriting();
    void viewOpensTheNoteReadOnly();
    void splitterButtonHidesConditions();
    void layoutSavedOnClose();

private:
    // By the tests' outcomes, a note with yx 0 is never read, and yrz decides whether it counts as
    // 已入账 (1) or 未入账 (0). The defaults give a live, unsettled note.
    void addNote(int n, QDate ywrq, const QString &khmc, const QString &djje, int yx = 1, int yrz = 0,
                 const QList<Line> &lines = {});
    // Returns the window already shown and owned by the caller. It is destroyed when the test's
    // pointer goes out of scope.
    template <typename W> std::unique_ptr<W> open();
    // Generates by clicking btn5, the way a user would, then checks the state every generation
    // must end in.
    void generate(TFrmTonJiBase &w);
    // Value goes in as edit text rather than as a list choice. Any string, including blanks or
    // quotes, therefore reaches the statement's own checks.
    void setCustomer(TFrmDanJuTonJiBase &w, const QString &relation, const QString &value);

    // Created before the host in init and destroyed after it in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogHost> m_host;
};

void TestDuiZang::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // A failed QVERIFY in init makes QtTest skip the test function that would follow.
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // The environment lets the clock run; the statements open on 前1月 of it.
    Clock::setFixed(QDateTime(QDate(2011, 3, 31), QTime(9, 30)));
    m_host = std::make_unique<ScriptedDialogHost>();
}

void TestDuiZang::cleanup()
{
    // The host goes first, in reverse of the order in which init created it and the environment.
    m_host.reset();
    m_env.reset();
}

void TestDuiZang::addNote(int n, QDate ywrq, const QString &khmc, const QString &djje, int yx, int yrz,
                          const QList<Line> &lines)
{
    // The multi-argument arg fills %1 to %5 and leaves %6 and %7 in place. The two following .arg
    // calls then fill the lowest remaining marker each, yx first, then yrz. djje is spliced
    // unquoted, so it must be numeric text.
    m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, djje, ywrq, lry, yx, yrz) values (%1, %2, "
                               "%3, '管理员', %4, %5, '管理员', %6, %7)")
                    .arg(QuotedStr(lshOf(n)), QuotedStr(djbhOf(n)), QuotedStr(khmc), djje, QuotedDate(ywrq))
                    .arg(yx)
                    .arg(yrz));
    // Line numbers restart at 1 for each note. The pre-increment below gives the first line xh =
    // 1.
    int xh = 0;
    for (const Line &l : lines) {
        // Unit and price are fixed; only the four Line values vary. The serial number ties each
        // line to the note inserted above.
        m_env->exec(QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dw, dj, sl, je) values (%1, %2, %3, %4, "
                                   "'个', 1, %5, %6)")
                        .arg(QuotedStr(lshOf(n)))
                        .arg(++xh)
                        .arg(QuotedStr(l.spmc), QuotedStr(l.xhgg), l.sl, l.je));
    }
}

template <typename W> std::unique_ptr<W> TestDuiZang::open()
{
    auto w = std::make_unique<W>();
    w->show();
    return w;
}

void TestDuiZang::generate(TFrmTonJiBase &w)
{
    // A failing QVERIFY here returns only from this helper. The calling test keeps running, but
    // the failure is still recorded.
    QTest::mouseClick(w.btn5, Qt::LeftButton);
    // However a generation ends, the busy panel is gone and the grid shows the result.
    QVERIFY(w.pnlMang->isHidden());
    // The grid must be reattached to ClientDataSetZb. busyPanelOnlyWhileReading shows it is
    // detached during the read itself.
    QCOMPARE(w.DbGrdEh1->dataSet(), w.ClientDataSetZb);
}

void TestDuiZang::setCustomer(TFrmDanJuTonJiBase &w, const QString &relation, const QString &value)
{
    // Ticking the row comes first. The relation is chosen by its visible text, e.g. "等于" or "包含".
    w.TiaoJian->chkWldw->setChecked(true);
    w.TiaoJian->cbbWldwGx->setCurrentText(relation);
    w.TiaoJian->cbbWldw->setEditText(value);
}

void TestDuiZang::windowsAtShow()
{
    // Opening either window must raise no message, as the last check confirms.
    auto doc = open<TFrmSonHuoDanJuDuiZang>();
    QCOMPARE(doc->windowTitle(), QStringLiteral("送货单据对账"));
    QCOMPARE(doc->pnlBiaoTi->text(), QStringLiteral("送货单据对账"));
    QVERIFY(doc->pnlMang->isHidden());
    QVERIFY(!doc->btn1->isHidden());
    QCOMPARE(doc->btn1->text(), QStringLiteral("单列排序"));
    // 前1月 on 31 March: the whole of February.
    auto *cbb3 = doc->findChild<QComboBox *>(QStringLiteral("cbb3"));
    QCOMPARE(cbb3->currentText(), QStringLiteral("前1月"));
    QCOMPARE(doc->findChild<QDateEdit *>(QStringLiteral("dtpQ"))->date(), feb(1));
    QCOMPARE(doc->findChild<QDateEdit *>(QStringLiteral("dtpZ"))->date(), feb(28));
    // Choosing another period recomputes both dates at once from the fixed clock, with no need to
    // generate.
    cbb3->setCurrentText(QStringLiteral("本月"));
    QCOMPARE(doc->findChild<QDateEdit *>(QStringLiteral("dtpQ"))->date(), QDate(2011, 3, 1));
    QCOMPARE(doc->findChild<QDateEdit *>(QStringLiteral("dtpZ"))->date(), QDate(2011, 3, 31));

    // By document: no product or model rows; rows start unticked and disabled.
    QVERIFY(doc->findChild<QWidget *>(QStringLiteral("pnlSpmc"))->isHidden());
    QVERIFY(doc->findChild<QWidget *>(QStringLiteral("pnlXhgg"))->isHidden());
    QVERIFY(!doc->findChild<QWidget *>(QStringLiteral("pnlWldw"))->isHidden());
    auto *relation = doc->findChild<QComboBox *>(QStringLiteral("CbbYeWuYuanGx"));
    QVERIFY(!relation->isEnabled());
    QCOMPARE(relation->currentText(), QStringLiteral("等于"));
    // Ticking the row's checkbox enables both its relation and its value combos. Unticked rows
    // stay disabled.
    doc->findChild<QCheckBox *>(QStringLiteral("ChkYwy"))->click();
    QVERIFY(relation->isEnabled());
    QVERIFY(doc->findChild<QComboBox *>(QStringLiteral("CbbYeWuYuan"))->isEnabled());
    auto *status = doc->findChild<QComboBox *>(QStringLiteral("CbbDanJuZuangTai"));
    QVERIFY(!status->isEnabled());
    QCOMPARE(status->currentText(), QStringLiteral("已入账"));
    // The handler list holds the operators.
    QVERIFY(doc->TiaoJian->CbbYeWuYuan->findText(QStringLiteral("管理员")) >= 0);
    // The list is filled but nothing is preselected, so an unticked row imposes no handler
    // condition.
    QCOMPARE(doc->TiaoJian->CbbYeWuYuan->currentText(), QString());

    auto line = open<TFrmSonHuoMinXiDuiZang>();
    QCOMPARE(line->pnlBiaoTi->text(), QStringLiteral("送货明细对账"));
    // The by-line statement shows all six condition rows. The by-document one hides pnlSpmc and
    // pnlXhgg.
    for (const char *row : {"pnlRiQi", "pnlZuangTai", "pnlWldw", "pnlYwy", "pnlSpmc", "pnlXhgg"})
        QVERIFY2(!line->findChild<QWidget *>(QLatin1StringView(row))->isHidden(), row);
    // Zst names the statement's source. failedQueryKeepsTheResult swaps it to force a query error.
    QCOMPARE(line->Zst, QStringLiteral("shdMxSt"));
    QCOMPARE(m_host->messages(), QStringList());
}

void TestDuiZang::datesOutOfOrderReadNothing()
{
    addNote(1, feb(15), QStringLiteral("华联"), QStringLiteral("10"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    // Start 16 February, end 15: the range is refused before any query is built.
    w->TiaoJian->dtpQ->setDate(feb(16));
    w->TiaoJian->dtpZ->setDate(feb(15));
    generate(*w);
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("统计时间段中止日应该大于等于起日！")});
    QVERIFY(!w->hasResult());
    // The clause stays empty, so no SQL condition was ever made from the bad range.
    QCOMPARE(w->fSqlTiaoJian, QString());
}

void TestDuiZang::equalDatesReadThatDay()
{
    // Notes on the 14th, 15th and 16th: only the middle one falls in a one-day range, so both ends
    // are inclusive.
    addNote(1, feb(14), QStringLiteral("华联"), QStringLiteral("1"));
    addNote(2, feb(15), QStringLiteral("华联"), QStringLiteral("2"));
    addNote(3, feb(16), QStringLiteral("华联"), QStringLiteral("3"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    w->TiaoJian->dtpQ->setDate(feb(15));
    w->TiaoJian->dtpZ->setDate(feb(15));
    generate(*w);
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), QStringList{djbhOf(2)});
    // The condition record carries the range and "不限" for the unticked rows.
    QCOMPARE(w->CdsTonJiTiaoJian->value(0, u"QiRi").toDate(), feb(15));
    QCOMPARE(w->CdsTonJiTiaoJian->value(0, u"ZhiRi").toDate(), feb(15));
    QCOMPARE(w->CdsTonJiTiaoJian->value(0, u"WangLaiDanWei").toString(), QStringLiteral("不限"));
    QCOMPARE(w->CdsTonJiTiaoJian->value(0, u"JinSouRen").toString(), QStringLiteral("不限"));
}

void TestDuiZang::blankCustomerIsRefused()
{
    addNote(1, feb(15), QStringLiteral("华联"), QStringLiteral("1"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    // Three spaces count as blank. The value is trimmed before the emptiness check.
    setCustomer(*w, QStringLiteral("等于"), QStringLiteral("   "));
    generate(*w);
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("选择了按客户名称统计，则客户名称不能为空！")});
    QVERIFY(!w->hasResult());
    // The trimmed, now empty, text is written back into the combo.
    QCOMPARE(w->TiaoJian->cbbWldw->currentText(), QString());
}

void TestDuiZang::quotedValueFindsStoredText()
{
    // The second name differs only by the missing quote. Finding the first alone shows the quote
    // is kept in the match rather than dropped.
    addNote(1, feb(15), QStringLiteral("O'Brien商行"), QStringLiteral("12.5"));
    addNote(2, feb(15), QStringLiteral("OBrien商行"), QStringLiteral("1"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    // Surrounding spaces are trimmed, and the condition record keeps the trimmed text.
    setCustomer(*w, QStringLiteral("等于"), QStringLiteral(" O'Brien商行 "));
    generate(*w);
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(columnValues(w->ClientDataSetZb, "KHMC"), QStringList{QStringLiteral("O'Brien商行")});
    QCOMPARE(w->CdsTonJiTiaoJian->value(0, u"WangLaiDanWei").toString(), QStringLiteral("O'Brien商行"));
}

void TestDuiZang::percentActsAsWildcard()
{
    addNote(1, feb(10), QStringLiteral("A贸易公司"), QStringLiteral("1"));
    addNote(2, feb(11), QStringLiteral("B贸易公司"), QStringLiteral("1"));
    addNote(3, feb(12), QStringLiteral("A商店"), QStringLiteral("1"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    // % inside the value acts as a wildcard. "A贸易公司" matches. "A商店" lacks 公司, and "B贸易公司" lacks A.
    setCustomer(*w, QStringLiteral("包含"), QStringLiteral("A%公司"));
    generate(*w);
    QCOMPARE(columnValues(w->ClientDataSetZb, "KHMC"), QStringList{QStringLiteral("A贸易公司")});
    // And "不包含" takes the same pattern.
    w->TiaoJian->cbbWldwGx->setCurrentText(QStringLiteral("不包含"));
    // A second generation on the same window, without reopening, takes the new relation.
    generate(*w);
    // The default order is DJBH descending, so note 3 ("A商店") comes before note 2 ("B贸易公司").
    QCOMPARE(columnValues(w->ClientDataSetZb, "KHMC"),
             (QStringList{QStringLiteral("A商店"), QStringLiteral("B贸易公司")}));
}

void TestDuiZang::voidNotesNeverAppear()
{
    // All three notes share one line and one customer. Only yx and yrz tell them apart.
    const QList<Line> lines{{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("1"), QStringLiteral("5")}};
    addNote(1, feb(15), QStringLiteral("华联"), QStringLiteral("5"), 1, 0, lines);
    addNote(2, feb(15), QStringLiteral("华联"), QStringLiteral("5"), 0, 0, lines);
    addNote(3, feb(15), QStringLiteral("华联"), QStringLiteral("5"), 0, 1, lines);

    auto doc = open<TFrmSonHuoDanJuDuiZang>();
    setCustomer(*doc, QStringLiteral("等于"), QStringLiteral("华联"));
    generate(*doc);
    QCOMPARE(columnValues(doc->ClientDataSetZb, "DJBH"), QStringList{djbhOf(1)});
    doc->TiaoJian->chkWldw->setChecked(false);
    doc->TiaoJian->ChkDanJuZuangTai->setChecked(true); // 已入账: only the void one is settled
    generate(*doc);
    // Note 3 is the only settled note but has yx 0, so the settled filter leaves nothing.
    QCOMPARE(doc->ClientDataSetZb->rowCount(), 0);

    auto line = open<TFrmSonHuoMinXiDuiZang>();
    line->TiaoJian->ChkSpMc->setChecked(true);
    line->TiaoJian->CbbSpmcGx->setCurrentText(QStringLiteral("包含"));
    line->TiaoJian->CbbSpmc->setEditText(QStringLiteral("螺"));
    generate(*line);
    // Each note has one line, so a single row shows that the two void notes' lines are left out
    // here too.
    QCOMPARE(columnValues(line->ClientDataSetZb, "DJBH"), QStringList{djbhOf(1)});
}

void TestDuiZang::statusUnsettled()
{
    addNote(1, feb(10), QStringLiteral("华联"), QStringLiteral("1"), 1, 1);
    addNote(2, feb(11), QStringLiteral("华联"), QStringLiteral("1"), 1, 0);
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    w->TiaoJian->ChkDanJuZuangTai->setChecked(true);
    w->TiaoJian->CbbDanJuZuangTai->setCurrentText(QStringLiteral("未入账"));
    generate(*w);
    // Note 1 has yrz 1 and note 2 has yrz 0, so 未入账 reads note 2 and 已入账 reads note 1.
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), QStringList{djbhOf(2)});
    w->TiaoJian->CbbDanJuZuangTai->setCurrentText(QStringLiteral("已入账"));
    generate(*w);
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), QStringList{djbhOf(1)});
}

void TestDuiZang::missingPermission()
{
    addNote(1, feb(10), QStringLiteral("华联"), QStringLiteral("1"));
    // The global user's rights string is saved and restored before any comparison. A failing
    // QCOMPARE returns early and would otherwise leave the right missing for later tests.
    const QString saved = CurrentUser.QuanXian;
    CurrentUser.QuanXian[21] = u'0'; // 生成对账单
    auto w = open<TFrmSonHuoMinXiDuiZang>();
    generate(*w);
    CurrentUser.QuanXian = saved;
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前用户没有“生成对账单”的权限")});
    QVERIFY(!w->hasResult());
}

void TestDuiZang::busyPanelOnlyWhileReading()
{
    addNote(1, feb(10), QStringLiteral("华联"), QStringLiteral("1"));
    // Built on the stack because open<> only takes types with a default constructor and return by
    // pointer; the probe needs neither.
    ProbedStatement w;
    w.show();
    generate(w);
    QVERIFY(w.busyShownWhileReading);
    QVERIFY(w.gridDetachedWhileReading);
    // The panel is hidden again after reading (generate checks this), but its text stays as set
    // for the read.
    QCOMPARE(w.pnlMang->text(), QStringLiteral("正在取得数据。。。。。。"));
    QCOMPARE(w.ClientDataSetZb->rowCount(), 1);
}

void TestDuiZang::titleClicksToggleTheArrow()
{
    // Three notes on the 11th, 12th and 13th, each worth 1, so the DJJE total is 3.00.
    for (int n = 1; n <= 3; ++n)
        addNote(n, feb(10 + n), QStringLiteral("华联"), QStringLiteral("1"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    generate(*w);
    const int djbh = col(*w, "DJBH");
    // Descending by default: "↑".
    QCOMPARE(w->DbGrdEh1->columnTitle(djbh), QStringLiteral("单据编号↑"));
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), (QStringList{djbhOf(3), djbhOf(2), djbhOf(1)}));

    QTableView *view = w->DbGrdEh1->view();
    // Clicks the centre of the DJBH section on the header viewport, the same path a mouse click
    // takes.
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerCenter(view, djbh));
    QCOMPARE(w->DbGrdEh1->columnTitle(djbh), QStringLiteral("单据编号↓"));
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), (QStringList{djbhOf(1), djbhOf(2), djbhOf(3)}));
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerCenter(view, djbh));
    QCOMPARE(w->DbGrdEh1->columnTitle(djbh), QStringLiteral("单据编号↑"));
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), (QStringList{djbhOf(3), djbhOf(2), djbhOf(1)}));

    // Another column takes the arrow, ascending; the old one loses it.
    const int ywrq = col(*w, "YWRQ");
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerCenter(view, ywrq));
    QCOMPARE(w->DbGrdEh1->columnTitle(ywrq), QStringLiteral("业务日期↓"));
    QCOMPARE(w->DbGrdEh1->columnTitle(djbh), QStringLiteral("单据编号"));
    // The totals stay after a re-sort.
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "DJJE")), QStringLiteral("3.00"));
}

void TestDuiZang::multiColumnArrowsFromTheLayout()
{
    TCols_zo layout;
    // Starts from the statement's default layout and saves a multi-column sort before the window
    // opens. The window reads it at construction, which is why btn1 already reads 多列排序.
    ShdDjDzZbzdSetPro(layout);
    layout.SortType = MuiltFieldSort;
    layout.SortFields = {QStringLiteral("KHMC"), QStringLiteral("DJBH")};
    // The lowercase "asc" still gives the ascending arrow on KHMC, as the checks below show.
    layout.SortValues = {QStringLiteral("asc"), QStringLiteral("DESC")};
    QVERIFY(layout.SaveToFile(ZtInfo.Path + QStringLiteral("ShdDjDzSName_db1.db")));
    addNote(1, feb(10), QStringLiteral("乙"), QStringLiteral("1"));
    addNote(2, feb(11), QStringLiteral("甲"), QStringLiteral("1"));
    addNote(3, feb(12), QStringLiteral("甲"), QStringLiteral("1"));

    auto w = open<TFrmSonHuoDanJuDuiZang>();
    QCOMPARE(w->btn1->text(), QStringLiteral("多列排序"));
    generate(*w);
    QCOMPARE(w->DbGrdEh1->columnTitle(col(*w, "KHMC")), QStringLiteral("客户名称↓"));
    QCOMPARE(w->DbGrdEh1->columnTitle(col(*w, "DJBH")), QStringLiteral("单据编号↑"));
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH").size(), 3);
    // A title outside the sort list changes nothing.
    w->DbGrdEh1TitleBtnClick(QStringLiteral("YWRQ"));
    QCOMPARE(w->DbGrdEh1->columnTitle(col(*w, "YWRQ")), QStringLiteral("业务日期"));
}

void TestDuiZang::sortSettingsReload()
{
    addNote(1, feb(10), QStringLiteral("乙"), QStringLiteral("1"));
    addNote(2, feb(11), QStringLiteral("甲"), QStringLiteral("1"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    generate(*w);
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), (QStringList{djbhOf(2), djbhOf(1)}));
    // Multi-column sorting on 单据编号 ascending: the rows come back in that order.
    StatsTest::whenModal<TFrmPaiXuSeZhi>([](TFrmPaiXuSeZhi *dialog) {
        dialog->findChild<QRadioButton *>(QStringLiteral("RBtnDuoLie"))->click();
        auto *list = dialog->findChild<TMyStringGrid *>(QStringLiteral("StrGrd1"));
        // Cell (1, 1) is the first entry of the sort list. Setting it to 升 makes DJBH ascending.
        list->setCell(1, 1, QStringLiteral("升"));
        dialog->findChild<QPushButton *>(QStringLiteral("btn5"))->click();
    });
    w->btn1->click();
    QCOMPARE(w->btn1->text(), QStringLiteral("多列排序"));
    QCOMPARE(w->Zbzd.SortType, MuiltFieldSort);
    // The rows are re-sorted at once from the dialog's choice, with no new generation.
    QCOMPARE(columnValues(w->ClientDataSetZb, "DJBH"), (QStringList{djbhOf(1), djbhOf(2)}));
    QCOMPARE(w->DbGrdEh1->columnTitle(col(*w, "DJBH")), QStringLiteral("单据编号↓"));
}

void TestDuiZang::columnSettingsKeepTheTotals()
{
    addNote(1, feb(10), QStringLiteral("华联"), QStringLiteral("12"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    generate(*w);
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "DJJE")), QStringLiteral("12.00"));
    // The user hides 单据编号 and saves.
    StatsTest::whenModal<TFrmColInfoSet>([](TFrmColInfoSet *dialog) {
        auto *list = dialog->findChild<TMyStringGrid *>(QStringLiteral("StrGrd1"));
        // Scrolls so that row 1 is visible before clicking its cell, since cellRect gives a point
        // only for a visible cell.
        list->setTopRow(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(1, 1).center());
        dialog->findChild<QPushButton *>(QStringLiteral("btn4"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("btn5"))->click();
    });
    w->btn2->click();
    QVERIFY(!w->DbGrdEh1->isColumnVisible(col(*w, "DJBH")));
    // The label moves to the first visible column, the sum and the arrow stay.
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "DDH")), QStringLiteral("合计"));
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "DJJE")), QStringLiteral("12.00"));
    QCOMPARE(w->DbGrdEh1->columnTitle(col(*w, "DJBH")), QStringLiteral("单据编号↑"));
}

void TestDuiZang::byLineListsEachLineWithTotals()
{
    addNote(1, feb(15), QStringLiteral("华联"), QStringLiteral("6.75"), 1, 0,
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("1"), QStringLiteral("1.5")},
             {QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("2"), QStringLiteral("2.25")},
             {QStringLiteral("垫片"), QString(), QStringLiteral("3.5"), QStringLiteral("3")}});
    // Dated 1 March, outside the default February range, so its line is left out. All three rows
    // come from note 1.
    addNote(2, QDate(2011, 3, 1), QStringLiteral("华联"), QStringLiteral("9"), 1, 0,
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("1"), QStringLiteral("9")}});
    auto w = open<TFrmSonHuoMinXiDuiZang>();
    generate(*w);
    QCOMPARE(w->ClientDataSetZb->rowCount(), 3);
    QCOMPARE(columnValues(w->ClientDataSetZb, "LSH"), QStringList(3, lshOf(1)));
    // JE: 1.5 + 2.25 + 3 = 6.75. SL: 1 + 2 + 3.5 = 6.50. Both are shown with two decimals.
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "JE")), QStringLiteral("6.75"));
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "SL")), QStringLiteral("6.50"));
    // The label goes to the first visible column (LSH is never shown).
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "DJBH")), QStringLiteral("合计"));
    QCOMPARE(w->DbGrdEh1->footerKind(col(*w, "LSH")), DataGrid::FooterKind::None);
    // DDH is a plain column in the by-line statement and gets no footer text.
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "DDH")), QString());
}

void TestDuiZang::hiddenAmountLeavesOnlyTheLabel()
{
    TCols_zo layout;
    ShdDjDzZbzdSetPro(layout);
    // DJJE is hidden in the saved layout, so the only sum column is gone from view.
    layout.ColInfos[layout.IndexOfDbZdm(QStringLiteral("DJJE"))].XSFS = lxsYinCang;
    QVERIFY(layout.SaveToFile(ZtInfo.Path + QStringLiteral("ShdDjDzSName_db1.db")));
    addNote(1, feb(15), QStringLiteral("华联"), QStringLiteral("12"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    generate(*w);
    QStringList shown;
    for (int i = 0; i < w->DbGrdEh1->columnCount(); ++i) {
        // Only visible columns with footer text are collected, so a hidden footer cannot satisfy
        // the check.
        if (w->DbGrdEh1->isColumnVisible(i) && !w->DbGrdEh1->footerText(i).isEmpty())
            shown << w->DbGrdEh1->footerText(i);
    }
    QCOMPARE(shown, QStringList{QStringLiteral("合计")});
}

void TestDuiZang::emptyPeriodShowsTheLabel()
{
    // A January note lies outside the default February range, so the query succeeds with zero
    // rows.
    addNote(1, QDate(2011, 1, 15), QStringLiteral("华联"), QStringLiteral("12"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    generate(*w);
    QVERIFY(w->hasResult());
    QCOMPARE(w->ClientDataSetZb->rowCount(), 0);
    // An empty result still counts as a result, and the footer stays on with only its label.
    QVERIFY(w->DbGrdEh1->isFooterVisible());
    QCOMPARE(w->DbGrdEh1->footerText(col(*w, "DJBH")), QStringLiteral("合计"));
}

void TestDuiZang::failedQueryKeepsTheResult()
{
    addNote(1, feb(15), QStringLiteral("华联"), QStringLiteral("12"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    generate(*w);
    QCOMPARE(w->ClientDataSetZb->rowCount(), 1);
    const QString clause = w->fSqlTiaoJian;
    // A table that does not exist: the data module reports it, the old rows
    // stay with the conditions they were read under (which a print shows).
    w->Zst = QStringLiteral("no_such_table");
    setCustomer(*w, QStringLiteral("等于"), QStringLiteral("华联"));
    generate(*w);
    // Exactly one message, the data module's error. The statement adds no message of its own.
    QCOMPARE(m_host->messages().size(), 1);
    QVERIFY(m_host->lastMessage().startsWith(QStringLiteral("数据库查询失败！")));
    QCOMPARE(w->ClientDataSetZb->rowCount(), 1);
    QCOMPARE(w->fSqlTiaoJian, clause);
    QCOMPARE(w->CdsTonJiTiaoJian->value(0, u"WangLaiDanWei").toString(), QStringLiteral("不限"));
}

void TestDuiZang::nothingLoadedNothingToDo()
{
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    // btn4 is the export button, as exportAsksBeforeOverwriting shows. All three buttons give the
    // same refusal with nothing loaded. Clearing the host each time makes each comparison see
    // exactly one message.
    for (QToolButton *b : {w->btn4, w->btn3, w->btn9}) {
        m_host->clear();
        b->click();
        QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前没有可供操作的记录！")});
    }
    // Nothing asked for a file.
    QVERIFY(m_host->lastFilter.isEmpty());
}

void TestDuiZang::exportAsksBeforeOverwriting()
{
    addNote(1, feb(15), QStringLiteral("华联"), QStringLiteral("12"));
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    generate(*w);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("对账.xls"));
    {
        // A sentinel file makes it detectable whether the "no" answer left the target untouched.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // Typed with another extension: it becomes .xls, which exists; "no" keeps it.
    m_host->saveFiles << dir.filePath(QStringLiteral("对账.txt"));
    m_host->answers << false;
    w->btn4->click();
    // The filter uses the "description|pattern" form.
    QCOMPARE(m_host->lastFilter, QStringLiteral("Excel文件(*.xls)|*.xls"));
    // Named after the window's caption and the date, and not in the
    // program's set/ folder.
    QCOMPARE(QFileInfo(m_host->lastProposedPath).fileName(), QStringLiteral("送货单据对账 2011-03-31.xls"));
    QVERIFY(!m_host->lastProposedPath.startsWith(AppInfo.SetPath));
    QCOMPARE(m_host->questions(), QStringList{QStringLiteral("目标文件已存在，确认覆盖目标文件吗？")});
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
    // Closed so the same QFile can be reopened after the next export.
    kept.close();
    // The typed .txt name is never created; only its .xls form is used.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("对账.txt"))));

    // "yes" replaces it with a workbook (an OLE2 compound file).
    m_host->saveFiles << target;
    m_host->answers << true;
    w->btn4->click();
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.read(4), QByteArray("\xD0\xCF\x11\xE0", 4));
    kept.close();

    // A new file is written without a question; the dialog starts where the
    // last workbook went.
    m_host->clear();
    m_host->saveFiles << dir.filePath(QStringLiteral("新"));
    w->btn4->click();
    // The proposed folder is the temporary one used by the last export, not the default location.
    QCOMPARE(QFileInfo(m_host->lastProposedPath).absolutePath(), dir.path());
    QCOMPARE(m_host->questions(), QStringList());
    // A name typed without an extension also gets .xls.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("新.xls"))));
    QCOMPARE(m_host->messages(), QStringList());
}

void TestDuiZang::viewOpensTheNoteReadOnly()
{
    addNote(1, feb(14), QStringLiteral("华联"), QStringLiteral("1"), 1, 0,
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("1"), QStringLiteral("1")}});
    addNote(2, feb(15), QStringLiteral("华联"), QStringLiteral("2"), 1, 0,
            {{QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("1"), QStringLiteral("1")},
             {QStringLiteral("垫片"), QStringLiteral("M8"), QStringLiteral("1"), QStringLiteral("1")}});
    // Stored before the window opens. The final check shows the statement restored this value
    // after the entry window changed it.
    QVERIFY(IniWriteBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSName"), false, ZtInfo.IniFile));

    auto w = open<TFrmSonHuoMinXiDuiZang>();
    generate(*w);
    // The last line of note 2 (sorted by number, descending: rows 0 and 1 are note 2).
    w->DbGrdEh1->setCurrentRow(1);
    QString number;
    quint8 mode = 0;
    bool readOnly = false;
    // Queued before the click, so it runs inside the modal loop that btn9 starts. Any other modal
    // window is closed so the test cannot hang.
    QTimer::singleShot(0, this, [&] {
        auto *entry = qobject_cast<TFrmSonHuoDanXinXi *>(QApplication::activeModalWidget());
        if (!entry) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        // The note is loaded on the window's first timer tick.
        (void)QTest::qWaitFor([entry] { return !entry->EdtDanJuBianHao->text().isEmpty(); });
        number = entry->EdtDanJuBianHao->text();
        mode = entry->DanJuXianShiFangShi;
        readOnly = entry->EdtDinDanHao->isReadOnly() &&
                   entry->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->isHidden();
        // Rejecting closes the note without saving, and the btn9 click then returns.
        entry->reject();
    });
    w->btn9->click();
    QCOMPARE(number, djbhOf(2));
    // The entry window's display mode is captured so the test can confirm it was opened for
    // viewing only.
    QCOMPARE(mode, quint8(djxsChaKan));
    QVERIFY(readOnly);
    // The entry window wrote its own choice; the statement put the old one back.
    QCOMPARE(IniReadBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSName"), ZtInfo.IniFile, true), false);
}

void TestDuiZang::splitterButtonHidesConditions()
{
    auto w = open<TFrmSonHuoDanJuDuiZang>();
    QCOMPARE(w->btn12->text(), QStringLiteral("<"));
    // Each click toggles the condition pages and swaps the arrow. Two clicks return to the
    // starting state.
    w->btn12->click();
    QVERIFY(w->PgcTiaoJian->isHidden());
    QCOMPARE(w->btn12->text(), QStringLiteral(">"));
    w->btn12->click();
    QVERIFY(!w->PgcTiaoJian->isHidden());
    QCOMPARE(w->btn12->text(), QStringLiteral("<"));
}

void TestDuiZang::layoutSavedOnClose()
{
    const QString file = ZtInfo.Path + QStringLiteral("ShdMxDzSName_db1.db");
    // The file must be absent at the start, so its presence afterwards can only come from closing
    // the window.
    QVERIFY(!QFile::exists(file));
    auto w = open<TFrmSonHuoMinXiDuiZang>();
    // The user drags 金额 to the front.
    w->DbGrdEh1->moveColumn(w->DbGrdEh1->displayPosition(col(*w, "JE")), 0);
    w->close();
    TCols_zo saved;
    // Default columns first, then the file's contents over them. The first saved entry is whatever
    // the closed window had at the front.
    ShdMxDzZbzdSetPro(saved);
    saved.SetFromFile(file);
    QCOMPARE(saved.ColInfos.first().DbZdm, QStringLiteral("JE"));
}

// Including QApplication makes QTEST_MAIN create a QApplication, which the widget windows need.
QTEST_MAIN(TestDuiZang)
#include "tst_duizang.moc"
