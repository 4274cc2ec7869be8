/*
 * Writes prepared report pages as one standalone HTML file. Each page becomes a fixed-size div
 * measured in millimetres. It holds an SVG layer for fills, frames, lines and rectangles, with
 * text blocks and images laid over it as absolutely positioned elements, and pictures are embedded
 * as base64 PNG data. writeHtml wraps the pages in a stylesheet that shows them as sheets on grey
 * and breaks pages when printing. It then saves through QSaveFile, so the target is replaced only
 * on a successful commit.
 */
#include "Report_p.h"

#include "TextMeasure_p.h"

#include <QBuffer>
#include <QSaveFile>

namespace {

// Two fixed decimals keep coordinates short, and QString::number does not depend on the locale.
QString num(double v)
{
    return QString::number(v, 'f', 2);
}

QString colorText(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// Each family is put in single quotes with its quotes and angle brackets removed, so a name cannot
// close its quotes early; sans-serif ends the list as the fallback.
QString fontFamilyList(const QStringList &families)
{
    QStringList quoted;
    for (const QString &f : families)
        quoted << u'\'' + QString(f).remove(u'\'').remove(u'<').remove(u'>') + u'\'';
    quoted << QStringLiteral("sans-serif");
    return quoted.join(u',');
}

// Coordinates are user units of the page's SVG viewBox, which spans the page size in millimetres,
// so they line up with the text positioned in mm.
QString svgLine(double x1, double y1, double x2, double y2, const ReportObject &o)
{
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" stroke-linecap=\"square\"/>")
        .arg(num(x1), num(y1), num(x2), num(y2), colorText(o.lineColor), num(o.lineWidth));
}

QString pageHtml(const PreparedPage &page)
{
    const QSizeF size = page.size;
    QString graphics;
    QString texts;
    // Graphics and texts are collected separately and the SVG is written first, so every text and
    // picture sits above every fill and frame, whatever the item order.
    for (const PreparedItem &item : page.items) {
        const ReportObject &o = item.object;
        const QRectF r = item.rect();
        switch (o.kind) {
        case ObjectKind::Text: {
            // A fill is drawn only when its colour is valid and not fully transparent.
            if (o.fillColor.isValid() && o.fillColor.alpha() > 0)
                graphics += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
                                .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), colorText(o.fillColor));
            if (o.lineWidth > 0) {
                if (o.frameTop)
                    graphics += svgLine(r.left(), r.top(), r.right(), r.top(), o);
                if (o.frameBottom)
                    graphics += svgLine(r.left(), r.bottom(), r.right(), r.bottom(), o);
                if (o.frameLeft)
                    graphics += svgLine(r.left(), r.top(), r.left(), r.bottom(), o);
                if (o.frameRight)
                    graphics += svgLine(r.right(), r.top(), r.right(), r.bottom(), o);
            }
            // An item without lines still gets its fill and frame.
            if (item.lines.isEmpty())
                break;
            QStringList lines;
            for (const QString &line : item.lines)
                lines << line.toHtmlEscaped();
            const char16_t *align = o.hAlign == HAlign::Center ? u"center" : o.hAlign == HAlign::Right ? u"right" : u"left";
            // The top padding is textTop clamped at zero, and PadX pads both sides. The
            // stylesheet's white-space:pre keeps the spaces in each line, and <br> separates the
            // lines. The second arg call fills %10 to %15, which are the lowest placeholders left
            // after the first call.
            texts += QStringLiteral("<div class=\"t\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;"
                                    "padding:%5mm %6mm 0 %6mm;line-height:%7mm;font-family:%8;font-size:%9pt;"
                                    "color:%10;text-align:%11;%12%13%14\">%15</div>\n")
                         .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()),
                              num(std::max(0.0, item.textTop)), num(TextMeasure::PadX), num(item.lineHeight),
                              fontFamilyList(o.fontFamilies), num(o.fontSize))
                         .arg(colorText(o.textColor), QString::fromUtf16(align),
                              o.bold ? QStringLiteral("font-weight:bold;") : QString(),
                              o.italic ? QStringLiteral("font-style:italic;") : QString(),
                              o.underline ? QStringLiteral("text-decoration:underline;") : QString(),
                              lines.join(QStringLiteral("<br>")));
            break;
        }
        // A line runs from the rectangle's top-left corner to its bottom-right corner.
        case ObjectKind::Line:
            if (o.lineWidth > 0)
                graphics += svgLine(r.left(), r.top(), r.right(), r.bottom(), o);
            break;
        case ObjectKind::Rect:
            // An invalid fill colour draws no fill, and a zero line width draws no stroke.
            graphics += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>")
                            .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()),
                                 o.fillColor.isValid() ? colorText(o.fillColor) : QStringLiteral("none"),
                                 o.lineWidth > 0 ? colorText(o.lineColor) : QStringLiteral("none"), num(o.lineWidth));
            break;
        case ObjectKind::Picture: {
            if (item.image.isNull())
                break;
            // The image is encoded to PNG in memory and inlined as a data URL. keepAspect maps to
            // object-fit contain; otherwise the image is stretched to fill its box.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            item.image.save(&buffer, "PNG");
            texts += QStringLiteral("<img class=\"p\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;object-fit:%5\" "
                                    "src=\"data:image/png;base64,%6\" alt=\"\">\n")
                         .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()),
                              o.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"),
                              QString::fromLatin1(png.toBase64()));
            break;
        }
        }
    }
    // %1 and %2 each appear twice and arg replaces every occurrence, so the div, the SVG size and
    // its viewBox share one page size.
    return QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n"
                          "<svg width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\">%3</svg>\n%4</div>\n")
        .arg(num(size.width()), num(size.height()), graphics, texts);
}

} // namespace

namespace Exporters {

bool writeHtml(const QList<PreparedPage> &pages, const QString &path, QString *error)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>报表</title>\n<style>\n"
        "body{background:#808080;margin:0;padding:8px}\n"
        ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;page-break-after:always}\n"
        ".page svg{position:absolute;left:0;top:0}\n"
        ".t{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre}\n"
        ".p{position:absolute}\n"
        "@media print{body{background:none;padding:0}.page{margin:0}}\n"
        "</style>\n</head>\n<body>\n");
    for (const PreparedPage &page : pages)
        html += pageHtml(page);
    html += QStringLiteral("</body>\n</html>\n");
    QSaveFile file(path);
    // A failure to open, write or commit leaves the target file untouched and reports the error
    // text from QSaveFile.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Exporters
