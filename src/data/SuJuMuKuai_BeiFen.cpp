// Backup and restore of the open account set.

#include "SuJuMuKuai.h"

#include "data/AccountSetFiles.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "platform/firebird/FbServices.h"
#include "platform/host/DialogHost.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// The same filter serves both the backup save dialog and the restore open dialog.
const QString kFilter = QStringLiteral("备份文件(.ZoBak)|*.ZoBak");

QString noPermission(int n)
{
    // n counts from 1 while QuanXianNames counts from 0.
    return QStringLiteral("当前用户没有“") + QuanXianNames.value(n - 1) + QStringLiteral("”权限！");
}

// The signed-in operator is verified anew and the permission read from the
// database, as for every other request.
bool checkPermission(int n)
{
    TUser fresh;
    fresh.FromOle(CurrentUser.ToOle());
    QString error;
    if (!VerifyUser(Dm1->SqlCon1, fresh, error)) {
        // When VerifyUser fails, its message is shown as it is.
        ShowTip(error);
        return false;
    }
    if (!fresh.GetQuanXian(n)) {
        ShowTip(noPermission(n));
        return false;
    }
    return true;
}

QString accountSetDatabase()
{
    return QFileInfo(ZtInfo.Path + QStringLiteral("data.mdb")).absoluteFilePath();
}

// A small window that shows the engine's progress lines while the service
// runs on this thread; user input stays blocked meanwhile.
class ServiceProgress
{
public:
    explicit ServiceProgress(const QString &title)
    {
        // Without a QApplication no window is made, m_window stays null and addLine does nothing.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        m_window = std::make_unique<QDialog>(QApplication::activeWindow());
        m_window->setObjectName(QStringLiteral("FrmFuWuJinDu"));
        m_window->setWindowTitle(QStringLiteral("请稍候"));
        m_window->setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(new QLabel(title, m_window.get()));
        auto *bar = new QProgressBar(m_window.get());
        // A 0..0 range makes the bar an indeterminate busy indicator.
        bar->setRange(0, 0);
        layout->addWidget(bar);
        m_lines = new QPlainTextEdit(m_window.get());
        m_lines->setReadOnly(true);
        // Only the last 500 lines are kept.
        m_lines->setMaximumBlockCount(500);
        layout->addWidget(m_lines);
        m_window->resize(520, 300);
        m_window->show();
        // Painting once here shows the window before the service starts blocking the thread.
        refresh();
    }

    void addLine(const QString &line)
    {
        if (!m_window)
            return;
        m_lines->appendPlainText(line);
        // Repaints at most about every 50 ms; lines added in between appear at the next refresh.
        if (!m_sinceRefresh.isValid() || m_sinceRefresh.elapsed() > 50)
            refresh();
    }

private:
    void refresh()
    {
        // Excluding user input keeps clicks and keys from being handled while the service runs.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceRefresh.start();
    }

    // Owning the dialog means it and its child widgets disappear when the progress object leaves
    // scope.
    std::unique_ptr<QDialog> m_window;
    QPlainTextEdit *m_lines = nullptr;
    QElapsedTimer m_sinceRefresh;
};

// Keeps the dispatch timer quiet while a service runs: windows must not act
// on commands while the account set is closed or being copied.
class PauseDispatch
{
public:
    // Remembers whether the timer was running and restarts it at 300 ms only in that case.
    explicit PauseDispatch(QTimer &timer) : m_timer(timer), m_wasActive(timer.isActive()) { m_timer.stop(); }
    ~PauseDispatch()
    {
        if (m_wasActive)
            m_timer.start(300);
    }

private:
    QTimer &m_timer;
    bool m_wasActive;
};

} // namespace

void TDm1::Ztbf()
{
    if (!checkPermission(6))
        return;
    // The dialog host puts the name into the folder of the last backup.
    const QString proposed = datedFileName(ZtInfo.Name, QString()) + QStringLiteral(" 备份.ZoBak");
    const QString chosen = dialogHost().saveFileName(QStringLiteral("请输入备份文件名及备份位置"), proposed, kFilter);
    if (chosen.isEmpty())
        return;
    const QFileInfo chosenInfo(chosen);
    // The extension is forced to .ZoBak after dropping the last suffix: "d:/b/a.v1.txt" becomes
    // "d:/b/a.v1.ZoBak".
    const QString target = chosenInfo.absolutePath() + u'/' + chosenInfo.completeBaseName() + QStringLiteral(".ZoBak");
    if (QFileInfo::exists(target)) {
        if (!AskYesNo(QStringLiteral("文件已存在，确认覆盖目标文件吗？")))
            return;
        // If the existing file cannot be removed, no backup is run.
        if (!QFile::remove(target)) {
            ShowTip(QStringLiteral("目标文件被其他程序访问，不能被覆盖！"));
            return;
        }
    }

    FbError error;
    bool ok = false;
    {
        // Pause, services and progress share this block, so the dialog closes and the timer
        // restarts before the result tip appears.
        const PauseDispatch pause(tmr1);
        // The service logs in with the same password that the connections use.
        const FbServices services(QStringLiteral("sysdba"), connectionParams(accountSetDatabase()).password);
        ServiceProgress progress(QStringLiteral("正在备份账套数据，请稍候……"));
        ok = services.backup(QDir::toNativeSeparators(accountSetDatabase()), QDir::toNativeSeparators(target), &error,
                             [&progress](const QString &line) { progress.addLine(line); });
    }
    if (!ok) {
        // A partial file would pass for a backup later.
        QFile::remove(target);
        ShowTip(QStringLiteral("备份失败！") + error.message);
        return;
    }
    ShowTip(QStringLiteral("备份成功！"));
}

void TDm1::ZtHf()
{
    if (!checkPermission(7))
        return;
    if (!AskYesNo(QStringLiteral("此操作将会完全覆盖所选择的账套数据库，此操作不可挽回，请谨慎操作！")))
        return;
    const QString chosen = dialogHost().openFileName(QStringLiteral("请选择备份文件"), QString(), kFilter);
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isFile()) {
        ShowTip(QStringLiteral("备份文件不存在！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("请再次确认，您要将要恢复的账套名为：") + ZtInfo.Name))
        return;

    QString error;
    bool ok = false;
    {
        const PauseDispatch pause(tmr1);
        ServiceProgress progress(QStringLiteral("正在恢复账套数据，请稍候……"));
        // The account-set connection is closed so the database file can be replaced; on failure it
        // is reopened below.
        SqlCon1.close();
        ok = restoreAccountSet(QFileInfo(chosen).absoluteFilePath(), accountSetDatabase(), &error,
                               [&progress](const QString &line) { progress.addLine(line); });
    }
    if (!ok) {
        ShowTip(QStringLiteral("恢复失败！") + error);
        dmConToZtDb();
        return;
    }
    ShowTip(QStringLiteral("恢复成功！程序需要退出后重新启动！"));
    // AskOnClose false lets the exit skip its question; if closeMainWindow is unset, nothing here
    // reopens SqlCon1 after the restore.
    AskOnClose = false;
    if (closeMainWindow)
        closeMainWindow();
}
