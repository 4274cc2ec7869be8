#pragma once

#include "controls/CustomGridMy.h"

#include <QLineEdit>
#include <QListWidget>

class QToolButton;
class TPopupListMy;

// The in-place editor of TCustomGridMy: a line edit over the current cell
// with, depending on the cell's edit style, an ellipsis button or a
// drop-down pick list. The list only suggests; any typed text is kept.
//
// Object names: the editor "InplaceEdit", its button "EditButton", the list
// "PickList" (a popup window; while it is open it receives the keys).
//
// Keys: Alt+Down or Alt+Up open the list, or close it taking the selected
// item; in the open list Enter takes the selected item into the editor and
// Escape closes it without change. Escape in the editor takes back what was
// typed since it came to the cell; with nothing to take back it goes on to
// the window.
class TInplaceEditListMy : public QLineEdit
{
    Q_OBJECT
public:
    explicit TInplaceEditListMy(TCustomGridMy *grid);
    ~TInplaceEditListMy() override;

    EditStyle editStyle() const { return m_style; }
    void setEditStyle(EditStyle style);

    // 0 or less: the width of a vertical scroll bar.
    int buttonWidth() const;
    void setButtonWidth(int width);
    int dropDownRows() const { return m_dropDownRows; }
    void setDropDownRows(int rows); // 0 or less keeps the current value

    QToolButton *button() const { return m_button; }
    // The list window, created on the first drop-down; nullptr before.
    QListWidget *pickList() const;
    bool isListVisible() const;
    // Items loaded for the cell being edited (empty until the list opened).
    QStringList pickItems() const { return m_items; }
    int pickItemHeight() const;

    void dropDown();
    void closeUp(bool accept);

    // Where the list goes: under the editor, or above it when it would leave
    // the bottom of the screen; kept inside the screen sideways.
    static QRect dropDownGeometry(const QRect &editorOnScreen, const QSize &listSize, const QRect &screen);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TCustomGridMy;
    friend class TPopupListMy;

    // The editor moved to another cell: its text, style and an empty list.
    void loadContents(const QString &text, EditStyle style);
    // The cell was written from elsewhere.
    void reload(const QString &text);
    void layoutButton();
    void buttonClicked();
    void listKey(QKeyEvent *event);

    TCustomGridMy *m_grid;
    EditStyle m_style = EditStyle::Simple;
    int m_buttonWidth = 0;
    int m_dropDownRows = 8;
    QToolButton *m_button;
    TPopupListMy *m_list = nullptr;
    QStringList m_items;
    QString m_original; // the cell's text when the editor came to it
    bool m_loading = false;
};

// The pick list's popup window.
class TPopupListMy : public QListWidget
{
    Q_OBJECT
public:
    explicit TPopupListMy(TInplaceEditListMy *editor);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TInplaceEditListMy *m_editor;
};
