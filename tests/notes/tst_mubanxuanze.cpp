// The template selection window and the template store behind it.

#include "PdfPrinterHost.h"
#include "PrintTestUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "notes/DaYinJiaoZhun.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/MuBanKu.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "WhenModal.h"

#include <memory>

namespace {

// Template kind used by nearly every test; it also prefixes the INI key that remembers the last
// chosen template, and listFollowsTheLastChoice adds one template under another kind to show that
// only this kind is listed.
const QString kKind = QStringLiteral("CeShiMb");

// Bytes of a default report template carrying `name`, as the report engine saves them; tests
// compare extracted files with this byte for byte, and the truncated case cuts it in half.
QByteArray validTemplate(const QString &name)
{
    Report r;
    ReportTemplate t = ReportTemplate::createDefault();
    t.name = name;
    r.setReportTemplate(t);
    return r.saveToData();
}

} // namespace

// Each test gets a fresh dialog host, account-set environment and PDF printer host, created in
// init and deleted in cleanup, so no test sees another's templates, messages or printers.
class TestMuBanXuanZe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The dialog host is created before the environment and the printer host after the account set
    // opens; the printer host writes into m_dir, one temporary folder shared by every test of the
    // run.
    void init();
    void cleanup();

    void kindWithoutTemplates();
    void listFollowsTheLastChoice();
    void printChoosesTemplateAndPrinter();
    void previewTrimsTheNameAndNeedsNoPrinter();
    void withoutPrinters();
    void cancelAndEscape_data();
    void cancelAndEscape();
    void sameNameTwiceCannotBeExtracted();
    void addTemplateFromFile();
    void addRefusesWhatIsNoTemplate_data();
    void addRefusesWhatIsNoTemplate();
    void nameFromFile_data();
    void nameFromFile();
    void renameTemplate();
    void deleteTemplate();
    void maintenanceNeedsASelection_data();
    void maintenanceNeedsASelection();
    void calibrationOfTheChosenPrinter();

private:
    void addTemplate(const QString &name, const QString &kind = kKind);
    // A shown window with its lists filled.
    std::unique_ptr<TfrmDanJuMuBanXuanZe> open(const QString &kind = kKind);
    QStringList listed(const TfrmDanJuMuBanXuanZe *w) const;
    QString ini(const QString &key) const;

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    PdfPrinterHost *m_printers = nullptr;
    QTemporaryDir m_dir;
};

void TestMuBanXuanZe::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->openAccountSet());
    m_printers = new PdfPrinterHost(m_dir.path());
}

// Deletion runs in the reverse order of creation.
void TestMuBanXuanZe::cleanup()
{
    delete m_printers;
    delete m_env;
    delete m_host;
}

// On failure QVERIFY2 marks the test failed and returns from this helper only, so the caller goes
// on with one template fewer.
void TestMuBanXuanZe::addTemplate(const QString &name, const QString &kind)
{
    QString error;
    QVERIFY2(MuBanKu::add(Dm1->SqlConXiangGuanSeZhi, kind, name, validTemplate(name), &error), qPrintable(error));
}

std::unique_ptr<TfrmDanJuMuBanXuanZe> TestMuBanXuanZe::open(const QString &kind)
{
    auto w = std::make_unique<TfrmDanJuMuBanXuanZe>();
    // The kind has to be set before show, because the lists are filled for it after the window
    // shows.
    w->MuBanLeiXin = kind;
    w->show();
    // The lists are filled once the window has shown.
    QTest::qWait(20);
    return w;
}

// Names in list order, which tests compare as the window's sort order.
QStringList TestMuBanXuanZe::listed(const TfrmDanJuMuBanXuanZe *w) const
{
    QStringList names;
    for (int i = 0; i < w->LstMuBan->count(); ++i)
        names << w->LstMuBan->item(i)->text();
    return names;
}

QString TestMuBanXuanZe::ini(const QString &key) const
{
    return IniReadStr(key, QStringLiteral("frmDanJuMuBanXuanZe"), ZtInfo.IniFile, QStringLiteral("<none>"));
}

// With no template of the kind, opening reports one message and leaves the list empty; printing
// then shows a prompt box, keeps the window open and leaves the result at MbXzQx.
void TestMuBanXuanZe::kindWithoutTemplates()
{
    auto w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("请选择打印模板"));
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("没有可用打印模板！")});
    QCOMPARE(w->LstMuBan->count(), 0);
    // Cleared so that the next checks count only what the click shows.
    m_host->clear();
    w->btnDaYin->click();
    QCOMPARE(m_host->shown.size(), 1);
    QCOMPARE(m_host->shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(m_host->shown[0].text, QStringLiteral("请选择一个模板"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->XuanZeJieGuo, MbXzQx);
}

// Three cases in turn: no remembered choice (first template, current printer), a remembered
// template and printer, and a remembered printer that no longer exists.
void TestMuBanXuanZe::listFollowsTheLastChoice()
{
    addTemplate(QStringLiteral("乙"));
    addTemplate(QStringLiteral("甲"));
    addTemplate(QStringLiteral("别的种类"), QStringLiteral("AnotherMb"));
    {
        auto w = open();
        QCOMPARE(listed(w.get()), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")})); // name order
        QCOMPARE(w->LstMuBan->currentItem()->text(), QStringLiteral("乙"));                   // the first
        QCOMPARE(w->Cbb1->currentText(), QStringLiteral("测试打印机"));                         // the current printer
        QVERIFY(m_host->messages().isEmpty());
    }
    // The template is remembered per kind under kind + "LastTemp"; the printer under one shared
    // key, "Cbb1Text".
    IniWriteStr(kKind + QStringLiteral("LastTemp"), QStringLiteral("frmDanJuMuBanXuanZe"), QStringLiteral("甲"),
                ZtInfo.IniFile);
    IniWriteStr(QStringLiteral("Cbb1Text"), QStringLiteral("frmDanJuMuBanXuanZe"), QStringLiteral("Second"),
                ZtInfo.IniFile);
    auto w = open();
    QCOMPARE(w->LstMuBan->currentItem()->text(), QStringLiteral("甲"));
    QCOMPARE(w->Cbb1->currentText(), QStringLiteral("Second"));
    // A remembered printer that is gone gives way to the current one.
    IniWriteStr(QStringLiteral("Cbb1Text"), QStringLiteral("frmDanJuMuBanXuanZe"), QStringLiteral("已拆除"),
                ZtInfo.IniFile);
    // The current printer is switched to "Second" so that the fallback is seen to follow the
    // current printer, not the default "测试打印机" of the first window.
    printerHost().setCurrentPrinterName(QStringLiteral("Second"));
    auto again = open();
    QCOMPARE(again->Cbb1->currentText(), QStringLiteral("Second"));
}

// Row 1 is "甲", since the list shows "乙" first; printing hides the window, extracts the template
// to ZtInfo.Path + "temp.fr3", makes the chosen printer current and records both choices in the
// INI file.
void TestMuBanXuanZe::printChoosesTemplateAndPrinter()
{
    addTemplate(QStringLiteral("甲"));
    addTemplate(QStringLiteral("乙"));
    auto w = open();
    w->LstMuBan->setCurrentRow(1);
    w->Cbb1->setCurrentText(QStringLiteral("Second"));
    w->btnDaYin->click();
    QVERIFY(m_host->messages().isEmpty());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->XuanZeJieGuo, MbXzDy);
    QCOMPARE(w->MuBanMin, QStringLiteral("甲"));
    QCOMPARE(w->MubanFileName, ZtInfo.Path + QStringLiteral("temp.fr3"));
    QFile file(w->MubanFileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), validTemplate(QStringLiteral("甲")));
    QCOMPARE(printerHost().currentPrinterName(), QStringLiteral("Second"));
    QCOMPARE(ini(QStringLiteral("Cbb1Text")), QStringLiteral("Second"));
    QCOMPARE(ini(kKind + QStringLiteral("LastTemp")), QStringLiteral("甲"));
}

// The stored name keeps its spaces, but the chosen name comes back trimmed; preview ends with
// MbXzYl and still extracts the template file.
void TestMuBanXuanZe::previewTrimsTheNameAndNeedsNoPrinter()
{
    addTemplate(QStringLiteral(" 空格 "));
    auto w = open();
    w->btnYuLan->click();
    QCOMPARE(w->XuanZeJieGuo, MbXzYl);
    QCOMPARE(w->MuBanMin, QStringLiteral("空格"));
    QVERIFY(QFile::exists(w->MubanFileName));
}

void TestMuBanXuanZe::withoutPrinters()
{
    // Emptied before the window opens, since its printer box is filled when it shows.
    m_printers->printers.clear();
    addTemplate(QStringLiteral("甲"));
    auto w = open();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("您电脑未安装打印机！")});
    QCOMPARE(w->Cbb1->count(), 0);
    m_host->clear();
    w->btnDaYin->click();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("请选择打印机!")});
    QVERIFY(w->isVisible());
    // Previewing needs no printer.
    w->btnYuLan->click();
    QCOMPARE(w->XuanZeJieGuo, MbXzYl);
    // Preview remembers no printer, so the key is still unwritten.
    QCOMPARE(ini(QStringLiteral("Cbb1Text")), QStringLiteral("<none>"));
}

void TestMuBanXuanZe::cancelAndEscape_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("取消") << false;
    QTest::newRow("Escape") << true;
}

// Both ways out hide the window with MbXzQx, clear MubanFileName (preset here so the clearing
// shows) and record no last template.
void TestMuBanXuanZe::cancelAndEscape()
{
    QFETCH(bool, escape);
    addTemplate(QStringLiteral("甲"));
    auto w = open();
    w->MubanFileName = QStringLiteral("left over");
    if (escape)
        QTest::keyClick(w.get(), Qt::Key_Escape);
    else
        w->btnQuXiao->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->XuanZeJieGuo, MbXzQx);
    QVERIFY(w->MubanFileName.isEmpty());
    QCOMPARE(ini(kKind + QStringLiteral("LastTemp")), QStringLiteral("<none>"));
}

// Two stored templates with one name: extraction by name fails for either row, the window stays
// open, and no temporary template file is left.
void TestMuBanXuanZe::sameNameTwiceCannotBeExtracted()
{
    addTemplate(QStringLiteral("重名"));
    addTemplate(QStringLiteral("重名"));
    auto w = open();
    QCOMPARE(listed(w.get()), (QStringList{QStringLiteral("重名"), QStringLiteral("重名")}));
    for (int row : {0, 1}) {
        m_host->clear();
        w->LstMuBan->setCurrentRow(row);
        w->btnDaYin->click();
        QCOMPARE(m_host->messages(), QStringList{QStringLiteral("打印模板不存在！")});
        QVERIFY(w->isVisible());
        QCOMPARE(w->XuanZeJieGuo, MbXzQx);
    }
    QVERIFY(!QFile::exists(TfrmDanJuMuBanXuanZe::TempFile()));
}

// The stored name comes from the file's name, not from the name inside the template, and the file
// dialog is opened with the template filter.
void TestMuBanXuanZe::addTemplateFromFile()
{
    const QString path = m_dir.filePath(QStringLiteral("送货单.fr3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(validTemplate(QStringLiteral("别的名字")));
    file.close();
    auto w = open();
    m_host->clear();
    // Scripts the path the file dialog returns on the next open.
    m_host->openFiles = {path};
    w->btnJiaRu->click();
    QCOMPARE(m_host->lastFilter, QStringLiteral("打印模板文件|*.fr3"));
    QVERIFY(m_host->messages().isEmpty());
    QCOMPARE(listed(w.get()), QStringList{QStringLiteral("送货单")});
    QCOMPARE(PrintTest::templateNames(kKind), QStringList{QStringLiteral("送货单")});
    // The stored template is the file, byte for byte, and can be chosen at once.
    w->btnYuLan->click();
    QFile extracted(w->MubanFileName);
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), validTemplate(QStringLiteral("别的名字")));
    QCOMPARE(w->MuBanMin, QStringLiteral("送货单"));
}

// Content that fails to load as a template, whether foreign text, half of a valid template or
// nothing, is refused with one message and stores nothing.
void TestMuBanXuanZe::addRefusesWhatIsNoTemplate_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not xml") << QByteArray("这不是模板");
    const QByteArray whole = validTemplate(QStringLiteral("甲"));
    QTest::newRow("truncated") << whole.left(whole.size() / 2);
    QTest::newRow("empty") << QByteArray();
}

void TestMuBanXuanZe::addRefusesWhatIsNoTemplate()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("坏的.fr3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    auto w = open();
    m_host->clear();
    m_host->openFiles = {path};
    w->btnJiaRu->click();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("此文件不是合法的打印模板文件！")});
    QCOMPARE(w->LstMuBan->count(), 0);
    QVERIFY(PrintTest::templateNames(kKind).isEmpty());
    // A cancelled file dialog does nothing.
    m_host->clear();
    w->btnJiaRu->click();
    QVERIFY(m_host->messages().isEmpty());
}

// Every ".fr3" in the file name is removed, inside it too ("x.fr3y.fr3" gives "xy"), and the
// folders are dropped; a name without the extension stays as it is.
void TestMuBanXuanZe::nameFromFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "/a/b/送货单.fr3" << "送货单";
    QTest::newRow("extension twice") << "/a/月结.fr3.fr3" << "月结";
    QTest::newRow("extension inside") << "/a/x.fr3y.fr3" << "xy";
    QTest::newRow("no extension") << "/a/无后缀" << "无后缀";
}

void TestMuBanXuanZe::nameFromFile()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(MuBanKu::nameFromFile(path), name);
}

// The prompt limits input to 10 characters, so the 12 typed become the first 10, and both the list
// row and the store take the new name.
void TestMuBanXuanZe::renameTemplate()
{
    addTemplate(QStringLiteral("旧名"));
    addTemplate(QStringLiteral("别的"));
    auto w = open();
    w->LstMuBan->setCurrentRow(1);
    m_host->inputs = {QStringLiteral("一二三四五六七八九十十一")};
    w->btnXiuGai->click();
    QCOMPARE(m_host->prompts(), QStringList{QStringLiteral("请输入新的模板名：")});
    QCOMPARE(m_host->lastMaxLength, 10);
    QCOMPARE(w->LstMuBan->item(1)->text(), QStringLiteral("一二三四五六七八九十"));
    QCOMPARE(PrintTest::templateNames(kKind), (QStringList{QStringLiteral("一二三四五六七八九十"), QStringLiteral("别的")}));
    // Cancelled, or left empty: nothing changes.
    m_host->inputs = {std::nullopt, QStringLiteral("  ")};
    w->btnXiuGai->click();
    w->btnXiuGai->click();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("模板名不能为空！")});
    QCOMPARE(PrintTest::templateNames(kKind).size(), 2);
    QCOMPARE(w->LstMuBan->item(1)->text(), QStringLiteral("一二三四五六七八九十"));
}

void TestMuBanXuanZe::deleteTemplate()
{
    addTemplate(QStringLiteral("甲"));
    addTemplate(QStringLiteral("乙"));
    addTemplate(QStringLiteral("丙"));
    auto w = open();
    w->LstMuBan->setCurrentRow(2);
    // Taken before deleting, since row 2 no longer holds this template afterwards.
    const QString doomed = w->LstMuBan->item(2)->text();
    // The first answer declines the question and keeps all three; the second confirms, removes the
    // selected template and moves the selection to row 0.
    m_host->answers = {false};
    w->btnShanChu->click();
    QCOMPARE(m_host->questions(), QStringList{QStringLiteral("模板被删除后将无法恢复！")});
    QCOMPARE(PrintTest::templateNames(kKind).size(), 3);
    m_host->answers = {true};
    w->btnShanChu->click();
    QVERIFY(!PrintTest::templateNames(kKind).contains(doomed));
    QCOMPARE(PrintTest::templateNames(kKind).size(), 2);
    QVERIFY(!listed(w.get()).contains(doomed));
    QCOMPARE(w->LstMuBan->currentRow(), 0);
}

void TestMuBanXuanZe::maintenanceNeedsASelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("修改名称") << "btnXiuGai";
    QTest::newRow("删除模板") << "btnShanChu";
    QTest::newRow("预览") << "btnYuLan";
}

// No template is added, so each button is found by its object name and clicked with nothing
// selected: one message, and no question or input prompt.
void TestMuBanXuanZe::maintenanceNeedsASelection()
{
    QFETCH(QString, button);
    auto w = open();
    m_host->clear();
    w->findChild<QPushButton *>(button)->click();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("请选择一个模板")});
    QVERIFY(m_host->questions().isEmpty() && m_host->prompts().isEmpty());
}

// 打印校准 beside the printer box edits the calibration of the printer shown
// there, kept per printer in the program's settings, not the account set's.
void TestMuBanXuanZe::calibrationOfTheChosenPrinter()
{
    auto w = open();
    w->Cbb1->setCurrentText(QStringLiteral("Second"));
    QString shownFor;
    // Registered before the click because the calibration window runs modally and would block the
    // test otherwise.
    TestUi::whenModal<TFrmDaYinJiaoZhun>([&](TFrmDaYinJiaoZhun *c) {
        shownFor = c->CbbDaYinJi->currentText();
        c->SpnPianYiX->setValue(-1.5);
        c->SpnPianYiY->setValue(2.3);
        c->SpnBiLiY->setValue(104.5);
        c->btnBaoCun->click();
    });
    w->btnJiaoZhun->click();
    QCOMPARE(shownFor, QStringLiteral("Second"));
    // Only the edited fields change: an offset of -1.5 mm is stored as "-15" in the program's INI
    // file, 104.5 % is read back as a scale of 1.045, the untouched X scale stays 1.0, and the
    // other printer keeps identity.
    const PrintCalibration second = DaYinJiaoZhun::read(QStringLiteral("Second"));
    QCOMPARE(second.offsetX, -1.5);
    QCOMPARE(second.offsetY, 2.3);
    QCOMPARE(second.scaleX, 1.0);
    QCOMPARE(second.scaleY, 1.045);
    QVERIFY(DaYinJiaoZhun::read(QStringLiteral("测试打印机")).isIdentity());
    QVERIFY(IniReadStr(QStringLiteral("Second/PianYiX"), QStringLiteral("DaYinJiaoZhun"), AppInfo.IniFile, QString()) ==
            QStringLiteral("-15"));
    // Values out of range in the file are held to the range.
    IniWriteInt(QStringLiteral("Second/BiLiX"), QStringLiteral("DaYinJiaoZhun"), 2000, AppInfo.IniFile);
    QCOMPARE(DaYinJiaoZhun::read(QStringLiteral("Second")).scaleX, 1.1);
}

// The generated main runs the private slots in declaration order, with init before and cleanup
// after each, once per data row.
QTEST_MAIN(TestMuBanXuanZe)
#include "tst_mubanxuanze.moc"
