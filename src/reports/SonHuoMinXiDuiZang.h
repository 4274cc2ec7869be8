#pragma once

#include "reports/DanJuTonJiBase.h"

// The statement by line (caption "送货明细对账"): one row per line of the
// valid delivery notes of the period, with the totals of quantity and
// amount. All six condition rows are shown.
class TFrmSonHuoMinXiDuiZang : public TFrmDanJuTonJiBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmSonHuoMinXiDuiZang(QWidget *parent = nullptr);

    void ChuShiZhi() override;
    void SetJieGuoCap() override;
};
