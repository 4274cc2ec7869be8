// The print templates shipped in defzt/dymb.mdb: every one loads, renders on
// sample data shaped as its print window hands it over, and keeps its text
// on the paper and inside its boxes.

#include "PdfPrinterHost.h"
#include "PrintTestUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/IniCaoZuo.h"
#include "data/LbzdSetPro.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanDaYin.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/Report.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The condition record of a statistics print window: field, type, size, alias.
struct ConditionField
{
    // Each shipped template is extracted into a temporary directory, fed data shaped as its print
    // window builds it, rendered, and checked by checkPages for paper size and items that stay on
    // the sheet without overflow. Delivery-note templates go through
    // TFrmSonHuoDanDaYin::ZhiJieDaYin on rows stored in the test database, with varied line counts
    // and stored minimums; statistics templates go through TFrmDaYinBase::ShowReport with an
    // in-memory result set built by a layout procedure, plus a condition record holding only that
    // window's fields. Environment, hosts and printers are set up once for the whole test, so each
    // row clears messages and jobs itself.
    const char16_t *name;
    FieldType type;
    int size;
    const char16_t *alias;
};

const QList<ConditionField> &allConditionFields()
{
    // Built once; the list order becomes the field order of the condition dataset.
    static const QList<ConditionField> fields = {
        {u"QiRi", FieldType::Date, 0, u"起日"},
        {u"ZhiRi", FieldType::Date, 0, u"止日"},
        {u"WangLaiDanWei", FieldType::String, 50, u"客户名称"},
        {u"JinSouRen", FieldType::String, 10, u"经手人"},
        {u"DanJuZuangTai", FieldType::String, 10, u"单据状态"},
        {u"SangPinMinCen", FieldType::String, 100, u"商品名称"},
        {u"XinHaoGuiGe", FieldType::String, 20, u"型号规格"},
    };
    return fields;
}

const QStringList kSetA = {QStringLiteral("QiRi"), QStringLiteral("ZhiRi"), QStringLiteral("WangLaiDanWei"),
                           QStringLiteral("JinSouRen")};
// kSetB is all seven condition fields, kSetA the first four.
const QStringList kSetB = kSetA + QStringList{QStringLiteral("DanJuZuangTai"), QStringLiteral("SangPinMinCen"),
                                              QStringLiteral("XinHaoGuiGe")};

QStringList without(QStringList fields, const QString &field)
{
    // Works on a copy and removes every occurrence of the field.
    fields.removeAll(field);
    return fields;
}

// A sample value for a layout column.
QVariant sample(const TColInfo_zo &col, int row)
{
    // Each type gets a value that varies with the row, so totals and row numbers differ as rows
    // are added; logical columns alternate 0 and 1.
    switch (col.Sjlx) {
    case sjlxZs:
        return qint64(row);
    case sjlxXs:
        return QVariant::fromValue(Decimal::fromUnits(12345000 * row + 5000));
    case sjlxRq:
        return QDate(2011, 3, 1).addDays(row);
    case sjlxRqsj:
        return QDateTime(QDate(2011, 3, 1).addDays(row), QTime(9, 30));
    case sjlxLj:
        return qint64(row % 2);
    default:
        return QStringLiteral("%1样例%2").arg(col.CxXsm).arg(row);
    }
}

// Logical columns are stored as integers, matching the 0/1 values sample gives them.
FieldType typeOf(TSuJuLeiXin_zo t)
{
    switch (t) {
    case sjlxZs:
    case sjlxLj:
        return FieldType::Integer;
    case sjlxXs:
        return FieldType::Decimal;
    case sjlxRq:
        return FieldType::Date;
    case sjlxRqsj:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void everyKindShipsTemplates();
    void deliveryNotes_data();
    void deliveryNotes();
    void statistics_data();
    void statistics();

private:
    // The prepared pages keep every object on its paper and every text in its box.
    void checkPages(const Report &report, const QSizeF &paper);
    QString extract(const QString &kind, const QString &name);

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    PdfPrinterHost *m_printers = nullptr;
    QTemporaryDir m_dir;
};

void TestTemplates::initTestCase()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->openAccountSet());
    m_printers = new PdfPrinterHost(m_dir.path());
    XtszInfo.GonSiMin = QStringLiteral("北京八一五金机电设备有限公司");
    XtszInfo.GonSiDiZhi = QStringLiteral("北京市海淀区中关村大街1号");
    XtszInfo.DianHua = QStringLiteral("010-12345678");
    XtszInfo.CuanZen = QStringLiteral("010-87654321");
    XtszInfo.LianXiRen = QStringLiteral("李四");
    XtszInfo.WangZan = QStringLiteral("www.example.com");
}

void TestTemplates::cleanupTestCase()
{
    delete m_printers;
    delete m_env;
    delete m_host;
}

QString TestTemplates::extract(const QString &kind, const QString &name)
{
    // The file is named after kind and template name, so rows never overwrite each other's
    // templates.
    const QString file = m_dir.filePath(kind + name + QStringLiteral(".fr3"));
    QString error;
    // Any failure gives an empty path, which callers check with QVERIFY; the error text is not
    // used.
    if (MuBanKu::extract(Dm1->SqlConXiangGuanSeZhi, kind, name, file, &error) != MuBanKu::ExtractResult::Ok)
        return QString();
    return file;
}

void TestTemplates::checkPages(const Report &report, const QSizeF &paper)
{
    // Even an empty result must give at least one page.
    QVERIFY(report.pageCount() >= 1);
    const QRectF sheet(QPointF(0, 0), paper);
    for (const PreparedPage &page : report.preparedPages()) {
        QCOMPARE(page.size, paper);
        for (const PreparedItem &item : page.items) {
            const QRectF r = item.rect();
            // A tolerance of 1e-6 keeps float rounding at the sheet's edge from failing an item
            // that lies exactly on it.
            QVERIFY2(r.left() >= -1e-6 && r.top() >= -1e-6 && r.right() <= sheet.right() + 1e-6 &&
                         r.bottom() <= sheet.bottom() + 1e-6,
                     qPrintable(item.object.name));
            // The failure message shows the object's name and text, so the overflowing text can be
            // found.
            QVERIFY2(!item.overflows, qPrintable(item.object.name + QStringLiteral(": ") + item.object.text));
        }
    }
}

void TestTemplates::everyKindShipsTemplates()
{
    const QStringList kinds = {QStringLiteral("ShdMb"),       QStringLiteral("ShdDjDzMb"),   QStringLiteral("ShdMxDzMb"),
                               QStringLiteral("TbTjRbbMb"),   QStringLiteral("TbTjYbbMb"),   QStringLiteral("TbTjNbbMb"),
                               QStringLiteral("TbTjJsrbbMb"), QStringLiteral("TbTjKhmbbMb"), QStringLiteral("TbTjSpmbbMb"),
                               QStringLiteral("TbTjSpbbMb")};
    for (const QString &kind : kinds) {
        const QStringList names = PrintTest::templateNames(kind);
        QVERIFY2(!names.isEmpty(), qPrintable(kind));
        for (const QString &name : names) {
            // Names are at most ten characters and never repeat within a kind.
            QVERIFY2(name.size() <= 10, qPrintable(name));
            QCOMPARE(names.count(name), 1);
        }
    }
    // In name order the A4 note comes first: the choice before any is remembered.
    QCOMPARE(PrintTest::templateNames(QStringLiteral("ShdMb")),
             (QStringList{QStringLiteral("送货单A4"), QStringLiteral("针式三联241"), QStringLiteral("针式二联241"),
                          QStringLiteral("针式套打241")}));
}

void TestTemplates::deliveryNotes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("rows"); // line rows printed
    // Three lines fit on one sheet; forty force more lines than any minimum and a page break on
    // the short papers.
    for (int lines : {3, 40}) {
        const QByteArray suffix = lines > 3 ? " many lines" : " few lines";
        // A4 and two-part print max(lines, 10) rows: 3 lines are padded to 10, and 40 print as 40.
        QTest::newRow(QByteArray("A4" + suffix).constData()) << "送货单A4" << QSizeF(210, 297) << lines << 10 << std::max(lines, 10);
        QTest::newRow(QByteArray("two-part" + suffix).constData()) << "针式二联241" << QSizeF(241, 139.7) << lines << 10 << std::max(lines, 10);
        // Three-part paper holds six rows: a larger minimum stops there.
        QTest::newRow(QByteArray("three-part" + suffix).constData()) << "针式三联241" << QSizeF(241, 93.13) << lines << 10 << std::max(lines, 6);
        // Pre-printed forms have six rows whatever the minimum: the totals stay in their box.
        QTest::newRow(QByteArray("pre-printed" + suffix).constData()) << "针式套打241" << QSizeF(241, 93.13) << lines << 10 << std::max(lines, 6);
    }
    // With only 3 lines and a stored minimum of 50, padding brings the rows to 50.
    QTest::newRow("A4 minimum 50") << "送货单A4" << QSizeF(210, 297) << 3 << 50 << 50;
}

void TestTemplates::deliveryNotes()
{
    QFETCH(QString, name);
    QFETCH(QSizeF, paper);
    QFETCH(int, lines);
    QFETCH(int, minimum);
    QFETCH(int, rows);
    const QString file = extract(QStringLiteral("ShdMb"), name);
    QVERIFY(!file.isEmpty());

    TFrmSonHuoDanDaYin w;
    w.ensureCreated();
    // Header and lines shaped exactly as the print flow reads them.
    m_env->exec(QStringLiteral("delete from shdzb"));
    PrintTest::storeNote(*m_env, QStringLiteral("20110305100000000"), PrintTest::defaultRuleNumber());
    for (int k = 4; k <= lines; ++k)
        m_env->exec(QStringLiteral("insert into shdcb(lsh,xh,spmc,xhgg,dw,dj,sl,je,bz) values "
                                   "('20110305100000000',%1,'一种名字相当长的商品用来试换行的效果','规格%1','套',1,1,1,'')")
                        .arg(k));
    QList<DataPacket> data;
    QVERIFY(Dm1->dmGetSj1({w.Zbzd.GetSql() + QStringLiteral(" from shdzb"),
                           w.Cbzd.GetSql() + QStringLiteral(" from shdcb order by xh")},
                          data, 2));
    // The read must return every line, the stored ones plus those added above.
    QCOMPARE(data[1].rows.size(), lines);
    w.CdsZb->setData(data[0]);
    w.CdsCb->setData(data[1]);
    w.MuBanLeiXin = QStringLiteral("ShdMb");
    w.MuBanMin = name;
    w.MuBanFile = file;
    IniWriteInt(w.MinNumKey(), QStringLiteral("FrmSonHuoDanDaYin"), minimum, ZtInfo.IniFile);
    // The hosts are shared by all rows, so earlier rows' messages and jobs are cleared first.
    m_host->clear();
    m_printers->jobs.clear();
    QVERIFY(w.ZhiJieDaYin()); // loads the stored minimum, prints to the PDF printer
    QVERIFY2(m_host->messages().isEmpty(), qPrintable(m_host->messages().join(u'|')));
    checkPages(*w.report(), paper);
    // GeSpMc appears once per printed line row, padding included.
    QCOMPARE(PrintTest::itemsNamed(w.report()->preparedPages(), QStringLiteral("GeSpMc")).size(), rows);
    // A note that fits is one sheet.
    if (rows <= 10)
        QCOMPARE(w.report()->pageCount(), 1);
    const QList<const PreparedItem *> capitals = PrintTest::itemsNamed(w.report()->preparedPages(), QStringLiteral("HeJiDaXie"));
    QCOMPARE(capitals.size(), 1);
    QVERIFY(capitals[0]->object.text.endsWith(QStringLiteral("壹仟贰佰叁拾肆元伍角整")));
    const QList<const PreparedItem *> numbers = PrintTest::itemsNamed(w.report()->preparedPages(), QStringLiteral("DanJuBianHao"));
    // The note's number must be repeated on every page.
    QCOMPARE(numbers.size(), w.report()->pageCount()); // on every page
    QCOMPARE(numbers[0]->object.text, QStringLiteral("No.20110305001")); // as stored, no second "No."
}

void TestTemplates::statistics_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("rows");
    // Each entry: template kind, template name, index into the layouts table, the window's
    // condition fields, and the caption of the amount column.
    const struct
    {
        const char *kind;
        const char16_t *name;
        int layout;
        QStringList conditions;
        const char16_t *amount;
    } kinds[] = {
        {"ShdDjDzMb", u"送货单据对账", 0, kSetA, u"单据金额"},
        {"ShdMxDzMb", u"送货明细对账", 1, kSetA, u"金额"},
        {"TbTjRbbMb", u"日报表", 2, kSetB, u"销售金额"},
        {"TbTjYbbMb", u"月报表", 2, kSetB, u"销售金额"},
        {"TbTjNbbMb", u"年报表", 2, kSetB, u"销售金额"},
        {"TbTjJsrbbMb", u"经手人报表", 3, without(kSetB, QStringLiteral("JinSouRen")), u"销售金额"},
        {"TbTjKhmbbMb", u"客户名报表", 4, without(kSetB, QStringLiteral("WangLaiDanWei")), u"销售金额"},
        {"TbTjSpmbbMb", u"商品名称报表", 5, without(kSetB, QStringLiteral("SangPinMinCen")), u"销售金额"},
        {"TbTjSpbbMb", u"商品报表", 6, kSetA + QStringList{QStringLiteral("DanJuZuangTai")}, u"销售金额"},
    };
    for (const auto &k : kinds) {
        // Zero rows, a few, and enough to run over several pages.
        for (int rows : {0, 4, 70}) {
            QTest::newRow(QStringLiteral("%1 %2 rows").arg(QLatin1StringView(k.kind)).arg(rows).toUtf8().constData())
                << QString::fromLatin1(k.kind) << QString::fromUtf16(k.name) << k.layout << k.conditions
                << QString::fromUtf16(k.amount) << rows;
        }
    }
}

void TestTemplates::statistics()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, layout);
    QFETCH(QStringList, conditions);
    QFETCH(QString, amount);
    QFETCH(int, rows);
    // The order must match the layout indexes given in statistics_data.
    static const TLbzdSetProcedure layouts[] = {ShdDjDzZbzdSetPro, ShdMxDzZbzdSetPro, TbRqZbzdSetPro,
                                                TbJsrZbzdSetPro,   TbKhmcZbzdSetPro,  TbSpmcZbzdSetPro,
                                                TbSpZbzdSetPro};
    const QString file = extract(kind, name);
    QVERIFY(!file.isEmpty());

    // "主表": the result columns of the default layout, aliased by caption.
    TCols_zo zbzd;
    layouts[layout](zbzd);
    ClientDataSet result;
    QList<FieldDef> fields;
    for (const TColInfo_zo &col : zbzd.ColInfos)
        fields << FieldDef(col.DbZdm, typeOf(col.Sjlx), col.Sjlx == sjlxWb ? 100 : 0, col.Sjlx == sjlxXs ? 4 : 0);
    result.createDataSet(fields);
    Decimal total;
    for (int r = 1; r <= rows; ++r) {
        QVariantList values;
        for (const TColInfo_zo &col : zbzd.ColInfos)
            values << sample(col, r);
        result.appendRow(values);
    }
    const int amountColumn = zbzd.IndexOfCxXsm(amount);
    QVERIFY(amountColumn >= 0);
    // The expected capitals come from the same dataset sum the report sees; with no rows the total
    // is zero.
    total = result.sum(amountColumn);

    // "统计条件": exactly the fields of the window, nothing ticked.
    ClientDataSet condition;
    QList<FieldDef> conditionFields;
    QStringList aliases;
    for (const ConditionField &f : allConditionFields()) {
        if (!conditions.contains(QString::fromUtf16(f.name)))
            continue;
        conditionFields << FieldDef(QString::fromUtf16(f.name), f.type, f.size);
        aliases << QString::fromUtf16(f.name) + u'=' + QString::fromUtf16(f.alias);
    }
    condition.createDataSet(conditionFields);
    QVariantList values;
    for (const FieldDef &f : conditionFields)
        values << (f.type == FieldType::Date ? QVariant(f.name == u"QiRi" ? QDate(2011, 2, 1) : QDate(2011, 2, 28))
                                             : QVariant(QStringLiteral("不限")));
    condition.appendRow(values);

    TFrmDaYinBase w;
    w.ensureCreated();
    QStringList resultAliases;
    for (const TColInfo_zo &col : zbzd.ColInfos) {
        // Columns shown with lxsBiYin get no alias in the dataset passed to the report.
        if (col.XSFS != lxsBiYin)
            resultAliases << col.DbZdm + u'=' + col.CxXsm;
    }
    w.report()->setDataSet(QStringLiteral("主表"), &result, resultAliases);
    w.report()->setDataSet(QStringLiteral("统计条件"), &condition, aliases);
    w.MuBanFile = file;
    m_host->clear();
    QVERIFY(w.ShowReport());
    QVERIFY2(m_host->messages().isEmpty(), qPrintable(m_host->messages().join(u'|')));
    // Only the detail-statement template prints on landscape A4.
    const bool landscape = kind == u"ShdMxDzMb";
    checkPages(*w.report(), landscape ? QSizeF(297, 210) : QSizeF(210, 297));
    const QList<PreparedPage> &pages = w.report()->preparedPages();
    const QList<const PreparedItem *> capitals = PrintTest::itemsNamed(pages, QStringLiteral("HeJiDaXie"));
    QCOMPARE(capitals.size(), 1);
    QVERIFY2(capitals[0]->object.text.endsWith(AmountToChinese(total)), qPrintable(capitals[0]->object.text));
    // The condition record prints, with "不限" for what was not chosen.
    QString conditionText;
    // The condition text may be split over two objects, so both are joined before the search.
    for (const char16_t *n : {u"TiaoJian1", u"TiaoJian2"}) {
        for (const PreparedItem *item : PrintTest::itemsNamed(pages, QString::fromUtf16(n)))
            conditionText += item->object.text;
    }
    QVERIFY2(conditionText.contains(QStringLiteral("2011-02-01 至 2011-02-28")), qPrintable(conditionText));
    if (conditions.contains(QStringLiteral("WangLaiDanWei")))
        QVERIFY(conditionText.contains(QStringLiteral("客户名称：不限")));
    else
        QVERIFY(!conditionText.contains(QStringLiteral("客户名称")));
    // One printed row per result row, in order.
    QList<const PreparedItem *> numbers = PrintTest::itemsNamed(pages, QStringLiteral("GeXuHao"));
    QCOMPARE(numbers.size(), rows);
    // The last row number equals the row count, showing numbering from 1 in order.
    if (rows > 0)
        QCOMPARE(numbers.last()->object.text, QString::number(rows));
}

// A full application object is needed because print windows are created.
QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
