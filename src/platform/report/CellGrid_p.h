#pragma once

#include "PreparedReport.h"

// Spreadsheet exports place each text of the prepared pages into a cell by
// its position: the distinct left and right edges become columns, the top
// and bottom edges of each page become rows (pages follow one another down
// the sheet), and a text spanning several becomes a merged cell.
struct GridCell
{
    int row = 0, column = 0;
    int rowSpan = 1, columnSpan = 1;
    const PreparedItem *item = nullptr;
};

struct CellGrid
{
    QList<double> columnWidths; // mm
    QList<double> rowHeights;   // mm
    QList<GridCell> cells;      // in row, then column order; never overlapping
};

CellGrid buildCellGrid(const QList<PreparedPage> &pages);

// The text of a cell as a number when it reads as one ("12", "-3.50",
// "1,234.50"), with the number format that shows it the same way ("0.00",
// "#,##0.00"); texts like "007" stay text.
bool cellNumber(const QString &text, double *value, QString *format = nullptr);
