/*
 * The delivery-note list fills the shared list base with its own table names, layout setters,
 * permission numbers and print settings. It builds the line grid's totals footer and opens the
 * note entry window either modally or as a tab.
 */
#include "SonHuoDanGuanLi.h"

#include "controls/DataGrid.h"
#include "data/LbzdSetPro.h"
#include "notes/SonHuoDanXinXi.h"

TFrmSonHuoDanGuanLi::TFrmSonHuoDanGuanLi(QWidget *parent) : TFrmDanJuGuanLiBase(parent)
{
    setWindowTitle(QStringLiteral("送货单据管理"));
}

void TFrmSonHuoDanGuanLi::ChuShiZhi()
{
    sName = QStringLiteral("ShdGlSName");
    ZbzdSetPro = ShdZbzdSetPro;
    CbzdSetPro = ShdCbzdSetPro;
    ZTb = ZSt = QStringLiteral("shdzb");
    CTb = CSt = QStringLiteral("shdcb");
    DjTjQx = 12;
    DjXgQx = 13;
    DjScQx = 14;
    DjDyQx = 15;
    DjZwdy = 16;
    DjZfQx = 17;
    DjHfQx = 18;
    DjRzQx = 19;
    DjCzQx = 20;
    DjPlCzQx = 21;
    DaYinCanShu = SonHuoDanDaYinCanShu(); // "ShdMb", TFrmSonHuoDanDaYin, permission 15
    DanJuXinXiSname = QStringLiteral("ShdXxSName");
}

void TFrmSonHuoDanGuanLi::SetHeJiRow()
{
    DbGrdCb->clearFooters();
    // textPlaced keeps the 合计 label to a single column.
    bool textPlaced = false;
    // In display order, so "合计" stands under the first column the person sees.
    for (int position = 0; position < DbGrdCb->columnCount(); ++position) {
        const int i = DbGrdCb->columnAt(position);
        const QString field = DbGrdCb->column(i).fieldName;
        // Field names match regardless of case. sl and je get column sums, and the label goes to
        // the first visible non-summed column in display order.
        if (field.compare(u"sl", Qt::CaseInsensitive) == 0 || field.compare(u"je", Qt::CaseInsensitive) == 0) {
            DbGrdCb->setFooterSum(i);
        } else if (!textPlaced && DbGrdCb->isColumnVisible(i)) {
            DbGrdCb->setFooterText(i, QStringLiteral("合计"));
            textPlaced = true;
        }
    }
    DbGrdCb->setFooterVisible(true);
}

void TFrmSonHuoDanGuanLi::OpenDanJuXinXi(quint8 mode, const QString &lsh, bool modal)
{
    if (modal)
        ShowSonHuoDanXinXiModal(mode, lsh, handle(), this);
    else
        OpenSonHuoDanXinXiTab(mode, lsh, handle());
}
