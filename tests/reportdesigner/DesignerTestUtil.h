#pragma once

#include "../report/ReportTestUtil.h"

#include "platform/report/Report.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

// A delivery note as the print windows hand it to the designer: header and
// lines bound with their aliases, a host function registered, and a
// template with a page header, column header, line band and page footer.
namespace DesignerTest {

struct Note
{
    ClientDataSet header;
    ClientDataSet lines;

    Note()
    {
        header.createDataSet({FieldDef(QStringLiteral("DJBH"), FieldType::String, 20),
                              FieldDef(QStringLiteral("KHMC"), FieldType::String, 50)});
        header.appendRow({QStringLiteral("SH20240305001"), QStringLiteral("北京八一贸易有限公司")});
        ReportTest::fillLines(lines, 3);
    }

    // Binds the data and the functions the way the print windows do.
    void bind(Report &report) const
    {
        report.setDataSet(QStringLiteral("主表"), &header, {QStringLiteral("DJBH=单据编号"), QStringLiteral("KHMC=客户名称")});
        report.setDataSet(QStringLiteral("从表"), &lines, ReportTest::lineAliases());
        report.addFunction(QStringLiteral("function f数字转大写金额(xx: extended): string;"), QStringLiteral("Orvane函数"),
                           QStringLiteral("数字到大写金额"));
        report.setFunctionHandler([](const QString &, const QVariantList &) -> QVariant { return QStringLiteral("零元整"); });
    }
};

// Page header 20 mm, column header 8, lines 7 bound to 从表, page footer 6.
inline ReportTemplate deliveryNote()
{
    using namespace ReportTest;
    ReportObject title = text(QStringLiteral("Title"), 0, 0, 190, 10, QStringLiteral("送货单"));
    title.fontSize = 18;
    title.hAlign = HAlign::Center;
    ReportBand data = band(BandKind::MasterData, 7, {text(QStringLiteral("CellName"), 15, 0, 95, 7, QStringLiteral("[从表.\"商品名称\"]"))});
    data.dataSet = QStringLiteral("从表");
    return onePage({band(BandKind::PageHeader, 20, {title}),
                    band(BandKind::ColumnHeader, 8, {text(QStringLiteral("HeadName"), 15, 0, 95, 8, QStringLiteral("商品名称"))}),
                    data,
                    band(BandKind::PageFooter, 6, {text(QStringLiteral("PageNo"), 100, 0, 90, 6, QStringLiteral("第[Page#]页"))})});
}

inline bool writeTemplate(const ReportTemplate &t, const QString &path)
{
    Report r;
    r.setReportTemplate(t);
    return r.saveToFile(path);
}

inline QByteArray md5Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

// A PNG of one colour, as a scanned form would be handed in.
inline QByteArray png(const QColor &colour, int width = 200, int height = 120)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Words of a PDF with their boxes in millimetres, from pdftotext -bbox.
struct Word
{
    QString text;
    QRectF mm;
};

inline QList<Word> pdfWords(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    const double mmPerPt = 25.4 / 72;
    for (const QRegularExpressionMatch &m : re.globalMatch(html)) {
        const QPointF topLeft(m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt);
        const QPointF bottomRight(m.captured(3).toDouble() * mmPerPt, m.captured(4).toDouble() * mmPerPt);
        words.append({m.captured(5).normalized(QString::NormalizationForm_KC), QRectF(topLeft, bottomRight)});
    }
    return words;
}

} // namespace DesignerTest
