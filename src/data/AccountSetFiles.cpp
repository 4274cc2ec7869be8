#include "AccountSetFiles.h"

#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/SuJuMuKuai.h"
#include "platform/firebird/FbServices.h"
#include "platform/host/Clock.h"
#include "platform/host/DurableFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kLogRecovered = 202612131010;
constexpr qint64 kLogFolderMoved = 202612131011;
constexpr qint64 kLogFolderRemoved = 202612131012;
constexpr qint64 kLogRestoreSync = 202612131013;

// The tables and columns the program relies on: a restored file must offer
// them all before it may take the place of the account set's database.
struct Probe
{
    const char *table;
    const char *columns;
};
constexpr Probe kAccountSetTables[] = {
    {"shdzb", "lsh, djbh, ddh, khmc, jsr, djje, ywrq, lrsj, lry, bz, yx, ydy, yrz"},
    {"shdcb", "lsh, xh, spmc, xhgg, dw, dj, sl, je, bz"},
    {"shdMxSt", "djbh, lsh, xh, spmc, je"},
    {"czy", "ygxm, mm, qx"},
    {"bhgz", "stm, qz, bhw"},
    {"xtsz", "djxsw, slxsw, jexsw, gsm, gsdz, lxr, dh, cz, yb, wz, yj, zdjxsp, zdjxkh, zdjxxh, zdjxdw"},
    {"dymb", "mblx, mbm, mb"},
    {"khmc", "xh, khmc"},
    {"spmc", "xh, spmc"},
    {"xhgg", "xh, xhgg"},
    {"cydw", "xh, cydw"},
};

void reach(const std::function<void(RestoreStep)> &step, RestoreStep s)
{
    if (step)
        step(s);
}

// A file of a database or of its backup anywhere in the folder's tree; such
// a folder may be the only copy of someone's notes.
bool holdsDatabase(const QString &folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next().section(u'/', -1).toLower();
        for (const char *ending : {".mdb", ".mdb.old", ".mdb.new", ".fdb", ".gdb", ".zobak"}) {
            if (name.endsWith(QLatin1StringView(ending)))
                return true;
        }
    }
    return false;
}

// data/已移除/<name>-<yyyyMMdd>, with -2, -3 … when that is taken.
QString asideTarget(const QString &dataPath, const QString &name)
{
    const QString base = dataPath + removedFoldersName() + u'/' + name + u'-'
        + Clock::today().toString(QStringLiteral("yyyyMMdd"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + u'-' + QString::number(n);
    return target;
}

} // namespace

QString removedFoldersName()
{
    return QStringLiteral("已移除");
}

bool isAccountSetDatabase(const QString &file, QString *error)
{
    FbConnection con;
    FbError fbError;
    if (!con.open(TDm1::connectionParams(file), &fbError)) {
        *error = fbError.message;
        return false;
    }
    for (const Probe &probe : kAccountSetTables) {
        const QString sql = QStringLiteral("select first 1 ") + QLatin1StringView(probe.columns)
            + QStringLiteral(" from ") + QLatin1StringView(probe.table);
        DataPacket ignored;
        if (!con.query(sql, &ignored, &fbError)) {
            *error = QStringLiteral("所选文件不是账套数据的备份。\r\n") + fbError.message;
            return false;
        }
    }
    return true;
}

bool restoreAccountSet(const QString &backupFile, const QString &database, QString *error,
                       const std::function<void(const QString &)> &progress,
                       const std::function<void(RestoreStep)> &step)
{
    const QString fresh = database + QStringLiteral(".new");
    const QString old = database + QStringLiteral(".old");
    const QString folder = QFileInfo(database).absolutePath();
    QFile::remove(fresh);
    if (QFile::exists(fresh)) {
        *error = QStringLiteral("无法删除临时文件：") + QDir::toNativeSeparators(fresh);
        return false;
    }
    const FbServices services(QStringLiteral("SYSDBA"), TDm1::connectionParams(database).password);
    FbError fbError;
    bool writing = false;
    const bool restored = services.restore(QDir::toNativeSeparators(backupFile), QDir::toNativeSeparators(fresh),
                                           FbServices::RestoreMode::CreateNew, &fbError,
                                           [&](const QString &line) {
                                               if (progress)
                                                   progress(line);
                                               if (!writing && QFileInfo::exists(fresh)) {
                                                   writing = true;
                                                   reach(step, RestoreStep::EngineWriting);
                                               }
                                           });
    if (!restored) {
        QFile::remove(fresh);
        *error = fbError.message;
        return false;
    }
    if (!isAccountSetDatabase(fresh, error)) {
        QFile::remove(fresh);
        return false;
    }
    reach(step, RestoreStep::Restored);
    if (!syncFile(fresh)) {
        QFile::remove(fresh);
        *error = QStringLiteral("无法将恢复的数据库写入磁盘。");
        return false;
    }
    reach(step, RestoreStep::Synced);
    // The old database keeps a second name until the new one is safely in
    // its place; a copy left over from an earlier attempt goes first.
    QFile::remove(old);
    if (!linkOrCopyFile(database, old) || !syncFolder(folder)) {
        QFile::remove(old);
        QFile::remove(fresh);
        *error = QStringLiteral("无法保留原账套数据库，账套未被改动。");
        return false;
    }
    reach(step, RestoreStep::OldKept);
    if (!replaceFile(fresh, database)) {
        QFile::remove(old);
        QFile::remove(fresh);
        *error = QStringLiteral("账套数据库被其他程序占用，无法替换。");
        return false;
    }
    reach(step, RestoreStep::Replaced);
    // From here the restored database is in place; a failed flush only
    // leaves the old file behind, which start-up would not need.
    if (!syncFolder(folder)) {
        WriteLog(QStringLiteral("恢复后无法将账套文件夹写入磁盘：") + QDir::toNativeSeparators(folder), AppInfo.LogFile,
                 kLogRestoreSync);
        return true;
    }
    reach(step, RestoreStep::FolderSynced);
    QFile::remove(old);
    reach(step, RestoreStep::OldRemoved);
    return true;
}

bool recoverAccountSetDatabase(const QString &folder)
{
    const QString database = QDir(folder).filePath(QStringLiteral("data.mdb"));
    if (QFileInfo::exists(database))
        return true;
    // The database as it was before an interrupted restore comes first:
    // the restore was never reported as done.
    for (const char *ending : {".old", ".new"}) {
        const QString candidate = database + QLatin1StringView(ending);
        QString why;
        if (!QFileInfo::exists(candidate) || !isAccountSetDatabase(candidate, &why))
            continue;
        if (!replaceFile(candidate, database))
            continue;
        syncFolder(folder);
        WriteLog(QStringLiteral("账套数据库缺失，已用 ") + QFileInfo(candidate).fileName() + QStringLiteral(" 放回：")
                     + QDir::toNativeSeparators(database),
                 AppInfo.LogFile, kLogRecovered);
        return true;
    }
    return false;
}

void tidyDataFolder(const QString &dataPath, const QStringList &listedFolders)
{
    QStringList folders;
    ListSubFolders(dataPath, folders);
    for (const QString &folder : std::as_const(folders)) {
        const QString name = QFileInfo(folder).fileName();
        if (name == removedFoldersName())
            continue;
        bool listed = false;
        for (const QString &dir : listedFolders)
            listed = listed || dir.compare(name, Qt::CaseInsensitive) == 0;
        if (listed) {
            recoverAccountSetDatabase(folder);
            continue;
        }
        if (holdsDatabase(folder)) {
            const QString target = asideTarget(dataPath, name);
            if (QDir().mkpath(QFileInfo(target).absolutePath()) && QDir().rename(folder, target))
                WriteLog(QStringLiteral("文件夹不属于任何账套，其中有数据库，已移到：") + QDir::toNativeSeparators(target),
                         AppInfo.LogFile, kLogFolderMoved);
            // A folder that cannot be moved (in use) stays as it is until next time.
            continue;
        }
        // Nothing in it that anyone could miss; a folder in use stays until next time.
        if (QDir(folder).removeRecursively())
            WriteLog(QStringLiteral("已删除不属于任何账套的文件夹：") + QDir::toNativeSeparators(folder), AppInfo.LogFile,
                     kLogFolderRemoved);
    }
}
