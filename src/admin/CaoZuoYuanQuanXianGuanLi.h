#pragma once

#include "base/BaseForm.h"

#include <memory>

class QTimer;
namespace Ui {
class TFrmCaoZuoYuanQuanXianGuanLi;
}

// The permission string as the permission window writes it: 23 characters,
// "1" at each granted position, "0" elsewhere; positions 1, 2 and 23 are
// never granted.
QString permissionStringFor(const QList<int> &granted);

// The permissions of one operator (CtrlMemberName), one check box per
// permission. Opened modally from the operator window.
class TFrmCaoZuoYuanQuanXianGuanLi : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmCaoZuoYuanQuanXianGuanLi(QWidget *parent = nullptr);
    ~TFrmCaoZuoYuanQuanXianGuanLi() override;

    QString CtrlMemberName;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tmr1Timer();
    void btn1Click();

    std::unique_ptr<Ui::TFrmCaoZuoYuanQuanXianGuanLi> ui;
    QTimer *tmr1;
};
