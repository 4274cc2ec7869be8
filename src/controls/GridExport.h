#pragma once

#include <QString>

class DataGrid;

// Writes a data grid to an .xls workbook (one sheet "Sheet1"), as the grid
// shows it: the visible columns in display order with their titles and
// widths, then every row of the dataset (its visible rows), then the footer
// row when the grid shows one. Texts are written as shown; numbers as
// numbers with the field's display format as the cell format (so the
// column's decimals); dates and timestamps as dates; check-box columns as
// their 1 / 0 values.
//
// The file is replaced only when it was written completely. On failure the
// function returns false and, when asked, a message for the user; a sheet
// too large for the format is refused before anything is written.
bool exportGridToXls(const DataGrid &grid, const QString &path, QString *error = nullptr);

// The Excel format code for a display format of the program's formatter:
// "0." (no decimals) becomes "0", 'quoted' literals become "quoted";
// for dates, minutes "n" become "m". Exposed for tests.
QString excelNumberFormat(const QString &displayFormat);
QString excelDateFormat(const QString &displayFormat);
