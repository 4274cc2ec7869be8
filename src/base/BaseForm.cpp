#include "BaseForm.h"

#include "data/IniCaoZuo.h"
#include "platform/host/WholeCharacters.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {
TMdiHost *g_mdiHost = nullptr;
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
    fIsShowModal = true;
    return exec();
}

void TFrmBase::FormShow()
{
    keepCharactersWhole(this);
    if (isMdiChild()) {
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
        if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QSize room = screen->availableSize();
            w = std::clamp(w, std::min(minimumWidth(), room.width()), room.width());
            h = std::clamp(h, std::min(minimumHeight(), room.height()), room.height());
        }
        resize(w, h);
    }
}

void TFrmBase::FormClose()
{
    if (isMdiChild() && mdiHost())
        mdiHost()->TsFree(TabSheetName);
    // A maximised window keeps the size it had before.
    if (!fIniFile.isEmpty() && !sName.isEmpty() && !isMaximized()
        && !(parentWidget() && parentWidget()->isMaximized() && isMdiChild())) {
        IniWriteInt(QStringLiteral("FormWidth"), sName, width(), fIniFile);
        IniWriteInt(QStringLiteral("FormHeight"), sName, height(), fIniFile);
    }
}

void TFrmBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    QDialog::done(result);
    m_shownOnce = false;
    if (isMdiChild()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->deleteLater();
        else
            deleteLater();
    }
}
