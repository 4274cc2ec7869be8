/*
 * Provides the grid's in-place cell editor and its pick list. The editor is a line edit on the
 * grid's viewport that writes each text change straight back through TCustomGridMy. The edit style
 * decides the side button: no button, a down arrow that opens TPopupListMy, or an ellipsis that
 * asks the grid to act. List items are fetched from the grid on the first drop-down and kept until
 * the next loadContents. Key presses go first to the grid's fireKeyPress, navigation keys then to
 * processKey, and only what is left reaches the line edit.
 */
#include "controls/InplaceEditListMy.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

TInplaceEditListMy::TInplaceEditListMy(TCustomGridMy *grid)
    : QLineEdit(grid->viewport()), m_grid(grid), m_button(new QToolButton(this))
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(false);
    m_button->setObjectName(QStringLiteral("EditButton"));
    // The button never takes focus, so clicking it leaves the caret in the editor.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, &TInplaceEditListMy::buttonClicked);
    // Every change goes straight into the cell, as the user types.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // m_loading holds back the write-back while reload puts a cell's own text in, so loading a
        // cell does not count as an edit.
        if (!m_loading)
            m_grid->editorTextChanged(text);
    });
    hide();
}

TInplaceEditListMy::~TInplaceEditListMy()
{
    m_items.clear();
}

void TInplaceEditListMy::setEditStyle(EditStyle style)
{
    m_style = style;
    layoutButton();
}

int TInplaceEditListMy::buttonWidth() const
{
    // A width of 0 or less means the style's scroll bar width is used.
    return m_buttonWidth > 0 ? m_buttonWidth : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TInplaceEditListMy::setButtonWidth(int width)
{
    m_buttonWidth = width;
    layoutButton();
}

void TInplaceEditListMy::setDropDownRows(int rows)
{
    // A row count of zero or less is ignored, and the previous value stays.
    if (rows > 0)
        m_dropDownRows = rows;
}

QListWidget *TInplaceEditListMy::pickList() const
{
    return m_list;
}

bool TInplaceEditListMy::isListVisible() const
{
    return m_list && m_list->isVisible();
}

int TInplaceEditListMy::pickItemHeight() const
{
    // Each item is two pixels taller than the font; dropDown uses this both for the item size
    // hints and for the list's height.
    return fontMetrics().height() + 2;
}

void TInplaceEditListMy::loadContents(const QString &text, EditStyle style)
{
    // An open list is closed without taking its choice before the editor moves on to another cell.
    closeUp(false);
    m_items.clear(); // the list is asked for again in the new cell
    setEditStyle(style);
    reload(text);
}

void TInplaceEditListMy::reload(const QString &text)
{
    m_loading = true;
    setText(text);
    m_loading = false;
    // m_original is read back after setText so it matches what the editor really holds; Escape
    // restores it.
    m_original = this->text();
    selectAll();
}

void TInplaceEditListMy::layoutButton()
{
    if (m_style == EditStyle::Simple) {
        m_button->hide();
        setTextMargins(0, 0, 0, 0);
        return;
    }
    // The button is never wider than the editor, and the right text margin keeps typed text from
    // running under it.
    const int w = std::min(buttonWidth(), width());
    m_button->setGeometry(width() - w, 0, w, height());
    if (m_style == EditStyle::PickList) {
        m_button->setArrowType(Qt::DownArrow);
        m_button->setText(QString());
    } else {
        m_button->setArrowType(Qt::NoArrow);
        m_button->setText(QStringLiteral("…"));
    }
    m_button->show();
    setTextMargins(0, 0, w, 0);
}

void TInplaceEditListMy::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    layoutButton();
}

void TInplaceEditListMy::buttonClicked()
{
    if (m_style == EditStyle::PickList) {
        if (isListVisible())
            closeUp(false);
        else
            dropDown();
    } else if (m_style == EditStyle::Ellipsis) {
        m_grid->editButtonClicked();
    }
}

QRect TInplaceEditListMy::dropDownGeometry(const QRect &editorOnScreen, const QSize &listSize, const QRect &screen)
{
    // The list opens below the editor and flips above it when it would pass the screen's bottom.
    // It is pulled left when it would pass the right edge, but never past the screen's left edge.
    // Example: screen 1920 wide from 0, list 300 wide at x 1800: it moves to x 1620. An invalid
    // screen rect leaves the position as it is.
    QRect r(QPoint(editorOnScreen.left(), editorOnScreen.top() + editorOnScreen.height()), listSize);
    if (screen.isValid() && r.top() + r.height() > screen.top() + screen.height())
        r.moveTop(editorOnScreen.top() - listSize.height());
    if (screen.isValid() && r.left() + r.width() > screen.left() + screen.width())
        r.moveLeft(std::max(screen.left(), screen.left() + screen.width() - r.width()));
    return r;
}

void TInplaceEditListMy::dropDown()
{
    if (m_style != EditStyle::PickList || isListVisible())
        return;
    if (m_items.isEmpty())
        m_grid->getPickListItems(m_items); // an empty answer is asked for again next time
    if (m_items.isEmpty())
        return;
    // The popup is created once, as a child of the editor, and reused for each later drop-down.
    if (!m_list)
        m_list = new TPopupListMy(this);
    m_list->setFont(font());
    m_list->clear();
    const int itemHeight = pickItemHeight();
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &item : std::as_const(m_items)) {
        auto *it = new QListWidgetItem(item, m_list);
        it->setSizeHint(QSize(fm.horizontalAdvance(item) + 8, itemHeight));
        widest = std::max(widest, fm.horizontalAdvance(item));
    }
    const int count = int(m_items.size());
    const int rows = std::min(count, m_dropDownRows);
    // The width is the widest item plus its 8 pixels of padding and 4 for the frame, plus a scroll
    // bar when not every item fits. It is never narrower than the editor.
    int listWidth = widest + 8 + 4;
    if (count > rows)
        listWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    listWidth = std::max(listWidth, width());
    // Example: 12 items, 8 drop-down rows and 16-pixel items give 8 * 16 + 4 = 132 pixels of
    // height, with a scroll bar.
    const QSize size(listWidth, rows * itemHeight + 4);
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), this->size());
    const QScreen *s = screen();
    m_list->setGeometry(dropDownGeometry(onScreen, size, s ? s->availableGeometry() : QRect()));

    int match = -1;
    // The current text preselects the first item equal to it, ignoring case; when there is no
    // match or the text is empty, no row is current.
    if (!text().isEmpty()) {
        for (int i = 0; i < count && match < 0; ++i) {
            if (m_items.at(i).compare(text(), Qt::CaseInsensitive) == 0)
                match = i;
        }
    }
    m_list->setCurrentRow(match);
    if (match >= 0)
        m_list->scrollToItem(m_list->item(match), QAbstractItemView::PositionAtTop);
    m_list->show();
}

void TInplaceEditListMy::closeUp(bool accept)
{
    if (!isListVisible())
        return;
    // Only an accepted close with a current item changes the text; cancelling keeps what was
    // typed.
    const QListWidgetItem *chosen = accept ? m_list->currentItem() : nullptr;
    const QString value = chosen ? chosen->text() : QString();
    m_list->hide();
    if (chosen) {
        setText(value); // written into the cell like typing
        selectAll();
    }
    // Focus goes back to the editor only while it is still shown.
    if (isVisible())
        setFocus(Qt::PopupFocusReason);
}

void TInplaceEditListMy::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Alt+Up or Alt+Down toggles the list; closing it this way takes the current item.
    if (m_style == EditStyle::PickList && (key == Qt::Key_Down || key == Qt::Key_Up) && (mods & Qt::AltModifier)) {
        if (isListVisible())
            closeUp(true);
        else
            dropDown();
        return;
    }
    // Ctrl+Enter on an ellipsis editor acts like a click on its button.
    if (m_style == EditStyle::Ellipsis && (key == Qt::Key_Return || key == Qt::Key_Enter)
        && mods == Qt::ControlModifier) {
        m_grid->editButtonClicked();
        return;
    }

    // Which keys belong to the grid: vertical moves always, horizontal ones
    // when the caret stands at that end of the text (or everything is selected).
    const int len = int(text().size());
    // When the whole text is selected, both ends count. Example: text "abc" with the caret at 3
    // and nothing selected: Right goes to the grid, while Left stays in the editor.
    const bool all = hasSelectedText() && selectionStart() == 0 && int(selectedText().size()) == len;
    const bool leftSide = all || (!hasSelectedText() && cursorPosition() == 0);
    const bool rightSide = all || (!hasSelectedText() && cursorPosition() == len);
    const bool ctrl = mods & Qt::ControlModifier;
    bool gridKey = false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        gridKey = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Home:
        gridKey = ctrl || leftSide;
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        gridKey = ctrl || rightSide;
        break;
    default:
        break;
    }

    // The grid's handler may swallow the key by returning false, or may swap it for another key
    // through k.
    int k = key;
    if (!m_grid->fireKeyPress(k, mods))
        return;
    // Escape with changed text restores the text the cell had when loaded, writing it back like
    // typing, and goes no further.
    if (k == Qt::Key_Escape && mods == Qt::NoModifier && text() != m_original) {
        setText(m_original); // written back into the cell like typing
        selectAll();
        return;
    }
    // A grid key, or any key the owner replaced, is offered to processKey; when that handles it
    // the editor does nothing more.
    if ((gridKey || k != key) && m_grid->processKey(k, mods, QString(), true))
        return;
    if (k != key)
        return; // the owner's substitute is not text for the editor
    // m_editorKey lets the grid see which event is being handled while the line edit processes it,
    // and it is cleared right after.
    m_grid->m_editorKey = event;
    QLineEdit::keyPressEvent(event);
    m_grid->m_editorKey = nullptr;
}

// --- the pick list's window --------------------------------------------------

TPopupListMy::TPopupListMy(TInplaceEditListMy *editor) : QListWidget(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("PickList"));
    // As a Qt::Popup the list is a top-level window even though the editor is its parent, and
    // while it is shown it gets the key presses.
    setWindowFlags(Qt::Popup);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setViewportMargins(1, 1, 1, 1); // with the line: 4 pixels above the rows
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
}

void TPopupListMy::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt+Up or Alt+Down closes and accepts, matching the editor's toggle; plain arrows move
        // within the list.
        if (alt) {
            m_editor->closeUp(true);
            return;
        }
        QListWidget::keyPressEvent(event);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        QListWidget::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter accepts the item, while Alt+Enter falls through and is passed on to the editor.
        if (!alt) {
            m_editor->closeUp(true);
            return;
        }
        break;
    case Qt::Key_Escape:
        m_editor->closeUp(false);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab closes without accepting and is then forwarded to the editor, so it still reaches
        // the grid's key handling.
        m_editor->closeUp(false);
        break;
    default:
        break;
    }
    // Typing goes on in the editor while the list stays open.
    QCoreApplication::sendEvent(m_editor, event);
}

bool TPopupListMy::event(QEvent *event)
{
    // A press outside a popup is delivered to the popup itself; the scroll
    // area would drop it, leaving the list open.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (!rect().contains(mapFromGlobal(global))) {
            // On the editor's own button the press must not open the list again at once.
            const QToolButton *b = m_editor->button();
            // A press on the editor's own button would otherwise be replayed to it and reopen the
            // list at once; WA_NoMouseReplay stops the replay.
            if (b->isVisible() && b->rect().contains(b->mapFromGlobal(global)))
                setAttribute(Qt::WA_NoMouseReplay);
            m_editor->closeUp(false);
            event->accept();
            return true;
        }
    }
    return QListWidget::event(event);
}

void TPopupListMy::mouseReleaseEvent(QMouseEvent *event)
{
    // Base handling comes first. A release over an item then makes it current and accepts it,
    // while a release over empty space leaves the list open.
    QListWidget::mouseReleaseEvent(event);
    const QPoint inViewport = viewport()->mapFromGlobal(event->globalPosition().toPoint());
    if (QListWidgetItem *item = itemAt(inViewport)) {
        setCurrentItem(item);
        m_editor->closeUp(true);
    }
}
