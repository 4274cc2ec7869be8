/*
 * Runs the print flow for one stored note. It opens a template chooser, checks the print
 * permission, and reads the header row and its lines fresh. It then builds a print window from the
 * kind's meta-object, which either previews or prints directly. Each document kind is described by
 * a TDanJuDaYinCanShu; SonHuoDanDaYinCanShu fills one for the delivery note. The header is marked
 * with ydy = 1 only when the window reports HasPrinted.
 */
#include "DanJuDaYin.h"

#include "data/LbzdSetPro.h"
#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "notes/DanJuDaYinBase.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanDaYin.h"
#include "platform/dataset/ClientDataSet.h"

#include <memory>

namespace {

constexpr int kPermissionNone = 2;
constexpr qint32 kNoteChanged = 1135;

} // namespace

TDanJuDaYinCanShu SonHuoDanDaYinCanShu()
{
    TDanJuDaYinCanShu c;
    c.MuBanLeiXin = QStringLiteral("ShdMb");
    c.DaYinQx = 15;
    c.ZbzdSetPro = ShdZbzdSetPro;
    c.CbzdSetPro = ShdCbzdSetPro;
    c.zTbName = QStringLiteral("shdzb");
    c.zStName = QStringLiteral("shdzb");
    c.cStName = QStringLiteral("shdcb");
    c.DaYinClass = &TFrmSonHuoDanDaYin::staticMetaObject;
    return c;
}

bool DaYinDanJu(const TDanJuDaYinCanShu &canShu, const QString &lsh, quintptr opener, QWidget *parent)
{
    QString muBanMin, muBanFile;
    TMuBanXuanZeJieGuo choice = MbXzQx;
    {
        // Scoped so the chooser is destroyed before the print window opens; only its three results
        // outlive it.
        TfrmDanJuMuBanXuanZe chooser(parent);
        chooser.MuBanLeiXin = canShu.MuBanLeiXin;
        chooser.ShowModal();
        choice = chooser.XuanZeJieGuo;
        muBanMin = chooser.MuBanMin;
        muBanFile = chooser.MubanFileName;
    }
    if (choice == MbXzQx)
        return false;

    if (!CurrentUser.GetQuanXian(canShu.DaYinQx)) {
        ShowTip(QStringLiteral("当前用户没有“") + QuanXianNames.value(canShu.DaYinQx - 1) + QStringLiteral("”权限！"));
        return false;
    }

    TCols_zo zbzd, cbzd;
    if (canShu.ZbzdSetPro)
        canShu.ZbzdSetPro(zbzd);
    const bool hasLines = canShu.CbzdSetPro != nullptr;
    if (hasLines)
        canShu.CbzdSetPro(cbzd);
    const QString where = QStringLiteral(" where lsh = ") + QuotedStr(lsh);
    const QString headerSql = zbzd.GetSql() + QStringLiteral(" from ") + canShu.zStName + where;
    QStringList sql{headerSql};
    // Lines in their entered order: rows are not stored in it.
    if (hasLines)
        sql << cbzd.GetSql() + QStringLiteral(" from ") + canShu.cStName + where + QStringLiteral(" order by xh");
    QList<DataPacket> data;
    // The size check also guards the data[1] access below when lines were asked for.
    if (!Dm1->dmGetSj1(sql, data, canShu.DaYinQx) || data.size() != sql.size())
        return false; // the data module has said why
    // Zero rows means the lsh is unknown; more than one row is treated the same way.
    if (data[0].rows.size() != 1) {
        ShowTip(QStringLiteral("此单据不存在！"));
        return false;
    }
    if (data[0].value(0, u"yx").toLongLong() == 0) {
        ShowTip(QStringLiteral("此单据已被作废！"));
        return false;
    }

    // newInstance needs a Q_INVOKABLE constructor taking a QWidget*. Without one it gives nullptr.
    // Any object that is not a TFrmDanJuDaYinBase fails the cast and is deleted below.
    QObject *made = canShu.DaYinClass ? canShu.DaYinClass->newInstance(Q_ARG(QWidget *, parent)) : nullptr;
    std::unique_ptr<TFrmDanJuDaYinBase> window(qobject_cast<TFrmDanJuDaYinBase *>(made));
    if (!window) {
        delete made;
        return false;
    }
    window->MuBanLeiXin = canShu.MuBanLeiXin;
    window->MuBanMin = muBanMin;
    window->MuBanFile = muBanFile;
    window->CdsZb->setData(data[0]);
    if (hasLines)
        window->CdsCb->setData(data[1]);
    if (choice == MbXzYl)
        window->ShowModal();
    else
        window->ZhiJieDaYin();
    // The flag is read before the window is destroyed, so the mark is written only after the print
    // window is gone.
    const bool printed = window->HasPrinted;
    window.reset();
    if (!printed)
        return false;

    TCommandInfo cmd(kNoteChanged, canShu.zTbName);
    cmd.CtrlFormHandle = opener;
    QString error;
    // The header query is passed again as the command's refresh query. A failed mark is only
    // reported, and the function still returns true because the job was sent.
    if (!Dm1->dmExcSql({QStringLiteral("update ") + canShu.zTbName + QStringLiteral(" set ydy = 1") + where},
                       QStringList{headerSql}, error, cmd, kPermissionNone))
        ShowTip(QStringLiteral("标志单据为“已打印”失败！") + error);
    return true;
}

bool DaYinSonHuoDan(const QString &lsh, quintptr opener, QWidget *parent)
{
    return DaYinDanJu(SonHuoDanDaYinCanShu(), lsh, opener, parent);
}
