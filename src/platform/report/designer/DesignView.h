#pragma once

#include <QScrollArea>

class DesignCanvas;
class Ruler;

// The canvas in a scroll area with a millimetre ruler along its top and
// its left, which follow scrolling and zoom and mark the mouse.
class DesignView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int RulerSize = 22;

    explicit DesignView(DesignCanvas *canvas, QWidget *parent = nullptr);
    DesignCanvas *canvas() const { return m_canvas; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeRulers();

    DesignCanvas *m_canvas;
    Ruler *m_top;
    Ruler *m_left;
};
