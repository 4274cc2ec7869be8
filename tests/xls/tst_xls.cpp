/*
 * Tests of XlsWorkbook: each case builds a workbook through its public calls, saves it through the
 * `save` helper into a fresh temporary folder made by init, and reads the file back with two
 * independent readers, FreeXL through the FreeXl wrapper and BiffInspector, which also checks
 * compound-file and record structure. Numeric cells are compared through numberOf, which decodes
 * the raw bytes BiffInspector keeps. The last tests cover refusals: save must return false with a
 * message naming the bad value or the path, and leave the target and its folder as they were.
 */
#include "BiffInspector.h"

#include "platform/dataset/Decimal.h"
#include "platform/xls/XlsWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <freexl.h>

#include <cmath>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// One workbook opened with FreeXL, the independent reader.
class FreeXl
{
public:
    // `type` is a FreeXL cell type, or -1 when the lookup call failed; `number` is set for integer
    // and double cells, `text` for the text types and the date, date-time and time types, which
    // FreeXL hands back as text.
    struct Value
    {
        int type = FREEXL_CELL_NULL;
        QString text;
        double number = 0;
    };

    // The open status is kept for result() instead of failing here, so tests compare it with
    // FREEXL_OK and see the code; the destructor closes only a non-null handle.
    explicit FreeXl(const QString &path) { m_result = freexl_open(QFile::encodeName(path).constData(), &m_handle); }
    ~FreeXl()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // A copy would close the same handle twice.
    FreeXl(const FreeXl &) = delete;
    FreeXl &operator=(const FreeXl &) = delete;

    int result() const { return m_result; }
    unsigned info(unsigned short what) const
    {
        // Starts at 0 and the call's status is not looked at, so tests compare the value alone.
        unsigned value = 0;
        freexl_get_info(m_handle, what, &value);
        return value;
    }
    QString sheetName(int index) const
    {
        const char *name = nullptr;
        // A placeholder instead of a null name, so a QCOMPARE shows the mismatch.
        if (freexl_get_worksheet_name(m_handle, quint16(index), &name) != FREEXL_OK)
            return QStringLiteral("<error>");
        return QString::fromUtf8(name);
    }
    bool select(int index) { return freexl_select_active_worksheet(m_handle, quint16(index)) == FREEXL_OK; }
    QPair<unsigned, unsigned> dimensions() const
    {
        unsigned rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(m_handle, &rows, &cols);
        return {rows, cols};
    }
    Value cell(int row, int col) const
    {
        FreeXL_CellValue v;
        Value out;
        // Each call asks FreeXL afresh, for the worksheet chosen by select.
        if (freexl_get_cell_value(m_handle, unsigned(row), quint16(col), &v) != FREEXL_OK) {
            out.type = -1;
            return out;
        }
        out.type = v.type;
        switch (v.type) {
        case FREEXL_CELL_INT:
            out.number = v.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            out.number = v.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            out.text = QString::fromUtf8(v.value.text_value);
            break;
        default:
            break;
        }
        return out;
    }
    QString text(int row, int col) const { return cell(row, col).text; }
    bool isText(int row, int col) const
    {
        // Inline and shared-string text both count, so tests do not depend on which one FreeXL
        // reports.
        const int t = cell(row, col).type;
        return t == FREEXL_CELL_SST_TEXT || t == FREEXL_CELL_TEXT;
    }

private:
    const void *m_handle = nullptr;
    int m_result = FREEXL_OK;
};

double numberOf(const BiffInspector::CellRec *c)
{
    // Cells of type 0x0203 keep an eight-byte little-endian double after row, column and XF;
    // memcpy reinterprets the bits without breaking aliasing rules. A null cell or any other type
    // gives NaN.
    if (!c || c->type != 0x0203)
        return std::numeric_limits<double>::quiet_NaN();
    quint64 bits = qFromLittleEndian<quint64>(c->value.constData());
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QStringList entries(const QString &dir)
{
    // Hidden entries are listed too, so a dot-file left behind by a failed save still shows.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Text of exactly `length` UTF-16 units built from `pattern`.
QString repeated(const QString &pattern, int length)
{
    // repeated("中文字符", 6) gives "中文字符中文". With pattern "长字符串🙂abc" and length 5, the fifth unit is
    // the pair's high half, which becomes '.'.
    QString s;
    while (s.size() < length)
        s += pattern;
    s.truncate(length);
    if (s.back().isHighSurrogate())  // never leave half a pair
        s.back() = u'.';
    return s;
}

} // namespace

// Lets XlsStyle serve as a QTest data column and QFETCH type in styles_data and styles.
Q_DECLARE_METATYPE(XlsStyle)

class TestXls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void texts_data();
    void texts();
    void largeSharedStringTable();
    void stringsAtRecordBoundaries_data();
    void stringsAtRecordBoundaries();
    void numbers_data();
    void numbers();
    void errorValues();
    void dates_data();
    void dates();
    void sheetNames_data();
    void sheetNames();
    void largeWorkbookUsesDifat();
    void smallAndEmptyWorkbooks_data();
    void smallAndEmptyWorkbooks();
    void styles_data();
    void styles();
    void stylesAreShared();
    void columnsAndRows();
    void mergedCells();
    void limitsRefuseToSave_data();
    void limitsRefuseToSave();
    void unwritablePath_data();
    void unwritablePath();
    void failedSaveKeepsOldFile();
    void fullDiskFailsCleanly();

private:
    QString save(const XlsWorkbook &book, const QString &name = QStringLiteral("book.xls"));
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestXls::init()
{
    // Runs before each test function and data row; replacing the pointer deletes the previous
    // folder, so folder listings hold only what the current row wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Saves into the test's folder; an empty path when saving failed.
QString TestXls::save(const XlsWorkbook &book, const QString &name)
{
    const QString path = m_dir->filePath(name);
    QString error;
    if (!book.save(path, &error)) {
        qWarning() << "save failed:" << error;
        return {};
    }
    return path;
}

void TestXls::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("Delivery note 42");
    QTest::newRow("chinese") << QStringLiteral("送货单 金额合计：壹佰元整");
    QTest::newRow("emoji outside the BMP") << QStringLiteral("箱子📦 ok 🚚");
    QTest::newRow("latin-1 accents") << QStringLiteral("Café ÿ ß");
    QTest::newRow("blanks kept") << QStringLiteral("  leading and trailing  ");
    QTest::newRow("line break") << QStringLiteral("line 1\nline 2");
    QTest::newRow("two records, chinese") << repeated(QStringLiteral("中文字符"), 4000);
    // The longest text save accepts; limitsRefuseToSave checks one unit more.
    QTest::newRow("longest latin-1") << repeated(QStringLiteral("abcdefghij"), XlsWorkbook::MaxTextLength);
    QTest::newRow("longest chinese") << repeated(QStringLiteral("中文字符"), XlsWorkbook::MaxTextLength);
}

void TestXls::texts()
{
    QFETCH(QString, text);
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("Texts"));
    book.setText(sheet, 3, 2, text);
    book.setText(sheet, 4, 2, text);  // the same text is stored once
    // Empty text must stay out of the SST; the check that `strings` holds only `text` covers this
    // and the sharing above.
    book.setText(sheet, 5, 0, QString());
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    QCOMPARE(biff.strings, std::vector<QString>{text});
    QCOMPARE(biff.cell(0, 5, 0)->type, quint16(0x0201));  // empty text is a blank cell

    // FreeXL reads a string across at most one CONTINUE record (about
    // 4,000 Chinese characters); Excel takes any length, as the inspector does.
    if (text.size() > 4000)
        return;
    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QCOMPARE(xl.info(FREEXL_BIFF_CODEPAGE), unsigned(FREEXL_BIFF_UTF16LE));
    QCOMPARE(xl.info(FREEXL_BIFF_STRING_COUNT), 1u);
    QVERIFY(xl.select(0));
    QVERIFY(xl.isText(3, 2));
    QCOMPARE(xl.text(3, 2), text);
    QCOMPARE(xl.text(4, 2), text);
    QCOMPARE(xl.cell(5, 0).type, FREEXL_CELL_NULL);
}

void TestXls::largeSharedStringTable()
{
    // 20,000 distinct strings, some thousands of characters long, so the SST
    // runs through many CONTINUE records and strings break across them
    // (each short enough for FreeXL, which reads one break per string).
    std::vector<QString> texts;
    // Every 97th string is long: its number plus 2000 to 3989 units, so i = 97 gives 2000 + 3589 %
    // 1990 = 3599 units after "97". Of the rest, multiples of 3 are short Latin-1 texts and the
    // others short Chinese, so the SST mixes both encodings.
    for (int i = 0; i < 20000; ++i) {
        if (i % 97 == 0)
            texts.push_back(QString::number(i) + repeated(QStringLiteral("长字符串🙂abc"), 2000 + (i * 37) % 1990));
        else if (i % 3 == 0)
            texts.push_back(QStringLiteral("Latin text %1 é").arg(i));
        else
            texts.push_back(QStringLiteral("文本 %1").arg(i));
    }
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("Strings"));
    for (int i = 0; i < int(texts.size()); ++i)
        book.setText(sheet, i / 4, i % 4, texts[size_t(i)]);
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QCOMPARE(xl.info(FREEXL_BIFF_STRING_COUNT), 20000u);
    QVERIFY(xl.select(0));
    for (int i = 0; i < int(texts.size()); ++i) {
        // A mismatch names the string's number instead of printing two long texts.
        if (xl.text(i / 4, i % 4) != texts[size_t(i)])
            QFAIL(qPrintable(QStringLiteral("string %1 differs").arg(i)));
    }

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());  // also checks every EXTSST bucket
    // More than ten CONTINUE records shows the SST was split many times.
    QVERIFY(biff.sstContinues > 10);
    QCOMPARE(biff.strings.size(), texts.size());
    QVERIFY(biff.strings == texts);
}

void TestXls::stringsAtRecordBoundaries_data()
{
    // A Latin-1 filler as the first string leaves exactly `room` bytes in the
    // SST record (8224 bytes: 8 of counts, 3 of header, then the filler).
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("next");
    const QString wide = repeated(QStringLiteral("中文"), 3000);
    const QString narrow = repeated(QStringLiteral("latin"), 5000);
    QTest::newRow("record exactly full") << 0 << wide;
    QTest::newRow("header does not fit") << 2 << wide;
    QTest::newRow("header fits, no character") << 3 << wide;
    QTest::newRow("one latin-1 character, then split") << 4 << narrow;
    QTest::newRow("one wide character, then split") << 5 << wide;
    QTest::newRow("surrogate pair does not fit first") << 6 << (QStringLiteral("😀") + wide);
    QTest::newRow("surrogate pair fits exactly first") << 7 << (QStringLiteral("😀") + wide);
    // Room 8: the header (3) and 中 (2) use 5 bytes, leaving 3, too few for the pair's 4.
    QTest::newRow("pair would straddle the boundary") << 8 << (QStringLiteral("中😀") + wide);
}

void TestXls::stringsAtRecordBoundaries()
{
    QFETCH(int, room);
    QFETCH(QString, next);
    // The filler leaves `room` bytes: room 3 gives 8210 Latin-1 characters, 8 + 3 + 8210 = 8221,
    // so only a header fits after it. BiffInspector rejects a header with no character, so that
    // row passes only if the writer moves the whole string to the next record.
    const QString filler = repeated(QStringLiteral("f"), 8224 - 8 - 3 - room);
    const QString after = QStringLiteral("after 后");
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("S"));
    book.setText(sheet, 0, 0, filler);
    book.setText(sheet, 1, 0, next);
    book.setText(sheet, 2, 0, after);
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QVERIFY(xl.select(0));
    QCOMPARE(xl.text(0, 0), filler);
    QCOMPARE(xl.text(1, 0), next);
    QCOMPARE(xl.text(2, 0), after);

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    // The string after the boundary must still parse, showing the SST walk kept its place.
    QCOMPARE(biff.strings.back(), after);
}

void TestXls::numbers_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("format");
    QTest::newRow("money") << QStringLiteral("12.35") << QStringLiteral("#,##0.00");
    // "0.0000" is not among BiffInspector's built-ins, so a FORMAT record must supply it or
    // formatOfXf gives "?".
    QTest::newRow("smallest step") << QStringLiteral("-0.0001") << QStringLiteral("0.0000");
    QTest::newRow("large with places") << QStringLiteral("123456789012.3456") << QStringLiteral("#,##0.0000");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0.00");
    QTest::newRow("whole") << QStringLiteral("42") << QStringLiteral("0");
    QTest::newRow("percentage") << QStringLiteral("0.125") << QStringLiteral("0.00%");
    QTest::newRow("no format") << QStringLiteral("7.5") << QString();
    QTest::newRow("currency sign") << QStringLiteral("1234.5") << QStringLiteral("\"￥\"#,##0.00;[Red]-\"￥\"#,##0.00");
}

void TestXls::numbers()
{
    constexpr double Pi = 3.141592653589793;
    QFETCH(QString, decimal);
    QFETCH(QString, format);
    const Decimal value = *Decimal::parse(decimal);
    XlsStyle style;
    style.numberFormat = format;
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("N"));
    // Both setNumber overloads are checked: the Decimal one against the decimal text, the double
    // one with Pi's full precision.
    book.setNumber(sheet, 1, 1, value, style);
    book.setNumber(sheet, 2, 1, Pi, style);
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    // Exactly the double nearest to the decimal text, as Excel would parse it.
    const double expected = decimal.toDouble();
    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QVERIFY(xl.select(0));
    const FreeXl::Value v = xl.cell(1, 1);
    QVERIFY2(v.type == FREEXL_CELL_DOUBLE || v.type == FREEXL_CELL_INT, qPrintable(QString::number(v.type)));
    // FreeXL may report a whole number as an integer cell; either way the value is in `number`.
    QCOMPARE(v.number, expected);
    QCOMPARE(xl.cell(2, 1).number, Pi);

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    const BiffInspector::CellRec *c = biff.cell(0, 1, 1);
    QVERIFY(c);
    QCOMPARE(numberOf(c), expected);
    // An empty format must come out as built-in index 0, which formatOfXf names General.
    QCOMPARE(biff.formatOfXf(c->xf), format.isEmpty() ? QStringLiteral("General") : format);
}

void TestXls::errorValues()
{
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("E"));
    // NaN and minus infinity have no cell value; both must become error cells, checked byte for
    // byte below, while the plain 1.0 beside them still reads.
    book.setNumber(sheet, 0, 0, std::numeric_limits<double>::quiet_NaN());
    book.setNumber(sheet, 0, 1, -std::numeric_limits<double>::infinity());
    book.setNumber(sheet, 0, 2, 1.0);
    const QString path = save(book);
    QVERIFY(!path.isEmpty());
    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QVERIFY(xl.select(0));
    QCOMPARE(xl.cell(0, 2).number, 1.0);

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    for (int col = 0; col < 2; ++col) {
        const BiffInspector::CellRec *c = biff.cell(0, 0, col);
        QVERIFY(c);
        QCOMPARE(c->type, quint16(0x0205));                    // BOOLERR
        QCOMPARE(c->value, QByteArray("\x24\x01", 2));         // #NUM!, an error
    }
}

void TestXls::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");       // null: a date-only cell
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("serial");    // what Excel stores; NaN when not a number
    const double none = std::numeric_limits<double>::quiet_NaN();
    // Serial 1 is 1900-01-01 and the count includes Excel's 29 February 1900, which puts
    // 2024-02-29 at 45351.
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QTime() << QString() << int(FREEXL_CELL_DATE)
                              << QStringLiteral("2024-02-29") << 45351.0;
    QTest::newRow("first day Excel knows") << QDate(1900, 1, 1) << QTime() << QString() << int(FREEXL_CELL_DATE)
                                           << QStringLiteral("1900-01-01") << 1.0;
    // Excel counts a 29 February 1900; the serials around it must match Excel's.
    QTest::newRow("before Excel's false leap day") << QDate(1900, 2, 28) << QTime() << QString()
                                                   << int(FREEXL_CELL_DATE) << QStringLiteral("1900-02-28") << 59.0;
    // 61, not 60, because 60 is the false leap day.
    QTest::newRow("after Excel's false leap day") << QDate(1900, 3, 1) << QTime() << QString()
                                                  << int(FREEXL_CELL_DATE) << QStringLiteral("1900-03-01") << 61.0;
    // FreeXL takes every fourth year for a leap year, so past 2100 only the serial is checked.
    QTest::newRow("last day Excel knows") << QDate(9999, 12, 31) << QTime() << QString() << int(FREEXL_CELL_DATE)
                                          << QString() << 2958465.0;
    QTest::newRow("chinese date format") << QDate(2024, 5, 1) << QTime() << QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")
                                         << int(FREEXL_CELL_DATE) << QStringLiteral("2024-05-01") << 45413.0;
    // 23:59:59 is 86399 of the day's 86400 seconds, added to the date's serial 45291.
    QTest::newRow("date and time") << QDate(2023, 12, 31) << QTime(23, 59, 59) << QString()
                                   << int(FREEXL_CELL_DATETIME) << QStringLiteral("2023-12-31 23:59:59")
                                   << 45291.0 + 86399.0 / 86400.0;
    QTest::newRow("noon") << QDate(2024, 1, 2) << QTime(12, 0) << QStringLiteral("yyyy-mm-dd hh:mm")
                          << int(FREEXL_CELL_DATETIME) << QStringLiteral("2024-01-02 12:00:00") << 45293.5;
    // A date before serial 1 cannot be a number, so the cell must hold the ISO text as a shared
    // string and no serial is checked.
    QTest::newRow("before 1900 stays text") << QDate(1899, 12, 31) << QTime() << QString()
                                            << int(FREEXL_CELL_SST_TEXT) << QStringLiteral("1899-12-31") << none;
    QTest::newRow("null date is blank") << QDate() << QTime() << QString() << int(FREEXL_CELL_NULL) << QString()
                                        << none;
}

void TestXls::dates()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, format);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(double, serial);
    XlsStyle style;
    style.numberFormat = format;
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("D"));
    if (time.isValid())
        book.setDate(sheet, 0, 0, QDateTime(date, time), style);
    else
        book.setDate(sheet, 0, 0, date, style);
    book.setNumber(sheet, 0, 1, 5.0);  // a plain number beside it is no date
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QVERIFY(xl.select(0));
    // FreeXL tells date, date-time and number apart by the cell's format, so the type checks the
    // XF and format the writer chose.
    QCOMPARE(xl.cell(0, 0).type, type);
    if (!text.isEmpty())
        QCOMPARE(xl.cell(0, 0).text, text);
    QVERIFY(xl.cell(0, 1).type == FREEXL_CELL_DOUBLE || xl.cell(0, 1).type == FREEXL_CELL_INT);

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    // NaN marks rows whose cell is not a number, where numberOf would give NaN anyway.
    if (!std::isnan(serial))
        QCOMPARE(numberOf(biff.cell(0, 0, 0)), serial);
}

void TestXls::sheetNames_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("forbidden characters") << QStringList{QStringLiteral("a/b\\c[d]:e*f?g")}
                                          << QStringList{QStringLiteral("a_b_c_d__e_f_g")};
    // Names are cut to 31 UTF-16 units.
    QTest::newRow("too long") << QStringList{QString(40, u'x')} << QStringList{QString(31, u'x')};
    QTest::newRow("chinese, too long") << QStringList{QString(40, QChar(0x8D27))} << QStringList{QString(31, QChar(0x8D27))};
    // 30 units plus a two-unit pair is 32; cutting at 31 would split the pair, so the whole emoji
    // goes.
    QTest::newRow("no pair cut in half") << QStringList{QString(30, u'x') + QStringLiteral("😀")}
                                         << QStringList{QString(30, u'x')};
    // Cut at 31 the name would end in a quote, which is dropped too.
    QTest::newRow("quote where the name is cut") << QStringList{QString(30, u'q') + QStringLiteral("'z")}
                                                 << QStringList{QString(30, u'q')};
    QTest::newRow("quotes at the ends") << QStringList{QStringLiteral("'客户'")} << QStringList{QStringLiteral("客户")};
    // An empty name becomes Sheet followed by the sheet's 1-based position.
    QTest::newRow("empty") << QStringList{QStringLiteral("A"), QString()}
                           << QStringList{QStringLiteral("A"), QStringLiteral("Sheet2")};
    // Names differing only in case clash; later ones get " (n)" with the running count.
    QTest::newRow("same name ignoring case")
        << QStringList{QStringLiteral("Data"), QStringLiteral("DATA"), QStringLiteral("data")}
        << QStringList{QStringLiteral("Data"), QStringLiteral("DATA (2)"), QStringLiteral("data (3)")};
    // At full length the base is shortened so base plus suffix stays at 31 units: 27 + 4.
    QTest::newRow("duplicate at full length") << QStringList{QString(31, u'y'), QString(31, u'Y')}
                                              << QStringList{QString(31, u'y'), QString(27, u'Y') + QStringLiteral(" (2)")};
    QTest::newRow("reserved name") << QStringList{QStringLiteral("History")} << QStringList{QStringLiteral("History_")};
}

void TestXls::sheetNames()
{
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, expected);
    XlsWorkbook book;
    for (const QString &name : wanted) {
        const int sheet = book.addSheet(name);
        // Each sheet holds its own index and a matching text, so FreeXL reading them back shows
        // names and sheets stay in order.
        book.setNumber(sheet, 0, 0, double(sheet));
        book.setText(sheet, 1, 1, QStringLiteral("第%1页").arg(sheet));
    }
    // Names are settled in addSheet, before any save.
    QCOMPARE(book.sheetCount(), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(book.sheetName(i), expected[i]);
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QCOMPARE(xl.info(FREEXL_BIFF_SHEET_COUNT), unsigned(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(xl.sheetName(i), expected[i]);
        QVERIFY(xl.select(i));
        QCOMPARE(xl.cell(0, 0).number, double(i));
        QCOMPARE(xl.text(1, 1), QStringLiteral("第%1页").arg(i));
    }
}

void TestXls::largeWorkbookUsesDifat()
{
    // Over 109 FAT sectors (about 7 MB) the FAT is listed in DIFAT sectors.
    XlsWorkbook book;
    XlsStyle money;
    money.numberFormat = QStringLiteral("#,##0.00");
    // Two sheets of 40,000 rows, six numbers and a text each. 109 FAT sectors map 109 × 128 =
    // 13,952 sectors of 512 bytes, 7,143,424 bytes, so a file over 7 MiB (7,340,032 bytes) cannot
    // do without DIFAT sectors.
    constexpr int Rows = 40000;
    constexpr int Cols = 6;
    for (int s = 0; s < 2; ++s) {
        const int sheet = book.addSheet(QStringLiteral("数据%1").arg(s + 1));
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Cols; ++c)
                book.setNumber(sheet, r, c, Decimal::fromUnits(qint64(s) * 1000000000 + r * 100 + c), money);
            // Only 500 distinct texts, shared by both sheets through the SST.
            book.setText(sheet, r, Cols, QStringLiteral("行%1").arg(r % 500));
        }
    }
    const QString path = save(book);
    QVERIFY(!path.isEmpty());
    QVERIFY(QFileInfo(path).size() > 7 * 1024 * 1024);

    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QVERIFY(xl.info(FREEXL_CFBF_FAT_COUNT) > 109u * 128u);  // FreeXL counts FAT entries, 128 a sector
    for (int s = 0; s < 2; ++s) {
        QVERIFY(xl.select(s));
        // Seven columns, the text column included.
        QCOMPARE(xl.dimensions(), qMakePair(unsigned(Rows), unsigned(Cols + 1)));
        for (int r : {0, Rows / 2, Rows - 1}) {
            QCOMPARE(xl.cell(r, Cols - 1).number,
                     Decimal::fromUnits(qint64(s) * 1000000000 + r * 100 + Cols - 1).toDouble());
            QCOMPARE(xl.text(r, Cols), QStringLiteral("行%1").arg(r % 500));
        }
    }

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    QVERIFY(biff.fatSectors > 109);
    // load succeeding also means the DIFAT chain, FAT marks and sector ownership all checked out.
    QVERIFY(biff.difatSectors >= 1);
}

void TestXls::smallAndEmptyWorkbooks_data()
{
    // Streams under 4096 bytes live in the mini stream; both ways must read.
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("mini");
    // A book with no sheet is still saved with one, which FreeXL must name Sheet1.
    QTest::newRow("no sheet at all") << 0 << 0 << true;
    QTest::newRow("one cell") << 1 << 1 << true;
    QTest::newRow("just past the mini stream") << 1 << 200 << false;
}

void TestXls::smallAndEmptyWorkbooks()
{
    QFETCH(int, sheets);
    QFETCH(int, cells);
    QFETCH(bool, mini);
    XlsWorkbook book;
    for (int s = 0; s < sheets; ++s)
        book.addSheet(QStringLiteral("S"));
    // With no sheet, cells is 0, so sheet 0 is written to only when it exists.
    for (int i = 0; i < cells; ++i)
        book.setNumber(0, i, 0, double(i));
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    QCOMPARE(biff.miniStream, mini);
    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QCOMPARE(xl.info(FREEXL_BIFF_SHEET_COUNT), 1u);
    QVERIFY(xl.select(0));
    // The row count equals the number of cells, so the empty book has none.
    QCOMPARE(xl.dimensions().first, unsigned(cells));
    if (sheets == 0)
        QCOMPARE(xl.sheetName(0), QStringLiteral("Sheet1"));
    if (cells)
        QCOMPARE(xl.cell(cells - 1, 0).number, double(cells - 1));
}

void TestXls::styles_data()
{
    QTest::addColumn<XlsStyle>("style");
    XlsStyle s;
    s.bold = true;
    s.fontSize = 14;
    s.fontName = QStringLiteral("宋体");
    QTest::newRow("bold 14 pt chinese font") << s;
    s = {};
    s.italic = true;
    s.underline = true;
    s.fontSize = 10.5;
    QTest::newRow("italic underlined 10.5 pt") << s;
    s = {};
    s.hAlign = XlsStyle::HAlign::Center;
    s.vAlign = XlsStyle::VAlign::Top;
    s.wrap = true;
    QTest::newRow("centred, top, wrapped") << s;
    s = {};
    s.hAlign = XlsStyle::HAlign::Right;
    s.vAlign = XlsStyle::VAlign::Center;
    QTest::newRow("right, middle") << s;
    s = {};
    s.borders = XlsStyle::AllBorders;
    QTest::newRow("all borders") << s;
    s = {};
    s.borders = XlsStyle::LeftBorder | XlsStyle::BottomBorder;
    QTest::newRow("left and bottom borders") << s;
    s = {};
    // Yellow and red are among the colours rgbOf falls back on (indexes 13 and 10), so no palette
    // should be written; 0x123456 and 0xABCDEF are not, and need one.
    s.fillColor = 0xFFFF00;
    s.fontColor = 0xFF0000;
    QTest::newRow("palette colours") << s;
    s = {};
    s.fillColor = 0x123456;
    s.fontColor = 0xABCDEF;
    QTest::newRow("own colours") << s;
}

void TestXls::styles()
{
    QFETCH(XlsStyle, style);
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("Styles"));
    book.setText(sheet, 0, 0, QStringLiteral("样式"), style);
    // A styled blank must share the text cell's XF, as checked below.
    book.setBlank(sheet, 1, 0, style);
    const QString path = save(book);
    QVERIFY(!path.isEmpty());
    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    const BiffInspector::CellRec *c = biff.cell(0, 0, 0);
    QVERIFY(c);
    QCOMPARE(biff.cell(0, 1, 0)->xf, c->xf);
    const BiffInspector::Font &font = biff.fontOfXf(c->xf);
    // Arial is expected when the style names no font.
    QCOMPARE(font.name, style.fontName.isEmpty() ? QStringLiteral("Arial") : style.fontName);
    // Twips are 20 per point: 10.5 pt is 210 and 14 pt is 280.
    QCOMPARE(font.twips, qRound(style.fontSize * 20));
    QCOMPARE(font.bold, style.bold);
    QCOMPARE(font.italic, style.italic);
    QCOMPARE(font.underline, style.underline);

    const BiffInspector::Xf &xf = biff.xfs[size_t(c->xf)];
    // The enum values are compared straight with the XF bit fields, so their numbering must match
    // the encoding.
    QCOMPARE(xf.align & 0x07, int(style.hAlign));
    QCOMPARE(bool(xf.align & 0x08), style.wrap);
    QCOMPARE((xf.align >> 4) & 0x07, int(style.vAlign));
    // Thin (1) lines per side: left, right, top, bottom in four-bit steps.
    for (int side = 0; side < 4; ++side)
        QCOMPARE(int((xf.lines >> (4 * side)) & 0x0F), (style.borders >> side) & 1);

    // A colour index resolves, through the palette written or Excel's own, to the colour asked for.
    const auto rgbOf = [&](int index) -> quint32 {
        static const quint32 builtin[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
        if (!biff.palette.empty())
            return biff.palette.at(size_t(index - 8));
        return index - 8 < 6 ? builtin[index - 8] : 0xFFFFFFFF;
    };
    if (style.fillColor) {
        // The top six bits of lines2 hold the fill pattern, 1 solid and 0 none; the low seven bits
        // of colors give the pattern colour index.
        QCOMPARE(int(xf.lines2 >> 26), 1);  // solid
        QCOMPARE(rgbOf(xf.colors & 0x7F), *style.fillColor);
    } else {
        QCOMPARE(int(xf.lines2 >> 26), 0);
    }
    if (style.fontColor)
        QCOMPARE(rgbOf(font.color), *style.fontColor);
    else
        QCOMPARE(font.color, 0x7FFF);
    QCOMPARE(!biff.palette.empty(), style.fillColor == 0x123456u);  // only colours Excel lacks need one
}

void TestXls::stylesAreShared()
{
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("S"));
    for (int r = 0; r < 1000; ++r) {
        XlsStyle money;  // a fresh but equal style every time
        money.numberFormat = QStringLiteral("#,##0.00");
        XlsStyle title;
        title.bold = true;
        XlsStyle date;
        date.numberFormat = QStringLiteral("yyyy-mm-dd");
        date.bold = true;  // same font as the title
        book.setNumber(sheet, r, 0, 1.5, money);
        book.setText(sheet, r, 1, QStringLiteral("x"), title);
        book.setDate(sheet, r, 2, QDate(2024, 1, 1), date);
        book.setNumber(sheet, r, 3, 2.0);
    }
    const QString path = save(book);
    QVERIFY(!path.isEmpty());
    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QCOMPARE(xl.info(FREEXL_BIFF_XF_COUNT), 16u + 3u);  // the default cell XF is #15
    QCOMPARE(xl.info(FREEXL_BIFF_FORMAT_COUNT), 1u);    // "#,##0.00" is built in

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    QCOMPARE(biff.fonts.size(), size_t(5));  // four default copies, one bold
    // Cells without a style use XF 15, even after 3000 styled cells.
    QCOMPARE(biff.cell(0, 999, 3)->xf, 15);
}

void TestXls::columnsAndRows()
{
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("Layout"));
    // Columns 0 and 1 share a width; column 2 has none set and must get no COLINFO entry.
    book.setColumnWidth(sheet, 0, 64);
    book.setColumnWidth(sheet, 1, 64);
    book.setColumnWidth(sheet, 3, 200);
    // Width 0 hides column 4, as height 0 hides row 3.
    book.setColumnWidth(sheet, 4, 0);
    book.setRowHeight(sheet, 2, 40);
    book.setRowHeight(sheet, 3, 0);
    book.setRowHeight(sheet, 10, 25);  // a row with no cells keeps its height
    XlsStyle big;
    big.fontSize = 20;
    for (int r = 0; r < 5; ++r)
        book.setText(sheet, r, 0, QStringLiteral("r%1").arg(r), r == 4 ? big : XlsStyle{});
    const QString path = save(book);
    QVERIFY(!path.isEmpty());
    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    const BiffInspector::Sheet &s = biff.sheets[0];
    // Widths are 1/256 of the default font's 7-pixel digit width.
    const auto pixels = [&](int col) { return qRound(s.columnUnits.value(col) * 7 / 256.0); };
    // 64 px is about 2341 units, and 2341 × 7 / 256 = 64.01 rounds back to 64.
    QCOMPARE(pixels(0), 64);
    QCOMPARE(pixels(1), 64);
    QVERIFY(!s.columnUnits.contains(2));
    QCOMPARE(pixels(3), 200);
    QVERIFY(s.columnHidden.value(4));
    QVERIFY(!s.columnHidden.value(3));

    QCOMPARE(s.rows.value(2).twips, 40 * 15);  // 40 px = 30 pt
    QVERIFY(s.rows.value(2).flags & 0x40);      // height set by hand
    QVERIFY(s.rows.value(3).flags & 0x20);      // hidden
    QCOMPARE(s.rows.value(10).twips, 25 * 15);
    QCOMPARE(s.rows.value(0).twips, 255);       // Arial 10's row
    QVERIFY(!(s.rows.value(0).flags & 0x60));
    // 20 pt is 400 twips, so row 4 must grow at least that tall.
    QVERIFY(s.rows.value(4).twips >= 20 * 20);  // the 20 pt font fits
    QCOMPARE(s.dimensions[1], 5u);              // cells only, not the empty row 10
}

void TestXls::mergedCells()
{
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("合并"));
    XlsStyle title;
    title.hAlign = XlsStyle::HAlign::Center;
    book.setText(sheet, 0, 0, QStringLiteral("对账单"), title);
    // Arguments are first row, first column, last row, last column, as the checks on merges[0] and
    // merges[1] show.
    QVERIFY(book.mergeCells(sheet, 0, 0, 0, 3));
    QVERIFY(book.mergeCells(sheet, 2, 1, 5, 1));
    QVERIFY(!book.mergeCells(sheet, 0, 3, 1, 4));  // overlaps the title
    QVERIFY(!book.mergeCells(sheet, 3, 0, 4, 1));  // overlaps the second range
    QVERIFY(!book.mergeCells(sheet, 4, 4, 3, 4));  // reversed
    // Accepted but not stored: 2 + 1200 ranges are expected, not 1203.
    QVERIFY(book.mergeCells(sheet, 7, 7, 7, 7));   // one cell: nothing to merge
    book.setNumber(sheet, 2, 1, 12.5);
    // Enough ranges to need a second MERGEDCELLS record.
    for (int r = 10; r < 1210; ++r)
        QVERIFY(book.mergeCells(sheet, r, 0, r, 1));
    const QString path = save(book);
    QVERIFY(!path.isEmpty());

    FreeXl xl(path);
    QCOMPARE(xl.result(), FREEXL_OK);
    QVERIFY(xl.select(0));
    QCOMPARE(xl.text(0, 0), QStringLiteral("对账单"));
    // Row 2, column 1 is the first cell of the second range; its number must survive the merge.
    QCOMPARE(xl.cell(2, 1).number, 12.5);

    BiffInspector biff;
    QCOMPARE(biff.load(path), QString());
    const BiffInspector::Sheet &s = biff.sheets[0];
    // 1202 ranges take 2 + 1202 × 8 = 9618 bytes, more than the 8224-byte body BiffInspector
    // accepts, hence two records.
    QCOMPARE(s.merges.size(), size_t(1202));
    QCOMPARE(s.mergeRecords, 2);
    QCOMPARE(s.merges[0].firstRow, 0);
    QCOMPARE(s.merges[0].lastCol, 3);
    QCOMPARE(s.merges[1].firstRow, 2);
    QCOMPARE(s.merges[1].lastRow, 5);
    QCOMPARE(s.merges[1].firstCol, 1);
}

void TestXls::limitsRefuseToSave_data()
{
    QTest::addColumn<int>("misuse");
    QTest::addColumn<QString>("mentions");
    // Messages count rows and columns from 1, so row index 65536 must appear as 65537.
    QTest::newRow("row past 65,536") << 0 << QStringLiteral("65537");
    QTest::newRow("row height past 65,536") << 1 << QStringLiteral("70001");
    QTest::newRow("column past 256") << 2 << QStringLiteral("257");
    QTest::newRow("merge past the last row") << 3 << QStringLiteral("65541");
    QTest::newRow("text too long") << 4 << QStringLiteral("32768");
    QTest::newRow("no such sheet") << 5 << QStringLiteral("3");
    QTest::newRow("negative row") << 6 << QStringLiteral("-1");
    QTest::newRow("too many styles") << 7 << QStringLiteral(".xls");
}

void TestXls::limitsRefuseToSave()
{
    QFETCH(int, misuse);
    QFETCH(QString, mentions);
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("Big"));
    book.setText(sheet, 0, 0, QStringLiteral("ok"));
    switch (misuse) {
    case 0: book.setNumber(sheet, 65536, 0, 1.0); break;
    case 1: book.setRowHeight(sheet, 70000, 20); break;
    case 2: book.setText(sheet, 0, 256, QStringLiteral("x")); break;
    case 3: book.mergeCells(sheet, 65530, 0, 65540, 1); break;
    case 4: book.setText(sheet, 1, 1, QString(XlsWorkbook::MaxTextLength + 1, u'x')); break;
    case 5: book.setText(3, 0, 0, QStringLiteral("x")); break;
    case 6: book.setBlank(sheet, -1, 0); break;
    case 7:
        // i % 10, i / 10 % 100 and i / 1000 together recover i, so all 5000 cells get distinct
        // styles, which save must refuse with a message mentioning .xls.
        for (int i = 0; i < 5000; ++i) {
            XlsStyle s;
            s.fontSize = 8 + (i % 10);
            s.numberFormat = QStringLiteral("0.%1").arg(QString(i / 10 % 100 + 1, u'0'));
            s.borders = quint8(i / 1000);
            book.setNumber(sheet, i % 60000, 0, 1.0, s);
        }
        break;
    }
    const QString path = m_dir->filePath(QStringLiteral("refused.xls"));
    QString error;
    QVERIFY(!book.save(path, &error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    // The refusal must come before anything is created: neither the target nor any other entry may
    // exist.
    QVERIFY(!QFile::exists(path));
    QVERIFY(entries(m_dir->path()).isEmpty());
}

void TestXls::unwritablePath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/book.xls");
    QTest::newRow("path is a folder") << QStringLiteral("folder");
    QTest::newRow("a file where a folder should be") << QStringLiteral("plain/book.xls");
}

void TestXls::unwritablePath()
{
    QFETCH(QString, relative);
    // The folder and the plain file serve the second and third rows; they are in `before`, so only
    // new entries show as a difference.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QFile plain(m_dir->filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QStringList before = entries(m_dir->path());

    XlsWorkbook book;
    book.setText(book.addSheet(QStringLiteral("S")), 0, 0, QStringLiteral("x"));
    const QString path = m_dir->filePath(relative);
    QString error;
    QVERIFY(!book.save(path, &error));
    // The error must carry the full path asked for.
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(entries(m_dir->path()), before);
    // Saving onto the folder must leave nothing inside it.
    QVERIFY(entries(m_dir->filePath(QStringLiteral("folder"))).isEmpty());
}

void TestXls::failedSaveKeepsOldFile()
{
    XlsWorkbook good;
    good.setText(good.addSheet(QStringLiteral("S")), 0, 0, QStringLiteral("old"));
    const QString path = save(good);
    QVERIFY(!path.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    XlsWorkbook bad;
    // Row 70000 is past the last row, so this save fails while the good file exists.
    bad.setText(bad.addSheet(QStringLiteral("S")), 70000, 0, QStringLiteral("new"));
    QString error;
    QVERIFY(!bad.save(path, &error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The old bytes must be untouched and no temporary file left beside them.
    QCOMPARE(f.readAll(), before);
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("book.xls")});
}

void TestXls::fullDiskFailsCleanly()
{
#ifdef Q_OS_UNIX
    // A file-size limit makes writes fail as a full disk does (EFBIG).
    XlsWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("S"));
    for (int r = 0; r < 20000; ++r)
        book.setNumber(sheet, r, 0, r * 1.5);
    const QString path = m_dir->filePath(QStringLiteral("full.xls"));

    // The process limit drops to 64 KiB, well under 20,000 number records of 18 bytes each (about
    // 360 KB); SIGXFSZ is ignored because its default action ends the process, so the write fails
    // with EFBIG instead.
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = book.save(path, &error);
    // Restored before any QVERIFY, since a failing check returns from the function and would leave
    // the small limit on the rest of the run.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved);
    QVERIFY2(error.contains(path), qPrintable(error));
    // A failed write must remove the partial file too.
    QVERIFY(!QFile::exists(path));
    QVERIFY(entries(m_dir->path()).isEmpty());
#else
    QSKIP("needs a file-size limit to stand in for a full disk");
#endif
}

// Runs the tests with a QCoreApplication and no GUI; the .moc include supplies the meta-object
// code for TestXls, which is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestXls)
#include "tst_xls.moc"
