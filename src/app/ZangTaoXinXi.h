#pragma once

#include <QDialog>

class QLineEdit;

// The account-set information dialog: name, folder and remark of a new
// account set. The folder is kept in lower case, letters and digits only.
class TFrmZangTaoXinXi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZangTaoXinXi(QWidget *parent = nullptr);

    bool HadSave = false;
    QLineEdit *Edtztm;
    QLineEdit *EdtZtwjj;
    QLineEdit *EdtBeiZu;

private:
    void btnQueDingClick();
};
