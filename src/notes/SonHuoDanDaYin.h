#pragma once

#include "notes/DanJuDaYinBase.h"

// The delivery-note print window (caption "送货单据打印", object name
// "FrmSonHuoDanDaYin"): the delivery-note header and line layouts, with lines.
class TFrmSonHuoDanDaYin : public TFrmDanJuDaYinBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmSonHuoDanDaYin(QWidget *parent = nullptr);
    ~TFrmSonHuoDanDaYin() override;

protected:
    void FuChuZhi() override;
};
