#pragma once

#include "base/BaseForm.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The batch settlement dialog (caption "批量结账"): builds the one statement
// that marks many valid delivery notes settled, by their document numbers or
// by customer, handler and business-date range. The caller checks the
// permission, shows it modally and runs ExeSql through the data module when
// SelOk is true (the statements themselves: DanJuGuanLiSql.h).
//
// Object names: lbl1 heading "单据批量结账"; RBtnAnBianHao with pnlBianHao
// (EdtBianHao); RBtnAnTiaoJian with pnlTiaoJian (ChkKeHuMin CbbKeHuMin,
// ChkJinSouRen CbbJinSouRen, ChkYeWuRiQi CbbRiQiDuan DtpQ DtpZ); lbl2 the
// note; btn1 "按条件结账", btn2 "取消".
class TFrmPiLiangJieZang : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmPiLiangJieZang(QWidget *parent = nullptr);

    QStringList ExeSql; // one statement once confirmed
    bool SelOk = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShowSelf();
    void UpdateStates();
    void CbbRiQiDuanChange();
    void btn1Click();
    bool ConfirmAndBuild(const QString &sql);

    QRadioButton *RBtnAnBianHao;
    QWidget *pnlBianHao;
    QLineEdit *EdtBianHao;
    QRadioButton *RBtnAnTiaoJian;
    QWidget *pnlTiaoJian;
    QCheckBox *ChkKeHuMin;
    QComboBox *CbbKeHuMin;
    QCheckBox *ChkJinSouRen;
    QComboBox *CbbJinSouRen;
    QCheckBox *ChkYeWuRiQi;
    QComboBox *CbbRiQiDuan;
    QDateEdit *DtpQ;
    QDateEdit *DtpZ;
    QPushButton *btn1;
    QPushButton *btn2;
    bool m_shown = false;
};
