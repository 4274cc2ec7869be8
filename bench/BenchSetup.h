#pragma once

#include "platform/firebird/FbConnection.h"
#include "platform/host/DialogHost.h"

#include <QStringList>

#include <functional>

// Answers every question with "no" and cancels every dialog, and keeps the
// messages: a message during a measured run means the path failed.
class BenchDialogHost : public DialogHost
{
public:
    void message(const QString &caption, const QString &text, Icon icon) override;
    bool question(const QString &caption, const QString &text) override;
    Answer questionYesNoCancel(const QString &caption, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                   int maxLength) override;
    bool printDialog(QPrinter *printer) override;

    QStringList messages;

protected:
    QString askOpenFileName(const QString &caption, const QString &directory, const QString &filter) override;
    QString askSaveFileName(const QString &caption, const QString &proposedPath, const QString &filter) override;
};

// The folder of the built program (bin/ with defzt/ and data/main.mdb).
QString builtProgramDir();

// Lays out a program folder at `root` like the built one (set/, data/main.mdb,
// defzt/) without account sets of its own. False with the reason in *error.
bool makeProgramFolder(const QString &root, QString *error);

// Copies the account set at `from` (data.mdb, dymb.mdb) to data/<name>/ of
// the program folder, replacing what was there.
bool copyAccountSet(const QString &from, const QString &programRoot, const QString &name, QString *error);

// Points AppInfo at the program folder, creates the data module, opens the
// account set data/<name>/ and signs in 管理员 as the program does, then
// loads the system settings. The data module stays in Dm1 until
// closeSession().
bool openSession(const QString &programRoot, const QString &name, QString *error);
void closeSession();

// A second, bare connection to the open account set's data.mdb: the raw side.
bool openRawConnection(FbConnection &con, QString *error);

// Runs the event loop until pred() holds or timeoutMs pass; returns pred().
bool waitFor(const std::function<bool()> &pred, int timeoutMs);

