#pragma once

#include "data/ZoCols.h"
#include "notes/DaYinBase.h"
#include "platform/dataset/FieldDef.h"

#include <QList>

// The base of the statistics print windows (caption "报表打印基础窗口").
// A report sees two datasets besides "系统设置": "主表", every row of the
// statistic's result, its fields named by the captions of the window's
// default layout (never the user's saved one), and "统计条件", the
// one-row condition record with the window's own fixed fields and their
// aliases (起日, 止日, 客户名称 …). It changes no data.
//
// A subclass sets its caption, template kind and condition fields in its
// constructor and its layout set-up in FuChuZhi. The statistics window
// creates it, calls ensureCreated(), sets the template, hands over its data
// with SetTonJiShuJu(), calls SetOtherCds(), then previews (ShowModal) or
// prints (ZhiJieDaYin).
class TFrmBaoBiaoDaYinBase : public TFrmDaYinBase
{
    Q_OBJECT
public:
    explicit TFrmBaoBiaoDaYinBase(QWidget *parent = nullptr);
    ~TFrmBaoBiaoDaYinBase() override;

    ClientDataSet *Cds1;             // "主表"
    ClientDataSet *CdsTonJiTiaoJian; // "统计条件"
    TCols_zo Zbzd;                   // the result's default layout
    TLbzdSetProcedure ZbzdSetPro = nullptr;

    // The fields of "统计条件" this window's templates see.
    const QList<FieldDef> &TiaoJianFields() const { return m_tiaoJianFields; }
    // "主表" aliases: DbZdm=CxXsm for each layout column that is not always hidden.
    QStringList ZhuBiaoAliases() const;

    // Takes a statistic's result, every row (rows a filter hides too), and
    // its condition record, field by field by name: fields the record lacks
    // stay empty, fields it has beyond this window's are left out.
    void SetTonJiShuJu(const ClientDataSet &result, const ClientDataSet &record);
    // A hook for further datasets; empty in every window so far.
    virtual void SetOtherCds() {}

protected:
    // Subclass constructors give the fields of "统计条件".
    void setTiaoJianFields(const QList<FieldDef> &fields);
    // Nothing to prepare before a direct print: the data came with the window.
    bool SetZhi() override { return true; }
    // The default layout, the aliases and the two datasets.
    void FormCreateSelf() override;

private:
    QList<FieldDef> m_tiaoJianFields;
};
