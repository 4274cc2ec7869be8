#include "SonHuoDanJuDuiZang.h"

#include "data/LbzdSetPro.h"
#include "notes/SonHuoDanXinXi.h"
#include "reports/BaoBiaoDaYin.h"
#include "reports/ConditionPanel.h"

#include <QComboBox>

TFrmSonHuoDanJuDuiZang::TFrmSonHuoDanJuDuiZang(QWidget *parent) : TFrmDanJuTonJiBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmSonHuoDanJuDuiZang::ChuShiZhi();
}

void TFrmSonHuoDanJuDuiZang::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("送货单据对账"));
    sName = QStringLiteral("ShdDjDzSName");
    fConfigPath = ZtInfo.Path;
    ZbzdSetPro = ShdDjDzZbzdSetPro;
    TonJiQx = 22; // 生成对账单
    DanJuMuBanName = QStringLiteral("ShdDjDzMb");
    BaoBiaoDaYinClass = &TFrmSonHuoDanJuDuiZangDaYin::staticMetaObject;
    Zst = QStringLiteral("shdzb");
    DanJuXinXiClass = &TFrmSonHuoDanXinXi::staticMetaObject;
    DanJuXinXiSname = QStringLiteral("ShdXxSName");
    // The header table has no product or model columns.
    TiaoJian->setRowVisible(ConditionPanel::ProductRow, false);
    TiaoJian->setRowVisible(ConditionPanel::ModelRow, false);
    TiaoJian->cbb3->setCurrentText(QStringLiteral("前1月"));
}

void TFrmSonHuoDanJuDuiZang::SetJieGuoCap()
{
    SetFooterTotals({QStringLiteral("DJJE")});
}
