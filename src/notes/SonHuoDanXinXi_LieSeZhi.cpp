// The ">" button of the entry window: which line columns are filled in, in
// which order, edited in the column settings window.

#include "SonHuoDanXinXi.h"

#include "controls/MyStringGrid2.h"
#include "data/My_DlgBox.h"
#include "gridsettings/ColInfoSet.h"

void TFrmSonHuoDanXinXi::btnLieSeZhiClick()
{
    if (isViewMode())
        return;
    if (!AskYesNo(QStringLiteral("注意，执行此操作，将会清空表格内的数据！！！")))
        return;
    Cbzd.SetColSortAndWidthFromStrGrd(StrGrd1);
    bool saved = false;
    m_cellLogicOn = false;
    {
        TFrmColInfoSet dlg(this);
        dlg.Lbzd = &Cbzd;
        dlg.ShowType = Tx;
        dlg.exec();
        saved = dlg.HasSave;
    }
    m_cellLogicOn = true;
    if (!saved)
        return;
    StrGrd1->DelContent();
    FillGridColumns();
    UpdateTotal();
}
