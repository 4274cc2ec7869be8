// The statistics windows' plain rules: date presets, the condition check,
// the filter clause, the statement and the condition record.

#include "data/LbzdSetPro.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/DatePresets.h"
#include "reports/TonJiTiaoJian.h"

#include <QTest>

namespace {

// Returns a condition for 1 to 28 February 2011 with every row left at its default. Each expected
// clause below therefore starts with the same date test, and a test ticks only the row it
// examines.
TTonJiTiaoJian march2011()
{
    TTonJiTiaoJian c;
    c.start = QDate(2011, 2, 1);
    c.end = QDate(2011, 2, 28);
    return c;
}

// Builds a ticked row. The aggregate's members run in the order tick flag, relation, value.
TTonJiTiaoJian::Row ticked(const QString &relation, const QString &value)
{
    return {true, relation, value};
}

} // namespace

class TestTonJiTiaoJian : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presets_data();
    void presets();
    void unknownPresetLeavesRange();
    void presetListOrder();

    void check_data();
    void check();

    void clauseOfTheExample();
    void clauseRows_data();
    void clauseRows();
    void unknownRelationIsCounted();
    void statementOfTheExample();
    void multiColumnOrder();

    void recordSaysUnlimitedForUntickedRows();
    void aliasesOfBothFieldSets();
};

// Each row pins "today" and gives the inclusive start and end it expects. Weeks run Sunday to
// Saturday, so 本周 on Saturday 12 March gives 6–12 March. 前N周 is the whole week N weeks back: 前3周
// from Wednesday 9 March steps back from 6 March to 13–19 February. Month and year presets cover
// whole calendar months and years, also across a year end.
void TestTonJiTiaoJian::presets_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");

    const QDate sunday(2011, 3, 6);    // a Sunday
    const QDate wednesday(2011, 3, 9); // the Wednesday after it
    const QDate saturday(2011, 3, 12); // the week's last day
    QTest::newRow("今天") << QStringLiteral("今天") << wednesday << wednesday << wednesday;
    QTest::newRow("昨天 over a month end")
        << QStringLiteral("昨天") << QDate(2011, 3, 1) << QDate(2011, 2, 28) << QDate(2011, 2, 28);
    QTest::newRow("前天 over a year end")
        << QStringLiteral("前天") << QDate(2011, 1, 1) << QDate(2010, 12, 30) << QDate(2010, 12, 30);
    QTest::newRow("本周 on a Sunday is that day alone") << QStringLiteral("本周") << sunday << sunday << sunday;
    QTest::newRow("本周 on a Saturday") << QStringLiteral("本周") << saturday << sunday << saturday;
    QTest::newRow("前1周 on a Sunday") << QStringLiteral("前1周") << sunday << QDate(2011, 2, 27) << QDate(2011, 3, 5);
    QTest::newRow("前1周 on a Wednesday")
        << QStringLiteral("前1周") << wednesday << QDate(2011, 2, 27) << QDate(2011, 3, 5);
    QTest::newRow("前3周") << QStringLiteral("前3周") << wednesday << QDate(2011, 2, 13) << QDate(2011, 2, 19);
    QTest::newRow("本月") << QStringLiteral("本月") << wednesday << QDate(2011, 3, 1) << wednesday;
    // Shifting 31 March back a month clamps to February's length.
    QTest::newRow("前1月 on 31 March") << QStringLiteral("前1月") << QDate(2011, 3, 31) << QDate(2011, 2, 1)
                                       << QDate(2011, 2, 28);
    QTest::newRow("前1月 on 31 March of a leap year")
        << QStringLiteral("前1月") << QDate(2012, 3, 31) << QDate(2012, 2, 1) << QDate(2012, 2, 29);
    QTest::newRow("前2月 over a year end")
        << QStringLiteral("前2月") << QDate(2011, 1, 15) << QDate(2010, 11, 1) << QDate(2010, 11, 30);
    QTest::newRow("前3月") << QStringLiteral("前3月") << QDate(2011, 5, 31) << QDate(2011, 2, 1) << QDate(2011, 2, 28);
    QTest::newRow("今年") << QStringLiteral("今年") << wednesday << QDate(2011, 1, 1) << wednesday;
    QTest::newRow("前1年 on 29 February 2012")
        << QStringLiteral("前1年") << QDate(2012, 2, 29) << QDate(2011, 1, 1) << QDate(2011, 12, 31);
    QTest::newRow("前3年") << QStringLiteral("前3年") << wednesday << QDate(2008, 1, 1) << QDate(2008, 12, 31);
}

// A preset in the table must be recognised, which means returning true, and must write both ends
// of the range.
void TestTonJiTiaoJian::presets()
{
    QFETCH(QString, preset);
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    DateRange range;
    QVERIFY(datePresetRange(preset, today, range));
    QCOMPARE(range.start, start);
    QCOMPARE(range.end, end);
}

// Each name here must return false and leave the caller's range exactly as it was. They include
// counts the list does not offer, such as 前4月 and 前0年, and the empty string. A picker therefore
// keeps its dates when the text is not a preset.
void TestTonJiTiaoJian::unknownPresetLeavesRange()
{
    const DateRange before{QDate(2000, 1, 1), QDate(2000, 1, 2)};
    for (const QString &name : {QStringLiteral("近5天"), QStringLiteral("前4月"), QStringLiteral("前0年"), QString()}) {
        DateRange range = before;
        QVERIFY2(!datePresetRange(name, QDate(2011, 3, 9), range), qPrintable(name));
        QCOMPARE(range, before);
    }
}

// Checks the list behind the statement windows' preset box: 15 entries in a fixed order. 今天 comes
// first, 前1月 fifth at index 4, and 前3年 last. Each entry must also resolve through datePresetRange
// with start no later than end, which keeps the list and the resolver in step.
void TestTonJiTiaoJian::presetListOrder()
{
    const QStringList list = statementDatePresets();
    QCOMPARE(list.size(), 15);
    QCOMPARE(list.first(), QStringLiteral("今天"));
    QCOMPARE(list.indexOf(QStringLiteral("前1月")), 4);
    QCOMPARE(list.last(), QStringLiteral("前3年"));
    // Every entry has a range.
    for (const QString &name : list) {
        DateRange range;
        QVERIFY2(datePresetRange(name, QDate(2011, 3, 9), range), qPrintable(name));
        QVERIFY(range.start <= range.end);
    }
}

// which selects one change that check() makes to the February condition. An empty message means
// the condition passes.
void TestTonJiTiaoJian::check_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");
    QTest::newRow("fine") << 0 << QString();
    QTest::newRow("start after end") << 1 << QStringLiteral("统计时间段中止日应该大于等于起日！");
    QTest::newRow("customer empty") << 2 << QStringLiteral("选择了按客户名称统计，则客户名称不能为空！");
    QTest::newRow("handler empty") << 3 << QStringLiteral("选择了按经手人统计，则经手人不能为空！");
    QTest::newRow("product empty") << 4 << QStringLiteral("选择了按商品名称统计，则商品名称不能为空！");
    // The model row is not checked: it filters on the empty text.
    QTest::newRow("model empty passes") << 5 << QString();
    // Both the dates and the customer row are broken here. Only the date message comes back, so
    // dates are checked first and only the first problem is reported.
    QTest::newRow("dates win over names") << 6 << QStringLiteral("统计时间段中止日应该大于等于起日！");
}

// The empty row is ticked with 等于 and no value. Cases 1 and 6 move the start one day past the end,
// to 1 March after 28 February.
void TestTonJiTiaoJian::check()
{
    QFETCH(int, which);
    QFETCH(QString, message);
    TTonJiTiaoJian c = march2011();
    const TTonJiTiaoJian::Row empty = ticked(QStringLiteral("等于"), QString());
    switch (which) {
    case 1:
        c.start = c.end.addDays(1);
        break;
    case 2:
        c.customer = empty;
        break;
    case 3:
        c.handler = empty;
        break;
    case 4:
        c.product = empty;
        break;
    case 5:
        c.model = empty;
        break;
    case 6:
        c.start = c.end.addDays(1);
        c.customer = empty;
        break;
    default:
        break;
    }
    QCOMPARE(checkTonJiTiaoJian(c), message);
}

// The clause starts with the valid-flag test. The date bounds follow, written without zero
// padding, then one "and" term per ticked row. 包含 puts % on both sides of the value.
void TestTonJiTiaoJian::clauseOfTheExample()
{
    TTonJiTiaoJian c = march2011();
    c.customer = ticked(QStringLiteral("包含"), QStringLiteral("华"));
    QCOMPARE(sqlTiaoJian(c),
             QStringLiteral(" where yx = 1 and ywrq >= '2011-2-1' and ywrq <='2011-2-28' and khmc  like '%华%'"));
}

// row indexes the name rows in the order customer, handler, product, model, which map to columns
// khmc, jsr, spmc and xhgg. Value 4 stands for the status, set through statusTicked and status
// instead of a Row. tail is what must follow the fixed date clause.
void TestTonJiTiaoJian::clauseRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tail");
    QTest::newRow("customer 等于") << 0 << QStringLiteral("等于") << QStringLiteral("华联")
                                   << QStringLiteral(" and khmc ='华联'");
    QTest::newRow("handler 不等于") << 1 << QStringLiteral("不等于") << QStringLiteral("张三")
                                    << QStringLiteral(" and jsr <>'张三'");
    QTest::newRow("product 不包含") << 2 << QStringLiteral("不包含") << QStringLiteral("钉")
                                    << QStringLiteral(" and spmc  not like '%钉%'");
    QTest::newRow("model 包含") << 3 << QStringLiteral("包含") << QStringLiteral("M8")
                                << QStringLiteral(" and xhgg  like '%M8%'");
    // Quotes are doubled; wildcards are left to act.
    QTest::newRow("quote doubled") << 0 << QStringLiteral("等于") << QStringLiteral("O'Brien")
                                   << QStringLiteral(" and khmc ='O''Brien'");
    // The single quote is doubled, so the whole text stays one string literal and ends up inside
    // the like pattern.
    QTest::newRow("quote in a pattern") << 0 << QStringLiteral("包含") << QStringLiteral("'; drop table shdzb; --")
                                        << QStringLiteral(" and khmc  like '%''; drop table shdzb; --%'");
    // The typed % reaches the pattern as is. a%b therefore also matches text with anything between
    // a and b.
    QTest::newRow("percent stays a wildcard")
        << 0 << QStringLiteral("包含") << QStringLiteral("a%b") << QStringLiteral(" and khmc  like '%a%b%'");
    QTest::newRow("status settled") << 4 << QStringLiteral("已入账") << QString() << QStringLiteral(" and yrz = 1");
    QTest::newRow("status unsettled") << 4 << QStringLiteral("未入账") << QString() << QStringLiteral(" and yrz = 0");
}

void TestTonJiTiaoJian::clauseRows()
{
    QFETCH(int, row);
    QFETCH(QString, relation);
    QFETCH(QString, value);
    QFETCH(QString, tail);
    TTonJiTiaoJian c = march2011();
    // The pointer table lets the row column choose which member is set.
    TTonJiTiaoJian::Row *rows[] = {&c.customer, &c.handler, &c.product, &c.model};
    if (row < 4) {
        *rows[row] = ticked(relation, value);
    } else {
        c.statusTicked = true;
        c.status = relation;
    }
    const QString head = QStringLiteral(" where yx = 1 and ywrq >= '2011-2-1' and ywrq <='2011-2-28'");
    QCOMPARE(sqlTiaoJian(c), head + tail);
}

// A ticked row whose relation is not one of the four known words still writes its column name, but
// no operator or value. Such rows are counted through the optional out-parameter. The count starts
// at -1, so the check shows it was written. relationFragment on its own returns an empty fragment
// for the word and clears ok.
void TestTonJiTiaoJian::unknownRelationIsCounted()
{
    TTonJiTiaoJian c = march2011();
    c.customer = ticked(QStringLiteral("大于"), QStringLiteral("x"));
    c.handler = ticked(QStringLiteral("等于"), QStringLiteral("y"));
    c.model = {false, QStringLiteral("大于"), QStringLiteral("z")}; // unticked rows are not looked at
    int bad = -1;
    const QString sql = sqlTiaoJian(c, &bad);
    QCOMPARE(bad, 1);
    QVERIFY(sql.endsWith(QStringLiteral(" and khmc  and jsr ='y'")));
    bool ok = true;
    QCOMPARE(relationFragment(QStringLiteral("大于"), QStringLiteral("x"), &ok), QString());
    QVERIFY(!ok);
}

// The layout filled by ShdDjDzZbzdSetPro supplies the column list and the order clause DJBH DESC.
// The table name and the February clause go between them.
void TestTonJiTiaoJian::statementOfTheExample()
{
    TCols_zo layout;
    ShdDjDzZbzdSetPro(layout);
    QCOMPARE(tonJiSelectSql(layout, QStringLiteral("shdzb"), sqlTiaoJian(march2011())),
             QStringLiteral("select LSH,DJBH,DDH,KHMC,JSR,YWRQ,LRSJ,LRY,YDY,YX,YRZ,DJJE,BZ from shdzb where yx = 1 and "
                            "ywrq >= '2011-2-1' and ywrq <='2011-2-28' order by DJBH DESC"));
}

// With MuiltFieldSort, SortFields and SortValues are paired by position. The pairs are joined with
// commas and no spaces.
void TestTonJiTiaoJian::multiColumnOrder()
{
    TCols_zo layout;
    ShdMxDzZbzdSetPro(layout);
    layout.SortType = MuiltFieldSort;
    layout.SortFields = {QStringLiteral("KHMC"), QStringLiteral("DJBH")};
    layout.SortValues = {QStringLiteral("asc"), QStringLiteral("desc")};
    QVERIFY(tonJiSelectSql(layout, QStringLiteral("shdMxSt"), QStringLiteral(" where yx = 1"))
                .endsWith(QStringLiteral(" from shdMxSt where yx = 1 order by KHMC asc,DJBH desc")));
}

// The customer row has text but is unticked, so it is recorded as 不限, the same as the untouched
// model row. Ticked rows store their values and the status stores its word. Field set B yields
// seven fields in one row.
void TestTonJiTiaoJian::recordSaysUnlimitedForUntickedRows()
{
    TTonJiTiaoJian c = march2011();
    c.customer = {false, QStringLiteral("等于"), QStringLiteral("typed but unticked")};
    c.handler = ticked(QStringLiteral("等于"), QStringLiteral("张三"));
    c.statusTicked = true;
    c.status = QStringLiteral("未入账");
    c.product = ticked(QStringLiteral("包含"), QStringLiteral("钉"));

    ClientDataSet cds;
    fillTiaoJianRecord(cds, c, tiaoJianFieldsB());
    QCOMPARE(cds.rowCount(), 1);
    QCOMPARE(cds.fieldCount(), 7);
    QCOMPARE(cds.value(0, u"QiRi").toDate(), QDate(2011, 2, 1));
    QCOMPARE(cds.value(0, u"ZhiRi").toDate(), QDate(2011, 2, 28));
    QCOMPARE(cds.value(0, u"WangLaiDanWei").toString(), QStringLiteral("不限"));
    QCOMPARE(cds.value(0, u"JinSouRen").toString(), QStringLiteral("张三"));
    QCOMPARE(cds.value(0, u"DanJuZuangTai").toString(), QStringLiteral("未入账"));
    QCOMPARE(cds.value(0, u"SangPinMinCen").toString(), QStringLiteral("钉"));
    QCOMPARE(cds.value(0, u"XinHaoGuiGe").toString(), QStringLiteral("不限"));

    // Rebuilding replaces the row and the fields.
    fillTiaoJianRecord(cds, march2011(), tiaoJianFieldsA());
    QCOMPARE(cds.rowCount(), 1);
    QCOMPARE(cds.fieldCount(), 4);
    QCOMPARE(cds.value(0, u"JinSouRen").toString(), QStringLiteral("不限"));
}

// Each alias reads "FieldName=label", in field order. Set A has four entries and set B seven; the
// last three of set B start at index 4.
void TestTonJiTiaoJian::aliasesOfBothFieldSets()
{
    QCOMPARE(tiaoJianAliases(tiaoJianFieldsA()),
             QStringList({QStringLiteral("QiRi=起日"), QStringLiteral("ZhiRi=止日"),
                          QStringLiteral("WangLaiDanWei=客户名称"), QStringLiteral("JinSouRen=经手人")}));
    const QStringList b = tiaoJianAliases(tiaoJianFieldsB());
    QCOMPARE(b.size(), 7);
    QCOMPARE(b.mid(4), QStringList({QStringLiteral("DanJuZuangTai=单据状态"), QStringLiteral("SangPinMinCen=商品名称"),
                                    QStringLiteral("XinHaoGuiGe=型号规格")}));
}

// The rules touch no widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestTonJiTiaoJian)
#include "tst_tonjitiaojian.moc"
