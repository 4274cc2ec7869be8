/*
 * Lists the eight grips clockwise from the top-left and maps each to a corner or edge midpoint of
 * a rectangle, so painting and mouse hit tests put grips at the same spots.
 */
#pragma once

#include "DesignDocument.h"

#include <QRectF>

// Where the grips of a selected box sit, for painting and for the mouse.
namespace CanvasGrips {

constexpr Handle All[] = {Handle::TopLeft,     Handle::Top,    Handle::TopRight,   Handle::Right,
                          Handle::BottomRight, Handle::Bottom, Handle::BottomLeft, Handle::Left};

inline QPointF point(const QRectF &r, Handle h)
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
    // A value outside the eight handles lands on the rectangle's centre.
    return r.center();
}

} // namespace CanvasGrips
