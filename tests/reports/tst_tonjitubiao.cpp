// The seven sales charts driven through their object names against a real
// account set: presets, the rows of 0, calendar order, the zero filter in
// grid, footer and chart, the 3D view, the condition record and printing.

#include "../report/ReportTestUtil.h"
#include "PdfPrinterHost.h"
#include "ScriptedDialogHost.h"
#include "StatsTestUtil.h"
#include "TestEnvironment.h"
#include "controls/DataGrid.h"
#include "data/My_Classes.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/ZoClasses.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "reports/BaoBiaoDaYin.h"
#include "reports/ConditionPanel.h"
#include "reports/DatePresets.h"
#include "reports/SalesLineChart.h"
#include "reports/TonJiTuBiao.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// One sale line for addNote. je goes into the insert without quotes, so it must be numeric text
// such as "60".
struct Line
{
    QString spmc;
    QString xhgg;
    QString je;
};

// Collects one field's display text for every row in row order. Tests can then compare formatted
// values such as "100.00" or month labels.
QStringList columnTexts(const ClientDataSet *cds, const char *field)
{
    QStringList out;
    const int f = cds->fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < cds->rowCount(); ++r)
        out << cds->displayText(r, f);
    return out;
}

// Counts rows whose xsje, read as Decimal, is zero. On the period charts these are the periods
// without sales that still appear in the result.
int zeroRows(const ClientDataSet *cds)
{
    int n = 0;
    for (int r = 0; r < cds->rowCount(); ++r)
        n += cds->value(r, u"xsje").value<Decimal>().isZero() ? 1 : 0;
    return n;
}

// Picks the named template in the selection window and prints.
void printWithTemplate(const QString &name)
{
    // Registers a handler for the next chooser window, so call it before the click that opens the
    // chooser. It waits up to five seconds for the template list to fill. If the name is absent it
    // clicks cancel, so the modal window closes either way.
    StatsTest::whenModal<TfrmDanJuMuBanXuanZe>([name](TfrmDanJuMuBanXuanZe *chooser) {
        (void)QTest::qWaitFor([chooser] { return chooser->LstMuBan->count() > 0; }, 5000);
        const QList<QListWidgetItem *> found = chooser->LstMuBan->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) {
            chooser->btnQuXiao->click();
            return;
        }
        chooser->LstMuBan->setCurrentItem(found.first());
        chooser->btnDaYin->click();
    });
}

} // namespace

class TestTonJiTuBiao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowsAtShow_data();
    void windowsAtShow();
    void dailyFillsEveryDayAndFiltersZeros();
    void monthsInCalendarOrder();
    void yearsOfTheLastThree();
    void nameChartsFillTheirWordList_data();
    void nameChartsFillTheirWordList();
    void productListsNameAndModelPairs();
    void conditionRecordHasSevenFields();
    void missingPermission();
    void absurdRangeIsRefusedBeforeReading();
    void printedChartHoldsTheZeroRows();
    void threeDBoxSwitchesTheView();

private:
    // Writes one note header into shdzb and its lines into shdcb. yx defaults to 1, a valid note,
    // and yrz to 0.
    void addNote(int n, QDate ywrq, const QString &jsr, const QString &khmc, const QList<Line> &lines, int yx = 1,
                 int yrz = 0);
    template <typename W> std::unique_ptr<W> open();
    void generate(TFrmTonJiBase &w);

    // Holds the database and account set for one test only; init rebuilds it each time.
    std::unique_ptr<TestEnvironment> m_env;
    // Collects the messages the windows show. Tests read them through messages() and expect an
    // empty list when nothing should be reported.
    std::unique_ptr<ScriptedDialogHost> m_host;
};

// Each test gets a new environment and account set. The clock is pinned to 15 March 2011 09:30, so
// the presets and today give fixed ranges. For example, the daily chart's first preset then spans
// 1–15 March.
void TestTonJiTuBiao::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    Clock::setFixed(QDateTime(QDate(2011, 3, 15), QTime(9, 30)));
    m_host = std::make_unique<ScriptedDialogHost>();
}

// The dialog host is released before the environment, the reverse of the order they were created
// in.
void TestTonJiTuBiao::cleanup()
{
    m_host.reset();
    m_env.reset();
}

void TestTonJiTuBiao::addNote(int n, QDate ywrq, const QString &jsr, const QString &khmc, const QList<Line> &lines,
                              int yx, int yrz)
{
    // The serial number is the fixed prefix followed by n padded to four digits: n = 1 gives
    // 20110201000000001 and the note number SHD0001. Each note in a test needs its own n.
    const QString lsh = QStringLiteral("2011020100000%1").arg(n, 4, 10, QLatin1Char('0'));
    // The five-argument arg fills %1 to %5, then the two int args fill %6 and %7. This works
    // because each arg call replaces the lowest remaining marker.
    m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, lry, yx, yrz) values (%1, %2, %3, %4, "
                               "%5, '管理员', %6, %7)")
                    .arg(QuotedStr(lsh), QuotedStr(QStringLiteral("SHD%1").arg(n, 4, 10, QLatin1Char('0'))),
                         QuotedStr(khmc), QuotedStr(jsr), QuotedDate(ywrq))
                    .arg(yx)
                    .arg(yrz));
    // Line numbers restart at 1 for each note. Price and quantity are both 1, so a line's amount
    // is its je alone.
    int xh = 0;
    for (const Line &l : lines) {
        m_env->exec(QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dw, dj, sl, je) values (%1, %2, %3, %4, "
                                   "'个', 1, 1, %5)")
                        .arg(QuotedStr(lsh))
                        .arg(++xh)
                        .arg(QuotedStr(l.spmc), QuotedStr(l.xhgg), l.je));
    }
}

// The window is shown before it is returned, so its show-time setup has run when the test starts.
// The caller owns it.
template <typename W> std::unique_ptr<W> TestTonJiTuBiao::open()
{
    auto w = std::make_unique<W>();
    w->show();
    return w;
}

// Runs one statistics pass by clicking btn5. It then checks that pnlMang is hidden and that the
// grid shows ClientDataSetZb, the data set the tests read.
void TestTonJiTuBiao::generate(TFrmTonJiBase &w)
{
    QTest::mouseClick(w.btn5, Qt::LeftButton);
    QVERIFY(w.pnlMang->isHidden());
    QCOMPARE(w.DbGrdEh1->dataSet(), w.ClientDataSetZb);
}

// One row per chart class: its caption, settings name, template kind and print window class. The
// row also gives the preset expected at show and the condition panels that class hides.
void TestTonJiTuBiao::windowsAtShow_data()
{
    QTest::addColumn<const QMetaObject *>("cls");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("settingsName");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<const QMetaObject *>("printClass");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("hiddenRows");

    QTest::newRow("daily") << &TFrmTonJiTuBiaoAnRi::staticMetaObject << QStringLiteral("日报表")
                           << QStringLiteral("TbTjRbbSName") << QStringLiteral("TbTjRbbMb")
                           << &TFrmTonJiTuBiaoAnRiDaYin::staticMetaObject << QStringLiteral("近15天") << QStringList();
    QTest::newRow("monthly") << &TFrmTonJiTuBiaoAnYue::staticMetaObject << QStringLiteral("月报表")
                             << QStringLiteral("TbTjYbbSName") << QStringLiteral("TbTjYbbMb")
                             << &TFrmTonJiTuBiaoAnYueDaYin::staticMetaObject << QStringLiteral("近6个月")
                             << QStringList();
    QTest::newRow("yearly") << &TFrmTonJiTuBiaoAnNian::staticMetaObject << QStringLiteral("年报表")
                            << QStringLiteral("TbTjNbbSName") << QStringLiteral("TbTjNbbMb")
                            << &TFrmTonJiTuBiaoAnNianDaYin::staticMetaObject << QStringLiteral("近5年") << QStringList();
    QTest::newRow("handler") << &TFrmTonJiTuBiaoAnJinSouRen::staticMetaObject << QStringLiteral("经手人报表")
                             << QStringLiteral("TbTjJsrbbSName") << QStringLiteral("TbTjJsrbbMb")
                             << &TFrmTonJiTuBiaoAnJinSouRenDaYin::staticMetaObject << QStringLiteral("前1月")
                             << QStringList{QStringLiteral("pnlYwy")};
    QTest::newRow("customer") << &TFrmTonJiTuBiaoAnKeHu::staticMetaObject << QStringLiteral("客户名报表")
                              << QStringLiteral("TbTjKhmbbSName") << QStringLiteral("TbTjKhmbbMb")
                              << &TFrmTonJiTuBiaoAnKeHuDaYin::staticMetaObject << QStringLiteral("前1月")
                              << QStringList{QStringLiteral("pnlWldw")};
    QTest::newRow("product name") << &TFrmTonJiTuBiaoAnSangPinMin::staticMetaObject << QStringLiteral("商品名称报表")
                                  << QStringLiteral("TbTjSpmbbSName") << QStringLiteral("TbTjSpmbbMb")
                                  << &TFrmTonJiTuBiaoAnSangPinMinDaYin::staticMetaObject << QStringLiteral("前1月")
                                  << QStringList{QStringLiteral("pnlSpmc")};
    QTest::newRow("product") << &TFrmTonJiTuBiaoAnSangPin::staticMetaObject << QStringLiteral("商品报表")
                             << QStringLiteral("TbTjSpbbSName") << QStringLiteral("TbTjSpbbMb")
                             << &TFrmTonJiTuBiaoAnSangPinDaYin::staticMetaObject << QStringLiteral("前1月")
                             << QStringList{QStringLiteral("pnlSpmc"), QStringLiteral("pnlXhgg")};
}

// newInstance needs an invokable constructor taking a parent widget. made owns the window, so it
// is deleted at the end of each data row.
void TestTonJiTuBiao::windowsAtShow()
{
    QFETCH(const QMetaObject *, cls);
    QFETCH(QString, caption);
    QFETCH(QString, settingsName);
    QFETCH(QString, kind);
    QFETCH(const QMetaObject *, printClass);
    QFETCH(QString, preset);
    QFETCH(QStringList, hiddenRows);

    std::unique_ptr<QObject> made(cls->newInstance(Q_ARG(QWidget *, nullptr)));
    auto *w = qobject_cast<TFrmTonJiTuBiaoBase *>(made.get());
    QVERIFY(w);
    w->show();
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->pnlBiaoTi->text(), caption);
    QCOMPARE(w->sName, settingsName);
    QCOMPARE(w->DanJuMuBanName, kind);
    QCOMPARE(w->BaoBiaoDaYinClass, printClass);
    QCOMPARE(w->TonJiQx, quint8(11));
    QCOMPARE(w->Zst, QStringLiteral("shdMxSt"));

    // The window's own presets, its first one applied from the pinned clock.
    auto *cbb3 = w->findChild<QComboBox *>(QStringLiteral("cbb3"));
    QCOMPARE(cbb3->currentText(), preset);
    QStringList items;
    for (int i = 0; i < cbb3->count(); ++i)
        items << cbb3->itemText(i);
    // The box holds exactly the presets chartDatePresets gives for this chart type, in that order.
    QCOMPARE(items, chartDatePresets(w->TuBiaoLeiXin));
    DateRange range;
    QVERIFY(chartDatePresetRange(w->TuBiaoLeiXin, preset, Clock::today(), range));
    QCOMPARE(w->findChild<QDateEdit *>(QStringLiteral("dtpQ"))->date(), range.start);
    QCOMPARE(w->findChild<QDateEdit *>(QStringLiteral("dtpZ"))->date(), range.end);
    // The preset list drives the pickers from now on.
    cbb3->setCurrentIndex(cbb3->count() - 1);
    QVERIFY(chartDatePresetRange(w->TuBiaoLeiXin, cbb3->currentText(), Clock::today(), range));
    QCOMPARE(w->TiaoJian->dtpQ->date(), range.start);

    // Each condition panel is checked both ways: listed panels must be hidden and the rest shown.
    for (const char *row : {"pnlRiQi", "pnlZuangTai", "pnlWldw", "pnlYwy", "pnlSpmc", "pnlXhgg"}) {
        const bool hidden = hiddenRows.contains(QLatin1StringView(row));
        QCOMPARE(w->findChild<QWidget *>(QLatin1StringView(row))->isHidden(), hidden);
    }
    // The zero box everywhere but in 商品报表, ticked.
    auto *chk2 = w->findChild<QCheckBox *>(QStringLiteral("Chk2"));
    QCOMPARE(chk2->text(), QStringLiteral("显示销售额为0的记录"));
    QCOMPARE(chk2->isHidden(), cls == &TFrmTonJiTuBiaoAnSangPin::staticMetaObject);
    QVERIFY(chk2->isChecked());

    // No sorting or document buttons; the pages 报表 and 折线图.
    QVERIFY(w->btn1->isHidden());
    QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("btn9")));
    QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("btn2")));
    QVERIFY(!(w->DbGrdEh1->options() & DataGrid::TitleButtons));
    QCOMPARE(w->PgcJieGuo->count(), 2);
    QCOMPARE(w->PgcJieGuo->tabText(0), QStringLiteral("报表"));
    QCOMPARE(w->PgcJieGuo->tabText(1), QStringLiteral("折线图"));
    QCOMPARE(w->PgcJieGuo->currentIndex(), 0);
    QCOMPARE(w->lblZu->text(), QStringLiteral("注：\n    已作废的单据不列入统计；"));

    // The chart: title, the line's colour, diamonds, no value marks, flat.
    auto *view = w->findChild<QChartView *>(QStringLiteral("DbChart1"));
    QVERIFY(view);
    QCOMPARE(view->chart()->title(), QStringLiteral("折线图"));
    // The series live in the chart's scene, not among the window's children.
    QLineSeries *line = w->Ins1;
    QCOMPARE(line->objectName(), QStringLiteral("Ins1"));
    QCOMPARE(line->chart(), view->chart());
    QCOMPARE(line->pen().color(), QColor(0x44, 0x67, 0xA3));
    QVERIFY(!line->pointLabelsVisible());
    QCOMPARE(w->TuBiao->markers()->markerShape(), QScatterSeries::MarkerShapeRotatedRectangle);
    auto *chk1 = w->findChild<QCheckBox *>(QStringLiteral("Chk1"));
    QCOMPARE(chk1->text(), QStringLiteral("3D"));
    QVERIFY(!chk1->isChecked());
    // Showing the window must raise no message.
    QCOMPARE(m_host->messages(), QStringList());
}

// Three notes are set up. On 3 March, lines of 60 and 40 make 100. A void note on 5 March holds
// 999, which the yx = 1 test drops. A note on 28 February lies outside the range. The statement
// groups by day, yet the result has all 15 days from 1 to 15 March, 14 of them at zero. So the
// window adds the days without sales, in date order.
void TestTonJiTuBiao::dailyFillsEveryDayAndFiltersZeros()
{
    addNote(1, QDate(2011, 3, 3), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("60")},
             {QStringLiteral("垫片"), QString(), QStringLiteral("40")}});
    addNote(2, QDate(2011, 3, 5), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("999")}}, 0); // void
    addNote(3, QDate(2011, 2, 28), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("7")}}); // before the range

    auto w = open<TFrmTonJiTuBiaoAnRi>();
    w->TiaoJian->dtpQ->setDate(QDate(2011, 3, 1));
    generate(*w);
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(w->selectSql(), QStringLiteral("select RQ,XSJE from (select ywrq rq, sum(je) xsje from shdMxSt where yx "
                                            "= 1 and ywrq >= '2011-3-1' and ywrq <='2011-3-15' group by ywrq) "
                                            "order by rq"));
    const ClientDataSet *cds = w->ClientDataSetZb;
    QCOMPARE(cds->rowCount(), 15);
    QCOMPARE(zeroRows(cds), 14);
    QStringList days;
    for (int d = 1; d <= 15; ++d)
        days << QDate(2011, 3, d).toString(Qt::ISODate);
    QCOMPARE(columnTexts(cds, "rq"), days);
    // Row 0 is 1 March, so index 2 is 3 March and holds the 100.
    QCOMPARE(cds->displayText(2, cds->fieldIndex(u"xsje")), QStringLiteral("100.00"));
    // Grid, footer and chart agree.
    QCOMPARE(w->DbGrdEh1->view()->model()->rowCount(), 15);
    const int amount = w->DbGrdEh1->columnIndex(u"XSJE");
    QCOMPARE(w->DbGrdEh1->footerText(amount), QStringLiteral("100.00"));
    QCOMPARE(w->DbGrdEh1->footerText(w->DbGrdEh1->columnIndex(u"RQ")), QStringLiteral("合计"));
    QCOMPARE(w->Ins1->count(), 15);
    QCOMPARE(w->TuBiao->labels(), days);
    QCOMPARE(w->Ins1->at(2).y(), 100.0);

    // Unticked: one row, one point; the total stays.
    w->Chk2->click();
    QCOMPARE(cds->rowCount(), 1);
    QCOMPARE(w->DbGrdEh1->view()->model()->rowCount(), 1);
    QCOMPARE(w->Ins1->count(), 1);
    QCOMPARE(w->TuBiao->labels(), QStringList{QStringLiteral("2011-03-03")});
    // Only zero rows were dropped, so the footer total is unchanged.
    QCOMPARE(w->DbGrdEh1->footerText(amount), QStringLiteral("100.00"));
    // A new generation keeps to the box.
    generate(*w);
    QCOMPARE(cds->rowCount(), 1);
    QCOMPARE(w->Ins1->count(), 1);
    // Ticked again: every day.
    w->Chk2->click();
    QCOMPARE(cds->rowCount(), 15);
    QCOMPARE(w->Ins1->count(), 15);
}

// With the clock at 10 May 2011, 近3个月 runs to 31 May, the end of the current month. The daily
// chart, by contrast, stops at today.
void TestTonJiTuBiao::monthsInCalendarOrder()
{
    Clock::setFixed(QDateTime(QDate(2011, 5, 10), QTime(12, 0)));
    auto w = open<TFrmTonJiTuBiaoAnYue>();
    w->TiaoJian->cbb3->setCurrentText(QStringLiteral("近3个月"));
    QCOMPARE(w->TiaoJian->dtpQ->date(), QDate(2011, 3, 1));
    QCOMPARE(w->TiaoJian->dtpZ->date(), QDate(2011, 5, 31));
    generate(*w);
    // No sales at all: every month of the range, at 0.
    QCOMPARE(columnTexts(w->ClientDataSetZb, "rq"),
             (QStringList{QStringLiteral("2011年3月"), QStringLiteral("2011年4月"), QStringLiteral("2011年5月")}));
    QCOMPARE(zeroRows(w->ClientDataSetZb), 3);

    // Across a year: the statement's text order would put 10月 … 12月 before 9月.
    const QDate dates[] = {QDate(2010, 10, 5), QDate(2010, 9, 30), QDate(2010, 12, 1), QDate(2011, 2, 3)};
    int n = 0;
    for (QDate d : dates)
        addNote(++n, d, QStringLiteral("管理员"), QStringLiteral("华联"),
                {{QStringLiteral("螺丝"), QString(), QString::number(d.month())}});
    w->TiaoJian->dtpQ->setDate(QDate(2010, 9, 1));
    w->TiaoJian->dtpZ->setDate(QDate(2011, 2, 28));
    generate(*w);
    const QStringList months{QStringLiteral("2010年9月"),  QStringLiteral("2010年10月"), QStringLiteral("2010年11月"),
                             QStringLiteral("2010年12月"), QStringLiteral("2011年1月"),  QStringLiteral("2011年2月")};
    QCOMPARE(columnTexts(w->ClientDataSetZb, "rq"), months);
    QCOMPARE(columnTexts(w->ClientDataSetZb, "xsje"),
             (QStringList{QStringLiteral("9.00"), QStringLiteral("10.00"), QStringLiteral("0.00"),
                          QStringLiteral("12.00"), QStringLiteral("0.00"), QStringLiteral("2.00")}));
    QCOMPARE(w->TuBiao->labels(), months);
    // Hiding the zeros keeps the order.
    w->Chk2->click();
    // Only 2010年11月 and 2011年1月 drop out.
    QCOMPARE(w->TuBiao->labels(), (QStringList{QStringLiteral("2010年9月"), QStringLiteral("2010年10月"),
                                               QStringLiteral("2010年12月"), QStringLiteral("2011年2月")}));
}

// On 29 February 2012, 近3年 spans 2010-01-01 to 2012-12-31: whole years, including the rest of the
// current one. The single sale of 5 in 2011 sits between two zero years.
void TestTonJiTuBiao::yearsOfTheLastThree()
{
    Clock::setFixed(QDateTime(QDate(2012, 2, 29), QTime(12, 0)));
    addNote(1, QDate(2011, 7, 1), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QString(), QStringLiteral("5")}});
    auto w = open<TFrmTonJiTuBiaoAnNian>();
    w->TiaoJian->cbb3->setCurrentText(QStringLiteral("近3年"));
    QCOMPARE(w->TiaoJian->dtpQ->date(), QDate(2010, 1, 1));
    QCOMPARE(w->TiaoJian->dtpZ->date(), QDate(2012, 12, 31));
    generate(*w);
    QCOMPARE(columnTexts(w->ClientDataSetZb, "rq"),
             (QStringList{QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")}));
    QCOMPARE(columnTexts(w->ClientDataSetZb, "xsje"),
             (QStringList{QStringLiteral("0.00"), QStringLiteral("5.00"), QStringLiteral("0.00")}));
    QCOMPARE(w->Ins1->count(), 3);
}

// Each name chart lists names from its own word list as well as the names sold. The expected order
// puts the word-list name without sales first at 0, then LI at 30 and 管理员 at 80.
void TestTonJiTuBiao::nameChartsFillTheirWordList_data()
{
    QTest::addColumn<const QMetaObject *>("cls");
    QTest::addColumn<QStringList>("words"); // statements putting names in the window's word list
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    // Sales: "LI" 30 and 管理员 80 as handler, customer and product name.
    QTest::newRow("handler") << &TFrmTonJiTuBiaoAnJinSouRen::staticMetaObject
                             << QStringList{QStringLiteral("insert into czy (ygxm, qx) values ('张三', '1')"),
                                            QStringLiteral("insert into czy (ygxm, qx) values ('Li', '1')")}
                             << QStringLiteral("jsr")
                             << QStringList{QStringLiteral("张三"), QStringLiteral("LI"), QStringLiteral("管理员")};
    QTest::newRow("customer") << &TFrmTonJiTuBiaoAnKeHu::staticMetaObject
                              << QStringList{QStringLiteral("insert into khmc (khmc) values ('li')"),
                                             QStringLiteral("insert into khmc (khmc) values ('新客户')")}
                              << QStringLiteral("khmc")
                              << QStringList{QStringLiteral("新客户"), QStringLiteral("LI"), QStringLiteral("管理员")};
    QTest::newRow("product name") << &TFrmTonJiTuBiaoAnSangPinMin::staticMetaObject
                                  << QStringList{QStringLiteral("insert into spmc (spmc) values ('扳手')"),
                                                 QStringLiteral("insert into spmc (spmc) values ('Li')")}
                                  << QStringLiteral("spmc")
                                  << QStringList{QStringLiteral("扳手"), QStringLiteral("LI"), QStringLiteral("管理员")};
}

void TestTonJiTuBiao::nameChartsFillTheirWordList()
{
    QFETCH(const QMetaObject *, cls);
    QFETCH(QStringList, words);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    // Clear the shipped word lists, so only the test's names are listed.
    m_env->exec({QStringLiteral("delete from khmc"), QStringLiteral("delete from spmc")});
    m_env->exec(words);
    // One name the same in every column, so each chart sees "LI" and "管理员".
    addNote(1, QDate(2011, 2, 10), QStringLiteral("LI"), QStringLiteral("LI"),
            {{QStringLiteral("LI"), QString(), QStringLiteral("30")}});
    addNote(2, QDate(2011, 2, 11), QStringLiteral("管理员"), QStringLiteral("管理员"),
            {{QStringLiteral("管理员"), QString(), QStringLiteral("80")}});

    // Creates the class under test through its meta-object, as windowsAtShow does. made deletes
    // the window when the row ends.
    std::unique_ptr<QObject> made(cls->newInstance(Q_ARG(QWidget *, nullptr)));
    auto *w = qobject_cast<TFrmTonJiTuBiaoBase *>(made.get());
    w->show();
    generate(*w);
    QCOMPARE(m_host->messages(), QStringList());
    // The name without sales at 0, before the sales in amount order; "Li" is LI, not twice.
    QCOMPARE(columnTexts(w->ClientDataSetZb, qPrintable(field)), expected);
    QCOMPARE(columnTexts(w->ClientDataSetZb, "xsje"),
             (QStringList{QStringLiteral("0.00"), QStringLiteral("30.00"), QStringLiteral("80.00")}));
    QCOMPARE(w->TuBiao->labels(), expected);
    w->Chk2->click();
    // Unticking removes only the first entry, the one name at zero.
    QCOMPARE(w->TuBiao->labels(), expected.mid(1));
}

// The two 螺丝 M8 lines, 10 and 15, merge into 25. M6 has 20 and 垫片 without a model has 5, so the
// total is 50. 未售商品 is added to the product word list but stays out of the result, unlike on the
// name charts.
void TestTonJiTuBiao::productListsNameAndModelPairs()
{
    addNote(1, QDate(2011, 2, 10), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("10")},
             {QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("20")},
             {QStringLiteral("垫片"), QString(), QStringLiteral("5")}});
    addNote(2, QDate(2011, 2, 11), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("15")}});
    m_env->exec(QStringLiteral("insert into spmc (spmc) values ('未售商品')"));

    auto w = open<TFrmTonJiTuBiaoAnSangPin>();
    generate(*w);
    // One row per name and model, as sold: nothing is added.
    const ClientDataSet *cds = w->ClientDataSetZb;
    QCOMPARE(columnTexts(cds, "spmc"),
             (QStringList{QStringLiteral("垫片"), QStringLiteral("螺丝"), QStringLiteral("螺丝")}));
    QCOMPARE(columnTexts(cds, "xhgg"), (QStringList{QString(), QStringLiteral("M6"), QStringLiteral("M8")}));
    QCOMPARE(columnTexts(cds, "xsje"),
             (QStringList{QStringLiteral("5.00"), QStringLiteral("20.00"), QStringLiteral("25.00")}));
    QCOMPARE(w->DbGrdEh1->footerText(w->DbGrdEh1->columnIndex(u"XSJE")), QStringLiteral("50.00"));
    // Two points labelled 螺丝; the axis shows both.
    QCOMPARE(w->TuBiao->labels(), (QStringList{QStringLiteral("垫片"), QStringLiteral("螺丝"), QStringLiteral("螺丝")}));
    // Axis labels are read from the chart page, so that page is made current and the window
    // exposed first.
    w->PgcJieGuo->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QStringList shown = w->TuBiao->axisLabels();
    QCOMPARE(shown.size(), 3);
    // The third label is compared after removing any U+200B characters, so only its visible text
    // has to read 螺丝.
    QCOMPARE(shown[2].remove(QChar(0x200B)), QStringLiteral("螺丝"));
    QCOMPARE(w->Ins1->count(), 3);
    // The product chart hides Chk2 and leaves it ticked, so the data set gets no zero filter.
    QVERIFY(!w->ClientDataSetZb->isFiltered());
}

// Note 1, dated 2 March and not yet settled, has M8 at 10 and X1 at 99. Note 2, dated 3 March, is
// settled with yrz = 1. 本月 gives 1–15 March and 未入账 drops note 2. The model text " M " is trimmed
// to M, which drops X1 and leaves 10.00.
void TestTonJiTuBiao::conditionRecordHasSevenFields()
{
    addNote(1, QDate(2011, 3, 2), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("10")},
             {QStringLiteral("螺丝"), QStringLiteral("X1"), QStringLiteral("99")}});
    addNote(2, QDate(2011, 3, 3), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("20")}}, 1, 1);
    auto w = open<TFrmTonJiTuBiaoAnJinSouRen>();
    w->TiaoJian->cbb3->setCurrentText(QStringLiteral("本月"));
    w->TiaoJian->ChkDanJuZuangTai->setChecked(true);
    w->TiaoJian->CbbDanJuZuangTai->setCurrentText(QStringLiteral("未入账"));
    w->TiaoJian->ChkXhgg->setChecked(true);
    w->TiaoJian->CbbXhggGx->setCurrentText(QStringLiteral("包含"));
    w->TiaoJian->CbbXhgg->setEditText(QStringLiteral(" M "));
    generate(*w);
    QCOMPARE(m_host->messages().join(u'|'), QString());
    QVERIFY(w->fSqlTiaoJian.endsWith(QStringLiteral(" and yrz = 0 and xhgg  like '%M%'")));
    QCOMPARE(columnTexts(w->ClientDataSetZb, "xsje"), QStringList{QStringLiteral("10.00")});

    // The record keeps the seven set-B fields in order. Ticked rows store the trimmed value or the
    // status word; unticked rows store 不限.
    const ClientDataSet *record = w->CdsTonJiTiaoJian;
    QStringList names;
    for (const FieldDef &f : record->fields())
        names << f.name;
    QCOMPARE(names, (QStringList{QStringLiteral("QiRi"), QStringLiteral("ZhiRi"), QStringLiteral("WangLaiDanWei"),
                                 QStringLiteral("JinSouRen"), QStringLiteral("DanJuZuangTai"),
                                 QStringLiteral("SangPinMinCen"), QStringLiteral("XinHaoGuiGe")}));
    QCOMPARE(record->rowCount(), 1);
    QCOMPARE(record->value(0, u"QiRi").toDate(), QDate(2011, 3, 1));
    QCOMPARE(record->value(0, u"ZhiRi").toDate(), QDate(2011, 3, 15));
    QCOMPARE(record->value(0, u"WangLaiDanWei").toString(), QStringLiteral("不限"));
    QCOMPARE(record->value(0, u"JinSouRen").toString(), QStringLiteral("不限"));
    QCOMPARE(record->value(0, u"DanJuZuangTai").toString(), QStringLiteral("未入账"));
    QCOMPARE(record->value(0, u"SangPinMinCen").toString(), QStringLiteral("不限"));
    QCOMPARE(record->value(0, u"XinHaoGuiGe").toString(), QStringLiteral("M"));
}

// The permission string is restored right after the click, before any comparison. A failing check
// therefore cannot leave the global user changed for later tests.
void TestTonJiTuBiao::missingPermission()
{
    const QString saved = CurrentUser.QuanXian;
    CurrentUser.QuanXian[10] = u'0'; // 销售统计
    auto w = open<TFrmTonJiTuBiaoAnRi>();
    generate(*w);
    CurrentUser.QuanXian = saved;
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前用户没有“销售统计”的权限")});
    QVERIFY(!w->hasResult());
    QCOMPARE(w->Ins1->count(), 0);
}

// The default 近15天 from the pinned 15 March gives 1–15 March and 15 rows. The 1753 to 9999 range
// is over the 3660-day limit. After the message, the rows, the points and the condition record
// still describe 1–15 March, so the earlier result is kept whole.
void TestTonJiTuBiao::absurdRangeIsRefusedBeforeReading()
{
    addNote(1, QDate(2011, 3, 3), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("60")}});
    auto w = open<TFrmTonJiTuBiaoAnRi>();
    generate(*w);
    QCOMPARE(w->ClientDataSetZb->rowCount(), 15);

    // Three million days would mean one row and one point each: refused
    // with a message, the result of before stays.
    w->TiaoJian->dtpQ->setDate(QDate(1753, 1, 1));
    w->TiaoJian->dtpZ->setDate(QDate(9999, 12, 31));
    generate(*w);
    QCOMPARE(m_host->messages(),
             QStringList{QStringLiteral("日期范围太长：日报表最多统计3660天（约10年），请缩小日期范围！")});
    QCOMPARE(w->ClientDataSetZb->rowCount(), 15);
    QCOMPARE(w->Ins1->count(), 15);
    QCOMPARE(w->CdsTonJiTiaoJian->value(0, u"QiRi").toDate(), QDate(2011, 3, 1));
}

// Print jobs go as PDF into a temporary folder and are read back as text. With zeros hidden the
// window shows one row. The printed report still lists all 15 days, the count 共 15 天 and the
// 100.00 total.
void TestTonJiTuBiao::printedChartHoldsTheZeroRows()
{
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    addNote(1, QDate(2011, 3, 3), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("100")}});
    auto w = open<TFrmTonJiTuBiaoAnRi>();
    w->TiaoJian->dtpQ->setDate(QDate(2011, 3, 1));
    generate(*w);
    w->Chk2->click();
    QCOMPARE(w->ClientDataSetZb->rowCount(), 1);

    // This must come before the btn3 click, because the chooser opens modally from that click.
    printWithTemplate(QStringLiteral("日报表"));
    w->btn3->click();
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(printers.jobs.size(), 1);
    const QString text = ReportTest::pdfText(printers.jobs.first());
    for (int d = 1; d <= 15; ++d) {
        const QString day = QDate(2011, 3, d).toString(Qt::ISODate);
        QVERIFY2(text.contains(day), qPrintable(day + u'\n' + text));
    }
    QVERIFY2(text.contains(QStringLiteral("共 15 天")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("100.00")), qPrintable(text));
    // The window still hides them.
    QCOMPARE(w->ClientDataSetZb->rowCount(), 1);
}

// Two sales, 100 on 3 March and 40 on 9 March, give non-zero points. The window is set to a fixed
// size so grabs of the flat and 3D states can be compared.
void TestTonJiTuBiao::threeDBoxSwitchesTheView()
{
    addNote(1, QDate(2011, 3, 3), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("100")}});
    addNote(2, QDate(2011, 3, 9), QStringLiteral("管理员"), QStringLiteral("华联"),
            {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("40")}});
    auto w = open<TFrmTonJiTuBiaoAnRi>();
    w->resize(1100, 650);
    generate(*w);
    w->PgcJieGuo->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The chart lays itself out from posted events.
    auto settle = [] { QTest::qWait(50); };
    settle();
    SalesLineChart *chart = w->TuBiao;
    QVERIFY(!chart->is3D());
    QVERIFY(w->Ins1->isVisible());
    const QImage flat = w->DbChart1->grab().toImage();
    const QMargins flatMargins = chart->chart()->margins();

    // Ticking 3D shows a ribbon in place of the line series and widens the top and right margins.
    w->Chk1->click();
    QVERIFY(chart->is3D());
    QVERIFY(chart->isRibbonVisible());
    QVERIFY(!w->Ins1->isVisible());
    // The depth takes room above and to the right of the plot.
    QVERIFY(chart->chart()->margins().top() > flatMargins.top());
    QVERIFY(chart->chart()->margins().right() > flatMargins.right());
    settle();
    const QImage deep = w->DbChart1->grab().toImage();
    flat.save(QStringLiteral("/tmp/chart-flat.png"));
    deep.save(QStringLiteral("/tmp/chart-3d.png"));
    w->grab().save(QStringLiteral("/tmp/chart-window.png"));
    QVERIFY(deep != flat);
    // The points stay bound: hiding zeros in 3D shows two points.
    w->Chk2->click();
    QCOMPARE(w->Ins1->count(), 2);
    w->Chk2->click();

    // Unticking 3D must give back exactly the flat image grabbed before.
    w->Chk1->click();
    QVERIFY(!chart->is3D());
    QVERIFY(!chart->isRibbonVisible());
    QVERIFY(w->Ins1->isVisible());
    settle();
    QCOMPARE(w->DbChart1->grab().toImage(), flat);
}

// QTEST_MAIN creates a full application object, which these tests need because they show widgets.
QTEST_MAIN(TestTonJiTuBiao)
#include "tst_tonjitubiao.moc"
