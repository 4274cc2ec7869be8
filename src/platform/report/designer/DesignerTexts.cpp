/*
 * Turns the identifiers of properties, choices, object kinds and band kinds into the captions
 * shown to the user. Property and choice captions come from two constant tables searched in order.
 * An identifier missing from a table comes back unchanged, so a new property shows its raw name
 * rather than nothing. Kind captions come from switches, which return an empty string for a value
 * outside the enum.
 */
#include "DesignerTexts.h"

#include <iterator>

namespace {

// Both members point to UTF-16 literals, so the tables need no construction at run time.
struct Caption
{
    const char16_t *name;
    const char16_t *caption;
};

// The keys must match the property names the property setters and propertyCaption callers use. An
// entry with a misspelled key is never found, and the raw name is shown instead.
constexpr Caption kProperties[] = {
    {u"name", u"名称"},
    {u"left", u"左 (mm)"},
    {u"top", u"上 (mm)"},
    {u"width", u"宽 (mm)"},
    {u"height", u"高 (mm)"},
    {u"text", u"文本"},
    {u"fontFamilies", u"字体"},
    {u"fontSize", u"字号"},
    {u"bold", u"粗体"},
    {u"italic", u"斜体"},
    {u"underline", u"下划线"},
    {u"textColor", u"文字颜色"},
    {u"hAlign", u"水平对齐"},
    {u"vAlign", u"垂直对齐"},
    {u"wordWrap", u"自动换行"},
    {u"fit", u"放不下时"},
    {u"frameLeft", u"左边框"},
    {u"frameTop", u"上边框"},
    {u"frameRight", u"右边框"},
    {u"frameBottom", u"下边框"},
    {u"lineWidth", u"线宽 (mm)"},
    {u"lineColor", u"线条颜色"},
    {u"fillColor", u"填充颜色"},
    {u"stretch", u"伸展"},
    {u"image", u"图片"},
    {u"keepAspect", u"保持比例"},
    {u"dataSet", u"数据集"},
    {u"minRows", u"最少行数"},
    {u"paper", u"纸张"},
    {u"paperWidth", u"纸宽 (mm)"},
    {u"paperHeight", u"纸高 (mm)"},
    {u"orientation", u"方向"},
    {u"marginLeft", u"左边距 (mm)"},
    {u"marginTop", u"上边距 (mm)"},
    {u"marginRight", u"右边距 (mm)"},
    {u"marginBottom", u"下边距 (mm)"},
    {u"designBackground", u"设计背景图"},
};

constexpr Caption kChoices[] = {
    {u"Left", u"左"},           {u"Center", u"居中"},       {u"Right", u"右"},
    {u"Top", u"上"},            {u"Bottom", u"下"},         {u"Clip", u"截断"},
    {u"Shrink", u"缩小字号"},   {u"Fixed", u"固定"},        {u"Grow", u"随文字增高"},
    {u"BandBottom", u"到带区底部"}, {u"Portrait", u"纵向"}, {u"Landscape", u"横向"},
    {u"Custom", u"自定义"},
};

// The scan is linear and the first match wins. The name is compared as a view, so a QString is
// built only for the result.
QString lookup(const Caption *begin, const Caption *end, QStringView name)
{
    for (const Caption *c = begin; c != end; ++c) {
        if (name == QStringView(c->name))
            return QString::fromUtf16(c->caption);
    }
    return name.toString();
}

} // namespace

namespace DesignerTexts {

QString objectKindCaption(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("文本");
    case ObjectKind::Line:
        return QStringLiteral("线条");
    case ObjectKind::Rect:
        return QStringLiteral("矩形");
    case ObjectKind::Picture:
        return QStringLiteral("图片");
    }
    // This return is reached only for a value outside the listed kinds.
    return QString();
}

QString bandKindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("报表标题");
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::ColumnHeader:
        return QStringLiteral("列标题");
    case BandKind::MasterData:
        return QStringLiteral("主数据");
    case BandKind::MasterFooter:
        return QStringLiteral("主数据脚");
    case BandKind::ReportSummary:
        return QStringLiteral("报表汇总");
    case BandKind::PageFooter:
        return QStringLiteral("页脚");
    }
    return QString();
}

QString propertyCaption(QStringView name)
{
    return lookup(std::begin(kProperties), std::end(kProperties), name);
}

// For example, "Center" maps to its table caption, and an unlisted "Foo" comes back as "Foo".
QString choiceCaption(QStringView choice)
{
    return lookup(std::begin(kChoices), std::end(kChoices), choice);
}

} // namespace DesignerTexts
