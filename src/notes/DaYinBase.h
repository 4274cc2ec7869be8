#pragma once

#include "base/BaseForm.h"

#include <QVariant>

#include <functional>

class ClientDataSet;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class Report;
class ReportPreview;

// The print window base (caption "打印基础窗口"). It holds one report, the
// embedded preview and a toolbar, and gives every report the company
// dataset "系统设置" and the script functions f数字转大写金额 and
// f单个整数转中文数. Subclasses bind their own datasets and decide what
// happens before a direct print.
//
// Using a print window: create it, set MuBanLeiXin, MuBanMin and MuBanFile
// and load the subclass's datasets, then either ShowModal() (preview with
// the toolbar; "打印" there sets HasPrinted and closes the window) or
// ZhiJieDaYin() without showing it. Read HasPrinted afterwards and delete
// the window.
//
// Writing a subclass:
// - The creation sequence runs once, on the first show, ShowReport(),
//   ZhiJieDaYin() or ensureCreated(), whichever comes first (a virtual call
//   cannot reach a subclass from the base constructor): FuChuZhi(),
//   FrxAddFunction(), the company dataset, then FormCreateSelf(). Datasets
//   a caller fills may exist from the subclass constructor on; bind them to
//   report() with their aliases in FormCreateSelf().
// - FrxRpt1UserFunction() answers the script functions. An override calls
//   the base first and then answers its own names (compare them without
//   regard to case), leaving the base result for any other name. Keep the
//   result in fFunResult.
// - SetZhi() runs first in ZhiJieDaYin(); false stops the direct print.
// - addToolWidget() puts a subclass's own control into the toolbar.
//
// Object names: btnChongXian "重显报表", btnDaYin "打印", btnSheJi
// "设计模板", btnDaoChu "导出文件", lblXianShiBiLi "显示比例",
// CbbXianShiBiLi (10% … 500%, "100%" first chosen), frxPreview1, the export
// menu pmDaoChu (one action per export filter, named "N" + the file
// extension; the PDF action is kept hidden), frxRpt1 (the report) and
// CdsXiTonSeZhi (the company dataset).
class TFrmDaYinBase : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmDaYinBase(QWidget *parent = nullptr);
    ~TFrmDaYinBase() override;

    QString MuBanLeiXin; // template kind ("ShdMb" for delivery notes)
    QString MuBanMin;    // template name within the kind
    QString MuBanFile;   // the template file to load (the extracted copy)
    bool HasPrinted = false; // a print job was sent
    QVariant fFunResult;     // result of the last script-function call

    // The creation sequence (see above); later calls do nothing.
    void ensureCreated();
    // Loads MuBanFile, prepares the report and shows it in the preview.
    // False, with the message shown, when the file cannot be loaded or the
    // report cannot be prepared.
    bool ShowReport();
    // SetZhi, load MuBanFile and print without a dialog to the program's
    // current printer. Returns HasPrinted.
    bool ZhiJieDaYin();

    Report *report() const { return frxRpt1; }
    ReportPreview *preview() const { return frxPreview1; }
    // The company dataset "系统设置": one row, filled at creation.
    ClientDataSet *companyDataSet() const { return CdsXiTonSeZhi; }

    // The designer behind "设计模板": edits the report's template, saves it
    // to the file and returns whether it saved at least once. Replaceable
    // for tests; an empty function restores the real designer.
    using DesignFunction = std::function<bool(Report &report, const QString &templateFile, QWidget *parent)>;
    static void setDesignFunction(DesignFunction function);

    // The script functions every report gets, as registered.
    static QString AmountFunctionName();  // "f数字转大写金额"
    static QString DigitFunctionName();   // "f单个整数转中文数"

protected:
    // Initial values of the subclass; first step of the creation.
    virtual void FuChuZhi() {}
    // Registers the script functions; an override calls the base first.
    virtual void FrxAddFunction();
    // Prepares the data right before a direct print; false stops it.
    virtual bool SetZhi() { return true; }
    // Last step of the creation: bind datasets, fill layouts.
    virtual void FormCreateSelf() {}
    // Answers a script function by name. The base answers its two functions
    // and 0 for any other name: f数字转大写金额 gives the amount in capitals
    // ("零元整" for 0 and for an empty value); f单个整数转中文数 gives the
    // capital numeral of a digit from -9 to 9 (of its absolute value) and an
    // empty text for any other value.
    virtual QVariant FrxRpt1UserFunction(const QString &MethodName, const QVariantList &Params);

    void addToolWidget(QWidget *widget);
    void showEvent(QShowEvent *event) override;

    // What an exported file is named after (the date is added): the
    // window's caption unless a subclass knows better.
    virtual QString exportName() const { return windowTitle(); }

    // The message shown when MuBanFile does not load.
    static QString LoadFailedMessage();

    Report *frxRpt1;
    ReportPreview *frxPreview1;
    ClientDataSet *CdsXiTonSeZhi;
    QPushButton *btnChongXian;
    QPushButton *btnDaYin;
    QPushButton *btnSheJi;
    QPushButton *btnDaoChu;
    QLabel *lblXianShiBiLi;
    QComboBox *CbbXianShiBiLi;
    QMenu *pmDaoChu;

private:
    void FillXiTonSeZhi();
    bool LoadTemplate();
    void btnChongXianClick();
    void btnDaYinClick();
    void btnSheJiClick();
    void btnDaoChuClick();
    void CbbXianShiBiLiChange();

    QHBoxLayout *m_toolBar;
    bool m_created = false;
    bool m_shown = false;
};
