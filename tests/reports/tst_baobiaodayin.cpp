// Report printing from the statistics windows: the nine print windows,
// their datasets "主表" and "统计条件", and the 打印报表 flow through the
// template selection to a preview or a printed PDF.

#include "../report/ReportTestUtil.h"
#include "PdfPrinterHost.h"
#include "ScriptedDialogHost.h"
#include "StatsTestUtil.h"
#include "TestEnvironment.h"
#include "data/LbzdSetPro.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/MuBanKu.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "platform/report/Report.h"
#include "reports/BaoBiaoDaYin.h"
#include "reports/ConditionPanel.h"
#include "reports/SonHuoDanJuDuiZang.h"
#include "reports/SonHuoMinXiDuiZang.h"
#include "reports/TonJiTiaoJian.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Name under which tests add the statement template to the library and then pick it in the
// selection window.
const QString kTestTemplate = QStringLiteral("测试对账");

// A statement template: the conditions, one line per row, the total.
QByteArray statementTemplate()
{
    // Uses both datasets: the title prints 客户名称, 经手人 and 起日 from 统计条件, each data row prints 单据编号
    // and 客户名称 from 主表, and the footer sums 单据金额 with two decimals. Entities escape the quotes and
    // angle brackets inside the XML attributes.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<OrvaneReport formatVersion=\"1\" name=\"t\">\n"
               " <Page name=\"Page1\" paper=\"A4\">\n"
               "  <Band kind=\"ReportTitle\" name=\"ReportTitle1\" height=\"16\">\n"
               "   <Text name=\"TiaoJian\" width=\"190\" height=\"7\" text=\"KH=[统计条件.&quot;客户名称&quot;] "
               "JSR=[统计条件.&quot;经手人&quot;] QR=[FormatDateTime('yyyy-mm-dd', "
               "&lt;统计条件.&quot;起日&quot;&gt;)]\"/>\n"
               "  </Band>\n"
               "  <Band kind=\"MasterData\" name=\"MasterData1\" height=\"7\" dataSet=\"主表\">\n"
               "   <Text name=\"BianHao\" width=\"60\" height=\"7\" text=\"行[主表.&quot;单据编号&quot;]\"/>\n"
               "   <Text name=\"KeHu\" left=\"60\" width=\"60\" height=\"7\" text=\"[主表.&quot;客户名称&quot;]\"/>\n"
               "  </Band>\n"
               "  <Band kind=\"MasterFooter\" name=\"MasterFooter1\" height=\"7\">\n"
               "   <Text name=\"HeJi\" width=\"120\" height=\"7\" text=\"合计金额[FormatFloat('0.00', "
               "SUM(&lt;主表.&quot;单据金额&quot;&gt;))]\"/>\n"
               "  </Band>\n"
               " </Page>\n"
               "</OrvaneReport>\n")
        .toUtf8();
}

using StatsTest::whenModal;

// Picks the named template in the selection window and presses a button.
void chooseTemplate(const QString &name, bool preview)
{
    // Registers a handler for the next modal selection window, so it must be called before the
    // button that opens that window. A missing name cancels the window, so the test then sees no
    // print job.
    whenModal<TfrmDanJuMuBanXuanZe>([name, preview](TfrmDanJuMuBanXuanZe *chooser) {
        // The list is filled once the window is idle after showing.
        (void)QTest::qWaitFor([chooser] { return chooser->LstMuBan->count() > 0; }, 5000);
        const QList<QListWidgetItem *> found = chooser->LstMuBan->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) {
            chooser->btnQuXiao->click();
            return;
        }
        chooser->LstMuBan->setCurrentItem(found.first());
        (preview ? chooser->btnYuLan : chooser->btnDaYin)->click();
    });
}

// Gives the names that a template sees, one per field, in field order.
QStringList fieldNames(const QList<ReportDataField> &fields)
{
    QStringList out;
    for (const ReportDataField &f : fields)
        out << f.templateName();
    return out;
}

} // namespace

class TestBaoBiaoDaYin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void printWindows_data();
    void printWindows();
    void templateKindsAreDistinct();
    void wholeResultAndRecordFieldsByName();

    void printedStatementCarriesRowsTotalAndUnlimited();
    void previewOfTheShippedTemplates_data();
    void previewOfTheShippedTemplates();
    void hiddenColumnsStillReachTheReport();
    void cancelledChoicePrintsNothing();
    void chartWindowsPrintTheirRows_data();
    void chartWindowsPrintTheirRows();

private:
    void addNote(int n, QDate ywrq, const QString &khmc, const QString &djje, int yx = 1);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogHost> m_host;
    // Catches print jobs as PDF files in the temporary directory and lists them in jobs.
    std::unique_ptr<PdfPrinterHost> m_printers;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBaoBiaoDaYin::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // The clock is fixed so any date the windows default to is the same on every run.
    Clock::setFixed(QDateTime(QDate(2011, 3, 31), QTime(9, 30)));
    m_host = std::make_unique<ScriptedDialogHost>();
    m_dir = std::make_unique<QTemporaryDir>();
    // The printer host is made after the directory it writes into.
    m_printers = std::make_unique<PdfPrinterHost>(m_dir->path());
}

void TestBaoBiaoDaYin::cleanup()
{
    m_printers.reset();
    m_host.reset();
    m_env.reset();
    // The directory goes last, after the printer host that writes into it.
    m_dir.reset();
}

void TestBaoBiaoDaYin::addNote(int n, QDate ywrq, const QString &khmc, const QString &djje, int yx)
{
    // For n 1, lsh is 20110201000000001 and djbh is SHD0001; djje is inserted unquoted as a
    // number. yx is filled by a second arg call because the multi-argument arg overload takes only
    // strings.
    m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, djje, ywrq, lry, yx) values (%1, %2, %3, "
                               "'管理员', %4, %5, '管理员', %6)")
                    .arg(QuotedStr(QStringLiteral("2011020100000%1").arg(n, 4, 10, QLatin1Char('0'))),
                         QuotedStr(QStringLiteral("SHD%1").arg(n, 4, 10, QLatin1Char('0'))), QuotedStr(khmc), djje,
                         QuotedDate(ywrq))
                    .arg(yx));
}

void TestBaoBiaoDaYin::printWindows_data()
{
    // One row per print window class: its caption, its template kind, the leading 主表 aliases and
    // the exact 统计条件 aliases.
    QTest::addColumn<const QMetaObject *>("cls");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("mainAliases");
    QTest::addColumn<QStringList>("conditionAliases");

    // a is the four-field condition set and b adds three more; each window grouped by a field uses
    // b without that field.
    const QStringList a{QStringLiteral("起日"), QStringLiteral("止日"), QStringLiteral("客户名称"),
                        QStringLiteral("经手人")};
    const QStringList b =
        a + QStringList{QStringLiteral("单据状态"), QStringLiteral("商品名称"), QStringLiteral("型号规格")};
    auto without = [](QStringList list, const QString &name) {
        list.removeAll(name);
        return list;
    };
    const QStringList byDay{QStringLiteral("RQ=日期"), QStringLiteral("XSJE=销售金额")};
    QTest::newRow("by document") << &TFrmSonHuoDanJuDuiZangDaYin::staticMetaObject << QStringLiteral("送货单据对账打印")
                                 << QStringLiteral("ShdDjDzMb")
                                 << QStringList{QStringLiteral("DJBH=单据编号"), QStringLiteral("DDH=订单号")} << a;
    QTest::newRow("by line") << &TFrmSonHuoMinXiDuiZangDaYin::staticMetaObject << QStringLiteral("送货明细对账打印")
                             << QStringLiteral("ShdMxDzMb")
                             << QStringList{QStringLiteral("DJBH=单据编号"), QStringLiteral("DDH=订单号")} << a;
    QTest::newRow("daily") << &TFrmTonJiTuBiaoAnRiDaYin::staticMetaObject << QStringLiteral("日报表打印")
                           << QStringLiteral("TbTjRbbMb") << byDay << b;
    QTest::newRow("monthly") << &TFrmTonJiTuBiaoAnYueDaYin::staticMetaObject << QStringLiteral("月报表打印")
                             << QStringLiteral("TbTjYbbMb") << byDay << b;
    QTest::newRow("yearly") << &TFrmTonJiTuBiaoAnNianDaYin::staticMetaObject << QStringLiteral("年报表打印")
                            << QStringLiteral("TbTjNbbMb") << byDay << b;
    QTest::newRow("handler") << &TFrmTonJiTuBiaoAnJinSouRenDaYin::staticMetaObject << QStringLiteral("经手人报表打印")
                             << QStringLiteral("TbTjJsrbbMb")
                             << QStringList{QStringLiteral("JSR=经手人"), QStringLiteral("XSJE=销售金额")}
                             << without(b, QStringLiteral("经手人"));
    QTest::newRow("customer") << &TFrmTonJiTuBiaoAnKeHuDaYin::staticMetaObject << QStringLiteral("客户名报表打印")
                              << QStringLiteral("TbTjKhmbbMb")
                              << QStringList{QStringLiteral("KHMC=客户名称"), QStringLiteral("XSJE=销售金额")}
                              << without(b, QStringLiteral("客户名称"));
    QTest::newRow("product name") << &TFrmTonJiTuBiaoAnSangPinMinDaYin::staticMetaObject
                                  << QStringLiteral("商品名称报表打印") << QStringLiteral("TbTjSpmbbMb")
                                  << QStringList{QStringLiteral("SPMC=商品名称"), QStringLiteral("XSJE=销售金额")}
                                  << without(b, QStringLiteral("商品名称"));
    // The product window uses a plus 单据状态, five fields in all.
    QTest::newRow("product") << &TFrmTonJiTuBiaoAnSangPinDaYin::staticMetaObject << QStringLiteral("商品报表")
                             << QStringLiteral("TbTjSpbbMb")
                             << QStringList{QStringLiteral("SPMC=商品名称"), QStringLiteral("XHGG=型号规格"),
                                            QStringLiteral("XSJE=销售金额")}
                             << a + QStringList{QStringLiteral("单据状态")};
}

void TestBaoBiaoDaYin::printWindows()
{
    QFETCH(const QMetaObject *, cls);
    QFETCH(QString, caption);
    QFETCH(QString, kind);
    QFETCH(QStringList, mainAliases);
    QFETCH(QStringList, conditionAliases);

    // newInstance calls the class's invokable constructor that takes a QWidget parent; a class
    // without one yields null and fails the check below.
    std::unique_ptr<QObject> made(cls->newInstance(Q_ARG(QWidget *, nullptr)));
    auto *w = qobject_cast<TFrmBaoBiaoDaYinBase *>(made.get());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->MuBanLeiXin, kind);
    w->ensureCreated();
    // "主表" names the default columns by caption; LSH never appears.
    const QStringList aliases = w->ZhuBiaoAliases();
    // Only the leading aliases are compared, so more columns may follow them.
    QCOMPARE(aliases.mid(0, mainAliases.size()), mainAliases);
    // Joining with commas lets a single contains check reject any LSH= entry.
    QVERIFY(!aliases.join(u',').contains(QStringLiteral("LSH=")));
    // "统计条件" has exactly the window's fields, seen by their aliases.
    QCOMPARE(fieldNames(w->report()->dataSetFields(QStringLiteral("统计条件"))), conditionAliases);
    QVERIFY(w->report()->dataSetNames().contains(QStringLiteral("主表")));
    QVERIFY(w->report()->dataSetNames().contains(QStringLiteral("系统设置")));
}

void TestBaoBiaoDaYin::templateKindsAreDistinct()
{
    const QMetaObject *classes[] = {
        &TFrmSonHuoDanJuDuiZangDaYin::staticMetaObject,  &TFrmSonHuoMinXiDuiZangDaYin::staticMetaObject,
        &TFrmTonJiTuBiaoAnRiDaYin::staticMetaObject,     &TFrmTonJiTuBiaoAnYueDaYin::staticMetaObject,
        &TFrmTonJiTuBiaoAnNianDaYin::staticMetaObject,   &TFrmTonJiTuBiaoAnJinSouRenDaYin::staticMetaObject,
        &TFrmTonJiTuBiaoAnKeHuDaYin::staticMetaObject,   &TFrmTonJiTuBiaoAnSangPinMinDaYin::staticMetaObject,
        &TFrmTonJiTuBiaoAnSangPinDaYin::staticMetaObject};
    QSet<QString> kinds;
    for (const QMetaObject *cls : classes) {
        std::unique_ptr<QObject> made(cls->newInstance(Q_ARG(QWidget *, nullptr)));
        kinds << qobject_cast<TFrmBaoBiaoDaYinBase *>(made.get())->MuBanLeiXin;
    }
    // Nine classes must give nine different kinds, so no two print windows share a template kind.
    QCOMPARE(kinds.size(), 9);
    // The statement windows hand the same kinds to the selection.
    TFrmSonHuoDanJuDuiZang doc;
    TFrmSonHuoMinXiDuiZang line;
    // Each statement window hands the same kind and print class that the matching print window
    // has.
    QCOMPARE(doc.DanJuMuBanName, QStringLiteral("ShdDjDzMb"));
    QCOMPARE(line.DanJuMuBanName, QStringLiteral("ShdMxDzMb"));
    QCOMPARE(doc.BaoBiaoDaYinClass, &TFrmSonHuoDanJuDuiZangDaYin::staticMetaObject);
    QCOMPARE(line.BaoBiaoDaYinClass, &TFrmSonHuoMinXiDuiZangDaYin::staticMetaObject);
}

void TestBaoBiaoDaYin::wholeResultAndRecordFieldsByName()
{
    // A chart's result with its zero rows filtered from view.
    ClientDataSet result;
    result.createDataSet({FieldDef(QStringLiteral("RQ"), FieldType::String, 20),
                          FieldDef(QStringLiteral("XSJE"), FieldType::Decimal, 0, 4)});
    result.appendRow({QStringLiteral("2011年1月"), QVariant::fromValue(Decimal::fromUnits(0))});
    result.appendRow({QStringLiteral("2011年2月"), QVariant::fromValue(Decimal::fromUnits(125000))});
    result.appendRow({QStringLiteral("2011年3月"), QVariant::fromValue(Decimal::fromUnits(0))});
    // The filter hides the two zero rows, so rowCount reports 1 while filtering is on.
    QVERIFY(result.setFilter(QStringLiteral("xsje <> 0")));
    result.setFiltered(true);
    QCOMPARE(result.rowCount(), 1);

    TTonJiTiaoJian c;
    c.start = QDate(2011, 1, 1);
    c.end = QDate(2011, 3, 31);
    c.handler = {true, QStringLiteral("等于"), QStringLiteral("张三")};
    ClientDataSet record;
    // The condition record is built from field set B, seven fields.
    fillTiaoJianRecord(record, c, tiaoJianFieldsB());

    // The product chart's window takes five of the seven fields.
    TFrmTonJiTuBiaoAnSangPinDaYin w;
    w.SetTonJiShuJu(result, record);
    // Cds1 holds all 3 rows, so the filter does not carry over into the window.
    QCOMPARE(w.Cds1->rowCount(), 3);
    // Of the record's seven fields, only the five of the window's own set are kept, matched by
    // name; XinHaoGuiGe is absent.
    QCOMPARE(w.CdsTonJiTiaoJian->fieldCount(), 5);
    QCOMPARE(w.CdsTonJiTiaoJian->rowCount(), 1);
    QCOMPARE(w.CdsTonJiTiaoJian->value(0, u"JinSouRen").toString(), QStringLiteral("张三"));
    // A condition left unset is stored as 不限.
    QCOMPARE(w.CdsTonJiTiaoJian->value(0, u"DanJuZuangTai").toString(), QStringLiteral("不限"));
    QCOMPARE(w.CdsTonJiTiaoJian->fieldIndex(u"XinHaoGuiGe"), -1);

    // A statement's four-field record in a window of set B: the rest stay empty.
    ClientDataSet shortRecord;
    // A record of set A in a window of set B: the three extra fields exist but stay null.
    fillTiaoJianRecord(shortRecord, c, tiaoJianFieldsA());
    TFrmTonJiTuBiaoAnRiDaYin daily;
    daily.SetTonJiShuJu(result, shortRecord);
    QCOMPARE(daily.CdsTonJiTiaoJian->fieldCount(), 7);
    QCOMPARE(daily.CdsTonJiTiaoJian->value(0, u"QiRi").toDate(), QDate(2011, 1, 1));
    QVERIFY(daily.CdsTonJiTiaoJian->value(0, u"SangPinMinCen").isNull());
}

void TestBaoBiaoDaYin::printedStatementCarriesRowsTotalAndUnlimited()
{
    QString error;
    // Adds the test template under kind ShdDjDzMb through Dm1->SqlConXiangGuanSeZhi, with the
    // error text shown on failure.
    QVERIFY2(MuBanKu::add(Dm1->SqlConXiangGuanSeZhi, QStringLiteral("ShdDjDzMb"), kTestTemplate, statementTemplate(),
                          &error),
             qPrintable(error));
    addNote(1, QDate(2011, 2, 3), QStringLiteral("华联超市"), QStringLiteral("100.5"));
    addNote(2, QDate(2011, 2, 17), QStringLiteral("华联超市"), QStringLiteral("20.25"));
    // The third note has yx 0 and must be left out of the query.
    addNote(3, QDate(2011, 2, 20), QStringLiteral("作废客户"), QStringLiteral("999"), 0);

    TFrmSonHuoDanJuDuiZang w;
    w.show();
    // Filters on the handler 管理员; the customer condition stays off and prints as 不限.
    w.TiaoJian->ChkYwy->setChecked(true);
    w.TiaoJian->CbbYeWuYuan->setEditText(QStringLiteral("管理员"));
    w.btn5->click();
    // Two rows, because the yx 0 note is excluded even though it has the same handler.
    QCOMPARE(w.ClientDataSetZb->rowCount(), 2);

    // The handler is queued first; btn3 then opens the selection window, and print rather than
    // preview is pressed.
    chooseTemplate(kTestTemplate, false);
    w.btn3->click();
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(m_printers->jobs.size(), 1);
    const QString text = ReportTest::pdfText(m_printers->jobs.first());
    QVERIFY2(text.contains(QStringLiteral("KH=不限")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("JSR=管理员")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("QR=2011-02-01")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("行SHD0001")) && text.contains(QStringLiteral("行SHD0002")),
             qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("SHD0003")), qPrintable(text));
    // 100.5 + 20.25 = 120.75; the excluded note's 999 is not summed.
    QVERIFY2(text.contains(QStringLiteral("合计金额120.75")), qPrintable(text));
    // Printing a statement changes no note.
    QCOMPARE(m_env->count(QStringLiteral("shdzb"), QStringLiteral("ydy = 1")), 0);
}

void TestBaoBiaoDaYin::previewOfTheShippedTemplates_data()
{
    QTest::addColumn<bool>("byLine");
    QTest::addColumn<QString>("kind");
    QTest::newRow("by document") << false << QStringLiteral("ShdDjDzMb");
    QTest::newRow("by line") << true << QStringLiteral("ShdMxDzMb");
}

void TestBaoBiaoDaYin::previewOfTheShippedTemplates()
{
    QFETCH(bool, byLine);
    QFETCH(QString, kind);
    QStringList names;
    QString error;
    QVERIFY(MuBanKu::list(Dm1->SqlConXiangGuanSeZhi, kind, &names, &error));
    // Skipped rather than failed when the library has no template of this kind.
    if (names.isEmpty())
        QSKIP("no template of this kind is shipped");
    addNote(1, QDate(2011, 2, 3), QStringLiteral("华联超市"), QStringLiteral("100.5"));
    // The detail row's lsh is the one addNote gives for n 1, so it belongs to that note.
    m_env->exec(QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dw, dj, sl, je) values "
                               "('20110201000000001', 1, '螺丝', 'M8', '个', 0.5, 201, 100.5)"));

    std::unique_ptr<TFrmDanJuTonJiBase> w;
    if (byLine)
        w = std::make_unique<TFrmSonHuoMinXiDuiZang>();
    else
        w = std::make_unique<TFrmSonHuoDanJuDuiZang>();
    w->show();
    w->btn5->click();
    QCOMPARE(w->ClientDataSetZb->rowCount(), 1);

    int pages = -1;
    int rows = -1;
    // Records the preview's page count, 0 if the report is not prepared, and its row count, then
    // closes the preview so btn3 returns.
    whenModal<TFrmBaoBiaoDaYinBase>([&](TFrmBaoBiaoDaYinBase *preview) {
        pages = preview->report()->isPrepared() ? preview->report()->pageCount() : 0;
        rows = preview->Cds1->rowCount();
        preview->reject();
    });
    chooseTemplate(names.first(), true);
    w->btn3->click();
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(rows, 1);
    QVERIFY(pages >= 1);
    // A preview produces no print job.
    QVERIFY(m_printers->jobs.isEmpty());
}

void TestBaoBiaoDaYin::hiddenColumnsStillReachTheReport()
{
    TCols_zo layout;
    ShdDjDzZbzdSetPro(layout);
    // DJJE is marked hidden in the column layout saved under the account path.
    layout.ColInfos[layout.IndexOfDbZdm(QStringLiteral("DJJE"))].XSFS = lxsYinCang;
    QVERIFY(layout.SaveToFile(ZtInfo.Path + QStringLiteral("ShdDjDzSName_db1.db")));
    QString error;
    QVERIFY(MuBanKu::add(Dm1->SqlConXiangGuanSeZhi, QStringLiteral("ShdDjDzMb"), kTestTemplate, statementTemplate(),
                         &error));
    addNote(1, QDate(2011, 2, 3), QStringLiteral("华联超市"), QStringLiteral("100.5"));

    TFrmSonHuoDanJuDuiZang w;
    w.show();
    w.btn5->click();
    QStringList mainFields;
    whenModal<TFrmBaoBiaoDaYinBase>([&](TFrmBaoBiaoDaYinBase *preview) {
        mainFields = fieldNames(preview->report()->dataSetFields(QStringLiteral("主表")));
        preview->reject();
    });
    chooseTemplate(kTestTemplate, true);
    w.btn3->click();
    // Although hidden in the layout, 单据金额 still reaches 主表.
    QVERIFY2(mainFields.contains(QStringLiteral("单据金额")), qPrintable(mainFields.join(u',')));
    QVERIFY(mainFields.contains(QStringLiteral("LSH"))); // no alias: named by its field
    // 13 fields in all, the hidden one included.
    QCOMPARE(mainFields.size(), 13);
}

void TestBaoBiaoDaYin::cancelledChoicePrintsNothing()
{
    addNote(1, QDate(2011, 2, 3), QStringLiteral("华联超市"), QStringLiteral("100.5"));
    TFrmSonHuoMinXiDuiZang w;
    w.show();
    // Nothing loaded: no selection window at all.
    w.btn3->click();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("当前没有可供操作的记录！")});

    TFrmSonHuoDanJuDuiZang doc;
    doc.show();
    doc.btn5->click();
    bool sawChooser = false;
    // The chooser must carry the window's kind; cancelling it must produce no print job and leave
    // no print window as a child.
    whenModal<TfrmDanJuMuBanXuanZe>([&sawChooser](TfrmDanJuMuBanXuanZe *chooser) {
        sawChooser = chooser->MuBanLeiXin == QStringLiteral("ShdDjDzMb");
        chooser->btnQuXiao->click();
    });
    doc.btn3->click();
    QVERIFY(sawChooser);
    QVERIFY(m_printers->jobs.isEmpty());
    QVERIFY(doc.findChildren<TFrmBaoBiaoDaYinBase *>().isEmpty());
}

void TestBaoBiaoDaYin::chartWindowsPrintTheirRows_data()
{
    QTest::addColumn<const QMetaObject *>("cls");
    QTest::addColumn<QString>("label");
    QTest::newRow("daily") << &TFrmTonJiTuBiaoAnRiDaYin::staticMetaObject << QStringLiteral("RQ");
    QTest::newRow("monthly") << &TFrmTonJiTuBiaoAnYueDaYin::staticMetaObject << QStringLiteral("RQ");
    QTest::newRow("yearly") << &TFrmTonJiTuBiaoAnNianDaYin::staticMetaObject << QStringLiteral("RQ");
    QTest::newRow("handler") << &TFrmTonJiTuBiaoAnJinSouRenDaYin::staticMetaObject << QStringLiteral("JSR");
    QTest::newRow("customer") << &TFrmTonJiTuBiaoAnKeHuDaYin::staticMetaObject << QStringLiteral("KHMC");
    QTest::newRow("product name") << &TFrmTonJiTuBiaoAnSangPinMinDaYin::staticMetaObject << QStringLiteral("SPMC");
    QTest::newRow("product") << &TFrmTonJiTuBiaoAnSangPinDaYin::staticMetaObject << QStringLiteral("SPMC");
}

void TestBaoBiaoDaYin::chartWindowsPrintTheirRows()
{
    QFETCH(const QMetaObject *, cls);
    QFETCH(QString, label);
    std::unique_ptr<QObject> made(cls->newInstance(Q_ARG(QWidget *, nullptr)));
    auto *w = qobject_cast<TFrmBaoBiaoDaYinBase *>(made.get());
    QVERIFY(w);
    QStringList names;
    QString error;
    QVERIFY(MuBanKu::list(Dm1->SqlConXiangGuanSeZhi, w->MuBanLeiXin, &names, &error));
    if (names.isEmpty())
        QSKIP("no template of this kind is shipped");
    const QString file = m_dir->filePath(QStringLiteral("chart.fr3"));
    // Extracts the first shipped template of this kind into a file, for MuBanFile below.
    QCOMPARE(MuBanKu::extract(Dm1->SqlConXiangGuanSeZhi, w->MuBanLeiXin, names.first(), file, &error),
             MuBanKu::ExtractResult::Ok);

    // The chart's rows as its window would hold them: label, model, amount.
    ClientDataSet result;
    // Rows shaped like the chart's result: the label field, then XHGG for the product window only,
    // then XSJE.
    QList<FieldDef> fields{FieldDef(label, FieldType::String, 100)};
    if (cls == &TFrmTonJiTuBiaoAnSangPinDaYin::staticMetaObject)
        fields << FieldDef(QStringLiteral("XHGG"), FieldType::String, 100);
    fields << FieldDef(QStringLiteral("XSJE"), FieldType::Decimal, 0, 4);
    result.createDataSet(fields);
    for (int i = 1; i <= 3; ++i) {
        QVariantList row{QStringLiteral("项%1").arg(i)};
        // fields.size() is 3 only for the product window.
        if (fields.size() == 3)
            row << QStringLiteral("M%1").arg(i);
        row << QVariant::fromValue(Decimal::fromUnits(i * 10000));
        result.appendRow(row);
    }
    TTonJiTiaoJian c;
    c.start = QDate(2011, 1, 1);
    c.end = QDate(2011, 3, 31);
    ClientDataSet record;
    fillTiaoJianRecord(record, c, tiaoJianFieldsB());

    // ensureCreated, MuBanFile and the data are set before ZhiJieDaYin prints directly without a
    // chooser.
    w->ensureCreated();
    w->MuBanFile = file;
    w->SetTonJiShuJu(result, record);
    QVERIFY(w->ZhiJieDaYin());
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(m_printers->jobs.size(), 1);
    const QString text = ReportTest::pdfText(m_printers->jobs.first());
    // The first and last labels both appear, so the rows reach the printed page.
    QVERIFY2(text.contains(QStringLiteral("项1")) && text.contains(QStringLiteral("项3")), qPrintable(text));
}

QTEST_MAIN(TestBaoBiaoDaYin)
#include "tst_baobiaodayin.moc"
