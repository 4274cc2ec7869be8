#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QStringList>

#include <functional>

class QMenu;
class TInplaceEditListMy;

// How the in-place editor of a cell looks: a plain edit, an edit with an
// ellipsis button (OnEditButtonClick), or an edit with a drop-down pick list.
enum class EditStyle : int { Simple = 0, Ellipsis = 1, PickList = 2 };

// The program's own grid of text cells, the base of TMyStringGrid2 and
// TMyStringGrid. It behaves like the classic string grid the windows were
// designed around:
//
// - Cells are addressed (col, row), column first. Rows 0..fixedRows()-1 and
//   columns 0..fixedCols()-1 are fixed: they never scroll and never become
//   current. Text is stored sparsely; a cell never written reads as "".
// - The grid scrolls by whole cells (leftCol(), topRow()). Coordinates are
//   those of the viewport, where the cells are painted; cellRect() is empty
//   for a cell that is scrolled out of view.
// - Moving the current cell, by keyboard, mouse, setCol()/setRow() or
//   setCurrentCell(), first raises OnSelectCell with the target while col()
//   and row() still give the old cell; the handler may refuse the move.
// - The in-place editor (object name "InplaceEdit") writes every change of
//   its text straight into its cell, so the cell holds what the user typed
//   even before the editor closes. A write to the edited cell from anywhere
//   else reloads the editor. Its button has the object name "EditButton",
//   the drop-down list the object name "PickList".
//
// Events are plain callbacks named after the events the windows handle; an
// empty callback is not called, so assigning {} detaches a handler.
class TCustomGridMy : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int ButtonWidth READ buttonWidth WRITE setButtonWidth)
    Q_PROPERTY(int DropDownRows READ dropDownRows WRITE setDropDownRows)
public:
    enum Option : unsigned {
        goFixedVertLine = 0x0001,    // vertical lines between fixed cells
        goFixedHorzLine = 0x0002,    // horizontal lines between fixed cells
        goVertLine = 0x0004,         // vertical lines between the other cells
        goHorzLine = 0x0008,         // horizontal lines between the other cells
        goRangeSelect = 0x0010,      // Shift+arrows / Shift+click select a block
        goColSizing = 0x0020,        // column borders in the fixed rows can be dragged
        goEditing = 0x0040,          // cells may be edited
        goTabs = 0x0080,             // Tab and Shift+Tab move between cells
        goRowSelect = 0x0100,        // the whole current row is selected; no editing
        goAlwaysShowEditor = 0x0200, // the editor opens on the current cell without a keystroke
        goTabAppendsRow = 0x0400,    // Tab past the last cell adds a row and goes there; without
                                     // it Tab goes on at the first row
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit TCustomGridMy(QWidget *parent = nullptr);
    ~TCustomGridMy() override;

    // Size. Changing a count keeps the cells (and widths) that remain; cells
    // outside the new size are gone. The fixed counts stay below the counts.
    int colCount() const { return m_colCount; }
    void setColCount(int count);
    int rowCount() const { return m_rowCount; }
    void setRowCount(int count);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int count);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int count);

    // Widths and heights in pixels, without the one-pixel grid line.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int width);  // applies to every column
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height); // applies to every row

    // Cells.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // A row (one entry per column) or a column (one entry per row) as a list.
    // Writing puts list entry i into cell i, as far as both reach; cells
    // beyond the list keep their text. Writing the list read from one row to
    // another copies that row's cells at once.
    QStringList rowStrings(int row) const;
    void setRowStrings(int row, const QStringList &texts);
    QStringList colStrings(int col) const;
    void setColStrings(int col, const QStringList &texts);

    // The current cell. setCol, setRow and setCurrentCell move it as the user
    // does: OnSelectCell first (unless raiseSelectCell is false), and nothing
    // happens when the handler refuses. They return whether the cell moved.
    int col() const { return m_current.x(); }
    int row() const { return m_current.y(); }
    bool setCol(int col);
    bool setRow(int row);
    bool setCurrentCell(int col, int row, bool raiseSelectCell = true);
    // The selected block, x = columns and y = rows (the current cell alone
    // without goRangeSelect; the whole row with goRowSelect).
    QRect selection() const;

    // Scrolling.
    int leftCol() const { return m_leftCol; }
    void setLeftCol(int col);
    int topRow() const { return m_topRow; }
    void setTopRow(int row);
    int visibleColCount() const; // non-fixed columns at least partly in view
    int visibleRowCount() const;

    // Geometry in viewport coordinates: x from left to right edge exclusive
    // (QRect::left() + width()), clipped to the viewport; empty when the
    // cell is scrolled out of view or lies beyond the visible area.
    QRect cellRect(int col, int row) const;
    // The cell under a point (a grid line counts with the cell before it);
    // (-1, -1) when there is none.
    QPoint mouseToCell(const QPoint &pos) const;

    // The most characters the editor takes in a column (0: no limit); a cell
    // that already holds more is shown whole, never cut. The editor refuses a
    // character outside the BMP whole, as the window's line edits do.
    int colMaxLength(int col) const { return m_colMaxLengths.value(col, 0); }
    void setColMaxLength(int col, int length);

    Options options() const { return m_options; }
    void setOptions(Options options);

    // The editor.
    bool editorMode() const { return m_editorMode; }
    void setEditorMode(bool on);
    void showEditor() { setEditorMode(true); }
    void hideEditor() { setEditorMode(false); }
    // Created on first use; nullptr before. Owned by the grid.
    TInplaceEditListMy *inplaceEditor() const { return m_editor; }
    // Width of the editor's button; 0 or less keeps the editor's default,
    // the width of a vertical scroll bar.
    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    // Rows the pick list shows before it scrolls (default 8); 0 or less keeps
    // the editor's default.
    int dropDownRows() const { return m_dropDownRows; }
    void setDropDownRows(int rows);

    // Shown on a right click (after OnMouseDown); nullptr for none.
    QMenu *popupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // With default drawing off only backgrounds, lines and OnDrawCell paint.
    bool defaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool on);

    // The text a cell shows; the stored text unless a grid adds its own.
    virtual QString displayText(int col, int row) const;

    // Events raised to the owner.
    // The current cell is about to move to (col, row); clear canSelect to refuse.
    std::function<void(int col, int row, bool &canSelect)> OnSelectCell;
    // The editor is shown for (col, row); style arrives as Simple.
    std::function<void(int col, int row, EditStyle &style)> OnGetEditStyle;
    // The pick list opens for the first time at (col, row), or its last answer was empty.
    std::function<void(int col, int row, QStringList &items)> OnGetPickListitems;
    // The ellipsis button (or Ctrl+Enter) of the current cell.
    std::function<void(TCustomGridMy *sender, int col, int row)> OnEditButtonClick;
    // Any key pressed in the grid or its editor, before the grid acts on it.
    // Set key to 0 to swallow it, or to another key (Qt::Key_Tab, …) to have
    // the grid act as for that key. Shift+Tab arrives as Qt::Key_Backtab.
    std::function<void(int &key, Qt::KeyboardModifiers modifiers)> OnKeyPress;
    // A mouse button pressed over the cells, after the grid acted on it
    // (viewport coordinates).
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)> OnMouseDown;
    // The focus left the grid (its editor and pick list count as the grid).
    std::function<void()> OnExit;
    // After a cell was drawn.
    std::function<void(QPainter &painter, int col, int row, const QRect &rect)> OnDrawCell;

protected:
    enum CellState { Fixed = 0x1, Selected = 0x2, Focused = 0x4 };

    // Draws the text of a cell (when default drawing is on). The background
    // and grid lines are already painted. rect has the cell's size.
    virtual void drawCell(QPainter &painter, int col, int row, const QRect &rect, int state);
    // Alignment of the editor's text in a column.
    virtual Qt::Alignment editAlignment(int col) const;
    // Called after the column or row count changed.
    virtual void sizeChanged() {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TInplaceEditListMy;

    // OnKeyPress; false when the owner swallowed the key.
    bool fireKeyPress(int &key, Qt::KeyboardModifiers modifiers);
    // Keys of the grid and of its editor (after OnKeyPress); true when the grid used the key.
    bool processKey(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool fromEditor);
    void moveByTab(bool backwards);
    bool moveCurrent(int col, int row, bool moveAnchor, bool raiseSelectCell);
    void focusCell(int col, int row, bool moveAnchor);
    void clampInView(QPoint cell);

    int fixedWidth() const;
    int fixedHeight() const;
    int colX(int col) const; // left edge in the viewport, -1 when not shown
    int rowY(int row) const;
    int maxLeftCol() const;
    int maxTopRow() const;
    bool fullyVisible(int col, int row) const;
    void updateScrollBars();
    int columnBorderAt(const QPoint &pos) const; // column whose right border is under pos, -1

    bool isActiveControl() const;
    bool belongsToGrid(const QWidget *widget) const;
    bool canEditShow() const;
    void updateEdit();  // the editor follows the current cell and the options
    void hideEdit();    // hides the editor, its text written back
    void loadEditor();
    void placeEditor();
    void editorTextChanged(const QString &text);
    void getPickListItems(QStringList &items);
    void editButtonClicked();
    void cellChanged(int col, int row);

    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    QList<int> m_colWidths;
    QList<int> m_rowHeights;
    QHash<qint64, QString> m_cells;
    QHash<int, int> m_colMaxLengths;
    QPoint m_current{1, 1};
    QPoint m_anchor{1, 1};
    int m_leftCol = 1;
    int m_topRow = 1;
    Options m_options = Options(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    bool m_defaultDrawing = true;

    TInplaceEditListMy *m_editor = nullptr;
    bool m_editorMode = false;
    QPoint m_inplace{-1, -1}; // the cell the editor holds
    bool m_writingFromEditor = false;
    bool m_inSelectCell = false;
    bool m_movingEditor = false; // focus hops between grid and editor meanwhile
    const QKeyEvent *m_editorKey = nullptr; // a key the editor is handling, not to be handled twice
    bool m_updatingScrollBars = false;
    bool m_scrollBarsDirty = false;
    int m_buttonWidth = 0;
    int m_dropDownRows = 8;
    QMenu *m_popupMenu = nullptr;

    int m_sizingCol = -1;
    int m_sizingStartX = 0;
    int m_sizingStartWidth = 0;
    bool m_mouseSelecting = false;
    QMetaObject::Connection m_focusWatch;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomGridMy::Options)
