#pragma once

#include "base/MdiHost.h"

#include <QMainWindow>
#include <QTimer>

class ClientDataSet;
class QAction;
class QApplication;
class QLabel;
class QMdiArea;
class TMyPageControl;

// The main window: start-up (account set, sign-in, settings), the menu from
// which every function is reached, the tabbed child windows and the status bar.
class TFrmZuCuangKou : public QMainWindow, public TMdiHost
{
    Q_OBJECT
public:
    explicit TFrmZuCuangKou(QWidget *parent = nullptr);
    ~TFrmZuCuangKou() override;

    // TMdiHost
    void tsAdd(const QString &vName, const QString &tsCaption) override;
    void TsFree(const QString &TsName) override;
    void TsActive(const QString &Name) override;
    TFrmBase *CreateMdiChild(TFrmBaseClass ClassType) override;
    void addMdiChild(TFrmBase *window) override;
    QSize mdiClientSize() const override;

    void SetAppInfo();
    bool GetXtSz();
    void SetState();
    // Closes every child window; false when one stayed open.
    bool closeChild();
    // Ends the program without the closing question.
    void closeWithoutAsking();

    TMyPageControl *Pgc1;
    QLabel *pnl1;
    QMdiArea *mdiArea;
    QTimer tmr1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    QAction *menuItem(QMenu *menu, const char *name, const QString &caption, void (TFrmZuCuangKou::*handler)());
    void tmr1Timer();
    void Pgc1Change(int index);
    void Pgc1BtnClick(QObject *Sender);
    void subWindowActivated();
    bool needs(int permission, const QString &message);

    // Menu handlers.
    void N3Click();
    void N39Click();
    void N32Click();
    void N33Click();
    void N27Click();
    void N29Click();
    void N30Click();
    void N35Click();
    void N36Click();
    void N37Click();
    void N40Click();
    void N41Click();
    void N44Click();
    void N43Click();
    void N16Click();
    void N15Click();
    void N25Click();
    void N10Click();
    void N47Click(); // 打印校准
    void N18Click();
    void N19Click();
    void N46Click();
    void N12Click();
    void N48Click(); // 关于

    QLabel *statusPanels[3];
    ClientDataSet *Cds1;
    bool m_started = false;
};

// The program's name, font (Latin digits from DejaVu, Chinese from the
// Simplified Chinese Noto face), Chinese locale and Qt's Chinese texts, set
// on the application before any window.
void SetUpApplication(QApplication &app);
