// The operations on documents started from the list: view, add, modify, the
// status operations, batch settlement and printing. None of them touches the
// grid: the data module's command after a change updates every list.

#include "DanJuGuanLiBase.h"

#include "DanJuGuanLiSql.h"
#include "PiLiangJieZang.h"
#include "data/IniCaoZuo.h"
#include "data/My_DlgBox.h"
#include "data/SuJuMuKuai.h"
#include "notes/DanJuXinXiBase.h"
#include "platform/dataset/ClientDataSet.h"

// Every operation on a single document calls this first: the dataset must be open and non-empty,
// with a current row.
bool TFrmDanJuGuanLiBase::CheckCurrent() const
{
    if (Cds1->isActive() && !Cds1->isEmpty() && Cds1->recNo() >= 0)
        return true;
    ShowTip(QStringLiteral("当前没有可供操作的记录！"));
    return false;
}

bool TFrmDanJuGuanLiBase::CheckQx(int index) const
{
    if (CurrentUser.GetQuanXian(index))
        return true;
    // Permission numbers are looked up at index - 1 in QuanXianNames, so the names list starts at
    // permission 1.
    ShowTip(QStringLiteral("当前用户没有“") + QuanXianNames.value(index - 1) + QStringLiteral("”权限！"));
    return false;
}

QString TFrmDanJuGuanLiBase::RefreshSql(const QString &lsh) const
{
    // The refresh query goes along with each change so that the command the data module broadcasts
    // carries the changed row.
    return noteByLshSql(Zbzd, ZSt, lsh);
}

bool TFrmDanJuGuanLiBase::IsShowModal() const
{
    // When the setting is missing, the entry window opens as a dialog.
    return IniReadBool(QStringLiteral("IsShowModal"), DanJuXinXiSname, fIniFile, true);
}

void TFrmDanJuGuanLiBase::btnChaKanClick()
{
    if (!CheckCurrent())
        return;
    OpenDanJuXinXi(djxsChaKan, currentLsh(), IsShowModal());
}

void TFrmDanJuGuanLiBase::btnTianJiaClick()
{
    if (!CheckQx(DjTjQx))
        return;
    OpenDanJuXinXi(djxsTianJia, QString(), IsShowModal());
}

void TFrmDanJuGuanLiBase::btnXiuGaiClick()
{
    if (!CheckCurrent() || !CheckQx(DjXgQx))
        return;
    // A printed document (ydy 1) cannot be modified; 置未打印 resets ydy to 0 first.
    if (Cds1->fieldValue(u"ydy").toLongLong() == 1) {
        ShowTip(QStringLiteral("单据已打印，如需修改请先将本单置为未打印！"));
        return;
    }
    OpenDanJuXinXi(djxsXiuGai, currentLsh(), IsShowModal());
}

void TFrmDanJuGuanLiBase::btnZuoFeiClick()
{
    ZfHf(false);
}

void TFrmDanJuGuanLiBase::btnHuiFuClick()
{
    ZfHf(true);
}

void TFrmDanJuGuanLiBase::ZfHf(bool HuiFu)
{
    const int qx = HuiFu ? DjHfQx : DjZfQx;
    if (!CheckCurrent() || !CheckQx(qx))
        return;
    // ZSt in Par1 lets every list over the same table accept the command; CtrlFormHandle lets
    // CmdChanged leave the changed row current only in the window that started the change.
    TCommandInfo cmd(1135, ZSt);
    cmd.CtrlFormHandle = handle();
    const QString lsh = currentLsh();
    QString error;
    if (Dm1->dmDjZfHf(qx, cmd, ZTb, lsh, HuiFu, QStringList{RefreshSql(lsh)}, error))
        ShowTip(HuiFu ? QStringLiteral("单据恢复成功！") : QStringLiteral("单据作废成功！"));
    else
        ShowTip((HuiFu ? QStringLiteral("单据恢复失败！") : QStringLiteral("单据作废失败！")) + error);
}

void TFrmDanJuGuanLiBase::btnShanChuClick()
{
    if (!CheckCurrent() || !CheckQx(DjScQx))
        return;
    // The question comes only after both checks pass, so a person without the right is never
    // asked.
    if (!AskYesNo(QStringLiteral("此操作将彻底从数据库中删除本单据，不可恢复！！！")))
        return;
    const QString lsh = currentLsh();
    // The command carries lsh in Par2, which CmdDeleted locates; no refresh query is sent, since
    // the row no longer exists.
    TCommandInfo cmd(1136, ZSt, lsh);
    cmd.CtrlFormHandle = handle();
    QString error;
    if (Dm1->dmDjSc(DjScQx, cmd, ZTb, lsh, error))
        ShowTip(QStringLiteral("单据删除成功！"));
    else
        ShowTip(QStringLiteral("单据删除失败！") + error);
}

void TFrmDanJuGuanLiBase::SetFlag(int qx, const QString &assignment, const QString &ok, const QString &failed)
{
    if (!CheckCurrent() || !CheckQx(qx))
        return;
    TCommandInfo cmd(1135, ZSt);
    cmd.CtrlFormHandle = handle();
    const QString lsh = currentLsh();
    QString error;
    // assignment is put into an update of ZTb for the current lsh, and the broadcast 1135
    // refreshes the row in every list.
    if (Dm1->dmExcSql({setNoteFlagSql(ZTb, assignment, lsh)}, QStringList{RefreshSql(lsh)}, error, cmd, qx))
        ShowTip(ok);
    else
        ShowTip(failed + error);
}

void TFrmDanJuGuanLiBase::btnZhiWeiDaYinClick()
{
    SetFlag(DjZwdy, QStringLiteral("ydy = 0"), QStringLiteral("单据状态更改成功！"), QStringLiteral("单据状态更改失败！"));
}

void TFrmDanJuGuanLiBase::NDanJuRuZangClick()
{
    SetFlag(DjRzQx, QStringLiteral("Yrz = 1"), QStringLiteral("单据入账成功！"), QStringLiteral("单据入账失败！"));
}

void TFrmDanJuGuanLiBase::NDanJuChuZangClick()
{
    SetFlag(DjCzQx, QStringLiteral("Yrz = 0"), QStringLiteral("单据出账成功！"), QStringLiteral("单据出账失败！"));
}

void TFrmDanJuGuanLiBase::btnDaYinClick()
{
    if (!CheckCurrent())
        return;
    // The flow asks for the template first and only then for the permission;
    // the printed mark comes back as command 1135 naming this window.
    ::DaYinDanJu(DaYinCanShu, currentLsh(), handle(), this);
}

void TFrmDanJuGuanLiBase::btnPiLiangJieZangClick()
{
    if (!CheckQx(DjPlCzQx))
        return;
    TFrmPiLiangJieZang dialog(this);
    dialog.ShowModal();
    // The dialog builds the statements in ExeSql; nothing runs unless the person confirmed it with
    // SelOk.
    if (!dialog.SelOk)
        return;
    // Command 1137 has no single row; CmdSeveralChanged reloads the page instead, which is why no
    // refresh query is given.
    TCommandInfo cmd(1137, ZSt);
    cmd.CtrlFormHandle = handle();
    QString error;
    if (Dm1->dmExcSql(dialog.ExeSql, std::nullopt, error, cmd, DjPlCzQx))
        ShowTip(QStringLiteral("批量结账成功！"));
    else
        ShowTip(QStringLiteral("批量结账失败！") + error);
}
