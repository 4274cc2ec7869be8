/*
 * Measures and line-breaks text for report text objects on a shared 1×1 reference image, so every
 * pixel result is divided by UnitsPerMm to give millimetres. font builds the QFont, and metricsFor
 * caches that font with its metrics. measure splits the text into paragraphs and wraps each with
 * QTextLayout. shrinkToFit measures again at smaller sizes, and setLines copies a Block into a
 * PreparedItem and places it vertically.
 */
#include "TextMeasure_p.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <algorithm>

namespace TextMeasure {

namespace {

QPaintDevice *referenceDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 100 pixels per mm gives 100000 dots per metre, so one reference pixel is 0.01 mm.
        const int dotsPerMeter = int(UnitsPerMm * 1000);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return &image;
}

// Fonts resolve slowly and the same few are asked for again and again.
struct Metrics
{
    QFont font;
    QFontMetricsF metrics;
};

const Metrics &metricsFor(const ReportObject &object, double pointSize)
{
    // Entries are heap-allocated and owned by the cache. Once it holds more than 500 of them, all
    // are deleted and the cache starts over.
    static QHash<QString, Metrics *> cache;
    QString key = object.fontFamilies.join(u';');
    key += QStringLiteral("|%1|%2%3%4").arg(pointSize).arg(object.bold).arg(object.italic).arg(object.underline);
    if (Metrics *m = cache.value(key))
        return *m;
    if (cache.size() > 500) {
        qDeleteAll(cache);
        cache.clear();
    }
    const QFont f = font(object, pointSize);
    auto *m = new Metrics{f, QFontMetricsF(f, referenceDevice())};
    cache.insert(key, m);
    return *m;
}

Block measure(const QString &text, const ReportObject &object, double pointSize, double width);

} // namespace

QFont font(const ReportObject &object, double pointSize)
{
    QFont f;
    // The default families close the list, so a template naming a font this
    // computer lacks (a Windows font, say) still prints Latin and Chinese alike.
    QStringList families = object.fontFamilies;
    for (const QString &fallback : ReportObject::defaultFontFamilies()) {
        if (!families.contains(fallback, Qt::CaseInsensitive))
            families << fallback;
    }
    f.setFamilies(families);
    // Points to reference pixels: 1 pt = 25.4/72 mm.
    f.setPixelSize(std::max(1, qRound(pointSize * 25.4 / 72.0 * UnitsPerMm)));
    f.setBold(object.bold);
    f.setItalic(object.italic);
    f.setUnderline(object.underline);
    // Unhinted glyphs scale exactly, so every device lays them out alike.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double Block::maxWidth() const
{
    double w = 0;
    for (double x : widths)
        w = std::max(w, x);
    return w;
}

Block layout(const QString &text, const ReportObject &object, double pointSize, double width)
{
    return measure(text, object, pointSize, width);
}

double shrinkToFit(const ReportObject &o, Block *block, const std::function<Block(double pointSize)> &measureAt)
{
    // Starts at the object's own font size, and *block must already be measured at that size.
    const double innerWidth = o.width - 2 * PadX;
    const double innerHeight = o.height - 2 * PadY;
    double size = o.fontSize;
    auto tooBig = [&] {
        // Width counts only when wordWrap is off, since wrapped text is already broken to fit the
        // width. The 1e-6 term absorbs rounding.
        return block->height() > innerHeight + 1e-6 || (!o.wordWrap && block->maxWidth() > innerWidth + 1e-6);
    };
    while (tooBig() && size > MinShrinkSize) {
        // Steps down by half a point and clamps to MinShrinkSize. A 10 pt text tries 9.5, 9 and so
        // on, and a 4.2 pt text goes straight to 4. The loop also stops at MinShrinkSize even if
        // the text still does not fit.
        size = std::max(MinShrinkSize, size - 0.5);
        *block = measureAt(size);
    }
    return size;
}

void setLines(PreparedItem *item, const Block &block)
{
    item->lines = block.lines;
    item->lineWidths = block.widths;
    item->lineHeight = block.lineHeight;
    item->ascent = block.ascent;
    const double h = item->object.height;
    const double textHeight = block.height();
    switch (item->object.vAlign) {
    case VAlign::Top:
        item->textTop = PadY;
        break;
    case VAlign::Center:
        // Centring uses the full box height rather than the padded one. Bottom alignment keeps
        // PadY: in a 10 mm box, a 4 mm text block starts at 10 − 0.3 − 4 = 5.7 mm.
        item->textTop = (h - textHeight) / 2;
        break;
    case VAlign::Bottom:
        item->textTop = h - PadY - textHeight;
        break;
    }
    const double innerWidth = item->object.width - 2 * PadX;
    // Overflow tests width as well as height, whatever wordWrap is set to.
    item->overflows = textHeight > h - 2 * PadY + 1e-6 || block.maxWidth() > innerWidth + 1e-6;
}

namespace {

Block measure(const QString &text, const ReportObject &object, double pointSize, double width)
{
    Block block;
    const Metrics &m = metricsFor(object, pointSize);
    const QFont &f = m.font;
    const QFontMetricsF &metrics = m.metrics;
    double lineHeight = metrics.lineSpacing();
    double ascent = metrics.ascent();
    // Empty text gives no lines, but still a usable line height and ascent.
    if (text.isEmpty()) {
        block.lineHeight = lineHeight / UnitsPerMm;
        block.ascent = ascent / UnitsPerMm;
        return block;
    }
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList paragraphs = normalised.split(u'\n');
    QTextOption option;
    // With no width, 1e9 reference pixels acts as an unlimited line, so text breaks only at its
    // own line breaks.
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    const double lineWidth = width > 0 ? width * UnitsPerMm : 1e9;
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            // An empty paragraph keeps a zero-width line, so blank lines still add to the block's
            // height.
            block.lines << QString();
            block.widths << 0;
            continue;
        }
        QTextLayout textLayout(paragraph, f, referenceDevice());
        textLayout.setTextOption(option);
        textLayout.beginLayout();
        for (;;) {
            QTextLine line = textLayout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Trailing spaces are dropped, so a line's measured width ends at its last visible
            // character.
            while (piece.endsWith(u' '))
                piece.chop(1);
            block.lines << piece;
            block.widths << metrics.horizontalAdvance(piece) / UnitsPerMm;
            // All lines share the tallest height and ascent seen, for example from a fallback
            // font, so height() is simply lines × lineHeight.
            lineHeight = std::max(lineHeight, line.height());
            ascent = std::max(ascent, line.ascent());
        }
        textLayout.endLayout();
    }
    block.lineHeight = lineHeight / UnitsPerMm;
    block.ascent = ascent / UnitsPerMm;
    return block;
}

} // namespace

} // namespace TextMeasure
