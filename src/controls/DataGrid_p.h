#pragma once

// Inner parts of DataGrid; not for use elsewhere.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

// The main table view: keeps the frozen overlay in place and never scrolls a
// frozen column out from under it.
class DataGridView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

    std::function<void()> geometryChanged;
    std::function<bool(int column)> isFrozen;
    int frozenWidth = 0;

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
};

// The row indicator: an empty narrow header with a marker at the current row.
class RowIndicatorHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit RowIndicatorHeader(QWidget *parent);

    void setCurrentRow(int row);
    int currentRow() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_current = -1;
};

// Paints check-box columns as a centred box.
class CheckBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The footer row; the grid paints it.
class DataGridFooter : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::function<void(QPainter &)> paint;

protected:
    void paintEvent(QPaintEvent *event) override;
};
