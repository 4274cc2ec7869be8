/*
 * Records every dialog the code under test opens and answers it from queues the test fills
 * beforehand. Each call appends a Shown entry with a kind tag, then takes the front of its queue.
 * An empty queue gives the negative answer: false, Cancel or an empty path. messages, questions
 * and prompts filter the record by kind.
 */
#include "ScriptedDialogHost.h"

ScriptedDialogHost::ScriptedDialogHost()
{
    // Installs itself for the object's lifetime; the destructor uninstalls it.
    setDialogHost(this);
}

ScriptedDialogHost::~ScriptedDialogHost()
{
    setDialogHost(nullptr);
}

QStringList ScriptedDialogHost::messages() const
{
    QStringList out;
    for (const Shown &s : shown) {
        if (s.kind == u"message")
            out << s.text;
    }
    return out;
}

QStringList ScriptedDialogHost::questions() const
{
    QStringList out;
    for (const Shown &s : shown) {
        // Three-way questions count as questions too.
        if (s.kind == u"question" || s.kind == u"question3")
            out << s.text;
    }
    return out;
}

QStringList ScriptedDialogHost::prompts() const
{
    QStringList out;
    for (const Shown &s : shown) {
        if (s.kind == u"input")
            out << s.text;
    }
    return out;
}

QString ScriptedDialogHost::lastMessage() const
{
    const QStringList m = messages();
    return m.isEmpty() ? QString() : m.last();
}

bool ScriptedDialogHost::sawMessage(const QString &text) const
{
    return messages().contains(text);
}

void ScriptedDialogHost::clear()
{
    shown.clear();
}

void ScriptedDialogHost::message(const QString &caption, const QString &text, Icon icon)
{
    shown.append({QStringLiteral("message"), caption, text, icon});
}

bool ScriptedDialogHost::question(const QString &caption, const QString &text)
{
    shown.append({QStringLiteral("question"), caption, text, Icon::None});
    return answers.isEmpty() ? false : answers.takeFirst();
}

DialogHost::Answer ScriptedDialogHost::questionYesNoCancel(const QString &caption, const QString &text)
{
    shown.append({QStringLiteral("question3"), caption, text, Icon::None});
    return threeWayAnswers.isEmpty() ? Answer::Cancel : threeWayAnswers.takeFirst();
}

bool ScriptedDialogHost::inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                                   int maxLength)
{
    shown.append({QStringLiteral("input"), caption, prompt, Icon::None});
    lastMask = mask;
    lastMaxLength = maxLength;
    if (inputs.isEmpty())
        return false;
    // A queued nullopt scripts a cancelled input, which is distinct from confirming an empty
    // string.
    const std::optional<QString> answer = inputs.takeFirst();
    if (!answer)
        return false;
    *value = maxLength > 0 ? answer->left(maxLength) : *answer;
    return true;
}

QString ScriptedDialogHost::askOpenFileName(const QString &caption, const QString &directory, const QString &filter)
{
    // Open dialogs record the filter as their text, while save dialogs record the proposed path.
    shown.append({QStringLiteral("open"), caption, filter, Icon::None});
    lastDirectory = directory;
    lastFilter = filter;
    return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
}

QString ScriptedDialogHost::askSaveFileName(const QString &caption, const QString &proposedPath, const QString &filter)
{
    shown.append({QStringLiteral("save"), caption, proposedPath, Icon::None});
    lastProposedPath = proposedPath;
    lastFilter = filter;
    return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
}

bool ScriptedDialogHost::printDialog(QPrinter *)
{
    shown.append({QStringLiteral("print"), QString(), QString(), Icon::None});
    return printAnswers.isEmpty() ? false : printAnswers.takeFirst();
}
