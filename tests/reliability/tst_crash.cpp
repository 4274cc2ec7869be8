#include "TestEnvironment.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

// Kills a process that saves notes at random moments and checks that the
// account set holds exactly the acknowledged notes (plus at most the one in
// flight), each whole.
class TestCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void notesSurviveKills();
};

void TestCrash::notesSurviveKills()
{
    TestEnvironment env;
    QVERIFY(env.isValid());
    QVERIFY(env.openAccountSet(QStringLiteral("crash")));
    Dm1->CloseDm(); // the writer holds the file alone

    struct Ack
    {
        QString total;
        int lines;
    };
    QHash<QString, Ack> acknowledged;
    const int kills = qEnvironmentVariableIntValue("ORVANE_CRASH_KILLS") > 0
        ? qEnvironmentVariableIntValue("ORVANE_CRASH_KILLS")
        : 25;
    for (int round = 0; round < kills; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QStringLiteral(CRASH_WRITER), {env.programDir(), QStringLiteral("crash")});
        QVERIFY(writer.waitForStarted());
        // Let it save a few notes, then kill it somewhere in the middle of one.
        QTest::qWait(300 + int(QRandomGenerator::global()->bounded(700)));
        writer.kill(); // SIGKILL: no chance to clean up
        QVERIFY(writer.waitForFinished(10000));
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 4 && parts[0] == "ACK")
                acknowledged.insert(QString::fromLatin1(parts[1]), {QString::fromLatin1(parts[2]), parts[3].toInt()});
        }
        QVERIFY2(Dm1->dmConToZtDb(), writer.readAllStandardError().constData());
        DataPacket headers;
        QVERIFY(Dm1->SqlCon1.query(QStringLiteral("select z.lsh, z.djje, z.bz, count(c.lsh), sum(c.je) "
                                                  "from shdzb z left join shdcb c on c.lsh = z.lsh "
                                                  "group by z.lsh, z.djje, z.bz"),
                                   &headers));
        int unacknowledged = 0;
        for (const QVariantList &h : std::as_const(headers.rows)) {
            const QString lsh = h[0].toString();
            // Every header carries all of its lines and their total.
            QCOMPARE(h[3].toLongLong(), h[2].toString().toLongLong());
            QCOMPARE(h[4].value<Decimal>(), h[1].value<Decimal>());
            if (acknowledged.contains(lsh))
                QCOMPARE(h[1].value<Decimal>().toString(2), acknowledged[lsh].total);
            else
                ++unacknowledged;
        }
        // Nothing but the note in flight when the process died.
        QVERIFY2(unacknowledged <= 1, qPrintable(QString::number(unacknowledged)));
        for (auto it = acknowledged.cbegin(); it != acknowledged.cend(); ++it) {
            bool found = false;
            for (const QVariantList &h : std::as_const(headers.rows))
                found = found || h[0].toString() == it.key();
            QVERIFY2(found, qPrintable(QStringLiteral("acknowledged note lost: ") + it.key()));
        }
        DataPacket orphans;
        QVERIFY(Dm1->SqlCon1.query(
            QStringLiteral("select count(*) from shdcb c where not exists (select 1 from shdzb z where z.lsh = c.lsh)"),
            &orphans));
        QCOMPARE(orphans.rows[0][0].toLongLong(), 0);
        // The note in flight, if any, now counts as written.
        for (const QVariantList &h : std::as_const(headers.rows)) {
            if (!acknowledged.contains(h[0].toString()))
                acknowledged.insert(h[0].toString(), {h[1].value<Decimal>().toString(2), int(h[3].toLongLong())});
        }
        Dm1->CloseDm();
    }
    QVERIFY2(acknowledged.size() > kills, "the writer should have saved notes between the kills");
    qInfo("%d kills survived, %lld notes checked", kills, qlonglong(acknowledged.size()));
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
