/*
 * Unit tests, run with QtTest, for the shared helpers that handle text, numbers, INI files, the
 * log and dialogs. Each data-driven slot pairs a _data method with a test method. The _data method
 * fills named columns and rows, and the test method QFETCHes one row at a time, so QtTest reports
 * each row on its own. INI and log tests work on files inside a QTemporaryDir, which is removed
 * when the test method returns. The dialog test installs a ScriptedDialogHost and queues its
 * answers and inputs before the calls that consume them.
 */
#include "ScriptedDialogHost.h"
#include "data/IniCaoZuo.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "platform/host/Clock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TestUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void amountToChinese_data();
    void amountToChinese();
    void amountToChineseFromDoubleOrText_data();
    void amountToChineseFromDoubleOrText();
    void digitAndFormat();
    void splitStr_data();
    void splitStr();
    void md5();
    void iniReadsWindowsFiles();
    void iniWritesInPlace();
    void iniReadStrArr();
    void logKeepsNewestFirstAndCuts();
    void logMasksSecrets();
    void messagesGoThroughTheHost();
    void quoting();
};

// Each row pairs a decimal text with the capitalised Chinese amount expected. The rows cover
// rounding to the cent, with exact halves going to the even cent (0.125 gives 0.12, 0.135 gives
// 0.14). They also cover zero runs inside and between the 万 and 亿 groups, the sign, and amounts
// past 亿, which stack as 万亿.
void TestUtilities::amountToChinese_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << "0" << "零元整";
    QTest::newRow("below half a cent") << "0.004" << "零元整";
    QTest::newRow("one fifty") << "1.50" << "壹元伍角整";
    QTest::newRow("zero jiao") << "1.05" << "壹元零伍分整";
    QTest::newRow("cents only") << "0.05" << "伍分整";
    QTest::newRow("half") << "0.5" << "伍角整";
    QTest::newRow("hundred") << "100" << "壹佰元整";
    QTest::newRow("inner zeros") << "1001" << "壹仟零壹元整";
    QTest::newRow("million and hundred") << "1000100" << "壹佰万零壹佰元整";
    QTest::newRow("negative") << "-12.3" << "负壹拾贰元叁角整";
    QTest::newRow("rounds up to ten") << "9.999" << "壹拾元整";
    QTest::newRow("ten") << "10" << "壹拾元整";
    QTest::newRow("hundred thousand") << "100000" << "壹拾万元整";
    QTest::newRow("hundred million") << "100000000" << "壹亿元整";
    QTest::newRow("billion") << "1000000000" << "壹拾亿元整";
    QTest::newRow("ties to even down") << "0.125" << "壹角贰分整";
    QTest::newRow("ties to even up") << "0.135" << "壹角肆分整";
    QTest::newRow("wan group with yuan") << "12345.67" << "壹万贰仟叁佰肆拾伍元陆角柒分整";
    QTest::newRow("zero between groups") << "100010" << "壹拾万零壹拾元整";
    QTest::newRow("yi and wan") << "300050000" << "叁亿零伍万元整";
    QTest::newRow("beyond ten billion") << "1000000000000" << "壹万亿元整";
}

void TestUtilities::amountToChinese()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    // The text goes through Decimal::parse first, so these rows exercise the Decimal overload of
    // AmountToChinese.
    QCOMPARE(AmountToChinese(*Decimal::parse(amount)), expected);
}

// Amounts that arrive as a double (report values) or as text (script
// arguments) go to cents once, from their full value.
void TestUtilities::amountToChineseFromDoubleOrText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // 0.01499 must give one fen. Rounding in two steps, first to 0.015 and then to the cent, would
    // reach two.
    QTest::newRow("just below half a cent") << 0.01499 << "0.01499" << "壹分整";
    QTest::newRow("just above half a cent") << 12.34501 << "12.34501" << "壹拾贰元叁角伍分整";
    QTest::newRow("tie to the even cent") << 0.125 << "0.125" << "壹角贰分整";
    QTest::newRow("below half a cent rounds to nothing") << 0.0049999 << "0.0049999" << "零元整";
    QTest::newRow("negative") << -12.3 << "-12.30" << "负壹拾贰元叁角整";
}

// Each row must give the same words through the double overload and through the QStringView
// overload.
void TestUtilities::amountToChineseFromDoubleOrText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(AmountToChinese(value), expected);
    QCOMPARE(AmountToChinese(QStringView(text)), expected);
}

// DigitToChinese drops the sign of a single digit (-9 gives 玖). It returns an empty string outside
// -9..9, and the smallest qint64 is included because its negation cannot fit in qint64.
void TestUtilities::digitAndFormat()
{
    QCOMPARE(DigitToChinese(0), QStringLiteral("零"));
    QCOMPARE(DigitToChinese(-9), QStringLiteral("玖"));
    QCOMPARE(DigitToChinese(10), QString());
    QCOMPARE(DigitToChinese(std::numeric_limits<qint64>::min()), QString());
    // FormatNum takes the count of decimals first. 12.346 at two places rounds to 12.35, and
    // 1234567.5 at none rounds up to 1234568 with no group separators. A double of 1.5 at four
    // places is padded with zeros.
    QCOMPARE(FormatNum(2, *Decimal::parse(u"12.346")), QStringLiteral("12.35"));
    QCOMPARE(FormatNum(0, *Decimal::parse(u"1234567.5")), QStringLiteral("1234568"));
    QCOMPARE(FormatNum(4, 1.5), QStringLiteral("1.5000"));
    QCOMPARE(RepeatStr(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    QCOMPARE(RepeatStr(QStringLiteral("ab"), 0), QString());
    QCOMPARE(IfThen(true, 1, 2), 1);
}

// Empty text gives no parts, and empty parts between separators are kept. One trailing empty part
// is dropped, so "a,,b," gives three parts and "," gives a single empty part.
void TestUtilities::splitStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("no separator") << "abc" << QStringList{QStringLiteral("abc")};
    QTest::newRow("double and trailing") << "a,,b," << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("leading") << ",a" << QStringList{QString(), QStringLiteral("a")};
    QTest::newRow("only separator") << "," << QStringList{QString()};
}

void TestUtilities::splitStr()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(SplitStr(text, QStringLiteral(",")), parts);
}

// Md5Str returns lower-case hex. The third check requires non-Latin text to be hashed from its GBK
// bytes.
void TestUtilities::md5()
{
    QCOMPARE(Md5Str(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(Md5Str(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // 管理员 in GBK is b9dc c0ed d4b1; its MD5, not that of the UTF-8 bytes.
    QCOMPARE(Md5Str(QStringLiteral("管理员")),
             QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromHex("b9dcc0edd4b1"), QCryptographicHash::Md5).toHex()));
    // A file that cannot be opened must hash the same as empty text.
    QCOMPARE(Md5File(QStringLiteral("/no/such/file")), Md5Str(QString()));
}

// The file is written the way Windows tools leave it: GB18030 bytes, CRLF line ends, a ';'
// comment, blanks around '=' and after the value, and a second section whose name differs only in
// case.
void TestUtilities::iniReadsWindowsFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Set.Ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QStringEncoder gbk("GB18030");
    f.write(gbk(QStringLiteral("; comment\r\n[Main]\r\nLastZangTao = 测试账套  \r\nn=0x10\r\n[main]\r\nLastZangTao=second\r\nflag=1\r\nbad=abc\r\n")));
    f.close();
    // Section and key lookups ignore case. Trailing blanks are trimmed, and when both [Main] and
    // [main] define LastZangTao, the first value wins.
    QCOMPARE(IniReadStr(QStringLiteral("lastzangtao"), QStringLiteral("MAIN"), path, QString()), QStringLiteral("测试账套"));
    // A 0x prefix is read as hex, so 0x10 gives 16.
    QCOMPARE(IniReadInt(QStringLiteral("n"), QStringLiteral("main"), path, 0), 16);
    // Text that is not a number falls back to the given default, just as a missing key does.
    QCOMPARE(IniReadInt(QStringLiteral("bad"), QStringLiteral("main"), path, 7), 7);
    QCOMPARE(IniReadInt(QStringLiteral("missing"), QStringLiteral("main"), path, 5), 5);
    // flag exists only in the later [main], so keys of a repeated section are still found.
    QCOMPARE(IniReadBool(QStringLiteral("flag"), QStringLiteral("main"), path, false), true);
    QCOMPARE(IniReadStr(QStringLiteral("k"), QStringLiteral("s"), dir.filePath(QStringLiteral("none.ini")), QStringLiteral("d")),
             QStringLiteral("d"));
}

// The path points into a subfolder that does not exist yet, so the first write must create it.
void TestUtilities::iniWritesInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/a.ini"));
    QVERIFY(IniWriteStr(QStringLiteral("k1"), QStringLiteral("S"), QStringLiteral("v1"), path));
    QVERIFY(IniWriteStr(QStringLiteral("k2"), QStringLiteral("S"), QStringLiteral("v2"), path));
    QVERIFY(IniWriteStr(QStringLiteral("x"), QStringLiteral("T"), QStringLiteral("中文"), path));
    // K1 in [s] matches the existing k1 under [S] by case. The value is replaced in place and the
    // key takes the new spelling, while new keys are added at the end of their section.
    QVERIFY(IniWriteStr(QStringLiteral("K1"), QStringLiteral("s"), QStringLiteral("changed"), path));
    QVERIFY(IniWriteBool(QStringLiteral("b"), QStringLiteral("S"), true, path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is written as UTF-8 with CRLF line ends.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("[S]\r\nK1=changed\r\nk2=v2\r\nb=1\r\n[T]\r\nx=中文\r\n"));

    // Values that reading would change come back as written.
    for (const QString &value : {QStringLiteral("\"甲\"乙\""), QStringLiteral("'a'"), QStringLiteral("  钢 管  "),
                                 QStringLiteral("\"x"), QStringLiteral("\"\"")}) {
        // Every pass overwrites the same key v in [Q], so each read sees only the value just
        // written.
        QVERIFY(IniWriteStr(QStringLiteral("v"), QStringLiteral("Q"), value, path));
        QCOMPARE(IniReadStr(QStringLiteral("v"), QStringLiteral("Q"), path, QString()), value);
    }
}

void TestUtilities::iniReadStrArr()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    const QStringList def{QStringLiteral("a"), QStringLiteral("b")};
    // With no key in the file, the default list comes back unchanged.
    QCOMPARE(IniReadStrArr(QStringLiteral("k"), QStringLiteral("s"), path, def), def);
    IniWriteStr(QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("a,b"), path);
    QCOMPARE(IniReadStrArr(QStringLiteral("k"), QStringLiteral("s"), path, def), def);
    // The value is split like SplitStr: the empty middle part is kept and the trailing one
    // dropped.
    IniWriteStr(QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("x,,y,"), path);
    QCOMPARE(IniReadStrArr(QStringLiteral("k"), QStringLiteral("s"), path, def),
             (QStringList{QStringLiteral("x"), QString(), QStringLiteral("y")}));
}

// The log is seeded with 300 old lines. WriteLog puts the new entry on top as two lines, the time
// stamp with the error number and then the indented text, and it keeps only the first 100 old
// lines.
void TestUtilities::logKeepsNewestFirstAndCuts()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Log.txt"));
    QFile f(log);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 300; ++i)
        f.write(QByteArray("old line ") + QByteArray::number(i) + "\r\n");
    f.close();
    // The clock is fixed so the time stamp is known. An invalid QDateTime is passed afterwards to
    // release it.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(8, 9, 10)));
    WriteLog(QStringLiteral("坏事"), log, 201101261431);
    Clock::setFixed(QDateTime());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 102);
    QCOMPARE(lines[0], QStringLiteral("2011-03-05 08:09:10 错误号：201101261431"));
    QCOMPARE(lines[1], QStringLiteral("    错误内容：坏事"));
    QCOMPARE(lines[2], QStringLiteral("old line 0"));
    QCOMPARE(lines.last(), QStringLiteral("old line 99"));
    // A log that cannot be written never fails the caller.
    WriteLog(QStringLiteral("x"), dir.filePath(QStringLiteral("no/such/dir/Log.txt")), 1);
}

// Both a bare hex digest and a sha256$salt$digest value quoted after mm must be missing from what
// MaskSecrets returns.
void TestUtilities::logMasksSecrets()
{
    const QString sql = QStringLiteral("update czy set mm = 'd41d8cd98f00b204e9800998ecf8427e' where ygxm = 'a'");
    QVERIFY(!MaskSecrets(sql).contains(QStringLiteral("d41d8cd9")));
    QVERIFY(!MaskSecrets(QStringLiteral("mm = 'sha256$00ff$abcdef'")).contains(QStringLiteral("abcdef")));
}

// ShowTip, the two AskYesNo calls and ShowError record four entries, so index 3 is the error. With
// the single queued answer already used, the second AskYesNo must return false.
void TestUtilities::messagesGoThroughTheHost()
{
    ScriptedDialogHost host;
    QTemporaryDir dir;
    ShowTip(QStringLiteral("提示"));
    host.answers << true;
    QVERIFY(AskYesNo(QStringLiteral("问？")));
    QVERIFY(!AskYesNo(QStringLiteral("再问？")));
    // ShowError appends the error number to the message text and must create the log file it is
    // given.
    ShowError(QStringLiteral("出错了"), QStringLiteral("details"), dir.filePath(QStringLiteral("Log.txt")), 42);
    QCOMPARE(host.shown[0].caption, QStringLiteral("友情提示："));
    QCOMPARE(host.shown[3].caption, QStringLiteral("软件出错："));
    QCOMPARE(host.shown[3].text, QStringLiteral("出错了错误号为：42"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Log.txt"))));
    QString value = QStringLiteral("old");
    host.inputs << std::nullopt << QStringLiteral("new");
    // A nullopt input stands for a cancelled prompt. InputText then returns false and leaves value
    // as it was.
    QVERIFY(!InputText(QStringLiteral("p"), value, u'*', 6));
    QCOMPARE(value, QStringLiteral("old"));
    QVERIFY(InputText(QStringLiteral("p"), value));
    QCOMPARE(value, QStringLiteral("new"));
}

void TestUtilities::quoting()
{
    // An embedded single quote is doubled, SQL style, and QuotedDate writes month and day without
    // leading zeros.
    QCOMPARE(QuotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    QCOMPARE(QuotedDate(QDate(2024, 1, 5)), QStringLiteral("'2024-1-5'"));
}

QTEST_MAIN(TestUtilities)
#include "tst_utilities.moc"
