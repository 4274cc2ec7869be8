/*
 * Edits the system settings held in the global XtszInfo and stores them as the single row of xtsz.
 * Each show the application asks for runs FormShow, which copies XtszInfo into the widgets. OK
 * trims every text and sends the statements from xtszSaveStatements. Only after they succeed does
 * it copy the dialog into XtszInfo and store the multi-window switch YxDk in the account set's ini
 * file instead of the table. OfferOnceForEmptyCompany opens the dialog by itself, with a reason
 * line shown.
 */
#include "XiTonSeZhi.h"

#include "ui_XiTonSeZhi.h"

#include "data/IniCaoZuo.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"

#include <QShowEvent>

namespace {

constexpr int kPermissionXiTonSeZhi = 3; // 系统设置
constexpr int kSettingsSaved = 1138;

// Booleans go into xtsz as the text 1 or 0.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList xtszSaveStatements(const TXtszInfo &info)
{
    // The values follow the column list below one for one: decimal places as bare numbers, texts
    // through QuotedStr and switches through flag. YxDk is not part of the row.
    const QStringList values{QString::number(info.DanJiaXiaoSu),
                             QString::number(info.SuLiangXiaoSu),
                             QString::number(info.JinEXiaoSu),
                             QuotedStr(info.GonSiMin),
                             QuotedStr(info.GonSiDiZhi),
                             QuotedStr(info.LianXiRen),
                             QuotedStr(info.DianHua),
                             QuotedStr(info.CuanZen),
                             QuotedStr(info.YouBian),
                             QuotedStr(info.WangZan),
                             flag(info.ZiDonJiPinMin),
                             flag(info.ZiDonJiXinHao),
                             flag(info.ZiDonJiKeHu),
                             flag(info.ZiDonJiDanWei),
                             QuotedStr(info.YouJian)};
    // Delete then insert leaves exactly one row, however many there were.
    return {QStringLiteral("delete from xtsz"),
            QStringLiteral("insert into xtsz(djxsw, slxsw, jexsw, gsm, gsdz, lxr, dh, cz, yb, wz, zdjxsp, zdjxxh, "
                           "zdjxkh, zdjxdw, yj) values (")
                + values.join(u',') + u')'};
}

TFrmXiTonSeZhi::TFrmXiTonSeZhi(QWidget *parent) : TFrmBase(parent), ui(std::make_unique<Ui::TFrmXiTonSeZhi>())
{
    ui->setupUi(this);
    QFont heading = ui->lbl1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    heading.setBold(true);
    ui->lbl1->setFont(heading);
    setFixedSize(sizeHint().expandedTo(QSize(480, 320)));
    connect(ui->btn1, &QPushButton::clicked, this, &TFrmXiTonSeZhi::btn1Click);
    connect(ui->btn2, &QPushButton::clicked, this, &TFrmXiTonSeZhi::btn2Click);
}

TFrmXiTonSeZhi::~TFrmXiTonSeZhi() = default;

void TFrmXiTonSeZhi::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmXiTonSeZhi::FormShow()
{
    ui->Pgc1->setCurrentIndex(0);
    // HasSave starts false on every show and turns true only when OK saves.
    HasSave = false;
    ui->edtGsmc->setText(XtszInfo.GonSiMin);
    ui->edtLxr->setText(XtszInfo.LianXiRen);
    ui->edtLxdz->setText(XtszInfo.GonSiDiZhi);
    ui->edtYb->setText(XtszInfo.YouBian);
    ui->edtLxdh->setText(XtszInfo.DianHua);
    ui->edtCz->setText(XtszInfo.CuanZen);
    ui->edtDzyx->setText(XtszInfo.YouJian);
    ui->EdtWangZan->setText(XtszInfo.WangZan);
    ui->seSlxs->setValue(XtszInfo.SuLiangXiaoSu);
    ui->seDjxsw->setValue(XtszInfo.DanJiaXiaoSu);
    ui->seJexs->setValue(XtszInfo.JinEXiaoSu);
    ui->ChkDanWei->setChecked(XtszInfo.ZiDonJiDanWei);
    ui->ChkKeHuMinCen->setChecked(XtszInfo.ZiDonJiKeHu);
    ui->ChkSangPinMin->setChecked(XtszInfo.ZiDonJiPinMin);
    ui->ChkXinHao->setChecked(XtszInfo.ZiDonJiXinHao);
    ui->ChkCuangKouDuoKai->setChecked(XtszInfo.YxDk);
    markInputSaved();
}

TXtszInfo TFrmXiTonSeZhi::dialogValues() const
{
    TXtszInfo info;
    info.GonSiMin = ui->edtGsmc->text();
    info.LianXiRen = ui->edtLxr->text();
    info.GonSiDiZhi = ui->edtLxdz->text();
    info.YouBian = ui->edtYb->text();
    info.DianHua = ui->edtLxdh->text();
    info.CuanZen = ui->edtCz->text();
    info.YouJian = ui->edtDzyx->text();
    info.WangZan = ui->EdtWangZan->text();
    info.SuLiangXiaoSu = ui->seSlxs->value();
    info.DanJiaXiaoSu = ui->seDjxsw->value();
    info.JinEXiaoSu = ui->seJexs->value();
    info.ZiDonJiDanWei = ui->ChkDanWei->isChecked();
    info.ZiDonJiKeHu = ui->ChkKeHuMinCen->isChecked();
    info.ZiDonJiPinMin = ui->ChkSangPinMin->isChecked();
    info.ZiDonJiXinHao = ui->ChkXinHao->isChecked();
    info.YxDk = ui->ChkCuangKouDuoKai->isChecked();
    return info;
}

void TFrmXiTonSeZhi::SetXtsz()
{
    // YxDk is kept: SetXtsz takes every other field from the dialog, and btn1Click sets YxDk
    // itself afterwards.
    const bool yxDk = XtszInfo.YxDk;
    XtszInfo = dialogValues();
    XtszInfo.YxDk = yxDk;
}

void TFrmXiTonSeZhi::ShowReason(const QString &reason)
{
    ui->lblTiShi->setText(reason);
    // An empty reason hides the line; the size is recomputed because the label changes sizeHint,
    // and it never goes below 480 by 320.
    ui->lblTiShi->setVisible(!reason.isEmpty());
    setFixedSize(sizeHint().expandedTo(QSize(480, 320)));
}

bool TFrmXiTonSeZhi::OfferOnceForEmptyCompany(QWidget *parent)
{
    const QString key = QStringLiteral("GonSiXinXiTiShi");
    const QString section = QStringLiteral("XiTonSeZhi");
    // No offer is made when the company name has more than spaces or the ini already records one.
    if (!XtszInfo.GonSiMin.trimmed().isEmpty() || IniReadBool(key, section, ZtInfo.IniFile, false))
        return false;
    // An operator who may not change them is not asked; one who may is, once.
    if (!CurrentUser.GetQuanXian(kPermissionXiTonSeZhi))
        return false;
    // The flag is written before the dialog opens, so cancelling still counts as the one offer.
    IniWriteBool(key, section, true, ZtInfo.IniFile);
    TFrmXiTonSeZhi window(parent);
    window.ShowReason(QStringLiteral("本账套还没有填写公司名称。公司名称、地址和电话会打印在每张送货单上，"
                                     "请先在“用户信息设置”中填写；以后也可从“系统维护 → 系统设置”修改。"));
    window.ShowModal();
    return true;
}

void TFrmXiTonSeZhi::btn1Click()
{
    // Texts are trimmed before dialogValues reads them, so stored values carry no outer spaces.
    TrimAllText(this);
    TCommandInfo cmd(kSettingsSaved);
    cmd.CtrlFormHandle = handle();
    QString err;
    if (!Dm1->dmExcSql(xtszSaveStatements(dialogValues()), QStringList{QStringLiteral("select * from xtsz")}, err, cmd,
                       kPermissionXiTonSeZhi)) {
        // On failure XtszInfo and the ini stay as they were, and the dialog stays open.
        ShowTip(QStringLiteral("系统设置保存失败!") + err);
        return;
    }
    HasSave = true;
    SetXtsz();
    XtszInfo.YxDk = ui->ChkCuangKouDuoKai->isChecked();
    // The multi-window switch is kept in the account set's ini file under key dk, not in xtsz.
    IniWriteBool(QStringLiteral("dk"), QStringLiteral("XiTonSeZhi"), XtszInfo.YxDk, ZtInfo.IniFile);
    accept();
}

void TFrmXiTonSeZhi::btn2Click()
{
    reject();
}
