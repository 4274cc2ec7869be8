#pragma once

#include "base/BaseForm.h"
#include "data/My_Classes.h"

#include <QStringList>

#include <memory>

namespace Ui {
class TFrmXiTonSeZhi;
}

// The statements that store the settings as the one row of xtsz.
QStringList xtszSaveStatements(const TXtszInfo &info);

// The system-settings dialog: company details, decimal places, the
// remembering of new words and whether a window may be opened more than
// once. Opened modally; HasSave tells the opener whether it saved.
class TFrmXiTonSeZhi : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmXiTonSeZhi(QWidget *parent = nullptr);
    ~TFrmXiTonSeZhi() override;

    bool HasSave = false;
    // A line above the pages saying why the dialog opened by itself.
    void ShowReason(const QString &reason);
    // Opens the dialog once for an account set whose company name is empty,
    // at the first sign-in of an operator allowed to change the settings, so
    // that notes do not go out without the sender. True when it opened.
    static bool OfferOnceForEmptyCompany(QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btn1Click();
    void btn2Click();
    // The settings as the dialog shows them (YxDk from "其他设置").
    TXtszInfo dialogValues() const;
    // Copies the dialog into XtszInfo.
    void SetXtsz();

    std::unique_ptr<Ui::TFrmXiTonSeZhi> ui;
};
