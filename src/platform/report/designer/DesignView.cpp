/*
 * Places the design canvas in a scroll area, with a RulerSize strip kept free above and to the
 * left by viewport margins, where two Ruler children sit. The rulers keep no copy of zoom or
 * scroll: each paint reads the canvas's pixels per millimetre and paper origin. Scrollbar changes
 * and the canvas's viewChanged signal repaint both rulers, and mouseAt moves their red markers.
 * placeRulers positions them next to the viewport at construction and after every resize.
 */
#include "DesignView.h"

#include "DesignCanvas.h"

#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <optional>

// Rulers are children of the view, not of the viewport, so they sit in the margin strip and do not
// scroll with the canvas.
class Ruler : public QWidget
{
public:
    Ruler(Qt::Orientation orientation, DesignCanvas *canvas, QWidget *parent)
        : QWidget(parent), m_orientation(orientation), m_canvas(canvas)
    {
        setObjectName(orientation == Qt::Horizontal ? QStringLiteral("rulerTop") : QStringLiteral("rulerLeft"));
    }

    // The value is in millimetres from the paper's edge. Once set, the marker stays; nothing here
    // clears it.
    void setMouse(double mm)
    {
        m_mouse = mm;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xf2, 0xf2, 0xf2));
        const bool horizontal = m_orientation == Qt::Horizontal;
        const double ppm = m_canvas->pxPerMm();
        // Where the paper's edge stands in this ruler's coordinates.
        const QPointF origin = m_canvas->mapTo(parentWidget(), m_canvas->paperOrigin().toPoint()) - pos();
        const double zero = horizontal ? origin.x() : origin.y();
        const int length = horizontal ? width() : height();
        const int thickness = horizontal ? height() : width();
        // Labels every 10 mm, or every 50 / 100 mm when zoomed far out.
        int labelEvery = 10;
        // The spacing goes 10, 50, 100, 200 and so on until labels are at least 40 px apart, and
        // stops once it reaches 1000 or more. For example, at 0.5 px/mm, 10 gives 5 px and 50
        // gives 25 px, so it settles on 100 (50 px).
        while (labelEvery * ppm < 40 && labelEvery < 1000)
            labelEvery *= labelEvery == 10 ? 5 : 2;
        // Ticks are 1 mm apart at 3 px/mm or more, 5 mm apart from 0.8 px/mm, and 10 mm apart
        // below that.
        const int tickEvery = ppm >= 3 ? 1 : ppm >= 0.8 ? 5 : 10;
        // first and last are the millimetre values at the ruler's two ends. They are negative
        // where the ruler extends before the paper.
        const int first = int(std::floor(-zero / ppm));
        const int last = int(std::ceil((length - zero) / ppm));
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(QColor(0x55, 0x55, 0x55));
        // The remainder truncates toward zero, so the start is always a multiple of tickEvery. For
        // example, first = -7 with tickEvery 5 starts at -5, and first = 7 starts at 5.
        for (int mm = first - first % tickEvery; mm <= last; mm += tickEvery) {
            const double at = zero + mm * ppm;
            // There are three tick lengths: nearly full thickness at labels, half at every 5 mm,
            // and a quarter elsewhere.
            const int size = mm % labelEvery == 0 ? thickness - 4 : mm % 5 == 0 ? thickness / 2 : thickness / 4;
            if (horizontal)
                p.drawLine(QPointF(at, thickness), QPointF(at, thickness - size));
            else
                p.drawLine(QPointF(thickness, at), QPointF(thickness - size, at));
            if (mm % labelEvery == 0) {
                const QString text = QString::number(mm);
                if (horizontal) {
                    p.drawText(QPointF(at + 2, 9), text);
                } else {
                    // Vertical labels are drawn rotated by 90° about a point 9 px in, just past
                    // their tick. The painter state is saved and restored so later ticks are not
                    // rotated.
                    p.save();
                    p.translate(9, at + 2);
                    p.rotate(90);
                    p.drawText(QPointF(0, 0), text);
                    p.restore();
                }
            }
        }
        // No marker is drawn until the canvas has reported a mouse position.
        if (m_mouse) {
            const double at = zero + *m_mouse * ppm;
            p.setPen(Qt::red);
            if (horizontal)
                p.drawLine(QPointF(at, 0), QPointF(at, thickness));
            else
                p.drawLine(QPointF(0, at), QPointF(thickness, at));
        }
        p.setPen(QColor(0xaa, 0xaa, 0xaa));
        if (horizontal)
            p.drawLine(0, thickness - 1, length, thickness - 1);
        else
            p.drawLine(thickness - 1, 0, thickness - 1, length);
    }

private:
    Qt::Orientation m_orientation;
    DesignCanvas *m_canvas;
    std::optional<double> m_mouse;
};

DesignView::DesignView(DesignCanvas *canvas, QWidget *parent)
    : QScrollArea(parent), m_canvas(canvas), m_top(new Ruler(Qt::Horizontal, canvas, this)),
      m_left(new Ruler(Qt::Vertical, canvas, this))
{
    setObjectName(QStringLiteral("designView"));
    setWidget(canvas);
    // The canvas keeps its own size, set from zoom, instead of being stretched to the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    // These margins create the strip the rulers occupy. Without them the rulers would cover the
    // canvas.
    setViewportMargins(RulerSize, RulerSize, 0, 0);
    auto repaint = [this] {
        m_top->update();
        m_left->update();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(canvas, &DesignCanvas::viewChanged, this, repaint);
    connect(canvas, &DesignCanvas::mouseAt, this, [this](QPointF mm) {
        m_top->setMouse(mm.x());
        m_left->setMouse(mm.y());
    });
    placeRulers();
}

void DesignView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeRulers();
}

void DesignView::placeRulers()
{
    // The viewport's geometry moves when scrollbars appear or the view resizes, so the rulers are
    // placed again from it each time.
    const QRect vp = viewport()->geometry();
    m_top->setGeometry(vp.left(), vp.top() - RulerSize, vp.width(), RulerSize);
    m_left->setGeometry(vp.left() - RulerSize, vp.top(), RulerSize, vp.height());
}
