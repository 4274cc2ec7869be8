#pragma once

#include <QWidget>

class QToolButton;

// A thin bar between two parts of a window with a small button kept centred
// on it. A draggable bar reports how far the mouse moved across it.
class TSplitBar : public QWidget
{
    Q_OBJECT
public:
    // Vertical: a bar between left and right parts (the button centred
    // vertically); otherwise between upper and lower parts.
    TSplitBar(Qt::Orientation orientation, bool draggable, QWidget *parent = nullptr);

    QToolButton *button() const { return m_button; }

Q_SIGNALS:
    // The mouse moved by delta pixels across the bar while pressed.
    void dragged(int delta);
    void dragFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void centreButton();

    Qt::Orientation m_orientation;
    bool m_draggable;
    QToolButton *m_button;
    bool m_pressed = false;
    int m_last = 0;
};
