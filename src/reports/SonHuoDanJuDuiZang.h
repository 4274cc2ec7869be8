#pragma once

#include "reports/DanJuTonJiBase.h"

// The statement by document (caption "送货单据对账"): one row per valid
// delivery note of the period, with the total of the note amounts. The
// product-name and model rows of the conditions are hidden.
class TFrmSonHuoDanJuDuiZang : public TFrmDanJuTonJiBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmSonHuoDanJuDuiZang(QWidget *parent = nullptr);

    void ChuShiZhi() override;
    void SetJieGuoCap() override;
};
