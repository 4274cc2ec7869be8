#pragma once

#include "reports/BaoBiaoDaYinBase.h"

// The print windows of the statistics, one per statistics window. Each
// knows its caption, its template kind (so templates of one statistic are
// never offered in another), the default layout whose captions name the
// fields of "主表", and the fields of "统计条件":
//   A = 起日, 止日, 客户名称, 经手人; B = A + 单据状态, 商品名称, 型号规格.
// The chart windows hand over a dataset of the chart's rows.

// "送货单据对账打印", ShdDjDzMb, ShdDjDzZbzdSetPro, A.
class TFrmSonHuoDanJuDuiZangDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmSonHuoDanJuDuiZangDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "送货明细对账打印", ShdMxDzMb, ShdMxDzZbzdSetPro, A.
class TFrmSonHuoMinXiDuiZangDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmSonHuoMinXiDuiZangDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "日报表打印", TbTjRbbMb, TbRqZbzdSetPro, B.
class TFrmTonJiTuBiaoAnRiDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnRiDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "月报表打印", TbTjYbbMb, TbRqZbzdSetPro, B.
class TFrmTonJiTuBiaoAnYueDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnYueDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "年报表打印", TbTjNbbMb, TbRqZbzdSetPro, B.
class TFrmTonJiTuBiaoAnNianDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnNianDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "经手人报表打印", TbTjJsrbbMb, TbJsrZbzdSetPro, B without 经手人.
class TFrmTonJiTuBiaoAnJinSouRenDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnJinSouRenDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "客户名报表打印", TbTjKhmbbMb, TbKhmcZbzdSetPro, B without 客户名称.
class TFrmTonJiTuBiaoAnKeHuDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnKeHuDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "商品名称报表打印", TbTjSpmbbMb, TbSpmcZbzdSetPro, B without 商品名称.
class TFrmTonJiTuBiaoAnSangPinMinDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnSangPinMinDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// "商品报表", TbTjSpbbMb, TbSpZbzdSetPro, A + 单据状态.
class TFrmTonJiTuBiaoAnSangPinDaYin : public TFrmBaoBiaoDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnSangPinDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};
