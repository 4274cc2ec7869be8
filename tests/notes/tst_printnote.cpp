// Printing one delivery note: template choice, permission, the note read
// fresh, preview or direct print, and the printed mark.

#include "../report/ReportTestUtil.h"
#include "PdfPrinterHost.h"
#include "PrintTestUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "notes/DanJuDaYin.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanDaYin.h"
#include "platform/host/Clock.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives DaYinSonHuoDan end to end against a test account set. Each case queues its scripted
// answers through PrintTest::whenModal before making the call, because the call opens the template
// window (and, in preview, TFrmSonHuoDanDaYin) modally and returns only after they close. init
// rebuilds the dialog host, database environment and PDF printer host for every test function and
// stores note kLsh afresh, so no case sees another's changes; cleanup deletes them in reverse
// order. Results are read from three places: the PDF jobs, the ydy column through printedFlag, and
// the commands caught by Listener.
const QString kLsh = QStringLiteral("20110305100000000");
const QString kA4 = QStringLiteral("送货单A4");
// Any recognisable value works here: directPrintSendsTheNoteAndMarksIt expects it back unchanged
// as the dispatched command's CtrlFormHandle.
constexpr quintptr kOpener = 4242;

// Records the commands the data module dispatches.
class Listener : public CommandReceiver
{
public:
    // Registration lasts exactly as long as the object, so a Listener on a test's stack sees only
    // the commands sent during that test.
    Listener() { registerCommandReceiver(this); }
    ~Listener() override { unregisterCommandReceiver(this); }
    // Commands are kept in arrival order; the tests look only at the first one or check that there
    // are none.
    void ExecuteCmd(const TCommandInfo &cmd) override { commands << cmd; }
    QList<TCommandInfo> commands;
};

// In the template window: choose the template, then press the button.
void choose(const QString &templateName, const QString &button)
{
    // The lambda captures by value because choose returns before the window exists; it runs later,
    // once DaYinSonHuoDan opens the template window.
    PrintTest::whenModal<TfrmDanJuMuBanXuanZe>([templateName, button](TfrmDanJuMuBanXuanZe *w) {
        const QList<QListWidgetItem *> items = w->LstMuBan->findItems(templateName, Qt::MatchExactly);
        if (items.isEmpty())
            return false; // not filled yet
        w->LstMuBan->setCurrentItem(items.first());
        // The button decides the path: btnDaYin prints directly, btnYuLan opens the preview window
        // that later tests script separately.
        w->findChild<QPushButton *>(button)->click();
        return true;
    });
}

} // namespace

class TestPrintNote : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void directPrintSendsTheNoteAndMarksIt();
    void previewShowsTheStoredMinimumAndPrints();
    void cancelledPrintLeavesTheNoteUnprinted();
    void exportIsNamedAfterTheNote();
    void cancelledChoiceDoesNothing();
    void refusals_data();
    void refusals();
    void printedNoteMayBePrintedAgain();
    void printWindowDataSets();
    void printsThroughARealCupsQueue();

private:
    // kLsh is a fixed digit string, so it is pasted into the query without quoting; the tests
    // expect 0 before a print and 1 after one.
    int printedFlag() { return int(m_env->scalar(QStringLiteral("select ydy from shdzb where lsh = '") + kLsh +
                                                 u'\'').toLongLong()); }

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    PdfPrinterHost *m_printers = nullptr;
    // Holds the PDF printer output and any template files a test writes; it lives as long as the
    // test object, across all test functions.
    QTemporaryDir m_dir;
};

void TestPrintNote::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->openAccountSet());
    m_printers = new PdfPrinterHost(m_dir.path());
    // The company name goes into the global settings the print reads, so the printed text can be
    // checked for it.
    XtszInfo.GonSiMin = QStringLiteral("八一五金有限公司");
    // The note's number comes from the default numbering rule, which exportIsNamedAfterTheNote
    // also uses to build the expected file name.
    PrintTest::storeNote(*m_env, kLsh, PrintTest::defaultRuleNumber());
}

void TestPrintNote::cleanup()
{
    delete m_printers;
    delete m_env;
    delete m_host;
}

void TestPrintNote::directPrintSendsTheNoteAndMarksIt()
{
    Listener listener;
    // The answer for the template window must be queued before the call, since DaYinSonHuoDan
    // blocks inside that modal window.
    choose(kA4, QStringLiteral("btnDaYin"));
    QVERIFY(DaYinSonHuoDan(kLsh, kOpener));
    QVERIFY2(m_host->messages().isEmpty(), qPrintable(m_host->messages().join(u'|')));
    QCOMPARE(m_printers->jobs.size(), 1);
    const QString text = ReportTest::pdfText(m_printers->jobs[0]);
    // Each fragment is searched for in its NFKC form, and a failure prints the fragment as written
    // with the whole extracted text; the capitals fragment is the amount 1,234.50 written out.
    for (const char16_t *expected : {u"八一五金有限公司", u"No.20110305001", u"北京八一贸易有限公司",
                                     u"DD-0305", u"张三", u"2011-03-05", u"不锈钢管", u"弯头", u"铜球阀", u"12.50",
                                     u"1,000.00", u"1,234.50", u"壹仟贰佰叁拾肆元伍角整", u"月底结算", u"送货人签字",
                                     u"收货人签字"})
        QVERIFY2(text.contains(QStringView(expected).toString().normalized(QString::NormalizationForm_KC)),
                 qPrintable(QStringView(expected).toString() + QStringLiteral(" in ") + text));
    QVERIFY2(!text.contains(QStringLiteral("No.No.")), qPrintable(text)); // the rule's prefix printed once
    // Lines in their own order, whatever the storage order.
    QVERIFY(text.indexOf(QStringLiteral("不锈钢管")) < text.indexOf(QStringLiteral("弯头")));
    QVERIFY(text.indexOf(QStringLiteral("弯头")) < text.indexOf(QStringLiteral("铜球阀")));
    // The printed mark is already stored when DaYinSonHuoDan returns; only the command comes
    // later, hence the polling wait below.
    QCOMPARE(printedFlag(), 1);
    // The command reaches the listener through the event loop, so QTRY keeps processing events for
    // up to 5000 ms until one arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!listener.commands.isEmpty(), 5000);
    const TCommandInfo &cmd = listener.commands.first();
    QCOMPARE(cmd.MessageID, 1135);
    // The command names the header table and hands kOpener back, the handle that was passed in as
    // the opener.
    QCOMPARE(cmd.Par1.toString(), QStringLiteral("shdzb"));
    QCOMPARE(cmd.CtrlFormHandle, kOpener);
    // The refresh query carries the header as it now stands.
    QVERIFY(cmd.NeiRon && cmd.NeiRon->size() == 1);
    const DataPacket &header = cmd.NeiRon->first();
    QCOMPARE(header.rows.size(), 1);
    // ydy is 1 in the packet, so the refresh query was run after the mark had been written.
    QCOMPARE(header.value(0, u"ydy").toLongLong(), 1);
}

void TestPrintNote::previewShowsTheStoredMinimumAndPrints()
{
    // The minimum is stored before the window opens so the window reads it on show; the key joins
    // the kind ShdMb, the template name and MinNum, in section FrmSonHuoDanDaYin.
    IniWriteInt(QStringLiteral("ShdMb送货单A4MinNum"), QStringLiteral("FrmSonHuoDanDaYin"), 20, ZtInfo.IniFile);
    choose(kA4, QStringLiteral("btnYuLan"));
    // QCOMPARE returns from its enclosing function, which here would be the bool-returning
    // callback, so values are recorded inside it and compared after the call returns.
    int rowsOnShow = 0, spinOnShow = 0, rowsAfterChange = 0;
    QString title;
    PrintTest::whenModal<TFrmSonHuoDanDaYin>([&](TFrmSonHuoDanDaYin *w) {
        title = w->windowTitle();
        // GeXuHao appears once per printed line row, padding included: the stored note has three
        // lines, yet 20 rows show with the stored minimum 20.
        rowsOnShow = int(PrintTest::itemsNamed(w->report()->preparedPages(), QStringLiteral("GeXuHao")).size());
        auto *spin = w->findChild<QSpinBox *>(QStringLiteral("SpnZuiShaoTiaoMuSu"));
        spinOnShow = spin->value();
        // A new minimum shows at once and is kept for this template.
        spin->setValue(25);
        rowsAfterChange = int(PrintTest::itemsNamed(w->report()->preparedPages(), QStringLiteral("GeXuHao")).size());
        // The host's answer to the print dialog must be in place before the click that raises it.
        m_host->printAnswers = {true};
        w->findChild<QPushButton *>(QStringLiteral("btnDaYin"))->click();
        return true;
    });
    QVERIFY(DaYinSonHuoDan(kLsh, kOpener));
    QCOMPARE(title, QStringLiteral("送货单据打印"));
    QCOMPARE(spinOnShow, 20);
    QCOMPARE(rowsOnShow, 20);
    QCOMPARE(rowsAfterChange, 25);
    // Reading 25 back from the ini file shows the spin box change was written for this template.
    QCOMPARE(IniReadInt(QStringLiteral("ShdMb送货单A4MinNum"), QStringLiteral("FrmSonHuoDanDaYin"), ZtInfo.IniFile, 0), 25);
    QCOMPARE(m_printers->jobs.size(), 1);
    QCOMPARE(printedFlag(), 1);
}

void TestPrintNote::cancelledPrintLeavesTheNoteUnprinted()
{
    Listener listener;
    choose(kA4, QStringLiteral("btnYuLan"));
    PrintTest::whenModal<TFrmSonHuoDanDaYin>([&](TFrmSonHuoDanDaYin *w) {
        // The declined print dialog may leave the preview open, so the callback closes it itself
        // if it is still visible.
        m_host->printAnswers = {false};
        w->findChild<QPushButton *>(QStringLiteral("btnDaYin"))->click();
        if (w->isVisible())
            w->reject(); // closed without printing
        return true;
    });
    // With nothing printed the call reports false and ydy stays 0.
    QVERIFY(!DaYinSonHuoDan(kLsh, kOpener));
    QCOMPARE(printedFlag(), 0);
    // An absence cannot be polled for, so the test waits a fixed time and then checks that no
    // command came.
    QTest::qWait(1500); // past the dispatcher's first tick
    QVERIFY(listener.commands.isEmpty());
}

void TestPrintNote::exportIsNamedAfterTheNote()
{
    // Not the extracted template's "temp": the note's number and the date.
    choose(kA4, QStringLiteral("btnYuLan"));
    QString proposed;
    PrintTest::whenModal<TFrmSonHuoDanDaYin>([&](TFrmSonHuoDanDaYin *w) {
        // Triggering the HTML export action makes the host record the path offered to the save
        // dialog in lastProposedPath.
        w->findChild<QMenu *>(QStringLiteral("pmDaoChu"))->findChild<QAction *>(QStringLiteral("NHtml"))->trigger();
        proposed = m_host->lastProposedPath;
        w->reject();
        return true;
    });
    // The result is ignored: the window was rejected, and only the proposed file name is under
    // test.
    DaYinSonHuoDan(kLsh, kOpener);
    // The expected name is the default rule's number, a space, today's date as yyyy-MM-dd, then
    // .html.
    QCOMPARE(QFileInfo(proposed).fileName(), PrintTest::defaultRuleNumber() + Clock::today().toString(QStringLiteral(" yyyy-MM-dd")) +
                                                 QStringLiteral(".html"));
    // The proposed folder must not lie under the application's path.
    QVERIFY(!QFileInfo(proposed).absolutePath().startsWith(AppInfo.AppPath));
}

void TestPrintNote::cancelledChoiceDoesNothing()
{
    CurrentUser.QuanXian = QStringLiteral("0"); // not even asked for
    PrintTest::whenModal<TfrmDanJuMuBanXuanZe>([](TfrmDanJuMuBanXuanZe *w) {
        w->btnQuXiao->click();
        return true;
    });
    // Cancelling the choice ends the call with false before any permission check can show a
    // message, even though the user holds no permissions.
    QVERIFY(!DaYinSonHuoDan(kLsh, kOpener));
    QVERIFY(m_host->messages().isEmpty());
    QVERIFY(m_printers->jobs.isEmpty());
}

void TestPrintNote::refusals_data()
{
    // setup is SQL run against the test database first; an empty setup selects the permission case
    // instead.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("void note") << "update shdzb set yx = 0" << "此单据已被作废！";
    QTest::newRow("note deleted meanwhile") << "delete from shdzb" << "此单据不存在！";
    QTest::newRow("no print permission") << "" << "当前用户没有“送货单打印”权限！";
}

void TestPrintNote::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    // Only the permission row leaves setup empty; it changes the current user's rights rather than
    // the data.
    if (setup.isEmpty())
        CurrentUser.QuanXian = QStringLiteral("01111111111111011111110"); // all but 15
    else
        m_env->exec(setup);
    choose(kA4, QStringLiteral("btnDaYin"));
    QVERIFY(!DaYinSonHuoDan(kLsh, kOpener));
    // Exactly one message is shown per refusal, and it must match the row's text.
    QCOMPARE(m_host->messages(), QStringList{message});
    QVERIFY(m_printers->jobs.isEmpty());
    // No row in shdzb may be marked printed, which also holds in the row where the table is
    // emptied.
    QCOMPARE(m_env->count(QStringLiteral("shdzb"), QStringLiteral("where ydy = 1")), 0);
}

void TestPrintNote::printedNoteMayBePrintedAgain()
{
    // The note starts out already printed; printing again shows no message and leaves the mark at
    // 1.
    m_env->exec(QStringLiteral("update shdzb set ydy = 1"));
    // A second template is used, so reprinting is checked on a template other than the A4 one.
    choose(QStringLiteral("针式三联241"), QStringLiteral("btnDaYin"));
    QVERIFY(DaYinSonHuoDan(kLsh, kOpener));
    QVERIFY(m_host->messages().isEmpty());
    QCOMPARE(printedFlag(), 1);
    QCOMPARE(m_printers->jobs.size(), 1);
    QVERIFY(ReportTest::pdfText(m_printers->jobs[0]).contains(QStringLiteral("铜球阀")));
}

// What the templates see: the three datasets with their aliases, and the
// two line functions.
void TestPrintNote::printWindowDataSets()
{
    // The print window is built on its own, outside the print flow, to inspect what it hands to
    // templates.
    TFrmSonHuoDanDaYin w;
    w.ensureCreated();
    QCOMPARE(w.objectName(), QStringLiteral("FrmSonHuoDanDaYin"));
    QCOMPARE(w.report()->dataSetNames(),
             (QStringList{QStringLiteral("系统设置"), QStringLiteral("主表"), QStringLiteral("从表")}));
    // FieldAliases gives one FIELD=alias pair per header column, in column order; templates reach
    // fields by these aliases.
    QCOMPARE(TFrmDanJuDaYinBase::FieldAliases(w.Zbzd),
             (QStringList{QStringLiteral("DJBH=单据编号"), QStringLiteral("DDH=订单号"), QStringLiteral("KHMC=客户名称"),
                          QStringLiteral("JSR=经手人"), QStringLiteral("YWRQ=业务日期"), QStringLiteral("LRSJ=录入时间"),
                          QStringLiteral("LRY=录入员"), QStringLiteral("YDY=已打印"), QStringLiteral("YX=有效"),
                          QStringLiteral("YRZ=已入账"), QStringLiteral("DJJE=单据金额"), QStringLiteral("BZ=备注")}));
    QCOMPARE(TFrmDanJuDaYinBase::FieldAliases(w.Cbzd),
             (QStringList{QStringLiteral("XH=序号"), QStringLiteral("SPMC=商品名称"), QStringLiteral("XHGG=型号规格"),
                          QStringLiteral("DW=单位"), QStringLiteral("DJ=单价"), QStringLiteral("SL=数量"),
                          QStringLiteral("JE=金额"), QStringLiteral("BZ=备注")}));
    QStringList declarations;
    // Each function is recorded as its declaration and description joined by a bar, in the order
    // the report lists them.
    for (const ReportFunction &f : w.report()->functions())
        declarations << f.declaration + u'|' + f.description;
    QCOMPARE(declarations,
             (QStringList{QStringLiteral("function f数字转大写金额(xx: extended): string;|数字到大写金额"),
                          QStringLiteral("function f单个整数转中文数(xx: Integer): Integer;|单个阿拉伯数字转为中文数字"),
                          QStringLiteral("function f细项记录数(): Integer;|当前单据明细记录数"),
                          QStringLiteral("function f最少打印行(): Integer;|欲打印最少行数(不足则用空行补上)")}));

    // The line functions answer from the window; the values are raw.
    QList<DataPacket> data;
    // The lines are read with the same select list the window's Cbzd builds, giving the three
    // stored lines of the note.
    QVERIFY(Dm1->dmGetSj1({w.Cbzd.GetSql() + QStringLiteral(" from shdcb order by xh")}, data, 2));
    w.CdsCb->setData(data[0]);
    // Object A calls the line functions, one with different capitalisation and one that is not
    // declared; object B reads the first line's price and name by alias.
    ReportTemplate t = ReportTest::onePage({ReportTest::band(
        BandKind::ReportTitle, 20,
        {ReportTest::text(QStringLiteral("A"), 0, 0, 190, 8,
                          QStringLiteral("[f细项记录数()]/[F最少打印行()]/[f数字转大写金额(5)]/[f另一个()]")),
         ReportTest::text(QStringLiteral("B"), 0, 8, 190, 8, QStringLiteral("[从表.\"单价\"]|[从表.\"商品名称\"]"))})});
    Report maker;
    maker.setReportTemplate(t);
    const QString file = m_dir.filePath(QStringLiteral("f.fr3"));
    QVERIFY(maker.saveToFile(file));
    w.MuBanFile = file;
    QVERIFY(w.ShowReport());
    // Three lines, minimum 10, 5 written in capitals, and 0 for the undeclared function; F最少打印行
    // still resolves, so function names match whatever their case.
    QCOMPARE(PrintTest::itemsNamed(w.report()->preparedPages(), QStringLiteral("A"))[0]->object.text,
             QStringLiteral("3/10/伍元整/0"));
    // The price prints as 12.5, the stored value without the two-place formatting used on the
    // note.
    QCOMPARE(PrintTest::itemsNamed(w.report()->preparedPages(), QStringLiteral("B"))[0]->object.text,
             QStringLiteral("12.5|不锈钢管"));
}

// The two-part note through the CUPS queue "PDF" that the test script
// starts: the custom paper reaches the printer. Skipped without it.
void TestPrintNote::printsThroughARealCupsQueue()
{
    delete m_printers; // the system's printers from here on
    // Cleared so that cleanup's delete of this pointer does nothing.
    m_printers = nullptr;
    if (!printerHost().printerNames().contains(QStringLiteral("PDF")))
        QSKIP("no CUPS printer \"PDF\" (scripts/cups.sh start)");
    // The test looks for the queue's output files in the PDF folder under the home directory.
    const QDir outDir(QDir::home().filePath(QStringLiteral("PDF")));
    // Starting one second back keeps a file written in the same second as the test start within
    // range.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    PrintTest::whenModal<TfrmDanJuMuBanXuanZe>([](TfrmDanJuMuBanXuanZe *w) {
        const QList<QListWidgetItem *> items = w->LstMuBan->findItems(QStringLiteral("针式二联241"), Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        w->LstMuBan->setCurrentItem(items.first());
        // Cbb1 picks the printer by name, sending the job to the CUPS queue rather than a PDF
        // host.
        w->Cbb1->setCurrentText(QStringLiteral("PDF"));
        w->btnDaYin->click();
        return true;
    });
    QVERIFY(DaYinSonHuoDan(kLsh, kOpener));
    QCOMPARE(printedFlag(), 1);
    // Other jobs may share the queue: ours is the new file with this note.
    QString text, info;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Files come newest first; old files are skipped, and empty ones are tried again on
            // the next poll.
            for (const QFileInfo &fi : outDir.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
                if (fi.lastModified() < before || fi.size() == 0)
                    continue;
                const QString t = ReportTest::pdfText(fi.filePath());
                if (t.contains(QStringLiteral("No.20110305001")) && t.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角整"))) {
                    text = t;
                    info = ReportTest::pdfInfo(fi.filePath());
                    return true;
                }
            }
            return false;
        }(),
        60000);
    // 241 x 140 mm in points (the queue may turn the sheet).
    QVERIFY2(info.contains(QStringLiteral("683")) && info.contains(QStringLiteral("396")), qPrintable(info));
}

// A full application object is needed because the tests create windows.
QTEST_MAIN(TestPrintNote)
#include "tst_printnote.moc"
