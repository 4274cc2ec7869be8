#pragma once

#include "manage/DanJuGuanLiBase.h"

// The delivery-note list ("送货单据管理"): the document list with the
// delivery-note tables, permissions, layouts and entry window, and the totals
// row "合计" of the line grid with the sums of 数量 and 金额.
//
// Opened as a tabbed child by
// mdiHost()->CreateMdiChild(&TFrmSonHuoDanGuanLi::staticMetaObject).
class TFrmSonHuoDanGuanLi : public TFrmDanJuGuanLiBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmSonHuoDanGuanLi(QWidget *parent = nullptr);

    void ChuShiZhi() override;
    void SetHeJiRow() override;

protected:
    void OpenDanJuXinXi(quint8 mode, const QString &lsh, bool modal) override;
};
