#pragma once

#include "DesignDocument.h"

#include "platform/report/PreparedReport.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

// The page being designed, drawn to scale: paper, background scan, grid,
// margins, bands with their labels in a strip to the left, the objects as
// they print (texts as written), the selection with its grips. The mouse
// and the keyboard change the document; this widget keeps no state of the
// template itself.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StripWidth = 110; // px: band labels
    static constexpr int Desk = 16;        // px of desk around the paper
    static constexpr int Grip = 6;         // px: side of a grip

    explicit DesignCanvas(DesignDocument *document, QWidget *parent = nullptr);
    ~DesignCanvas() override;

    // The drag-and-drop form of an [expression] (a field, a function call).
    static QString expressionMimeType();

    // 1.0 shows the paper at its real size.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double pxPerMm() const;
    QPointF toMm(QPointF px) const;
    QPointF toPx(QPointF mm) const;
    QPointF paperOrigin() const { return QPointF(StripWidth + Desk, Desk); }

    // The next click on a band places an object of this kind.
    void setTool(std::optional<ObjectKind> kind);
    std::optional<ObjectKind> tool() const { return m_tool; }
    void setShowGrid(bool on);
    bool showGrid() const { return m_showGrid; }
    void setShowBackground(bool on);
    bool showBackground() const { return m_showBackground; }

    // What a drop does: a text object holding text at pos (canvas px).
    bool dropText(QPoint pos, const QString &text);

    QSize sizeHint() const override;

Q_SIGNALS:
    void toolDone();
    void zoomStep(int steps); // Ctrl + wheel
    void viewChanged();       // zoom or size: rulers follow
    void mouseAt(QPointF mm);
    void message(const QString &text);
    void editTextRequested();
    void contextMenuRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Drag { None, Pending, Move, Resize, BandHeight, Rubber };
    struct Cached
    {
        ReportObject object; // at 0,0
        PreparedItem item;
    };

    void documentChanged();
    void rebuildItems();
    QRectF pxRect(const QRectF &mm) const;
    std::optional<std::pair<ObjectRef, Handle>> gripAt(QPointF px) const;
    void updateCursor(QPointF px);
    void paintGrid(QPainter &p, const QRectF &exposedMm);
    void paintBands(QPainter &p);
    void paintSelection(QPainter &p);
    const QPixmap &background(QSize size);

    DesignDocument *m_doc;
    double m_zoom = 1;
    std::optional<ObjectKind> m_tool;
    bool m_showGrid = true;
    bool m_showBackground = true;

    QList<QList<Cached>> m_cache; // per band, per object
    QList<PreparedItem> m_items;  // page mm, in paint order
    bool m_itemsDirty = true;
    QByteArray m_backgroundBytes;
    QImage m_backgroundImage;
    QPixmap m_backgroundPixmap;

    Drag m_drag = Drag::None;
    QPointF m_pressPx;
    QPointF m_pressMm;
    QPointF m_currentPx;
    ObjectRef m_grabbed;
    Handle m_handle = Handle::BottomRight;
    int m_band = -1;
    bool m_extend = false;
};
