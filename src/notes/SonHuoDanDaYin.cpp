#include "SonHuoDanDaYin.h"

#include "data/LbzdSetPro.h"

TFrmSonHuoDanDaYin::TFrmSonHuoDanDaYin(QWidget *parent) : TFrmDanJuDaYinBase(parent)
{
    setWindowTitle(QStringLiteral("送货单据打印"));
    // Also the settings section of the minimum line count.
    setObjectName(QStringLiteral("FrmSonHuoDanDaYin"));
}

TFrmSonHuoDanDaYin::~TFrmSonHuoDanDaYin() = default;

void TFrmSonHuoDanDaYin::FuChuZhi()
{
    ZbzdSetPro = ShdZbzdSetPro;
    CbzdSetPro = ShdCbzdSetPro;
    HasConBiao = true;
}
