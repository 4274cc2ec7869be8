/*
 * Builds the environment a benchmark runs in. makeProgramFolder lays out a program folder from the
 * built program, and copyAccountSet places an account set's data.mdb and dymb.mdb under
 * data/<name>/. openSession then points the global AppInfo and ZtInfo at that folder, creates the
 * data module, signs in and loads the settings. closeSession deletes Dm1 and resets ZtInfo and
 * CurrentUser, and openRawConnection relies on the ZtInfo.Path that openSession set.
 * BenchDialogHost stands in for every dialog, keeping the texts and declining each request, and
 * waitFor polls a condition while pumping events.
 */
#include "BenchSetup.h"

#include "data/FolderCopy.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "data/ZoClasses.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <cstdio>

void BenchDialogHost::message(const QString &caption, const QString &text, Icon)
{
    // Callers compare the size of messages before and after a step, so any message shown during
    // that step shows up as growth.
    messages << text;
    std::fprintf(stderr, "message: %s %s\n", qPrintable(caption), qPrintable(text));
}

bool BenchDialogHost::question(const QString &, const QString &text)
{
    messages << text;
    // Every yes/no question gets "no", so no step that asks can go ahead on its own.
    return false;
}

DialogHost::Answer BenchDialogHost::questionYesNoCancel(const QString &, const QString &text)
{
    messages << text;
    return Answer::Cancel;
}

bool BenchDialogHost::inputText(const QString &, const QString &, QString *, QChar, int)
{
    return false;
}

QString BenchDialogHost::askOpenFileName(const QString &, const QString &, const QString &)
{
    return QString();
}

QString BenchDialogHost::askSaveFileName(const QString &, const QString &, const QString &)
{
    return QString();
}

bool BenchDialogHost::printDialog(QPrinter *)
{
    return false;
}

QString builtProgramDir()
{
    return QStringLiteral(ORVANE_PROGRAM_DIR_DEFAULT);
}

bool makeProgramFolder(const QString &root, QString *error)
{
    const QString built = builtProgramDir();
    // Clears what an earlier run left at root; QFile::copy does not overwrite, so copying main.mdb
    // would fail if it were still there.
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root + QStringLiteral("/set")) || !QDir().mkpath(root + QStringLiteral("/data"))
        || !copyFolderTree(built + QStringLiteral("/defzt"), root + QStringLiteral("/defzt"))
        || !QFile::copy(built + QStringLiteral("/data/main.mdb"), root + QStringLiteral("/data/main.mdb"))) {
        *error = QStringLiteral("cannot lay out a program folder at %1 from %2").arg(root, built);
        return false;
    }
    // The copy keeps the source file's permissions, so owner read and write are set to let the
    // database be written.
    QFile(root + QStringLiteral("/data/main.mdb")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool copyAccountSet(const QString &from, const QString &programRoot, const QString &name, QString *error)
{
    const QString target = programRoot + QStringLiteral("/data/") + name;
    // Clears what an earlier run left, for the same reason as in makeProgramFolder.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    // The copy, plus room for the notes the run adds.
    const qint64 needed = QFileInfo(from + QStringLiteral("/data.mdb")).size() + 256LL * 1024 * 1024;
    const QStorageInfo disk(target);
    // For example, a 1024 MB data.mdb needs about 1280 MB free before anything is copied.
    if (disk.bytesAvailable() < needed) {
        *error = QStringLiteral("not enough disk space in %1: about %2 MB are needed, %3 MB are free")
                     .arg(target)
                     .arg(needed / (1024 * 1024))
                     .arg(disk.bytesAvailable() / (1024 * 1024));
        return false;
    }
    for (const char *file : {"data.mdb", "dymb.mdb"}) {
        const QString f = QLatin1StringView(file);
        if (!QFile::copy(from + u'/' + f, target + u'/' + f)) {
            *error = QStringLiteral("cannot copy %1/%2 to %3").arg(from, f, target);
            return false;
        }
        QFile(target + u'/' + f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

bool openSession(const QString &programRoot, const QString &name, QString *error)
{
    const QString root = QDir(programRoot).absolutePath() + u'/';
    // AppInfo is reset first, and SetAppInfoPaths fills its paths from root; the account set path
    // below is built from AppInfo.DataPath.
    AppInfo = TAppInfo_zo();
    AppInfo.Name = QStringLiteral("Orvane送货单打印助手_单机版");
    SetAppInfoPaths(root);
    AppInfo.Version = programVersion();
    // The pointer is not kept here: later steps use the module through Dm1, and closeSession
    // deletes it there.
    new TDm1;

    ZtInfo = TZtInfo();
    ZtInfo.Name = name;
    ZtInfo.DirName = name;
    // The path ends in '/' so file names can be appended, as openRawConnection does with data.mdb.
    ZtInfo.Path = AppInfo.DataPath + name + u'/';
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
    QString reason;
    if (!Dm1->dmDenLuYanZen(QStringLiteral("管理员"), Md5Str(QString()), reason)) {
        *error = QStringLiteral("sign-in failed: ") + reason;
        return false;
    }
    if (!Dm1->ConToDyMbDb()) {
        *error = QStringLiteral("the template database did not open");
        return false;
    }
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1({QStringLiteral("select * from xtsz")}, data, 2)) {
        *error = QStringLiteral("the settings could not be read");
        return false;
    }
    // If the settings row cannot be loaded, the session still opens with the default settings.
    if (!LoadXtszFromPacket(data.first()))
        XtszInfo = defaultXtszInfo();
    return true;
}

void closeSession()
{
    delete Dm1;
    ZtInfo = TZtInfo();
    CurrentUser = TUser();
}

bool openRawConnection(FbConnection &con, QString *error)
{
    FbError e;
    if (!con.open(TDm1::connectionParams(ZtInfo.Path + QStringLiteral("data.mdb")), &e)) {
        *error = e.message;
        return false;
    }
    return true;
}

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Each round runs pending events for up to 5 ms and then sleeps 200 µs. The timeout is
        // only checked after pred() fails, so a condition that becomes true on the last check
        // still returns true.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}
