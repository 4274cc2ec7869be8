/*
 * Paints prepared items onto a QPainter and decodes pictures for them. paintPreparedItems scales
 * the painter so that geometry in millimetres, multiplied by UnitsPerMm, lands where it belongs,
 * then draws each item by its kind: texts line by line at their measured baselines with the frame
 * on top, lines, rectangles and pictures. decodeImage reads an image's declared size before its
 * pixels and refuses oversized ones.
 */
#include "Report_p.h"

#include "TextMeasure_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

using TextMeasure::UnitsPerMm;
// Either side above this makes decodeImage return a null image, checked before the pixels are
// decoded.
constexpr int kMaxImageSide = 10000;

QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm, mm.height() * UnitsPerMm);
}

// Square caps and miter joins make the separately drawn frame sides meet fully at the corners.
QPen penOf(const ReportObject &o)
{
    QPen pen(o.lineColor, o.lineWidth * UnitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(const ReportObject &o, const QRectF &r, QPainter &p)
{
    // Nothing is drawn for a zero or negative width or when no side is enabled.
    if (o.lineWidth <= 0 || !(o.frameLeft || o.frameTop || o.frameRight || o.frameBottom))
        return;
    p.setPen(penOf(o));
    if (o.frameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (o.frameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (o.frameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frameRight)
        p.drawLine(r.topRight(), r.bottomRight());
}

// Draws the fill, then each line aligned horizontally: left and right alignment keep PadX from the
// edge, centring uses the full width. A line's baseline is top + textTop + i × lineHeight +
// ascent; with top 10, textTop 1, lineHeight 5 and ascent 4, the second line sits at 20 mm. The
// frame is drawn last, over the text.
void paintText(const PreparedItem &item, const QRectF &r, QPainter &p)
{
    const ReportObject &o = item.object;
    if (o.fillColor.isValid() && o.fillColor.alpha() > 0)
        p.fillRect(r, o.fillColor);
    if (!item.lines.isEmpty()) {
        // save and restore keep the clip, font and pen of this item from reaching the next.
        p.save();
        if (item.overflows)
            p.setClipRect(r, Qt::IntersectClip);
        p.setFont(TextMeasure::font(o, o.fontSize));
        p.setPen(o.textColor);
        for (qsizetype i = 0; i < item.lines.size(); ++i) {
            const double width = item.lineWidths.value(i);
            double x = o.left + TextMeasure::PadX;
            if (o.hAlign == HAlign::Center)
                x = o.left + (o.width - width) / 2;
            else if (o.hAlign == HAlign::Right)
                x = o.left + o.width - TextMeasure::PadX - width;
            const double baseline = o.top + item.textTop + i * item.lineHeight + item.ascent;
            p.drawText(QPointF(x * UnitsPerMm, baseline * UnitsPerMm), item.lines[i]);
        }
        p.restore();
    }
    paintFrame(o, r, p);
}

void paintPicture(const PreparedItem &item, const QRectF &r, QPainter &p)
{
    if (item.image.isNull() || r.isEmpty())
        return;
    QRectF target = r;
    // keepAspect fits the whole image inside the rectangle and centres it; otherwise it fills the
    // rectangle.
    if (item.object.keepAspect) {
        QSizeF size = item.image.size();
        size.scale(r.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), size);
        target.moveCenter(r.center());
    }
    p.drawImage(target, item.image);
}

} // namespace

QImage decodeImage(const QByteArray &bytes)
{
    // Empty data and an unreadable or oversized header give a null image, which paintPicture
    // skips.
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        return QImage();
    return reader.read();
}

void paintPreparedPage(const PreparedPage &page, QPainter &p)
{
    paintPreparedItems(page.items, p);
}

void paintPreparedItems(const QList<PreparedItem> &items, QPainter &p)
{
    p.save();
    // Work in hundredths of a millimetre: fonts are sized in those units,
    // exactly as they were measured.
    p.scale(1 / UnitsPerMm, 1 / UnitsPerMm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedItem &item : items) {
        const ReportObject &o = item.object;
        const QRectF r = units(item.rect());
        switch (o.kind) {
        case ObjectKind::Text:
            paintText(item, r, p);
            break;
        case ObjectKind::Line:
            // A line runs corner to corner of its rectangle, so a height of 0 draws it horizontal.
            if (o.lineWidth > 0) {
                p.setPen(penOf(o));
                p.drawLine(r.topLeft(), r.bottomRight());
            }
            break;
        case ObjectKind::Rect:
            p.setPen(o.lineWidth > 0 ? penOf(o) : QPen(Qt::NoPen));
            p.setBrush(o.fillColor.isValid() ? QBrush(o.fillColor) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            // The brush is cleared so later items are not filled with this one's colour.
            p.setBrush(Qt::NoBrush);
            break;
        case ObjectKind::Picture:
            paintPicture(item, r, p);
            break;
        }
    }
    p.restore();
}
