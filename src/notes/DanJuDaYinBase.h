#pragma once

#include "data/ZoCols.h"
#include "notes/DaYinBase.h"

class QSpinBox;

// The document print window (caption "单据打印"): a document's header row
// as the dataset "主表" and its lines as "从表", each with one alias per
// layout column that is not always hidden (field name = caption), the
// company dataset "系统设置", and for kinds with lines the script functions
// f细项记录数 (the number of lines) and f最少打印行 (the spin box
// "最少条目数": the least number of line rows, padded with empty ones).
// Values are the raw database values; formatting is up to the template.
//
// A document kind derives from it and sets in FuChuZhi the layout set-up
// procedures ZbzdSetPro / CbzdSetPro and HasConBiao. The caller fills CdsZb
// and CdsCb with the packets read for the note (see TFrmDaYinBase for the
// rest). The spin box value is kept per template in the account set's
// settings file, section = the window's object name, key = kind +
// template name + "MinNum" (1 to 50, default 10).
//
// Object names: lblZuiShaoTiaoMuSu "最少条目数", SpnZuiShaoTiaoMuSu, CdsZb, CdsCb.
class TFrmDanJuDaYinBase : public TFrmDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmDanJuDaYinBase(QWidget *parent = nullptr);
    ~TFrmDanJuDaYinBase() override;

    TCols_zo Zbzd;
    TCols_zo Cbzd;
    bool HasConBiao = false;
    TLbzdSetProcedure ZbzdSetPro = nullptr;
    TLbzdSetProcedure CbzdSetPro = nullptr;

    ClientDataSet *CdsZb; // "主表"
    ClientDataSet *CdsCb; // "从表"

    // The settings key of the minimum line count for the current template.
    QString MinNumKey() const;
    int MinNum() const;

    // "field=caption" for every column of a layout that is not always hidden.
    static QStringList FieldAliases(const TCols_zo &layout);

protected:
    void FrxAddFunction() override;
    bool SetZhi() override;
    void FormCreateSelf() override;
    QVariant FrxRpt1UserFunction(const QString &MethodName, const QVariantList &Params) override;
    // The document's number, when the header row carries one.
    QString exportName() const override;

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    QSpinBox *SpnZuiShaoTiaoMuSu;

private:
    void LoadMinNum();

    bool m_shown = false;
};
