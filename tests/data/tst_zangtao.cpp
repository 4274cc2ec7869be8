/*
 * Tests the account-set handling of the Dm1 data module: the salted admin password and how it is
 * checked and changed, creating and deleting entries in the ztlb list, tidying the data folder,
 * and running from an installed program folder with a work folder per user. init gives every test
 * slot a new ScriptedDialogHost and TestEnvironment and calls ConToZangTaoLieBiao, and cleanup
 * deletes both. The tests expect the environment to start with one listed account set, 默认账套 in
 * folder default, whose admin password is 888. Typed answers are queued on the host before the
 * call that asks for them. answerDialog replaces the account-set dialog with fixed values, and
 * listCount shows whether a step changed the list.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/GuanLiMiMa.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/AccountSetFiles.h"
#include "data/SuJuMuKuai.h"

#include "platform/host/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestZangTao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void passwordHash();
    void verifyComparesExactly();
    void verifyNeedsExactlyOneRow();
    void changePassword();
    void createAccountSet();
    void createRefusesNamesAndFoldersInOtherCase_data();
    void createRefusesNamesAndFoldersInOtherCase();
    void deleteAccountSet();
    void createOverAnOccupiedFolderStops_data();
    void createOverAnOccupiedFolderStops();
    void unlistedFoldersAreMovedAsideOrRemoved();
    void installedCopyWorksInTheUsersFolder();

private:
    void answerDialog(const QString &name, const QString &folder, const QString &remark = QString());
    int listCount();
    // Both are created in init and deleted in cleanup, so each slot starts from a fresh
    // environment and an empty script.
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestZangTao::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    // Every slot starts with the list database connected. Slots that need it closed close it
    // themselves.
    QVERIFY(Dm1->ConToZangTaoLieBiao());
}

void TestZangTao::cleanup()
{
    delete m_env;
    delete m_host;
}

void TestZangTao::answerDialog(const QString &name, const QString &folder, const QString &remark)
{
    // The lambda captures the three strings by value, so it stays usable after answerDialog
    // returns. Returning true stands for an accepted dialog.
    Dm1->ZangTaoXinXiDialog = [=](QString *n, QString *f, QString *r) {
        *n = name;
        *f = folder;
        *r = remark;
        return true;
    };
}

namespace {

// Every file below root with its size and time of change, sorted.
QStringList treeListing(const QString &root)
{
    // Each entry holds path, size and modification time to the millisecond. Comparing two listings
    // therefore catches any file added, removed, resized or rewritten, and hidden files count too.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi = it.nextFileInfo();
        files << fi.filePath() + u' ' + QString::number(fi.size()) + u' '
                + fi.lastModified().toString(Qt::ISODateWithMs);
    }
    // Sorting makes the result independent of the order in which the directory is iterated.
    files.sort();
    return files;
}

} // namespace

int TestZangTao::listCount()
{
    DataPacket p;
    Dm1->SqlConZangTaoLieBiao.query(QStringLiteral("select count(*) from ztlb"), &p);
    // If no row comes back, value(0) at both levels yields a default QVariant, which converts to
    // 0.
    return int(p.rows.value(0).value(0).toLongLong());
}

void TestZangTao::passwordHash()
{
    // The stored form is sha256, a 32-hex-digit salt and a 64-hex-digit digest, joined by '$'.
    const QString stored = hashGuanLiMiMa(QStringLiteral("888"));
    // Salt and digest only: never the password itself (hex may hold "888" by chance).
    QVERIFY2(QRegularExpression(QStringLiteral("^sha256\\$[0-9a-f]{32}\\$[0-9a-f]{64}$")).match(stored).hasMatch(),
             qPrintable(stored));
    QVERIFY(guanLiMiMaMatches(QStringLiteral("888"), stored));
    // Matching is exact, so a leading blank fails.
    QVERIFY(!guanLiMiMaMatches(QStringLiteral(" 888"), stored));
    // A stored value not in the sha256 form is rejected even when it equals the typed password.
    QVERIFY(!guanLiMiMaMatches(QStringLiteral("888"), QStringLiteral("888")));
    QVERIFY(hashGuanLiMiMa(QStringLiteral("888")) != stored); // salted
}

void TestZangTao::verifyComparesExactly()
{
    // The check takes one queued input, which must be prompted with '*' as mask.
    m_host->inputs << QStringLiteral("888");
    QVERIFY(Dm1->ZangTaoGuanLiMiMaYanZen());
    QCOMPARE(m_host->lastMask, QChar(u'*'));
    QVERIFY(m_host->prompts().last().contains(QStringLiteral("888")));
    m_host->inputs << QStringLiteral(" 888");
    QVERIFY(!Dm1->ZangTaoGuanLiMiMaYanZen());
    QCOMPARE(m_host->lastMessage(), QStringLiteral("输入密码错误！"));
    // clear() empties what was recorded so far, so the cancel case can show that no message at all
    // was given.
    m_host->clear();
    m_host->inputs << std::nullopt;
    QVERIFY(!Dm1->ZangTaoGuanLiMiMaYanZen());
    QVERIFY(m_host->messages().isEmpty());
}

void TestZangTao::verifyNeedsExactlyOneRow()
{
    FbError e;
    // A second hashed row in ztglmm must make the check fail even for the right password.
    QVERIFY(Dm1->SqlConZangTaoLieBiao.execute(QStringLiteral("insert into ztglmm (mm) values ('%1')")
                                                  .arg(hashGuanLiMiMa(QStringLiteral("888"))),
                                              &e));
    m_host->inputs << QStringLiteral("888");
    QVERIFY(!Dm1->ZangTaoGuanLiMiMaYanZen());
}

void TestZangTao::changePassword()
{
    // A new password typed with blanks is stored trimmed.
    m_host->inputs << QStringLiteral("888") << QStringLiteral("  abc ") << QStringLiteral("abc");
    // The three inputs are read as current password, new password and repeat. "  abc " and "abc"
    // are accepted as equal because blanks are trimmed before the two are compared.
    QVERIFY(Dm1->dmXiuGaiGuanLiMiMa());
    QCOMPARE(m_host->lastMessage(), QStringLiteral("密码修改成功！"));
    m_host->inputs << QStringLiteral("abc");
    QVERIFY(Dm1->ZangTaoGuanLiMiMaYanZen());
    m_host->inputs << QStringLiteral("abc") << QStringLiteral("x") << QStringLiteral("y");
    QVERIFY(!Dm1->dmXiuGaiGuanLiMiMa());
    QCOMPARE(m_host->lastMessage(), QStringLiteral("您两次输入的密码不一致!"));
    // An empty new password is accepted.
    m_host->inputs << QStringLiteral("abc") << QString() << QString() << QString();
    QVERIFY(Dm1->dmXiuGaiGuanLiMiMa());
    QVERIFY(Dm1->ZangTaoGuanLiMiMaYanZen());
}

void TestZangTao::createAccountSet()
{
    // The remark holds a single quote. Reading bz back checks that it was stored unchanged.
    answerDialog(QStringLiteral("新账套"), QStringLiteral("zt2"), QStringLiteral("O'Brien 的账套"));
    m_host->inputs << QStringLiteral("888");
    // dmXinJianZangTao consumes the queued admin password and takes name, folder and remark from
    // answerDialog. On success it adds a list row and puts data.mdb and dymb.mdb in the new
    // folder.
    QVERIFY(Dm1->dmXinJianZangTao());
    QCOMPARE(m_host->lastMessage(), QStringLiteral("创建成功！"));
    QCOMPARE(listCount(), 2);
    QVERIFY(QFile::exists(AppInfo.DataPath + QStringLiteral("zt2/data.mdb")));
    QVERIFY(QFile::exists(AppInfo.DataPath + QStringLiteral("zt2/dymb.mdb")));
    // It signs in as 管理员 with an empty password, holding everything, with no notes or words.
    QVERIFY(m_env->openAccountSet(QStringLiteral("zt2"), QStringLiteral("新账套")));
    QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
    // The new set's only operator must hold the full permission string.
    QCOMPARE(CurrentUser.QuanXian, fullPermissionString());
    for (const char *table : {"shdzb", "khmc", "spmc", "xhgg", "cydw"})
        QCOMPARE(m_env->count(QLatin1StringView(table)), 0);
    DataPacket p;
    QVERIFY(Dm1->SqlConZangTaoLieBiao.query(QStringLiteral("select bz from ztlb where ztdir = 'zt2'"), &p));
    QCOMPARE(p.rows[0][0].toString(), QStringLiteral("O'Brien 的账套"));
}

void TestZangTao::createRefusesNamesAndFoldersInOtherCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << "默认账套" << "other" << "已存在名为：默认账套 的账套！";
    // The folder is compared without regard to case, so DEFAULT clashes with the listed default.
    QTest::newRow("folder") << "别的" << "DEFAULT" << "文件夹：DEFAULT 已被其他账套占用！";
}

void TestZangTao::createRefusesNamesAndFoldersInOtherCase()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    answerDialog(name, folder);
    m_host->inputs << QStringLiteral("888");
    QVERIFY(!Dm1->dmXinJianZangTao());
    QCOMPARE(m_host->lastMessage(), message);
    QCOMPARE(listCount(), 1);
    // A refused create leaves no folder behind under DataPath.
    QVERIFY(!QDir(AppInfo.DataPath + folder).exists());
}

void TestZangTao::deleteAccountSet()
{
    // The folder exists beforehand so the test can show that deleting the set leaves it on disk.
    QDir().mkpath(AppInfo.DataPath + QStringLiteral("default"));
    m_host->inputs << QStringLiteral("888");
    // Each call consumes one queued password and one yes/no answer. A no leaves the list as it
    // was.
    m_host->answers << false;
    QVERIFY(!Dm1->dmSanCuZangTao(QStringLiteral("默认账套")));
    QCOMPARE(listCount(), 1);
    m_host->inputs << QStringLiteral("888");
    m_host->answers << true;
    QVERIFY(Dm1->dmSanCuZangTao(QStringLiteral("默认账套")));
    QCOMPARE(m_host->lastMessage(), QStringLiteral("删除账套成功！"));
    QCOMPARE(listCount(), 0);
    // The folder stays until the list is next shown.
    QVERIFY(QDir(AppInfo.DataPath + QStringLiteral("default")).exists());
}

void TestZangTao::createOverAnOccupiedFolderStops_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("an earlier account set's database") << "data.mdb";
    QTest::newRow("any other file") << "notes.txt";
}

// Any file in the target folder blocks creation, whether a database or not, and the file keeps its
// exact bytes.
void TestZangTao::createOverAnOccupiedFolderStops()
{
    QFETCH(QString, file);
    const QString folder = AppInfo.DataPath + QStringLiteral("zt3/");
    QVERIFY(QDir().mkpath(folder));
    QFile f(folder + file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("someone's data");
    f.close();
    answerDialog(QStringLiteral("第三个"), QStringLiteral("zt3"));
    m_host->inputs << QStringLiteral("888");
    QVERIFY(!Dm1->dmXinJianZangTao());
    QCOMPARE(m_host->lastMessage(), QStringLiteral("账套文件夹被占用！"));
    QCOMPARE(listCount(), 1);
    // Nothing in the folder was touched or added.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{file});
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("someone's data"));

    // An empty folder gives way.
    m_host->clear();
    QVERIFY(QFile::remove(folder + file));
    m_host->inputs << QStringLiteral("888");
    QVERIFY(Dm1->dmXinJianZangTao());
    QCOMPARE(m_host->lastMessage(), QStringLiteral("创建成功！"));
    QVERIFY(QFile::exists(folder + QStringLiteral("data.mdb")));
}

void TestZangTao::unlistedFoldersAreMovedAsideOrRemoved()
{
    // The fixed date supplies the 20261213 suffix of every moved folder.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    const QString data = AppInfo.DataPath;
    auto put = [](const QString &path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    // Listed (other case): stays. Unlisted with a database, also deep down or
    // only a backup: moved aside. Unlisted without one: removed.
    QVERIFY(put(data + QStringLiteral("Default/data.mdb")));
    QVERIFY(put(data + QStringLiteral("old1/data.mdb")));
    QVERIFY(put(data + QStringLiteral("old2/sub/DYMB.MDB")));
    QVERIFY(put(data + QStringLiteral("old3/2025 备份.ZoBak")));
    QVERIFY(put(data + QStringLiteral("junk/readme.txt")));
    QVERIFY(QDir().mkpath(data + QStringLiteral("empty")));
    // A second move on one day gets a name of its own.
    QVERIFY(put(data + QStringLiteral("已移除/old1-20261213/data.mdb")));

    // The listed folder names are compared without regard to case. An unlisted folder holding a
    // database or backup file at any depth is moved into 已移除 as name-date, with -2 added when that
    // name is taken. An unlisted folder holding neither is deleted, whether empty or not.
    tidyDataFolder(data, {QStringLiteral("default")});

    QVERIFY(QFile::exists(data + QStringLiteral("Default/data.mdb")));
    // main.mdb in the root of DataPath must survive the tidy.
    QVERIFY(QFile::exists(data + QStringLiteral("main.mdb")));
    QVERIFY(QFile::exists(data + QStringLiteral("已移除/old1-20261213/data.mdb")));
    QVERIFY(QFile::exists(data + QStringLiteral("已移除/old1-20261213-2/data.mdb")));
    QVERIFY(QFile::exists(data + QStringLiteral("已移除/old2-20261213/sub/DYMB.MDB")));
    QVERIFY(QFile::exists(data + QStringLiteral("已移除/old3-20261213/2025 备份.ZoBak")));
    for (const char *gone : {"old1", "old2", "old3", "junk", "empty"})
        QVERIFY2(!QFileInfo::exists(data + QLatin1StringView(gone)), gone);
    QFile log(AppInfo.LogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Both moves and deletions are logged with native separators.
    QVERIFY(text.contains(QStringLiteral("已移到：") + QDir::toNativeSeparators(data + QStringLiteral("已移除/old2-20261213"))));
    QVERIFY(text.contains(QStringLiteral("已删除不属于任何账套的文件夹：") + QDir::toNativeSeparators(data + QStringLiteral("junk"))));
    // The folder of moved-aside ones is never taken for a stray account set.
    tidyDataFolder(data, {QStringLiteral("default")});
    QVERIFY(QFile::exists(data + QStringLiteral("已移除/old2-20261213/sub/DYMB.MDB")));
    Clock::setFixed(QDateTime());
}

QTEST_MAIN(TestZangTao)
#include "tst_zangtao.moc"

void TestZangTao::installedCopyWorksInTheUsersFolder()
{
    // The program's folder as the package lays it out: marked as installed,
    // with a shipped read-only file in set/.
    const QString program = m_env->programDir();
    // The mark file makes SetAppInfoPaths treat the program folder as installed, so working files
    // are kept in the user's folder.
    QFile mark(program + QLatin1StringView(kInstalledMark));
    QVERIFY(mark.open(QIODevice::WriteOnly));
    mark.close();
    QFile shipped(program + QStringLiteral("set/shipped.db"));
    QVERIFY(shipped.open(QIODevice::WriteOnly));
    shipped.write("layout");
    shipped.close();
    // shipped.db is read-only so the test can show that the seeded user copy is made writable.
    shipped.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Dm1->SqlConZangTaoLieBiao.close();
    // The snapshot taken here is compared at the end to prove the program folder was never
    // written.
    const QStringList before = treeListing(program);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    const bool hadLock = qEnvironmentVariableIsSet("FIREBIRD_LOCK");
    const QByteArray oldLock = qgetenv("FIREBIRD_LOCK");
    // The guard runs on every exit, including an early return from a failed QVERIFY. It closes
    // Dm1's connections and restores both variables, telling an unset variable apart from an empty
    // one.
    auto restore = qScopeGuard([&] {
        Dm1->CloseDm();
        Dm1->SqlConXiangGuanSeZhi.close();
        oldXdg.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldXdg);
        hadLock ? qputenv("FIREBIRD_LOCK", oldLock) : qunsetenv("FIREBIRD_LOCK");
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    // userWorkFolder must be XDG_DATA_HOME plus the application's folder name.
    const QString user = home.path() + QStringLiteral("/Orvane/");
    QCOMPARE(userWorkFolder(), user);

    QVERIFY(SetAppInfoPaths(program));
    QCOMPARE(AppInfo.AppPath, program);
    QCOMPARE(AppInfo.WorkPath, user);
    QCOMPARE(AppInfo.DataPath, user + QStringLiteral("data/"));
    QCOMPARE(AppInfo.SetPath, user + QStringLiteral("set/"));
    QCOMPARE(AppInfo.IniFile, user + QStringLiteral("set/Set.Ini"));
    QCOMPARE(AppInfo.LogFile, user + QStringLiteral("set/Log.txt"));
    // Only the account-set template folder stays in the program folder. Data, set, INI and log
    // paths all move under the user folder.
    QCOMPARE(AppInfo.DefZtPath, program + QStringLiteral("defzt/"));
    // Seeded from the shipped copies, and the user's copies are writable.
    QVERIFY(QFileInfo(user + QStringLiteral("set/shipped.db")).isWritable());
    QVERIFY(QFileInfo(user + QStringLiteral("data/main.mdb")).isWritable());
    // When FIREBIRD_LOCK was unset before, SetAppInfoPaths is expected to point it at lock inside
    // the user folder.
    if (!hadLock)
        QCOMPARE(qgetenv("FIREBIRD_LOCK"), QFile::encodeName(user + QStringLiteral("lock")));

    // The seeded list opens; a new account set is made from the shipped
    // template into the user's folder and signs in.
    QVERIFY(Dm1->ConToZangTaoLieBiao());
    QCOMPARE(listCount(), 1);
    answerDialog(QStringLiteral("用户账套"), QStringLiteral("mine"));
    m_host->inputs << QStringLiteral("888");
    QVERIFY(Dm1->dmXinJianZangTao());
    QCOMPARE(listCount(), 2);
    QVERIFY(m_env->openAccountSet(QStringLiteral("mine"), QStringLiteral("用户账套")));
    QVERIFY(ZtInfo.Path.startsWith(user));
    m_env->exec(QStringLiteral("insert into khmc (khmc) values ('甲')"));
    Dm1->CloseDm();
    Dm1->SqlConZangTaoLieBiao.close();

    // The next start keeps what the user has and fills in only what is missing.
    QVERIFY(QFile::remove(user + QStringLiteral("set/shipped.db")));
    // A second start must restore the removed shipped.db while keeping the user's list and account
    // set, which the khmc row written earlier shows.
    QVERIFY(SetAppInfoPaths(program));
    QVERIFY(QFile::exists(user + QStringLiteral("set/shipped.db")));
    QVERIFY(Dm1->ConToZangTaoLieBiao());
    QCOMPARE(listCount(), 2);
    QVERIFY(m_env->openAccountSet(QStringLiteral("mine"), QStringLiteral("用户账套")));
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 1);
    Dm1->CloseDm();

    // No file name may end in .part, so every seeding copy must have finished.
    QCOMPARE(treeListing(user).filter(QStringLiteral(".part ")), QStringList());
    // Nothing was written into the program's folder.
    QCOMPARE(treeListing(program), before);

    // A folder the user may not write is used the same way, without the mark.
    QVERIFY(QFile::remove(program + QLatin1StringView(kInstalledMark)));
    const QFile::Permissions old = QFile(program).permissions();
    // Without the mark, a program folder the user cannot write also sends work to the user folder.
    // Permissions are restored right after the call so the temporary folder can be removed.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFileInfo(program).isWritable();
    QVERIFY(SetAppInfoPaths(program));
    const QString work = AppInfo.WorkPath;
    QFile(program).setPermissions(old);
    // Run as root every folder is writable; the mark above covers that case.
    if (!writable)
        QCOMPARE(work, user);
}
