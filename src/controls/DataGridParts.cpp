/*
 * Provides the small widgets a DataGrid is built from. These are a table view that keeps scrolling
 * clear of a frozen-column overlay, a vertical header that marks the current row, a delegate that
 * paints check-box cells as a centred box, and a footer that leaves its painting to a callback.
 * The view and the footer report to their owner through std::function members that it sets, and
 * each is checked for emptiness before it is called.
 */
#include "controls/DataGrid_p.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

void DataGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // The position is taken before the base class scrolls, so that a target in a frozen column can
    // undo the horizontal move.
    const int before = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    // With no overlay width or no isFrozen callback, the base behaviour stands.
    if (frozenWidth <= 0 || !isFrozen)
        return;
    if (isFrozen(index.column())) {
        // The overlay shows it already; only the rows scroll.
        horizontalScrollBar()->setValue(before);
        return;
    }
    // A scrollable column that lands under the overlay is moved right by the hidden part. Example:
    // overlay 120 pixels wide, column at x 80: the bar goes back by 40, so the column starts at
    // 120.
    const int x = columnViewportPosition(index.column());
    if (x < frozenWidth)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth - x));
}

void DataGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The owner is told after both resizes and geometry updates, so it can re-place whatever
    // depends on the view's size.
    if (geometryChanged)
        geometryChanged();
}

void DataGridView::updateGeometries()
{
    QTableView::updateGeometries();
    if (geometryChanged)
        geometryChanged();
}

RowIndicatorHeader::RowIndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // Fixed sections keep the default section size, which sizeHint also reports.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
}

void RowIndicatorHeader::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    // The whole viewport is repainted, which covers both the old marker row and the new one.
    viewport()->update();
}

QSize RowIndicatorHeader::sizeHint() const
{
    // Fixed, and cheap with many rows: nothing is measured.
    return QSize(14, defaultSectionSize());
}

void RowIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The style may leave an empty clip behind (it restores "no clip" as an
    // empty region), so the section is drawn within save/restore.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Only the current row gets the marker. It is drawn after the section's restore, so the clip
    // the style may leave behind cannot hide it.
    if (logicalIndex != m_current)
        return;
    // A right-pointing triangle 5 pixels wide and 9 high, centred in the section.
    const QPointF c = QRectF(rect).center();
    QPainterPath arrow;
    arrow.moveTo(c.x() - 2.5, c.y() - 4.5);
    arrow.lineTo(c.x() + 2.5, c.y());
    arrow.lineTo(c.x() - 2.5, c.y() + 4.5);
    arrow.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(arrow, palette().color(QPalette::ButtonText));
    painter->restore();
}

void CheckBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant state = index.data(Qt::CheckStateRole);
    // Cells with no check state, such as those of ordinary columns, are painted the usual way.
    if (!state.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The item background is drawn with neither its own indicator nor text. The box is then drawn
    // on its own, centred in the cell instead of at the usual check position.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    QStyleOptionViewItem box(option);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w));
    box.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, size, option.rect);
    // Focus is taken out of the box's state, so the indicator itself is not drawn as focused.
    box.state = option.state & ~QStyle::State_HasFocus;
    switch (Qt::CheckState(state.toInt())) {
    case Qt::Checked:
        box.state |= QStyle::State_On;
        break;
    case Qt::Unchecked:
        box.state |= QStyle::State_Off;
        break;
    // PartiallyChecked, which the model gives for null and unexpected values, is drawn as the
    // no-change state.
    default:
        box.state |= QStyle::State_NoChange;
        break;
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
}

void DataGridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Until the owner sets the paint callback the footer draws nothing.
    if (paint)
        paint(p);
}
