/*
 * Checks TCols_zo column layouts: the built-in layout from ShdZbzdSetPro and its text file format,
 * how SetFromFile repairs bad or partial files, saving and reloading, the SQL and ORDER BY text,
 * title-click sorting, and display formats. header() builds a fresh built-in layout on each call,
 * so each test starts from, and compares against, an untouched copy. fields() reduces a layout to
 * its DbZdm names in column order. Tests that change the global XtszInfo reset it to TXtszInfo()
 * at the end, since the layout builders and FormatCds read decimals from it.
 */
#include "data/LbzdSetPro.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registers TCols_zo with the Qt meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(TCols_zo)

namespace {

// The built-in layout has 13 columns starting LSH, DJBH, with the last sort on DJBH DESC.
TCols_zo header()
{
    TCols_zo l;
    ShdZbzdSetPro(l);
    return l;
}

// Column names in display order, the form most checks compare.
QStringList fields(const TCols_zo &l)
{
    QStringList out;
    for (const TColInfo_zo &c : l.ColInfos)
        out << c.DbZdm;
    return out;
}

} // namespace

class TestLayouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builtInHeaderFile();
    void loadFile_data();
    void loadFile();
    void missingFileChangesNothing();
    void savesAndReloads();
    void sqlAndOrder();
    void titleClickSorting();
    void displayFormats();
    void defaultLayoutsTakeCurrentDecimals();
};

void TestLayouts::builtInHeaderFile()
{
    // The file uses CRLF line endings: one section per column with width, alignment, display and
    // fill keys, then ColSortConfig with the column order (trailing comma), the locked count and
    // the last sort.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ShdGlSName_db1.db"));
    TCols_zo l = header();
    QVERIFY(l.SaveToFile(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith(QStringLiteral("[LSH]\r\nfLk=80\r\nfDqfs=2\r\nfXianShiFangShi=3\r\nfTianXieFangShi=0\r\n[DJBH]\r\n"
                                           "fLk=80\r\nfDqfs=2\r\nfXianShiFangShi=0\r\nfTianXieFangShi=0\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("[ColSortConfig]\r\nsort=LSH,DJBH,DDH,KHMC,JSR,YWRQ,LRSJ,LRY,YDY,YX,YRZ,DJJE,BZ,\r\n"
                                         "LockedColCount=0\r\nLastSortField=DJBH\r\nLastSortValue=DESC\r\nLastSortType=0\r\n"
                                         "SortFields=DJBH,\r\nSortValues=DESC,\r\n")));
}

void TestLayouts::loadFile_data()
{
    // Each row is a file body loaded over the built-in layout, with the expected column order,
    // locked count, last sort and multi-field sort lists.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("locked");
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<QString>("sortValue");
    QTest::addColumn<QStringList>("sortFields");
    QTest::addColumn<QStringList>("sortValues");

    const QStringList builtIn = fields(header());
    // The built-in order without DJBH and KHMC.
    const QStringList rest{QStringLiteral("LSH"), QStringLiteral("DDH"), QStringLiteral("JSR"), QStringLiteral("YWRQ"),
                           QStringLiteral("LRSJ"), QStringLiteral("LRY"), QStringLiteral("YDY"), QStringLiteral("YX"),
                           QStringLiteral("YRZ"), QStringLiteral("DJJE"), QStringLiteral("BZ")};
    const QStringList djbh{QStringLiteral("DJBH")};
    const QStringList builtInDesc{QStringLiteral("DESC")};
    const QStringList desc{QStringLiteral("desc")};
    // A file without LastSortField/LastSortValue falls back to the first
    // column (after reordering) and "desc"; lists the file does not name stay.
    QTest::newRow("listed columns first, the rest in built-in order")
        << "[ColSortConfig]\r\nsort=DJBH,KHMC,\r\n" << (QStringList{QStringLiteral("DJBH"), QStringLiteral("KHMC")} + rest)
        << 0 << "DJBH" << "desc" << djbh << builtInDesc;
    // For "sort=nosuch,KHMC,,khmc," the unknown name and the empty entry are dropped and the
    // lowercase repeat counts as a duplicate, so only KHMC moves to the front and the rest keep
    // their built-in order.
    QStringList khmcFirst = builtIn;
    khmcFirst.removeAll(QStringLiteral("KHMC"));
    khmcFirst.prepend(QStringLiteral("KHMC"));
    QTest::newRow("unknown names and duplicates in the order are ignored")
        << "[ColSortConfig]\r\nsort=nosuch,KHMC,,khmc,\r\n" << khmcFirst << 0 << "KHMC" << "desc" << djbh << builtInDesc;
    // The built-in layout has 13 columns, so 20 is out of range and reads as 0, while 13 is kept.
    QTest::newRow("locked count beyond the columns reads 0")
        << "[ColSortConfig]\r\nLockedColCount=20\r\n" << builtIn << 0 << "LSH" << "desc" << djbh << builtInDesc;
    QTest::newRow("locked count equal to the columns stays")
        << "[ColSortConfig]\r\nLockedColCount=13\r\n" << builtIn << 13 << "LSH" << "desc" << djbh << builtInDesc;
    // An unknown LastSortField becomes LSH, the first column, but the valid direction Asc is kept
    // as written.
    QTest::newRow("unknown last sort field reads as the first column")
        << "[ColSortConfig]\r\nLastSortField=nosuch\r\nLastSortValue=Asc\r\n" << builtIn << 0 << "LSH" << "Asc" << djbh
        << builtInDesc;
    QTest::newRow("a bad direction reads desc")
        << "[ColSortConfig]\r\nLastSortField=KHMC\r\nLastSortValue=up\r\n" << builtIn << 0 << "KHMC" << "desc" << djbh
        << builtInDesc;
    // SortFields keeps only the first known KHMC, and SortValues is cut to the same length,
    // keeping the value at that position.
    QTest::newRow("sort fields filtered, values cut in place")
        << "[ColSortConfig]\r\nSortFields=KHMC,nosuch,KHMC,\r\nSortValues=asc,asc,asc,\r\n" << builtIn << 0 << "LSH" << "desc"
        << QStringList{QStringLiteral("KHMC")} << QStringList{QStringLiteral("asc")};
    // Empty lists are not left empty; they become the first column with "desc".
    QTest::newRow("empty sort fields read as the first column, desc")
        << "[ColSortConfig]\r\nSortFields=\r\nSortValues=\r\n" << builtIn << 0 << "LSH" << "desc"
        << QStringList{QStringLiteral("LSH")} << desc;
    // A values list shorter than the fields is padded with "desc".
    QTest::newRow("one value for two fields: the missing one is desc")
        << "[ColSortConfig]\r\nSortFields=KHMC,DJBH,\r\nSortValues=asc,\r\n" << builtIn << 0 << "LSH" << "desc"
        << QStringList{QStringLiteral("KHMC"), QStringLiteral("DJBH")} << QStringList{QStringLiteral("asc"), QStringLiteral("desc")};
    // Lines before any section and malformed lines are skipped, and a non-numeric locked count
    // reads as 0.
    QTest::newRow("garbage lines are harmless")
        << "\x01\x02 garbage\r\n[[[\r\n=x\r\n[ColSortConfig]\r\nLockedColCount=abc\r\n" << builtIn << 0 << "LSH" << "desc"
        << djbh << builtInDesc;
}

void TestLayouts::loadFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, order);
    QFETCH(int, locked);
    QFETCH(QString, sortField);
    QFETCH(QString, sortValue);
    QFETCH(QStringList, sortFields);
    QFETCH(QStringList, sortValues);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.db"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Written as UTF-8, so the control bytes of the garbage row reach SetFromFile unchanged.
    f.write(file.toUtf8());
    f.close();
    TCols_zo l = header();
    // Only what the file names changes the layout; everything else keeps the built-in values from
    // header().
    l.SetFromFile(path);
    QCOMPARE(fields(l), order);
    QCOMPARE(l.SuoDinLieSu(), locked);
    QCOMPARE(l.SortField, sortField);
    QCOMPARE(l.SortValue, sortValue);
    QCOMPARE(l.SortFields, sortFields);
    QCOMPARE(l.SortValues, sortValues);
}

void TestLayouts::missingFileChangesNothing()
{
    TCols_zo l = header();
    // A path that does not exist leaves the layout equal to a fresh built-in one.
    l.SetFromFile(QStringLiteral("/no/such/file.db"));
    QCOMPARE(l, header());
}

void TestLayouts::savesAndReloads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.db"));
    TCols_zo l = header();
    // Index 3 is KHMC in the built-in order; once the sort order below moves KHMC to the front, it
    // is read back as column 0 with the same width, alignment and display mode.
    l.ColInfos[3].Lk = 155;
    l.ColInfos[3].Dqfs = dqfsLeft;
    l.ColInfos[3].XSFS = lxsYinCang;
    l.SetSortFromStrLst({QStringLiteral("KHMC"), QStringLiteral("DJBH")});
    l.SetSuoDinLieSu(2);
    l.SortType = MuiltFieldSort;
    l.SortFields = {QStringLiteral("KHMC"), QStringLiteral("DJBH")};
    // Two fields but only one value: SaveToFile pads l's own list with an empty string, and
    // reloading turns that empty value into "desc".
    l.SortValues = {QStringLiteral("asc")};
    QVERIFY(l.SaveToFile(path));
    QCOMPARE(l.SortValues, (QStringList{QStringLiteral("asc"), QString()})); // extended when written
    TCols_zo back = header();
    back.SetFromFile(path);
    QCOMPARE(fields(back).mid(0, 2), (QStringList{QStringLiteral("KHMC"), QStringLiteral("DJBH")}));
    QCOMPARE(back.ColInfos[0].Lk, 155);
    QCOMPARE(back.ColInfos[0].Dqfs, dqfsLeft);
    QCOMPARE(back.ColInfos[0].XSFS, lxsYinCang);
    QCOMPARE(back.SuoDinLieSu(), 2);
    QCOMPARE(back.SortType, MuiltFieldSort);
    QCOMPARE(back.SortValues, (QStringList{QStringLiteral("asc"), QStringLiteral("desc")}));
    // The hidden LSH column ignores what the file says about it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    // The appended sections name LSH and KHMC again; LSH still reads lxsBiYin, and IndexOfDbZdm
    // finds columns whatever the case of the name.
    f.write("[LSH]\r\nfXianShiFangShi=0\r\n[KHMC]\r\nfXianShiFangShi=3\r\n");
    f.close();
    TCols_zo again = header();
    again.SetFromFile(path);
    QCOMPARE(again.ColInfos[again.IndexOfDbZdm(QStringLiteral("lsh"))].XSFS, lxsBiYin);
    QCOMPARE(again.ColInfos[again.IndexOfDbZdm(QStringLiteral("khmc"))].XSFS, lxsYinCang);
    // A file that cannot be written says so.
    QString error;
    // The directory does not exist, so saving fails and fills the optional error string.
    QVERIFY(!l.SaveToFile(dir.filePath(QStringLiteral("no/such/dir/x.db")), &error));
    QVERIFY(!error.isEmpty());
}

void TestLayouts::sqlAndOrder()
{
    TCols_zo l;
    for (const char *name : {"LSH", "DJBH", "DDH"}) {
        TColInfo_zo c;
        c.DbZdm = QLatin1StringView(name);
        l.ColInfos << c;
    }
    // Lists the DbZdm values in column order after "select", separated by commas with no spaces.
    QCOMPARE(l.GetSql(), QStringLiteral("select LSH,DJBH,DDH"));
    TCols_zo h = header();
    // Single-field mode uses SortField and SortValue; MuiltFieldSort pairs each field with its
    // value, joined by commas.
    QCOMPARE(h.OrderBy(), QStringLiteral("DJBH DESC"));
    h.SortType = MuiltFieldSort;
    h.SortFields = {QStringLiteral("KHMC"), QStringLiteral("DJBH")};
    h.SortValues = {QStringLiteral("asc"), QStringLiteral("desc")};
    QCOMPARE(h.OrderBy(), QStringLiteral("KHMC asc,DJBH desc"));
}

void TestLayouts::titleClickSorting()
{
    TCols_zo l = header();
    // The built-in last sort is DJBH DESC, so clicking DJBH in any case flips it to asc, then back
    // to desc; clicking another column starts it at asc.
    QVERIFY(l.SetSort(QStringLiteral("djbh")));
    QCOMPARE(l.SortValue, QStringLiteral("asc"));
    QVERIFY(l.SetSort(QStringLiteral("DJBH")));
    QCOMPARE(l.SortValue, QStringLiteral("desc"));
    QVERIFY(l.SetSort(QStringLiteral("KHMC")));
    QCOMPARE(l.SortField, QStringLiteral("KHMC"));
    QCOMPARE(l.SortValue, QStringLiteral("asc"));
    l.SortType = MuiltFieldSort;
    l.SortFields = {QStringLiteral("KHMC")};
    l.SortValues = {QStringLiteral("ASC")};
    const TCols_zo before = l;
    // In multi-field mode a click on a column outside SortFields returns false and leaves the
    // layout unchanged; a click on a listed column flips its value, ASC becoming desc.
    QVERIFY(!l.SetSort(QStringLiteral("DJBH")));
    QCOMPARE(l, before);
    QVERIFY(l.SetSort(QStringLiteral("khmc")));
    QCOMPARE(l.SortValues, QStringList{QStringLiteral("desc")});
}

void TestLayouts::displayFormats()
{
    XtszInfo.JinEXiaoSu = 3;
    TCols_zo l = header();
    ClientDataSet cds;
    cds.createDataSet({{QStringLiteral("DJJE"), FieldType::Decimal}, {QStringLiteral("YWRQ"), FieldType::Date},
                       {QStringLiteral("LRSJ"), FieldType::DateTime}, {QStringLiteral("OTHER"), FieldType::Decimal}});
    cds.appendRow({QVariant::fromValue(*Decimal::parse(u"12.5")), QDate(2011, 3, 5),
                   QDateTime(QDate(2011, 3, 5), QTime(8, 1, 2)), QVariant::fromValue(*Decimal::parse(u"1.5"))});
    l.FormatCds(&cds);
    // Amounts get JinEXiaoSu decimals, so 12.5 shows as 12.500, while OTHER, not a layout column,
    // keeps its plain text 1.5.
    QCOMPARE(cds.displayText(0, 0), QStringLiteral("12.500"));
    QCOMPARE(cds.displayText(0, 1), QStringLiteral("2011-03-05"));
    QCOMPARE(cds.displayText(0, 2), QStringLiteral("2011-03-05 08:01:02"));
    QCOMPARE(cds.displayText(0, 3), QStringLiteral("1.5"));
    // Restores the global settings so later tests see the defaults.
    XtszInfo = TXtszInfo();
}

void TestLayouts::defaultLayoutsTakeCurrentDecimals()
{
    XtszInfo.DanJiaXiaoSu = 4;
    XtszInfo.SuLiangXiaoSu = 0;
    XtszInfo.JinEXiaoSu = 1;
    TCols_zo lines;
    ShdCbzdSetPro(lines);
    // ShdCbzdSetPro reads the decimals when it runs, so the values set above decide DJ, SL and JE
    // (4, 0, 1); JE has SFZD set and no multi-field sort is set up.
    QCOMPARE(lines.ColInfos[lines.IndexOfDbZdm(QStringLiteral("DJ"))].XSWS, 4);
    QCOMPARE(lines.ColInfos[lines.IndexOfDbZdm(QStringLiteral("SL"))].XSWS, 0);
    QCOMPARE(lines.ColInfos[lines.IndexOfDbZdm(QStringLiteral("JE"))].XSWS, 1);
    QVERIFY(lines.ColInfos[lines.IndexOfDbZdm(QStringLiteral("JE"))].SFZD);
    QVERIFY(lines.SortFields.isEmpty());
    TCols_zo chart;
    TbSpZbzdSetPro(chart);
    // TbSpZbzdSetPro builds three columns, the first forced visible.
    QCOMPARE(fields(chart), (QStringList{QStringLiteral("SPMC"), QStringLiteral("XHGG"), QStringLiteral("XSJE")}));
    QCOMPARE(chart.ColInfos[0].XSFS, lxsBiXian);
    TCols_zo words;
    CydwLbzdSetPro(words);
    // Column 1 of CydwLbzdSetPro has this caption and a width of 260.
    QCOMPARE(words.ColInfos[1].CxXsm, QStringLiteral("常用单位"));
    QCOMPARE(words.ColInfos[1].Lk, 260);
    XtszInfo = TXtszInfo();
}

QTEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
