#pragma once

#include "base/BaseForm.h"

class ClientDataSet;
class DataGrid;
class QTimer;

// The operators of the open account set: add, delete, set permissions and
// passwords. Opened modally from the main menu.
class TFrmCaoZuoYuanGuanLi : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmCaoZuoYuanGuanLi(QWidget *parent = nullptr);
    ~TFrmCaoZuoYuanGuanLi() override;

    // 1139 operator added, 1141 operator deleted.
    void ExecuteCmd(const TCommandInfo &Cmd) override;

    ClientDataSet *Cds1;
    DataGrid *DbGrd1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
    void btnAddClick();
    void btnDeleteClick();
    void btnPermissionsClick();
    void btnPasswordClick();
    // The new password of another operator.
    void SetOtherPassword(const QString &name);
    // The signed-in operator's own password, after the old one.
    void SetOwnPassword();
    QString SelectedName() const;

    QTimer *Timer1;
};
