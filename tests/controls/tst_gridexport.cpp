/*
 * Exercises the .xls export by writing a real file from a DataGrid over a ClientDataSet and
 * reading it back with FreeXL for values and cell types and with BiffInspector for number formats
 * and column widths. The fixture rows cover a quoted text, a negative amount, NULLs, a date and a
 * date-time, and the column list hides one column and puts an arrow in one title. The tests check
 * that display order, filtering, footers and formats reach the file, that failed exports leave the
 * target as it was, and where the row limit lies.
 */
#include "BiffInspector.h"

#include "controls/DataGrid.h"
#include "controls/GridExport.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <freexl.h>

namespace {

// The written file as FreeXL, an independent reader, sees it.
class Sheet
{
public:
    // The file counts as readable only if it opens and its first worksheet can be selected; every
    // read below addresses that worksheet.
    explicit Sheet(const QString &path)
    {
        m_ok = freexl_open(QFile::encodeName(path).constData(), &m_handle) == FREEXL_OK
            && freexl_select_active_worksheet(m_handle, 0) == FREEXL_OK;
    }
    // The handle is closed only if opening set it.
    ~Sheet()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // Copying is deleted so one handle is never closed twice.
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    bool ok() const { return m_ok; }
    // The row count includes the title and footer rows as they were written.
    QPair<unsigned, unsigned> size() const
    {
        unsigned rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(m_handle, &rows, &cols);
        return {rows, cols};
    }
    // Gives FreeXL's type constant, or -1 when FreeXL cannot return the cell.
    int type(int row, int col) const
    {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, unsigned(row), quint16(col), &v) != FREEXL_OK)
            return -1;
        return v.type;
    }
    // FreeXL hands dates and times back as text, so this also reads them; numbers and empty cells
    // give an empty string, and a read error gives "<error>", which fails any comparison visibly.
    QString text(int row, int col) const
    {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, unsigned(row), quint16(col), &v) != FREEXL_OK)
            return QStringLiteral("<error>");
        switch (v.type) {
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(v.value.text_value);
        default:
            return QString();
        }
    }
    // Integers and doubles are both read as double; anything else gives -99999, which no expected
    // value in these tests equals.
    double number(int row, int col) const
    {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, unsigned(row), quint16(col), &v) != FREEXL_OK)
            return -99999;
        if (v.type == FREEXL_CELL_INT)
            return v.value.int_value;
        if (v.type == FREEXL_CELL_DOUBLE)
            return v.value.double_value;
        return -99999;
    }
    bool isNumber(int row, int col) const
    {
        const int t = type(row, col);
        return t == FREEXL_CELL_INT || t == FREEXL_CELL_DOUBLE;
    }

private:
    const void *m_handle = nullptr;
    bool m_ok = false;
};

// Only called with literals that parse.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Three notes over eight fields: the second has an apostrophe in its customer name, a negative
// amount and a NULL quantity; the third is NULL in most fields.
void fillNotes(ClientDataSet &ds)
{
    ds.createDataSet({FieldDef(QStringLiteral("LSH"), FieldType::String, 17),
                      FieldDef(QStringLiteral("DJBH"), FieldType::String, 21),
                      FieldDef(QStringLiteral("KHMC"), FieldType::String, 20),
                      FieldDef(QStringLiteral("YDY"), FieldType::Integer),
                      FieldDef(QStringLiteral("DJJE"), FieldType::Decimal),
                      FieldDef(QStringLiteral("YWRQ"), FieldType::Date),
                      FieldDef(QStringLiteral("LRSJ"), FieldType::DateTime),
                      FieldDef(QStringLiteral("SL"), FieldType::Decimal)});
    // Formats are in the dataset's notation ("nn" for minutes, "0." for no decimals); the export
    // translates them, as formatsForExcel checks.
    ds.setDisplayFormat(4, QStringLiteral("0.00"));
    ds.setDisplayFormat(5, QStringLiteral("yyyy-mm-dd"));
    ds.setDisplayFormat(6, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    ds.setDisplayFormat(7, QStringLiteral("0."));
    const QDateTime at(QDate(2011, 3, 5), QTime(8, 9, 10));
    ds.appendRow({QStringLiteral("20110305080910001"), QStringLiteral("SHD001"), QStringLiteral("华联超市"), 1LL,
                  QVariant::fromValue(dec("12.3")), QDate(2011, 3, 5), at, QVariant::fromValue(dec("2.5"))});
    ds.appendRow({QStringLiteral("20110306080910002"), QStringLiteral("SHD002"), QStringLiteral("新华'书店"), 0LL,
                  QVariant::fromValue(dec("-0.5")), QDate(2011, 3, 6), at.addDays(1), QVariant()});
    ds.appendRow({QStringLiteral("20110307080910003"), QStringLiteral("SHD003"), QString(), QVariant(), QVariant(),
                  QVariant(), QVariant(), QVariant::fromValue(dec("4"))});
}

// The first flag marks a check-box column, the second visibility: LSH is hidden and YDY shows
// check boxes.
QList<DataGridColumn> noteColumns()
{
    return {
        {QStringLiteral("LSH"), QStringLiteral("LSH"), 80, DataGridColumn::Center, false, false},
        {QStringLiteral("DJBH"), QStringLiteral("单据编号↓"), 90, DataGridColumn::Center, false, true},
        {QStringLiteral("KHMC"), QStringLiteral("客户名称"), 120, DataGridColumn::Left, false, true},
        {QStringLiteral("YDY"), QStringLiteral("已打印"), 50, DataGridColumn::Center, true, true},
        {QStringLiteral("DJJE"), QStringLiteral("单据金额"), 100, DataGridColumn::Right, false, true},
        {QStringLiteral("YWRQ"), QStringLiteral("业务日期"), 110, DataGridColumn::Center, false, true},
        {QStringLiteral("LRSJ"), QStringLiteral("录入时间"), 140, DataGridColumn::Center, false, true},
        {QStringLiteral("SL"), QStringLiteral("数量"), 60, DataGridColumn::Right, false, true},
    };
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesWhatTheGridShows();
    void onlyVisibleRows();
    void formatsForExcel_data();
    void formatsForExcel();
    void failuresLeaveNoFile();
    void tooManyRowsIsRefused();
};

void TestGridExport::writesWhatTheGridShows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    // Only the display order changes; footer indexes below still count in the description list, so
    // 1, 4 and 7 stay DJBH, DJJE and SL.
    g.moveColumn(g.displayPosition(2), 0); // the user put 客户名称 first
    g.setFooterVisible(true);
    g.setFooterText(1, QStringLiteral("合计"));
    // Sums skip NULL: DJJE 12.3 + -0.5 = 11.8, SL 2.5 + 4 = 6.5.
    g.setFooterSum(4);
    g.setFooterSum(7);

    const QString path = dir.filePath(QStringLiteral("对账单.xls"));
    QString error;
    QVERIFY2(exportGridToXls(g, path, &error), qPrintable(error));
    QVERIFY(error.isEmpty());

    Sheet xl(path);
    QVERIFY(xl.ok());
    // Seven of the eight columns, since LSH is not written.
    QCOMPARE(xl.size(), (QPair<unsigned, unsigned>(5, 7))); // titles, 3 rows, footer; LSH hidden
    // The sort arrow on the grid's title stays out of the file.
    const QStringList titles{QStringLiteral("客户名称"), QStringLiteral("单据编号"), QStringLiteral("已打印"),
                             QStringLiteral("单据金额"), QStringLiteral("业务日期"), QStringLiteral("录入时间"),
                             QStringLiteral("数量")};
    // Row 0 holds the titles in display order; "单据编号↓" is written as "单据编号".
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(xl.text(0, c), titles.at(c));

    // Texts as shown, Chinese included.
    QCOMPARE(xl.text(1, 0), QStringLiteral("华联超市"));
    QCOMPARE(xl.text(2, 0), QStringLiteral("新华'书店"));
    QCOMPARE(xl.text(1, 1), QStringLiteral("SHD001"));
    // The third note's NULL customer becomes an empty cell, not an empty text.
    QCOMPARE(xl.type(3, 0), int(FREEXL_CELL_NULL));
    // Check boxes as their values, numbers as numbers, NULL as an empty cell.
    QVERIFY(xl.isNumber(1, 2));
    // Column 2 is YDY: written as a number although the grid shows a check box.
    QCOMPARE(xl.number(1, 2), 1.0);
    QCOMPARE(xl.number(2, 2), 0.0);
    QCOMPARE(xl.type(3, 2), int(FREEXL_CELL_NULL));
    QVERIFY(xl.isNumber(1, 3));
    QCOMPARE(xl.number(1, 3), 12.3);
    QCOMPARE(xl.number(2, 3), -0.5);
    QCOMPARE(xl.type(3, 3), int(FREEXL_CELL_NULL));
    // Dates as dates.
    QCOMPARE(xl.type(1, 4), int(FREEXL_CELL_DATE));
    // Column 4 is YWRQ as a date, column 5 LRSJ as a date-time.
    QCOMPARE(xl.text(1, 4), QStringLiteral("2011-03-05"));
    QCOMPARE(xl.type(2, 5), int(FREEXL_CELL_DATETIME));
    QCOMPARE(xl.text(2, 5), QStringLiteral("2011-03-06 08:09:10"));
    // The footer: the label under its column, the sums as numbers.
    QCOMPARE(xl.text(4, 1), QStringLiteral("合计"));
    // Row 4 is the footer: DJJE's sum in column 3, SL's in column 6, nothing under 客户名称 in column
    // 0.
    QCOMPARE(xl.number(4, 3), 11.8);
    QCOMPARE(xl.number(4, 6), 6.5);
    QCOMPARE(xl.type(4, 0), int(FREEXL_CELL_NULL));

    // The columns' decimals travel as cell formats, widths as column widths.
    BiffInspector biff;
    // load() returns an empty string on success and an error text otherwise.
    QCOMPARE(biff.load(path), QString());
    // cell() takes sheet, row, column; the footer sum carries the same format as its data cells,
    // "0." becomes "0" and "nn" becomes "mm".
    QCOMPARE(biff.formatOfXf(biff.cell(0, 1, 3)->xf), QStringLiteral("0.00"));
    QCOMPARE(biff.formatOfXf(biff.cell(0, 4, 3)->xf), QStringLiteral("0.00"));
    QCOMPARE(biff.formatOfXf(biff.cell(0, 1, 6)->xf), QStringLiteral("0"));
    QCOMPARE(biff.formatOfXf(biff.cell(0, 1, 4)->xf), QStringLiteral("yyyy-mm-dd"));
    QCOMPARE(biff.formatOfXf(biff.cell(0, 1, 5)->xf), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    // Column 0 is 客户名称 (120) and column 2 已打印 (50), so the grid's widths decide the sheet's.
    QVERIFY(biff.sheets.at(0).columnUnits.value(0) > biff.sheets.at(0).columnUnits.value(2));
}

void TestGridExport::onlyVisibleRows()
{
    QTemporaryDir dir;
    ClientDataSet ds;
    fillNotes(ds);
    // Only SHD001 has YDY = 1; field names match without case.
    QVERIFY(ds.setFilter(QStringLiteral("ydy = 1")));
    ds.setFiltered(true);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    g.setOptions({}); // the plain grid: the check-box column is a number column all the same
    const QString path = dir.filePath(QStringLiteral("a.xls"));
    QVERIFY(exportGridToXls(g, path));
    Sheet xl(path);
    QVERIFY(xl.ok());
    // Title plus one row, and no footer row because the footer was never made visible; without the
    // move, column 0 is 单据编号.
    QCOMPARE(xl.size(), (QPair<unsigned, unsigned>(2, 7)));
    QCOMPARE(xl.text(1, 0), QStringLiteral("SHD001"));
    QCOMPARE(xl.number(1, 2), 1.0);

    // No dataset: the titles alone.
    g.setDataSet(nullptr);
    // Overwrites the same file, which is then reopened.
    QVERIFY(exportGridToXls(g, path));
    Sheet empty(path);
    QCOMPARE(empty.size(), (QPair<unsigned, unsigned>(1, 7)));
}

void TestGridExport::formatsForExcel_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<QString>("excel");
    QTest::newRow("two decimals") << "0.00" << false << "0.00";
    // "0." means no decimals, so the Excel format is "0".
    QTest::newRow("no decimals") << "0." << false << "0";
    QTest::newRow("thousands") << "#,##0.00" << false << "#,##0.00";
    // Single-quoted literals become double-quoted and each section is converted on its own.
    QTest::newRow("sections and literal") << "0.;-0.;'零'" << false << "0;-0;\"零\"";
    QTest::newRow("no number format") << "" << false << "";
    QTest::newRow("date") << "yyyy-mm-dd" << true << "yyyy-mm-dd";
    // Minutes go from "nn" to "mm" and milliseconds from "zzz" to "000"; an "n" inside a literal
    // is left alone.
    QTest::newRow("timestamp minutes") << "yyyy-mm-dd hh:nn:ss" << true << "yyyy-mm-dd hh:mm:ss";
    QTest::newRow("milliseconds") << "hh:nn:ss.zzz" << true << "hh:mm:ss.000";
    QTest::newRow("date literal") << "yyyy'年'm'月'" << true << "yyyy\"年\"m\"月\"";
    QTest::newRow("literal n untouched") << "'n'yyyy" << true << "\"n\"yyyy";
    // An empty format stays empty in both converters.
    QTest::newRow("no date format") << "" << true << "";
}

void TestGridExport::formatsForExcel()
{
    QFETCH(QString, display);
    QFETCH(bool, isDate);
    QFETCH(QString, excel);
    QCOMPARE(isDate ? excelDateFormat(display) : excelNumberFormat(display), excel);
}

void TestGridExport::failuresLeaveNoFile()
{
    QTemporaryDir dir;
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());

    // A folder that does not exist.
    QString error;
    const QString missing = dir.filePath(QStringLiteral("无此文件夹/a.xls"));
    // A missing folder: the export fails, the error names the path and no file appears.
    QVERIFY(!exportGridToXls(g, missing, &error));
    QVERIFY(error.contains(missing));
    QVERIFY(!QFile::exists(missing));

    // The name of an existing folder.
    error.clear();
    // A folder with the target's name: the export fails with an error and the folder is left in
    // place.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.xls")));
    QVERIFY(!exportGridToXls(g, dir.filePath(QStringLiteral("sub.xls")), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sub.xls"))).isDir());
}

void TestGridExport::tooManyRowsIsRefused()
{
    QTemporaryDir dir;
    // A file already at the path shows that a refused export does not touch it.
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
    }
    ClientDataSet ds;
    ds.createDataSet({FieldDef(QStringLiteral("XH"), FieldType::Integer)});
    DataPacket p = ds.data();
    // 65536 data rows plus the title need 65537 sheet rows, one more than an .xls sheet holds, so
    // the export refuses and the error names 65535, the most data rows that fit.
    for (int i = 0; i < 65536; ++i)
        p.rows.append(QVariantList{qlonglong(i)});
    ds.setData(p);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns({{QStringLiteral("XH"), QStringLiteral("序号"), 40}});
    QString error;
    QVERIFY(!exportGridToXls(g, path, &error));
    QVERIFY(error.contains(QStringLiteral("65535")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier export")); // untouched

    // One row fewer fits, the title row included.
    p.rows.removeLast();
    ds.setData(p);
    QVERIFY2(exportGridToXls(g, path, &error), qPrintable(error));
    Sheet xl(path);
    QVERIFY(xl.ok());
    QCOMPARE(xl.size().first, 65536u);
    QCOMPARE(xl.number(65535, 0), 65534.0);
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
