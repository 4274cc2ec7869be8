/*
 * Lists the operators in czy by name and lets the user add or delete one, change a password or
 * open the permission window for the selected one. The list loads through a one-shot timer after
 * each show the application asks for. Add and delete only send SQL with a command holding the
 * name. The grid changes only in ExecuteCmd, which treats commands from this window
 * (CtrlFormHandle equal to handle()) differently from those of other windows. Passwords are stored
 * as Md5Str of the typed text.
 */
#include "CaoZuoYuanGuanLi.h"

#include "admin/CaoZuoYuanQuanXianGuanLi.h"
#include "controls/DataGrid.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Passed for the signed-in operator's own password change instead of kPermissionCaoZuoYuan.
constexpr int kPermissionNone = 2;
constexpr int kPermissionCaoZuoYuan = 4; // 操作员管理
// Command ids sent with an add or a delete; ExecuteCmd acts on these two only.
constexpr int kOperatorAdded = 1139;
constexpr int kOperatorDeleted = 1141;
constexpr qint64 kErrorPassword = 201005120737;
// Passwords are typed hidden.
constexpr QChar kMask = u'*';

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1StringView(name));
    return b;
}

// Both password paths store Md5Str of the typed password and find the row by exact ygxm; both
// values pass through QuotedStr.
QString passwordUpdate(const QString &name, const QString &password)
{
    return QStringLiteral("update czy set mm = ") + QuotedStr(Md5Str(password)) + QStringLiteral(" where ygxm = ")
        + QuotedStr(name);
}

} // namespace

TFrmCaoZuoYuanGuanLi::TFrmCaoZuoYuanGuanLi(QWidget *parent)
    : TFrmBase(parent), Cds1(new ClientDataSet(this)), DbGrd1(new DataGrid(this)), Timer1(new QTimer(this))
{
    setWindowTitle(QStringLiteral("操作员管理"));

    auto *pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameShape(QFrame::StyledPanel);
    auto *lbl1 = new QLabel(QStringLiteral("    操作员管理"), pnl1);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont heading = lbl1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lbl1->setFont(heading);
    auto *headingLayout = new QHBoxLayout(pnl1);
    headingLayout->addWidget(lbl1);

    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->setOptions({});
    DbGrd1->setDataSet(Cds1);
    DataGridColumn name;
    name.fieldName = QStringLiteral("ygxm");
    name.title = QStringLiteral("操作员名");
    name.width = 200;
    DbGrd1->setColumns({name});

    auto *add = button(this, "btn1", QStringLiteral("添加"));
    auto *remove = button(this, "btn2", QStringLiteral("删除"));
    auto *permissions = button(this, "btn3", QStringLiteral("设置权限"));
    auto *password = button(this, "btn4", QStringLiteral("修改密码"));
    auto *quit = button(this, "btn5", QStringLiteral("退出"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {add, remove, permissions, password})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(quit);
    auto *body = new QHBoxLayout;
    body->addWidget(DbGrd1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnl1);
    layout->addLayout(body);
    setFixedSize(420, 360);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(2);
    connect(Timer1, &QTimer::timeout, this, &TFrmCaoZuoYuanGuanLi::Timer1Timer);
    connect(add, &QPushButton::clicked, this, &TFrmCaoZuoYuanGuanLi::btnAddClick);
    connect(remove, &QPushButton::clicked, this, &TFrmCaoZuoYuanGuanLi::btnDeleteClick);
    connect(permissions, &QPushButton::clicked, this, &TFrmCaoZuoYuanGuanLi::btnPermissionsClick);
    connect(password, &QPushButton::clicked, this, &TFrmCaoZuoYuanGuanLi::btnPasswordClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmCaoZuoYuanGuanLi::~TFrmCaoZuoYuanGuanLi() = default;

void TFrmCaoZuoYuanGuanLi::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Load once the window is on screen.
    if (!event->spontaneous())
        Timer1->start();
}

void TFrmCaoZuoYuanGuanLi::Timer1Timer()
{
    Timer1->stop();
    QList<DataPacket> data;
    // On failure the window closes; otherwise Cds1 takes the packet as it is, already sorted by
    // name.
    if (!Dm1->dmGetSj1({QStringLiteral("select ygxm from czy order by ygxm asc")}, data, kPermissionCaoZuoYuan)) {
        reject();
        return;
    }
    Cds1->setData(data.first());
    Cds1->first();
}

// An empty string when no row is selected.
QString TFrmCaoZuoYuanGuanLi::SelectedName() const
{
    return Cds1->recNo() < 0 ? QString() : Cds1->fieldValue(u"ygxm").toString();
}

void TFrmCaoZuoYuanGuanLi::btnAddClick()
{
    if (!CurrentUser.GetQuanXian(kPermissionCaoZuoYuan)) {
        // QuanXianNames is read one below the permission number: permission 4 takes the name at
        // index 3.
        ShowTip(QStringLiteral("此操作需要\"") + QuanXianNames.value(kPermissionCaoZuoYuan - 1)
                + QStringLiteral("\"权限"));
        return;
    }
    QString name;
    if (!InputText(QStringLiteral("请输入新的操作员名："), name))
        return;
    name = name.trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("操作员名不能为空！"));
        return;
    }
    // The name travels in the command so ExecuteCmd can add the row; CtrlFormHandle marks this
    // window as the origin.
    TCommandInfo cmd(kOperatorAdded, name);
    cmd.CtrlFormHandle = handle();
    QString err;
    // Only the insert is sent here; the grid row appears through ExecuteCmd.
    if (!Dm1->dmExcSql({QStringLiteral("insert into czy(ygxm, mm) values (") + QuotedStr(name) + QStringLiteral(",''")
                            + u')'},
                       std::nullopt, err, cmd, kPermissionCaoZuoYuan))
        ShowTip(QStringLiteral("操作员添加失败!") + err);
}

void TFrmCaoZuoYuanGuanLi::btnDeleteClick()
{
    const QString name = SelectedName();
    // With no selection, name is empty and the method stops here.
    if (Cds1->recNo() < 0)
        return;
    // The signed-in operator cannot delete themselves; the comparison is case-sensitive.
    if (name == CurrentUser.Name) {
        ShowTip(QStringLiteral("当前登录操作员不能被删除!"));
        return;
    }
    TCommandInfo cmd(kOperatorDeleted, name);
    cmd.CtrlFormHandle = handle();
    QString err;
    if (Dm1->dmExcSql({QStringLiteral("delete from czy where ygxm = ") + QuotedStr(name)}, std::nullopt, err, cmd,
                      kPermissionCaoZuoYuan))
        ShowMessage(QStringLiteral("操作员删除成功！"));
    else
        ShowError(QStringLiteral("删除操作员失败!错误：") + err, err, AppInfo.LogFile, kErrorPassword);
}

void TFrmCaoZuoYuanGuanLi::btnPermissionsClick()
{
    if (Cds1->recNo() < 0)
        return;
    // The permission window runs modally on the stack for the selected name.
    TFrmCaoZuoYuanQuanXianGuanLi window(this);
    window.CtrlMemberName = SelectedName();
    window.ShowModal();
}

void TFrmCaoZuoYuanGuanLi::btnPasswordClick()
{
    if (Cds1->recNo() < 0)
        return;
    const QString name = SelectedName();
    // Own and other passwords take different paths: the signed-in operator must give the old
    // password first.
    if (name == CurrentUser.Name)
        SetOwnPassword();
    else
        SetOtherPassword(name);
}

// No old password or confirmation is asked for another operator; the update carries
// kPermissionCaoZuoYuan.
void TFrmCaoZuoYuanGuanLi::SetOtherPassword(const QString &name)
{
    QString password;
    if (!InputText(QStringLiteral("请输入新密码!"), password, kMask))
        return;
    QString err;
    if (Dm1->dmExcSql({passwordUpdate(name, password)}, std::nullopt, err, TCommandInfo(-1), kPermissionCaoZuoYuan))
        ShowTip(QStringLiteral("密码修改成功!"));
    else
        ShowError(QStringLiteral("修改用户密码错误!错误：") + err, err, AppInfo.LogFile, kErrorPassword);
}

void TFrmCaoZuoYuanGuanLi::SetOwnPassword()
{
    QString old;
    if (!InputText(QStringLiteral("此为当前登录用户需要先输入旧密码!"), old, kMask))
        return;
    // CurrentUser.Pass holds the hash, so the typed old password is hashed before the comparison.
    if (Md5Str(old) != CurrentUser.Pass) {
        ShowTip(QStringLiteral("旧密码输入错误!"));
        return;
    }
    QString first, second;
    if (!InputText(QStringLiteral("请输入当前操作员新密码!"), first, kMask))
        return;
    if (!InputText(QStringLiteral("请确认您的新密码!"), second, kMask))
        return;
    if (first != second) {
        ShowTip(QStringLiteral("两次所输入的密码不相同!"));
        return;
    }
    QString err;
    // On success CurrentUser.Pass is updated, so a second change in the same session checks
    // against the new hash.
    if (Dm1->dmExcSql({passwordUpdate(CurrentUser.Name, first)}, std::nullopt, err, TCommandInfo(-1),
                      kPermissionNone))
        CurrentUser.Pass = Md5Str(first);
    else
        ShowError(QStringLiteral("修改用户密码失败!错误：") + err, err, AppInfo.LogFile, kErrorPassword);
}

void TFrmCaoZuoYuanGuanLi::ExecuteCmd(const TCommandInfo &Cmd)
{
    // Other ids, and a dataset not yet loaded by Timer1Timer, are ignored.
    if (Cmd.MessageID != kOperatorAdded && Cmd.MessageID != kOperatorDeleted)
        return;
    if (!Cds1->isActive())
        return;
    // The selection is read before the change so it can be restored.
    const QString before = SelectedName();
    const QString name = Cmd.Par1.toString();
    if (Cmd.MessageID == kOperatorAdded) {
        const int row = Cds1->appendRow({name});
        // Only the window that sent the add moves to the new row.
        if (Cmd.CtrlFormHandle == handle())
            Cds1->setRecNo(row);
    } else {
        // Names match without regard to case, and only the first match is removed; a name not in
        // the grid changes nothing.
        for (int r = 0; r < Cds1->rowCount(); ++r) {
            if (Cds1->value(r, 0).toString().compare(name, Qt::CaseInsensitive) == 0) {
                Cds1->removeRow(r);
                break;
            }
        }
    }
    // A change made elsewhere leaves this window's selection where it was.
    if (Cmd.CtrlFormHandle != handle() && !before.isEmpty())
        Cds1->locate(u"ygxm", {before});
}
