#include "QuietShutdown.h"

#include "base/BaseForm.h"
#include "data/My_Classes.h"
#include "platform/host/DialogHost.h"
#include "platform/host/ShutdownSignals.h"

#include <QApplication>
#include <QPointer>

namespace {

// Shows nothing. While the windows are being closed, a window's question
// ("close without saving?") is answered Yes, and "save first?" No, so that
// it closes; any other question is answered No (or Cancel) and every dialog
// cancelled.
class SilentDialogHost : public DialogHost
{
public:
    bool closingWindows = false;

    void message(const QString &, const QString &, Icon) override {}
    bool question(const QString &, const QString &) override { return closingWindows; }
    Answer questionYesNoCancel(const QString &, const QString &) override
    {
        return closingWindows ? Answer::No : Answer::Cancel;
    }
    bool inputText(const QString &, const QString &, QString *, QChar, int) override { return false; }
    bool printDialog(QPrinter *) override { return false; }

protected:
    QString askOpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString askSaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
};

} // namespace

void quitQuietly()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    static SilentDialogHost silent;
    setDialogHost(&silent);
    AskOnClose = false;

    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    // Message boxes, input boxes and file dialogs first: their callers get No
    // or Cancel and stop what they were about to do.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (dialog && dialog->isVisible() && !qobject_cast<TFrmBase *>(dialog))
            dialog->done(QDialog::Rejected);
    }
    // Then the program's windows, dialogs and tabs alike.
    silent.closingWindows = true;
    QList<QPointer<TFrmBase>> windows;
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *window = qobject_cast<TFrmBase *>(w); window && window->isVisible())
            windows << window;
    }
    for (const QPointer<TFrmBase> &window : std::as_const(windows)) {
        if (window && window->isVisible())
            static_cast<QDialog *>(window.data())->done(QDialog::Rejected);
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->close();
    }
    silent.closingWindows = false;
    QCoreApplication::exit(0);
}

void quitQuietlyOnShutdownSignals()
{
    watchShutdownSignals(&quitQuietly);
}
