/*
 * Shows one operator's permission string, column qx of czy, as check boxes and writes it back.
 * kBoxes ties each box to a 1-based position in the 23-character string, and both directions walk
 * that table. The timer handler ticks the boxes from the stored string. OK collects the ticked
 * positions, rebuilds the string with permissionStringFor and updates czy with command 1140.
 * Positions 1, 2 and 23 have no box and are always written as 0.
 */
#include "CaoZuoYuanQuanXianGuanLi.h"

#include "ui_CaoZuoYuanQuanXianGuanLi.h"

#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"

#include <QShowEvent>
#include <QTimer>

namespace {

constexpr int kPermissionCaoZuoYuan = 4; // 操作员管理
constexpr int kPermissionsChanged = 1140;
// Length of qx; a stored value shorter than this is padded with '0' when it is read.
constexpr int kPermissionLength = 23;

// Which check box stands for which permission.
struct Box
{
    // A pointer to member of the generated Ui class, so one table drives both loading and saving.
    QCheckBox *Ui::TFrmCaoZuoYuanQuanXianGuanLi::*box;
    int position;
};
// Twenty boxes for positions 3 to 22; position n is character n - 1 of qx.
constexpr Box kBoxes[] = {
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkXtsz1, 3},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkCzygl, 4},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkDjbhgzsz1, 5},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkSjbf1, 6},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkSjhf1, 7},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkDaYinMoBanGuanLi, 8},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkQinCuSuoYouSuJu, 9},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkCycgl1, 10},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkXiaoSouTonJi, 11},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkShdTj1, 12},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkShdXg1, 13},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkShdSc1, 14},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkShddy1, 15},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkZwdy, 16},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkShdZf1, 17},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkShdHf1, 18},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkRz, 19},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkCz, 20},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkPiLiangJieZang, 21},
    {&Ui::TFrmCaoZuoYuanQuanXianGuanLi::ChkDuiZang, 22},
};

} // namespace

// Positions outside 3..22 are skipped, and a duplicate just sets the same character again.
// Example: {3, 10} gives '1' at indexes 2 and 9, so the string is "0010000001" followed by
// thirteen '0'.
QString permissionStringFor(const QList<int> &granted)
{
    QString qx(kPermissionLength, u'0');
    for (int n : granted) {
        if (n >= 3 && n <= kPermissionLength - 1)
            qx[n - 1] = u'1';
    }
    return qx;
}

TFrmCaoZuoYuanQuanXianGuanLi::TFrmCaoZuoYuanQuanXianGuanLi(QWidget *parent)
    : TFrmBase(parent), ui(std::make_unique<Ui::TFrmCaoZuoYuanQuanXianGuanLi>()), tmr1(new QTimer(this))
{
    ui->setupUi(this);
    QFont heading = ui->lbl1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    heading.setBold(true);
    ui->lbl1->setFont(heading);
    ui->lbl2->setFont(heading);
    setFixedSize(sizeHint());

    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setSingleShot(true);
    tmr1->setInterval(1);
    connect(tmr1, &QTimer::timeout, this, &TFrmCaoZuoYuanQuanXianGuanLi::tmr1Timer);
    connect(ui->btn1, &QPushButton::clicked, this, &TFrmCaoZuoYuanQuanXianGuanLi::btn1Click);
    connect(ui->btn2, &QPushButton::clicked, this, &TFrmCaoZuoYuanQuanXianGuanLi::reject);
}

TFrmCaoZuoYuanQuanXianGuanLi::~TFrmCaoZuoYuanQuanXianGuanLi() = default;

void TFrmCaoZuoYuanQuanXianGuanLi::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Load once the window is on screen.
    if (!event->spontaneous())
        tmr1->start();
}

void TFrmCaoZuoYuanQuanXianGuanLi::tmr1Timer()
{
    tmr1->stop();
    ui->lbl2->setText(CtrlMemberName);
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1({QStringLiteral("select qx from czy where ygxm = ") + QuotedStr(CtrlMemberName)}, data,
                       kPermissionCaoZuoYuan)) {
        reject();
        return;
    }
    // No row means the operator no longer exists in czy.
    if (data.first().rows.isEmpty()) {
        ShowTip(QStringLiteral("此操作员不存在！"));
        reject();
        return;
    }
    // Padding keeps qx.at within range for every box: a stored "0011" reads as positions 3 and 4
    // granted.
    const QString qx = data.first().value(0, u"qx").toString().leftJustified(kPermissionLength, u'0');
    for (const Box &b : kBoxes)
        (ui.get()->*b.box)->setChecked(qx.at(b.position - 1) == u'1');
    markInputSaved();
}

void TFrmCaoZuoYuanQuanXianGuanLi::btn1Click()
{
    // The signed-in operator cannot untick their own operator-management box, which would lock
    // them out of this window.
    if (CtrlMemberName == CurrentUser.Name && !ui->ChkCzygl->isChecked()) {
        ShowTip(QStringLiteral("不能取消当前登录用户的“操作员管理”权限!"));
        return;
    }
    QList<int> granted;
    for (const Box &b : kBoxes) {
        if ((ui.get()->*b.box)->isChecked())
            granted << b.position;
    }
    const QString qx = permissionStringFor(granted);
    TCommandInfo cmd(kPermissionsChanged, CtrlMemberName, qx);
    cmd.CtrlFormHandle = handle();
    QString err;
    if (!Dm1->dmExcSql({QStringLiteral("Update czy set qx = ") + QuotedStr(qx) + QStringLiteral(" where ygxm = ")
                            + QuotedStr(CtrlMemberName)},
                       std::nullopt, err, cmd, kPermissionCaoZuoYuan, QStringLiteral("此操作员不存在！"))) {
        ShowTip(QStringLiteral("修改权限出错！") + err);
        return;
    }
    ShowTip(QStringLiteral("权限修改成功！"));
    // The window closes only after a successful update; on failure it stays open with the boxes as
    // ticked.
    accept();
}
