// The expression parser and evaluator of the report engine, through a text
// object on a data band over a small dataset.

#include "platform/dataset/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"

#include <QGuiApplication>

#include <cstdint>

// Each input is decoded as UTF-8 and checked both as template text and as a bare expression. It
// then becomes the text of one object on a master-data band, so prepare evaluates it for each of
// the two rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    (void)Report::checkText(text, &error);
    (void)Report::checkExpression(text, &error);

    // The dataset is built on the first call and reused by every later input.
    static ClientDataSet *rows = [] {
        auto *cds = new ClientDataSet;
        cds->createDataSet({{QStringLiteral("DJBH"), FieldType::String}, {QStringLiteral("DJJE"), FieldType::Decimal}});
        cds->appendRow({QStringLiteral("No.1"), QVariant::fromValue(Decimal::fromUnits(123456))});
        cds->appendRow({QStringLiteral("No.2"), QVariant::fromValue(Decimal::fromUnits(-1))});
        return cds;
    }();
    Report report;
    ReportTemplate t = report.reportTemplate();
    ReportBand band;
    band.kind = BandKind::MasterData;
    band.dataSet = QStringLiteral("主表");
    band.height = 10;
    ReportObject object;
    object.kind = ObjectKind::Text;
    object.width = 100;
    object.height = 8;
    object.text = text;
    band.objects.append(object);
    t.pages[0].bands.append(band);
    report.setReportTemplate(t);
    report.setDataSet(QStringLiteral("主表"), rows, {QStringLiteral("DJBH=单据编号"), QStringLiteral("DJJE=单据金额")});
    report.addFunction(QStringLiteral("function f数字转大写金额(xx: extended): string;"), QStringLiteral("Orvane函数"),
                       QString());
    // The handler returns its first argument, or 0 when there is none, so calls to f数字转大写金额
    // exercise argument passing without real conversion.
    report.setFunctionHandler([](const QString &, const QVariantList &args) -> QVariant {
        return args.isEmpty() ? QVariant(0) : args.first();
    });
    (void)report.prepare();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set before construction, and static keeps the application alive
    // after this call returns.
    static QGuiApplication app(*argc, *argv);
    return 0;
}
