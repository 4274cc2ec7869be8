#pragma once

#include "reports/TonJiTuBiaoBase.h"

// The seven sales charts, opened from the menu "销售统计". Each sets its
// caption, settings name, default layout, template kind and print window;
// the rest is the chart base.

// "日报表": sales by day, every day of the range.
class TFrmTonJiTuBiaoAnRi : public TFrmTonJiTuBiaoBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnRi(QWidget *parent = nullptr);

    void ChuShiZhi() override;
};

// "月报表": sales by month (2011年3月), every month of the range.
class TFrmTonJiTuBiaoAnYue : public TFrmTonJiTuBiaoBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnYue(QWidget *parent = nullptr);

    void ChuShiZhi() override;
};

// "年报表": sales by year (2011年), every year of the range.
class TFrmTonJiTuBiaoAnNian : public TFrmTonJiTuBiaoBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnNian(QWidget *parent = nullptr);

    void ChuShiZhi() override;
};

// "经手人报表": sales by handler, every operator listed; no handler condition.
class TFrmTonJiTuBiaoAnJinSouRen : public TFrmTonJiTuBiaoBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnJinSouRen(QWidget *parent = nullptr);

    void ChuShiZhi() override;
};

// "客户名报表": sales by customer, every common customer name listed; no customer condition.
class TFrmTonJiTuBiaoAnKeHu : public TFrmTonJiTuBiaoBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnKeHu(QWidget *parent = nullptr);

    void ChuShiZhi() override;
};

// "商品名称报表": sales by product name, every common product name listed; no product-name condition.
class TFrmTonJiTuBiaoAnSangPinMin : public TFrmTonJiTuBiaoBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnSangPinMin(QWidget *parent = nullptr);

    void ChuShiZhi() override;
};

// "商品报表": sales by product name and model, only those sold (no zero filter);
// no product-name or model condition. Points are labelled with the name only.
class TFrmTonJiTuBiaoAnSangPin : public TFrmTonJiTuBiaoBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmTonJiTuBiaoAnSangPin(QWidget *parent = nullptr);

    void ChuShiZhi() override;
};
