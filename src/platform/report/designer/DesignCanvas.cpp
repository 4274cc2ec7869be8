#include "DesignCanvas.h"

#include "DesignerTexts.h"

#include "platform/report/Report.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kClickSlop = 3; // px the mouse may wander before a press becomes a drag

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

Qt::CursorShape cursorFor(Handle h)
{
    switch (h) {
    case Handle::TopLeft:
    case Handle::BottomRight:
        return Qt::SizeFDiagCursor;
    case Handle::TopRight:
    case Handle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Handle::Left:
    case Handle::Right:
        return Qt::SizeHorCursor;
    case Handle::Top:
    case Handle::Bottom:
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

QPointF gripPoint(const QRectF &r, Handle h)
{
    switch (h) {
    case Handle::TopLeft:
        return r.topLeft();
    case Handle::Top:
        return QPointF(r.center().x(), r.top());
    case Handle::TopRight:
        return r.topRight();
    case Handle::Right:
        return QPointF(r.right(), r.center().y());
    case Handle::BottomRight:
        return r.bottomRight();
    case Handle::Bottom:
        return QPointF(r.center().x(), r.bottom());
    case Handle::BottomLeft:
        return r.bottomLeft();
    case Handle::Left:
        return QPointF(r.left(), r.center().y());
    }
    return r.center();
}

constexpr Handle kHandles[] = {Handle::TopLeft,     Handle::Top,    Handle::TopRight,   Handle::Right,
                               Handle::BottomRight, Handle::Bottom, Handle::BottomLeft, Handle::Left};

} // namespace

DesignCanvas::DesignCanvas(DesignDocument *document, QWidget *parent) : QWidget(parent), m_doc(document)
{
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_doc, &DesignDocument::changed, this, &DesignCanvas::documentChanged);
    connect(m_doc, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    resize(sizeHint());
}

DesignCanvas::~DesignCanvas() = default;

QString DesignCanvas::expressionMimeType()
{
    return QStringLiteral("application/x-orvane-report-expression");
}

void DesignCanvas::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 5.0);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    m_backgroundPixmap = QPixmap();
    resize(sizeHint());
    update();
    Q_EMIT viewChanged();
}

double DesignCanvas::pxPerMm() const
{
    return m_zoom * logicalDpiX() / 25.4;
}

QPointF DesignCanvas::toMm(QPointF px) const
{
    return (px - paperOrigin()) / pxPerMm();
}

QPointF DesignCanvas::toPx(QPointF mm) const
{
    return paperOrigin() + mm * pxPerMm();
}

QRectF DesignCanvas::pxRect(const QRectF &mm) const
{
    return QRectF(toPx(mm.topLeft()), toPx(mm.bottomRight()));
}

QSize DesignCanvas::sizeHint() const
{
    const QSizeF mm = m_doc->canvasSize();
    return QSize(int(std::ceil(paperOrigin().x() + mm.width() * pxPerMm())) + Desk,
                 int(std::ceil(paperOrigin().y() + mm.height() * pxPerMm())) + Desk);
}

void DesignCanvas::setTool(std::optional<ObjectKind> kind)
{
    m_tool = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

void DesignCanvas::setShowGrid(bool on)
{
    m_showGrid = on;
    update();
}

void DesignCanvas::setShowBackground(bool on)
{
    m_showBackground = on;
    update();
}

void DesignCanvas::documentChanged()
{
    m_itemsDirty = true;
    const QSize wanted = sizeHint();
    if (wanted != size()) {
        resize(wanted);
        Q_EMIT viewChanged();
    }
    update();
}

// Each object is laid out once and again only when it changes; a move only
// shifts the laid-out item.
void DesignCanvas::rebuildItems()
{
    const ReportPage &page = m_doc->page();
    QList<QList<Cached>> cache(page.bands.size());
    m_items.clear();
    for (int b : m_doc->bandOrder()) {
        const ReportBand &band = page.bands[b];
        for (int o = 0; o < band.objects.size(); ++o) {
            ReportObject placed = band.objects[o];
            placed.left = placed.top = 0;
            Cached entry;
            if (b < m_cache.size() && o < m_cache[b].size() && m_cache[b][o].object == placed) {
                entry = m_cache[b][o];
            } else {
                entry.object = placed;
                entry.item = Report::designItem(placed);
            }
            PreparedItem item = entry.item;
            const QRectF r = m_doc->objectRect({b, o});
            item.object.left = r.left();
            item.object.top = r.top();
            m_items << item;
            cache[b] << std::move(entry);
        }
    }
    m_cache = std::move(cache);
    m_itemsDirty = false;
}

const QPixmap &DesignCanvas::background(QSize size)
{
    const QByteArray &bytes = m_doc->page().designBackground;
    if (bytes.constData() != m_backgroundBytes.constData() || bytes.size() != m_backgroundBytes.size()) {
        m_backgroundBytes = bytes;
        m_backgroundImage = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
        m_backgroundPixmap = QPixmap();
    }
    if (!m_backgroundImage.isNull() && m_backgroundPixmap.size() != size)
        m_backgroundPixmap = QPixmap::fromImage(
            m_backgroundImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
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
        p.drawRect(QRectF(m_pressPx, m_currentPx).normalized());
    }
}

void DesignCanvas::paintGrid(QPainter &p, const QRectF &areaMm)
{
    if (areaMm.isEmpty())
        return;
    // Too dense to see: every second, fifth, tenth line instead.
    double step = m_doc->gridSize();
    for (double factor : {2.0, 2.5, 2.0, 2.0, 2.5, 2.0}) {
        if (step * pxPerMm() >= 6)
            break;
        step *= factor;
    }
    if (step * pxPerMm() < 6)
        return;
    QList<QPointF> points;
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
        for (Handle h : kHandles) {
            const QPointF c = gripPoint(r, h);
            p.drawRect(QRectF(c.x() - Grip / 2.0, c.y() - Grip / 2.0, Grip, Grip));
        }
    }
}

// ---- mouse ------------------------------------------------------------------

std::optional<std::pair<ObjectRef, Handle>> DesignCanvas::gripAt(QPointF px) const
{
    for (const ObjectRef &ref : m_doc->selectedObjects()) {
        const QRectF r = pxRect(m_doc->objectRect(ref));
        for (Handle h : kHandles) {
            const QPointF c = gripPoint(r, h);
            if (std::abs(c.x() - px.x()) <= Grip / 2.0 + 1 && std::abs(c.y() - px.y()) <= Grip / 2.0 + 1)
                return std::make_pair(ref, h);
        }
    }
    return std::nullopt;
}

void DesignCanvas::updateCursor(QPointF px)
{
    if (m_tool) {
        setCursor(Qt::CrossCursor);
        return;
    }
    if (const auto grip = gripAt(px)) {
        setCursor(cursorFor(grip->second));
        return;
    }
    const double tolerance = kClickSlop / pxPerMm();
    const QPointF mm = toMm(px);
    if (m_doc->bandEdgeAt(mm, tolerance) >= 0 && mm.x() >= 0 && mm.x() <= m_doc->page().size().width()) {
        setCursor(Qt::SizeVerCursor);
        return;
    }
    setCursor(m_doc->objectAt(mm, tolerance) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF px = event->position();
    const QPointF mm = toMm(px);
    const double tolerance = kClickSlop / pxPerMm();
    m_pressPx = m_currentPx = px;
    m_pressMm = mm;
    m_extend = event->modifiers() & Qt::ShiftModifier;

    if (m_tool) {
        QString error;
        if (!m_doc->addObject(*m_tool, mm, &error))
            Q_EMIT message(error);
        setTool(std::nullopt);
        Q_EMIT toolDone();
        return;
    }
    if (px.x() < StripWidth) {
        // The strip: a click on a band's label picks the band.
        m_doc->selectBand(m_doc->bandAt(QPointF(0, mm.y())));
        return;
    }
    if (!m_extend) {
        if (const auto grip = gripAt(px)) {
            m_grabbed = grip->first;
            m_handle = grip->second;
            m_drag = Drag::Resize;
            m_doc->beginGesture();
            return;
        }
        const int edge = m_doc->bandEdgeAt(mm, tolerance);
        if (edge >= 0 && mm.x() >= 0 && mm.x() <= m_doc->page().size().width()) {
            m_band = edge;
            m_doc->selectBand(edge);
            m_drag = Drag::BandHeight;
            m_doc->beginGesture();
            return;
        }
    }
    if (const auto hit = m_doc->objectAt(mm, tolerance)) {
        if (m_extend) {
            m_doc->selectObject(*hit, true);
            return;
        }
        // A press on a selected object keeps the whole selection, to drag it together.
        if (!m_doc->isSelected(*hit))
            m_doc->selectObject(*hit);
        m_drag = Drag::Pending;
        return;
    }
    m_drag = Drag::Rubber;
    m_currentPx = px;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF px = event->position();
    Q_EMIT mouseAt(toMm(px));
    if (m_drag == Drag::None) {
        updateCursor(px);
        return;
    }
    m_currentPx = px;
    const QPointF delta = toMm(px) - m_pressMm;
    switch (m_drag) {
    case Drag::Pending:
        if ((px - m_pressPx).manhattanLength() < kClickSlop)
            return;
        m_drag = Drag::Move;
        m_doc->beginGesture();
        [[fallthrough]];
    case Drag::Move:
        m_doc->gestureMove(delta.x(), delta.y());
        break;
    case Drag::Resize:
        m_doc->gestureResize(m_grabbed, m_handle, delta.x(), delta.y());
        break;
    case Drag::BandHeight:
        m_doc->gestureBandHeight(m_band, delta.y());
        break;
    case Drag::Rubber:
        update();
        break;
    case Drag::None:
        break;
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    switch (drag) {
    case Drag::Move:
        m_doc->endGesture(QStringLiteral("移动"));
        break;
    case Drag::Resize:
        m_doc->endGesture(QStringLiteral("改变大小"));
        break;
    case Drag::BandHeight:
        m_doc->endGesture(QStringLiteral("带区高度"));
        break;
    case Drag::Rubber:
        if ((m_currentPx - m_pressPx).manhattanLength() >= kClickSlop) {
            m_doc->selectInRect(QRectF(m_pressMm, toMm(m_currentPx)), m_extend);
        } else if (!m_extend) {
            // A click on an empty place picks the band there, or the page.
            const int band = m_doc->bandAt(m_pressMm);
            if (band >= 0)
                m_doc->selectBand(band);
            else
                m_doc->selectPage();
        }
        update();
        break;
    case Drag::Pending:
    case Drag::None:
        break;
    }
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto hit = m_doc->objectAt(toMm(event->position()), kClickSlop / pxPerMm());
    if (hit && m_doc->object(*hit).kind == ObjectKind::Text) {
        m_doc->selectObject(*hit);
        Q_EMIT editTextRequested();
    }
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_drag != Drag::None)
        return;
    // The menu acts on what is under the mouse: an object, else the band there.
    const QPointF mm = toMm(event->pos());
    if (const auto hit = m_doc->objectAt(mm, kClickSlop / pxPerMm())) {
        if (!m_doc->isSelected(*hit))
            m_doc->selectObject(*hit);
    } else if (m_doc->selectedObjects().isEmpty()) {
        const int band = m_doc->bandAt(mm);
        if (band >= 0)
            m_doc->selectBand(band);
        else
            m_doc->selectPage();
    }
    Q_EMIT contextMenuRequested(event->globalPos());
}

void DesignCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
        if (steps != 0)
            Q_EMIT zoomStep(steps);
        event->accept();
        return;
    }
    event->ignore();
}

// ---- keyboard -----------------------------------------------------------------

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const double step = shift ? DesignDocument::LargeStep : DesignDocument::SmallStep;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Escape:
        if (m_drag != Drag::None) {
            m_doc->cancelGesture();
            m_drag = Drag::None;
            update();
        } else if (m_tool) {
            setTool(std::nullopt);
            Q_EMIT toolDone();
        } else {
            m_doc->selectPage();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_drag != Drag::None || m_doc->selectedObjects().isEmpty()) {
        event->ignore();
        return;
    }
    // Arrows move; with Ctrl they change the size.
    if (ctrl)
        m_doc->resizeSelection(dx, dy);
    else
        m_doc->moveSelection(dx, dy);
}

// ---- drag and drop ------------------------------------------------------------

bool DesignCanvas::dropText(QPoint pos, const QString &text)
{
    QString error;
    if (!m_doc->dropText(toMm(pos), text, &error)) {
        Q_EMIT message(error);
        return false;
    }
    setFocus(Qt::OtherFocusReason);
    return true;
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(expressionMimeType()))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(expressionMimeType()) && m_doc->bandAt(toMm(event->position())) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(expressionMimeType()))
        return;
    const QString text = QString::fromUtf8(event->mimeData()->data(expressionMimeType()));
    if (dropText(event->position().toPoint(), text))
        event->acceptProposedAction();
}
