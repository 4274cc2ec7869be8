/*
 * Exercises the client dataset layer through QtTest: a fixed-point Decimal, pattern-based
 * formatting of numbers and dates, XML round trips of a DataPacket, and ClientDataSet filtering,
 * locating and cursor moves, plus a DataSetModel that must track the dataset. Each `_data` slot
 * fills a table whose columns are read by `QFETCH` in the slot of the same name without the
 * suffix. The expected values here are the contract for these libraries, so they also document how
 * rounding, overflow and null handling behave.
 */
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Format.h"

#include <QTest>

// Each private slot is run by `QTEST_GUILESS_MAIN` in declaration order, and each data-driven slot
// runs once per row added by its `_data` twin.
class TestDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decimalParse_data();
    void decimalParse();
    void decimalArithmetic();
    void decimalRoundsOnce_data();
    void decimalRoundsOnce();
    void formatFloat_data();
    void formatFloat();
    void formatDoubleRoundsOnce_data();
    void formatDoubleRoundsOnce();
    void formatDateTime();
    void xmlRoundTrip();
    void xmlRejectsDamage_data();
    void xmlRejectsDamage();
    void filterAndSum();
    void locateAndCursor();
    void modelFollowsDataSet();
};

void TestDataSet::decimalParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qlonglong>("units");
    // `units` counts ten-thousandths, so "12" becomes 120000 and "-0.0001" becomes -1.
    QTest::newRow("whole") << "12" << true << 120000LL;
    QTest::newRow("blanks around") << "  12.5 " << true << 125000LL;
    QTest::newRow("negative") << "-0.0001" << true << -1LL;
    QTest::newRow("leading point") << ".5" << true << 5000LL;
    // "12.34565" has five places. The fifth digit is a 5, so it rounds away from zero to 12.3457,
    // which is 123457 units.
    QTest::newRow("fifth place rounds half away") << "12.34565" << true << 123457LL;
    QTest::newRow("negative rounds away") << "-12.34565" << true << -123457LL;
    QTest::newRow("letters") << "12a" << false << 0LL;
    QTest::newRow("two points") << "1.2.3" << false << 0LL;
    QTest::newRow("empty") << "" << false << 0LL;
    QTest::newRow("sign only") << "-" << false << 0LL;
    QTest::newRow("inner blank") << "1 2" << false << 0LL;
    // This is exactly the qint64 maximum in units. "922337203685478" is one unit past it after
    // scaling, so it must fail rather than wrap.
    QTest::newRow("largest") << "922337203685477.5807" << true << 9223372036854775807LL;
    QTest::newRow("too large") << "922337203685478" << false << 0LL;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0LL;
}

void TestDataSet::decimalParse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qlonglong, units);
    const auto d = Decimal::parse(text);
    QCOMPARE(d.has_value(), valid);
    if (valid)
        QCOMPARE(d->units(), units);
}

void TestDataSet::decimalArithmetic()
{
    const Decimal price = *Decimal::parse(u"12.35");
    const Decimal qty = *Decimal::parse(u"2");
    // 12.35 × 2 keeps exact cents. `toString(places)` pads to the requested places.
    QCOMPARE(price.times(qty)->toString(2), QStringLiteral("24.70"));
    QCOMPARE(Decimal::parse(u"2.5")->toString(0), QStringLiteral("3"));
    QCOMPARE(Decimal::parse(u"-2.5")->toString(0), QStringLiteral("-3"));
    // A negative value that rounds to zero prints without a minus sign.
    QCOMPARE(Decimal::parse(u"-0.004")->toString(2), QStringLiteral("0.00"));
    // Unlike doubles, 0.1 + 0.2 is exactly 0.3 here. `toString()` with no argument drops trailing
    // zeros.
    QCOMPARE(Decimal::parse(u"0.1")->plus(*Decimal::parse(u"0.2"))->toString(), QStringLiteral("0.3"));
    // 9e11 squared is 8.1e23, far past the qint64 range of units, so `times` returns an empty
    // optional instead of a wrapped value.
    QVERIFY(!Decimal::parse(u"900000000000")->times(*Decimal::parse(u"900000000000")));
    QCOMPARE(Decimal::fromDouble(0.1)->units(), 1000);
}

using Ties = Decimal::Ties;
// Lets `Ties` be stored in a `QVariant`, which `addColumn<Ties>` and `QFETCH` require.
Q_DECLARE_METATYPE(Decimal::Ties)

// A value with more places than asked for is rounded once, from all its
// digits: going through four places first would turn 0.01499 into 0.0150
// and then 0.02. Doubles count by their shortest text (2.675 is 2.675).
void TestDataSet::decimalRoundsOnce_data()
{
    QTest::addColumn<QString>("text"); // parsed as text
    QTest::addColumn<double>("value"); // the same as a double
    QTest::addColumn<int>("places");
    QTest::addColumn<Ties>("ties");
    QTest::addColumn<QString>("expected");
    const Ties away = Ties::AwayFromZero;
    const Ties even = Ties::ToEven;
    QTest::newRow("just below half a cent") << "0.01499" << 0.01499 << 2 << away << "0.01";
    QTest::newRow("just above half a cent") << "12.34501" << 12.34501 << 2 << even << "12.35";
    QTest::newRow("below half at the fifth place") << "0.00004999" << 0.00004999 << 4 << away << "0";
    QTest::newRow("six places, nearest at four") << "1.234549" << 1.234549 << 4 << away << "1.2345";
    QTest::newRow("a tie goes away from zero") << "2.675" << 2.675 << 2 << away << "2.68";
    QTest::newRow("a tie goes to the even cent") << "0.125" << 0.125 << 2 << even << "0.12";
    QTest::newRow("odd cent tie goes up") << "0.135" << 0.135 << 2 << even << "0.14";
    QTest::newRow("negative tie to even") << "-0.125" << -0.125 << 2 << even << "-0.12";
    QTest::newRow("negative away") << "-0.125" << -0.125 << 2 << away << "-0.13";
    // 9.995 rounds away to 10.00. The trailing zeros are then dropped, so the expected text is
    // "10".
    QTest::newRow("whole yuan") << "9.995" << 9.995 << 2 << away << "10";
    // Under `ToEven`, 2.5 at zero places goes to 2, while `AwayFromZero` gives 3, as
    // `decimalArithmetic` shows.
    QTest::newRow("no places") << "2.5" << 2.5 << 0 << even << "2";
    QTest::newRow("tiny") << "0.0000001" << 1e-7 << 4 << away << "0";
    // Asking for four places rounds .123456 once to .1235, because the digits after the fourth
    // place are 56.
    QTest::newRow("large with places") << "123456789.123456" << 123456789.123456 << 4 << away << "123456789.1235";
}

void TestDataSet::decimalRoundsOnce()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(Ties, ties);
    QFETCH(QString, expected);
    // The text parse and the double conversion must reach the same string for every row, so
    // `fromDouble` cannot round through an intermediate representation that differs from the text.
    const auto parsed = Decimal::parse(text, places, ties);
    QVERIFY(parsed);
    QCOMPARE(parsed->toString(), expected);
    const auto converted = Decimal::fromDouble(value, places, ties);
    QVERIFY(converted);
    QCOMPARE(converted->toString(), expected);
}

void TestDataSet::formatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two places") << "0.00" << "12.346" << "12.35";
    // A point with no digits after it means zero places, so 12.5 rounds away to 13.
    QTest::newRow("no places with point") << "0." << "12.5" << "13";
    QTest::newRow("pads places") << "0.0000" << "1.5" << "1.5000";
    // The comma in the integer part turns on grouping by thousands.
    QTest::newRow("thousands") << "#,##0.00" << "1234567.891" << "1,234,567.89";
    QTest::newRow("negative") << "0.00" << "-3.456" << "-3.46";
    // -0.001 rounds to zero at two places and is printed without a sign.
    QTest::newRow("negative rounding to zero") << "0.00" << "-0.001" << "0.00";
    // Each `#` is an optional place, so 2.50 loses its trailing zero.
    QTest::newRow("optional digits") << "0.##" << "2.50" << "2.5";
    QTest::newRow("literal suffix") << "0.00'元'" << "5" << "5.00元";
    // The sections are for positive;negative;zero values. The negative section prints the
    // magnitude, so -1 becomes "(1.00)", and the zero section is a quoted literal.
    QTest::newRow("sections") << "0.00;(0.00);'零'" << "-1" << "(1.00)";
    QTest::newRow("zero section") << "0.00;(0.00);'零'" << "0" << "零";
    // An empty pattern falls back to the shortest form of the value.
    QTest::newRow("empty pattern") << "" << "12.5000" << "12.5";
}

void TestDataSet::formatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // `Decimal::parse` is dereferenced unchecked, so every value in the table must be valid
    // decimal text.
    QCOMPARE(::formatFloat(pattern, *Decimal::parse(value)), expected);
}

void TestDataSet::formatDoubleRoundsOnce_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below half a cent") << "0.00" << 0.01499 << "0.01";
    QTest::newRow("above half a cent") << "0.00" << 12.34501 << "12.35";
    QTest::newRow("below half a yuan") << "0." << 2.49999 << "2";
    // The rounding uses the chosen section's own places: -0.14999 at one place is 0.1, not 0.15
    // rounded again.
    QTest::newRow("negative section with fewer places") << "0.00;(0.0)" << -0.14999 << "(0.1)";
    // 0.004999 rounds to 0.00 at two places, so the zero section is chosen, not the positive one.
    QTest::newRow("rounds to zero section") << "0.00;(0.00);'零'" << 0.004999 << "零";
    // 1e300 cannot become a Decimal, so the double is printed in its own exponent form rather than
    // failing.
    QTest::newRow("out of range") << "0.00" << 1e300 << "1e+300";
}

void TestDataSet::formatDoubleRoundsOnce()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(::formatFloat(pattern, value), expected);
}

void TestDataSet::formatDateTime()
{
    // Every field differs so that each pattern letter can be checked: month 3, day 5, minute 7,
    // second 4, 12 ms.
    const QDateTime t(QDate(2011, 3, 5), QTime(9, 7, 4, 12));
    QCOMPARE(::formatDateTime(u"yyyy-mm-dd hh:nn:ss", t), QStringLiteral("2011-03-05 09:07:04"));
    QCOMPARE(::formatDateTime(u"yyyy-m-d", t), QStringLiteral("2011-3-5"));
    QCOMPARE(::formatDateTime(u"yyyymmddhhnnsszzz", t), QStringLiteral("20110305090704012"));
    // `mm` right after `hh` means minutes, so this gives 09:07 rather than the month.
    QCOMPARE(::formatDateTime(u"hh:mm", t), QStringLiteral("09:07"));
    QCOMPARE(::formatDateTime(u"yyyy年m月", t), QStringLiteral("2011年3月"));
    // A quoted `mm` is copied literally.
    QCOMPARE(::formatDateTime(u"yy'mm'dd", t), QStringLiteral("11mm05"));
}

namespace {

// Builds one packet covering every `FieldType`, with one row of hard values, one row of nulls and
// one row of edge values.
DataPacket samplePacket()
{
    DataPacket p;
    p.fields = {{QStringLiteral("KHMC"), FieldType::String, 20},
                {QStringLiteral("DJJE"), FieldType::Decimal, 0, 4},
                {QStringLiteral("YWRQ"), FieldType::Date},
                {QStringLiteral("LRSJ"), FieldType::DateTime},
                {QStringLiteral("XH"), FieldType::Integer},
                {QStringLiteral("MB"), FieldType::Blob},
                {QStringLiteral("X"), FieldType::Float},
                {QStringLiteral("OK"), FieldType::Boolean}};
    // The string holds quotes, markup characters, a newline, a tab and characters outside the
    // Basic Multilingual Plane, so all of these must survive escaping. The other cells hold the
    // largest Decimal, a leap day, a time with 999 ms, a negative integer, a blob containing NUL
    // and 0xff bytes, a double and a boolean.
    p.rows.append(QVariantList{QStringLiteral("华为\"<&>'\n\t客户 🚀 𠀀"),
                               QVariant::fromValue(*Decimal::parse(u"922337203685477.5807")),
                               QDate(2012, 2, 29), QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59, 999)),
                               qint64(-7), QByteArray("\x00\x01\xff", 3), 0.1, true});
    p.rows.append(QVariantList{QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant()});
    // The control characters U+0001 and U+001F cannot appear literally in XML 1.0 text, so the
    // writer has to encode them some other way.
    p.rows.append(QVariantList{QString::fromUtf16(u"ctl\x01\x1f"), QVariant::fromValue(*Decimal::parse(u"-0.0001")),
                               QDate(1900, 1, 1), QVariant(), qint64(0), QByteArray(), -2.5e300, false});
    return p;
}

} // namespace

void TestDataSet::xmlRoundTrip()
{
    const DataPacket p = samplePacket();
    QString error;
    const auto back = DataPacket::fromXml(p.toXml(), &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->fields, p.fields);
    QCOMPARE(back->rows.size(), p.rows.size());
    for (int r = 0; r < p.rows.size(); ++r) {
        for (int f = 0; f < p.fields.size(); ++f) {
            const QVariant a = p.rows[r][f];
            const QVariant b = back->rows[r][f];
            // Values are compared through `valueToText` per field type, because a read-back
            // `QVariant` may hold a different C++ type for the same value.
            QCOMPARE(valueToText(p.fields[f].type, a), valueToText(p.fields[f].type, b));
            // Null must stay null and a value must stay a value, independent of the text
            // comparison.
            QCOMPARE(b.isValid() && !b.isNull(), a.isValid() && !a.isNull());
        }
    }
    // An empty string stays an empty string, not NULL.
    DataPacket q;
    q.fields = {{QStringLiteral("A"), FieldType::String}};
    q.rows.append(QVariantList{QStringLiteral("")});
    const auto qb = DataPacket::fromXml(q.toXml());
    QVERIFY(qb->rows[0][0].isValid());
}

void TestDataSet::xmlRejectsDamage_data()
{
    QTest::addColumn<QString>("xml");
    const QString good = samplePacket().toXml();
    // Cutting the text in half leaves unclosed elements, so the parse must fail with an error.
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("not xml") << QStringLiteral("hello");
    QTest::newRow("other root") << QStringLiteral("<a/>");
    QTest::newRow("bad type") << QStringLiteral("<DATAPACKET><FIELDS><FIELD name=\"A\" type=\"x\"/></FIELDS></DATAPACKET>");
    QTest::newRow("column out of range")
        << QStringLiteral("<DATAPACKET><FIELDS><FIELD name=\"A\" type=\"string\"/></FIELDS><ROWDATA><ROW c5=\"x\"/></ROWDATA></DATAPACKET>");
    QTest::newRow("bad decimal")
        << QStringLiteral("<DATAPACKET><FIELDS><FIELD name=\"A\" type=\"decimal\"/></FIELDS><ROWDATA><ROW c0=\"1.2.3\"/></ROWDATA></DATAPACKET>");
    // Each entity level repeats the one before it ten times, so the field name would expand to
    // 80,000 characters. The reader is expected to refuse this with an error.
    QTest::newRow("entity bomb")
        << QStringLiteral("<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY e \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                          "<DATAPACKET><FIELDS><FIELD name=\"&e;&e;&e;&e;&e;&e;&e;&e;\" type=\"string\"/></FIELDS></DATAPACKET>");
}

void TestDataSet::xmlRejectsDamage()
{
    QFETCH(QString, xml);
    QString error;
    // Every rejection must also fill `error`.
    QVERIFY(!DataPacket::fromXml(xml, &error));
    QVERIFY(!error.isEmpty());
}

void TestDataSet::filterAndSum()
{
    ClientDataSet ds;
    DataPacket p;
    p.fields = {{QStringLiteral("mc"), FieldType::String}, {QStringLiteral("xsje"), FieldType::Decimal, 0, 4}};
    for (const auto &[name, amount] : {std::pair{u"a", u"0"}, {u"b", u"1.10"}, {u"c", u"0"}, {u"d", u"2.25"}})
        p.rows.append(QVariantList{QString::fromUtf16(name), QVariant::fromValue(*Decimal::parse(amount))});
    ds.setData(p);
    // The sum is 0 + 1.10 + 0 + 2.25 = 3.35 and is taken over all rows.
    QCOMPARE(ds.sum(1).toString(2), QStringLiteral("3.35"));
    QVERIFY(ds.setFilter(QStringLiteral("xsje <> 0")));
    // `setFilter` alone does not hide rows. Filtering starts only after `setFiltered(true)`.
    ds.setFiltered(true);
    QCOMPARE(ds.rowCount(), 2);
    // Row indexes count visible rows only: b and d remain, so row 1 is "d".
    QCOMPARE(ds.value(1, 0).toString(), QStringLiteral("d"));
    // Field names in a filter match case-insensitively. Rows a and d (2.25 > 1.5) pass.
    QVERIFY(ds.setFilter(QStringLiteral("(XSJE > 1.5) or mc = 'a'")));
    QCOMPARE(ds.rowCount(), 2);
    QString error;
    QVERIFY(!ds.setFilter(QStringLiteral("nosuch = 1"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ds.rowCount(), 2); // the old filter stays
    // The appended row is stored, but it fails the current filter, so -1 is returned in place of a
    // visible index. It shows up once filtering is off.
    QCOMPARE(ds.appendRow({QStringLiteral("e"), QVariant::fromValue(*Decimal::parse(u"0"))}), -1);
    ds.setFiltered(false);
    QCOMPARE(ds.rowCount(), 5);
}

void TestDataSet::locateAndCursor()
{
    ClientDataSet ds;
    ds.createDataSet({{QStringLiteral("ygxm"), FieldType::String}, {QStringLiteral("n"), FieldType::Integer}});
    // An empty dataset has no current record.
    QCOMPARE(ds.recNo(), -1);
    ds.appendRow({QStringLiteral("Alice"), qint64(1)});
    ds.appendRow({QStringLiteral("Bob"), qint64(2)});
    // Appending moves the cursor to the new row.
    QCOMPARE(ds.recNo(), 1);
    // Field names match case-insensitively. Values match case-insensitively only with
    // `CaseInsensitive`, as the next failing call shows.
    QVERIFY(ds.locate(u"YGXM", {QStringLiteral("alice")}, ClientDataSet::CaseInsensitive));
    QCOMPARE(ds.recNo(), 0);
    QVERIFY(!ds.locate(u"ygxm", {QStringLiteral("alice")}));
    // Several fields are separated by `;` and are paired in order with the listed values.
    QVERIFY(ds.locate(u"ygxm;n", {QStringLiteral("Bob"), 2}));
    QCOMPARE(ds.fieldValue(u"n").toLongLong(), 2);
    ds.removeRow(1);
    // Removing the current last row moves the cursor to the row before it.
    QCOMPARE(ds.recNo(), 0);
    ds.first();
    // With one row left, `next` from the first row fails and leaves `eof` set.
    QVERIFY(!ds.next());
    QVERIFY(ds.eof());
}

void TestDataSet::modelFollowsDataSet()
{
    ClientDataSet ds;
    DataSetModel model;
    // The model is attached before the fields exist, so it must pick up the structure created
    // later.
    model.setDataSet(&ds);
    ds.createDataSet({{QStringLiteral("je"), FieldType::Decimal, 0, 4}});
    ds.appendRow({QVariant::fromValue(*Decimal::parse(u"1.5"))});
    QCOMPARE(model.rowCount(), 1);
    ds.setDisplayFormat(0, QStringLiteral("0.00"));
    // The display format is applied in `data()`, turning 1.5 into "1.50".
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("1.50"));
    ds.setDisplayLabel(0, QStringLiteral("金额"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("金额"));
    ds.removeRow(0);
    // Removing a row in the dataset must update the model's row count without any call on the
    // model.
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
