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

    virtual ~DialogHost() = default;

    virtual void message(const QString &caption, const QString &text, Icon icon) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // One-line input; writes *value back and returns true only when confirmed.
    // mask: 0 for none; maxLength: 0 for none.
    virtual bool inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                           int maxLength) = 0;
    // Filters are written "说明|*.ext|说明2|*.a;*.b". An empty result means cancelled.
    virtual QString openFileName(const QString &caption, const QString &directory, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &proposedPath, const QString &filter) = 0;
    // Shows the print dialog for the printer; true when the person confirmed.
    virtual bool printDialog(QPrinter *printer) = 0;
};

DialogHost &dialogHost();
// Installs a host (not owned); nullptr restores the real one.
void setDialogHost(DialogHost *host);

// The real host. Dialogs are parented to the active window.
class QtDialogHost : public DialogHost
{
public:
    void message(const QString &caption, const QString &text, Icon icon) override;
    bool question(const QString &caption, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                   int maxLength) override;
    QString openFileName(const QString &caption, const QString &directory, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &proposedPath, const QString &filter) override;
    bool printDialog(QPrinter *printer) override;
};

// "说明|*.ext|…" to Qt's "说明 (*.ext);;…".
QString toQtFileFilter(const QString &filter);
