#pragma once

#include "controls/CustomGridMy.h"

// The plain string grid with the same drop-down editor and events as
// TMyStringGrid2 (ButtonWidth, DropDownRows, OnGetEditStyle,
// OnGetPickListitems, OnEditButtonClick in TCustomGridMy), and lookups of
// cells by viewport coordinates. Cells scrolled out of view have empty
// rectangles and are skipped by the lookups.
class TMyStringGrid : public TCustomGridMy
{
    Q_OBJECT
public:
    explicit TMyStringGrid(QWidget *parent = nullptr);

    // The first column of 0..colCount()-2 whose rectangle in row 0 satisfies
    // left <= AX < right; otherwise the last column.
    int GetColByCX(int AX) const;
    // The first row of 0..rowCount()-2 whose rectangle in column 0 satisfies
    // top < AY < bottom (both strict, so the top pixel of a row does not
    // count); otherwise the last row.
    int GetRowByCY(int AY) const;
    // Both of the above.
    void GetCellByCoordinate(int AX, int AY, int &ARow, int &ACol) const;
};
