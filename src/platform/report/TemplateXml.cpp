/*
 * Reads and writes the report template XML. Reading goes through one Reader that walks the stream
 * token by token: readDocument checks the root element and its version, readPage, readBand and
 * readAttributes go down through pages, bands and objects, and every refusal passes through
 * failWith, which keeps the first reason. readAttributes depends on m_infos and m_allowKind, and
 * each caller sets them just before the call to pick the property table that applies. Writing
 * emits only the properties that differ from a default page, band or object of the same kind, so
 * reading fills in the rest from those same defaults.
 */
#include "TemplateXml_p.h"

#include "Expression_p.h"
#include "ReportProperties.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// These bound the work and memory a file can demand: pages in the template, bands in one page, and
// objects counted across the whole file in m_objects.
constexpr int kMaxPages = 100;
constexpr int kMaxBandsPerPage = 50;
constexpr int kMaxObjects = 50000;

// Writes an attribute only for a property whose value differs from the same property in defaults,
// converted by propertyToText; a page equal to a default page becomes a Page element with no
// attributes.
template<class T>
void writeProperties(QXmlStreamWriter &w, const QList<PropertyInfo> &infos, const T &value, const T &defaults)
{
    for (const PropertyInfo &info : infos) {
        const QVariant v = templateProperty(value, info.name);
        if (v != templateProperty(defaults, info.name))
            w.writeAttribute(info.name, propertyToText(info, v));
    }
}

// Holds the stream and the scratch state of one parse, so TemplateXml::read builds a fresh Reader
// for each call.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_xml(data) {}

    bool read(ReportTemplate *out, QString *error)
    {
        // The stream's own message is used only when no reason was recorded; the line number is
        // appended when the stream knows it, and error may be null.
        const bool ok = readDocument(out);
        if (!ok && error) {
            *error = m_error.isEmpty() ? m_xml.errorString() : m_error;
            if (m_xml.lineNumber() > 0)
                *error += QStringLiteral("（第 %1 行）").arg(m_xml.lineNumber());
        }
        return ok;
    }

private:
    // Only the first reason is kept. When next() has already refused, for example on a DTD, a
    // later generic failure such as the one readDocument raises after a failed next() does not
    // replace the specific reason.
    bool failWith(const QString &text)
    {
        if (m_error.isEmpty())
            m_error = text;
        return false;
    }

    // Next start or end element; anything else but whitespace and comments is refused.
    bool next()
    {
        // Tokens other than start and end elements are consumed here. StartDocument records the
        // declared encoding for readDocument to check, and a document that ends before the root
        // closes counts as incomplete.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    return failWith(QStringLiteral("模板中有多余的文字"));
                break;
            case QXmlStreamReader::StartDocument:
                m_encoding = m_xml.documentEncoding().toString();
                break;
            case QXmlStreamReader::Comment:
                break;
            case QXmlStreamReader::EndDocument:
                return failWith(QStringLiteral("模板文件不完整"));
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                // No document type, no entities: nothing in a template needs them.
                return failWith(QStringLiteral("模板中不允许 DTD 或实体"));
            case QXmlStreamReader::ProcessingInstruction:
                return failWith(QStringLiteral("模板中不允许处理指令"));
            case QXmlStreamReader::Invalid:
                return failWith(QStringLiteral("不是合法的 XML：") + m_xml.errorString());
            default:
                break;
            }
        }
        // The stream reached its end: a parse error is reported as such, otherwise the file
        // stopped early.
        return failWith(m_xml.hasError() ? QStringLiteral("不是合法的 XML：") + m_xml.errorString()
                                         : QStringLiteral("模板文件不完整"));
    }

    template<class T>
    bool readAttributes(T &target)
    {
        // Every attribute must name a property in the current table. The band's kind is skipped
        // only when m_allowKind is set, because readPage has already consumed it. Each value goes
        // through propertyFromText and then setTemplateProperty, and either step can refuse it
        // with a reason.
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (a.name() == u"kind" && m_allowKind)
                continue;
            const QList<PropertyInfo> *infos = m_infos;
            const PropertyInfo *info = nullptr;
            // Linear search; if a name were listed twice, the last match would win.
            for (const PropertyInfo &i : *infos) {
                if (i.name == a.name())
                    info = &i;
            }
            if (!info)
                return failWith(m_xml.name().toString() + QStringLiteral(": 未知属性 ") + a.name().toString());
            QVariant value;
            QString reason;
            if (!propertyFromText(*info, a.value(), &value, &reason) || !setTemplateProperty(target, info->name, value, &reason))
                return failWith(m_xml.name().toString() + u' ' + reason);
        }
        return true;
    }

    bool readDocument(ReportTemplate *out)
    {
        if (!next() || !m_xml.isStartElement())
            return failWith(QStringLiteral("不是模板文件"));
        if (m_xml.name() != u"OrvaneReport")
            return failWith(QStringLiteral("不是模板文件"));
        // An XML declaration without an encoding leaves m_encoding empty and is accepted.
        if (!m_encoding.isEmpty() && m_encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
            return failWith(QStringLiteral("模板文件应为 UTF-8 编码"));
        ReportTemplate t;
        bool versionSeen = false;
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (a.name() == u"formatVersion") {
                bool ok = false;
                // Values longer than four characters are refused before conversion, so "00001"
                // fails even though it means 1; a valid value must lie between 1 and
                // FormatVersion.
                const int v = a.value().size() <= 4 ? a.value().toInt(&ok) : 0;
                if (!ok || v < 1)
                    return failWith(QStringLiteral("格式版本无效"));
                if (v > TemplateXml::FormatVersion)
                    return failWith(QStringLiteral("模板由较新版本的程序保存，格式版本 %1").arg(v));
                versionSeen = true;
            } else if (a.name() == u"name") {
                if (a.value().size() > 1000)
                    return failWith(QStringLiteral("模板名过长"));
                t.name = a.value().toString();
            } else {
                return failWith(QStringLiteral("OrvaneReport: 未知属性 ") + a.name().toString());
            }
        }
        if (!versionSeen)
            return failWith(QStringLiteral("缺少格式版本"));
        // Every child of the root must be a Page. The root's end tag finishes the template, and at
        // least one page is required.
        while (next()) {
            if (m_xml.isEndElement()) {
                if (t.pages.isEmpty())
                    return failWith(QStringLiteral("模板没有页面"));
                // Nothing may follow the root element.
                while (!m_xml.atEnd()) {
                    // After the root closes, only trailing tokens such as whitespace and comments
                    // may remain. Another element, a DTD, an entity or malformed XML is refused.
                    const auto token = m_xml.readNext();
                    if (token == QXmlStreamReader::Invalid)
                        return failWith(QStringLiteral("不是合法的 XML：") + m_xml.errorString());
                    if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::DTD ||
                        token == QXmlStreamReader::EntityReference)
                        return failWith(QStringLiteral("根元素之后有多余内容"));
                }
                *out = std::move(t);
                return true;
            }
            if (m_xml.name() != u"Page")
                return failWith(QStringLiteral("未知元素 ") + m_xml.name().toString());
            if (t.pages.size() >= kMaxPages)
                return failWith(QStringLiteral("页面过多"));
            ReportPage page;
            if (!readPage(page))
                return false;
            t.pages.append(std::move(page));
        }
        // next() failed; the reason it recorded stands.
        return false;
    }

    bool readPage(ReportPage &page)
    {
        // The page table applies to the Page element's own attributes; for each band, m_infos is
        // switched to that band kind's table.
        m_infos = &pageProperties();
        m_allowKind = false;
        if (!readAttributes(page))
            return false;
        while (next()) {
            if (m_xml.isEndElement())
                return checkPage(page);
            if (m_xml.name() != u"Band")
                return failWith(QStringLiteral("未知元素 ") + m_xml.name().toString());
            if (page.bands.size() >= kMaxBandsPerPage)
                return failWith(QStringLiteral("带区过多"));
            ReportBand band;
            // The kind must be known before the band's other attributes can be checked, because it
            // chooses their property table.
            if (!bandKindFromName(m_xml.attributes().value(QStringLiteral("kind")), &band.kind))
                return failWith(QStringLiteral("Band: 类型无效"));
            m_infos = &bandProperties(band.kind);
            m_allowKind = true;
            if (!readAttributes(band) || !readBand(band))
                return false;
            QString reason;
            // A blank minimum-rows expression is allowed; any other text must parse.
            if (!band.minRows.trimmed().isEmpty() && !Expr::parse(band.minRows, &reason))
                return failWith(band.name + QStringLiteral(" 的最少行数：") + reason);
            page.bands.append(std::move(band));
        }
        return false;
    }

    // Each band kind may appear at most once per page; the pairwise check is quadratic but covers
    // at most kMaxBandsPerPage bands. The margins must leave a positive printable area. For
    // example, a page 210 mm wide with left and right margins of 105 mm each is refused.
    bool checkPage(const ReportPage &page)
    {
        for (qsizetype i = 0; i < page.bands.size(); ++i) {
            for (qsizetype j = 0; j < i; ++j) {
                if (page.bands[i].kind == page.bands[j].kind)
                    return failWith(QStringLiteral("页面 %1 有两个 %2 带区").arg(page.name, bandKindName(page.bands[i].kind)));
            }
        }
        const QSizeF size = page.size();
        if (page.marginLeft + page.marginRight >= size.width() || page.marginTop + page.marginBottom >= size.height())
            return failWith(QStringLiteral("页面 %1 的边距大于纸张").arg(page.name));
        return true;
    }

    bool readBand(ReportBand &band)
    {
        while (next()) {
            if (m_xml.isEndElement())
                return true;
            ReportObject object;
            if (!objectKindFromName(m_xml.name(), &object.kind))
                return failWith(QStringLiteral("未知元素 ") + m_xml.name().toString());
            // Counted before attributes are read, so the limit applies to objects across all
            // pages, not per band.
            if (++m_objects > kMaxObjects)
                return failWith(QStringLiteral("对象过多"));
            m_infos = &objectProperties(object.kind);
            m_allowKind = false;
            if (!readAttributes(object))
                return false;
            // Objects have no children.
            if (!next() || !m_xml.isEndElement())
                return failWith(QStringLiteral("对象中不允许子元素"));
            // A template that cannot print is no template: its expressions must read.
            QList<Expr::TextPart> parts;
            QString reason;
            // Only text objects are checked here; the parsed parts are thrown away, since this
            // check only needs the parse to succeed.
            if (object.kind == ObjectKind::Text && !Expr::parseText(object.text, &parts, &reason))
                return failWith(object.name + QStringLiteral("：") + reason);
            band.objects.append(std::move(object));
        }
        return false;
    }

    QXmlStreamReader m_xml;
    QString m_error;
    QString m_encoding;
    // Property table for the element whose attributes are read next; callers set it before each
    // readAttributes call.
    const QList<PropertyInfo> *m_infos = nullptr;
    bool m_allowKind = false;
    int m_objects = 0;
};

} // namespace

bool TemplateXml::read(const QByteArray &data, ReportTemplate *out, QString *error)
{
    // Size is checked before any parsing, so an oversized file is never read.
    if (data.size() > MaxFileBytes) {
        if (error)
            *error = QStringLiteral("模板文件过大");
        return false;
    }
    // UTF-8 only: a byte-order mark of UTF-16 or UTF-32 is refused up front.
    if (data.startsWith("\xff\xfe") || data.startsWith("\xfe\xff") || data.startsWith(QByteArray("\0\0", 2))) {
        if (error)
            *error = QStringLiteral("模板文件应为 UTF-8 编码");
        return false;
    }
    return Reader(data).read(out, error);
}

// Produces the same structure the reader expects: root with formatVersion and an optional name,
// then Page, Band and object elements.
QByteArray TemplateXml::write(const ReportTemplate &report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("OrvaneReport"));
    w.writeAttribute(QStringLiteral("formatVersion"), QString::number(FormatVersion));
    if (!report.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), report.name);
    const ReportPage defaultPage;
    for (const ReportPage &page : report.pages) {
        w.writeStartElement(QStringLiteral("Page"));
        writeProperties(w, pageProperties(), page, defaultPage);
        for (const ReportBand &band : page.bands) {
            w.writeStartElement(QStringLiteral("Band"));
            // kind is written explicitly for every band, because the reader needs it before any
            // other band attribute.
            w.writeAttribute(QStringLiteral("kind"), bandKindName(band.kind));
            // The default band and default object take the same kind as the one being written, so
            // that defaults which depend on the kind are compared like for like.
            ReportBand defaultBand;
            defaultBand.kind = band.kind;
            writeProperties(w, bandProperties(band.kind), band, defaultBand);
            for (const ReportObject &object : band.objects) {
                w.writeStartElement(objectKindName(object.kind));
                ReportObject defaultObject;
                defaultObject.kind = object.kind;
                writeProperties(w, objectProperties(object.kind), object, defaultObject);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}
