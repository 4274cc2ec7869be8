/*
 * Builds a throwaway program folder in a temporary directory from the built program's defzt folder
 * and data/main.mdb, points the global AppInfo at it, resets the other globals and creates the
 * data module. The destructor deletes that module and clears the account-set, user and clock state
 * again. openAccountSet() must follow a successful construction (isValid()) before exec(),
 * scalar() or count() are used, since all of them go through Dm1 and its SqlCon1 connection.
 */
#include "TestEnvironment.h"

#include "data/FolderCopy.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "data/ZoClasses.h"
#include "platform/host/Clock.h"

#include <QDir>
#include <QFile>
#include <QTest>

// An environment variable overrides the compile-time default; an empty variable counts as unset.
QString builtProgramDir()
{
    const QString fromEnv = qEnvironmentVariable("ORVANE_PROGRAM_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(ORVANE_PROGRAM_DIR_DEFAULT) : fromEnv;
}

TestEnvironment::TestEnvironment()
{
    // On any failure below, m_valid stays false; after the early returns no data module has been
    // created.
    if (!m_dir.isValid())
        return;
    const QString root = m_dir.path() + u'/';
    const QString built = builtProgramDir();
    QDir().mkpath(root + QStringLiteral("set"));
    QDir().mkpath(root + QStringLiteral("data"));
    if (!copyFolderTree(built + QStringLiteral("/defzt"), root + QStringLiteral("defzt")))
        return;
    if (!QFile::copy(built + QStringLiteral("/data/main.mdb"), root + QStringLiteral("data/main.mdb")))
        return;
    // Makes the copied database writable by the owner even if the built one was read-only.
    QFile(root + QStringLiteral("data/main.mdb")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    // Globals are reset so each test starts alike, whatever earlier tests in the same process left
    // behind.
    AppInfo = TAppInfo_zo();
    AppInfo.Name = QStringLiteral("Orvane送货单打印助手_单机版");
    SetAppInfoPaths(root);
    AppInfo.Version = programVersion();
    ZtInfo = TZtInfo();
    XtszInfo = TXtszInfo();
    CurrentUser = TUser();
    Clock::setFixed(QDateTime());
    // The object is not kept here; the destructor and the other methods reach it through the
    // global Dm1.
    new TDm1;
    m_valid = true;
}

TestEnvironment::~TestEnvironment()
{
    delete Dm1;
    ZtInfo = TZtInfo();
    CurrentUser = TUser();
    Clock::setFixed(QDateTime());
}

QString TestEnvironment::programDir() const
{
    return m_dir.path() + u'/';
}

bool TestEnvironment::openAccountSet(const QString &folder, const QString &name, const QString &user,
                                     const QString &password)
{
    const QString path = AppInfo.DataPath + folder + u'/';
    // An existing folder is reused as it is, so a second call with the same folder keeps its data.
    if (!QDir(path).exists() && !copyFolderTree(AppInfo.AppPath + QStringLiteral("defzt"), path))
        return false;
    ZtInfo.Name = name;
    ZtInfo.DirName = folder;
    ZtInfo.Path = path;
    ZtInfo.IniFile = path + QStringLiteral("Set.Ini");
    QString reason;
    // The password goes in as its MD5 hash; the failure reason is not passed on.
    if (!Dm1->dmDenLuYanZen(user, Md5Str(password), reason))
        return false;
    if (!Dm1->ConToDyMbDb())
        return false;
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1({QStringLiteral("select * from xtsz")}, data, 2))
        return false;
    // Settings that cannot be loaded fall back to the defaults instead of failing the call.
    if (!LoadXtszFromPacket(data.first()))
        XtszInfo = defaultXtszInfo();
    return true;
}

void TestEnvironment::exec(const QString &sql)
{
    FbError error;
    // qFail marks the running test as failed with the driver's message and the statement, but
    // control returns here, so the caller goes on.
    if (!Dm1->SqlCon1.execute(sql, &error))
        QTest::qFail(qPrintable(error.message + QStringLiteral(" / ") + sql), __FILE__, __LINE__);
}

void TestEnvironment::exec(const QStringList &statements)
{
    for (const QString &s : statements)
        exec(s);
}

QVariant TestEnvironment::scalar(const QString &sql)
{
    DataPacket p;
    FbError error;
    // A failed query, no rows or no fields give an invalid QVariant, which count() turns into 0.
    if (!Dm1->SqlCon1.query(sql, &p, &error) || p.rows.isEmpty() || p.fields.isEmpty())
        return QVariant();
    return p.rows[0][0];
}

int TestEnvironment::count(const QString &table, const QString &where)
{
    // The where text is appended after a space and must carry its own keyword: count("t", "where
    // id = 1") runs "select count(*) from t where id = 1".
    return int(scalar(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : u' ' + where))
                   .toLongLong());
}
