// The dialog host's own behaviour: where file dialogs start and what they
// propose, and message boxes wide enough for their title.

#include "ScriptedDialogHost.h"
#include "WhenModal.h"
#include "platform/host/Clock.h"
#include "platform/host/DialogHost.h"

#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kExcel = QStringLiteral("Excel文件(*.xls)|*.xls");
const QString kBackup = QStringLiteral("账套备份文件(*.ZoBak)|*.ZoBak");

} // namespace

class TestDialogHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsInDocumentsThenTheLastFolderOfTheKind();
    void lastFoldersOutliveTheRun();
    void datedFileNames();
    void messageBoxFitsItsTitle();

private:
    QTemporaryDir m_home;
    QString m_documents;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

void TestDialogHost::init()
{
    // The person's Documents folder lies in a home folder of the test's own.
    QVERIFY(m_home.isValid());
    m_oldHome = qgetenv("HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    m_documents = m_home.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(m_documents));
    setFileDialogFolderStore(QString());
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 0)));
}

void TestDialogHost::cleanup()
{
    setFileDialogFolderStore(QString());
    qputenv("HOME", m_oldHome);
    if (m_oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    Clock::setFixed(QDateTime());
}

void TestDialogHost::startsInDocumentsThenTheLastFolderOfTheKind()
{
    ScriptedDialogHost host;
    const QString name = QStringLiteral("日报表 2011-03-05.xls");

    // First time: the Documents folder, not the working folder.
    QDir::setCurrent(QDir::tempPath());
    QCOMPARE(dialogHost().saveFileName(QStringLiteral("保存Excel"), name, kExcel), QString());
    QCOMPARE(host.lastProposedPath, QDir(m_documents).filePath(name));

    // A file saved elsewhere: the next save of that kind starts there.
    const QString reports = m_home.filePath(QStringLiteral("报表"));
    QVERIFY(QDir().mkpath(reports));
    host.saveFiles << QDir(reports).filePath(QStringLiteral("三月.xls"));
    dialogHost().saveFileName(QStringLiteral("保存Excel"), name, kExcel);
    dialogHost().saveFileName(QStringLiteral("保存Excel"), name, kExcel);
    QCOMPARE(host.lastProposedPath, QDir(reports).filePath(name));

    // Another kind of file keeps to its own folder; an open dialog too.
    dialogHost().saveFileName(QStringLiteral("备份"), QStringLiteral("账套.ZoBak"), kBackup);
    QCOMPARE(host.lastProposedPath, QDir(m_documents).filePath(QStringLiteral("账套.ZoBak")));
    dialogHost().openFileName(QStringLiteral("恢复"), QString(), kBackup);
    QCOMPARE(host.lastDirectory, m_documents);
    const QString backups = m_home.filePath(QStringLiteral("备份"));
    QVERIFY(QDir().mkpath(backups));
    host.openFiles << QDir(backups).filePath(QStringLiteral("账套.ZoBak"));
    dialogHost().openFileName(QStringLiteral("恢复"), QString(), kBackup);
    dialogHost().saveFileName(QStringLiteral("备份"), QStringLiteral("账套.ZoBak"), kBackup);
    QCOMPARE(host.lastProposedPath, QDir(backups).filePath(QStringLiteral("账套.ZoBak")));

    // A full path proposed by the caller is left alone; a cancelled dialog
    // changes nothing.
    const QString fixed = m_home.filePath(QStringLiteral("固定.xls"));
    dialogHost().saveFileName(QStringLiteral("保存Excel"), fixed, kExcel);
    QCOMPARE(host.lastProposedPath, fixed);
    dialogHost().saveFileName(QStringLiteral("保存Excel"), name, kExcel);
    QCOMPARE(host.lastProposedPath, QDir(reports).filePath(name));

    // A folder that is gone (a USB stick taken out) is not offered again.
    QVERIFY(QDir(reports).removeRecursively());
    dialogHost().saveFileName(QStringLiteral("保存Excel"), name, kExcel);
    QCOMPARE(host.lastProposedPath, QDir(m_documents).filePath(name));
}

void TestDialogHost::lastFoldersOutliveTheRun()
{
    const QString store = m_home.filePath(QStringLiteral("config/folders.ini"));
    const QString exports = m_home.filePath(QStringLiteral("导出"));
    QVERIFY(QDir().mkpath(exports));
    {
        setFileDialogFolderStore(store);
        ScriptedDialogHost host;
        host.saveFiles << QDir(exports).filePath(QStringLiteral("a.xls"));
        dialogHost().saveFileName(QStringLiteral("保存Excel"), QStringLiteral("a.xls"), kExcel);
    }
    // The next run starts with nothing in memory but reads the store.
    setFileDialogFolderStore(store);
    QCOMPARE(fileDialogFolder(kExcel), exports);
    QCOMPARE(fileDialogFolder(kBackup), m_documents);
}

void TestDialogHost::datedFileNames()
{
    QCOMPARE(datedFileName(QStringLiteral("日报表"), QStringLiteral("xls")), QStringLiteral("日报表 2011-03-05.xls"));
    QCOMPARE(datedFileName(QStringLiteral("No.2011/03:05*1"), QStringLiteral("html")),
             QStringLiteral("No.2011_03_05_1 2011-03-05.html"));
    QCOMPARE(datedFileName(QStringLiteral("默认账套"), QString()), QStringLiteral("默认账套 2011-03-05"));
}

void TestDialogHost::messageBoxFitsItsTitle()
{
    // The real host, with a short text under a long title.
    QtDialogHost real;
    setDialogHost(&real);
    const QString title = QStringLiteral("友情提示：请注意这一条提示的标题比它的正文长得多");
    int width = 0;
    TestUi::whenModal<QMessageBox>([&width](QMessageBox *box) {
        width = box->width();
        box->accept();
    });
    real.message(title, QStringLiteral("好。"), DialogHost::Icon::Information);
    setDialogHost(nullptr);
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    QVERIFY2(width > QFontMetrics(titleFont).horizontalAdvance(title) + 100, qPrintable(QString::number(width)));
}

QTEST_MAIN(TestDialogHost)
#include "tst_dialoghost.moc"
