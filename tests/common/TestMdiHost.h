/*
 * Stands in for the main window in child-window tests: a shown QMdiArea receives child forms and a
 * TMyPageControl keeps their tabs, and the object is registered as the MDI host from construction
 * until destruction.
 */
#pragma once

#include "base/BaseForm.h"
#include "base/MdiHost.h"
#include "base/MyPageControl.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// A minimal main window for child-window tests: an MDI area and the tab
// strip, registered as the host while it lives.
class TestMdiHost : public TMdiHost
{
public:
    explicit TestMdiHost(QSize size = QSize(900, 700))
    {
        area.resize(size);
        area.show();
        setMdiHost(this);
    }
    ~TestMdiHost() override { setMdiHost(nullptr); }
    void tsAdd(const QString &vName, const QString &caption) override { tabs.AddPage(vName, caption); }
    void TsFree(const QString &name) override
    {
        // An unknown name is ignored.
        const int i = tabs.indexOfName(name);
        if (i >= 0)
            tabs.FreePage(i);
    }
    void TsActive(const QString &name) override { tabs.setCurrentIndex(tabs.indexOfName(name)); }
    // Creates nothing, so tests build their forms themselves and hand them to addMdiChild().
    TFrmBase *CreateMdiChild(TFrmBaseClass) override { return nullptr; }
    void addMdiChild(TFrmBase *w) override
    {
        // Forms added here count as non-modal; WA_DeleteOnClose deletes the subwindow when it is
        // closed.
        w->fIsShowModal = false;
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    }
    QSize mdiClientSize() const override { return area.viewport()->size(); }
    QMdiArea area;
    TMyPageControl tabs;
};
