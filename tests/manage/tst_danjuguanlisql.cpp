// The document list's statements and search filters, checked as text.

#include "data/LbzdSetPro.h"
#include "manage/DanJuGuanLiSql.h"
#include "manage/DanJuSouSuo.h"

#include <QTest>

namespace {

// Builds the header layout as ShdZbzdSetPro fills it and returns it by value, so a test that
// changes the sort settings of its copy leaves the other tests' layouts at the defaults.
TCols_zo headerLayout()
{
    TCols_zo l;
    ShdZbzdSetPro(l);
    return l;
}

// Finds a header column by its database field name. The name must be in the layout, because the
// index from IndexOfDbZdm goes straight into at() without a check.
TColInfo_zo column(const QString &field)
{
    const TCols_zo l = headerLayout();
    return l.ColInfos.at(l.IndexOfDbZdm(field));
}

// A fixed moment handed to quickSearchFilter and periodRange, so the date filters and periods
// never depend on the clock. Its date and time appear in the expected filters as '2024-03-13' and
// '2024-03-13 14:05:09'.
const QDateTime kMoment(QDate(2024, 3, 13), QTime(14, 5, 9)); // a Wednesday

} // namespace

class TestDanJuGuanLiSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageQueries();
    void statusLine_data();
    void statusLine();
    void quickSearch_data();
    void quickSearch();
    void quickSearchFields();
    void multiSearch_data();
    void multiSearch();
    void periods_data();
    void periods();
    void periodLists();
    void batchStatements_data();
    void batchStatements();
};

void TestDanJuGuanLiSql::pageQueries()
{
    TCols_zo l = headerLayout();
    // An empty filter still leaves the space that would come before it, so the expected text ends
    // in a space and the comparison is exact.
    QCOMPARE(listCountSql(QStringLiteral("shdzb"), QString()), QStringLiteral("select count(*) as jls from shdzb "));
    // Page 3 at 50 rows covers rows (3 - 1) * 50 + 1 = 101 to 3 * 50 = 150. The default layout
    // lists its columns in layout order and sorts by DJBH DESC.
    QCOMPARE(listPageSql(l, QStringLiteral("shdzb"), QString(), 3, 50),
             QStringLiteral("select LSH,DJBH,DDH,KHMC,JSR,YWRQ,LRSJ,LRY,YDY,YX,YRZ,DJJE,BZ from shdzb  order by "
                            "DJBH DESC rows 101 to 150"));
    // Multi-column order and a filter; a large page far back does not wrap.
    l.SortType = MuiltFieldSort;
    // SortFields and SortValues are parallel lists. Each field takes the direction at the same
    // index, so KHMC is asc and DJBH is desc.
    l.SortFields = {QStringLiteral("KHMC"), QStringLiteral("DJBH")};
    l.SortValues = {QStringLiteral("asc"), QStringLiteral("desc")};
    // Page 3000 at 1000000 rows starts at (3000 - 1) * 1000000 + 1 = 2999000001 and ends at
    // 3000000000. Both are above the 32-bit int limit of 2147483647, so the row numbers must be
    // worked out in a wider type to come out as shown.
    QVERIFY(listPageSql(l, QStringLiteral("shdzb"), QStringLiteral(" where  (yx =1)"), 3000, 1000000)
                .endsWith(QStringLiteral(" from shdzb  where  (yx =1) order by KHMC asc,DJBH desc rows 2999000001 "
                                         "to 3000000000")));
    // section(' ', 2) drops the first two space-separated words, the select and its column list,
    // so only the from and where text is compared. The quote in the serial is doubled, so 2024'1
    // becomes '2024''1'.
    QCOMPARE(noteByLshSql(l, QStringLiteral("shdcb"), QStringLiteral("2024'1")).section(u' ', 2),
             QStringLiteral("from shdcb where lsh = '2024''1'"));
    // Lines are read for the same key as the note and come back ordered by xh.
    QCOMPARE(noteLinesSql(l, QStringLiteral("shdcb"), QStringLiteral("2024'1")).section(u' ', 2),
             QStringLiteral("from shdcb where lsh = '2024''1' order by xh"));
    // The assignment text goes into the statement exactly as given; only the serial is quoted.
    QCOMPARE(setNoteFlagSql(QStringLiteral("shdzb"), QStringLiteral("ydy = 0"), QStringLiteral("20240101000000001")),
             QStringLiteral("update shdzb set ydy = 0 where lsh = '20240101000000001'"));
}

// Each row gives the record count, rows per page, current page, rows on that page, the page count
// the function should return and the plain status text.
void TestDanJuGuanLiSql::statusLine_data()
{
    QTest::addColumn<qint64>("records");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("text");
    QTest::newRow("three pages") << qint64(120) << 50 << 1 << 50 << 3
                                 << "共120条. 50条/页.共3页第1页.当前页：50条";
    // 120 records at 50 per page make 3 pages, and the last page holds 120 - 2 * 50 = 20 rows.
    QTest::newRow("last page") << qint64(120) << 50 << 3 << 20 << 3 << "共120条. 50条/页.共3页第3页.当前页：20条";
    // 100 records fill exactly 2 pages, with no empty third page.
    QTest::newRow("exactly full") << qint64(100) << 50 << 2 << 50 << 2 << "共100条. 50条/页.共2页第2页.当前页：50条";
    // Zero records give zero pages, yet the line still names page 1.
    QTest::newRow("nothing") << qint64(0) << 50 << 1 << 0 << 0 << "共0条. 50条/页.共0页第1页.当前页：0条";
    QTest::newRow("one") << qint64(1) << 1 << 1 << 1 << 1 << "共1条. 1条/页.共1页第1页.当前页：1条";
}

void TestDanJuGuanLiSql::statusLine()
{
    QFETCH(qint64, records);
    QFETCH(int, perPage);
    QFETCH(int, page);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(QString, text);
    // The page count is checked on its own. The status line is then built from the expected pages
    // rather than from a recomputed count, so a wrong count cannot mask a wrong text.
    QCOMPARE(listPageCount(records, perPage), pages);
    QCOMPARE(listStatusLine(records, perPage, pages, page, rows, false), text);
    // In the bold form each of the five numbers is wrapped in <b>, e.g. 120, 50, 3, 1 and 50 for
    // the first row. Only the tag count and the first two numbers are checked.
    const QString bold = listStatusLine(records, perPage, pages, page, rows, true);
    QCOMPARE(bold.count(QStringLiteral("<b>")), 5);
    QVERIFY(bold.startsWith(QStringLiteral("共<b>") + QString::number(records) + QStringLiteral("</b>条. <b>")));
}

// Each row gives the field, a relation as the search box offers it, the typed text and the
// expected filter. An empty filter means quickSearchFilter returns no value at all.
void TestDanJuGuanLiSql::quickSearch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filter"); // empty: refused
    // Contains becomes like with % on both sides, and the quote inside the text is doubled.
    QTest::newRow("text contains, quote doubled") << "KHMC"
                                                  << "包含"
                                                  << "O'Brien"
                                                  << " where  KHMC like '%O''Brien%'";
    // Text fields keep the typed spaces: " 急 " stays inside the pattern untrimmed.
    QTest::newRow("text not contains, untrimmed") << "BZ"
                                                  << "不包含"
                                                  << " 急 "
                                                  << " where  BZ not like '% 急 %'";
    QTest::newRow("text equal") << "DJBH"
                                << "等于"
                                << "No.1"
                                << " where  DJBH = 'No.1'";
    QTest::newRow("text unequal") << "JSR"
                                  << "不等于"
                                  << "张三"
                                  << " where  JSR <> '张三'";
    // Decimal text is trimmed and placed unquoted, so " 12.5 " becomes 12.5.
    QTest::newRow("decimal, trimmed") << "DJJE"
                                      << "="
                                      << " 12.5 "
                                      << " where  DJJE = 12.5";
    QTest::newRow("decimal negative") << "DJJE"
                                      << "<"
                                      << "-3"
                                      << " where  DJJE < -3";
    // Text that does not read wholly as a number is refused rather than placed into the statement.
    // That covers both "12a" and the longer expression in the next row.
    QTest::newRow("decimal 12a") << "DJJE"
                                 << "="
                                 << "12a"
                                 << "";
    QTest::newRow("decimal with SQL") << "DJJE"
                                      << ">"
                                      << "1 or 1=1"
                                      << "";
    QTest::newRow("decimal empty") << "DJJE"
                                   << ">"
                                   << ""
                                   << "";
    // Decimal fields offer only >, < and =, so <> is refused even with a valid number.
    QTest::newRow("decimal, relation not offered") << "DJJE"
                                                   << "<>"
                                                   << "1"
                                                   << "";
    // A logical relation carries its own value, so the typed text is ignored. These filters have
    // one space after where, while the others have two.
    QTest::newRow("logical true") << "YDY"
                                  << "=真"
                                  << "ignored"
                                  << " where YDY = 1";
    QTest::newRow("logical false") << "YRZ"
                                   << "=假"
                                   << ""
                                   << " where YRZ = 0";
    // Date fields ignore the typed text and take the date from the moment passed in: YWRQ gets the
    // date alone, LRSJ the date and the time.
    QTest::newRow("date") << "YWRQ"
                          << ">"
                          << ""
                          << " where  YWRQ > '2024-03-13'";
    QTest::newRow("date and time") << "LRSJ"
                                   << "="
                                   << ""
                                   << " where  LRSJ = '2024-03-13 14:05:09'";
}

void TestDanJuGuanLiSql::quickSearch()
{
    QFETCH(QString, field);
    QFETCH(QString, relation);
    QFETCH(QString, text);
    QFETCH(QString, filter);
    const std::optional<QString> built = quickSearchFilter(column(field), relation, text, kMoment);
    // A result must exist exactly when the row expects a filter.
    QCOMPARE(built.has_value(), !filter.isEmpty());
    if (built)
        QCOMPARE(*built, filter);
}

// quickSearchField describes, for each data type, the relations offered, which of them is
// preselected and which editor the value is typed in.
void TestDanJuGuanLiSql::quickSearchFields()
{
    const auto text = quickSearchField(sjlxWb);
    QVERIFY(text);
    QCOMPARE(text->relations, (QStringList{QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"),
                                           QStringLiteral("不等于")}));
    QCOMPARE(text->selected, 0);
    QCOMPARE(text->box, TKuaiSuZiDuan::TextBox);
    const auto logical = quickSearchField(sjlxLj);
    // Logical fields get a disabled text box, matching the filters above where the relation alone
    // decides 1 or 0.
    QCOMPARE(logical->relations, (QStringList{QStringLiteral("=真"), QStringLiteral("=假")}));
    QCOMPARE(logical->box, TKuaiSuZiDuan::DisabledTextBox);
    // Whole numbers, decimals, dates and date-times share the same three relations, with =
    // preselected (index 2).
    for (TSuJuLeiXin_zo t : {sjlxZs, sjlxXs, sjlxRq, sjlxRqsj}) {
        const auto f = quickSearchField(t);
        QCOMPARE(f->relations, (QStringList{QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")}));
        QCOMPARE(f->relations.at(f->selected), QStringLiteral("="));
    }
    QCOMPARE(quickSearchField(sjlxRq)->box, TKuaiSuZiDuan::DatePicker);
    QCOMPARE(quickSearchField(sjlxRqsj)->box, TKuaiSuZiDuan::DateTimePicker);
    // A type value outside the known ones yields no description.
    QVERIFY(!quickSearchField(TSuJuLeiXin_zo(9)));
}

void TestDanJuGuanLiSql::multiSearch_data()
{
    QTest::addColumn<int>("rows"); // which rows are checked, one bit per row in panel order
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("bad");
    // With no row checked the conditions stay empty and the filter is an empty string.
    QTest::newRow("nothing") << 0 << "" << false;
    // Bit 0x2 sets YiZuoFei to false, which becomes the (yx =1) clause.
    QTest::newRow("未作废 alone") << 0x2 << " where  (yx =1)" << false;
    QTest::newRow("printed, settled") << 0x5 << " where  (ydy = 1) and  (yrz =1)" << false;
    QTest::newRow("录入员 on lry") << 0x20 << " where (lry  like '%O''Brien%')" << false;
    // 0x18 is 0x8 | 0x10, so the customer and the handler conditions are both set. Not containing
    // becomes not like, and equal becomes a plain = on the doubled-quote name.
    QTest::newRow("customer and handler") << 0x18 << " where (khmc  not like '%O''Brien%') and (jsr  = 'O''Brien')"
                                          << false;
    QTest::newRow("dates") << 0x40 << " where  (ywrq between '2024-2-1' and '2024-2-29')" << false;
    // All seven bits set give the clauses in a fixed order (ydy, yx, yrz, khmc, jsr, lry, ywrq),
    // joined by " and ". Dates are written without zero padding.
    QTest::newRow("every row") << 0x7f
                               << " where  (ydy = 1) and  (yx =1) and  (yrz =1) and (khmc  not like '%O''Brien%') and "
                                  "(jsr  = 'O''Brien') and (lry  like '%O''Brien%') and  (ywrq between '2024-2-1' "
                                  "and '2024-2-29')"
                               << false;
    // A relation the panel does not offer leaves only the bare column in the clause and raises the
    // flag.
    QTest::newRow("unknown relation") << 0x80 << " where (khmc )" << true;
}

void TestDanJuGuanLiSql::multiSearch()
{
    QFETCH(int, rows);
    QFETCH(QString, filter);
    QFETCH(bool, bad);
    const QString name = QStringLiteral("O'Brien");
    // A fresh TDuoTiaoJian counts as empty; setting any one member makes it non-empty, which the
    // isEmpty check relies on.
    TDuoTiaoJian c;
    if (rows & 0x1)
        c.YiDaYin = true;
    if (rows & 0x2)
        c.YiZuoFei = false;
    if (rows & 0x4)
        c.YiRuZang = true;
    if (rows & 0x8)
        c.KeHuMin = TDuoTiaoJian::Text{QStringLiteral("不包含"), name};
    if (rows & 0x10)
        c.JinSouRen = TDuoTiaoJian::Text{QStringLiteral("等于"), name};
    if (rows & 0x20)
        c.LuRuYuan = TDuoTiaoJian::Text{QStringLiteral("包含"), name};
    if (rows & 0x40) {
        c.Q = QDate(2024, 2, 1);
        c.Z = QDate(2024, 2, 29);
    }
    // This is set after bit 0x8, so it would overwrite that customer condition if both bits were
    // set.
    if (rows & 0x80)
        c.KeHuMin = TDuoTiaoJian::Text{QStringLiteral("像"), name};
    QCOMPARE(c.isEmpty(), rows == 0);
    // Starts false, so the comparison afterwards shows whether the call raised the flag.
    bool badRelation = false;
    QCOMPARE(multiSearchFilter(c, &badRelation), filter);
    QCOMPARE(badRelation, bad);
}

// Each row gives the day to count from, the period name, and the first and last day periodRange
// should return.
void TestDanJuGuanLiSql::periods_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QDate>("q");
    QTest::addColumn<QDate>("z");
    const QDate wed(2024, 3, 13);
    QTest::newRow("今天") << wed << "今天" << wed << wed;
    QTest::newRow("昨天") << wed << "昨天" << QDate(2024, 3, 12) << QDate(2024, 3, 12);
    QTest::newRow("前天 over a month") << QDate(2024, 3, 1) << "前天" << QDate(2024, 2, 28) << QDate(2024, 2, 28);
    // Weeks run Sunday to Saturday. On Wednesday 13 March the week began on Sunday 10, and the
    // current week ends on today.
    QTest::newRow("本周 on a Wednesday") << wed << "本周" << QDate(2024, 3, 10) << wed;
    QTest::newRow("本周 on a Sunday") << QDate(2024, 3, 10) << "本周" << QDate(2024, 3, 10) << QDate(2024, 3, 10);
    QTest::newRow("本周 on a Saturday") << QDate(2024, 3, 16) << "本周" << QDate(2024, 3, 10) << QDate(2024, 3, 16);
    // 前1周 is the whole previous Sunday-to-Saturday week, 3 to 9 March. 前3周 goes back three weeks
    // to 18 to 24 February.
    QTest::newRow("前1周 on a Wednesday") << wed << "前1周" << QDate(2024, 3, 3) << QDate(2024, 3, 9);
    QTest::newRow("前3周") << wed << "前3周" << QDate(2024, 2, 18) << QDate(2024, 2, 24);
    QTest::newRow("上周") << wed << "上周" << QDate(2024, 3, 3) << QDate(2024, 3, 9);
    // Current periods (本月, 今年) end on today, not at the end of the month or year.
    QTest::newRow("本月") << wed << "本月" << QDate(2024, 3, 1) << wed;
    // Counting back one month from 31 March gives the whole of February: 29 days in 2024 and 28 in
    // 2023, with no overflow into March.
    QTest::newRow("前1月 on 31 March") << QDate(2024, 3, 31) << "前1月" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("前1月 on 31 March 2023") << QDate(2023, 3, 31) << "前1月" << QDate(2023, 2, 1)
                                           << QDate(2023, 2, 28);
    // Three months back from January 2024 crosses the year boundary into October 2023.
    QTest::newRow("前3月 over a year") << QDate(2024, 1, 31) << "前3月" << QDate(2023, 10, 1) << QDate(2023, 10, 31);
    QTest::newRow("上月 on 15 March 2024") << QDate(2024, 3, 15) << "上月" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("今年") << wed << "今年" << QDate(2024, 1, 1) << wed;
    QTest::newRow("前1年") << wed << "前1年" << QDate(2023, 1, 1) << QDate(2023, 12, 31);
    // From 29 February 2024, three years back gives the whole of 2021, so there is no 29 February
    // in a common year to trip over.
    QTest::newRow("前3年 from 29 February") << QDate(2024, 2, 29) << "前3年" << QDate(2021, 1, 1)
                                           << QDate(2021, 12, 31);
    QTest::newRow("去年") << wed << "去年" << QDate(2023, 1, 1) << QDate(2023, 12, 31);
}

void TestDanJuGuanLiSql::periods()
{
    QFETCH(QDate, today);
    QFETCH(QString, entry);
    QDate q;
    QDate z;
    // The time is 23:59, which shows that only the date part decides the range.
    QVERIFY(periodRange(entry, QDateTime(today, QTime(23, 59)), &q, &z));
    QTEST(q, "q");
    QTEST(z, "z");
}

void TestDanJuGuanLiSql::periodLists()
{
    // The list panel offers 15 period names and the batch dialog 8. Each of them must resolve at
    // the fixed moment to a range that does not run backwards.
    QCOMPARE(listPeriodNames().size(), 15);
    QCOMPARE(batchPeriodNames().size(), 8);
    QDate q;
    QDate z;
    for (const QString &entry : listPeriodNames() + batchPeriodNames())
        QVERIFY2(periodRange(entry, kMoment, &q, &z) && q <= z, qPrintable(entry));
    // Names outside the lists are refused: four months back, zero weeks back, an unknown word and
    // the empty string.
    for (const char *entry : {"前4月", "前0周", "明天", ""})
        QVERIFY(!periodRange(QString::fromUtf8(entry), kMoment, &q, &z));
}

void TestDanJuGuanLiSql::batchStatements_data()
{
    QTest::addColumn<QString>("numbers"); // "-" for settlement by conditions
    QTest::addColumn<QString>("sql");
    // Numbers are split on spaces and each one is quoted. Only notes with yx = 1 are settled.
    QTest::newRow("two numbers") << "A001 A002"
                                 << "update shdzb set yrz = 1 where yx = 1 and djbh in('A001','A002')";
    QTest::newRow("one number") << "A001"
                                << "update shdzb set yrz = 1 where yx = 1 and djbh in('A001')";
    // Two spaces in a row give an empty number '', and the quote in A'2 is doubled.
    QTest::newRow("two spaces give an empty number") << "A001  A'2"
                                                     << "update shdzb set yrz = 1 where yx = 1 and djbh "
                                                        "in('A001','','A''2')";
    QTest::newRow("customer and January") << "-"
                                          << "update shdzb set yrz = 1 where yx = 1 and khmc = 'O''Brien' and ywrq "
                                             ">= '2024-1-1' and ywrq <= '2024-1-31'";
}

void TestDanJuGuanLiSql::batchStatements()
{
    QFETCH(QString, numbers);
    QFETCH(QString, sql);
    // The "-" rows switch to settling by conditions.
    if (numbers != u"-") {
        QCOMPARE(batchSettleByNumbersSql(numbers), sql);
        return;
    }
    TJieZangTiaoJian c;
    c.UseKhmc = true;
    c.Khmc = QStringLiteral("O'Brien");
    c.UseYwrq = true;
    c.Q = QDate(2024, 1, 1);
    c.Z = QDate(2024, 1, 31);
    // Jsr holds a value, but while UseJsr is false it adds no clause to the first statement.
    c.Jsr = QStringLiteral("不用");
    QCOMPARE(batchSettleByConditionsSql(c), sql);
    // The Use flags alone decide which clauses appear. The customer and date values set earlier
    // are still present but left out once their flags are cleared.
    c.UseJsr = true;
    c.UseKhmc = false;
    c.UseYwrq = false;
    QCOMPARE(batchSettleByConditionsSql(c), QStringLiteral("update shdzb set yrz = 1 where yx = 1 and jsr = '不用'"));
}

QTEST_GUILESS_MAIN(TestDanJuGuanLiSql)
#include "tst_danjuguanlisql.moc"
