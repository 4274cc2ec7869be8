/*
 * A modal dialog that builds one batch-settlement statement, either from the space-separated
 * document numbers typed in or from checked conditions on customer, handler and a business-date
 * range. Every radio button and check box feeds UpdateStates, which enables only the panel and
 * boxes that apply. On the first show the period entry 上月 is selected, its dates are filled in and
 * the name lists are read. btn1Click validates the chosen mode, and ConfirmAndBuild asks for
 * confirmation, stores the statement in ExeSql, sets SelOk and accepts.
 */
#include "PiLiangJieZang.h"

#include "DanJuGuanLiSql.h"
#include "DanJuSouSuo.h"
#include "GuanLiKongJian.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "platform/dataset/DataPacket.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFrmPiLiangJieZang::TFrmPiLiangJieZang(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("批量结账"));

    auto *lbl1 = named(new QLabel(QStringLiteral("单据批量结账"), this), "lbl1");
    QFont heading = lbl1->font();
    heading.setBold(true);
    // The heading is 1.5 times the inherited point size, e.g. 9 pt becomes 13.5 pt.
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    lbl1->setFont(heading);
    lbl1->setAlignment(Qt::AlignCenter);

    RBtnAnBianHao = named(
        new QRadioButton(QStringLiteral("按单据编号结账（输入要结账的单据编号，多个编号请以单个空格分隔）"), this),
        "RBtnAnBianHao");
    pnlBianHao = named(new QWidget(this), "pnlBianHao");
    EdtBianHao = named(new QLineEdit(pnlBianHao), "EdtBianHao");
    auto *numbers = new QHBoxLayout(pnlBianHao);
    numbers->setContentsMargins(20, 0, 0, 0);
    numbers->addWidget(EdtBianHao);

    RBtnAnTiaoJian = named(new QRadioButton(QStringLiteral("按客户名和时间段结账"), this), "RBtnAnTiaoJian");
    // The condition mode is checked at start; both radio buttons share this parent, so Qt's
    // auto-exclusive behaviour keeps exactly one of them checked.
    RBtnAnTiaoJian->setChecked(true);
    pnlTiaoJian = named(new QWidget(this), "pnlTiaoJian");
    ChkKeHuMin = named(new QCheckBox(QStringLiteral("客户名称"), pnlTiaoJian), "ChkKeHuMin");
    CbbKeHuMin = nameBox(pnlTiaoJian, "CbbKeHuMin");
    ChkJinSouRen = named(new QCheckBox(QStringLiteral("经手人"), pnlTiaoJian), "ChkJinSouRen");
    CbbJinSouRen = nameBox(pnlTiaoJian, "CbbJinSouRen");
    ChkYeWuRiQi = named(new QCheckBox(QStringLiteral("业务日期"), pnlTiaoJian), "ChkYeWuRiQi");
    CbbRiQiDuan = named(new QComboBox(pnlTiaoJian), "CbbRiQiDuan");
    CbbRiQiDuan->addItems(batchPeriodNames());
    DtpQ = named(new QDateEdit(pnlTiaoJian), "DtpQ");
    DtpZ = named(new QDateEdit(pnlTiaoJian), "DtpZ");
    for (QDateEdit *d : {DtpQ, DtpZ}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *grid = new QGridLayout(pnlTiaoJian);
    grid->setContentsMargins(20, 0, 0, 0);
    grid->addWidget(ChkKeHuMin, 0, 0);
    grid->addWidget(CbbKeHuMin, 0, 1, 1, 4);
    grid->addWidget(ChkJinSouRen, 1, 0);
    grid->addWidget(CbbJinSouRen, 1, 1, 1, 4);
    grid->addWidget(ChkYeWuRiQi, 2, 0);
    grid->addWidget(CbbRiQiDuan, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("起日"), pnlTiaoJian), 2, 2);
    grid->addWidget(DtpQ, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("止日"), pnlTiaoJian), 3, 2);
    grid->addWidget(DtpZ, 3, 3);

    auto *lbl2 = named(new QLabel(QStringLiteral("批量结账将会使所有符合条件的单据标识为“已入账”。\n"
                                                 "此操作仅对未作废的记录有效。"),
                                  this),
                       "lbl2");
    btn1 = named(new QPushButton(QStringLiteral("按条件结账"), this), "btn1");
    btn2 = named(new QPushButton(QStringLiteral("取消"), this), "btn2");
    btn1->setAutoDefault(false);
    btn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl1);
    layout->addWidget(RBtnAnBianHao);
    layout->addWidget(pnlBianHao);
    layout->addWidget(RBtnAnTiaoJian);
    layout->addWidget(pnlTiaoJian);
    layout->addWidget(lbl2);
    layout->addLayout(buttons);
    // Fixed at the laid-out size, taken only after every widget is in the layout so nothing is
    // clipped.
    setFixedSize(sizeHint());

    // Every mode and condition toggle re-runs UpdateStates; the radio being unchecked fires too,
    // which does no harm because the method only reads the current states.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(RBtnAnBianHao), static_cast<QAbstractButton *>(RBtnAnTiaoJian),
                               static_cast<QAbstractButton *>(ChkKeHuMin), static_cast<QAbstractButton *>(ChkJinSouRen),
                               static_cast<QAbstractButton *>(ChkYeWuRiQi)})
        connect(b, &QAbstractButton::toggled, this, &TFrmPiLiangJieZang::UpdateStates);
    connect(CbbRiQiDuan, &QComboBox::currentIndexChanged, this, &TFrmPiLiangJieZang::CbbRiQiDuanChange);
    connect(btn1, &QPushButton::clicked, this, &TFrmPiLiangJieZang::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so the enabled states match the initial checks before the dialog is first shown.
    UpdateStates();
}

void TFrmPiLiangJieZang::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // m_shown limits the loading to the first non-spontaneous show; spontaneous shows come from
    // the window system, e.g. restoring from minimised.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShowSelf();
    }
}

void TFrmPiLiangJieZang::FormShowSelf()
{
    SelOk = false;
    // The explicit call below is needed because currentIndexChanged fires only when the index
    // actually changes, not when the entry was already current.
    CbbRiQiDuan->setCurrentText(QStringLiteral("上月"));
    CbbRiQiDuanChange();
    DataPacket operators;
    DataPacket customers;
    if (!readNameLists(operators, customers)) {
        // On failure the dates are already set and the boxes keep their old lists; the dialog
        // stays open and typed names still work.
        ShowTip(QStringLiteral("取常用词列表失败！"));
        return;
    }
    fillNames(CbbJinSouRen, operators);
    fillNames(CbbKeHuMin, customers);
}

void TFrmPiLiangJieZang::UpdateStates()
{
    const bool byNumbers = RBtnAnBianHao->isChecked();
    const bool byConditions = RBtnAnTiaoJian->isChecked();
    pnlBianHao->setEnabled(byNumbers);
    pnlTiaoJian->setEnabled(byConditions);
    CbbKeHuMin->setEnabled(ChkKeHuMin->isChecked());
    CbbJinSouRen->setEnabled(ChkJinSouRen->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(CbbRiQiDuan), static_cast<QWidget *>(DtpQ), static_cast<QWidget *>(DtpZ)})
        w->setEnabled(ChkYeWuRiQi->isChecked());
}

void TFrmPiLiangJieZang::CbbRiQiDuanChange()
{
    // An unknown entry leaves both dates as they were, since the result is ignored.
    setPeriodDates(CbbRiQiDuan->currentText(), DtpQ, DtpZ);
}

bool TFrmPiLiangJieZang::ConfirmAndBuild(const QString &sql)
{
    if (!AskYesNo(QStringLiteral("执行此操作后，所有符合条件的单据，都会被标识为“已入账”，此操作不可撤消！！")))
        return false;
    // SelOk becomes true only here, after the Yes answer; declining leaves ExeSql untouched and
    // the dialog open.
    ExeSql = QStringList{sql};
    SelOk = true;
    accept();
    return true;
}

void TFrmPiLiangJieZang::btn1Click()
{
    // Trimming first makes the emptiness checks below reject text made only of spaces.
    TrimAllText(this);
    if (RBtnAnBianHao->isChecked()) {
        if (EdtBianHao->text().isEmpty()) {
            ShowTip(QStringLiteral("选择了按单据编号结账，则单据编号至少有一个！"));
            return;
        }
        // The numbers text reaches the statement builder trimmed and otherwise as typed.
        ConfirmAndBuild(batchSettleByNumbersSql(EdtBianHao->text()));
        return;
    }
    if (RBtnAnTiaoJian->isChecked()) {
        TJieZangTiaoJian c;
        c.UseKhmc = ChkKeHuMin->isChecked();
        c.Khmc = CbbKeHuMin->currentText();
        c.UseJsr = ChkJinSouRen->isChecked();
        c.Jsr = CbbJinSouRen->currentText();
        c.UseYwrq = ChkYeWuRiQi->isChecked();
        c.Q = DtpQ->date();
        c.Z = DtpZ->date();
        if (!c.UseKhmc && !c.UseJsr && !c.UseYwrq) {
            ShowTip(QStringLiteral("按条件结账时，至少应该选择一个条件！"));
            return;
        }
        if (c.UseKhmc && c.Khmc.isEmpty()) {
            ShowTip(QStringLiteral("选择了按客户名称结账，则客户名称不能为空！"));
            return;
        }
        if (c.UseJsr && c.Jsr.isEmpty()) {
            ShowTip(QStringLiteral("选择了按经手人结账，则经手人不能为空！"));
            return;
        }
        // Equal dates pass, so a single day can be settled.
        if (c.UseYwrq && c.Q > c.Z) {
            ShowTip(QStringLiteral("止日应该大于等于起日！"));
            return;
        }
        ConfirmAndBuild(batchSettleByConditionsSql(c));
        return;
    }
    // Reached only when neither radio button is checked.
    ShowTip(QStringLiteral("请选择一个批量结账方式！"));
}
