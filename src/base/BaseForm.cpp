/*
 * Gives every functional window one open/close lifecycle, whether it runs as a dialog or as a
 * tabbed child of the main window. showEvent calls FormShow once per showing, which either
 * registers a tab with the global host and fills the MDI client area, or restores a remembered
 * dialog size from the ini file. Every close passes through done, which asks confirmClose, runs
 * FormClose once (freeing the tab or storing the size) and then deletes MDI children.
 * Unsaved-input detection compares a snapshot taken by markInputSaved with a fresh inputState.
 */
#include "BaseForm.h"

#include "data/IniCaoZuo.h"
#include "data/My_DlgBox.h"
#include "platform/host/WholeCharacters.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>

#include <algorithm>

namespace {
// The single host, installed by setMdiHost; it stays null until then, so each use checks it first.
TMdiHost *g_mdiHost = nullptr;

// A line edit that belongs to another control: a combo box's, a spin box's,
// or the in-place editor on a grid's viewport (the grid holds that text).
bool isPartOfAnotherControl(const QLineEdit *edit)
{
    const QWidget *parent = edit->parentWidget();
    if (!parent)
        return false;
    if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent))
        return true;
    const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
    // The grid case: the edit's parent is the viewport of a scroll area, so its text belongs to
    // the grid, not to the form's input.
    return area && area->viewport() == parent;
}

} // namespace

QString DiscardInputQuestion()
{
    return QStringLiteral("当前内容已经修改，确认不保存直接关闭吗？");
}

QSize designedMinimumSize(const QWidget *window)
{
    // expandedTo takes the larger value per side: minimum 0×0 with a layout hint of 300×200 gives
    // 300×200.
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

TMdiHost *mdiHost()
{
    return g_mdiHost;
}

void setMdiHost(TMdiHost *host)
{
    g_mdiHost = host;
}

TFrmBase::TFrmBase(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("基础窗口"));
    resize(683, 471);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Registered for the window's whole life and unregistered in the destructor, so dispatched
    // commands never reach a destroyed window.
    registerCommandReceiver(this);
}

TFrmBase::~TFrmBase()
{
    unregisterCommandReceiver(this);
}

void TFrmBase::ExecuteCmd(const TCommandInfo &)
{
}

void TFrmBase::FormActivate()
{
    if (isMdiChild() && mdiHost())
        mdiHost()->TsActive(TabSheetName);
}

int TFrmBase::ShowModal()
{
    // Set before exec so isMdiChild reads false while the dialog shows and FormShow takes the
    // dialog path.
    fIsShowModal = true;
    return exec();
}

void TFrmBase::FormShow()
{
    keepCharactersWhole(this);
    if (isMdiChild()) {
        // The window's address keeps names unique even for two windows of one class: sName "abc"
        // at address 140000 gives "_abc140000".
        TabSheetName = u'_' + sName + QString::number(handle());
        if (mdiHost()) {
            mdiHost()->tsAdd(TabSheetName, windowTitle());
            const QSize client = mdiHost()->mdiClientSize();
            if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
                sub->resize(client);
                sub->move(0, 0);
            }
        }
        return;
    }
    // Dialog-style windows that can be resized get their remembered size back.
    if (!fIniFile.isEmpty() && !sName.isEmpty() && minimumSize() != maximumSize()) {
        int w = IniReadInt(QStringLiteral("FormWidth"), sName, fIniFile, width());
        int h = IniReadInt(QStringLiteral("FormHeight"), sName, fIniFile, height());
        // A size from another monitor or a damaged file stays within this screen.
        // A size below the designed minimum (written by an older copy) is not taken.
        const QSize least = designedMinimumSize(this);
        if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QSize room = screen->availableSize();
            // The lower bound is the smaller of the minimum and the screen so std::clamp always
            // gets low ≤ high: least 800 on a 700-wide screen clamps to 700; 2000 on a 1900-wide
            // screen with least 600 becomes 1900.
            w = std::clamp(w, std::min(least.width(), room.width()), room.width());
            h = std::clamp(h, std::min(least.height(), room.height()), room.height());
        }
        resize(w, h);
    }
}

void TFrmBase::FormClose()
{
    if (isMdiChild() && mdiHost())
        mdiHost()->TsFree(TabSheetName);
    // The stored size is the dialog's: a tab takes the main window's size
    // and stores none. A maximised window keeps the size it had before.
    if (!fIniFile.isEmpty() && !sName.isEmpty() && !isMdiChild() && !isMaximized()) {
        // Expanding to the designed minimum keeps a shrunk window from storing a size that
        // FormShow would then raise again.
        const QSize stored = size().expandedTo(designedMinimumSize(this));
        IniWriteInt(QStringLiteral("FormWidth"), sName, stored.width(), fIniFile);
        IniWriteInt(QStringLiteral("FormHeight"), sName, stored.height(), fIniFile);
    }
}

void TFrmBase::markInputSaved()
{
    // Until the first call, hasUnsavedInput is always false, so windows that never call this never
    // ask before closing.
    m_tracksInput = true;
    m_savedInput = inputState();
}

bool TFrmBase::hasUnsavedInput() const
{
    return m_tracksInput && inputState() != m_savedInput;
}

QStringList TFrmBase::inputState() const
{
    QStringList state;
    // Each entry reads "objectName=value", in findChildren order, so the same widgets give
    // comparable lists on every call.
    for (const QWidget *w : findChildren<QWidget *>()) {
        QString value;
        if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
            // Spin and combo boxes report through their own branch, so their inner line edits are
            // skipped to avoid counting one value twice.
            if (edit->isReadOnly() || isPartOfAnotherControl(edit))
                continue;
            value = edit->text();
        } else if (const auto *box = qobject_cast<const QComboBox *>(w)) {
            value = box->currentText();
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
            value = spin->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            // Plain push buttons carry no state; only checkable ones add "1" or "0".
            if (!button->isCheckable())
                continue;
            value = button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto *text = qobject_cast<const QPlainTextEdit *>(w)) {
            value = text->toPlainText();
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(w)) {
            value = rich->toPlainText();
        } else {
            continue;
        }
        state << w->objectName() + u'=' + value;
    }
    return state;
}

void TFrmBase::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape is swallowed; with a modifier, or on a window that closes on Escape,
    // QDialog handles it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_closesOnEscape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmBase::confirmClose(int result)
{
    // Accepting, an already hidden window, no changes, or an earlier Yes in this closing all let
    // it close without another question.
    if (m_closeConfirmed || result == QDialog::Accepted || !isVisible() || !hasUnsavedInput())
        return true;
    if (!AskYesNo(DiscardInputQuestion()))
        return false;
    // Remembered so a window that called confirmClose itself and then calls done is not asked
    // twice.
    m_closeConfirmed = true;
    return true;
}

void TFrmBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows (restoring from the taskbar) do not rerun FormShow; m_shownOnce is reset
    // in done, so a reopened dialog runs it again.
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        m_closing = false;
        FormShow();
    }
}

void TFrmBase::done(int result)
{
    // Every way of closing (close button, Escape, accept, the tab's close
    // button, the main window closing its children) ends here once.
    if (!confirmClose(result))
        return;
    // Guards FormClose to one run per showing; showEvent clears the flag for the next one.
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    QDialog::done(result);
    m_shownOnce = false;
    m_closeConfirmed = false;
    if (isMdiChild()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->deleteLater();
        else
            deleteLater();
    }
}
