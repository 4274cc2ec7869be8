#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The sign-in window: operator name (listed from the account set when
// chkAutoLoad is ticked), password, and the two remembered switches.
class TFrmDenLu : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDenLu(QWidget *parent = nullptr);

    bool CanLogin = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
    void btnQueDingClick();

    QComboBox *cbb1;
    QLineEdit *edt2;
    QCheckBox *chkAutoLoad;
    QCheckBox *chkAutoFill;
    bool m_started = false;
};
