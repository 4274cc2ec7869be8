/*
 * Maps viewport points to cells by scanning the rectangles of row 0 for columns and of column 0
 * for rows; a point that matches no scanned cell falls to the last column or row.
 */
#include "controls/MyStringGrid.h"

TMyStringGrid::TMyStringGrid(QWidget *parent) : TCustomGridMy(parent) {}

int TMyStringGrid::GetColByCX(int AX) const
{
    // The last column is never tested: it is the fallback, so a point left of column 0 also lands
    // there.
    for (int c = 0; c <= colCount() - 2; ++c) {
        const QRect r = cellRect(c, 0);
        if (!r.isEmpty() && r.left() <= AX && AX < r.left() + r.width())
            return c;
    }
    return colCount() - 1;
}

int TMyStringGrid::GetRowByCY(int AY) const
{
    for (int row = 0; row <= rowCount() - 2; ++row) {
        const QRect r = cellRect(0, row);
        if (!r.isEmpty() && r.top() < AY && AY < r.top() + r.height())
            return row;
    }
    return rowCount() - 1;
}

void TMyStringGrid::GetCellByCoordinate(int AX, int AY, int &ARow, int &ACol) const
{
    ARow = GetRowByCY(AY);
    ACol = GetColByCX(AX);
}
