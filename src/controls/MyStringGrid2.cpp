/*
 * Draws the line grid: displayText supplies the row numbers and corner title of column 0, drawCell
 * places text by the per-column alignment codes, and editAlignment turns the same codes into Qt
 * flags.
 */
#include "controls/MyStringGrid2.h"

#include <QPainter>

TMyStringGrid2::TMyStringGrid2(QWidget *parent) : TCustomGridMy(parent)
{
    // One entry per column, all 0 (left); sizeChanged resizes the list when colCount changes.
    m_alignments.fill(0, colCount());
}

void TMyStringGrid2::setXuHaoLieBiaoTi(const QString &title)
{
    m_xuHaoLieBiaoTi = title;
    viewport()->update();
}

int TMyStringGrid2::colAlignment(int col) const
{
    if (col < 0 || col >= colCount())
        col = 0;
    return m_alignments.value(col, 0);
}

void TMyStringGrid2::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= colCount())
        return;
    m_alignments[col] = alignment;
    viewport()->update();
}

void TMyStringGrid2::sizeChanged()
{
    m_alignments.resize(colCount(), 0);
}

void TMyStringGrid2::DelContent()
{
    for (int r = 1; r < rowCount(); ++r) {
        for (int c = 1; c < colCount(); ++c) {
            if (!cell(c, r).isEmpty())
                setCell(c, r, QString());
        }
    }
}

QString TMyStringGrid2::displayText(int col, int row) const
{
    if (col != 0)
        return cell(col, row);
    if (row == 0)
        return m_xuHaoLieBiaoTi;
    // With one fixed row, row 3 shows "3"; rows inside the fixed band other than row 0 keep their
    // stored cell.
    if (row >= fixedRows())
        return QString::number(row);
    return cell(col, row);
}

Qt::Alignment TMyStringGrid2::editAlignment(int col) const
{
    switch (colAlignment(col)) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void TMyStringGrid2::drawCell(QPainter &painter, int col, int row, const QRect &rect, int)
{
    const QString text = displayText(col, row);
    const int a = colAlignment(col);
    QRect r = rect;
    int flags = Qt::AlignVCenter;
    if (col == 0 || row == 0 || a == 2) {
        flags |= Qt::AlignHCenter;
    } else if (a == 1) {
        // The cell's right pixel is left+width-1, two less leaves a margin: a cell at 10 of width
        // 50 ends its text at 57.
        r.setRight(rect.left() + rect.width() - 1 - 2);
        flags |= Qt::AlignRight;
    } else {
        r.setLeft(rect.left() + 2);
        flags |= Qt::AlignLeft;
    }
    painter.drawText(r, flags, text);
}
