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

protected:
    void FormShow();
    void FormClose();

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    QString fIniFile;
    QString fConfigPath;

private:
    bool m_shownOnce = false;
    bool m_closing = false;
};
