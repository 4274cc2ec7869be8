// The print window base: company dataset, script functions, zoom, the
// print and export buttons, loading failures and the template design flow.

#include "../report/ReportTestUtil.h"
#include "PdfPrinterHost.h"
#include "PrintTestUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "notes/DaYinBase.h"
#include "notes/MuBanKu.h"
#include "platform/host/Clock.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Template type under which these tests store and look up the template; storedTemplate's SQL
// spells the same value 'CeShiMb', so the two must change together or storedTemplate always
// returns an empty array.
const QString kKind = QStringLiteral("CeShiMb");
// Given both to the template itself and to each window's MuBanMin, so the window and the rows
// added with MuBanKu::add name the same template.
const QString kName = QStringLiteral("测试模板");

// A template with one text object per expression, one below the other.
ReportTemplate textsTemplate(const QStringList &texts)
{
    // Object i is named T<i> and placed at x 0, y i*8, 190 wide and 8 high; three texts sit at y
    // 0, 8 and 16, and the tests find the first by the name T0.
    QList<ReportObject> objects;
    for (int i = 0; i < texts.size(); ++i)
        objects << ReportTest::text(QStringLiteral("T%1").arg(i), 0, i * 8, 190, 8, texts[i]);
    // The title band is 8 per text plus 1 high, so the lowest object still fits: two texts give a
    // band of 17 whose last object ends at 16.
    ReportTemplate t = ReportTest::onePage({ReportTest::band(BandKind::ReportTitle, 8 * texts.size() + 1, objects)});
    t.name = kName;
    return t;
}

} // namespace

// Every slot gets a new dialog host, test environment and PDF printer host from init, all deleted
// in cleanup; the temporary directory lives as long as the test object, so the template file and
// the printed and exported files share it across slots.
class TestDaYinBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void companyDataSetAndFunctions_data();
    void companyDataSetAndFunctions();
    void functionsAreRegistered();
    void zoomList();
    void damagedTemplateFailsToLoad();
    void printButton();
    void noPrinterInstalled();
    void directPrint();
    void exportMenu();
    void designNeedsItsPermission();
    void designStoresAChangedTemplate();
    void designWithoutSavingLeavesTheStoreAlone();
    void designOfAVanishedTemplateSaysItFailed();
    void theDesignerClosedWithoutSaving();

private:
    // A window on a template file made from the texts.
    std::unique_ptr<TFrmDaYinBase> window(const QStringList &texts);
    // One fixed name, so each call to window() overwrites the template written by the previous
    // call.
    QString templateFile() const { return m_dir.filePath(QStringLiteral("t.fr3")); }
    QByteArray storedTemplate();

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    PdfPrinterHost *m_printers = nullptr;
    // Also handed to PdfPrinterHost, whose jobs are written here; removed with its contents when
    // the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestDaYinBase::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->openAccountSet());
    m_printers = new PdfPrinterHost(m_dir.path());
    // Settings read into the 系统设置 dataset; the data rows expect name, telephone and the long
    // address back verbatim.
    XtszInfo.GonSiMin = QStringLiteral("八一五金有限公司");
    XtszInfo.DianHua = QStringLiteral("010-12345678");
    XtszInfo.GonSiDiZhi = QStringLiteral("北京市海淀区中关村大街一号院五号楼东侧的一个很长的地址用来试字段长度");
    // Emptied so the "empty settings" row prints nothing for web site and fax.
    XtszInfo.WangZan.clear();
    XtszInfo.CuanZen.clear();
    // Starts each slot without a design function, so a lambda left by an earlier slot, which
    // captured that slot's locals by reference, can never run.
    TFrmDaYinBase::setDesignFunction({});
}

void TestDaYinBase::cleanup()
{
    TFrmDaYinBase::setDesignFunction({});
    delete m_printers;
    delete m_env;
    delete m_host;
}

std::unique_ptr<TFrmDaYinBase> TestDaYinBase::window(const QStringList &texts)
{
    // This Report only writes the file; the window loads it on its own later.
    Report maker;
    maker.setReportTemplate(textsTemplate(texts));
    if (!maker.saveToFile(templateFile()))
        return nullptr;
    // Only type, name and file are set here; nothing is loaded until ShowReport, ensureCreated or
    // show.
    auto w = std::make_unique<TFrmDaYinBase>();
    w->MuBanLeiXin = kKind;
    w->MuBanMin = kName;
    w->MuBanFile = templateFile();
    return w;
}

QByteArray TestDaYinBase::storedTemplate()
{
    DataPacket p;
    // Reads the first column of the first row for the template type; with no row the method
    // returns an empty array, which tells "nothing stored" apart from stored bytes in the design
    // slots.
    Dm1->SqlConXiangGuanSeZhi.query(QStringLiteral("select mb from dymb where mblx = 'CeShiMb'"), &p);
    return p.rows.isEmpty() ? QByteArray() : p.rows[0][0].toByteArray();
}

void TestDaYinBase::companyDataSetAndFunctions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    // Each row puts text into the single object T0; printed is that object's text on the prepared
    // page once the expression is evaluated.
    QTest::newRow("nothing in capitals") << "[f数字转大写金额(0)]" << "零元整";
    QTest::newRow("amount in capitals") << "[f数字转大写金额(1234.5)]" << "壹仟贰佰叁拾肆元伍角整";
    QTest::newRow("name in any case, negative") << "[F数字转大写金额(-12.3)]" << "负壹拾贰元叁角整";
    QTest::newRow("amount given as text") << "[f数字转大写金额('100')]" << "壹佰元整";
    // An unknown function name still prepares the page and prints 0; the slot also checks that no
    // message appears.
    QTest::newRow("unknown function") << "[f没有的函数(1)]" << "0";
    QTest::newRow("digit") << "[f单个整数转中文数(7)]" << "柒";
    QTest::newRow("digit of a negative") << "[f单个整数转中文数(-9)]" << "玖";
    QTest::newRow("zero digit") << "[f单个整数转中文数(0)]" << "零";
    // Beyond a single digit there is no numeral: empty, never a stray read.
    QTest::newRow("two digits") << "[f单个整数转中文数(10)]" << "";
    // The negation of the largest 64-bit signed integer, far outside a single digit, also prints
    // empty.
    QTest::newRow("far beyond") << "[f单个整数转中文数(-9223372036854775807)]" << "";
    QTest::newRow("company name by alias") << "[系统设置.\"公司名称\"]" << "八一五金有限公司";
    QTest::newRow("telephone") << "[系统设置.\"电话\"]" << "010-12345678";
    QTest::newRow("signed-in operator") << "[系统设置.\"当前操作员\"]" << "管理员";
    QTest::newRow("a long address is kept whole")
        << "[系统设置.\"公司地址\"]" << "北京市海淀区中关村大街一号院五号楼东侧的一个很长的地址用来试字段长度";
    // Both fields are empty, so only the literal bar between them remains.
    QTest::newRow("empty settings") << "[系统设置.\"网站\"]|[系统设置.\"传真\"]" << "|";
}

void TestDaYinBase::companyDataSetAndFunctions()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    auto w = window({text});
    QVERIFY(w);
    // ShowReport returns true once the file is loaded and the report prepared; preparedPages is
    // read only after that.
    QVERIFY(w->ShowReport());
    const QList<const PreparedItem *> items = PrintTest::itemsNamed(w->report()->preparedPages(), QStringLiteral("T0"));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->object.text, printed);
    // No row may raise a message box, not even the unknown function or the empty fields.
    QVERIFY(m_host->messages().isEmpty());
}

void TestDaYinBase::functionsAreRegistered()
{
    auto w = window({QStringLiteral("x")});
    // Builds the report, its functions and its dataset without showing the window.
    w->ensureCreated();
    const QList<ReportFunction> functions = w->report()->functions();
    // Exactly two functions, in the order they were registered; only the first has its category
    // checked.
    QCOMPARE(functions.size(), 2);
    QCOMPARE(functions[0].declaration, QStringLiteral("function f数字转大写金额(xx: extended): string;"));
    QCOMPARE(functions[0].category, QStringLiteral("Orvane函数"));
    QCOMPARE(functions[0].description, QStringLiteral("数字到大写金额"));
    QCOMPARE(functions[1].declaration, QStringLiteral("function f单个整数转中文数(xx: Integer): Integer;"));
    QCOMPARE(functions[1].description, QStringLiteral("单个阿拉伯数字转为中文数字"));
    QCOMPARE(w->report()->dataSetNames(), QStringList{QStringLiteral("系统设置")});
    const ClientDataSet *company = w->companyDataSet();
    QCOMPARE(company->rowCount(), 1);
    // Field names in dataset order; sizes[i] is the size of names[i], e.g. GSDZ 50 and LXR 10.
    const QStringList names = {QStringLiteral("GSDZ"), QStringLiteral("LXR"), QStringLiteral("DH"),
                               QStringLiteral("CZ"),   QStringLiteral("YB"),  QStringLiteral("WZ"),
                               QStringLiteral("YJ"),   QStringLiteral("Dlyh"), QStringLiteral("gsm")};
    const QList<int> sizes = {50, 10, 20, 20, 20, 50, 20, 20, 50};
    QCOMPARE(company->fieldCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(company->field(i).name, names[i]);
        QCOMPARE(company->field(i).size, sizes[i]);
    }
}

void TestDaYinBase::zoomList()
{
    auto w = window({QStringLiteral("x")});
    // Showing the window loads and prepares the report, which the page count at the end relies on.
    w->show();
    auto *zoom = w->findChild<QComboBox *>(QStringLiteral("CbbXianShiBiLi"));
    QVERIFY(zoom);
    // Nine zoom choices, starting on 100%, which is a preview zoom of 1.0.
    QCOMPARE(zoom->count(), 9);
    QCOMPARE(zoom->currentText(), QStringLiteral("100%"));
    QCOMPARE(w->preview()->zoom(), 1.0);
    // Setting the text alone changes the preview: the percentage divided by 100, so 250% gives 2.5
    // and 10% gives 0.1.
    zoom->setCurrentText(QStringLiteral("250%"));
    QCOMPARE(w->preview()->zoom(), 2.5);
    zoom->setCurrentText(QStringLiteral("10%"));
    QCOMPARE(w->preview()->zoom(), 0.1);
    QCOMPARE(w->windowTitle(), QStringLiteral("打印基础窗口"));
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QCOMPARE(w->preview()->pageCount(), 1); // shown at once
}

void TestDaYinBase::damagedTemplateFailsToLoad()
{
    auto w = window({QStringLiteral("x")});
    // A first successful showing puts one page in the preview, so the later zero shows that the
    // failure cleared it.
    QVERIFY(w->ShowReport());
    QCOMPARE(w->preview()->pageCount(), 1);
    // Cut the file in the middle: the next showing fails and shows nothing.
    QFile file(templateFile());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Keeps the first 100 bytes, empties the file, then writes them back, leaving a template cut
    // short.
    const QByteArray half = file.readAll().left(100);
    file.resize(0);
    file.write(half);
    file.close();
    QVERIFY(!w->ShowReport());
    QCOMPARE(m_host->lastMessage(), QStringLiteral("载入模板文件失败！请重试。错误号：200909051434"));
    QCOMPARE(w->preview()->pageCount(), 0);
    // A direct print prints nothing.
    m_host->clear();
    QVERIFY(!w->ZhiJieDaYin());
    QVERIFY(!w->HasPrinted);
    // Direct print loads the file again, fails the same way and reports exactly one message.
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("载入模板文件失败！请重试。错误号：200909051434")});
    QVERIFY(m_printers->jobs.isEmpty());
}

void TestDaYinBase::printButton()
{
    auto w = window({QStringLiteral("打印测试 [f数字转大写金额(0)]")});
    w->show();
    auto *print = w->findChild<QPushButton *>(QStringLiteral("btnDaYin"));
    QCOMPARE(print->text(), QStringLiteral("打印"));
    // Cancelling the print dialog: nothing sent, the window stays.
    m_host->printAnswers = {false};
    print->click();
    QVERIFY(!w->HasPrinted);
    QVERIFY(w->isVisible());
    QVERIFY(m_host->messages().isEmpty());
    // Confirming it: sent to the current printer, the window closes.
    m_host->printAnswers = {true};
    print->click();
    QVERIFY(w->HasPrinted);
    QVERIFY(!w->isVisible());
    // The confirmed job is the last one, so the following checks read last().
    QCOMPARE(m_printers->jobs.size(), 2); // the cancelled one was only set up
    QVERIFY(m_printers->jobs.last().contains(QStringLiteral("测试打印机")));
    // The expression is evaluated before printing, so the zero amount appears in capitals after
    // the literal text.
    QVERIFY(ReportTest::pdfText(m_printers->jobs.last()).contains(QStringLiteral("打印测试 零元整")));
}

void TestDaYinBase::noPrinterInstalled()
{
    // No printers at all, so the print button must stop before any print dialog.
    m_printers->printers.clear();
    auto w = window({QStringLiteral("x")});
    w->show();
    w->findChild<QPushButton *>(QStringLiteral("btnDaYin"))->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("您电脑中没有安装打印机！"));
    for (const ScriptedDialogHost::Shown &s : m_host->shown)
        QVERIFY(s.kind != u"print");
    QVERIFY(!w->HasPrinted);
    m_host->clear();
    // Direct print is refused with the same single message.
    QVERIFY(!w->ZhiJieDaYin());
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("您电脑中没有安装打印机！")});
}

void TestDaYinBase::directPrint()
{
    auto w = window({QStringLiteral("直接打印")});
    // Direct print uses whatever printer is current, here Second, without asking.
    printerHost().setCurrentPrinterName(QStringLiteral("Second"));
    QVERIFY(w->ZhiJieDaYin());
    QVERIFY(w->HasPrinted);
    QCOMPARE(m_printers->jobs.size(), 1);
    QVERIFY(m_printers->jobs[0].contains(QStringLiteral("Second")));
    QVERIFY(ReportTest::pdfText(m_printers->jobs[0]).contains(QStringLiteral("直接打印")));
    QVERIFY(m_host->shown.isEmpty()); // no dialog at all
}

void TestDaYinBase::exportMenu()
{
    auto w = window({QStringLiteral("导出测试")});
    w->show();
    auto *menu = w->findChild<QMenu *>(QStringLiteral("pmDaoChu"));
    QVERIFY(menu);
    QStringList visible;
    // Only visible actions are collected; the PDF action exists but is hidden and is checked
    // separately.
    for (QAction *a : menu->actions()) {
        if (a->isVisible())
            visible << a->text();
    }
    QCOMPARE(visible, (QStringList{QStringLiteral("保存Xls格式(需要安装Excel)"), QStringLiteral("保存XML格式(无需安装Excel)"),
                                   QStringLiteral("保存JPG图像格式"), QStringLiteral("保存HTML网页格式"),
                                   QStringLiteral("保存RTF富文本格式")}));
    auto *pdf = menu->findChild<QAction *>(QStringLiteral("NPdf"));
    QVERIFY(pdf && !pdf->isVisible() && pdf->text() == QStringLiteral("保存PDF格式"));

    const QString html = m_dir.filePath(QStringLiteral("out.html"));
    // The save dialog is scripted with one answer; once it is used up, the RTF export below gets
    // no path and counts as cancelled.
    m_host->saveFiles = {html};
    menu->findChild<QAction *>(QStringLiteral("NHtml"))->trigger();
    // Named after the window and the date, not after the template file.
    QCOMPARE(QFileInfo(m_host->lastProposedPath).fileName(),
             w->windowTitle() + Clock::today().toString(QStringLiteral(" yyyy-MM-dd")) + QStringLiteral(".html"));
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("导出测试")));
    QCOMPARE(w->preview()->pageCount(), 1); // shown again
    // Cancelling the file dialog writes nothing and says nothing.
    menu->findChild<QAction *>(QStringLiteral("NRtf"))->trigger();
    QVERIFY(m_host->messages().isEmpty());
}

void TestDaYinBase::designNeedsItsPermission()
{
    CurrentUser.QuanXian = QStringLiteral("01111110111111111111110"); // all but 8
    bool called = false;
    // The lambda records the call and returns true; reaching it would mean the permission check
    // let the click through.
    TFrmDaYinBase::setDesignFunction([&](Report &, const QString &, QWidget *) { return called = true; });
    auto w = window({QStringLiteral("x")});
    w->show();
    w->findChild<QPushButton *>(QStringLiteral("btnSheJi"))->click();
    // Without the permission the design button stops with this message and never calls the design
    // function.
    QCOMPARE(m_host->lastMessage(), QStringLiteral("此操作需要：打印模板管理 权限！"));
    QVERIFY(!called);
}

void TestDaYinBase::designStoresAChangedTemplate()
{
    QString error;
    // Seeds the store with a row holding the bytes "old", so there is a stored template to
    // replace.
    QVERIFY(MuBanKu::add(Dm1->SqlConXiangGuanSeZhi, kKind, kName, QByteArray("old"), &error));
    auto w = window({QStringLiteral("设计前")});
    w->show();
    QStringList seenDataSets;
    // Receives the window's report, which already carries the company dataset, puts a new template
    // into it, saves it to the given file and returns true to say it was saved.
    TFrmDaYinBase::setDesignFunction([&](Report &report, const QString &file, QWidget *) {
        seenDataSets = report.dataSetNames();
        report.setReportTemplate(textsTemplate({QStringLiteral("设计后")}));
        return report.saveToFile(file);
    });
    w->findChild<QPushButton *>(QStringLiteral("btnSheJi"))->click();
    QVERIFY(m_host->messages().isEmpty());
    QCOMPARE(seenDataSets, QStringList{QStringLiteral("系统设置")});
    QFile file(templateFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After saving, the store holds exactly the bytes now in the template file.
    QCOMPARE(storedTemplate(), file.readAll());
    // The report shows the new design.
    QCOMPARE(PrintTest::itemsNamed(w->report()->preparedPages(), QStringLiteral("T0")).value(0)->object.text,
             QStringLiteral("设计后"));
}

void TestDaYinBase::designWithoutSavingLeavesTheStoreAlone()
{
    QString error;
    QVERIFY(MuBanKu::add(Dm1->SqlConXiangGuanSeZhi, kKind, kName, QByteArray("old"), &error));
    auto w = window({QStringLiteral("x")});
    w->show();
    int calls = 0;
    // Returning false says nothing was saved; the slot then checks one call, an untouched store
    // and an unchanged preview.
    TFrmDaYinBase::setDesignFunction([&](Report &, const QString &, QWidget *) {
        ++calls;
        return false;
    });
    w->findChild<QPushButton *>(QStringLiteral("btnSheJi"))->click();
    QCOMPARE(calls, 1);
    QCOMPARE(storedTemplate(), QByteArray("old"));
    QVERIFY(m_host->messages().isEmpty());
    QCOMPARE(w->preview()->pageCount(), 1);
}

void TestDaYinBase::designOfAVanishedTemplateSaysItFailed()
{
    // The template was deleted from the store while the window was open.
    auto w = window({QStringLiteral("x")});
    w->show();
    // No MuBanKu::add here, so the store has no row for the template and updating it fails.
    TFrmDaYinBase::setDesignFunction([](Report &report, const QString &file, QWidget *) {
        report.setReportTemplate(textsTemplate({QStringLiteral("改了")}));
        return report.saveToFile(file);
    });
    w->findChild<QPushButton *>(QStringLiteral("btnSheJi"))->click();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("更新本地模板失败！")});
    // The changed file still shows.
    QCOMPARE(PrintTest::itemsNamed(w->report()->preparedPages(), QStringLiteral("T0")).value(0)->object.text,
             QStringLiteral("改了"));
}

// The real designer, opened and closed again without saving.
void TestDaYinBase::theDesignerClosedWithoutSaving()
{
    QString error;
    QVERIFY(MuBanKu::add(Dm1->SqlConXiangGuanSeZhi, kKind, kName, QByteArray("old"), &error));
    auto w = window({QStringLiteral("x")});
    w->show();
    // The file's bytes before the designer opens; empty if the file cannot be read.
    const QByteArray before = [this] {
        QFile f(templateFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    bool opened = false;
    // Handles modal dialogs as they appear: returning false skips the window under test, any other
    // dialog is taken as the designer and rejected at once.
    PrintTest::whenModal<QDialog>([&](QDialog *d) {
        if (d == w.get())
            return false;
        opened = true;
        d->reject();
        return true;
    });
    w->findChild<QPushButton *>(QStringLiteral("btnSheJi"))->click();
    QVERIFY(opened);
    QFile f(templateFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Rejecting the designer leaves file and store byte for byte as before and shows no message.
    QCOMPARE(f.readAll(), before);
    QCOMPARE(storedTemplate(), QByteArray("old"));
    QVERIFY(m_host->messages().isEmpty());
}

QTEST_MAIN(TestDaYinBase)
#include "tst_dayinbase.moc"
