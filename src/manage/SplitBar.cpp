/*
 * A fixed-thickness bar with a centred button. When the bar is draggable, a left press records the
 * mouse's global coordinate across the bar. Each later move emits the difference from the last
 * recorded value, and the release emits dragFinished.
 */
#include "SplitBar.h"

#include <QMouseEvent>
#include <QToolButton>

namespace {
constexpr int kThickness = 8;
constexpr int kButtonLength = 40;
} // namespace

TSplitBar::TSplitBar(Qt::Orientation orientation, bool draggable, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_draggable(draggable), m_button(new QToolButton(this))
{
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    if (orientation == Qt::Vertical) {
        // Only the thickness is fixed; the length follows the layout, and resizeEvent re-centres
        // the button.
        setFixedWidth(kThickness);
        m_button->setFixedSize(kThickness, kButtonLength);
    } else {
        setFixedHeight(kThickness);
        m_button->setFixedSize(kButtonLength, kThickness);
        if (draggable)
            setCursor(Qt::SizeVerCursor);
    }
    // The button gets its own arrow so it does not show the bar's resize cursor.
    m_button->setCursor(Qt::ArrowCursor);
}

void TSplitBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreButton();
}

void TSplitBar::centreButton()
{
    m_button->move((width() - m_button->width()) / 2, (height() - m_button->height()) / 2);
}

void TSplitBar::mousePressEvent(QMouseEvent *event)
{
    if (!m_draggable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // Global coordinates keep the delta right even if the bar moves during the drag, e.g. pressed
    // at y=300 and moved to y=305 gives delta 5 and m_last 305.
    const QPoint p = event->globalPosition().toPoint();
    m_last = m_orientation == Qt::Vertical ? p.x() : p.y();
}

void TSplitBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->globalPosition().toPoint();
    const int now = m_orientation == Qt::Vertical ? p.x() : p.y();
    if (now != m_last) {
        const int delta = now - m_last;
        m_last = now;
        Q_EMIT dragged(delta);
    }
}

void TSplitBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        m_pressed = false;
        Q_EMIT dragFinished();
    }
    QWidget::mouseReleaseEvent(event);
}
