// Restores a backup over an account set's database and stops dead (SIGKILL)
// right after the chosen step, as a crash or power cut would stop it. Used
// by tst_restorecrash.
//   restore_stepper <program folder> <account-set folder name> <backup file> <step, -1 for none>

#include "data/AccountSetFiles.h"
#include "data/My_Classes.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    SetAppInfoPaths(args[1] + u'/');
    const QString database = AppInfo.DataPath + args[2] + QStringLiteral("/data.mdb");
    const int stopAt = args[4].toInt();
    QString error;
    const bool ok = restoreAccountSet(args[3], database, &error, {}, [stopAt](RestoreStep step) {
        if (int(step) == stopAt)
            std::raise(SIGKILL);
    });
    if (!ok)
        std::fprintf(stderr, "restore failed: %s\n", error.toUtf8().constData());
    return ok ? 0 : 1;
}
