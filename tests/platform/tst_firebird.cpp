/*
 * Tests FbConnection against a real database file that init creates in a fresh temporary folder
 * for every test, with one table t whose columns cover varchar, numeric(18,4), date, timestamp,
 * smallint, a binary blob, a text blob and char(5). The tests then check exact value round trips,
 * nulls, positional values bound to named placeholders, blobs, rollback, the engine's error text
 * and code, forced writes, and prepared statements inside and outside a transaction. cleanup
 * closes the connection before it deletes the folder, and the database file goes with the folder.
 */
#include "platform/firebird/FbConnection.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestFirebird : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void valuesRoundTripExactly();
    void blobParameterAndNamedPlaceholders();
    void transactionRollsBack();
    void errorsCarryTheEngineText();
    void forcedWritesAreOn();
    void preparedStatementsRunMany();

private:
    // Created anew in init, so no test sees another test's database; cleanup deletes it only after
    // the connection is closed.
    QTemporaryDir *m_dir = nullptr;
    FbConnection m_con;
};

void TestFirebird::init()
{
    m_dir = new QTemporaryDir;
    FbConnection::Params p;
    p.database = m_dir->filePath(QStringLiteral("t.fdb"));
    p.password = QStringLiteral("x");
    FbError e;
    QVERIFY2(m_con.create(p, 8192, &e), qPrintable(e.message));
    QVERIFY(m_con.execute(QStringLiteral("create table t (id integer not null primary key, name varchar(20), "
                                         "amt numeric(18,4), d date, ts timestamp, flag smallint, b blob sub_type 0, "
                                         "memo blob sub_type 1, c char(5))"),
                          &e));
}

void TestFirebird::cleanup()
{
    // The file must be closed before the temporary folder that holds it is removed.
    m_con.close();
    delete m_dir;
    m_dir = nullptr;
}

void TestFirebird::valuesRoundTripExactly()
{
    FbError e;
    // The doubled quote is SQL escaping, so the stored name holds a single quote.
    // 922337203685477.5807 at four decimals is 9223372036854775807 units, the largest qint64,
    // which is checked below.
    QVERIFY2(m_con.execute(QStringLiteral("insert into t (id, name, amt, d, ts, flag, memo, c) values "
                                          "(1, '中文''名🚀', 922337203685477.5807, '2012-2-29', "
                                          "'2011-12-31 23:59:59.9990', 1, '长文本', 'ab')"),
                           &e),
             qPrintable(e.message));
    QVERIFY(m_con.execute(QStringLiteral("insert into t (id) values (2)"), &e));
    DataPacket p;
    QVERIFY2(m_con.query(QStringLiteral("select id, name, amt, d, ts, flag, b, memo, c from t order by id"), &p, &e),
             qPrintable(e.message));
    QCOMPARE(p.rows.size(), 2);
    QCOMPARE(p.fields[1].type, FieldType::String);
    QCOMPARE(p.fields[1].size, 20);
    QCOMPARE(p.fields[2].type, FieldType::Decimal);
    QCOMPARE(p.rows[0][0].toLongLong(), 1);
    QCOMPARE(p.rows[0][1].toString(), QStringLiteral("中文'名🚀"));
    QCOMPARE(p.rows[0][2].value<Decimal>().units(), std::numeric_limits<qint64>::max());
    QCOMPARE(p.rows[0][3].toDate(), QDate(2012, 2, 29));
    // The stored fraction .9990 comes back as 999 milliseconds.
    QCOMPARE(p.rows[0][4].toDateTime(), QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59, 999)));
    QCOMPARE(p.rows[0][5].toLongLong(), 1);
    QCOMPARE(p.rows[0][7].toString(), QStringLiteral("长文本"));
    QCOMPARE(p.rows[0][8].toString(), QStringLiteral("ab"));
    // Row 2 sets only id, so every other column must come back as an invalid QVariant; a failure
    // names the field.
    for (int f = 1; f < p.fields.size(); ++f)
        QVERIFY2(!p.rows[1][f].isValid(), qPrintable(p.fields[f].name));
    QVERIFY(m_con.query(QStringLiteral("select count(*) as jls from t"), &p, &e));
    // The unquoted alias jls is reported in upper case, as Firebird folds unquoted identifiers.
    QCOMPARE(p.fields[0].name, QStringLiteral("JLS"));
    QCOMPARE(p.rows[0][0].toLongLong(), 2);
}

void TestFirebird::blobParameterAndNamedPlaceholders()
{
    // Byte i is i*7 mod 256. Because 7 and 256 share no factor, every byte value occurs, so any
    // changed or dropped byte shows.
    QByteArray bytes(100000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    FbError e;
    // The quoted ':not_a_param' is text, not a placeholder, so the single value binds to :mbb
    // only.
    QVERIFY2(m_con.execute(QStringLiteral("insert into t (id, name, b) values (3, ':not_a_param', :mbb)"), &e, {bytes}),
             qPrintable(e.message));
    DataPacket p;
    QVERIFY(m_con.query(QStringLiteral("select name, b from t where id = :id"), &p, &e, {3}));
    QCOMPARE(p.rows[0][0].toString(), QStringLiteral(":not_a_param"));
    QCOMPARE(p.rows[0][1].toByteArray(), bytes);
    // A statement with a placeholder but no values must fail rather than run.
    QVERIFY(!m_con.execute(QStringLiteral("insert into t (id) values (:a)"), &e, {}));
}

void TestFirebird::transactionRollsBack()
{
    FbError e;
    QVERIFY(m_con.beginTransaction(&e));
    QVERIFY(m_con.execute(QStringLiteral("insert into t (id) values (10)"), &e));
    // The duplicate key fails inside the transaction. The rollback then also undoes the first
    // insert, so the count below is 0.
    QVERIFY(!m_con.execute(QStringLiteral("insert into t (id) values (10)"), &e));
    m_con.rollback();
    DataPacket p;
    QVERIFY(m_con.query(QStringLiteral("select count(*) from t"), &p, &e));
    QCOMPARE(p.rows[0][0].toLongLong(), 0);
    int affected = -1;
    // The optional out parameter reports 0 affected rows when nothing matches.
    QVERIFY(m_con.execute(QStringLiteral("delete from t where id = 99"), &e, {}, &affected));
    QCOMPARE(affected, 0);
}

void TestFirebird::errorsCarryTheEngineText()
{
    FbError e;
    QVERIFY(m_con.execute(QStringLiteral("insert into t (id) values (1)"), &e));
    QVERIFY(!m_con.execute(QStringLiteral("insert into t (id) values (1)"), &e));
    QVERIFY(e.message.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")));
    // -803 is the engine's SQLCODE for a duplicate key.
    QCOMPARE(e.sqlCode, -803);
    // 21 characters into varchar(20) must be refused with a truncation error, not cut silently.
    QVERIFY(!m_con.execute(QStringLiteral("insert into t (id, name) values (5, '%1')").arg(QString(21, u'x')), &e));
    QVERIFY(e.message.contains(QStringLiteral("truncation")));
    // A null packet is accepted, and the unknown column still fails the query.
    QVERIFY(!m_con.query(QStringLiteral("select nosuch from t"), nullptr, &e));
}

void TestFirebird::forcedWritesAreOn()
{
    bool on = false;
    // The return value says whether the setting could be read; the setting itself comes back
    // through the pointer.
    QVERIFY(m_con.forcedWrites(&on));
    QVERIFY(on);
}

void TestFirebird::preparedStatementsRunMany()
{
    FbError e;
    auto insert = m_con.prepare(QStringLiteral("insert into t (id, name, amt, d) values (:id, :name, :amt, :d)"), &e);
    QVERIFY2(insert, qPrintable(e.message));
    QVERIFY(m_con.beginTransaction(&e));
    for (int i = 1; i <= 100; ++i)
        QVERIFY(insert->execute({i, QStringLiteral("名%1").arg(i), QVariant::fromValue(Decimal::fromUnits(i)),
                                 QDate(2011, 3, 5)},
                                &e));
    // A failed execution leaves the transaction usable: the commit that follows still keeps all
    // 100 rows.
    QVERIFY(!insert->execute({1, QString(), QVariant(), QVariant()}, &e)); // duplicate key
    QVERIFY(m_con.commit(&e));
    DataPacket p;
    QVERIFY(m_con.query(QStringLiteral("select count(*), sum(amt) from t"), &p, &e));
    QCOMPARE(p.rows[0][0].toLongLong(), 100);
    // Decimal::fromUnits(i) at four decimals is i/10000. The units 1..100 sum to 5050, which is
    // 0.5050, printed as "0.505".
    QCOMPARE(p.rows[0][1].value<Decimal>().toString(), QStringLiteral("0.505"));
    // Outside a transaction each execution commits on its own.
    QVERIFY(insert->execute({101, QStringLiteral("x"), QVariant(), QVariant()}, &e));
    // The insert made outside a transaction is visible at once, so the count is 101.
    QVERIFY(m_con.query(QStringLiteral("select count(*) from t"), &p, &e));
    QCOMPARE(p.rows[0][0].toLongLong(), 101);
}

QTEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"
