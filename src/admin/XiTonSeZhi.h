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
