// The canvas: geometry, the mouse, the keyboard and drops.
#include "DesignCanvas.h"

#include "DesignCanvas_p.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <cmath>

namespace {

// Converted to millimetres by dividing by pxPerMm: at 96 dpi and zoom 1, about 3.78 px per mm, 3
// px is about 0.79 mm.
constexpr double kClickSlop = 3; // px the mouse may wander before a press becomes a drag

// Top-left and bottom-right share the backslash diagonal; the other two corners use the slash
// diagonal.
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

} // namespace

DesignCanvas::DesignCanvas(DesignDocument *document, QWidget *parent) : QWidget(parent), m_doc(document)
{
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking sends moves without a button pressed, which keeps the cursor shape and
    // mouseAt up to date.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Declares that the paint event fills every pixel, so Qt does not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Document edits may change the canvas size, while a selection change only needs a repaint.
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
    // Zoom is held between 0.1 and 5. An unchanged value does nothing; otherwise the cached
    // background pixmap is dropped, because it was drawn at the old scale.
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
    // Example: 96 logical dpi at zoom 1 gives 96 / 25.4 ≈ 3.78 px per mm.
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
    // Paper origin plus the scaled canvas size, rounded up, plus a Desk margin on the right and at
    // the bottom.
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
    // Marks the cached items stale. The widget is resized, and viewChanged emitted, only when the
    // wanted size differs from the current one.
    m_itemsDirty = true;
    const QSize wanted = sizeHint();
    if (wanted != size()) {
        resize(wanted);
        Q_EMIT viewChanged();
    }
    update();
}

// ---- mouse ------------------------------------------------------------------

std::optional<std::pair<ObjectRef, Handle>> DesignCanvas::gripAt(QPointF px) const
{
    // Selected objects are searched in the order the document returns them, and the first handle
    // within Grip/2 + 1 px on both axes wins.
    for (const ObjectRef &ref : m_doc->selectedObjects()) {
        const QRectF r = pxRect(m_doc->objectRect(ref));
        for (Handle h : CanvasGrips::All) {
            const QPointF c = CanvasGrips::point(r, h);
            if (std::abs(c.x() - px.x()) <= Grip / 2.0 + 1 && std::abs(c.y() - px.y()) <= Grip / 2.0 + 1)
                return std::make_pair(ref, h);
        }
    }
    return std::nullopt;
}

void DesignCanvas::updateCursor(QPointF px)
{
    // Cursor priority follows the press logic: tool, handle, band edge inside the page's width,
    // object, then arrow.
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

    // The tool places one object and is then cleared, whether addObject succeeded or failed.
    if (m_tool) {
        QString error;
        if (!m_doc->addObject(*m_tool, mm, &error))
            Q_EMIT message(error);
        setTool(std::nullopt);
        Q_EMIT toolDone();
        return;
    }
    // The strip lies left of StripWidth in pixels; the band is looked up at x = 0 and the press's
    // height.
    if (px.x() < StripWidth) {
        // The strip: a click on a band's label picks the band.
        m_doc->selectBand(m_doc->bandAt(QPointF(0, mm.y())));
        return;
    }
    // With Shift held, handles and band edges are skipped, so Shift-clicking on them falls through
    // to object selection.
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
        // Stays a click until the mouse has moved kClickSlop pixels, so a small wobble does not
        // move anything.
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
    // The delta is measured from the press point, not from the previous event, so each gesture
    // call gets the total offset since the gesture began.
    const QPointF delta = toMm(px) - m_pressMm;
    switch (m_drag) {
    case Drag::Pending:
        // The test is in Manhattan pixels: moving 2 px right and 0 px down is still a click, while
        // 2 right and 1 down starts a move.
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
    // The drag state is reset before acting, so nothing that runs during the release sees a
    // gesture still in progress.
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
        // A rubber drag shorter than kClickSlop counts as a click on empty space; with Shift held,
        // such a click changes nothing.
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
    // A pending press never became a move, so its selection, made on the press, is all there is.
    case Drag::Pending:
    case Drag::None:
        break;
    }
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto hit = m_doc->objectAt(toMm(event->position()), kClickSlop / pxPerMm());
    // Only text objects respond to a double-click, by requesting the text editor.
    if (hit && m_doc->object(*hit).kind == ObjectKind::Text) {
        m_doc->selectObject(*hit);
        Q_EMIT editTextRequested();
    }
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // No menu appears during a drag. When the mouse is over no object and something is already
    // selected, that selection is kept for the menu.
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
        // Each Ctrl+wheel event is one zoom step in its direction, whatever the size of the delta.
        const int steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
        if (steps != 0)
            Q_EMIT zoomStep(steps);
        event->accept();
        return;
    }
    // Ignored events pass to the parent widget, which can then scroll.
    event->ignore();
}

// ---- keyboard -----------------------------------------------------------------

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Arrow steps come from DesignDocument: SmallStep, or LargeStep with Shift.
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
        // Escape unwinds one level: it cancels a drag, or else drops the tool, or else selects the
        // page.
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
    // Arrow keys are ignored during a mouse drag or when no object is selected, so the parent may
    // use them.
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
    // On failure the document's reason is emitted as a message and the drop is refused.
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
    // Entering accepts any position; dragMoveEvent then allows the drop only over a band.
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
    // The payload is read as UTF-8 text.
    const QString text = QString::fromUtf8(event->mimeData()->data(expressionMimeType()));
    if (dropText(event->position().toPoint(), text))
        event->acceptProposedAction();
}
