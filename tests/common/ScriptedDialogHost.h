#pragma once

#include "platform/host/DialogHost.h"

#include <QList>
#include <QString>

#include <optional>

// A DialogHost for tests: answers from queues, records everything it was
// shown. It installs itself on construction and restores the real host on
// destruction. With an empty queue a question is answered No, an input box
// is cancelled and a file dialog is cancelled, and the call is still recorded.
class ScriptedDialogHost : public DialogHost
{
public:
    struct Shown
    {
        QString kind; // "message", "question", "question3", "input", "open", "save", "print"
        QString caption;
        QString text;
        Icon icon = Icon::None;
    };

    ScriptedDialogHost();
    ~ScriptedDialogHost() override;

    // Queues.
    QList<bool> answers;                    // question()
    QList<Answer> threeWayAnswers;          // questionYesNoCancel(); empty answers Cancel
    QList<std::optional<QString>> inputs;   // inputText(); nullopt cancels
    QList<QString> openFiles;               // openFileName(); "" cancels
    QList<QString> saveFiles;               // saveFileName(); "" cancels
    QList<bool> printAnswers;               // printDialog()

    // What was shown, in order.
    QList<Shown> shown;

    QStringList messages() const;   // texts of message boxes
    QStringList questions() const;  // texts of questions, Yes/No and three-way alike
    QStringList prompts() const;    // prompts of input boxes
    QString lastMessage() const;
    bool sawMessage(const QString &text) const; // exact text of a message box
    void clear();

    void message(const QString &caption, const QString &text, Icon icon) override;
    bool question(const QString &caption, const QString &text) override;
    Answer questionYesNoCancel(const QString &caption, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                   int maxLength) override;
    bool printDialog(QPrinter *printer) override;

    // Details of the last input box and file dialog, for tests that check them.
    QChar lastMask;
    int lastMaxLength = 0;
    QString lastProposedPath; // of a save dialog, with the folder it starts in
    QString lastDirectory;    // where an open dialog starts
    QString lastFilter;

protected:
    QString askOpenFileName(const QString &caption, const QString &directory, const QString &filter) override;
    QString askSaveFileName(const QString &caption, const QString &proposedPath, const QString &filter) override;
};
