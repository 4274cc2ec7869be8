// Painting the page: paper, background scan, grid, bands, objects, selection.
#include "DesignCanvas.h"

#include "DesignCanvas_p.h"
#include "DesignerTexts.h"

#include "platform/report/Report.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Band kinds share a hue in pairs: title with summary, page header with page footer, column header
// with master footer; master data has its own. Any other value falls through to gray.
QColor bandColour(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary:
        return QColor(0x3d, 0x8b, 0x5a);
    case BandKind::PageHeader:
    case BandKind::PageFooter:
        return QColor(0x3a, 0x6e, 0xb5);
    case BandKind::ColumnHeader:
    case BandKind::MasterFooter:
        return QColor(0x8a, 0x5c, 0xb8);
    case BandKind::MasterData:
        return QColor(0xc0, 0x7a, 0x22);
    }
    return Qt::gray;
}

} // namespace

// Each object is laid out once and again only when it changes; a move only
// shifts the laid-out item.
void DesignCanvas::rebuildItems()
{
    const ReportPage &page = m_doc->page();
    // The new cache is sized to the page's band count, so cache[b] is indexed by template band
    // index. m_items, however, follows bandOrder, which is the paint order.
    QList<QList<Cached>> cache(page.bands.size());
    m_items.clear();
    for (int b : m_doc->bandOrder()) {
        const ReportBand &band = page.bands[b];
        for (int o = 0; o < band.objects.size(); ++o) {
            // Position is zeroed before the comparison, so a moved object still matches its cached
            // entry and skips Report::designItem. Moving a text from left 10 to left 20 reuses the
            // layout; changing its font lays it out again.
            ReportObject placed = band.objects[o];
            placed.left = placed.top = 0;
            Cached entry;
            // Entries are matched by band and object index. After a deletion shifts indices, a
            // neighbour matches only if it equals the old object apart from position; otherwise it
            // is laid out afresh.
            if (b < m_cache.size() && o < m_cache[b].size() && m_cache[b][o].object == placed) {
                entry = m_cache[b][o];
            } else {
                entry.object = placed;
                entry.item = Report::designItem(placed);
            }
            PreparedItem item = entry.item;
            const QRectF r = m_doc->objectRect({b, o});
            // Only the copy placed in m_items gets the page-mm position from objectRect; the
            // cached item stays at 0,0.
            item.object.left = r.left();
            item.object.top = r.top();
            m_items << item;
            cache[b] << std::move(entry);
        }
    }
    // Replacing the whole cache drops entries for objects that no longer exist.
    m_cache = std::move(cache);
    m_itemsDirty = false;
}

const QPixmap &DesignCanvas::background(QSize size)
{
    const QByteArray &bytes = m_doc->page().designBackground;
    // The template's array is tested by data pointer and size instead of by content, which avoids
    // comparing the image bytes on every paint. The stored QByteArray is an implicitly shared
    // copy, so the pointers stay equal until the template holds a different array.
    if (bytes.constData() != m_backgroundBytes.constData() || bytes.size() != m_backgroundBytes.size()) {
        m_backgroundBytes = bytes;
        m_backgroundImage = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
        m_backgroundPixmap = QPixmap();
    }
    // The scaled pixmap is rebuilt only when the paper's pixel size changes, as on zoom. Aspect is
    // ignored so the scan is stretched exactly onto the paper and lines up with printed positions.
    if (!m_backgroundImage.isNull() && m_backgroundPixmap.size() != size)
        m_backgroundPixmap = QPixmap::fromImage(
            m_backgroundImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Bytes that do not decode give a null image, so a null pixmap is returned and paintEvent
    // draws no scan.
    if (m_backgroundImage.isNull())
        m_backgroundPixmap = QPixmap();
    return m_backgroundPixmap;
}

// ---- painting -------------------------------------------------------------

void DesignCanvas::paintEvent(QPaintEvent *event)
{
    if (m_itemsDirty)
        rebuildItems();
    QPainter p(this);
    p.fillRect(event->rect(), QColor(0x9a, 0xa0, 0xa8));
    p.fillRect(QRect(0, 0, StripWidth, height()), QColor(0x84, 0x8a, 0x93));

    const ReportPage &page = m_doc->page();
    const QRectF paperMm(QPointF(0, 0), page.size());
    const QRectF paper = pxRect(paperMm);
    // A translucent copy of the paper, offset 3 px right and down, gives it a shadow on the desk.
    p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(paper, Qt::white);

    // The scan of the pre-printed form, faint, under everything else.
    if (m_showBackground && !page.designBackground.isEmpty()) {
        const QPixmap &pixmap = background(paper.size().toSize());
        if (!pixmap.isNull()) {
            p.save();
            p.setOpacity(0.45);
            p.drawPixmap(paper.topLeft(), pixmap);
            p.restore();
        }
    }

    // The repainted pixel rectangle is converted to mm, so the grid only computes points in the
    // exposed area. The intersection keeps grid points off the desk.
    const QRectF exposedMm(toMm(event->rect().topLeft()), toMm(event->rect().bottomRight()));
    if (m_showGrid)
        paintGrid(p, exposedMm.intersected(paperMm));

    // Printable area.
    QPen marginPen(QColor(0x7f, 0xa7, 0xd9), 1, Qt::DashLine);
    marginPen.setCosmetic(true);
    p.setPen(marginPen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(pxRect(QRectF(page.marginLeft, page.marginTop, page.size().width() - page.marginLeft - page.marginRight,
                             page.size().height() - page.marginTop - page.marginBottom)));

    paintBands(p);

    // The objects, painted by the printer's own painter.
    p.save();
    // With the painter scaled to page mm, Report::paintItems draws items with the same coordinates
    // it uses for printing. The cosmetic pens used elsewhere stay 1 px wide at any zoom.
    p.translate(paperOrigin());
    p.scale(pxPerMm(), pxPerMm());
    Report::paintItems(m_items, p);
    p.restore();

    // Frameless boxes get a faint outline, so they can be found and grabbed.
    QPen outline(QColor(0x90, 0x90, 0x90), 1, Qt::DotLine);
    outline.setCosmetic(true);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    for (const PreparedItem &item : std::as_const(m_items)) {
        const ReportObject &o = item.object;
        // Lines, rectangles with a visible stroke, and objects framed on all four sides with a
        // positive line width are skipped. An object with only some frame sides still gets the
        // dotted outline.
        const bool framed = o.frameLeft && o.frameTop && o.frameRight && o.frameBottom && o.lineWidth > 0;
        if (o.kind == ObjectKind::Line || (o.kind == ObjectKind::Rect && o.lineWidth > 0) || framed)
            continue;
        p.drawRect(pxRect(item.rect()));
    }

    paintSelection(p);

    if (m_drag == Drag::Rubber) {
        QPen pen(QColor(0x20, 0x60, 0xc0), 1, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(QColor(0x20, 0x60, 0xc0, 30));
        // Normalising lets the rubber band be dragged up or left from the press point.
        p.drawRect(QRectF(m_pressPx, m_currentPx).normalized());
    }
}

void DesignCanvas::paintGrid(QPainter &p, const QRectF &areaMm)
{
    if (areaMm.isEmpty())
        return;
    // Too dense to see: every second, fifth, tenth line instead.
    double step = m_doc->gridSize();
    // The factors take a 1 mm grid to 2, 5, 10, 20, 50, then 100 mm, stopping at the first spacing
    // of at least 6 px. At 2.5 px/mm: 1 mm gives 2.5 px and 2 mm gives 5 px, both too dense, so 5
    // mm (12.5 px) is drawn.
    for (double factor : {2.0, 2.5, 2.0, 2.0, 2.5, 2.0}) {
        if (step * pxPerMm() >= 6)
            break;
        step *= factor;
    }
    // Still under 6 px after the last factor means no grid at all.
    if (step * pxPerMm() < 6)
        return;
    QList<QPointF> points;
    // Starting at the first multiple of step keeps points on the page-wide grid, whatever the
    // exposed area's edge.
    const double x0 = std::ceil(areaMm.left() / step) * step;
    const double y0 = std::ceil(areaMm.top() / step) * step;
    for (double y = y0; y <= areaMm.bottom(); y += step) {
        for (double x = x0; x <= areaMm.right(); x += step)
            points << toPx(QPointF(x, y));
    }
    QPen pen(QColor(0xa8, 0xb4, 0xc4), 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawPoints(points.constData(), int(points.size()));
}

void DesignCanvas::paintBands(QPainter &p)
{
    const ReportPage &page = m_doc->page();
    // Band edges run across the whole paper, wider than bandRect's printable width.
    const double paperLeft = toPx(QPointF(0, 0)).x();
    const double paperRight = toPx(QPointF(page.size().width(), 0)).x();
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    p.setFont(labelFont);
    for (int b : m_doc->bandOrder()) {
        const ReportBand &band = page.bands[b];
        const QRectF r = pxRect(m_doc->bandRect(b));
        const QColor colour = bandColour(band.kind);
        const bool selected = m_doc->selectionKind() == DesignDocument::SelectionKind::Band && m_doc->selectedBand() == b;
        QColor tint = colour;
        tint.setAlpha(selected ? 40 : 14);
        p.fillRect(r, tint);

        // The lower edge is the grip for the band's height.
        QPen edge(colour, 1, Qt::DashLine);
        edge.setCosmetic(true);
        p.setPen(edge);
        p.drawLine(QPointF(paperLeft, r.bottom()), QPointF(paperRight, r.bottom()));

        // The label in the strip, as tall as the band.
        const QRectF label(4, r.top(), StripWidth - 8, std::max(r.height(), 1.0));
        QColor labelFill = colour;
        labelFill.setAlpha(selected ? 255 : 200);
        p.fillRect(label, labelFill);
        p.setPen(Qt::white);
        QString caption = DesignerTexts::bandKindCaption(band.kind);
        if (band.kind == BandKind::MasterData && !band.dataSet.isEmpty())
            caption += QStringLiteral(": ") + band.dataSet;
        p.save();
        // Clipping keeps a long caption from spilling into the label of the next, shorter band.
        p.setClipRect(label);
        p.drawText(label.adjusted(4, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        p.restore();
    }
}

void DesignCanvas::paintSelection(QPainter &p)
{
    const QList<ObjectRef> &selected = m_doc->selectedObjects();
    for (int i = 0; i < selected.size(); ++i) {
        const QRectF r = pxRect(m_doc->objectRect(selected[i]));
        QPen frame(QColor(0x20, 0x60, 0xc0), 1, Qt::DashLine);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        // The anchor of align and equalise has filled grips.
        p.setPen(QColor(0x20, 0x60, 0xc0));
        p.setBrush(i == 0 ? QColor(0x20, 0x60, 0xc0) : QColor(Qt::white));
        for (Handle h : CanvasGrips::All) {
            const QPointF c = CanvasGrips::point(r, h);
            // Grips are Grip px squares centred on their points in pixel space, so their size does
            // not change with zoom.
            p.drawRect(QRectF(c.x() - Grip / 2.0, c.y() - Grip / 2.0, Grip, Grip));
        }
    }
}
