// The arithmetic of the entry grid and the statements that store a note, as
// text, without a window or a database.

#include "notes/DanJuXinXiBase.h"
#include "notes/SonHuoDanJiSuan.h"
#include "notes/SonHuoDanSql.h"

#include <QTest>

// Checks the functions behind saving a note without a window or a database: FormatLine rounds the
// price, quantity and amount texts of one grid row, SumAmounts adds amount texts in decimal, the
// Shd*Sql builders make the insert, update, delete and refresh statements with single quotes
// doubled, and SaveErrorMessage, with ShdTooLongText, turns database error texts into user
// messages. Every case compares exact text, so any change in spacing, number format or statement
// order fails. A new note's statements carry the placeholder '||L|S|H||' where the lsh goes; an
// existing note's lsh is written in directly.
class TestShdSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineRounding_data();
    void lineRounding();
    void sums_data();
    void sums();
    void headerInsert();
    void headerUpdate();
    void lineInsertsAndNumbering();
    void refreshQuery();
    void rememberWords();
    void saveErrors_data();
    void saveErrors();
    void truncationSaysWhichField_data();
    void truncationSaysWhichField();
};

void TestShdSql::lineRounding_data()
{
    // Inputs are the two texts and the decimal places for price, quantity and amount; the outputs
    // are the three texts as the grid would show them.
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("dp");
    QTest::addColumn<int>("qp");
    QTest::addColumn<int>("ap");
    QTest::addColumn<QString>("dj");
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("je");
    // 12.346 becomes 12.35, and the amount is 12.35 x 2 = 24.70, not 12.346 x 2 = 24.692 rounded
    // to 24.69.
    QTest::newRow("price rounded, amount from the rounded price") << "12.346"
                                                                  << "2" << 2 << 0 << 2 << "12.35"
                                                                  << "2"
                                                                  << "24.70";
    // 2.5 at zero places becomes 3, and the amount 10 x 3 = 30.00 uses the rounded quantity.
    QTest::newRow("quantity half away from zero, amount uses it") << "10"
                                                                  << "2.5" << 2 << 0 << 2 << "10.00"
                                                                  << "3"
                                                                  << "30.00";
    // -1.005 goes to -1.01, away from zero, not up toward -1.00.
    QTest::newRow("negative half away from zero") << "-1.005"
                                                  << "1" << 2 << 0 << 2 << "-1.01"
                                                  << "1"
                                                  << "-1.01";
    // Only the digit after the last place decides: no second rounding.
    QTest::newRow("long fraction rounds once") << "12.344999"
                                               << "1" << 2 << 0 << 2 << "12.34"
                                               << "1"
                                               << "12.34";
    QTest::newRow("fifth place with four places") << "1.00005"
                                                  << "1" << 4 << 0 << 4 << "1.0001"
                                                  << "1"
                                                  << "1.0001";
    // 0.0001 x 49.9995 = 0.00499995: rounded once to cents it is 0.00.
    QTest::newRow("product rounds once") << "0.0001"
                                         << "49.9995" << 4 << 4 << 2 << "0.0001"
                                         << "49.9995"
                                         << "0.00";
    // Empty texts count as zero and are still written with their places.
    QTest::newRow("empty counts as zero") << ""
                                          << "" << 2 << 2 << 2 << "0.00"
                                          << "0.00"
                                          << "0.00";
    // Blanks are trimmed; at zero places no decimal point is written, and 3 x 4 gives 12.
    QTest::newRow("blanks around") << " 3 "
                                   << " 4 " << 0 << 0 << 0 << "3"
                                   << "4"
                                   << "12";
    // -0.001 rounds to zero, which prints as 0.00 without a sign.
    QTest::newRow("no minus zero") << "-0.001"
                                   << "1" << 2 << 0 << 2 << "0.00"
                                   << "1"
                                   << "0.00";
    // A text that is not a number stays as typed; the amount cannot be made.
    QTest::newRow("letters kept") << "12元"
                                  << "2" << 2 << 0 << 2 << "12元"
                                  << "2"
                                  << "";
    QTest::newRow("two points kept") << "1.2.3"
                                     << "2" << 2 << 0 << 2 << "1.2.3"
                                     << "2"
                                     << "";
    // The price is still formatted; only the amount is left empty.
    QTest::newRow("quantity not a number") << "5"
                                           << "abc" << 2 << 0 << 2 << "5.00"
                                           << "abc"
                                           << "";
    // Twenty digits are more than the number type holds, so the text stays as typed and no amount
    // is made.
    QTest::newRow("too large to hold") << "99999999999999999999"
                                       << "1" << 2 << 0 << 2 << "99999999999999999999"
                                       << "1"
                                       << "";
    // Both inputs fit, but 900000000000 x 900000 = 8.1e17 does not, so the amount is empty.
    QTest::newRow("product leaves the range") << "900000000000"
                                              << "900000" << 2 << 0 << 2 << "900000000000.00"
                                              << "900000"
                                              << "";
    // numeric(18,4): fourteen digits before the point.
    QTest::newRow("largest amount that fits") << "99999999999999"
                                              << "1" << 0 << 0 << 0 << "99999999999999"
                                              << "1"
                                              << "99999999999999";
    // Fifteen digits, one more than the column allows, so no amount is made.
    QTest::newRow("one more digit than the column") << "100000000000000"
                                                    << "1" << 0 << 0 << 0 << "100000000000000"
                                                    << "1"
                                                    << "";
}

void TestShdSql::lineRounding()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(int, dp);
    QFETCH(int, qp);
    QFETCH(int, ap);
    const TShdLineTexts line = FormatLine(price, quantity, dp, qp, ap);
    QTEST(line.Dj, "dj");
    QTEST(line.Sl, "sl");
    QTEST(line.Je, "je");
}

void TestShdSql::sums_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("total"); // "" for none
    // 0.10 + 0.20 + 24.70 = 25.0000 exactly; the empty entry is skipped rather than treated as an
    // error.
    QTest::newRow("exact decimal sum") << QStringList{QStringLiteral("0.10"), QStringLiteral("0.20"), QString(),
                                                      QStringLiteral("24.70")}
                                       << "25.0000";
    // A thousand cents add up to exactly 10.0000, with no drift.
    QTest::newRow("many cents stay exact") << QStringList(1000, QStringLiteral("0.01")) << "10.0000";
    // The first value alone is accepted; adding 1 to it makes the sum fail, so no total is given.
    QTest::newRow("overflow") << QStringList{QStringLiteral("922337203685477"), QStringLiteral("1")} << "";
    QTest::newRow("fourteen digits, the most the column holds")
        << QStringList{QStringLiteral("99999999999999.9"), QStringLiteral("0.0999")} << "99999999999999.9999";
    QTest::newRow("beyond the column together")
        << QStringList{QStringLiteral("60000000000000"), QStringLiteral("60000000000000")} << "";
    // A single entry that is not a number spoils the whole sum.
    QTest::newRow("not a number") << QStringList{QStringLiteral("1"), QStringLiteral("x")} << "";
}

void TestShdSql::sums()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);
    const std::optional<Decimal> sum = SumAmounts(amounts);
    // A failed sum is compared as an empty string, matching the rows whose total is given as "".
    QCOMPARE(sum ? sum->toString(4) : QString(), total);
}

namespace {

// The header holds single quotes in the order number, the customer name and the remark, so the
// tests can check that quotes are doubled; the remark already holds a doubled quote, which becomes
// four.
TShdZbSql header()
{
    TShdZbSql zb;
    zb.Djbh = QStringLiteral("No.20110305001");
    zb.Ddh = QStringLiteral("D'1");
    zb.Khmc = QStringLiteral("O'Brien 商行");
    zb.Jsr = QStringLiteral("张三");
    // parse returns an optional, dereferenced here since the literal is known to parse.
    zb.Djje = *Decimal::parse(u"1234.5");
    zb.Ywrq = QDate(2011, 3, 5);
    zb.Lry = QStringLiteral("管理员");
    zb.Bz = QStringLiteral("it''s; drop table shdzb --");
    return zb;
}

} // namespace

void TestShdSql::headerInsert()
{
    // Both the lsh and the number go in as placeholders even though Djbh is set; the amount takes
    // two places (1234.50), the date has no leading zeros, and YX is 1.
    QCOMPARE(ShdZbInsertSql(QStringLiteral("shdzb"), header(), 2),
             QStringLiteral("insert into shdzb(LSH,DJBH,DDH,KHMC,JSR,DJJE,YWRQ,LRSJ,LRY,BZ,YX) values ("
                            "'||L|S|H||','||D|J|B|H||','D''1','O''Brien 商行','张三',1234.50,'2011-3-5',"
                            "current_timestamp,'管理员','it''''s; drop table shdzb --',1)"));
}

void TestShdSql::headerUpdate()
{
    // At zero places the amount 1234.5 is written as 1235, rounded half away from zero; here the
    // number goes in as set, and the lsh as given.
    QCOMPARE(ShdZbUpdateSql(QStringLiteral("shdzb"), header(), 0, QStringLiteral("20110305101010123")),
             QStringLiteral("update shdzb set  djbh = 'No.20110305001', ddh = 'D''1', khmc = 'O''Brien 商行', "
                            "jsr = '张三', djje = 1235, ywrq = '2011-3-5', lrsj = current_timestamp, lry = '管理员', "
                            "bz = 'it''''s; drop table shdzb --' where lsh = '20110305101010123'"));
}

void TestShdSql::lineInsertsAndNumbering()
{
    TShdCbSql a;
    a.Spmc = QStringLiteral("钢管");
    a.Xhgg = QStringLiteral("Φ20'");
    a.Dw = QStringLiteral("米");
    a.Dj = *Decimal::parse(u"12.35");
    a.Sl = *Decimal::parse(u"2");
    a.Je = *Decimal::parse(u"24.7");
    TShdCbSql b;
    b.Spmc = QStringLiteral("接头");
    b.Dj = *Decimal::parse(u"-0.5");
    b.Sl = *Decimal::parse(u"3");
    b.Je = *Decimal::parse(u"-1.5");
    b.Bz = QStringLiteral("赠品");
    // Places for price, quantity and amount: the lines show 12.35, 2 and 24.70, and the header
    // insert is built with 2.
    const TShdXiaoSu xs{2, 0, 2};

    // A new note yields the header insert, then one insert per line, numbered from 1 in list
    // order; missing texts go in as ''.
    const QStringList added =
        ShdSaveSql(true, QStringLiteral("shdzb"), QStringLiteral("shdcb"), QString(), header(), {a, b}, xs);
    QCOMPARE(added.size(), 3);
    QCOMPARE(added[0], ShdZbInsertSql(QStringLiteral("shdzb"), header(), 2));
    QCOMPARE(added[1], QStringLiteral("insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values ("
                                      "'||L|S|H||',1,'钢管','Φ20''','米',12.35,2,24.70,'')"));
    QCOMPARE(added[2], QStringLiteral("insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values ("
                                      "'||L|S|H||',2,'接头','','',-0.50,3,-1.50,'赠品')"));

    const QString lsh = QStringLiteral("20110305101010123");
    // An existing note yields the update, a delete of all its lines, and fresh inserts, so line b
    // is renumbered to 1.
    const QStringList changed =
        ShdSaveSql(false, QStringLiteral("shdzb"), QStringLiteral("shdcb"), lsh, header(), {b}, xs);
    QCOMPARE(changed, (QStringList{ShdZbUpdateSql(QStringLiteral("shdzb"), header(), 2, lsh),
                                   QStringLiteral("delete from shdcb where lsh = '20110305101010123'"),
                                   QStringLiteral("insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values ("
                                                  "'20110305101010123',1,'接头','','',-0.50,3,-1.50,'赠品')")}));
}

void TestShdSql::refreshQuery()
{
    // The placeholder passes through unquoted inside the literal, while a real lsh has its quote
    // doubled.
    QCOMPARE(ShdRefreshSql(QStringLiteral("select LSH,DJBH"), QStringLiteral("shdzb"), LshPlaceholder()),
             QStringLiteral("select LSH,DJBH from shdzb where lsh = '||L|S|H||'"));
    QCOMPARE(ShdRefreshSql(QStringLiteral("select LSH"), QStringLiteral("shdzb"), QStringLiteral("x'y")),
             QStringLiteral("select LSH from shdzb where lsh = 'x''y'"));
}

void TestShdSql::rememberWords()
{
    // Inserts the word only if it is not yet present, selecting from Firebird's one-row
    // rdb$database table; an empty or blank word gives no statement.
    QCOMPARE(RememberWordSql(QStringLiteral("spmc"), QStringLiteral("O'Neil 钢管")),
             QStringLiteral("insert into spmc(spmc) select 'O''Neil 钢管' from rdb$database where not exists "
                            "(select 1 from spmc where spmc = 'O''Neil 钢管')"));
    QVERIFY(RememberWordSql(QStringLiteral("cydw"), QString()).isEmpty());
    QVERIFY(RememberWordSql(QStringLiteral("cydw"), QStringLiteral("  ")).isEmpty());
}

void TestShdSql::saveErrors_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    // The unique constraint name alone decides the duplicate message, wherever it appears in the
    // error text.
    QTest::newRow("duplicate number") << "violation of PRIMARY or UNIQUE KEY constraint \"UNQ_SHDZB_DJBH\" on table "
                                         "\"SHDZB\"\r\nProblematic key value is (\"DJBH\" = 'No.1')"
                                      << "单据编号重复！";
    QTest::newRow("constraint name alone") << "attempt to store duplicate value in UNQ_SHDZB_DJBH"
                                           << "单据编号重复！";
    // Foreign key errors are told apart by the table named in the text; an unknown one gets the
    // generic prefix and the error in lower case.
    QTest::newRow("missing handler") << "violation of FOREIGN KEY constraint \"FK_X\" on table \"YGZL\""
                                     << "经手人不存在！";
    QTest::newRow("missing partner") << "violation of FOREIGN KEY constraint \"FK_Y\" on table \"WLDW\""
                                     << "往来单位不存在！请检查客户名称或者承运单位是否在往来单位资料中存在！";
    QTest::newRow("other foreign key") << "violation of FOREIGN KEY constraint \"FK_SHDCB_SHDZB\""
                                       << "保存到数据库失败！violation of foreign key constraint \"fk_shdcb_shdzb\"";
    // Errors raised by the database itself pass through after the generic prefix.
    QTest::newRow("printed meanwhile") << "此单据已打印，如需修改请先将本单置为未打印！"
                                       << "保存到数据库失败！此单据已打印，如需修改请先将本单置为未打印！";
    QTest::newRow("permission") << "该操作需要：送货单添加 权限"
                                << "保存到数据库失败！该操作需要：送货单添加 权限";
}

void TestShdSql::saveErrors()
{
    QFETCH(QString, error);
    // QTEST compares the result with the row's message column.
    QTEST(SaveErrorMessage(error), "message");
}

void TestShdSql::truncationSaysWhichField_data()
{
    QTest::addColumn<QString>("bz");      // the header's remark
    QTest::addColumn<QString>("spmc");    // the product name of the line in grid row 3
    QTest::addColumn<QString>("message");
    // A 101-character product name on grid row 3 yields a message naming row 3 and the
    // 100-character limit.
    QTest::newRow("line's product name") << QString() << QString(101, u'长')
                                         << "保存到数据库失败！第3行的商品名称超过100个字，请改短后再保存。";
    // When both are too long, the header's remark is reported, not the line.
    QTest::newRow("header's remark first") << QString(201, u'长') << QString(101, u'长')
                                           << "保存到数据库失败！备注超过200个字，请改短后再保存。";
    // Characters outside the BMP count once, as the engine counts them.
    QTest::newRow("wide characters fit") << QString() << QString::fromUcs4(U"\U00020000").repeated(100)
                                         << "保存到数据库失败！有一项内容超出了数据库允许的长度，请改短后再保存。";
    // Texts of exactly 200 and 100 characters are within their limits.
    QTest::newRow("exact limits fit") << QString(200, u'长') << QString(100, u'长')
                                      << "保存到数据库失败！有一项内容超出了数据库允许的长度，请改短后再保存。";
}

void TestShdSql::truncationSaysWhichField()
{
    QFETCH(QString, bz);
    QFETCH(QString, spmc);
    TShdZbSql zb;
    zb.Bz = bz;
    TShdCbSql line;
    line.Spmc = spmc;
    // The same error is used in every row, so the field named comes from measuring the texts
    // against their limits, not from the lengths in the error.
    const QString error = QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                         "string right truncation\nexpected length 100, actual 101");
    // Each line is paired with its grid row number; the second line, holding the long name, sits
    // on row 3.
    QTEST(SaveErrorMessage(error, ShdTooLongText(zb, {TShdCbSql(), line}, {1, 3})), "message");
}

QTEST_GUILESS_MAIN(TestShdSql)
#include "tst_shdsql.moc"
