#pragma once

#include <QString>

class QPrinter;
class QWidget;

// Everything the program asks of the person goes through the one current
// DialogHost: message boxes, the one-line input box, file dialogs and the
// print dialog. The real host shows Qt dialogs; tests install a scripted one
// that answers from a queue and records every message.
class DialogHost
{
public:
    enum class Icon { None, Information, Error };
    enum class Answer { Yes, No, Cancel };

    virtual ~DialogHost() = default;

    virtual void message(const QString &caption, const QString &text, Icon icon) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // 是/否/取消 question, for a choice that may also be put off (closing
    // with unsaved changes: save, discard, or go back).
    virtual Answer questionYesNoCancel(const QString &caption, const QString &text) = 0;
    // One-line input; writes *value back and returns true only when confirmed.
    // mask: 0 for none; maxLength: 0 for none.
    virtual bool inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                           int maxLength) = 0;
    // Filters are written "说明|*.ext|说明2|*.a;*.b". An empty result means
    // cancelled. Without a folder of their own (an empty directory, a
    // proposed name alone) both start in fileDialogFolder(filter); the
    // folder of a file chosen is remembered for its kind.
    QString openFileName(const QString &caption, const QString &directory, const QString &filter);
    QString saveFileName(const QString &caption, const QString &proposedPath, const QString &filter);
    // Shows the print dialog for the printer; true when the person confirmed.
    virtual bool printDialog(QPrinter *printer) = 0;

protected:
    // The dialogs themselves, given a folder and a full proposed path.
    virtual QString askOpenFileName(const QString &caption, const QString &directory, const QString &filter) = 0;
    virtual QString askSaveFileName(const QString &caption, const QString &proposedPath, const QString &filter) = 0;
};

DialogHost &dialogHost();
// Installs a host (not owned); nullptr restores the real one.
void setDialogHost(DialogHost *host);

// Where a file dialog for the filter's kind of file (its first extension)
// starts: the folder last chosen for that kind, at first the person's
// Documents folder (the home folder when there is none).
QString fileDialogFolder(const QString &filter);
// Keeps the folders chosen in an ini file, so that they outlive the run;
// without one they are kept for the run only.
void setFileDialogFolderStore(const QString &iniPath);
// A file name that says what the file holds and when it was written,
// "日报表 2011-03-05.xls"; characters no file name may hold become "_".
QString datedFileName(const QString &what, const QString &extension);

// The real host. Dialogs are parented to the active window.
class QtDialogHost : public DialogHost
{
public:
    void message(const QString &caption, const QString &text, Icon icon) override;
    bool question(const QString &caption, const QString &text) override;
    Answer questionYesNoCancel(const QString &caption, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                   int maxLength) override;
    bool printDialog(QPrinter *printer) override;

protected:
    QString askOpenFileName(const QString &caption, const QString &directory, const QString &filter) override;
    QString askSaveFileName(const QString &caption, const QString &proposedPath, const QString &filter) override;
};

// "说明|*.ext|…" to Qt's "说明 (*.ext);;…".
QString toQtFileFilter(const QString &filter);
