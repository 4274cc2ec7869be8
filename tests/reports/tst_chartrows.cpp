// The sales charts' plain rules: presets, the grouping statements, period
// labels and their calendar order, and the rows of 0 for periods and names
// without sales.

#include "data/LbzdSetPro.h"
#include "data/ZoCols.h"
#include "reports/ChartRows.h"
#include "reports/DatePresets.h"

#include <QTest>

namespace {

QVariant money(qint64 whole)
{
    return QVariant::fromValue(Decimal::fromUnits(whole * Decimal::One));
}

// A result as the statement returns it: label, amount.
DataPacket result(const QString &label, FieldType labelType, const QList<QVariantList> &rows)
{
    DataPacket p;
    p.fields = {FieldDef(label, labelType, 100), FieldDef(QStringLiteral("XSJE"), FieldType::Decimal, 0, 4)};
    p.rows = rows;
    return p;
}

QStringList labels(const DataPacket &p)
{
    QStringList out;
    for (const QVariantList &row : p.rows)
        out << (row.value(0).typeId() == QMetaType::QDate ? row.value(0).toDate().toString(Qt::ISODate)
                                                          : row.value(0).toString());
    return out;
}

QStringList amounts(const DataPacket &p)
{
    QStringList out;
    for (const QVariantList &row : p.rows)
        out << row.value(1).value<Decimal>().toString();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(ChartKind)

class TestChartRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presetLists();
    void presetRanges_data();
    void presetRanges();
    void statements();
    void rangeLimits_data();
    void rangeLimits();
    void periodKeys_data();
    void periodKeys();
    void daysWithoutSalesAreZero();
    void monthsInCalendarOrderAcrossAYear();
    void yearsOfTheRange();
    void straysKeepTheirCalendarPlace();
    void namesWithoutSalesAreZero();
};

void TestChartRows::presetLists()
{
    const QStringList common{QStringLiteral("本月"),  QStringLiteral("前1月"), QStringLiteral("前2月"),
                             QStringLiteral("前3月"), QStringLiteral("本周"),  QStringLiteral("前1周"),
                             QStringLiteral("前2周"), QStringLiteral("前3周"), QStringLiteral("今年"),
                             QStringLiteral("前1年"), QStringLiteral("前2年"), QStringLiteral("前3年")};
    const QStringList days{QStringLiteral("近5天"), QStringLiteral("近15天"), QStringLiteral("近30天")};
    // The monthly and yearly lists below share none of the week or month presets, so a name valid
    // for one kind may be refused for another in presetRanges.
    QCOMPARE(chartDatePresets(ChartKind::Day), days + common);
    QCOMPARE(chartDatePresets(ChartKind::Month),
             (QStringList{QStringLiteral("近3个月"), QStringLiteral("近6个月"), QStringLiteral("近1年"),
                          QStringLiteral("近3年"), QStringLiteral("近6年"), QStringLiteral("今年"),
                          QStringLiteral("前1年"), QStringLiteral("前2年"), QStringLiteral("前3年")}));
    QCOMPARE(chartDatePresets(ChartKind::Year),
             (QStringList{QStringLiteral("近3年"), QStringLiteral("近5年"), QStringLiteral("近10年")}));
    // All four name kinds are checked against one list and one initial preset, 前1月, so they must
    // stay identical.
    for (ChartKind k : {ChartKind::Handler, ChartKind::Customer, ChartKind::ProductName, ChartKind::Product}) {
        // Additive operators bind tighter than shifts, so days + common is joined first and then
        // appended whole after 今天 and 昨天.
        QCOMPARE(chartDatePresets(k), QStringList{QStringLiteral("今天")} << QStringLiteral("昨天") << days + common);
        QCOMPARE(chartInitialPreset(k), QStringLiteral("前1月"));
    }
    // Each period chart has its own initial preset, and each is in that kind's own list above.
    QCOMPARE(chartInitialPreset(ChartKind::Day), QStringLiteral("近15天"));
    QCOMPARE(chartInitialPreset(ChartKind::Month), QStringLiteral("近6个月"));
    QCOMPARE(chartInitialPreset(ChartKind::Year), QStringLiteral("近5年"));
}

// Each row is the chart kind, the preset name, the day taken as today, and the range the preset
// should give.
void TestChartRows::presetRanges_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start"); // invalid: the name is not in the window's list
    QTest::addColumn<QDate>("end");

    // may10 is a mid-month, mid-year day, so rows using it show whether a preset stops at today or
    // runs to the end of the month or year.
    const QDate may10(2011, 5, 10);
    // Days presets count today: 15 days back from 15 March, inclusive, starts on 1 March.
    QTest::newRow("近15天, daily") << ChartKind::Day << QStringLiteral("近15天") << QDate(2011, 3, 15)
                                 << QDate(2011, 3, 1) << QDate(2011, 3, 15);
    // February 2011 has 28 days, so five days ending 2 March are 26, 27 and 28 February plus 1 and
    // 2 March.
    QTest::newRow("近5天 across a month") << ChartKind::Customer << QStringLiteral("近5天") << QDate(2011, 3, 2)
                                       << QDate(2011, 2, 26) << QDate(2011, 3, 2);
    QTest::newRow("近30天") << ChartKind::Handler << QStringLiteral("近30天") << QDate(2011, 3, 30)
                          << QDate(2011, 3, 1) << QDate(2011, 3, 30);
    // 2012 is a leap year, so the day before 1 March is 29 February.
    QTest::newRow("昨天 on the 1st") << ChartKind::Product << QStringLiteral("昨天") << QDate(2012, 3, 1)
                                  << QDate(2012, 2, 29) << QDate(2012, 2, 29);
    QTest::newRow("今年 of a name chart ends today")
        << ChartKind::ProductName << QStringLiteral("今年") << may10 << QDate(2011, 1, 1) << may10;
    // 今年 ends at today for the daily chart, as for the name chart above, unlike the monthly chart
    // below.
    QTest::newRow("今年 of the daily chart ends today")
        << ChartKind::Day << QStringLiteral("今年") << may10 << QDate(2011, 1, 1) << may10;
    // Month presets take whole months, including the current one: March, April and May, ending on
    // 31 May although today is the 10th.
    QTest::newRow("近3个月") << ChartKind::Month << QStringLiteral("近3个月") << may10 << QDate(2011, 3, 1)
                          << QDate(2011, 5, 31);
    // Six months ending with February 2011 are September to December 2010 plus January and
    // February 2011.
    QTest::newRow("近6个月 across a year") << ChartKind::Month << QStringLiteral("近6个月") << QDate(2011, 2, 28)
                                       << QDate(2010, 9, 1) << QDate(2011, 2, 28);
    // 近1年 is twelve whole months, June 2010 through May 2011.
    QTest::newRow("近1年") << ChartKind::Month << QStringLiteral("近1年") << may10 << QDate(2010, 6, 1)
                         << QDate(2011, 5, 31);
    QTest::newRow("近3年, monthly: 36 months") << ChartKind::Month << QStringLiteral("近3年") << may10
                                           << QDate(2008, 6, 1) << QDate(2011, 5, 31);
    // On the last day of 2011, 72 months back start on 1 January 2006.
    QTest::newRow("近6年") << ChartKind::Month << QStringLiteral("近6年") << QDate(2011, 12, 31)
                         << QDate(2006, 1, 1) << QDate(2011, 12, 31);
    QTest::newRow("今年 of the monthly chart: the whole year")
        << ChartKind::Month << QStringLiteral("今年") << may10 << QDate(2011, 1, 1) << QDate(2011, 12, 31);
    // 前1年 on 29 February 2012 is all of 2011, whatever the leap day.
    QTest::newRow("前1年, monthly") << ChartKind::Month << QStringLiteral("前1年") << QDate(2012, 2, 29)
                                  << QDate(2011, 1, 1) << QDate(2011, 12, 31);
    // Yearly presets take whole years, including the current one, so the end is 31 December
    // although today is 29 February.
    QTest::newRow("近3年, yearly on 29 February") << ChartKind::Year << QStringLiteral("近3年") << QDate(2012, 2, 29)
                                               << QDate(2010, 1, 1) << QDate(2012, 12, 31);
    QTest::newRow("近5年") << ChartKind::Year << QStringLiteral("近5年") << may10 << QDate(2007, 1, 1)
                         << QDate(2011, 12, 31);
    QTest::newRow("近10年") << ChartKind::Year << QStringLiteral("近10年") << may10 << QDate(2002, 1, 1)
                          << QDate(2011, 12, 31);
    // 前1月 on 31 March is the whole of February, which ends on the 28th in 2011.
    QTest::newRow("前1月 of a name chart") << ChartKind::Customer << QStringLiteral("前1月") << QDate(2011, 3, 31)
                                        << QDate(2011, 2, 1) << QDate(2011, 2, 28);
    // Names of other lists change nothing.
    QTest::newRow("前天 is the statements'") << ChartKind::Handler << QStringLiteral("前天") << may10 << QDate()
                                          << QDate();
    // 今天 is in the name charts' list but not the daily one, so it is refused here.
    QTest::newRow("今天 not daily") << ChartKind::Day << QStringLiteral("今天") << may10 << QDate() << QDate();
    // 前1年 is in the monthly list but not the yearly one.
    QTest::newRow("前1年 not yearly") << ChartKind::Year << QStringLiteral("前1年") << may10 << QDate() << QDate();
    QTest::newRow("近3个月 only monthly") << ChartKind::Day << QStringLiteral("近3个月") << may10 << QDate()
                                      << QDate();
}

// The function's return value must match whether the row expects a range, and on refusal the range
// must be left exactly as passed in.
void TestChartRows::presetRanges()
{
    QFETCH(ChartKind, kind);
    QFETCH(QString, name);
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    // This sentinel range differs from every expected range in the table, so a refused name that
    // still writes to the range fails the comparison.
    const DateRange untouched{QDate(2000, 1, 1), QDate(2000, 1, 2)};
    DateRange range = untouched;
    QCOMPARE(chartDatePresetRange(kind, name, today, range), start.isValid());
    const DateRange expected = start.isValid() ? DateRange{start, end} : untouched;
    QCOMPARE(range, expected);
}

// The generated SQL is compared as exact text, built from the column set a Tb*SetPro call fills
// and from the chart kind.
void TestChartRows::statements()
{
    TCols_zo daily;
    // One date column set serves the Day, Month and Year kinds below; only the kind changes the
    // grouping.
    TbRqZbzdSetPro(daily);
    // The condition is passed in ready-made and appears verbatim between the table name and the
    // group by.
    const QString where = QStringLiteral(" where yx = 1 and ywrq >= '2011-3-1' and ywrq <='2011-3-15'");
    // Daily rows group by the raw ywrq, aliased rq, and the outer select lists upper-case RQ and
    // XSJE, the names result() uses for its packets.
    QCOMPARE(chartSelectSql(daily, ChartKind::Day, QStringLiteral("shdMxSt"), where),
             QStringLiteral("select RQ,XSJE from (select ywrq rq, sum(je) xsje from shdMxSt where yx = 1 and ywrq >= "
                            "'2011-3-1' and ywrq <='2011-3-15' group by ywrq) order by rq"));
    // Month labels are built as year || '年' || month || '月' with no zero padding, so "order by rq"
    // sorts them as text, not by calendar.
    QCOMPARE(chartSelectSql(daily, ChartKind::Month, QStringLiteral("shdMxSt"), where),
             QStringLiteral("select RQ,XSJE from (select extract(Year from ywrq) || '年' || extract(month from ywrq) "
                            "|| '月' rq, sum(je) xsje from shdMxSt") +
                 where +
                 QStringLiteral(" group by extract(Year from ywrq) || '年' || extract(month from ywrq) || '月') "
                                "order by rq"));
    QCOMPARE(chartSelectSql(daily, ChartKind::Year, QStringLiteral("shdMxSt"), where),
             QStringLiteral("select RQ,XSJE from (select extract(Year from ywrq) || '年' rq, sum(je) xsje from "
                            "shdMxSt") +
                 where + QStringLiteral(" group by extract(Year from ywrq) || '年') order by rq"));
    TCols_zo handler;
    TbJsrZbzdSetPro(handler);
    // Name charts order by amount ascending, with ties broken by the name.
    QCOMPARE(chartSelectSql(handler, ChartKind::Handler, QStringLiteral("shdMxSt"), where),
             QStringLiteral("select JSR,XSJE from (select jsr, sum(je) xsje from shdMxSt") + where +
                 QStringLiteral(" group by jsr) order by xsje asc, jsr asc"));
    TCols_zo customer;
    TbKhmcZbzdSetPro(customer);
    QCOMPARE(chartSelectSql(customer, ChartKind::Customer, QStringLiteral("shdMxSt"), where),
             QStringLiteral("select KHMC,XSJE from (select khmc, sum(je) xsje from shdMxSt") + where +
                 QStringLiteral(" group by khmc) order by xsje asc, khmc asc"));
    TCols_zo name;
    TbSpmcZbzdSetPro(name);
    QCOMPARE(chartSelectSql(name, ChartKind::ProductName, QStringLiteral("shdMxSt"), where),
             QStringLiteral("select SPMC,XSJE from (select spmc, sum(je) xsje from shdMxSt") + where +
                 QStringLiteral(" group by spmc) order by xsje asc, spmc asc"));
    TCols_zo product;
    TbSpZbzdSetPro(product);
    // Products group by two columns, spmc and xhgg, so the outer select has three columns rather
    // than two.
    QCOMPARE(chartSelectSql(product, ChartKind::Product, QStringLiteral("shdMxSt"), where),
             QStringLiteral("select SPMC,XHGG,XSJE from (select spmc, xhgg, sum(je) xsje from shdMxSt") + where +
                 QStringLiteral(" group by spmc, xhgg) order by xsje asc, spmc asc, xhgg asc"));
    // For products, the label field is spmc alone, the first grouping column.
    QCOMPARE(chartQuery(ChartKind::Product).labelField, QStringLiteral("spmc"));
}

// The longest range each period chart takes, and one day (month, year) more.
void TestChartRows::rangeLimits_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("refused");
    // All limit rows start on 1 January 2001, so the end date alone fixes the count.
    const QDate start(2001, 1, 1);
    // addDays(3659) gives 3660 days counting both ends; one day more is refused.
    QTest::newRow("day: 3660 days") << ChartKind::Day << start << start.addDays(3659) << false;
    QTest::newRow("day: 3661 days") << ChartKind::Day << start << start.addDays(3660) << true;
    QTest::newRow("day: 1753 to 9999") << ChartKind::Day << QDate(1753, 1, 1) << QDate(9999, 12, 31) << true;
    // January 2001 through December 2100 is 100 years of 12 months, 1200 in all; 1 January 2101
    // opens month 1201.
    QTest::newRow("month: 1200 months") << ChartKind::Month << start << QDate(2100, 12, 31) << false;
    QTest::newRow("month: 1201 months") << ChartKind::Month << start << QDate(2101, 1, 1) << true;
    // 2001 through 2100 is 100 years; any day of 2101 makes 101.
    QTest::newRow("year: 100 years") << ChartKind::Year << start << QDate(2100, 12, 31) << false;
    QTest::newRow("year: 101 years") << ChartKind::Year << start << QDate(2101, 1, 1) << true;
    // Name charts have no length limit, even over the widest dates the daily row refuses.
    QTest::newRow("by customer: any range") << ChartKind::Customer << QDate(1753, 1, 1) << QDate(9999, 12, 31)
                                            << false;
    // An end before the start has its own message in the condition check.
    QTest::newRow("day: end before start") << ChartKind::Day << QDate(9999, 12, 31) << QDate(1753, 1, 1) << false;
}

// A refusal is a non-empty message; an empty string means the range is accepted.
void TestChartRows::rangeLimits()
{
    QFETCH(ChartKind, kind);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, refused);
    QCOMPARE(!chartRangeRefusal(kind, start, end).isEmpty(), refused);
}

void TestChartRows::periodKeys_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QVariant>("label");
    QTest::addColumn<qint64>("key"); // -1: no key

    // The month key is year × 12 + month − 1, so months across a year are consecutive: 2011年12月
    // gives 24143 and 2012年1月 gives 24144.
    QTest::newRow("month") << ChartKind::Month << QVariant(QStringLiteral("2011年10月")) << qint64(2011 * 12 + 9);
    QTest::newRow("one-digit month") << ChartKind::Month << QVariant(QStringLiteral("2011年2月"))
                                     << qint64(2011 * 12 + 1);
    // A month outside 1 to 12 has no key, and neither does a label without the closing 月.
    QTest::newRow("month 13") << ChartKind::Month << QVariant(QStringLiteral("2011年13月")) << qint64(-1);
    QTest::newRow("month without 月") << ChartKind::Month << QVariant(QStringLiteral("2011年2")) << qint64(-1);
    QTest::newRow("year") << ChartKind::Year << QVariant(QStringLiteral("2012年")) << qint64(2012);
    // A year label must be a year followed by 年 with nothing after it.
    QTest::newRow("year with a tail") << ChartKind::Year << QVariant(QStringLiteral("2012年1月")) << qint64(-1);
    // A day key is the Julian day number, whether the label arrives as a QDate or as ISO text.
    QTest::newRow("day") << ChartKind::Day << QVariant(QDate(2011, 3, 3)) << QDate(2011, 3, 3).toJulianDay();
    QTest::newRow("day as text") << ChartKind::Day << QVariant(QStringLiteral("2011-03-03"))
                                 << QDate(2011, 3, 3).toJulianDay();
    QTest::newRow("null") << ChartKind::Month << QVariant() << qint64(-1);
    // Name kinds never give a key, even for a label that reads as a year.
    QTest::newRow("a name") << ChartKind::Handler << QVariant(QStringLiteral("2011年")) << qint64(-1);
}

void TestChartRows::periodKeys()
{
    QFETCH(ChartKind, kind);
    QFETCH(QVariant, label);
    QFETCH(qint64, key);
    // periodKey returns an empty optional for no key; value_or(-1) maps that to the table's −1.
    const std::optional<qint64> got = periodKey(kind, label);
    QCOMPARE(got.value_or(-1), key);
}

void TestChartRows::daysWithoutSalesAreZero()
{
    // Sales on the 3rd only; the statement returns that one row.
    DataPacket p = result(QStringLiteral("RQ"), FieldType::Date, {{QDate(2011, 3, 3), money(100)}});
    // The range is inclusive, so 1 to 15 March gives 15 rows, one per day.
    fillPeriods(p, ChartKind::Day, QDate(2011, 3, 1), QDate(2011, 3, 15));
    QCOMPARE(p.rows.size(), 15);
    QStringList expected;
    for (int d = 1; d <= 15; ++d)
        expected << QDate(2011, 3, d).toString(Qt::ISODate);
    QCOMPARE(labels(p), expected);
    QStringList zeros(15, QStringLiteral("0"));
    // Index 2 is 3 March, the only day with a loaded row.
    zeros[2] = QStringLiteral("100");
    QCOMPARE(amounts(p), zeros);
    // Added labels are dates like the loaded ones, amounts exact zeros.
    QCOMPARE(p.rows[0][0].typeId(), QMetaType::QDate);
    QCOMPARE(p.rows[0][1].metaType(), QMetaType::fromType<Decimal>());

    // One day; nothing loaded at all.
    DataPacket empty = result(QStringLiteral("RQ"), FieldType::Date, {});
    // A one-day range with no loaded rows still gives one row, for that day.
    fillPeriods(empty, ChartKind::Day, QDate(2011, 3, 5), QDate(2011, 3, 5));
    QCOMPARE(labels(empty), QStringList{QStringLiteral("2011-03-05")});
}

void TestChartRows::monthsInCalendarOrderAcrossAYear()
{
    // The statement's text order: "2011年10月" < "2011年12月" < "2011年9月" < "2012年2月".
    DataPacket p = result(QStringLiteral("RQ"), FieldType::String,
                          {{QStringLiteral("2011年10月"), money(10)},
                           {QStringLiteral("2011年12月"), money(12)},
                           {QStringLiteral("2011年9月"), money(9)},
                           {QStringLiteral("2012年2月"), money(2)}});
    // September 2011 through February 2012 is six months; the loaded rows are put in calendar
    // order, and November and January are added with zero.
    fillPeriods(p, ChartKind::Month, QDate(2011, 9, 1), QDate(2012, 2, 29));
    QCOMPARE(labels(p), (QStringList{QStringLiteral("2011年9月"), QStringLiteral("2011年10月"),
                                     QStringLiteral("2011年11月"), QStringLiteral("2011年12月"),
                                     QStringLiteral("2012年1月"), QStringLiteral("2012年2月")}));
    QCOMPARE(amounts(p), (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("0"),
                                      QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("2")}));
    // monthLabel and yearLabel ignore the day and produce the same unpadded text as the month and
    // year grouping in the statements.
    QCOMPARE(monthLabel(QDate(2011, 3, 31)), QStringLiteral("2011年3月"));
    QCOMPARE(yearLabel(QDate(2011, 3, 31)), QStringLiteral("2011年"));
}

void TestChartRows::yearsOfTheRange()
{
    DataPacket p = result(QStringLiteral("RQ"), FieldType::String, {{QStringLiteral("2011年"), money(5)}});
    // A range that starts and ends inside a year still covers whole years.
    fillPeriods(p, ChartKind::Year, QDate(2010, 7, 1), QDate(2012, 2, 29));
    // The three years 2010, 2011 and 2012 each get a row; only 2011 was loaded.
    QCOMPARE(labels(p), (QStringList{QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")}));
    QCOMPARE(amounts(p), (QStringList{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0")}));
}

void TestChartRows::straysKeepTheirCalendarPlace()
{
    // Rows the range does not explain are kept: in calendar place, unreadable last.
    DataPacket p = result(QStringLiteral("RQ"), FieldType::String,
                          {{QStringLiteral("别的"), money(1)},
                           {QStringLiteral("2012年"), money(3)},
                           {QStringLiteral("2009年"), money(2)},
                           {QStringLiteral("2011年"), money(4)}});
    // The range covers 2010 and 2011, but the loaded 2009 and 2012 rows stay, merged by key among
    // the generated years, while 别的 has no key and goes last.
    fillPeriods(p, ChartKind::Year, QDate(2010, 1, 1), QDate(2011, 12, 31));
    QCOMPARE(labels(p), (QStringList{QStringLiteral("2009年"), QStringLiteral("2010年"), QStringLiteral("2011年"),
                                     QStringLiteral("2012年"), QStringLiteral("别的")}));
    QCOMPARE(amounts(p), (QStringList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("4"),
                                      QStringLiteral("3"), QStringLiteral("1")}));
}

void TestChartRows::namesWithoutSalesAreZero()
{
    // The statement orders by amount; a returned handler of 0 (sales and returns) stays where it is.
    DataPacket p = result(QStringLiteral("JSR"), FieldType::String,
                          {{QStringLiteral("退货"), money(-5)},
                           {QStringLiteral("持平"), money(0)},
                           {QStringLiteral("LI"), money(30)},
                           {QStringLiteral("管理员"), money(80)}});
    // The list repeats 张三 and has Li where the packet has LI; the third argument names the label
    // field in the lower-case form the statements use.
    fillNames(p, {QStringLiteral("管理员"), QStringLiteral("张三"), QStringLiteral("Li"), QStringLiteral("王五"),
                  QStringLiteral("张三")},
              QStringLiteral("jsr"));
    // 张三 and 王五 once each, in list order, before the first sale; "Li" is LI.
    QCOMPARE(labels(p), (QStringList{QStringLiteral("退货"), QStringLiteral("持平"), QStringLiteral("张三"),
                                     QStringLiteral("王五"), QStringLiteral("LI"), QStringLiteral("管理员")}));
    // The inserted names carry 0, and the loaded amounts keep their order.
    QCOMPARE(amounts(p), (QStringList{QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("0"),
                                      QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("80")}));

    // Nothing sold: every name, in list order.
    DataPacket none = result(QStringLiteral("KHMC"), FieldType::String, {});
    // With nothing loaded, names keep the list's order and are not sorted again: 乙 stays before 甲.
    fillNames(none, {QStringLiteral("乙"), QStringLiteral("甲")}, QStringLiteral("khmc"));
    QCOMPARE(labels(none), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestChartRows)
#include "tst_chartrows.moc"
