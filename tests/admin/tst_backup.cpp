/*
 * Qt Test cases run Dm1's backup (Ztbf), restore (ZtHf) and clear-all statements against real
 * account-set files. ScriptedDialogHost answers each dialog from the queued saveFiles, openFiles
 * and answers lists and records what was shown. init opens a fresh account set for each case. It
 * also swaps Dm1->closeMainWindow for a counter, so a successful restore can be seen without
 * closing anything. cleanup deletes what init made and unfixes the clock.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "platform/firebird/FbServices.h"
#include "platform/host/Clock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// Backup and restore of the open account set, and clearing all data, end to
// end on real database files.
class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void backupEnforcesTheExtension();
    void overwriteQuestion();
    void targetThatCannotBeRemoved();
    void backupAndRestoreBringsTheDataBack();
    void badBackupLeavesTheAccountSet_data();
    void badBackupLeavesTheAccountSet();
    void restoreNeedsAnExistingFile();
    void backupOfAnotherAccountSetReplacesTheOpenOne();
    void permissionsAreCheckedAgainstTheDatabase();
    void clearAllKeepsSettingsRulesAndTemplates();

private:
    QStringList words();
    // Backs the open account set up into file (a fresh name); true on success.
    bool backupTo(const QString &file);
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    QTemporaryDir *m_out = nullptr;
    // How many times a restore asked to close the main window; reset in init.
    int m_closeCalls = 0;
};

void TestBackup::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    m_out = new QTemporaryDir;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    m_closeCalls = 0;
    // A restore that succeeds calls this instead of closing the real window.
    Dm1->closeMainWindow = [this] { ++m_closeCalls; };
    // Set so the cases can check that a successful restore clears it and a failed one leaves it.
    AskOnClose = true;
}

void TestBackup::cleanup()
{
    delete m_env;
    delete m_host;
    delete m_out;
    // Undoes the fixed date that backupEnforcesTheExtension sets.
    Clock::setFixed(QDateTime());
}

QStringList TestBackup::words()
{
    DataPacket p;
    // A failed query gives a marker text, so a comparison fails with something readable instead of
    // an empty list.
    if (!Dm1->SqlCon1.query(QStringLiteral("select khmc from khmc order by xh"), &p))
        return {QStringLiteral("<query failed>")};
    QStringList out;
    for (const QVariantList &row : std::as_const(p.rows))
        out << row.value(0).toString();
    return out;
}

bool TestBackup::backupTo(const QString &file)
{
    // The queued name answers the save dialog Ztbf shows; success is judged only by the final
    // message.
    m_host->saveFiles << file;
    Dm1->Ztbf();
    return m_host->lastMessage() == QStringLiteral("备份成功！");
}

void TestBackup::backupEnforcesTheExtension()
{
    // Fixed so the proposed file name holds a known date.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 0)));
    const QString chosen = m_out->filePath(QStringLiteral("backup.bak"));
    QVERIFY(backupTo(chosen));
    // The chosen ".bak" is replaced by ".ZoBak", not added after it, and nothing is written under
    // the chosen name.
    QVERIFY(QFile::exists(m_out->filePath(QStringLiteral("backup.ZoBak"))));
    QVERIFY(!QFile::exists(chosen));
    QCOMPARE(QFileInfo(m_host->lastProposedPath).fileName(), QStringLiteral("测试账套 2011-03-05 备份.ZoBak"));
    QCOMPARE(m_host->lastFilter, QStringLiteral("备份文件(.ZoBak)|*.ZoBak"));
    QCOMPARE(m_host->shown.first().caption, QStringLiteral("请输入备份文件名及备份位置"));
    // A name without an extension gets one too.
    QVERIFY(backupTo(m_out->filePath(QStringLiteral("备份二"))));
    QVERIFY(QFile::exists(m_out->filePath(QStringLiteral("备份二.ZoBak"))));
    // The account set stayed connected throughout.
    QVERIFY(Dm1->SqlCon1.isOpen());
    // The table still reads one operator, so the connection is usable after the backup.
    QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
}

void TestBackup::overwriteQuestion()
{
    const QString file = m_out->filePath(QStringLiteral("old.ZoBak"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an older backup");
    }
    m_host->saveFiles << file;
    // No to the overwrite question: no message follows, and the old file keeps its bytes.
    m_host->answers << false;
    Dm1->Ztbf();
    QCOMPARE(m_host->questions(), QStringList{QStringLiteral("文件已存在，确认覆盖目标文件吗？")});
    QVERIFY(m_host->messages().isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("an older backup"));
    f.close();

    // Yes replaces it with a real backup.
    m_host->clear();
    m_host->answers << true;
    QVERIFY(backupTo(file));
    // A real backup is far larger than the 15-byte placeholder, so its size shows the file was
    // replaced.
    QVERIFY(QFileInfo(file).size() > 1000);
}

void TestBackup::targetThatCannotBeRemoved()
{
    // A folder of that name stands for a file another program holds open.
    QVERIFY(QDir().mkpath(m_out->filePath(QStringLiteral("busy.ZoBak/inside"))));
    m_host->saveFiles << m_out->filePath(QStringLiteral("busy.ZoBak"));
    m_host->answers << true;
    Dm1->Ztbf();
    // The folder cannot be removed as a file, so the backup refuses and leaves it as it was.
    QCOMPARE(m_host->lastMessage(), QStringLiteral("目标文件被其他程序访问，不能被覆盖！"));
    QVERIFY(QFileInfo(m_out->filePath(QStringLiteral("busy.ZoBak/inside"))).isDir());
}

void TestBackup::backupAndRestoreBringsTheDataBack()
{
    // The doubled quote stores "乙's 公司", so the round trip also checks a name with a quote.
    m_env->exec({QStringLiteral("insert into khmc(khmc) values ('甲公司')"),
                 QStringLiteral("insert into khmc(khmc) values ('乙''s 公司')")});
    const QString file = m_out->filePath(QStringLiteral("a.ZoBak"));
    QVERIFY(backupTo(file));
    m_env->exec({QStringLiteral("delete from khmc"), QStringLiteral("insert into khmc(khmc) values ('丙')")});

    m_host->clear();
    // Two yes answers, one for each of the two confirmations restore asks.
    m_host->answers << true << true;
    m_host->openFiles << file;
    Dm1->ZtHf();
    QCOMPARE(m_host->questions(),
             (QStringList{QStringLiteral("此操作将会完全覆盖所选择的账套数据库，此操作不可挽回，请谨慎操作！"),
                          QStringLiteral("请再次确认，您要将要恢复的账套名为：测试账套")}));
    QCOMPARE(m_host->lastMessage(), QStringLiteral("恢复成功！程序需要退出后重新启动！"));
    QCOMPARE(m_closeCalls, 1);
    // After a successful restore the window closes once, and AskOnClose is cleared so closing asks
    // nothing.
    QVERIFY(!AskOnClose);
    // Nothing is left beside the database.
    QCOMPARE(QDir(ZtInfo.Path).entryList({QStringLiteral("data.mdb*")}, QDir::Files),
             QStringList{QStringLiteral("data.mdb")});

    // Reconnects explicitly, since a successful restore leaves the program to restart.
    QVERIFY(Dm1->dmConToZtDb());
    QCOMPARE(words(), (QStringList{QStringLiteral("甲公司"), QStringLiteral("乙's 公司")}));
}

void TestBackup::badBackupLeavesTheAccountSet_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("random bytes") << QStringLiteral("random");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("backup of another database") << QStringLiteral("foreign");
}

void TestBackup::badBackupLeavesTheAccountSet()
{
    QFETCH(QString, kind);
    m_env->exec(QStringLiteral("insert into khmc(khmc) values ('留下')"));
    const QString file = m_out->filePath(kind + QStringLiteral(".ZoBak"));
    if (kind == u"random") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(64 * 1024, 0);
        // A fixed seed makes the same bytes on every run.
        QRandomGenerator gen(42);
        for (char &c : bytes)
            c = char(gen.bounded(256));
        f.write(bytes);
    } else if (kind == u"empty") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        // A healthy backup, but of a database that is not an account set.
        FbConnection other;
        FbError error;
        const FbConnection::Params params = TDm1::connectionParams(m_out->filePath(QStringLiteral("other.fdb")));
        QVERIFY2(other.create(params, 8192, &error), qPrintable(error.message));
        QVERIFY(other.execute(QStringLiteral("create table shdzb (x integer)"), &error));
        other.close();
        QVERIFY2(FbServices(QStringLiteral("sysdba"), params.password).backup(params.database, file, &error),
                 qPrintable(error.message));
    }

    m_host->clear();
    m_host->answers << true << true;
    m_host->openFiles << file;
    Dm1->ZtHf();
    const QString message = m_host->lastMessage();
    QVERIFY2(message.startsWith(QStringLiteral("恢复失败！")), qPrintable(message));
    // More than the prefix plus five characters means the engine's error text follows it.
    QVERIFY2(message.size() > QStringLiteral("恢复失败！").size() + 5, qPrintable(message)); // the engine's words
    QCOMPARE(m_closeCalls, 0);
    QVERIFY(AskOnClose);
    // The account set was reopened and holds its data; nothing is left beside it.
    QVERIFY(Dm1->SqlCon1.isOpen());
    QCOMPARE(words(), QStringList{QStringLiteral("留下")});
    QCOMPARE(QDir(ZtInfo.Path).entryList({QStringLiteral("data.mdb*")}, QDir::Files),
             QStringList{QStringLiteral("data.mdb")});
    // And it still works for the windows.
    QString err;
    // A write through the normal statement path still succeeds on the reopened account set.
    QVERIFY2(Dm1->dmExcSql({QStringLiteral("insert into khmc(khmc) values ('再加')")}, std::nullopt, err,
                           TCommandInfo(-1), 10),
             qPrintable(err));
}

void TestBackup::restoreNeedsAnExistingFile()
{
    // No to the first question: no file dialog.
    m_host->answers << false;
    Dm1->ZtHf();
    // Only the first question was asked, and no file dialog followed.
    QCOMPARE(m_host->questions().size(), 1);
    QVERIFY(m_host->messages().isEmpty());
    QVERIFY(Dm1->SqlCon1.isOpen());

    m_host->clear();
    m_host->answers << true;
    m_host->openFiles << m_out->filePath(QStringLiteral("missing.ZoBak"));
    Dm1->ZtHf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("备份文件不存在！"));
    QCOMPARE(m_host->lastFilter, QStringLiteral("备份文件(.ZoBak)|*.ZoBak"));

    // No to the second question changes nothing.
    const QString file = m_out->filePath(QStringLiteral("b.ZoBak"));
    QVERIFY(backupTo(file));
    m_host->clear();
    // Yes to the first question, no to the second.
    m_host->answers << true << false;
    m_host->openFiles << file;
    Dm1->ZtHf();
    QVERIFY(m_host->messages().isEmpty());
    QVERIFY(Dm1->SqlCon1.isOpen());
    QCOMPARE(m_closeCalls, 0);
}

void TestBackup::backupOfAnotherAccountSetReplacesTheOpenOne()
{
    // Back up a second account set, then switch back to the first one before restoring.
    QVERIFY(m_env->openAccountSet(QStringLiteral("other"), QStringLiteral("别的账套")));
    m_env->exec(QStringLiteral("insert into khmc(khmc) values ('来自别的账套')"));
    const QString file = m_out->filePath(QStringLiteral("other.ZoBak"));
    QVERIFY(backupTo(file));

    QVERIFY(m_env->openAccountSet(QStringLiteral("test"), QStringLiteral("测试账套")));
    m_env->exec(QStringLiteral("insert into khmc(khmc) values ('本账套')"));
    m_host->clear();
    m_host->answers << true << true;
    m_host->openFiles << file;
    Dm1->ZtHf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("恢复成功！程序需要退出后重新启动！"));
    QVERIFY(Dm1->dmConToZtDb());
    // The restore replaces the open set's own file: the path stays under "test", while the data
    // comes from the other set.
    QCOMPARE(Dm1->SqlCon1.databasePath(), AppInfo.DataPath + QStringLiteral("test/data.mdb"));
    QCOMPARE(words(), QStringList{QStringLiteral("来自别的账套")});
}

void TestBackup::permissionsAreCheckedAgainstTheDatabase()
{
    // Permissions 6 and 7 taken away in the database, not in memory.
    QString qx = fullPermissionString();
    // Permission numbers count from 1, so characters 5 and 6 of the string hold permissions 6 and
    // 7.
    qx[5] = u'0';
    qx[6] = u'0';
    m_env->exec(QStringLiteral("update czy set qx = '") + qx + QStringLiteral("' where ygxm = '管理员'"));
    // Memory still grants permission 6, so the refusals below prove that the permission is read
    // from the database.
    QVERIFY(CurrentUser.GetQuanXian(6));
    Dm1->Ztbf();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前用户没有“数据备份”权限！")});
    Dm1->ZtHf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前用户没有“数据恢复”权限！"));
    QCOMPARE(m_host->questions().size(), 0);
    // Just the two refusals were shown: no question and no file dialog.
    QCOMPARE(m_host->shown.size(), 2);
}

void TestBackup::clearAllKeepsSettingsRulesAndTemplates()
{
    m_env->exec({QStringLiteral("delete from xtsz"),
                 QStringLiteral("insert into xtsz(djxsw, slxsw, jexsw, gsm) values (3, 1, 4, '某公司')"),
                 QStringLiteral("delete from bhgz"),
                 QStringLiteral("insert into bhgz(stm, qz, bhw) values ('shdzb', 'XS', '1104')"),
                 QStringLiteral("insert into shdzb(lsh, djbh, khmc) values ('20110305100000000', 'XS001', '甲')"),
                 QStringLiteral("insert into shdcb(lsh, xh, spmc) values ('20110305100000000', 1, '钢管')"),
                 QStringLiteral("insert into khmc(khmc) values ('甲')"), QStringLiteral("insert into spmc(spmc) values ('钢管')"),
                 QStringLiteral("insert into xhgg(xhgg) values ('DN20')"), QStringLiteral("insert into cydw(cydw) values ('米')"),
                 QStringLiteral("insert into czy(ygxm, mm, qx) values ('小王', '', '00011')")});
    const int templates = m_env->count(QStringLiteral("dymb"));

    QString err;
    QVERIFY2(Dm1->dmExcSql(clearAllStatements(), std::nullopt, err, TCommandInfo(-1), 9), qPrintable(err));

    for (const char *table : {"shdzb", "shdcb", "khmc", "spmc", "xhgg", "cydw"})
        QCOMPARE(m_env->count(QLatin1StringView(table)), 0);
    // Only one operator is left after clearing; the added 小王 is gone.
    QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
    QCOMPARE(m_env->scalar(QStringLiteral("select gsm from xtsz")).toString(), QStringLiteral("某公司"));
    QCOMPARE(m_env->scalar(QStringLiteral("select djxsw from xtsz")).toInt(), 3);
    QCOMPARE(m_env->scalar(QStringLiteral("select qz from bhgz where stm = 'shdzb'")).toString(), QStringLiteral("XS"));
    QCOMPARE(m_env->count(QStringLiteral("dymb")), templates);

    // 管理员 signs in with an empty password and holds every permission.
    QString reason;
    QVERIFY2(Dm1->dmDenLuYanZen(QStringLiteral("管理员"), Md5Str(QString()), reason), qPrintable(reason));
    // Every permission from 2 to 22 is granted after the clear.
    for (int n = 2; n <= 22; ++n)
        QVERIFY2(CurrentUser.GetQuanXian(n), qPrintable(QString::number(n)));
    // The removed operator can no longer sign in.
    QVERIFY(!Dm1->dmDenLuYanZen(QStringLiteral("小王"), Md5Str(QString()), reason));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
