#include "TestEnvironment.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"

#include <QProcess>
#include <QTest>

#include <csignal>

// SIGTERM (a logout, `kill`) and SIGINT (Ctrl+C) end the program: its windows
// close without asking, an open question counts as No, the process exits
// with status 0, and every note it acknowledged is in the account set.
class TestShutdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endsQuietlyKeepingTheNotes_data();
    void endsQuietlyKeepingTheNotes();
};

void TestShutdown::endsQuietlyKeepingTheNotes_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("mode");
    for (const auto &[signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        for (const char *mode : {"idle", "question", "settings"})
            QTest::addRow("%s, %s", name, mode) << signal << QString::fromLatin1(mode);
    }
}

void TestShutdown::endsQuietlyKeepingTheNotes()
{
    QFETCH(int, signal);
    QFETCH(QString, mode);
    TestEnvironment env;
    QVERIFY(env.isValid());

    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(SHUTDOWN_CHILD), {env.programDir(), mode});
    QVERIFY(child.waitForStarted());
    QByteArray out;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     child.waitForReadyRead(50);
                     out += child.readAllStandardOutput();
                     return out.contains("READY\n") || child.state() == QProcess::NotRunning;
                 },
                 30000),
             child.readAllStandardError().constData());
    QVERIFY2(out.contains("READY\n"), QByteArray(out + child.readAllStandardError()).constData());
    // A little more work, then the signal in the middle of it.
    QTest::qWait(100);
    QVERIFY(::kill(pid_t(child.processId()), signal) == 0);
    QVERIFY2(child.waitForFinished(20000), "the program kept running after the signal");
    out += child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, err.constData());
    QVERIFY2(out.contains("EXIT 0\n"), out.constData());
    if (mode == u"question")
        QVERIFY2(out.contains("ANSWER 0\n"), out.constData());

    QStringList acknowledged;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("ACK "))
            acknowledged << QString::fromLatin1(line.mid(4));
    }
    QVERIFY(acknowledged.size() >= 3);

    // The account set opens cleanly and holds exactly the acknowledged notes;
    // the unsaved company name went nowhere.
    QVERIFY(env.openAccountSet(QStringLiteral("default"), QStringLiteral("默认账套")));
    QCOMPARE(env.count(QStringLiteral("shdzb")), int(acknowledged.size()));
    for (const QString &lsh : std::as_const(acknowledged))
        QCOMPARE(env.count(QStringLiteral("shdzb"), QStringLiteral("where lsh = '") + lsh + u'\''), 1);
    QCOMPARE(env.count(QStringLiteral("xtsz")), 0);
}

QTEST_GUILESS_MAIN(TestShutdown)
#include "tst_shutdown.moc"
