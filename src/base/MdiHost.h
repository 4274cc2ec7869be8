#pragma once

#include <QSize>
#include <QString>

class TFrmBase;
struct QMetaObject;

// A window class, for opening windows by class: the class must derive from
// TFrmBase and have a Q_INVOKABLE constructor taking (QWidget *parent).
using TFrmBaseClass = const QMetaObject *;

// What child windows ask of the main window: their tabs, and opening other
// windows as tabbed children. The main window installs itself; without it
// (tests that open windows alone) windows simply get no tab.
class TMdiHost
{
public:
    virtual ~TMdiHost() = default;
    virtual void tsAdd(const QString &vName, const QString &tsCaption) = 0;
    virtual void TsFree(const QString &TsName) = 0;
    virtual void TsActive(const QString &Name) = 0;
    // Opens (or brings forward) a window of the class as a tabbed child.
    virtual TFrmBase *CreateMdiChild(TFrmBaseClass ClassType) = 0;
    // Puts an already constructed window into the main window as a tabbed child.
    virtual void addMdiChild(TFrmBase *window) = 0;
    virtual QSize mdiClientSize() const = 0;
};

TMdiHost *mdiHost();
void setMdiHost(TMdiHost *host);
