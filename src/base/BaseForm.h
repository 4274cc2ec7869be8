#pragma once

#include "base/MdiHost.h"
#include "data/ZoClasses.h"

#include <QDialog>

// The base of every functional window. Opened as a tabbed child of the main
// window (fIsShowModal false) it gets a tab; shown as a dialog it remembers
// its size in fIniFile under section sName. It receives the commands the
// data module dispatches after each change.
class TFrmBase : public QDialog, public CommandReceiver
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmBase(QWidget *parent = nullptr);
    ~TFrmBase() override;

    QString sName;
    QString TabSheetName;
    bool fIsShowModal = true;

    // Initialise before showing; called by the opener.
    virtual void ChuShiZhi() {}
    // React to a dispatched command; the base ignores them all.
    void ExecuteCmd(const TCommandInfo &Cmd) override;
    // The tab follows the activated window.
    virtual void FormActivate();

    // Shows the window as a modal dialog and returns when it closes.
    int ShowModal();
    // The window's identity in commands (CtrlFormHandle) and tab names.
    quintptr handle() const { return quintptr(this); }
    bool isMdiChild() const { return !fIsShowModal; }

    // Whether anything was typed or chosen since the window opened or last
    // saved (see markInputSaved).
    bool hasUnsavedInput() const;

protected:
    void FormShow();
    void FormClose();

    void showEvent(QShowEvent *event) override;
    // Closing without accepting (Escape, 取消, the close button, the tab's
    // close button) asks first when there is unsaved input; No keeps the
    // window open with everything in it.
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

    // A window that holds input to save calls this once its input is loaded
    // and after every save; from then on closing it with changed input asks.
    void markInputSaved();
    // Before a window closes with `result`: true when it may, after asking
    // when there is unsaved input. A window that does its own closing work
    // calls it first, so that No leaves that work undone.
    bool confirmClose(int result);
    // The state of the window's input, compared to decide whether it changed:
    // by default the text of every line edit, combo box, spin and date box
    // and the state of every check box and radio button. A window whose
    // input lives elsewhere (a grid) or that holds fields that are not input
    // (its own display settings) gives its own.
    virtual QStringList inputState() const;

    // Working windows (lists, statements, charts) are not dialogs: Escape
    // there does nothing.
    void setClosesOnEscape(bool closes) { m_closesOnEscape = closes; }

    QString fIniFile;
    QString fConfigPath;

private:
    bool m_shownOnce = false;
    bool m_closing = false;
    bool m_closesOnEscape = true;
    bool m_tracksInput = false;
    bool m_closeConfirmed = false;
    QStringList m_savedInput;
};

// What a window asks before its unsaved input is thrown away.
QString DiscardInputQuestion();
// The smallest size a window was designed for: its minimum size, or what its
// layout needs when it has none. Stored sizes never go below it.
QSize designedMinimumSize(const QWidget *window);
