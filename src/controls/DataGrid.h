#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class ClientDataSet;
class QScrollBar;
class QTableView;

// One column of a DataGrid as its owner describes it (a layout column).
struct DataGridColumn
{
    // The values layouts store; any other value shows as Left.
    enum Alignment : quint8 { Left = 0, Right = 1, Center = 2 };

    QString fieldName;            // dataset field, matched without regard to case;
                                  // a field the dataset lacks shows empty cells
    QString title;                // column title
    int width = 80;               // pixels
    Alignment alignment = Left;
    bool checkBox = false;        // shown as a check box: 1 checked, 0 unchecked,
                                  // anything else (NULL) greyed
    bool visible = true;
};

// The read-only data grid of the list, statement and chart windows, over a
// client dataset:
//
// - Columns come from a list of DataGridColumn; the user can resize and move
//   them, and columnsInDisplayOrder() reads them back in the order shown,
//   with their widths (a hidden column keeps the width it was given).
//   Columns are addressed by their index in the list given to setColumns(),
//   which does not change when the user moves them.
// - Whole rows are selected; a marker in the row indicator at the left shows
//   the current row. The current row is the dataset's cursor, both ways:
//   moving in the grid calls ClientDataSet::setRecNo, and moving the cursor
//   (setRecNo, locate, a reload) moves the grid. Windows react to the
//   dataset's currentChanged signal.
// - Title clicks reach the owner as titleClicked(fieldName); titles can be
//   changed afterwards (sort arrows).
// - The first frozenColumnCount() visible columns stay in place while the
//   others scroll sideways.
// - One optional footer row under the data: per column empty, a static text
//   (centred, e.g. "合计") or the sum of the column's field over the
//   dataset's visible rows, formatted with the field's display format. It
//   follows widths, order and scrolling, and sums are recomputed only when
//   the dataset reports a change.
//
// Options switch the title buttons, check boxes and frozen columns; a grid
// without them is the plain grid of the account-set list.
//
// The parts for tests and context menus: view() is the table view (object
// name "GridView"), frozenView() the overlay of the frozen columns
// ("FrozenView"), footer() the footer row ("Footer"), horizontalScrollBar()
// the scroll bar under it ("HorizontalScrollBar"). Do not give these views
// another model. A popup menu goes on the DataGrid itself (for example with
// Qt::CustomContextMenu): right clicks in the view reach it, after the row
// under the mouse became current.
//
// Export to .xls: exportGridToXls() in GridExport.h.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    enum Option {
        TitleButtons = 0x1,    // titles are buttons: titleClicked
        CheckBoxColumns = 0x2, // columns marked checkBox show check boxes
        FrozenColumns = 0x4,   // frozenColumnCount() takes effect
    };
    Q_DECLARE_FLAGS(Options, Option)

    enum class FooterKind { None, Text, Sum };

    // A grid with all options.
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    Options options() const;
    void setOptions(Options options);

    // Not owned; nullptr detaches the grid (an empty grid with its columns).
    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const;

    // Columns: replaces all columns, in this display order, and clears the
    // footer contents.
    void setColumns(const QList<DataGridColumn> &columns);
    void clearColumns() { setColumns({}); }
    int columnCount() const;
    // With the current title and width.
    DataGridColumn column(int index) const;
    int columnIndex(QStringView fieldName) const; // without regard to case; -1 if none
    QList<DataGridColumn> columnsInDisplayOrder() const;
    int displayPosition(int index) const; // -1 for a bad index
    int columnAt(int position) const;     // index of the column at a display position; -1 if none
    // Moves a column as the user does by dragging its title.
    void moveColumn(int fromPosition, int toPosition);
    QString columnTitle(int index) const;
    void setColumnTitle(int index, const QString &title);
    int columnWidth(int index) const;
    void setColumnWidth(int index, int width);
    bool isColumnVisible(int index) const;
    void setColumnVisible(int index, bool visible);

    // Visible columns counted from the left in display order.
    int frozenColumnCount() const;
    void setFrozenColumnCount(int count);

    // The footer row.
    bool isFooterVisible() const;
    void setFooterVisible(bool visible);
    void setFooterText(int index, const QString &text); // static, centred
    void setFooterSum(int index);                       // sum of the column's field
    void clearFooter(int index);
    void clearFooters();
    FooterKind footerKind(int index) const;
    // What the footer shows for a column now.
    QString footerText(int index) const;
    // Where a column's footer cell is drawn, in footer() coordinates; empty
    // when the column is hidden or scrolled out of view.
    QRect footerCellRect(int index) const;

    // The dataset's cursor; -1 without rows.
    int currentRow() const;
    void setCurrentRow(int row);

    int rowHeight() const;
    void setRowHeight(int height);

    // The text a cell shows ("" for check boxes).
    QString cellText(int row, int index) const;

    QTableView *view() const;
    QTableView *frozenView() const;
    QWidget *footer() const;
    // The horizontal scroll bar under the footer.
    QScrollBar *horizontalScrollBar() const;

Q_SIGNALS:
    // A title was clicked (TitleButtons only).
    void titleClicked(const QString &fieldName);
    void rowDoubleClicked(int row);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataGrid::Options)
