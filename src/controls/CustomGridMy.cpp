/*
 * Implements a grid whose texts live in a hash keyed by packed column and row, with only non-empty
 * cells stored, and whose columns and rows each have their own size. The first m_fixedCols columns
 * and m_fixedRows rows stay in place while the rest scroll. Each scroll bar's value is the first
 * scrolled column or row minus the fixed count, and m_leftCol and m_topRow are re-derived from it
 * after every change. colX and rowY give pixel positions only for visible cells, and paintEvent
 * walks the same sequence of visible lines. Count, size and scroll changes end by repositioning
 * the in-place editor and repainting the viewport.
 */
#include "controls/CustomGridMy.h"

#include "controls/InplaceEditListMy.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

// Cells, sizes, scrolling and painting. Keys, mouse and the editor live in
// CustomGridMyInput.cpp.

namespace {

// Each cell's size adds this one pixel for its line, so a column of width 64 occupies 65 pixels.
constexpr int Line = 1; // the grid line after every cell, right and below

qint64 cellKey(int col, int row)
{
    // The row goes in the high 32 bits and the column in the low 32; casting to quint32 stops a
    // negative column from sign-extending over the row. Column 3, row 2 gives 0x0000000200000003.
    return (qint64(row) << 32) | quint32(col);
}

} // namespace

TCustomGridMy::TCustomGridMy(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true); // the sizing cursor over column borders
    m_colWidths.fill(m_defaultColWidth, m_colCount);
    m_rowHeights.fill(m_defaultRowHeight, m_rowCount);
    // Fires OnExit only when focus moves from something belongingToGrid to something outside it; a
    // null old or new widget means the window itself changed activation.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // A window that loses activation takes no part: the focus comes back with it.
        if (!old || !now || !belongsToGrid(old) || belongsToGrid(now))
            return;
        if (OnExit)
            OnExit();
        updateEdit();
        viewport()->update();
    });
    updateScrollBars();
}

TCustomGridMy::~TCustomGridMy()
{
    // Children die after this object; nothing may call back into it then.
    disconnect(m_focusWatch);
    if (m_editor) {
        m_editor->m_items.clear();
        delete m_editor;
        m_editor = nullptr;
    }
}

void TCustomGridMy::setColCount(int count)
{
    // At least one column is kept; a later clamp also keeps at least one non-fixed column.
    count = std::max(count, 1);
    if (count == m_colCount)
        return;
    if (m_inplace.x() >= count)
        m_inplace = QPoint(-1, -1); // its cell is gone: nothing to write back
    if (count < m_colCount) {
        // Decodes the column from the low 32 bits, as cellKey packs it, and drops every cell right
        // of the new count.
        m_cells.removeIf([count](const QHash<qint64, QString>::iterator it) {
            return int(quint32(it.key())) >= count;
        });
    }
    m_colCount = count;
    m_colWidths.resize(count, m_defaultColWidth);
    m_fixedCols = std::min(m_fixedCols, count - 1);
    // The current and anchor cells stay inside the scrolling part: shrinking from 5 columns to 3
    // moves column 4 to column 2.
    m_current.setX(std::clamp(m_current.x(), m_fixedCols, count - 1));
    m_anchor.setX(std::clamp(m_anchor.x(), m_fixedCols, count - 1));
    sizeChanged();
    updateScrollBars();
    updateEdit();
    viewport()->update();
}

void TCustomGridMy::setRowCount(int count)
{
    count = std::max(count, 1);
    if (count == m_rowCount)
        return;
    if (m_inplace.y() >= count)
        m_inplace = QPoint(-1, -1);
    if (count < m_rowCount) {
        m_cells.removeIf([count](const QHash<qint64, QString>::iterator it) {
            return int(it.key() >> 32) >= count;
        });
    }
    m_rowCount = count;
    m_rowHeights.resize(count, m_defaultRowHeight);
    m_fixedRows = std::min(m_fixedRows, count - 1);
    m_current.setY(std::clamp(m_current.y(), m_fixedRows, count - 1));
    m_anchor.setY(std::clamp(m_anchor.y(), m_fixedRows, count - 1));
    sizeChanged();
    updateScrollBars();
    updateEdit();
    viewport()->update();
}

void TCustomGridMy::setFixedCols(int count)
{
    // count - 1 at most, so one column always remains to scroll and hold the current cell.
    count = std::clamp(count, 0, m_colCount - 1);
    if (count == m_fixedCols)
        return;
    m_fixedCols = count;
    m_current.setX(std::max(m_current.x(), count));
    m_anchor.setX(std::max(m_anchor.x(), count));
    updateScrollBars();
    updateEdit();
    viewport()->update();
}

void TCustomGridMy::setFixedRows(int count)
{
    count = std::clamp(count, 0, m_rowCount - 1);
    if (count == m_fixedRows)
        return;
    m_fixedRows = count;
    m_current.setY(std::max(m_current.y(), count));
    m_anchor.setY(std::max(m_anchor.y(), count));
    updateScrollBars();
    updateEdit();
    viewport()->update();
}

int TCustomGridMy::colWidth(int col) const
{
    return col >= 0 && col < m_colCount ? m_colWidths.at(col) : 0;
}

void TCustomGridMy::setColWidth(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        return;
    width = std::max(width, 0);
    if (m_colWidths.at(col) == width)
        return;
    m_colWidths[col] = width;
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

int TCustomGridMy::rowHeight(int row) const
{
    return row >= 0 && row < m_rowCount ? m_rowHeights.at(row) : 0;
}

void TCustomGridMy::setRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        return;
    height = std::max(height, 0);
    if (m_rowHeights.at(row) == height)
        return;
    m_rowHeights[row] = height;
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void TCustomGridMy::setDefaultColWidth(int width)
{
    m_defaultColWidth = std::max(width, 0);
    m_colWidths.fill(m_defaultColWidth, m_colCount);
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void TCustomGridMy::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = std::max(height, 0);
    m_rowHeights.fill(m_defaultRowHeight, m_rowCount);
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

QString TCustomGridMy::cell(int col, int row) const
{
    return m_cells.value(cellKey(col, row));
}

void TCustomGridMy::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return;
    // Empty text removes the key, so m_cells holds only non-empty texts and cell() returns an
    // empty QString for the rest.
    if (text.isEmpty())
        m_cells.remove(cellKey(col, row));
    else
        m_cells.insert(cellKey(col, row), text);
    cellChanged(col, row);
}

void TCustomGridMy::cellChanged(int col, int row)
{
    // An editor-originated change (m_writingFromEditor) is not reloaded into the editor, which
    // would otherwise overwrite what is being typed.
    if (m_editor && !m_writingFromEditor && m_inplace == QPoint(col, row))
        m_editor->reload(cell(col, row));
    const QRect r = cellRect(col, row);
    // Cells out of view have an empty rect and need no repaint.
    if (!r.isEmpty())
        viewport()->update(r);
}

QStringList TCustomGridMy::rowStrings(int row) const
{
    QStringList list;
    list.reserve(m_colCount);
    for (int c = 0; c < m_colCount; ++c)
        list << cell(c, row);
    return list;
}

void TCustomGridMy::setRowStrings(int row, const QStringList &texts)
{
    // Texts beyond the column count are ignored; a shorter list leaves the remaining cells as they
    // were.
    const int n = std::min(int(texts.size()), m_colCount);
    for (int c = 0; c < n; ++c)
        setCell(c, row, texts.at(c));
}

QStringList TCustomGridMy::colStrings(int col) const
{
    QStringList list;
    list.reserve(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r)
        list << cell(col, r);
    return list;
}

void TCustomGridMy::setColStrings(int col, const QStringList &texts)
{
    const int n = std::min(int(texts.size()), m_rowCount);
    for (int r = 0; r < n; ++r)
        setCell(col, r, texts.at(r));
}

QString TCustomGridMy::displayText(int col, int row) const
{
    return cell(col, row);
}

bool TCustomGridMy::setCol(int col)
{
    return setCurrentCell(col, m_current.y());
}

bool TCustomGridMy::setRow(int row)
{
    return setCurrentCell(m_current.x(), row);
}

QRect TCustomGridMy::selection() const
{
    // With row selection, the selection covers every scrolling column of the rows between anchor
    // and current.
    if (m_options & goRowSelect)
        return QRect(QPoint(m_fixedCols, std::min(m_anchor.y(), m_current.y())),
                     QPoint(m_colCount - 1, std::max(m_anchor.y(), m_current.y())));
    return QRect(QPoint(std::min(m_anchor.x(), m_current.x()), std::min(m_anchor.y(), m_current.y())),
                 QPoint(std::max(m_anchor.x(), m_current.x()), std::max(m_anchor.y(), m_current.y())));
}

// --- geometry --------------------------------------------------------------

int TCustomGridMy::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < m_fixedCols; ++c)
        w += m_colWidths.at(c) + Line;
    return w;
}

int TCustomGridMy::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        h += m_rowHeights.at(r) + Line;
    return h;
}

int TCustomGridMy::colX(int col) const
{
    // Fixed columns are laid out from 0; the others start after fixedWidth and count only from
    // m_leftCol, so a scrolled-out column gives -1. With one fixed column of 64, m_leftCol 3 and
    // widths 64, column 4 lands at 65 + 65 = 130.
    if (col < 0 || col >= m_colCount)
        return -1;
    int x = 0;
    if (col < m_fixedCols) {
        for (int c = 0; c < col; ++c)
            x += m_colWidths.at(c) + Line;
    } else {
        if (col < m_leftCol)
            return -1;
        x = fixedWidth();
        for (int c = m_leftCol; c < col; ++c)
            x += m_colWidths.at(c) + Line;
    }
    // A column starting at or past the viewport's right edge counts as not visible.
    return x < viewport()->width() ? x : -1;
}

int TCustomGridMy::rowY(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return -1;
    int y = 0;
    if (row < m_fixedRows) {
        for (int r = 0; r < row; ++r)
            y += m_rowHeights.at(r) + Line;
    } else {
        if (row < m_topRow)
            return -1;
        y = fixedHeight();
        for (int r = m_topRow; r < row; ++r)
            y += m_rowHeights.at(r) + Line;
    }
    return y < viewport()->height() ? y : -1;
}

QRect TCustomGridMy::cellRect(int col, int row) const
{
    const int x = colX(col);
    const int y = rowY(row);
    if (x < 0 || y < 0)
        return QRect();
    // The width and height are cut at the viewport edge, so a partly visible cell gets only its
    // shown part.
    const int w = std::min(m_colWidths.at(col), viewport()->width() - x);
    const int h = std::min(m_rowHeights.at(row), viewport()->height() - y);
    if (w <= 0 || h <= 0)
        return QRect();
    return QRect(x, y, w, h);
}

QPoint TCustomGridMy::mouseToCell(const QPoint &pos) const
{
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= viewport()->width() || pos.y() >= viewport()->height())
        return QPoint(-1, -1);
    auto find = [](int p, int fixed, int first, int count, const QList<int> &sizes) {
        int start = 0;
        for (int i = 0; i < count; ++i) {
            // After the fixed lines the walk jumps to the first scrolled one: with fixed 1 and
            // first 5 it visits 0, 5, 6, and so on.
            if (i == fixed)
                i = first; // skip the scrolled-out lines
            if (i >= count)
                break;
            const int end = start + sizes.at(i) + Line;
            if (p < end)
                return i;
            start = end;
        }
        return -1;
    };
    const int c = find(pos.x(), m_fixedCols, m_leftCol, m_colCount, m_colWidths);
    const int r = find(pos.y(), m_fixedRows, m_topRow, m_rowCount, m_rowHeights);
    if (c < 0 || r < 0)
        return QPoint(-1, -1);
    return QPoint(c, r);
}

int TCustomGridMy::columnBorderAt(const QPoint &pos) const
{
    // Borders can be dragged only within the fixed header rows, and each border catches within 2
    // pixels either side.
    if (pos.y() < 0 || pos.y() >= fixedHeight())
        return -1;
    for (int c = 0; c < m_colCount; ++c) {
        const int x = colX(c);
        if (x < 0)
            continue;
        const int border = x + m_colWidths.at(c);
        if (pos.x() >= border - 2 && pos.x() <= border + 2)
            return c;
    }
    return -1;
}

bool TCustomGridMy::fullyVisible(int col, int row) const
{
    const int x = colX(col);
    const int y = rowY(row);
    return x >= 0 && y >= 0 && x + m_colWidths.at(col) <= viewport()->width()
        && y + m_rowHeights.at(row) <= viewport()->height();
}

int TCustomGridMy::maxLeftCol() const
{
    const int avail = viewport()->width() - fixedWidth();
    // Starting at -Line drops the line after the last column. With 200 pixels free and widths 64
    // the total runs 63, 128, 193 and stops before 258, so the last three columns fit.
    int used = -Line;
    int left = m_colCount;
    while (left > m_fixedCols && used + m_colWidths.at(left - 1) + Line <= avail) {
        used += m_colWidths.at(left - 1) + Line;
        --left;
    }
    // Clamped so the result is never a fixed column and never past the last column, even when no
    // column fits.
    return std::max(m_fixedCols, std::min(left, m_colCount - 1));
}

int TCustomGridMy::maxTopRow() const
{
    const int avail = viewport()->height() - fixedHeight();
    int used = -Line;
    int top = m_rowCount;
    while (top > m_fixedRows && used + m_rowHeights.at(top - 1) + Line <= avail) {
        used += m_rowHeights.at(top - 1) + Line;
        --top;
    }
    return std::max(m_fixedRows, std::min(top, m_rowCount - 1));
}

int TCustomGridMy::visibleColCount() const
{
    int n = 0;
    for (int c = m_leftCol; c < m_colCount && colX(c) >= 0; ++c)
        ++n;
    return n;
}

int TCustomGridMy::visibleRowCount() const
{
    int n = 0;
    for (int r = m_topRow; r < m_rowCount && rowY(r) >= 0; ++r)
        ++n;
    return n;
}

void TCustomGridMy::updateScrollBars()
{
    // Showing or hiding a scroll bar resizes the viewport, which calls back
    // here; the outer call repeats with the final size.
    if (m_updatingScrollBars) {
        m_scrollBarsDirty = true;
        return;
    }
    m_updatingScrollBars = true;
    // Four passes at most: bar visibility can keep changing the available room, and the loop stops
    // as soon as a pass stays clean.
    for (int pass = 0; pass < 4; ++pass) {
        m_scrollBarsDirty = false;
        const int maxLeft = maxLeftCol();
        const int maxTop = maxTopRow();
        horizontalScrollBar()->setRange(0, maxLeft - m_fixedCols);
        verticalScrollBar()->setRange(0, maxTop - m_fixedRows);
        // A page scrolls by one line less than is visible, at least 1, so one line stays in view.
        horizontalScrollBar()->setPageStep(std::max(1, visibleColCount() - 1));
        verticalScrollBar()->setPageStep(std::max(1, visibleRowCount() - 1));
        m_leftCol = m_fixedCols + horizontalScrollBar()->value();
        m_topRow = m_fixedRows + verticalScrollBar()->value();
        if (!m_scrollBarsDirty)
            break;
    }
    m_updatingScrollBars = false;
}

void TCustomGridMy::setLeftCol(int col)
{
    col = std::clamp(col, m_fixedCols, maxLeftCol());
    horizontalScrollBar()->setValue(col - m_fixedCols);
    // Re-read from the bar, which may clamp the value; setValue also triggers scrollContentsBy.
    m_leftCol = m_fixedCols + horizontalScrollBar()->value();
}

void TCustomGridMy::setTopRow(int row)
{
    row = std::clamp(row, m_fixedRows, maxTopRow());
    verticalScrollBar()->setValue(row - m_fixedRows);
    m_topRow = m_fixedRows + verticalScrollBar()->value();
}

void TCustomGridMy::clampInView(QPoint cell)
{
    if (cell.x() >= m_fixedCols && cell.x() < m_colCount) {
        int left = m_leftCol;
        if (cell.x() < left) {
            left = cell.x();
        } else {
            const int avail = viewport()->width() - fixedWidth();
            auto span = [this](int from, int to) {
                int w = -Line;
                for (int c = from; c <= to; ++c)
                    w += m_colWidths.at(c) + Line;
                return w;
            };
            // Moves the left column right one at a time until the span from it to the cell, lines
            // between included, fits the free width.
            while (left < cell.x() && span(left, cell.x()) > avail)
                ++left;
        }
        setLeftCol(left);
    }
    if (cell.y() >= m_fixedRows && cell.y() < m_rowCount) {
        int top = m_topRow;
        if (cell.y() < top) {
            top = cell.y();
        } else {
            const int avail = viewport()->height() - fixedHeight();
            auto span = [this](int from, int to) {
                int h = -Line;
                for (int r = from; r <= to; ++r)
                    h += m_rowHeights.at(r) + Line;
                return h;
            };
            while (top < cell.y() && span(top, cell.y()) > avail)
                ++top;
        }
        setTopRow(top);
    }
}

void TCustomGridMy::scrollContentsBy(int, int)
{
    // The pixel deltas are ignored; the grid scrolls by whole columns and rows derived from the
    // bar values.
    m_leftCol = m_fixedCols + horizontalScrollBar()->value();
    m_topRow = m_fixedRows + verticalScrollBar()->value();
    placeEditor();
    viewport()->update();
}

void TCustomGridMy::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    placeEditor();
}

void TCustomGridMy::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_editor)
        m_editor->setFont(font()); // the editor keeps the grid's font
}

// --- painting --------------------------------------------------------------

void TCustomGridMy::setDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    viewport()->update();
}

Qt::Alignment TCustomGridMy::editAlignment(int) const
{
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void TCustomGridMy::drawCell(QPainter &painter, int col, int row, const QRect &rect, int)
{
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(Qt::AlignLeft | Qt::AlignVCenter), displayText(col, row));
}

void TCustomGridMy::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QPalette &pal = palette();
    const int width = viewport()->width();
    const int height = viewport()->height();
    p.fillRect(event->rect(), pal.color(QPalette::Base));

    // Visible lines: the fixed ones, then from the first scrolled one on.
    auto visible = [](int fixed, int first, int count, const QList<int> &sizes, int limit) {
        QList<QPair<int, int>> lines; // index, start
        int pos = 0;
        // A line starting before the limit is included even when it runs past it, so the partly
        // visible last cell still paints.
        for (int i = 0; i < count && pos < limit; ++i) {
            if (i == fixed)
                i = first;
            if (i >= count)
                break;
            lines.append({i, pos});
            pos += sizes.at(i) + Line;
        }
        return lines;
    };
    const auto cols = visible(m_fixedCols, m_leftCol, m_colCount, m_colWidths, width);
    const auto rows = visible(m_fixedRows, m_topRow, m_rowCount, m_rowHeights, height);

    const QRect sel = selection();
    const bool active = isActiveControl();
    const bool rowSelect = m_options & goRowSelect;
    const bool editorShown = m_editor && m_editor->isVisible();
    const QColor fixedLine = pal.color(QPalette::Dark);
    const QColor cellLine = pal.color(QPalette::Midlight).darker(110);

    for (const auto &[r, y] : rows) {
        const int h = m_rowHeights.at(r);
        for (const auto &[c, x] : cols) {
            const int w = m_colWidths.at(c);
            const QRect rect(x, y, w, h);
            // The cell is widened by its line so a repaint of just that line still redraws it.
            if (!rect.adjusted(0, 0, Line, Line).intersects(event->rect()))
                continue;
            const bool fixed = c < m_fixedCols || r < m_fixedRows;
            int state = fixed ? Fixed : 0;
            if (!fixed && sel.contains(c, r))
                state |= Selected;
            if (!fixed && active && QPoint(c, r) == m_current)
                state |= Focused;
            // In the focused cell only the focus frame marks it, except under row selection, where
            // the whole row is highlighted.
            const bool highlight = (state & Selected) && (!(state & Focused) || rowSelect);

            QColor bg = fixed ? pal.color(QPalette::Button) : pal.color(QPalette::Base);
            if (highlight)
                bg = pal.color(QPalette::Highlight);
            p.fillRect(rect, bg);
            const bool vLine = fixed ? m_options & goFixedVertLine : m_options & goVertLine;
            const bool hLine = fixed ? m_options & goFixedHorzLine : m_options & goHorzLine;
            const QColor lineColor = fixed ? fixedLine : cellLine;
            // With lines off, the strip is painted in the base colour so old lines do not stay on
            // screen.
            p.fillRect(QRect(x + w, y, Line, h + Line), vLine ? lineColor : pal.color(QPalette::Base));
            p.fillRect(QRect(x, y + h, w + Line, Line), hLine ? lineColor : pal.color(QPalette::Base));

            if (m_defaultDrawing) {
                p.save();
                p.setClipRect(rect);
                p.setPen(pal.color(fixed ? QPalette::ButtonText
                                         : highlight ? QPalette::HighlightedText : QPalette::Text));
                drawCell(p, c, r, rect, state);
                p.restore();
            }
            // The focus frame is left out while the in-place editor covers the cell and under row
            // selection.
            if ((state & Focused) && !rowSelect && !editorShown) {
                QStyleOptionFocusRect o;
                o.initFrom(this);
                o.rect = rect.adjusted(1, 1, -1, -1);
                o.backgroundColor = bg;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
            }
            if (OnDrawCell) {
                p.save();
                // OnDrawCell runs after the default text, between save and restore, so its pen or
                // clip changes do not reach the next cell.
                OnDrawCell(p, c, r, rect);
                p.restore();
            }
        }
    }
}
