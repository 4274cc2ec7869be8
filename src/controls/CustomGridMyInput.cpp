/*
 * Handles moving the current cell, the grid's keys and mouse, and the life of the in-place editor.
 * A key goes through keyPressEvent, then fireKeyPress (OnKeyPress may swallow or remap it), then
 * processKey, which works out a target cell and passes it to focusCell. Mouse clicks reach
 * moveCurrent or focusCell the same way. moveCurrent raises OnSelectCell and moves m_current and
 * m_anchor; updateEdit then asks canEditShow whether the editor belongs on screen, creates it on
 * first use, reloads it when the cell changed and places it. hideEdit writes the editor's text
 * back into its cell before hiding it, and m_movingEditor marks the focus hops made in between.
 */
#include "controls/CustomGridMy.h"

#include "controls/InplaceEditListMy.h"
#include "platform/host/WholeCharacters.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

// Moving the current cell, keys, mouse and the in-place editor.

bool TCustomGridMy::setCurrentCell(int col, int row, bool raiseSelectCell)
{
    // Fixed or out-of-range targets are refused without raising OnSelectCell: in the default 5x5
    // grid with one fixed row and column, (0, 2) returns false.
    if (col < m_fixedCols || col >= m_colCount || row < m_fixedRows || row >= m_rowCount)
        return false;
    // Asking for the cell that is already current counts as success, raises no OnSelectCell and
    // leaves the editor alone.
    if (QPoint(col, row) == m_current)
        return true;
    if (!moveCurrent(col, row, true, raiseSelectCell))
        return false;
    updateEdit();
    return true;
}

// moveAnchor false keeps the anchor, so the block grows from it; raiseSelectCell false skips
// OnSelectCell. Returns false only when the move is refused or the target became invalid.
bool TCustomGridMy::moveCurrent(int col, int row, bool moveAnchor, bool raiseSelectCell)
{
    if (raiseSelectCell && OnSelectCell) {
        bool canSelect = true;
        // While this flag is set, setOptions called from the handler leaves the editor for the
        // cell it is moving to.
        m_inSelectCell = true;
        OnSelectCell(col, row, canSelect);
        m_inSelectCell = false;
        // The handler may have refused, or changed the grid under us.
        if (!canSelect || col < m_fixedCols || col >= m_colCount || row < m_fixedRows || row >= m_rowCount) {
            // The current cell stays, but options the handler changed still have to reach the
            // editor.
            updateEdit();
            return false;
        }
    }
    m_current = QPoint(col, row);
    // Without goAlwaysShowEditor every move closes the editor and turns the mode off. hideEdit
    // still writes into the old cell, because m_inplace has not moved yet.
    if (!(m_options & goAlwaysShowEditor)) {
        m_editorMode = false;
        hideEdit();
    }
    // Without goRangeSelect the anchor always follows, so the selection stays a single cell.
    if (moveAnchor || !(m_options & goRangeSelect))
        m_anchor = m_current;
    // Row select pins both points to the first non-fixed column: with one fixed column, a move to
    // (3, 2) ends at (1, 2).
    if (m_options & goRowSelect) {
        m_current.setX(m_fixedCols);
        m_anchor.setX(m_fixedCols);
    }
    clampInView(m_current);
    viewport()->update();
    return true;
}

void TCustomGridMy::focusCell(int col, int row, bool moveAnchor)
{
    if (moveCurrent(col, row, moveAnchor, true))
        updateEdit();
}

// Tab walks row by row. In a 5x5 grid with one fixed row and column, forward from (4, 2) gives (1,
// 3), and from (4, 4) it gives (1, 1); with goTabAppendsRow the grid grows to 6 rows and the
// target is (1, 5). Backwards from (1, 1) gives (4, 4).
void TCustomGridMy::moveByTab(bool backwards)
{
    QPoint next = m_current;
    if (backwards) {
        next.rx() -= 1;
        if (next.x() < m_fixedCols) {
            next.setX(m_colCount - 1);
            next.ry() -= 1;
            if (next.y() < m_fixedRows)
                next.setY(m_rowCount - 1);
        }
    } else {
        next.rx() += 1;
        if (next.x() >= m_colCount) {
            next.setX(m_fixedCols);
            next.ry() += 1;
            if (next.y() >= m_rowCount) {
                // A grid that grows never wraps to its first row, where typing
                // would replace what is there.
                if (m_options & goTabAppendsRow)
                    setRowCount(m_rowCount + 1);
                else
                    next.setY(m_fixedRows);
            }
        }
    }
    // With only one movable cell the target equals the current cell and nothing happens.
    if (next != m_current)
        focusCell(next.x(), next.y(), true);
}

bool TCustomGridMy::fireKeyPress(int &key, Qt::KeyboardModifiers modifiers)
{
    if (OnKeyPress)
        OnKeyPress(key, modifiers);
    // The handler may rewrite key in place; 0 means it swallowed the key.
    return key != 0;
}

// fromEditor is true for keys coming from the open editor, which handles typed characters itself,
// so typing does not reopen it.
bool TCustomGridMy::processKey(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool fromEditor)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool rowSelect = m_options & goRowSelect;
    const bool editing = (m_options & goEditing) && !rowSelect;
    // Shift extends the block only with goRangeSelect; otherwise the anchor moves too.
    const bool moveAnchor = !(shift && (m_options & goRangeSelect));
    // Page keys move by the visible rows minus one, at least one: with 10 rows in view, PageDown
    // goes 9 rows down.
    const int page = std::max(1, visibleRowCount() - 1);
    QPoint target = m_current;

    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab without goTabs, and Alt+Tab, are left to the base class.
        if (!(m_options & goTabs) || (modifiers & Qt::AltModifier))
            return false;
        // Shift+Tab can also arrive as Key_Tab with Shift; both go backwards.
        moveByTab(key == Qt::Key_Backtab || shift);
        return true;
    case Qt::Key_Up:
        target.ry() -= 1;
        break;
    case Qt::Key_Down:
        target.ry() += 1;
        break;
    case Qt::Key_Left:
        // With row select the column is pinned, so Left and Right scroll the view instead of
        // moving the cell.
        if (rowSelect) {
            setLeftCol(m_leftCol - 1);
            return true;
        }
        target.rx() -= 1;
        break;
    case Qt::Key_Right:
        if (rowSelect) {
            setLeftCol(m_leftCol + 1);
            return true;
        }
        target.rx() += 1;
        break;
    case Qt::Key_PageUp:
        target.ry() -= page;
        break;
    case Qt::Key_PageDown:
        target.ry() += page;
        break;
    case Qt::Key_Home:
        // Ctrl goes to the corner; with row select, to the first row; otherwise to the first
        // column of the current row.
        if (ctrl)
            target = QPoint(m_fixedCols, m_fixedRows);
        else if (rowSelect)
            target.setY(m_fixedRows);
        else
            target.setX(m_fixedCols);
        break;
    case Qt::Key_End:
        if (ctrl)
            target = QPoint(m_colCount - 1, m_rowCount - 1);
        else if (rowSelect)
            target.setY(m_rowCount - 1);
        else
            target.setX(m_colCount - 1);
        break;
    case Qt::Key_F2:
        if (!editing)
            return false;
        // The editor turns off only when the mode is on and it is visible; with the mode on but
        // the editor hidden (for example scrolled away), F2 tries again to show it.
        setEditorMode(!m_editorMode || !(m_editor && m_editor->isVisible()));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!editing)
            return false;
        // In an open editor, Enter selects all of its text rather than closing it.
        if (m_editor && m_editor->isVisible())
            m_editor->selectAll();
        else
            showEditor();
        return true;
    default:
        // Typing on a cell without the editor opens it with what was typed.
        if (!fromEditor && editing && !ctrl && !text.isEmpty() && text.at(0).isPrint()) {
            showEditor();
            if (m_editor && m_editor->isVisible()) {
                m_editor->setText(text);
                m_editor->deselect();
                m_editor->end(false);
                return true;
            }
        }
        return false;
    }

    // Clamped to the movable area: Up on the first non-fixed row leaves the cell where it is, yet
    // the key still counts as used.
    target.setX(std::clamp(target.x(), m_fixedCols, m_colCount - 1));
    target.setY(std::clamp(target.y(), m_fixedRows, m_rowCount - 1));
    if (target != m_current)
        focusCell(target.x(), target.y(), moveAnchor);
    return true;
}

void TCustomGridMy::keyPressEvent(QKeyEvent *event)
{
    if (event == m_editorKey) {
        // The editor has already offered this key to the owner and the grid.
        event->ignore();
        // Ignored, so the event goes on to the grid's parent without a second OnKeyPress.
        return;
    }
    int key = event->key();
    if (!fireKeyPress(key, event->modifiers())) {
        event->accept();
        return;
    }
    // A remapped key loses its text, so that, say, a letter turned into Tab cannot open the editor
    // with that letter.
    const QString text = key == event->key() ? event->text() : QString();
    if (processKey(key, event->modifiers(), text, false))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

// Returning false keeps Tab from moving the focus away, so it reaches keyPressEvent.
bool TCustomGridMy::focusNextPrevChild(bool next)
{
    // With goTabs, Tab is a key of the grid (its editor asks here as well).
    if (m_options & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TCustomGridMy::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Focus is taken only when neither the grid, its editor nor the pick list holds it, so a click
    // does not pull the focus out of the editor.
    if (!isActiveControl())
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        // A border drag takes precedence over a cell click. The start width and x are kept for
        // mouseMoveEvent: a 64-pixel column dragged 10 pixels right becomes 74.
        const int border = (m_options & goColSizing) ? columnBorderAt(pos) : -1;
        if (border >= 0) {
            m_sizingCol = border;
            m_sizingStartX = pos.x();
            m_sizingStartWidth = m_colWidths.at(border);
        } else {
            const QPoint hit = mouseToCell(pos);
            if (hit.x() >= m_fixedCols && hit.y() >= m_fixedRows) {
                const bool rowSelect = m_options & goRowSelect;
                if ((event->modifiers() & Qt::ShiftModifier) && (m_options & goRangeSelect)) {
                    if (moveCurrent(hit.x(), hit.y(), false, true))
                        updateEdit();
                } else if (hit == m_current && !rowSelect) {
                    // A second click on the current cell opens the editor.
                    if (m_options & goEditing)
                        showEditor();
                } else {
                    focusCell(hit.x(), hit.y(), true);
                    // Later drags extend the block in mouseMoveEvent only with goRangeSelect.
                    m_mouseSelecting = m_options & goRangeSelect;
                }
            }
        }
    }
    // Raised for any button and anywhere in the viewport, after the grid moved, so the handler
    // sees the new current cell.
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TCustomGridMy::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_sizingCol >= 0) {
        setColWidth(m_sizingCol, m_sizingStartWidth + pos.x() - m_sizingStartX);
        return;
    }
    // The drag moves the current cell but keeps the anchor, so the block spans from the clicked
    // cell to the pointer.
    if (m_mouseSelecting && (event->buttons() & Qt::LeftButton)) {
        const QPoint hit = mouseToCell(pos);
        if (hit.x() >= m_fixedCols && hit.y() >= m_fixedRows && hit != m_current) {
            if (moveCurrent(hit.x(), hit.y(), false, true))
                updateEdit();
        }
        return;
    }
    const bool overBorder = (m_options & goColSizing) && columnBorderAt(pos) >= 0;
    viewport()->setCursor(overBorder ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TCustomGridMy::mouseReleaseEvent(QMouseEvent *)
{
    // Any button release ends both column sizing and drag selection.
    m_sizingCol = -1;
    m_mouseSelecting = false;
}

void TCustomGridMy::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint hit = mouseToCell(event->position().toPoint());
    if (hit == m_current && (m_options & goEditing) && !(m_options & goRowSelect))
        showEditor();
}

void TCustomGridMy::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        event->ignore();
        return;
    }
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

void TCustomGridMy::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!m_movingEditor)
        updateEdit(); // the editor, when shown, takes the focus
    viewport()->update();
}

void TCustomGridMy::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// --- the editor --------------------------------------------------------------

bool TCustomGridMy::belongsToGrid(const QWidget *widget) const
{
    if (!widget)
        return false;
    // isAncestorOf covers the editor, a child of the grid; the pick list is tested on its own.
    if (widget == this || isAncestorOf(widget))
        return true;
    const QListWidget *list = m_editor ? m_editor->pickList() : nullptr;
    return list && (widget == list || list->isAncestorOf(widget));
}

bool TCustomGridMy::isActiveControl() const
{
    return belongsToGrid(QApplication::focusWidget());
}

bool TCustomGridMy::canEditShow() const
{
    // The editor shows only when editing is allowed, row select is off, the mode is on, the
    // current cell is movable, and either the editor is always shown or the focus is inside the
    // grid.
    return (m_options & goEditing) && !(m_options & goRowSelect) && m_editorMode
        && m_current.x() >= m_fixedCols && m_current.y() >= m_fixedRows
        && ((m_options & goAlwaysShowEditor) || isActiveControl());
}

void TCustomGridMy::setEditorMode(bool on)
{
    m_editorMode = on;
    if (on)
        updateEdit();
    else
        hideEdit();
}

void TCustomGridMy::setOptions(Options options)
{
    // Row select rules out always showing the editor; the flag is cleared before comparing, so
    // this cannot make a difference on its own.
    if (options & goRowSelect)
        options.setFlag(goAlwaysShowEditor, false);
    if (options == m_options)
        return;
    m_options = options;
    if (options & goAlwaysShowEditor)
        m_editorMode = true;
    // Same pinning as in moveCurrent.
    if (options & goRowSelect) {
        m_current.setX(m_fixedCols);
        m_anchor = m_current;
    }
    if (m_inSelectCell) {
        // The owner is preparing the move: the editor goes with the new cell.
        if (!canEditShow())
            hideEdit();
    } else {
        updateEdit();
    }
    viewport()->update();
}

void TCustomGridMy::setColMaxLength(int col, int length)
{
    if (length > 0)
        m_colMaxLengths.insert(col, length);
    else
        m_colMaxLengths.remove(col);
    // When the editor holds this column, the limit applies at once, never below the text already
    // held: a limit of 5 with 8 characters held gives 8. 32767 is QLineEdit's default maximum.
    if (m_editor && m_inplace.x() == col) {
        const int held = int(m_editor->text().size());
        m_editor->setMaxLength(length > 0 ? std::max(length, held) : 32767);
    }
}

void TCustomGridMy::setButtonWidth(int width)
{
    m_buttonWidth = width;
    // A width of 0 or less leaves whatever width the editor already has.
    if (m_editor && width > 0)
        m_editor->setButtonWidth(width);
}

void TCustomGridMy::setDropDownRows(int rows)
{
    m_dropDownRows = rows;
    if (m_editor && rows > 0)
        m_editor->setDropDownRows(rows);
}

void TCustomGridMy::updateEdit()
{
    if (!canEditShow()) {
        hideEdit();
        return;
    }
    if (!m_editor) {
        // Parented to the grid, which owns it through Qt's object tree.
        m_editor = new TInplaceEditListMy(this);
        m_editor->setFont(font());
        keepCharactersWhole(m_editor);
        if (m_buttonWidth > 0)
            m_editor->setButtonWidth(m_buttonWidth);
        if (m_dropDownRows > 0)
            m_editor->setDropDownRows(m_dropDownRows);
    }
    // Focus events caused by hiding and showing must not reenter updateEdit; the old value is
    // restored so nested calls keep their own.
    const bool was = m_movingEditor;
    m_movingEditor = true;
    // Reloaded only when the cell changed, so a plain reposition after scrolling keeps the text
    // and cursor.
    if (m_inplace != m_current) {
        hideEdit();
        loadEditor();
    }
    placeEditor();
    m_movingEditor = was;
}

void TCustomGridMy::loadEditor()
{
    m_inplace = m_current;
    EditStyle style = EditStyle::Simple;
    if (OnGetEditStyle)
        OnGetEditStyle(m_current.x(), m_current.y(), style);
    m_editor->setAlignment(editAlignment(m_current.x()));
    const QString text = cell(m_current.x(), m_current.y());
    // Set before the text, which a smaller limit would cut.
    const int limit = colMaxLength(m_current.x());
    m_editor->setMaxLength(limit > 0 ? std::max(limit, int(text.size())) : 32767);
    m_editor->loadContents(text, style);
}

void TCustomGridMy::placeEditor()
{
    if (!m_editor || m_inplace.x() < 0)
        return;
    // The editor takes exactly the cell's rectangle in the viewport.
    const QRect r = cellRect(m_inplace.x(), m_inplace.y());
    if (r.isEmpty()) {
        // Scrolled out of view: it comes back when the cell does.
        if (m_editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_editor->hide();
        return;
    }
    m_editor->setGeometry(r);
    m_editor->show();
    // The focus goes to the editor only while the grid is active, and not while its pick list is
    // open.
    if (isActiveControl() && !m_editor->hasFocus() && !m_editor->isListVisible())
        m_editor->setFocus(Qt::OtherFocusReason);
}

void TCustomGridMy::hideEdit()
{
    if (!m_editor)
        return;
    // Written back before m_inplace is cleared, since editorTextChanged does nothing without a
    // held cell.
    if (m_inplace.x() >= 0) {
        editorTextChanged(m_editor->text()); // normally the cell holds it already
        m_inplace = QPoint(-1, -1);
    }
    m_editor->closeUp(false);
    if (m_editor->hasFocus()) {
        // Before hiding, or Qt moves the focus on to the next widget.
        const bool was = m_movingEditor;
        m_movingEditor = true;
        setFocus(Qt::OtherFocusReason);
        m_movingEditor = was;
    }
    m_editor->hide();
}

void TCustomGridMy::editorTextChanged(const QString &text)
{
    // An unchanged text writes nothing. The flag tells the cell write that this change comes from
    // the editor, so it does not reload the editor with its own text.
    if (m_inplace.x() < 0 || text == cell(m_inplace.x(), m_inplace.y()))
        return;
    m_writingFromEditor = true;
    setCell(m_inplace.x(), m_inplace.y(), text);
    m_writingFromEditor = false;
}

void TCustomGridMy::getPickListItems(QStringList &items)
{
    if (OnGetPickListitems && m_inplace.x() >= 0)
        OnGetPickListitems(m_inplace.x(), m_inplace.y(), items);
}

void TCustomGridMy::editButtonClicked()
{
    // Reports the current cell, not m_inplace.
    if (OnEditButtonClick)
        OnEditButtonClick(this, m_current.x(), m_current.y());
}
