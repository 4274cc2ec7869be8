#include "My_Classes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

TAppInfo_zo AppInfo;
TZtInfo ZtInfo;
TXtszInfo XtszInfo;
bool AskOnClose = true;

TXtszInfo defaultXtszInfo()
{
    // The company details print on the customers' notes: until the user
    // fills them in they stay empty rather than name anyone.
    return TXtszInfo();
}

void DeleteFolder(QWidget *, const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    if (!dir.removeRecursively())
        throw std::runtime_error("文件夹删除失败！");
}

void ListSubFolders(const QString &path, QStringList &list)
{
    QString base = path;
    while (base.endsWith(u'/') || base.endsWith(u'\\'))
        base.chop(1);
    const QDir dir(base);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        list << base + u'/' + name;
}

namespace {

// Copies every file of `from` (sub-folders too) that `to` does not have yet;
// what is there already stays as it is. Each file is written under a
// temporary name first, so a start cut short never leaves half a database.
bool seedMissing(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir src(from);
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isDir()) {
            if (!seedMissing(fi.filePath(), target))
                return false;
            continue;
        }
        if (QFileInfo::exists(target))
            continue;
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        if (!QFile::copy(fi.filePath(), part))
            return false;
        // The shipped copies are read-only; the user's own must be writable.
        QFile(part).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (!QFile::rename(part, target)) {
            QFile::remove(part);
            return false;
        }
    }
    return true;
}

bool programFolderIsWritable(const QString &root)
{
    return QFileInfo(root).isWritable() && !QFileInfo::exists(root + QLatin1StringView(kInstalledMark));
}

} // namespace

QString userWorkFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Orvane/");
}

bool SetAppInfoPaths(const QString &root)
{
    AppInfo.AppPath = root.endsWith(u'/') ? root : root + u'/';
    AppInfo.DefZtPath = AppInfo.AppPath + QStringLiteral("defzt/");
    const bool own = programFolderIsWritable(AppInfo.AppPath);
    AppInfo.WorkPath = own ? AppInfo.AppPath : userWorkFolder();
    AppInfo.DataPath = AppInfo.WorkPath + QStringLiteral("data/");
    AppInfo.SetPath = AppInfo.WorkPath + QStringLiteral("set/");
    AppInfo.LogFile = AppInfo.SetPath + QStringLiteral("Log.txt");
    AppInfo.IniFile = AppInfo.SetPath + QStringLiteral("Set.Ini");
    if (own)
        return true;
    if (AppInfo.WorkPath.isEmpty())
        return false;
    // The engine's lock files go with the databases: every user of the PC has
    // their own, and the shared default folder of the first user would shut
    // the others out.
    const QString lockPath = AppInfo.WorkPath + QStringLiteral("lock");
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK") && QDir().mkpath(lockPath))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockPath));
    return seedMissing(AppInfo.AppPath + QStringLiteral("data"), AppInfo.DataPath)
        && seedMissing(AppInfo.AppPath + QStringLiteral("set"), AppInfo.SetPath);
}
