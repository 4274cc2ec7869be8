/*
 * Describes every editable property of template objects, bands and pages once, as tables of
 * accessors. Each accessor pairs a PropertyInfo with a getter, a setter and an optional filter on
 * the kind number. The public property lists, getters and setters all look names up in these
 * tables. A set passes through normalise(), which checks type, length, range, choice or image
 * limits and converts the value before the setter stores it. propertyToText() and
 * propertyFromText() convert the same values to and from the stored text form; the text parser
 * leaves range and limit checks to normalise().
 */
#include "ReportProperties.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>

#include <cmath>

namespace {

// Limits applied by normalise(): characters for one-line strings and for multi-line text, bytes
// and pixel side for images, and millimetres for positions and sizes.
constexpr int kMaxString = 1000;
constexpr int kMaxText = 100000;
constexpr qsizetype kMaxImageBytes = 16 * 1024 * 1024;
constexpr int kMaxImageSide = 10000;
constexpr double kMaxLength = 2000; // mm; larger than any paper

// One table row. The getter and setter are plain function pointers, so only captureless lambdas,
// as GET and SET produce, fit them.
template<class T>
struct Accessor
{
    PropertyInfo info;
    QVariant (*get)(const T &);
    void (*set)(T &, const QVariant &);
    bool (*appliesTo)(int kind) = nullptr; // nullptr: every kind
};

// min and max matter only for Length and Number; other types keep 0..0, which normalise() never
// checks.
PropertyInfo prop(const char16_t *name, PropertyType type, double min = 0, double max = 0)
{
    return PropertyInfo{QString::fromUtf16(name), type, {}, min, max};
}

PropertyInfo choice(const char16_t *name, QStringList choices)
{
    return PropertyInfo{QString::fromUtf16(name), PropertyType::Choice, std::move(choices), 0, 0};
}

// Choice names listed in enum order: getters index them with the enum value and setters turn
// indexOf() back into the enum, so each order must match its enum.
const QStringList kHAlign = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
const QStringList kVAlign = {QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")};
const QStringList kFit = {QStringLiteral("Clip"), QStringLiteral("Shrink")};
const QStringList kStretch = {QStringLiteral("Fixed"), QStringLiteral("Grow"), QStringLiteral("BandBottom")};
const QStringList kOrientation = {QStringLiteral("Portrait"), QStringLiteral("Landscape")};

// Filters take the kind as an int so one Accessor shape serves objects and bands. Line, Text and
// Rect have a pen and a stretch mode; Picture has neither.
bool isText(int k) { return k == int(ObjectKind::Text); }
bool isTextOrRect(int k) { return k == int(ObjectKind::Text) || k == int(ObjectKind::Rect); }
bool hasPen(int k) { return k != int(ObjectKind::Picture); }
bool isPicture(int k) { return k == int(ObjectKind::Picture); }
bool stretches(int k) { return k != int(ObjectKind::Picture); }
bool isMaster(int k) { return k == int(BandKind::MasterData); }

// GET turns an expression on `o` into a QVariant; SET runs a statement on `o` with the new value
// `v`.
#define GET(T, expr) [](const T &o) -> QVariant { return QVariant::fromValue(expr); }
#define SET(T, stmt) [](T &o, const QVariant &v) { stmt; }

using Obj = ReportObject;

const QList<Accessor<Obj>> &objectAccessors()
{
    static const QList<Accessor<Obj>> list = {
        {prop(u"name", PropertyType::String), GET(Obj, o.name), SET(Obj, o.name = v.toString())},
        {prop(u"left", PropertyType::Length, -kMaxLength, kMaxLength), GET(Obj, o.left), SET(Obj, o.left = v.toDouble())},
        {prop(u"top", PropertyType::Length, -kMaxLength, kMaxLength), GET(Obj, o.top), SET(Obj, o.top = v.toDouble())},
        {prop(u"width", PropertyType::Length, 0, kMaxLength), GET(Obj, o.width), SET(Obj, o.width = v.toDouble())},
        {prop(u"height", PropertyType::Length, 0, kMaxLength), GET(Obj, o.height), SET(Obj, o.height = v.toDouble())},
        {prop(u"text", PropertyType::Text), GET(Obj, o.text), SET(Obj, o.text = v.toString()), isText},
        {prop(u"fontFamilies", PropertyType::FontFamilies), GET(Obj, o.fontFamilies), SET(Obj, o.fontFamilies = v.toStringList()), isText},
        {prop(u"fontSize", PropertyType::Number, 1, 200), GET(Obj, o.fontSize), SET(Obj, o.fontSize = v.toDouble()), isText},
        {prop(u"bold", PropertyType::Boolean), GET(Obj, o.bold), SET(Obj, o.bold = v.toBool()), isText},
        {prop(u"italic", PropertyType::Boolean), GET(Obj, o.italic), SET(Obj, o.italic = v.toBool()), isText},
        {prop(u"underline", PropertyType::Boolean), GET(Obj, o.underline), SET(Obj, o.underline = v.toBool()), isText},
        {prop(u"textColor", PropertyType::Color), GET(Obj, o.textColor), SET(Obj, o.textColor = v.value<QColor>()), isText},
        {choice(u"hAlign", kHAlign), GET(Obj, kHAlign[int(o.hAlign)]), SET(Obj, o.hAlign = HAlign(kHAlign.indexOf(v.toString()))), isText},
        {choice(u"vAlign", kVAlign), GET(Obj, kVAlign[int(o.vAlign)]), SET(Obj, o.vAlign = VAlign(kVAlign.indexOf(v.toString()))), isText},
        {prop(u"wordWrap", PropertyType::Boolean), GET(Obj, o.wordWrap), SET(Obj, o.wordWrap = v.toBool()), isText},
        {choice(u"fit", kFit), GET(Obj, kFit[int(o.fit)]), SET(Obj, o.fit = TextFit(kFit.indexOf(v.toString()))), isText},
        {prop(u"frameLeft", PropertyType::Boolean), GET(Obj, o.frameLeft), SET(Obj, o.frameLeft = v.toBool()), isText},
        {prop(u"frameTop", PropertyType::Boolean), GET(Obj, o.frameTop), SET(Obj, o.frameTop = v.toBool()), isText},
        {prop(u"frameRight", PropertyType::Boolean), GET(Obj, o.frameRight), SET(Obj, o.frameRight = v.toBool()), isText},
        {prop(u"frameBottom", PropertyType::Boolean), GET(Obj, o.frameBottom), SET(Obj, o.frameBottom = v.toBool()), isText},
        {prop(u"lineWidth", PropertyType::Length, 0, 20), GET(Obj, o.lineWidth), SET(Obj, o.lineWidth = v.toDouble()), hasPen},
        {prop(u"lineColor", PropertyType::Color), GET(Obj, o.lineColor), SET(Obj, o.lineColor = v.value<QColor>()), hasPen},
        {prop(u"fillColor", PropertyType::Color), GET(Obj, o.fillColor), SET(Obj, o.fillColor = v.value<QColor>()), isTextOrRect},
        {choice(u"stretch", kStretch), GET(Obj, kStretch[int(o.stretch)]), SET(Obj, o.stretch = StretchMode(kStretch.indexOf(v.toString()))), stretches},
        {prop(u"image", PropertyType::Image), GET(Obj, o.image), SET(Obj, o.image = v.toByteArray()), isPicture},
        {prop(u"keepAspect", PropertyType::Boolean), GET(Obj, o.keepAspect), SET(Obj, o.keepAspect = v.toBool()), isPicture},
    };
    return list;
}

using Band = ReportBand;

const QList<Accessor<Band>> &bandAccessors()
{
    // dataSet and minRows exist only on master-data bands; name, height and stretch exist on every
    // band.
    static const QList<Accessor<Band>> list = {
        {prop(u"name", PropertyType::String), GET(Band, o.name), SET(Band, o.name = v.toString())},
        {prop(u"height", PropertyType::Length, 0, kMaxLength), GET(Band, o.height), SET(Band, o.height = v.toDouble())},
        {prop(u"stretch", PropertyType::Boolean), GET(Band, o.stretch), SET(Band, o.stretch = v.toBool())},
        {prop(u"dataSet", PropertyType::String), GET(Band, o.dataSet), SET(Band, o.dataSet = v.toString()), isMaster},
        {prop(u"minRows", PropertyType::Expression), GET(Band, o.minRows), SET(Band, o.minRows = v.toString()), isMaster},
    };
    return list;
}

using Page = ReportPage;

// The named papers in table order, then Custom; this is evaluated once, when the page table is
// built.
QStringList paperChoices()
{
    QStringList c = namedPapers();
    c << QStringLiteral("Custom");
    return c;
}

// A width different from the current one detaches the page from its named paper, so a named paper
// always keeps its standard size. For example, an A4 page set to width 200 becomes Custom 200×297,
// while setting 210 again keeps A4.
void setPaperWidth(Page &p, double w)
{
    if (w != p.paperWidth && p.paper != u"Custom")
        p.paper = QStringLiteral("Custom");
    p.paperWidth = w;
}

void setPaperHeight(Page &p, double h)
{
    if (h != p.paperHeight && p.paper != u"Custom")
        p.paper = QStringLiteral("Custom");
    p.paperHeight = h;
}

const QList<Accessor<Page>> &pageAccessors()
{
    // No page row has a kind filter, so page lookups pass kind 0. paper goes through setPaper(),
    // which also sets width and height for a named paper.
    static const QList<Accessor<Page>> list = {
        {prop(u"name", PropertyType::String), GET(Page, o.name), SET(Page, o.name = v.toString())},
        {choice(u"paper", paperChoices()), GET(Page, o.paper), SET(Page, o.setPaper(v.toString()))},
        {prop(u"paperWidth", PropertyType::Length, 10, kMaxLength), GET(Page, o.paperWidth), SET(Page, setPaperWidth(o, v.toDouble()))},
        {prop(u"paperHeight", PropertyType::Length, 10, kMaxLength), GET(Page, o.paperHeight), SET(Page, setPaperHeight(o, v.toDouble()))},
        {choice(u"orientation", kOrientation), GET(Page, kOrientation[int(o.orientation)]), SET(Page, o.orientation = PageOrientation(kOrientation.indexOf(v.toString())))},
        {prop(u"marginLeft", PropertyType::Length, 0, 500), GET(Page, o.marginLeft), SET(Page, o.marginLeft = v.toDouble())},
        {prop(u"marginTop", PropertyType::Length, 0, 500), GET(Page, o.marginTop), SET(Page, o.marginTop = v.toDouble())},
        {prop(u"marginRight", PropertyType::Length, 0, 500), GET(Page, o.marginRight), SET(Page, o.marginRight = v.toDouble())},
        {prop(u"marginBottom", PropertyType::Length, 0, 500), GET(Page, o.marginBottom), SET(Page, o.marginBottom = v.toDouble())},
        {prop(u"designBackground", PropertyType::Image), GET(Page, o.designBackground), SET(Page, o.designBackground = v.toByteArray())},
    };
    return list;
}

#undef GET
#undef SET

// Collects, in table order, the descriptions of the rows that apply to one kind.
template<class T>
QList<PropertyInfo> infosFor(const QList<Accessor<T>> &accessors, int kind)
{
    QList<PropertyInfo> out;
    for (const Accessor<T> &a : accessors) {
        if (!a.appliesTo || a.appliesTo(kind))
            out << a.info;
    }
    return out;
}

// Linear search. A name that exists only for another kind, such as text on a Line, is not found.
template<class T>
const Accessor<T> *find(const QList<Accessor<T>> &accessors, QStringView name, int kind)
{
    for (const Accessor<T> &a : accessors) {
        if (a.info.name == name && (!a.appliesTo || a.appliesTo(kind)))
            return &a;
    }
    return nullptr;
}

// Stores the reason only if the caller asked for one, and returns false so callers can return it
// directly.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// An empty array means no image and passes. The byte limit is checked first; then reader.size()
// reads the dimensions from the header without decoding the pixels.
bool checkImage(const QByteArray &bytes, QString *error)
{
    if (bytes.isEmpty())
        return true;
    if (bytes.size() > kMaxImageBytes)
        return fail(error, QStringLiteral("图片过大"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // An unknown format, or a handler that cannot report a size, is refused, since the side limit
    // could not be checked.
    if (!reader.canRead() || !size.isValid())
        return fail(error, QStringLiteral("图片格式无法识别"));
    if (size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        return fail(error, QStringLiteral("图片尺寸过大"));
    return true;
}

// Checks a value against its description and brings it to the stored type.
bool normalise(const PropertyInfo &info, const QVariant &in, QVariant *out, QString *error)
{
    // Each message starts with the property name, e.g. "fontSize: " followed by the range text
    // with 1 and 200.
    const QString what = info.name + QStringLiteral(": ");
    switch (info.type) {
    case PropertyType::String:
    case PropertyType::Expression:
    case PropertyType::Text: {
        if (!in.canConvert<QString>())
            return fail(error, what + QStringLiteral("应为文字"));
        const QString s = in.toString();
        // Text allows 100000 characters and line breaks; String and Expression allow 1000
        // characters on one line.
        if (s.size() > (info.type == PropertyType::Text ? kMaxText : kMaxString))
            return fail(error, what + QStringLiteral("文字过长"));
        if (info.type != PropertyType::Text && s.contains(u'\n'))
            return fail(error, what + QStringLiteral("不能含换行"));
        *out = s;
        return true;
    }
    case PropertyType::Length:
    case PropertyType::Number: {
        bool ok = false;
        // NaN and infinities are refused. The bounds are inclusive, so a width of 0 or 2000 passes
        // and 2000.1 fails.
        const double d = in.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return fail(error, what + QStringLiteral("应为数字"));
        if (d < info.minimum || d > info.maximum)
            return fail(error, what + QStringLiteral("超出范围 %1 至 %2").arg(info.minimum).arg(info.maximum));
        *out = d;
        return true;
    }
    case PropertyType::Boolean:
        // Boolean and Color need the exact type, so a string "true" or a colour name is refused
        // here; parsing text is propertyFromText()'s job.
        if (in.typeId() != QMetaType::Bool)
            return fail(error, what + QStringLiteral("应为 true 或 false"));
        *out = in;
        return true;
    case PropertyType::Choice:
        // The name is compared case-sensitively and stored as the name; the setter turns it into
        // the enum.
        if (!info.choices.contains(in.toString()))
            return fail(error, what + QStringLiteral("取值无效"));
        *out = in.toString();
        return true;
    case PropertyType::Color:
        if (in.typeId() != QMetaType::QColor)
            return fail(error, what + QStringLiteral("应为颜色"));
        *out = in;
        return true;
    case PropertyType::FontFamilies: {
        // At most 10 families, none blank, longer than 100 characters or containing ';', because
        // the text form joins them with ';'.
        const QStringList families = in.toStringList();
        if (families.size() > 10)
            return fail(error, what + QStringLiteral("字体过多"));
        for (const QString &f : families) {
            if (f.trimmed().isEmpty() || f.size() > 100 || f.contains(u';'))
                return fail(error, what + QStringLiteral("字体名无效"));
        }
        *out = families;
        return true;
    }
    case PropertyType::Image: {
        const QByteArray bytes = in.toByteArray();
        QString reason;
        if (!checkImage(bytes, &reason))
            return fail(error, what + reason);
        *out = bytes;
        return true;
    }
    }
    // Reached only for a type value outside the enum.
    return false;
}

// A refused name or value returns before a->set(), so the target stays unchanged on failure.
template<class T>
bool setVia(const QList<Accessor<T>> &accessors, T &target, int kind, QStringView name, const QVariant &value,
            QString *error)
{
    const Accessor<T> *a = find(accessors, name, kind);
    if (!a)
        return fail(error, QStringLiteral("未知属性 ") + name.toString());
    QVariant v;
    if (!normalise(a->info, value, &v, error))
        return false;
    a->set(target, v);
    return true;
}

} // namespace

// One list per object kind, computed once and indexed by the enum value, so the initialiser order
// must follow ObjectKind.
const QList<PropertyInfo> &objectProperties(ObjectKind kind)
{
    static const QList<PropertyInfo> lists[] = {
        infosFor(objectAccessors(), int(ObjectKind::Text)), infosFor(objectAccessors(), int(ObjectKind::Line)),
        infosFor(objectAccessors(), int(ObjectKind::Rect)), infosFor(objectAccessors(), int(ObjectKind::Picture))};
    return lists[int(kind)];
}

const QList<PropertyInfo> &bandProperties(BandKind kind)
{
    // Only MasterData differs. Every other kind shares one list, computed with PageHeader standing
    // for all of them.
    static const QList<PropertyInfo> master = infosFor(bandAccessors(), int(BandKind::MasterData));
    static const QList<PropertyInfo> other = infosFor(bandAccessors(), int(BandKind::PageHeader));
    return kind == BandKind::MasterData ? master : other;
}

const QList<PropertyInfo> &pageProperties()
{
    // The kind argument is ignored, since no page row has a filter.
    static const QList<PropertyInfo> list = infosFor(pageAccessors(), 0);
    return list;
}

// A name that is unknown or does not apply to this kind gives an invalid QVariant.
QVariant templateProperty(const ReportObject &object, QStringView name)
{
    const auto *a = find(objectAccessors(), name, int(object.kind));
    return a ? a->get(object) : QVariant();
}

bool setTemplateProperty(ReportObject &object, QStringView name, const QVariant &value, QString *error)
{
    return setVia(objectAccessors(), object, int(object.kind), name, value, error);
}

QVariant templateProperty(const ReportBand &band, QStringView name)
{
    const auto *a = find(bandAccessors(), name, int(band.kind));
    return a ? a->get(band) : QVariant();
}

bool setTemplateProperty(ReportBand &band, QStringView name, const QVariant &value, QString *error)
{
    return setVia(bandAccessors(), band, int(band.kind), name, value, error);
}

QVariant templateProperty(const ReportPage &page, QStringView name)
{
    const auto *a = find(pageAccessors(), name, 0);
    return a ? a->get(page) : QVariant();
}

bool setTemplateProperty(ReportPage &page, QStringView name, const QVariant &value, QString *error)
{
    return setVia(pageAccessors(), page, 0, name, value, error);
}

// Numbers use the shortest text that reads back to the same double, e.g. 0.1. A colour is #rrggbb
// when opaque and #aarrggbb otherwise, and an invalid colour is empty. Images become Base64.
QString propertyToText(const PropertyInfo &info, const QVariant &value)
{
    switch (info.type) {
    case PropertyType::Length:
    case PropertyType::Number:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case PropertyType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case PropertyType::Color: {
        const QColor c = value.value<QColor>();
        if (!c.isValid())
            return QString();
        return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    }
    case PropertyType::FontFamilies:
        return value.toStringList().join(u';');
    case PropertyType::Image:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return value.toString();
    }
}

// Only parses the text; ranges, lengths and family limits are left to normalise().
bool propertyFromText(const PropertyInfo &info, QStringView text, QVariant *value, QString *error)
{
    const QString what = info.name + QStringLiteral(": ");
    switch (info.type) {
    case PropertyType::Length:
    case PropertyType::Number: {
        if (text.size() > 40)
            return fail(error, what + QStringLiteral("应为数字"));
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            return fail(error, what + QStringLiteral("应为数字"));
        *value = d;
        return true;
    }
    case PropertyType::Boolean:
        // Only the exact lowercase words are accepted.
        if (text == u"true" || text == u"false") {
            *value = text == u"true";
            return true;
        }
        return fail(error, what + QStringLiteral("应为 true 或 false"));
    case PropertyType::Color: {
        // Empty text is the invalid colour, which a fill colour uses for transparent.
        if (text.isEmpty()) {
            *value = QColor();
            return true;
        }
        // Only '#' followed by 6 or 8 hex digits is accepted, so forms such as "red" or "#fff" are
        // refused even though QColor could read them.
        const bool hexForm = text.startsWith(u'#') && (text.size() == 7 || text.size() == 9);
        const QColor c = hexForm ? QColor::fromString(text) : QColor();
        if (!c.isValid())
            return fail(error, what + QStringLiteral("颜色无效"));
        *value = c;
        return true;
    }
    // Empty text gives an empty list rather than one empty name. Parts are trimmed, and a blank
    // part passes here but fails in normalise().
    case PropertyType::FontFamilies: {
        QStringList families;
        if (!text.isEmpty()) {
            for (QStringView f : text.split(u';'))
                families << f.trimmed().toString();
        }
        *value = families;
        return true;
    }
    case PropertyType::Image: {
        // Base64 takes 4 characters per 3 bytes, so text past 16777216 / 3 * 4 + 4 = 22369624
        // characters is refused before decoding.
        if (text.size() > kMaxImageBytes / 3 * 4 + 4)
            return fail(error, what + QStringLiteral("图片过大"));
        // AbortOnBase64DecodingErrors makes any character outside Base64 fail the decode instead
        // of being skipped.
        const auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(error, what + QStringLiteral("图片数据损坏"));
        *value = *decoded;
        return true;
    }
    default:
        *value = text.toString();
        return true;
    }
}
