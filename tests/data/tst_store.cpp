/*
 * Exercises the store operations of Dm1 against a fresh account set. dmDjbcA adds a note and fills
 * its lsh and number placeholders, dmDjBcU replaces a note, dmDjSc deletes one, and dmDjZfHf voids
 * or restores one. Each success queues one TCommandInfo on Dm1->commandList() carrying the results
 * of any refresh selects. Each refusal or failure must leave the rows as snapshot() saw them,
 * queue nothing and leave no transaction open on SqlCon1. Status cases give a note its yx and ydy
 * through addNote before runOperation, and the pinned clock makes the new lsh and number values
 * known in advance.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/My_Classes.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "platform/host/Clock.h"

#include <QFile>
#include <QTest>

namespace {

// lsh of the note that the replace, delete, void and restore cases act on.
const QString kNote = QStringLiteral("20110301080000001");

// Returns the whole log as UTF-8, or an empty string when the file cannot be opened.
QString logText()
{
    QFile log(AppInfo.LogFile);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Copies the command at the head of the queue; callers drop it with DelFirstCommand to reach the
// next one.
TCommandInfo queuedCommand()
{
    TCommandInfo cmd;
    Dm1->commandList().First(&cmd);
    return cmd;
}

// Insert statements of a new note as the entry window writes them.
QStringList newNoteStatements()
{
    // The spaces around the first statement and the placeholders repeated inside bz check that
    // padding is accepted and that every occurrence is filled.
    return {QStringLiteral("  insert into shdzb (lsh, djbh, bz) values ('||L|S|H||', '||D|J|B|H||', "
                           "'||D|J|B|H||/||L|S|H||')  "),
            QStringLiteral("insert into shdcb (lsh, xh, spmc) values ('||L|S|H||', 1, '钢管')")};
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void addNumbersTheNoteAndFillsPlaceholders();
    void addUsesTheStoredRule();
    void failingThirdStatementRollsBackTheFirstTwo_data();
    void failingThirdStatementRollsBackTheFirstTwo();
    void addWithoutRuleOrNumber_data();
    void addWithoutRuleOrNumber();
    void numbersGoOnPastAFullSequence();
    void statusRules_data();
    void statusRules();
    void refusedWithoutPermission();
    void voidAndRestoreCarryTheirRefreshResults();

private:
    // Inserts a header whose djbh is No. + lsh, with bz 'old' and the given yx and ydy, plus one
    // line whose spmc is also 'old'. This lets both bz and spmc be checked after a replace.
    void addNote(const QString &lsh, int yx, int ydy);
    // Runs one of the four replace/delete/void/restore operations on kNote.
    bool runOperation(const QString &op, QString &err, const TSyncSqlArr &sync = std::nullopt);
    // The stored header and lines as text, to show that nothing changed.
    QString snapshot();

    // Created in init and deleted in cleanup, so each test function starts from its own data.
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestStore::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // The pinned time 2011-03-05 10:11:12.345 gives the first new note the lsh 20110305101112345
    // and numbers dated 20110305.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 11, 12, 345)));
}

void TestStore::cleanup()
{
    delete m_env;
    delete m_host;
}

void TestStore::addNote(const QString &lsh, int yx, int ydy)
{
    // The two-argument arg fills %1 and %2 with the quoted lsh and djbh, then the next two calls
    // fill %3 with yx and %4 with ydy.
    m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh, bz, yx, ydy) values (%1, %2, 'old', %3, %4)")
                    .arg(QuotedStr(lsh), QuotedStr(QStringLiteral("No.") + lsh))
                    .arg(yx)
                    .arg(ydy));
    m_env->exec(QStringLiteral("insert into shdcb (lsh, xh, spmc) values (%1, 1, 'old')").arg(QuotedStr(lsh)));
}

bool TestStore::runOperation(const QString &op, QString &err, const TSyncSqlArr &sync)
{
    const QString table = QStringLiteral("shdzb");
    // Replace sets bz to 'new' and swaps the single line for one whose spmc is 'new', so a
    // successful replace shows 'new' in both tables.
    if (op == u"replace") {
        const QString where = QStringLiteral(" where lsh = ") + QuotedStr(kNote);
        return Dm1->dmDjBcU({QStringLiteral("update shdzb set bz = 'new'") + where,
                             QStringLiteral("delete from shdcb") + where,
                             QStringLiteral("insert into shdcb (lsh, xh, spmc) values (") + QuotedStr(kNote)
                                 + QStringLiteral(", 1, 'new')")},
                            sync, 13, TCommandInfo(1135, table), table, kNote, err);
    }
    // Delete takes no refresh list, so its queued command carries no results.
    if (op == u"delete")
        return Dm1->dmDjSc(14, TCommandInfo(1136, table), table, kNote, err);
    // Void passes false to dmDjZfHf and restore passes true. Any op other than replace, delete or
    // void runs as restore.
    if (op == u"void")
        return Dm1->dmDjZfHf(17, TCommandInfo(1135, table), table, kNote, false, sync, err);
    return Dm1->dmDjZfHf(18, TCommandInfo(1135, table), table, kNote, true, sync, err);
}

QString TestStore::snapshot()
{
    // Both selects are ordered, so the XML text compares equal only when no row changed.
    DataPacket header, lines;
    Dm1->SqlCon1.query(QStringLiteral("select lsh, djbh, bz, yx, ydy from shdzb order by lsh"), &header);
    Dm1->SqlCon1.query(QStringLiteral("select lsh, xh, spmc from shdcb order by lsh, xh"), &lines);
    return header.toXml() + lines.toXml();
}

void TestStore::addNumbersTheNoteAndFillsPlaceholders()
{
    TCommandInfo cmd(1134, QStringLiteral("shdzb"));
    // A handle is set so the queued command can be checked to return it unchanged.
    cmd.CtrlFormHandle = 77;
    // The empty middle entry yields an empty result. Placeholders are filled in the refresh
    // selects too: the third counts lines whose spmc differs from the new lsh, giving 1.
    const TSyncSqlArr refresh = QStringList{
        QStringLiteral("select djbh, bz from shdzb where lsh = '||L|S|H||'"), QString(),
        QStringLiteral("select count(*) as n from shdcb where lsh = '||L|S|H||' and spmc <> '||L|S|H||'")};
    QString err, lsh;
    QVERIFY(Dm1->dmDjbcA(newNoteStatements(), refresh, 12, cmd, QStringLiteral("shdzb"), err, lsh));
    QCOMPARE(err, QString());
    // The lsh is the pinned clock written as digits: 2011-03-05 10:11:12.345 becomes
    // 20110305101112345.
    QCOMPARE(lsh, QStringLiteral("20110305101112345"));
    // Every occurrence of both placeholders is filled, in every statement.
    QCOMPARE(m_env->scalar(QStringLiteral("select djbh from shdzb where lsh = '20110305101112345'")).toString(),
             QStringLiteral("No.20110305001"));
    QCOMPARE(m_env->scalar(QStringLiteral("select bz from shdzb")).toString(),
             QStringLiteral("No.20110305001/20110305101112345"));
    QCOMPARE(m_env->count(QStringLiteral("shdcb"), QStringLiteral("where lsh = '20110305101112345'")), 1);
    // The insert does not set yx, yet the new header reads 1, the same value that a restore sets.
    QCOMPARE(m_env->scalar(QStringLiteral("select yx from shdzb")).toInt(), 1);

    // The command travels as given, with the refresh results of this note.
    QCOMPARE(Dm1->commandList().Count(), 1);
    const TCommandInfo queued = queuedCommand();
    QCOMPARE(queued.MessageID, 1134);
    QCOMPARE(queued.Par1.toString(), QStringLiteral("shdzb"));
    QCOMPARE(queued.CtrlFormHandle, quintptr(77));
    QVERIFY(queued.NeiRon);
    // NeiRon holds one result per refresh entry, in order, and the empty entry still takes a slot.
    QCOMPARE(queued.NeiRon->size(), 3);
    QCOMPARE(queued.NeiRon->at(0).value(0, u"djbh").toString(), QStringLiteral("No.20110305001"));
    QVERIFY(queued.NeiRon->at(1).rows.isEmpty());
    QCOMPARE(queued.NeiRon->at(2).value(0, u"n").toLongLong(), 1);

    // The next note of the same day continues the sequence.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 11, 12, 346)));
    // One millisecond later gives an lsh ending in 346, and the sequence moves on to 002.
    QVERIFY(Dm1->dmDjbcA(newNoteStatements(), std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err, lsh));
    QCOMPARE(lsh, QStringLiteral("20110305101112346"));
    QCOMPARE(m_env->scalar(QStringLiteral("select djbh from shdzb where lsh = '20110305101112346'")).toString(),
             QStringLiteral("No.20110305002"));
    // No transaction is left open after successful adds.
    QVERIFY(!Dm1->SqlCon1.inTransaction());
}

void TestStore::addUsesTheStoredRule()
{
    // Layout 2003 gives SH + the two-digit year 11 + 001.
    m_env->exec(QStringLiteral("insert into bhgz (stm, qz, bhw) values ('shdzb', 'SH', '2003')"));
    QString err, lsh;
    QVERIFY(Dm1->dmDjbcA(newNoteStatements(), std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err, lsh));
    QCOMPARE(m_env->scalar(QStringLiteral("select djbh from shdzb")).toString(), QStringLiteral("SH11001"));
    // A quote in the prefix stays part of the number and cannot end the literal.
    m_env->exec(QStringLiteral("update bhgz set qz = 'O''K'"));
    // Moving the clock 5 ms gives a new lsh. With no O'K11 numbers stored yet, the sequence starts
    // again at 001.
    Clock::setFixed(Clock::now().addMSecs(5));
    QVERIFY2(Dm1->dmDjbcA(newNoteStatements(), std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err, lsh),
             qPrintable(err));
    QCOMPARE(m_env->scalar(QStringLiteral("select djbh from shdzb where lsh = '%1'").arg(lsh)).toString(),
             QStringLiteral("O'K11001"));
}

void TestStore::failingThirdStatementRollsBackTheFirstTwo_data()
{
    // In add mode the first statement inserts a new note; in replace mode it updates an existing
    // one.
    QTest::addColumn<bool>("add");
    QTest::newRow("add") << true;
    QTest::newRow("replace") << false;
}

void TestStore::failingThirdStatementRollsBackTheFirstTwo()
{
    QFETCH(bool, add);
    // Replace needs kNote to exist before the snapshot is taken.
    if (!add)
        addNote(kNote, 1, 0);
    const QString before = snapshot();
    // In add mode the line uses the placeholder so that it joins the new note.
    const QString lsh = add ? QStringLiteral("||L|S|H||") : kNote;
    const QStringList statements{
        add ? QStringLiteral("insert into shdzb (lsh, djbh) values ('||L|S|H||', '||D|J|B|H||')")
            : QStringLiteral("update shdzb set bz = 'new' where lsh = '") + kNote + u'\'',
        QStringLiteral("insert into shdcb (lsh, xh, spmc) values ('") + lsh + QStringLiteral("', 2, 'new')"),
        QStringLiteral("insert into nosuchtable (x) values (1)")};
    QString err, newLsh;
    const bool ok = add ? Dm1->dmDjbcA(statements, std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err,
                                       newLsh)
                        : Dm1->dmDjBcU(statements, std::nullopt, 13, TCommandInfo(1135), QStringLiteral("shdzb"),
                                       kNote, err);
    QVERIFY(!ok);
    // The engine's own text, for the caller to word.
    QVERIFY2(err.contains(QStringLiteral("NOSUCHTABLE")), qPrintable(err));
    // The first two statements ran before the third failed; the unchanged snapshot shows that they
    // were rolled back with it.
    QCOMPARE(snapshot(), before);
    QCOMPARE(Dm1->commandList().Count(), 0);
    QVERIFY(!Dm1->SqlCon1.inTransaction());
    const QString log = logText();
    // The log must hold the expected entry and the failing statement after " sql:".
    QVERIFY(log.contains(QStringLiteral("201102131138")));
    QVERIFY(log.contains(QStringLiteral(" sql: insert into nosuchtable (x) values (1)")));
}

void TestStore::addWithoutRuleOrNumber_data()
{
    QTest::addColumn<QString>("bhw");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("logged");
    // A letter in the layout makes the rule unreadable, so the add stops before any insert.
    QTest::newRow("rule cannot be read") << QStringLiteral("4x23") << QStringLiteral("shdzb")
                                         << QStringLiteral("取得编号规则失败！") << QStringLiteral("201003162138");
    // An empty bhw adds no rule, so the default rule searches nosuchtable and that search fails.
    QTest::newRow("number search fails") << QString() << QStringLiteral("nosuchtable")
                                         << QStringLiteral("取得新编号失败！") << QStringLiteral("20100316");
}

void TestStore::addWithoutRuleOrNumber()
{
    QFETCH(QString, bhw);
    QFETCH(QString, table);
    QFETCH(QString, expected);
    QFETCH(QString, logged);
    if (!bhw.isEmpty())
        m_env->exec(QStringLiteral("insert into bhgz (stm, qz, bhw) values ('shdzb', 'SH', ") + QuotedStr(bhw) + u')');
    QString err, lsh;
    // The table passed to dmDjbcA decides where the number search runs; the statements themselves
    // insert into shdzb.
    QVERIFY(!Dm1->dmDjbcA(newNoteStatements(), std::nullopt, 12, TCommandInfo(1134), table, err, lsh));
    QCOMPARE(err, expected);
    // No header reaches shdzb and nothing is queued when the number cannot be made.
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
    QCOMPARE(Dm1->commandList().Count(), 0);
    QVERIFY(!Dm1->SqlCon1.inTransaction());
    QVERIFY(logText().contains(logged));
}

void TestStore::numbersGoOnPastAFullSequence()
{
    // A one-digit sequence is full after 9: the numbers grow by a digit and
    // each save sees the longer ones before it, so none is refused.
    m_env->exec(QStringLiteral("insert into bhgz (stm, qz, bhw) values ('shdzb', 'No.', '4221')"));
    // addNote writes No. + lsh as the number; the update replaces it with the last one-digit
    // number of the day, 9.
    addNote(QStringLiteral("20110305000000009"), 1, 0);
    m_env->exec(QStringLiteral("update shdzb set djbh = 'No.201103059'"));
    for (const char *expected : {"No.2011030510", "No.2011030511"}) {
        QString err, lsh;
        // Each pass moves the clock one millisecond, so every save gets its own lsh.
        Clock::setFixed(Clock::now().addMSecs(1));
        QVERIFY2(Dm1->dmDjbcA(newNoteStatements(), std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err,
                              lsh),
                 qPrintable(err));
        QCOMPARE(m_env->scalar(QStringLiteral("select djbh from shdzb where lsh = ") + QuotedStr(lsh)).toString(),
                 QLatin1StringView(expected));
    }
    // One command is queued per successful save.
    QCOMPARE(Dm1->commandList().Count(), 2);
}

void TestStore::statusRules_data()
{
    // Each row gives the operation, the note's starting yx and ydy, the expected result and error
    // text, and the yx and remark afterwards.
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("yx"); // -1: no such note
    QTest::addColumn<int>("ydy");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("yxAfter"); // -1: the note is gone
    QTest::addColumn<QString>("bzAfter");

    const QString none;
    const QString voided = QStringLiteral("此单据已作废！");
    const QString missing = QStringLiteral("此单据不存在！");
    const QString printedReplace = QStringLiteral("此单据已打印，如需修改请先将本单置为未打印！");
    const QString printedDelete = QStringLiteral("此单据已打印，如需删除请先将本单置未打印！");
    const QString printedVoid = QStringLiteral("此单据已打印，如需作废请先将本单置为未打印！");
    const QString oldBz = QStringLiteral("old");
    const QString replace = QStringLiteral("replace");
    const QString del = QStringLiteral("delete");
    const QString voidOp = QStringLiteral("void");
    const QString restore = QStringLiteral("restore");
    const QString newBz = QStringLiteral("new");

    // op, yx, ydy → result, error text, yx and remark afterwards
    QTest::newRow("replace valid") << replace << 1 << 0 << true << none << 1 << newBz;
    QTest::newRow("replace valid printed") << replace << 1 << 1 << false << printedReplace << 1 << oldBz;
    QTest::newRow("replace void") << replace << 0 << 0 << false << voided << 0 << oldBz;
    QTest::newRow("replace void printed") << replace << 0 << 1 << false << voided << 0 << oldBz;
    QTest::newRow("replace missing") << replace << -1 << 0 << false << missing << -1 << none;

    // Delete refuses only a printed note, whatever its yx. A missing note counts as already
    // deleted and succeeds.
    QTest::newRow("delete valid") << del << 1 << 0 << true << none << -1 << none;
    QTest::newRow("delete valid printed") << del << 1 << 1 << false << printedDelete << 1 << oldBz;
    QTest::newRow("delete void") << del << 0 << 0 << true << none << -1 << none;
    QTest::newRow("delete void printed") << del << 0 << 1 << false << printedDelete << 0 << oldBz;
    QTest::newRow("delete missing: already gone") << del << -1 << 0 << true << none << -1 << none;

    // Void checks ydy before yx. Voiding a note whose yx is already 0 succeeds without change.
    QTest::newRow("void valid") << voidOp << 1 << 0 << true << none << 0 << oldBz;
    QTest::newRow("void valid printed") << voidOp << 1 << 1 << false << printedVoid << 1 << oldBz;
    QTest::newRow("void void: no change") << voidOp << 0 << 0 << true << none << 0 << oldBz;
    QTest::newRow("void void printed: printed check first") << voidOp << 0 << 1 << false << printedVoid << 0 << oldBz;
    QTest::newRow("void missing") << voidOp << -1 << 0 << false << missing << -1 << none;

    // Restore ignores ydy, sets yx back to 1 and fails only when the note is missing.
    QTest::newRow("restore valid: no change") << restore << 1 << 0 << true << none << 1 << oldBz;
    QTest::newRow("restore valid printed: no change") << restore << 1 << 1 << true << none << 1 << oldBz;
    QTest::newRow("restore void") << restore << 0 << 0 << true << none << 1 << oldBz;
    QTest::newRow("restore void printed") << restore << 0 << 1 << true << none << 1 << oldBz;
    QTest::newRow("restore missing") << restore << -1 << 0 << false << missing << -1 << none;
}

void TestStore::statusRules()
{
    QFETCH(QString, op);
    QFETCH(int, yx);
    QFETCH(int, ydy);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(int, yxAfter);
    QFETCH(QString, bzAfter);

    // Another note stays untouched whatever happens.
    addNote(QStringLiteral("20110301080000002"), 1, 0);
    if (yx >= 0)
        addNote(kNote, yx, ydy);
    const QString before = snapshot();

    // err starts as stale, so a success must clear it to an empty string.
    QString err = QStringLiteral("stale");
    QCOMPARE(runOperation(op, err), ok);
    QCOMPARE(err, error);
    QVERIFY(!Dm1->SqlCon1.inTransaction());
    // Successes that change nothing, such as deleting a missing note, still queue a command.
    QCOMPARE(Dm1->commandList().Count(), ok ? 1 : 0);
    if (!ok)
        QCOMPARE(snapshot(), before);

    const QString where = QStringLiteral("where lsh = ") + QuotedStr(kNote);
    if (yxAfter < 0) {
        QCOMPARE(m_env->count(QStringLiteral("shdzb"), where), 0);
        // A deleted header takes its lines with it.
        QCOMPARE(m_env->count(QStringLiteral("shdcb"), where), 0);
    } else {
        // None of these operations changes ydy. spmc follows bz because a replace rewrites both.
        QCOMPARE(m_env->scalar(QStringLiteral("select yx from shdzb ") + where).toInt(), yxAfter);
        QCOMPARE(m_env->scalar(QStringLiteral("select bz from shdzb ") + where).toString(), bzAfter);
        QCOMPARE(m_env->scalar(QStringLiteral("select spmc from shdcb ") + where).toString(), bzAfter);
        QCOMPARE(m_env->scalar(QStringLiteral("select ydy from shdzb ") + where).toInt(), ydy);
    }
    QCOMPARE(m_env->count(QStringLiteral("shdzb"), QStringLiteral("where lsh = '20110301080000002' and yx = 1")), 1);

    // A refusal leaves no transaction behind: the next change goes through.
    QString next;
    QVERIFY(Dm1->dmExcSql({QStringLiteral("insert into khmc (khmc) values ('x')")}, std::nullopt, next,
                          TCommandInfo(-1), 2));
}

void TestStore::refusedWithoutPermission()
{
    addNote(kNote, 1, 0);
    // The stored permission string of this user is overwritten so that each of the five operations
    // below is refused with the name of the permission it needs.
    m_env->exec(QStringLiteral("update czy set qx = '0110000000000000000000' where ygxm = '管理员'"));
    const QString before = snapshot();
    QString err, lsh;
    QVERIFY(!Dm1->dmDjbcA(newNoteStatements(), std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err, lsh));
    QCOMPARE(err, QStringLiteral("该操作需要：送货单添加 权限"));
    const QList<QPair<QString, QString>> ops{{QStringLiteral("replace"), QStringLiteral("送货单修改")},
                                             {QStringLiteral("delete"), QStringLiteral("送货单删除")},
                                             {QStringLiteral("void"), QStringLiteral("送货单作废")},
                                             {QStringLiteral("restore"), QStringLiteral("送货单恢复")}};
    for (const auto &[op, name] : ops) {
        // The note is valid and unprinted, so only the missing permission can refuse these
        // operations.
        QVERIFY(!runOperation(op, err));
        QCOMPARE(err, QStringLiteral("该操作需要：") + name + QStringLiteral(" 权限"));
    }
    // The refusals change no row and queue no command.
    QCOMPARE(snapshot(), before);
    QCOMPARE(Dm1->commandList().Count(), 0);
}

void TestStore::voidAndRestoreCarryTheirRefreshResults()
{
    addNote(kNote, 1, 0);
    // One refresh select runs after each change, so the two queued commands carry yx as it stood
    // after the void and after the restore.
    const TSyncSqlArr refresh = QStringList{QStringLiteral("select lsh, yx from shdzb where lsh = '") + kNote + u'\''};
    QString err;
    QVERIFY(runOperation(QStringLiteral("void"), err, refresh));
    QVERIFY(runOperation(QStringLiteral("restore"), err, refresh));
    QCOMPARE(Dm1->commandList().Count(), 2);
    TCommandInfo first = queuedCommand();
    // The void's command shows yx 0. Once it is dropped, the restore's command shows 1.
    QCOMPARE(first.NeiRon->at(0).value(0, u"yx").toInt(), 0);
    Dm1->commandList().DelFirstCommand();
    QCOMPARE(queuedCommand().NeiRon->at(0).value(0, u"yx").toInt(), 1);
    // Deleting refreshes nothing.
    Dm1->commandList().DelFirstCommand();
    QVERIFY(runOperation(QStringLiteral("delete"), err));
    // The queue is empty before the delete, so the head is the delete's own command: no refresh
    // results and message 1136.
    QVERIFY(!queuedCommand().NeiRon);
    QCOMPARE(queuedCommand().MessageID, 1136);
}

// QTEST_MAIN creates the application object that QtTest chooses for the linked Qt modules.
QTEST_MAIN(TestStore)
#include "tst_store.moc"
