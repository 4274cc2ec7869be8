/*
 * Sets up the by-line delivery statement on the shared document-statistics base. The constructor
 * runs ChuShiZhi itself, and openers run it again. It sets the caption, layout procedure,
 * permission, print template and class, the source read, the detail window, and the cbb3 default
 * "前1月".
 */
#include "SonHuoMinXiDuiZang.h"

#include "data/LbzdSetPro.h"
#include "notes/SonHuoDanXinXi.h"
#include "reports/BaoBiaoDaYin.h"
#include "reports/ConditionPanel.h"

#include <QComboBox>

TFrmSonHuoMinXiDuiZang::TFrmSonHuoMinXiDuiZang(QWidget *parent) : TFrmDanJuTonJiBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmSonHuoMinXiDuiZang::ChuShiZhi();
}

void TFrmSonHuoMinXiDuiZang::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("送货明细对账"));
    sName = QStringLiteral("ShdMxDzSName");
    fConfigPath = ZtInfo.Path;
    ZbzdSetPro = ShdMxDzZbzdSetPro;
    TonJiQx = 22; // 生成对账单
    DanJuMuBanName = QStringLiteral("ShdMxDzMb");
    BaoBiaoDaYinClass = &TFrmSonHuoMinXiDuiZangDaYin::staticMetaObject;
    Zst = QStringLiteral("shdMxSt");
    DanJuXinXiClass = &TFrmSonHuoDanXinXi::staticMetaObject;
    DanJuXinXiSname = QStringLiteral("ShdXxSName");
    TiaoJian->cbb3->setCurrentText(QStringLiteral("前1月"));
}

void TFrmSonHuoMinXiDuiZang::SetJieGuoCap()
{
    // The quantity and amount columns get footer sums. The first other visible column gets the
    // "合计" label.
    SetFooterTotals({QStringLiteral("SL"), QStringLiteral("JE")});
}
