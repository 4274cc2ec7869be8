// The document: changes that follow the mouse and become one undo step.
#include "DesignDocument_p.h"

#include <algorithm>

using namespace DesignDetail;

// Opening a gesture while one is still open first closes the old one as its own undo step, with an
// empty label. The new gesture then records the template and selection that every later gesture
// call starts again from.
void DesignDocument::beginGesture()
{
    if (m_gesture)
        endGesture(QString());
    m_gesture = Gesture{m_template, m_selection};
}

void DesignDocument::gestureMove(double dx, double dy)
{
    if (!m_gesture || m_gesture->selection.objects.isEmpty())
        return;
    // Each call first restores the start state and then applies the whole offset since
    // beginGesture. So dx and dy are totals, not increments, and repeated mouse moves never add up
    // rounding or snapping.
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    QList<QRectF> rects = selectedRects();
    // The anchor's corner lands on the grid; the others keep their distance to it.
    const QRectF anchor = rects.first();
    // Only the anchor is snapped, and the resulting offset is shared by all rects. For example,
    // with anchor left 12.3 and dx 4, if snapped(16.3) gives 16 then sx is 3.7 for every selected
    // rect.
    const double sx = snapped(anchor.left() + dx) - anchor.left();
    const double sy = snapped(anchor.top() + dy) - anchor.top();
    for (QRectF &r : rects)
        r.translate(sx, sy);
    // With moveBands true, objects may change band. placeObjects then rewrites m_selection with
    // the new band and index refs, which is why the selection is compared with the start below.
    placeObjects(rects, true);
    Q_EMIT changed();
    if (!(m_selection == m_gesture->selection))
        Q_EMIT selectionChanged();
}

void DesignDocument::gestureResize(ObjectRef grabbed, Handle handle, double dx, double dy)
{
    if (!m_gesture || m_gesture->selection.objects.isEmpty())
        return;
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    const QRectF g = objectRect(grabbed);
    // A corner handle sets two of the four flags and an edge handle sets one, so only the grabbed
    // edges move.
    const bool left = handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
    const bool right = handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
    const bool top = handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
    const bool bottom = handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
    // The grabbed edge lands on the grid; every selected object's edge moves alike.
    const double dLeft = left ? std::min(snapped(g.left() + dx), g.right()) - g.left() : 0;
    // Each edge delta is clamped so the grabbed rect never turns inside out. For example, with
    // left 10, right 40 and dx 50 on a left handle, min(snapped(60), 40) gives 40, so dLeft is 30
    // and the width becomes 0.
    const double dRight = right ? std::max(snapped(g.right() + dx), g.left()) - g.right() : 0;
    const double dTop = top ? std::min(snapped(g.top() + dy), g.bottom()) - g.top() : 0;
    const double dBottom = bottom ? std::max(snapped(g.bottom() + dy), g.top()) - g.bottom() : 0;
    QList<QRectF> rects = selectedRects();
    for (QRectF &r : rects) {
        // The same deltas go to every rect, clamped per rect, so a smaller object flattens to zero
        // width or height instead of inverting.
        const double l = std::min(r.left() + dLeft, r.right());
        const double t = std::min(r.top() + dTop, r.bottom());
        const double rr = std::max(r.right() + dRight, l);
        const double b = std::max(r.bottom() + dBottom, t);
        r = QRectF(QPointF(l, t), QPointF(rr, b));
    }
    // moveBands is false, so a resize never moves an object into another band.
    placeObjects(rects, false);
    Q_EMIT changed();
}

void DesignDocument::gestureBandHeight(int band, double dy)
{
    // The band index is checked against the start page, because the next line replaces the current
    // template with that page.
    if (!m_gesture || band < 0 || band >= m_gesture->start.pages[m_page].bands.size())
        return;
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    const QRectF r = bandRect(band);
    // The height runs from the band's top to the snapped new bottom and is kept between 0 and
    // 2000. For example, with top 50, bottom 70 and dy 5, if 75 is on the grid the height is 25.
    const double height = std::clamp(snapped(r.bottom() + dy) - r.top(), 0.0, 2000.0);
    mutablePage().bands[band].height = tidy(height);
    Q_EMIT changed();
}

void DesignDocument::endGesture(const QString &label)
{
    if (!m_gesture)
        return;
    // The gesture is taken out and reset before the comparison, so it always closes. If the
    // template is unchanged, no undo step is added and the redo list survives.
    Gesture g = std::move(*m_gesture);
    m_gesture.reset();
    if (m_template == g.start)
        return;
    // The snapshot holds the start template and selection, so undo returns to the state before the
    // drag. The oldest step is dropped beyond MaxUndo, and a new step empties redo.
    m_undo.append(Snapshot{std::move(g.start), m_page, g.selection, label});
    if (m_undo.size() > MaxUndo)
        m_undo.removeFirst();
    m_redo.clear();
    Q_EMIT undoStateChanged();
}

void DesignDocument::cancelGesture()
{
    if (!m_gesture)
        return;
    // Cancelling restores both template and selection, records nothing for undo, and emits both
    // signals even if nothing had changed.
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    m_gesture.reset();
    Q_EMIT changed();
    Q_EMIT selectionChanged();
}
