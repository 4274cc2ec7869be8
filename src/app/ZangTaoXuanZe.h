#pragma once

#include "base/BaseForm.h"
#include "data/ZoCols.h"

class ClientDataSet;
class DataGrid;

// The account-set choice at start-up; it also creates and deletes account
// sets and changes the management password.
class TFrmZangTaoXuanZe : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmZangTaoXuanZe(QWidget *parent = nullptr);

    void ChuShiZhi() override;
    bool FillDbGrd1();

    bool HadSelect = false;
    TCols_zo Lbzd;
    ClientDataSet *Cds1;
    DataGrid *DbGrd1;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void tmr1Timer();
    void btnJinRuClick();
    void btnXinJianClick();
    void btnSanCuClick();
    void btnMiMaClick();
    QString layoutFile() const;

    bool m_loaded = false;
};
