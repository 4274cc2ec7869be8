#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportTemplate.h"

#include <QProcess>
#include <QString>
#include <QTest>

// Small builders for templates and data, and reading PDF text back.
namespace ReportTest {

inline ReportObject text(const QString &name, double left, double top, double width, double height,
                         const QString &content)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.text = content;
    return o;
}

inline ReportBand band(BandKind kind, double height, const QList<ReportObject> &objects = {})
{
    ReportBand b;
    b.kind = kind;
    b.name = bandKindName(kind) + QStringLiteral("1");
    b.height = height;
    b.objects = objects;
    return b;
}

inline ReportTemplate onePage(const QList<ReportBand> &bands)
{
    ReportTemplate t = ReportTemplate::createDefault();
    t.pages[0].bands = bands;
    return t;
}

// Lines: 序号 (Integer), 商品名称 (String), 金额 (Decimal), one row per entry.
inline void fillLines(ClientDataSet &ds, int rows)
{
    ds.createDataSet({FieldDef(QStringLiteral("XH"), FieldType::Integer), FieldDef(QStringLiteral("SPMC"), FieldType::String, 100),
                      FieldDef(QStringLiteral("JE"), FieldType::Decimal, 0, 4)});
    for (int i = 1; i <= rows; ++i)
        ds.appendRow({qint64(i), QStringLiteral("商品%1").arg(i), QVariant::fromValue(Decimal::fromUnits(i * 1000))});
}

inline QStringList lineAliases()
{
    return {QStringLiteral("XH=序号"), QStringLiteral("SPMC=商品名称"), QStringLiteral("JE=金额")};
}

// The PDF's text, laid out and normalised: Qt writes some ideographs into
// the text layer as look-alike radicals. NFKC maps the Kangxi radicals back;
// the simplified radicals it leaves alone are mapped here.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    static const char16_t radicals[][2] = {
        {u'\u2EC5', u'见'}, {u'\u2EC6', u'角'}, {u'\u2EC9', u'贝'}, {u'\u2ECB', u'车'}, {u'\u2ED0', u'钅'},
        {u'\u2ED3', u'长'}, {u'\u2ED4', u'门'}, {u'\u2EDA', u'页'}, {u'\u2EDB', u'风'}, {u'\u2EDC', u'飞'},
        {u'\u2EE2', u'马'}, {u'\u2EE5', u'鱼'}, {u'\u2EE6', u'鸟'}, {u'\u2EE8', u'麦'}, {u'\u2EE9', u'黄'},
        {u'\u2EEC', u'齐'}, {u'\u2EEE', u'齿'}, {u'\u2EF0', u'龙'}, {u'\u2EF3', u'龟'}};
    for (const auto &r : radicals)
        text.replace(QChar(r[0]), QChar(r[1]));
    return text;
}

inline QString pdfInfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace ReportTest
