#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/AccountSetFiles.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "platform/firebird/FbServices.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// A restore stopped dead after each of its steps (a crash, a power cut)
// leaves the account set whole: the old data until the restored file has
// taken its place in one step, the restored data from then on. A database
// that an older, two-step replacement lost is put back at start-up.
class TestRestoreCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void killedAtEachStep_data();
    void killedAtEachStep();
    void missingDatabasePutBack_data();
    void missingDatabasePutBack();

private:
    // The word the account set holds: "备份" in the backup, "现在" live.
    QString marker();
    // Runs the restore in a child process that dies after `step` (-1: never).
    void restore(int step);
    QString database() const { return AppInfo.DataPath + QStringLiteral("crash/data.mdb"); }

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    QString m_backup;
};

void TestRestoreCrash::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet(QStringLiteral("crash")));
    m_env->exec(QStringLiteral("insert into khmc (khmc) values ('备份')"));
    m_backup = m_env->programDir() + QStringLiteral("set/crash.ZoBak");
    const FbServices services(QStringLiteral("sysdba"), TDm1::connectionParams(database()).password);
    FbError error;
    QVERIFY2(services.backup(database(), m_backup, &error), qPrintable(error.message));
    m_env->exec(QStringLiteral("update khmc set khmc = '现在'"));
    Dm1->CloseDm(); // the child holds the file alone
}

void TestRestoreCrash::cleanup()
{
    delete m_env;
    delete m_host;
}

QString TestRestoreCrash::marker()
{
    if (!Dm1->dmConToZtDb())
        return QStringLiteral("(cannot open)");
    const QString word = m_env->scalar(QStringLiteral("select khmc from khmc")).toString();
    Dm1->CloseDm();
    return word;
}

void TestRestoreCrash::restore(int step)
{
    QProcess child;
    child.start(QStringLiteral(RESTORE_STEPPER),
                {m_env->programDir(), QStringLiteral("crash"), m_backup, QString::number(step)});
    QVERIFY(child.waitForFinished(60000));
    if (step < 0) {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    } else {
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());
    }
}

void TestRestoreCrash::killedAtEachStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("expected");
    QTest::newRow("while the engine writes") << int(RestoreStep::EngineWriting) << QStringLiteral("现在");
    QTest::newRow("restored and checked") << int(RestoreStep::Restored) << QStringLiteral("现在");
    QTest::newRow("restored file on disk") << int(RestoreStep::Synced) << QStringLiteral("现在");
    QTest::newRow("old file kept aside") << int(RestoreStep::OldKept) << QStringLiteral("现在");
    QTest::newRow("replaced") << int(RestoreStep::Replaced) << QStringLiteral("备份");
    QTest::newRow("folder on disk") << int(RestoreStep::FolderSynced) << QStringLiteral("备份");
    QTest::newRow("old file removed") << int(RestoreStep::OldRemoved) << QStringLiteral("备份");
    QTest::newRow("not stopped") << -1 << QStringLiteral("备份");
}

void TestRestoreCrash::killedAtEachStep()
{
    QFETCH(int, step);
    QFETCH(QString, expected);
    restore(step);
    // The database never went missing, so start-up has nothing to put back.
    QVERIFY(QFile::exists(database()));
    QVERIFY(recoverAccountSetDatabase(AppInfo.DataPath + QStringLiteral("crash")));
    QCOMPARE(marker(), expected);
    if (step < 0)
        QVERIFY(!QFile::exists(database() + QStringLiteral(".old")));
    // A later restore clears what the stopped one left and completes.
    restore(-1);
    QCOMPARE(marker(), QStringLiteral("备份"));
    QVERIFY(!QFile::exists(database() + QStringLiteral(".new")));
}

void TestRestoreCrash::missingDatabasePutBack_data()
{
    QTest::addColumn<bool>("oldWhole");
    QTest::addColumn<bool>("newWhole");
    QTest::addColumn<QString>("expected");
    // The old file first: the restore was never reported as done.
    QTest::newRow("both whole") << true << true << QStringLiteral("现在");
    QTest::newRow("only the restored file whole") << false << true << QStringLiteral("备份");
    QTest::newRow("only the old file whole") << true << false << QStringLiteral("现在");
    QTest::newRow("neither") << false << false << QString();
}

void TestRestoreCrash::missingDatabasePutBack()
{
    QFETCH(bool, oldWhole);
    QFETCH(bool, newWhole);
    QFETCH(QString, expected);
    // What the two-step replacement left when it died between its renames.
    restore(int(RestoreStep::Restored));
    const QString old = database() + QStringLiteral(".old");
    const QString fresh = database() + QStringLiteral(".new");
    QVERIFY(QFile::rename(database(), old));
    for (const auto &[file, whole] : {std::pair{old, oldWhole}, std::pair{fresh, newWhole}}) {
        if (whole)
            continue;
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 3));
    }
    QFile::remove(AppInfo.LogFile);
    // Start-up goes through the folders of the account sets.
    tidyDataFolder(AppInfo.DataPath, {QStringLiteral("crash")});
    if (expected.isEmpty()) {
        QVERIFY(!QFile::exists(database()));
        QVERIFY(QFile::exists(old) && QFile::exists(fresh));
        return;
    }
    QVERIFY(QFile::exists(database()));
    QCOMPARE(marker(), expected);
    QFile log(AppInfo.LogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll())
                .contains(QStringLiteral("账套数据库缺失，已用 data.mdb") + (oldWhole ? u".old" : u".new")));
}

QTEST_MAIN(TestRestoreCrash)
#include "tst_restorecrash.moc"
