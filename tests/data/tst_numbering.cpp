/*
 * Checks how the next document number comes from a bhgz rule, the pinned day and the numbers
 * already stored. The nextNumber rows seed bhgz and shdzb through addRules and addNumbers, move
 * Clock to a day, then ask Dm1->dmGetNewBianHao for the next shdzb number. Other cases read a rule
 * through GetBianHaoGuiZe or readRuleDigits, or build numbers directly with defaultNumberingRule,
 * numberBase and numberWithSequence. init opens a fresh account set before each test function and
 * cleanup drops it. Log checks read the whole log file after the call under test.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/BianHaoGuiZeInfo.h"
#include "data/My_Classes.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "platform/host/Clock.h"

#include <QFile>
#include <QTest>

namespace {

// Reads the whole log as UTF-8. A log that cannot be opened gives an empty string, so a later
// contains() check fails instead of the test breaking.
QString logText()
{
    QFile log(AppInfo.LogFile);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

// QtTest runs init before and cleanup after each private slot, and a slot named X_data supplies
// the rows for X.
class TestNumbering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void nextNumber_data();
    void nextNumber();
    void readsRule_data();
    void readsRule();
    void unreadableRuleGivesNoNumber();
    void failingSearchGivesNoNumber();
    void numberParts();
    void busyDayKeepsSaving();
    void busiestPeriod_data();
    void busiestPeriod();

private:
    // Rows of bhgz as "stm|qz|bhw".
    void addRules(const QStringList &rules);
    // Inserts each string as a djbh of shdzb. Row n gets lsh n padded with zeros to 17 characters
    // (row 1 gets 00000000000000001), so lsh values never collide, whatever the numbers are.
    void addNumbers(const QStringList &numbers);

    // Created in init and deleted in cleanup, so no test function sees another's rows.
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestNumbering::init()
{
    // The dialog host is created before the environment, and cleanup deletes them in reverse
    // order.
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // Pinning 2011-03-05 gives the date part 20110305 in the expected numbers. nextNumber and
    // busyDayKeepsSaving move the clock again for their own cases.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 11, 12, 345)));
}

void TestNumbering::cleanup()
{
    delete m_env;
    delete m_host;
}

void TestNumbering::addRules(const QStringList &rules)
{
    for (const QString &rule : rules) {
        // Each rule must hold three '|'-separated parts: table name, prefix and layout. QuotedStr
        // keeps a quote in a prefix, such as O'K, part of the stored value.
        const QStringList parts = rule.split(u'|');
        m_env->exec(QStringLiteral("insert into bhgz (stm, qz, bhw) values (") + QuotedStr(parts[0]) + u','
                    + QuotedStr(parts[1]) + u',' + QuotedStr(parts[2]) + u')');
    }
}

void TestNumbering::addNumbers(const QStringList &numbers)
{
    int serial = 0;
    for (const QString &djbh : numbers) {
        const QString lsh = QString::number(++serial).rightJustified(17, u'0');
        m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh) values (") + QuotedStr(lsh) + u',' + QuotedStr(djbh)
                    + u')');
    }
}

// The four layout digits of bhw set, in order, the widths of the year, month, day and sequence
// parts, as the expected values show. With no rule the default gives No. + 2011 + 03 + 05 + 001 =
// No.20110305001.
void TestNumbering::nextNumber_data()
{
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    const QDate day(2011, 3, 5);
    const QStringList none;
    QTest::newRow("empty bhgz: default rule with the day")
        << none << none << day << QStringLiteral("No.20110305001");
    QTest::newRow("rule of another document kind is not used")
        << QStringList{QStringLiteral("other|OT|2003")} << none << day << QStringLiteral("No.20110305001");
    // When two rows exist for the same table, neither is picked; the default rule is used, as when
    // there is none.
    QTest::newRow("two rows for the key: default rule")
        << QStringList{QStringLiteral("shdzb|A|2003"), QStringLiteral("shdzb|B|2003")} << none << day
        << QStringLiteral("No.20110305001");
    // Layout 2003 means a two-digit year, no month or day and a three-digit sequence: SH + 11 +
    // 001.
    QTest::newRow("2003 with prefix SH: two-digit year only")
        << QStringList{QStringLiteral("shdzb|SH|2003")} << none << day << QStringLiteral("SH11001");
    // Only numbers starting with the prefix and this year are searched. SH10999 from 2010 is
    // therefore skipped, and SH11007 leads to SH11008 even on the last day of the year.
    QTest::newRow("2003 continues within the year")
        << QStringList{QStringLiteral("shdzb|SH|2003")}
        << QStringList{QStringLiteral("SH11007"), QStringLiteral("SH10999")} << QDate(2011, 12, 31)
        << QStringLiteral("SH11008");
    QTest::newRow("2003 restarts in a new year")
        << QStringList{QStringLiteral("shdzb|SH|2003")} << QStringList{QStringLiteral("SH11007")}
        << QDate(2012, 1, 1) << QStringLiteral("SH12001");
    // Out-of-range digits fall back to 4, 2, 2 and 4, so this sequence gets four digits (0001)
    // instead of the default three.
    QTest::newRow("9999 reads as 4, 2, 2, 4")
        << QStringList{QStringLiteral("shdzb|X|9999")} << none << day << QStringLiteral("X201103050001");
    QTest::newRow("layout shorter than four characters reads as 4223")
        << QStringList{QStringLiteral("shdzb|Q|42")} << none << day << QStringLiteral("Q20110305001");
    // Only 4206 is read: a four-digit year, a two-digit month, no day and a six-digit sequence,
    // giving Q + 2011 + 03 + 000001.
    QTest::newRow("layout longer than four: first four count")
        << QStringList{QStringLiteral("shdzb|Q|420615")} << none << day << QStringLiteral("Q201103000001");
    // With the same 4206 layout, the month's stored sequence 000041 is followed by 000042.
    QTest::newRow("month only, six digits")
        << QStringList{QStringLiteral("shdzb|M-|4206")} << QStringList{QStringLiteral("M-201103000041")} << day
        << QStringLiteral("M-201103000042");
    // The highest stored sequence counts, not the last inserted: 009 and 001 lead to 010.
    QTest::newRow("after No.20110305009 comes 010")
        << none << QStringList{QStringLiteral("No.20110305009"), QStringLiteral("No.20110305001")} << day
        << QStringLiteral("No.20110305010");
    // Only numbers of the full width are seen: the longer one is ignored.
    QTest::newRow("a longer number beside 002 is ignored")
        << none << QStringList{QStringLiteral("No.201103051234"), QStringLiteral("No.20110305002")} << day
        << QStringLiteral("No.20110305003");
    // The day is part of the searched text, so numbers of 2011-03-04 start no count on the 5th.
    QTest::newRow("yesterday's numbers do not count")
        << none << QStringList{QStringLiteral("No.20110304077")} << day << QStringLiteral("No.20110305001");
    // 999 fills the three-digit sequence, so 1000 is written without padding and is one character
    // longer.
    QTest::newRow("last of the width: the next is one character longer")
        << none << QStringList{QStringLiteral("No.20110305999")} << day << QStringLiteral("No.201103051000");
    // Once the width is used up the numbers grow by a digit and must go on
    // from the longer ones already made, or every later save gets one number.
    const QStringList oneDigit{QStringLiteral("shdzb|No.|4221")};
    // Layout 4221 leaves a single sequence digit after No.20110305, so 9 is already the last
    // number of that width.
    QTest::newRow("one digit: after 9 comes 10")
        << oneDigit << QStringList{QStringLiteral("No.201103059")} << day << QStringLiteral("No.2011030510");
    QTest::newRow("one digit: after 10 and 11 comes 12")
        << oneDigit
        << QStringList{QStringLiteral("No.201103059"), QStringLiteral("No.2011030511"), QStringLiteral("No.2011030510")}
        << day << QStringLiteral("No.2011030512");
    // 99 is the highest two-digit sequence, so 100 follows and the number grows by another digit.
    QTest::newRow("one digit: past 99 comes 100")
        << oneDigit << QStringList{QStringLiteral("No.201103059"), QStringLiteral("No.2011030599")} << day
        << QStringLiteral("No.20110305100");
    // Both the three-digit 999 and the four-digit 1000 are read, and the higher one, 1000, leads
    // to 1001.
    QTest::newRow("after 999 and 1000 comes 1001")
        << none << QStringList{QStringLiteral("No.20110305999"), QStringLiteral("No.201103051000")} << day
        << QStringLiteral("No.201103051001");
    // Zero-padded numbers of an earlier, wider rule and numbers with letters
    // neither hold the count back nor break it.
    QTest::newRow("one digit: longer numbers of another kind beside 10")
        << oneDigit
        << QStringList{QStringLiteral("No.201103059"), QStringLiteral("No.20110305000012"),
                       QStringLiteral("No.2011030510"), QStringLiteral("No.20110305X1")}
        << day << QStringLiteral("No.2011030511");
    // A sequence of abc reads as 0, so the next number is 001, as on an empty day.
    QTest::newRow("a sequence that is not a number counts as 0")
        << none << QStringList{QStringLiteral("No.20110305abc")} << day << QStringLiteral("No.20110305001");
    // The stored O'K11004 is found despite the quote, so the next number is O'K11005.
    QTest::newRow("quote in the prefix")
        << QStringList{QStringLiteral("shdzb|O'K|2003")} << QStringList{QStringLiteral("O'K11004")} << day
        << QStringLiteral("O'K11005");
    // Pattern characters in a prefix are plain characters: Az's numbers must
    // not be taken for A_'s.
    QTest::newRow("underscore in the prefix")
        << QStringList{QStringLiteral("shdzb|A_|4223")}
        << QStringList{QStringLiteral("Az20110305999"), QStringLiteral("A_20110305001")} << day
        << QStringLiteral("A_20110305002");
    // Nx20110305zzz differs in its second character and is not counted, so N%...004 is followed by
    // 005.
    QTest::newRow("percent in the prefix")
        << QStringList{QStringLiteral("shdzb|N%|4223")}
        << QStringList{QStringLiteral("N%20110305004"), QStringLiteral("Nx20110305zzz")} << day
        << QStringLiteral("N%20110305005");
    // Layout 4203 gives year and month with a three-digit sequence after the two-character prefix:
    // 201103012 is followed by 201103013.
    QTest::newRow("Chinese prefix")
        << QStringList{QStringLiteral("shdzb|送货|4203")} << QStringList{QStringLiteral("送货201103012")} << day
        << QStringLiteral("送货201103013");
}

// Rules and numbers go in before the clock moves to 09:00 of the row's day. The day decides both
// the date part and which stored numbers count.
void TestNumbering::nextNumber()
{
    QFETCH(QStringList, rules);
    QFETCH(QStringList, existing);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    addRules(rules);
    addNumbers(existing);
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    QCOMPARE(Dm1->dmGetNewBianHao(QStringLiteral("shdzb")), expected);
}

// Out-of-range layout digits fall back to 4, 2, 2 and 4, while an empty layout gives the default
// 4, 2, 2, 3. A zero is kept as a width, as 2006 and 2200 show.
void TestNumbering::readsRule_data()
{
    QTest::addColumn<QString>("bhw");
    QTest::addColumn<QList<int>>("digits"); // Nian, Yue, Ri, Sun

    QTest::newRow("4223") << QStringLiteral("4223") << QList<int>{4, 2, 2, 3};
    QTest::newRow("2006") << QStringLiteral("2006") << QList<int>{2, 0, 0, 6};
    QTest::newRow("9999: each digit out of range") << QStringLiteral("9999") << QList<int>{4, 2, 2, 4};
    // 3, 1, 1 and 7 are each out of range and map to 4, 2, 2 and 4, the same as 9999.
    QTest::newRow("3117") << QStringLiteral("3117") << QList<int>{4, 2, 2, 4};
    QTest::newRow("2200") << QStringLiteral("2200") << QList<int>{2, 2, 0, 0};
    QTest::newRow("empty") << QString() << QList<int>{4, 2, 2, 3};
}

// The single bhgz row for shdzb is read into rule. MinCen and QianZui come back as the table name
// and the prefix, unchanged.
void TestNumbering::readsRule()
{
    QFETCH(QString, bhw);
    QFETCH(QList<int>, digits);
    addRules({QStringLiteral("shdzb|P|") + bhw});
    TBianHaoGuiZeInfo rule;
    QVERIFY(GetBianHaoGuiZe(Dm1->SqlCon1, QStringLiteral("shdzb"), rule));
    QCOMPARE(rule.MinCen, QStringLiteral("shdzb"));
    QCOMPARE(rule.QianZui, QStringLiteral("P"));
    QCOMPARE((QList<int>{rule.Nian, rule.Yue, rule.Ri, rule.Sun}), digits);
}

// A letter in the layout makes the rule read fail. dmGetNewBianHao then returns an empty string
// instead of using the default rule, and the log must hold the expected entry.
void TestNumbering::unreadableRuleGivesNoNumber()
{
    // Only a hand-edited row holds letters; no number is better than a guess.
    addRules({QStringLiteral("shdzb|SH|4a23")});
    TBianHaoGuiZeInfo rule;
    QVERIFY(!GetBianHaoGuiZe(Dm1->SqlCon1, QStringLiteral("shdzb"), rule));
    QCOMPARE(Dm1->dmGetNewBianHao(QStringLiteral("shdzb")), QString());
    QVERIFY(logText().contains(QStringLiteral("201003162138")));
}

// nosuchtable has no rule row, so the default prefix No. and the pinned day form the search. Its
// failure yields no number, and the log holds the failing select, which matches stored numbers
// with starting with.
void TestNumbering::failingSearchGivesNoNumber()
{
    QCOMPARE(Dm1->dmGetNewBianHao(QStringLiteral("nosuchtable")), QString());
    const QString log = logText();
    QVERIFY(log.contains(QStringLiteral("20100316")));
    QVERIFY(log.contains(QStringLiteral(" sql:select djbh from nosuchtable where djbh starting with 'No.20110305'")));
}

// Builds numbers without the database. numberBase joins the prefix with the year, month and day
// parts, and numberWithSequence pads the sequence to its width.
void TestNumbering::numberParts()
{
    const TBianHaoGuiZeInfo rule = defaultNumberingRule(QStringLiteral("shdzb"));
    QCOMPARE(rule.QianZui, QStringLiteral("No."));
    QCOMPARE((QList<int>{rule.Nian, rule.Yue, rule.Ri, rule.Sun}), (QList<int>{4, 2, 2, 3}));
    TBianHaoGuiZeInfo shortRule = rule;
    shortRule.Nian = 2;
    shortRule.Yue = 0;
    shortRule.Sun = 4;
    // With widths 2, 0, 2 and 4 on 2011-03-05, the base is No. + 11 + 05 = No.1105. Sequence 1
    // pads to 0001, while 12345 is wider than four digits and is written whole, not cut.
    QCOMPARE(numberBase(shortRule, QDate(2011, 3, 5)), QStringLiteral("No.1105"));
    QCOMPARE(numberWithSequence(shortRule, QDate(2011, 3, 5), 1), QStringLiteral("No.11050001"));
    QCOMPARE(numberWithSequence(shortRule, QDate(2011, 3, 5), 12345), QStringLiteral("No.110512345"));
}

void TestNumbering::busyDayKeepsSaving()
{
    // One sequence digit: the eleventh note of a day and those after it save
    // with numbers of their own.
    addRules({QStringLiteral("shdzb|No.|4221")});
    QStringList numbers;
    for (int n = 0; n < 13; ++n) {
        // Each pass pins the clock one millisecond later, so every save runs at its own instant.
        Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 0, 0, n)));
        QString err, lsh;
        // dmDjbcA fills both placeholders with the new lsh and number, and the lsh it returns then
        // finds the row just written.
        QVERIFY2(Dm1->dmDjbcA({QStringLiteral("insert into shdzb (lsh, djbh) values ('||L|S|H||', '||D|J|B|H||')")},
                              std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err, lsh),
                 qPrintable(err));
        numbers << m_env->scalar(QStringLiteral("select djbh from shdzb where lsh = '") + lsh + u'\'').toString();
    }
    // Layout 4221 starts at No.201103051. The tenth save (index 9) writes 10 and the thirteenth
    // writes 13, so no save repeats a number.
    QCOMPARE(numbers.first(), QStringLiteral("No.201103051"));
    QCOMPARE(numbers.at(9), QStringLiteral("No.2011030510"));
    QCOMPARE(numbers.last(), QStringLiteral("No.2011030513"));
}

// The expected value is the largest note count within one period of the rule's date parts, summed
// from the per-day counts in busiestPeriod.
void TestNumbering::busiestPeriod_data()
{
    QTest::addColumn<QString>("bhw");
    QTest::addColumn<qint64>("busiest");
    // By day, the busiest single day is 2011-03-04 with 5.
    QTest::newRow("by day") << "4223" << qint64(5);
    // By month, March 2011 holds 5 + 2 = 7.
    QTest::newRow("by month") << "4203" << qint64(7);
    // By year, 2011 holds 5 + 2 + 2 = 9, more than 2012's 4.
    QTest::newRow("by year") << "4003" << qint64(9);
    // A two-digit year still groups by year and gives the same 9.
    QTest::newRow("two-digit year, by year") << "2003" << qint64(9);
}

void TestNumbering::busiestPeriod()
{
    QFETCH(QString, bhw);
    QFETCH(qint64, busiest);
    // 5 + 2 notes in March 2011, 2 in April 2011, 4 in March 2012.
    const QMap<QDate, qint64> perDay{{QDate(2011, 3, 4), 5}, {QDate(2011, 3, 5), 2}, {QDate(2011, 4, 5), 2},
                                     {QDate(2012, 3, 4), 4}};
    TBianHaoGuiZeInfo rule;
    // readRuleDigits reads the layout straight into rule, with no bhgz row involved.
    QVERIFY(readRuleDigits(bhw, rule));
    QCOMPARE(::busiestPeriod(rule, perDay), busiest);
    // All four layouts end in 3, so the sequence holds at most 999 numbers.
    QCOMPARE(sequenceCapacity(rule), qint64(999));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
