/*
 * Checks the expression language through the whole report engine: printed() places one Memo1 text
 * object in a summary band after a master-data band over 从表, registers a host function and a
 * handler, prepares a fresh Report and returns Memo1's text from the first prepared page, or
 * "<failed>" with the error, or "<missing>". init fixes the clock and builds a one-row 主表 and a
 * three-row 从表 before each test; cleanup lifts the fixed clock. The data rows compare printed text
 * and ask Report::checkText about the same text; failing rows must stop preparation with an error
 * that names the object. The other tests build their own templates for host-function arguments,
 * aggregates per page and per report, and a filtered dataset.
 */
#include "ReportTestUtil.h"

#include "platform/host/Clock.h"
#include "platform/report/Report.h"

#include <QTest>

// Expressions are checked through the whole engine: a one-object template
// is prepared against real datasets and the printed text is read from the
// prepared page.
class TestExpressions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void printedText_data();
    void printedText();
    void wrongExpressionFailsPreparation_data();
    void wrongExpressionFailsPreparation();
    void hostFunctionsGetTheirArgumentsAndAnswer();
    void aggregatesInFooterSummaryAndPageFooter();
    void filterOfTheDataSetApplies();

private:
    // Fills error only when preparation fails; on success it is left as passed in.
    QString printed(const QString &expressionText, QString *error = nullptr);
    ClientDataSet m_header;
    ClientDataSet m_lines;
    // Names the handler in printed() was called with; emptied by init.
    QStringList m_calls;
};

void TestExpressions::init()
{
    // Fixed so that [Date] [Time] print 2024-03-05 14:07:09.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    m_header.createDataSet({FieldDef(QStringLiteral("DJBH"), FieldType::String, 20),
                            FieldDef(QStringLiteral("YWRQ"), FieldType::Date),
                            FieldDef(QStringLiteral("DJJE"), FieldType::Decimal, 0, 4),
                            FieldDef(QStringLiteral("BL"), FieldType::Float),
                            FieldDef(QStringLiteral("BZ"), FieldType::String, 50)});
    // 单据金额 is an exact Decimal 1234.5, 比例 a binary float 0.1, and 备注 null, which the empty-field,
    // FormatFloat-of-empty and null-comparison rows rely on.
    m_header.appendRow({QStringLiteral("SH2024-0001"), QDate(2024, 3, 1), QVariant::fromValue(*Decimal::parse(u"1234.5")),
                        0.1, QVariant()});
    // Three lines with 序号 1..3 and 金额 0.1, 0.2, 0.3, so SUM is 0.6, AVG of 序号 is 2, MIN 0.1 and
    // MAX 0.3.
    ReportTest::fillLines(m_lines, 3);
    m_calls.clear();
}

void TestExpressions::cleanup()
{
    Clock::setFixed(QDateTime());
}

QString TestExpressions::printed(const QString &expressionText, QString *error)
{
    // Word wrap is switched off on Memo1 before it goes into the summary band.
    ReportObject o = ReportTest::text(QStringLiteral("Memo1"), 0, 0, 180, 10, expressionText);
    o.wordWrap = false;
    ReportBand data = ReportTest::band(BandKind::MasterData, 8);
    data.dataSet = QStringLiteral("从表");
    Report report;
    // Memo1 sits in the summary, after the data band, so aggregates in it see all rows of 从表.
    report.setReportTemplate(ReportTest::onePage({data, ReportTest::band(BandKind::ReportSummary, 10, {o})}));
    report.setDataSet(QStringLiteral("主表"), &m_header,
                      {QStringLiteral("DJBH=单据编号"), QStringLiteral("YWRQ=业务日期"), QStringLiteral("DJJE=单据金额"),
                       QStringLiteral("BL=比例"), QStringLiteral("BZ=备注")});
    report.setDataSet(QStringLiteral("从表"), &m_lines, ReportTest::lineAliases());
    // The declaration, its category and its description; the handler below answers every call.
    report.addFunction(QStringLiteral("function f数字转大写金额(xx: extended): string;"), QStringLiteral("Orvane函数"),
                       QStringLiteral("数字到大写金额"));
    // Names are matched without case, so both spellings reach the same branch; a zero Decimal
    // argument gives 零元整, any other argument 非零, and any other name gets 0 from this handler.
    report.setFunctionHandler([this](const QString &name, const QVariantList &args) -> QVariant {
        m_calls << name;
        if (name.compare(u"f数字转大写金额", Qt::CaseInsensitive) == 0)
            return args.value(0).value<Decimal>().isZero() ? QStringLiteral("零元整") : QStringLiteral("非零");
        return 0;
    });
    if (!report.prepare()) {
        if (error)
            *error = report.errorString();
        return QStringLiteral("<failed>");
    }
    // Only the first prepared page is searched; the templates used here have a single page.
    for (const PreparedItem &item : report.preparedPages().first().items) {
        if (item.object.name == u"Memo1")
            return item.object.text;
    }
    return QStringLiteral("<missing>");
}

void TestExpressions::printedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain text") << "送货单" << "送货单";
    QTest::newRow("field by alias") << "单号：[主表.\"单据编号\"]" << "单号：SH2024-0001";
    QTest::newRow("field in angle brackets") << "[<主表.\"单据编号\">]" << "SH2024-0001";
    QTest::newRow("field by its own name") << "[主表.DJBH]" << "SH2024-0001";
    QTest::newRow("dataset name ignores case") << "[主表.\"单据编号\"][从表.\"序号\"]" << "SH2024-00013";
    QTest::newRow("empty field prints nothing") << "<[主表.\"备注\"]>" << "<>";
    QTest::newRow("integer arithmetic") << "[1 + 2 * 3 - 4]" << "3";
    QTest::newRow("parentheses") << "[(1 + 2) * 3]" << "9";
    QTest::newRow("decimals stay exact") << "[0.1 + 0.2]" << "0.3";
    // 1234.5 × 3 = 3703.5 with no binary rounding because the field is a Decimal.
    QTest::newRow("decimal field arithmetic") << "[<主表.\"单据金额\"> * 3]" << "3703.5";
    QTest::newRow("division is exact to four places") << "[10 / 4]" << "2.5";
    // 2 / 3 is 0.66666…, kept to four places and rounded to 0.6667.
    QTest::newRow("division rounds half away") << "[2 / 3]" << "0.6667";
    QTest::newRow("div and mod") << "[17 div 5]/[17 mod 5]" << "3/2";
    // 0.1 × 3 in binary floating point is 0.30000000000000004; it prints as 0.3.
    QTest::newRow("float field") << "[<主表.\"比例\"> * 3]" << "0.3";
    QTest::newRow("unary minus") << "[-<主表.\"单据金额\">]" << "-1234.5";
    QTest::newRow("string concatenation") << "['合计：' + <主表.\"单据金额\">]" << "合计：1234.5";
    QTest::newRow("quotes in strings") << "['it''s [x]']" << "it's [x]";
    QTest::newRow("comparison") << "[IIF(<主表.\"单据金额\"> > 1000, '大', '小')]" << "大";
    QTest::newRow("and or not") << "[IIF((1 < 2) and not (3 <= 2) or false, 'y', 'n')]" << "y";
    QTest::newRow("text comparison") << "[IIF('abc' = 'abc', 1, 0)]" << "1";
    QTest::newRow("null compares unequal") << "[IIF(<主表.\"备注\"> = 'x', 'eq', 'ne')]" << "ne";
    QTest::newRow("FormatFloat") << "[FormatFloat('#,##0.00', <主表.\"单据金额\">)]" << "1,234.50";
    QTest::newRow("FormatFloat of empty") << "<[FormatFloat('0.00', <主表.\"备注\">)]>" << "<>";
    QTest::newRow("FormatDateTime") << "[FormatDateTime('yyyy年m月d日', <主表.\"业务日期\">)]" << "2024年3月1日";
    QTest::newRow("date prints ISO") << "[主表.\"业务日期\"]" << "2024-03-01";
    QTest::newRow("Date and Time") << "[Date] [Time]" << "2024-03-05 14:07:09";
    QTest::newRow("Page of TotalPages") << "第[Page#]页 共[TotalPages#]页" << "第1页 共1页";
    QTest::newRow("host function gives capitals") << "[f数字转大写金额(0)]" << "零元整";
    QTest::newRow("host function name ignores case") << "[F数字转大写金额(0.00)]" << "零元整";
    QTest::newRow("unknown function gives 0") << "[f没有这个函数(1, 'a')]" << "0";
    QTest::newRow("bare name calls a function") << "[f没有这个函数]" << "0";
    // Round(2.5) gives 3 and Round(-2.345, 2) gives -2.35, both rounding the half away from zero.
    QTest::newRow("Round and Abs") << "[Round(2.5)] [Round(-2.345, 2)] [Abs(-3)]" << "3 -2.35 3";
    QTest::newRow("string functions") << "[Copy('abcdef', 2, 3)][Length('汉字')][UpperCase('a')][Trim('  x ')]" << "bcd2Ax";
    QTest::newRow("SUM after the data band") << "[SUM(<从表.\"金额\">)]" << "0.6";
    QTest::newRow("COUNT") << "[COUNT(MasterData1)]" << "3";
    QTest::newRow("AVG MIN MAX") << "[AVG(<从表.\"序号\">)] [MIN(<从表.\"金额\">)] [MAX(<从表.\"金额\">)]" << "2 0.1 0.3";
    QTest::newRow("unclosed bracket prints as written") << "a [b" << "a [b";
    QTest::newRow("empty brackets print as written") << "[]x" << "[]x";
}

void TestExpressions::printedText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString error;
    QCOMPARE(printed(text, &error), expected);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Valid texts, including the unclosed and empty brackets that print as written, must also pass
    // the designer's check.
    QVERIFY(Report::checkText(text));
}

void TestExpressions::wrongExpressionFailsPreparation_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("syntax") << "[1 +]";
    QTest::newRow("unclosed parenthesis") << "[(1]";
    QTest::newRow("unknown dataset") << "[没有.\"字段\"]";
    QTest::newRow("unknown alias") << "[主表.\"没有\"]";
    QTest::newRow("division by zero") << "[1 / 0]";
    // The largest 64-bit integer plus one.
    QTest::newRow("overflow") << "[9223372036854775807 + 1]";
    QTest::newRow("number too large") << "[99999999999999999999999]";
    QTest::newRow("text times number") << "['a' * 2]";
    QTest::newRow("nested aggregate") << "[SUM(SUM(<从表.\"金额\">))]";
    // 200 nested parentheses around a single 1.
    QTest::newRow("deep nesting") << QStringLiteral("[") + QString(200, u'(') + u'1' + QString(200, u')') + u']';
    // 3001 terms, 6003 characters with the brackets.
    QTest::newRow("too long") << QStringLiteral("[") + QStringLiteral("1+").repeated(3000) + QStringLiteral("1]");
    // 1501 terms: a shorter chain that the designer's check does not reject but preparation does.
    QTest::newRow("long chain") << QStringLiteral("[") + QStringLiteral("1+").repeated(1500) + QStringLiteral("1]");
    QTest::newRow("wrong argument count") << "[IIF(1, 2)]";
}

void TestExpressions::wrongExpressionFailsPreparation()
{
    QFETCH(QString, text);
    QString error;
    QCOMPARE(printed(text, &error), QStringLiteral("<failed>"));
    QVERIFY(!error.isEmpty());
    // What a designer can tell before any data is there: the syntax.
    const bool syntaxOnly = !QTest::currentDataTag() || QByteArray(QTest::currentDataTag()) == "syntax"
                            || QByteArray(QTest::currentDataTag()) == "deep nesting"
                            || QByteArray(QTest::currentDataTag()) == "too long";
    if (syntaxOnly)
        QVERIFY(!Report::checkText(text));
    QVERIFY2(error.contains(QStringLiteral("Memo1")), qPrintable(error)); // names the object
}

// Money goes to the host exactly; an Integer parameter gets a whole number;
// the host's text answer prints even where the declaration says Integer.
void TestExpressions::hostFunctionsGetTheirArgumentsAndAnswer()
{
    Report report;
    ReportObject o = ReportTest::text(QStringLiteral("Memo1"), 0, 0, 100, 10,
                                      QStringLiteral("[f大写(<主表.\"单据金额\">)]|[f单个(3.6)]|[f单个(-7)]"));
    report.setReportTemplate(ReportTest::onePage({ReportTest::band(BandKind::ReportTitle, 10, {o})}));
    report.setDataSet(QStringLiteral("主表"), &m_header, {QStringLiteral("DJJE=单据金额")});
    // Declarations are parsed into a name and parameter types; a text that is no declaration is
    // refused and not added, leaving two functions in the order they were added.
    QVERIFY(report.addFunction(QStringLiteral("function f大写(xx: extended): string;"), QStringLiteral("Orvane函数"), QString()));
    QVERIFY(report.addFunction(QStringLiteral("function f单个(xx: Integer): Integer;"), QStringLiteral("Orvane函数"), QString()));
    QVERIFY(!report.addFunction(QStringLiteral("this is no declaration"), QString(), QString()));
    QCOMPARE(report.functions().size(), 2);
    QCOMPARE(report.functions().first().name, QStringLiteral("f大写"));
    QCOMPARE(report.functions().first().parameterTypes, QStringList{QStringLiteral("extended")});
    QVariantList seen;
    // Records the first argument of each call in call order, which follows the text left to right;
    // f大写 answers fixed capitals, any other name gets the capital digit for |n| up to 9, or empty
    // text above that.
    report.setFunctionHandler([&](const QString &name, const QVariantList &args) -> QVariant {
        seen << args.value(0);
        if (name == u"f大写")
            return QStringLiteral("壹仟贰佰叁拾肆元伍角");
        static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
        const qint64 n = std::abs(args.value(0).toLongLong());
        return n <= 9 ? QString(digits[n]) : QString();
    });
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(report.preparedPages().first().items.first().object.text, QStringLiteral("壹仟贰佰叁拾肆元伍角|肆|柒"));
    QCOMPARE(seen.value(0).value<Decimal>(), *Decimal::parse(u"1234.5"));
    // 3.6 passed to an Integer parameter arrives as 4, so the digit printed is 肆; -7 arrives as -7
    // and prints 柒 through its absolute value.
    QCOMPARE(seen.value(1).toLongLong(), 4LL);
    QCOMPARE(seen.value(2).toLongLong(), -7LL);
}

// SUM in the footer and summary covers all rows; in the page footer, the
// rows of that page. Padding rows count in neither.
void TestExpressions::aggregatesInFooterSummaryAndPageFooter()
{
    // Thirty lines: 序号 1..30, 金额 0.1..3.0.
    ReportTest::fillLines(m_lines, 30);
    ReportBand data = ReportTest::band(BandKind::MasterData, 20,
                                       {ReportTest::text(QStringLiteral("Cell"), 0, 0, 30, 20, QStringLiteral("[从表.\"序号\"]"))});
    data.dataSet = QStringLiteral("从表");
    // The data band is padded out to 40 rows; rows 31..40 print nothing and are not counted.
    data.minRows = QStringLiteral("40");
    Report report;
    // Total is in the master footer after all rows; PageTotal is printed on each page with that
    // page's sum and COUNT() of data rows.
    report.setReportTemplate(ReportTest::onePage(
        {data,
         ReportTest::band(BandKind::MasterFooter, 10,
                          {ReportTest::text(QStringLiteral("Total"), 0, 0, 60, 10, QStringLiteral("[SUM(<从表.\"金额\">)]"))}),
         ReportTest::band(BandKind::PageFooter, 10,
                          {ReportTest::text(QStringLiteral("PageTotal"), 0, 0, 60, 10,
                                            QStringLiteral("[SUM(<从表.\"金额\">)]/[COUNT()]"))})}));
    report.setDataSet(QStringLiteral("从表"), &m_lines, ReportTest::lineAliases());
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QStringList pageTotals;
    QString total;
    for (const PreparedPage &page : report.preparedPages()) {
        for (const PreparedItem &item : page.items) {
            if (item.object.name == u"PageTotal")
                pageTotals << item.object.text;
            if (item.object.name == u"Total")
                total = item.object.text;
        }
    }
    // 0.1 + 0.2 + … + 3.0 = 46.5, exactly.
    QCOMPARE(total, QStringLiteral("46.5"));
    // 267 mm of body, 20 mm rows: 13 rows a page, the padding rows (31..40) count nothing.
    QCOMPARE(pageTotals.size(), 4);
    // 0.1 × (1 + … + 13) = 0.1 × 91 = 9.1; the next page is 0.1 × 260 = 26 and the third 0.1 × (27
    // + 28 + 29 + 30) = 11.4; 13 + 13 + 13 rows take 39 of the 40, leaving one padding row for
    // page four.
    QCOMPARE(pageTotals[0], QStringLiteral("9.1/13")); // rows 1..13
    QCOMPARE(pageTotals[1], QStringLiteral("26/13"));  // rows 14..26
    QCOMPARE(pageTotals[2], QStringLiteral("11.4/4")); // rows 27..30, then padding
    QCOMPARE(pageTotals[3], QStringLiteral("0/0"));    // padding rows and the footer only
}

void TestExpressions::filterOfTheDataSetApplies()
{
    // Rows with 序号 2 are filtered out, leaving rows 1 and 3: COUNT 2 and SUM 0.1 + 0.3 = 0.4.
    QVERIFY(m_lines.setFilter(QStringLiteral("XH <> 2")));
    m_lines.setFiltered(true);
    // Placing the cursor on record 1 first lets the test see whether preparing the report moves
    // it.
    m_lines.setRecNo(1);
    QCOMPARE(printed(QStringLiteral("[COUNT()] [SUM(<从表.\"金额\">)]")), QStringLiteral("2 0.4"));
    QCOMPARE(m_lines.recNo(), 1); // the engine does not move the cursor
}

QTEST_MAIN(TestExpressions)
#include "tst_expressions.moc"
