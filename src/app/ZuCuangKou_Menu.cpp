// The main menu's handlers.

#include "ZuCuangKou.h"

#include "admin/CangYonCiGuanLI.h"
#include "admin/CaoZuoYuanGuanLi.h"
#include "admin/XiTonSeZhi.h"
#include "base/BaseForm.h"
#include "manage/SonHuoDanGuanLi.h"
#include "reports/SonHuoDanJuDuiZang.h"
#include "reports/SonHuoMinXiDuiZang.h"
#include "reports/TonJiTuBiao.h"
#include "notes/BianHaoGuiZe.h"
#include "notes/DaYinJiaoZhun.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/LbzdSetPro.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"

#include <QDir>

namespace {

// Numbers start at 1 while QuanXianNames is indexed from 0, so n = 10 reads entry 9; a number past
// either end gets QList::value's default QString instead of an out-of-range read.
QString permissionName(int n)
{
    return QuanXianNames.value(n - 1);
}

// "此操作需要：“系统设置”权限"
QString systemMessage(int n)
{
    // The permission wording used by the system-setting and operator-management entries;
    // wordsMessage below phrases the same gate for the common-word lists.
    return QStringLiteral("此操作需要：“") + permissionName(n) + QStringLiteral("”权限");
}

// 执行本操作需要"常用词管理"权限!
QString wordsMessage(int n)
{
    return QStringLiteral("执行本操作需要\"") + permissionName(n) + QStringLiteral("\"权限!");
}

// Opens one of the four common-word lists as the menu prepares it.
void openWords(QWidget *parent, const QString &table, const QString &caption, TLbzdSetProcedure setUp)
{
    // The window lives on this stack frame only because ShowModal runs its own event loop via exec
    // and returns once the window has closed.
    TFrmCangYonCiGuanLi window(parent);
    // The table name serves as field name, table name and selected column alike; "khmc" gives the
    // query "select xh, khmc from khmc order by xh asc".
    window.fFieldName = table;
    window.fTbName = table;
    window.fIsShowModal = true;
    window.setWindowTitle(caption);
    window.fsql = QStringLiteral("select xh, %1 from %1 order by xh asc").arg(table);
    // The list-specific set-up runs on window.Lbzd after the fields above are filled and before
    // the window shows.
    setUp(window.Lbzd);
    window.ShowModal();
}

} // namespace

void TFrmZuCuangKou::N3Click()
{
    // The four common-word lists share permission 10; needs decides, and nothing opens when it
    // returns false.
    if (needs(10, wordsMessage(10)))
        openWords(this, QStringLiteral("khmc"), QStringLiteral("客户名称管理"), KhmcLbzdSetPro);
}

void TFrmZuCuangKou::N39Click()
{
    if (needs(10, wordsMessage(10)))
        openWords(this, QStringLiteral("spmc"), QStringLiteral("商品名称管理"), SpmcLbzdSetPro);
}

void TFrmZuCuangKou::N32Click()
{
    if (needs(10, wordsMessage(10)))
        openWords(this, QStringLiteral("xhgg"), QStringLiteral("型号规格管理"), XhggLbzdSetPro);
}

void TFrmZuCuangKou::N33Click()
{
    if (needs(10, wordsMessage(10)))
        openWords(this, QStringLiteral("cydw"), QStringLiteral("计量单位管理"), CydwLbzdSetPro);
}

void TFrmZuCuangKou::N27Click()
{
    // These report and management entries check no permission here; CreateMdiChild gets the window
    // class's meta-object and opens it as a tab.
    CreateMdiChild(&TFrmSonHuoDanGuanLi::staticMetaObject);
}

void TFrmZuCuangKou::N29Click()
{
    CreateMdiChild(&TFrmSonHuoDanJuDuiZang::staticMetaObject);
}

void TFrmZuCuangKou::N30Click()
{
    CreateMdiChild(&TFrmSonHuoMinXiDuiZang::staticMetaObject);
}

void TFrmZuCuangKou::N35Click()
{
    CreateMdiChild(&TFrmTonJiTuBiaoAnRi::staticMetaObject);
}

void TFrmZuCuangKou::N36Click()
{
    CreateMdiChild(&TFrmTonJiTuBiaoAnYue::staticMetaObject);
}

void TFrmZuCuangKou::N37Click()
{
    CreateMdiChild(&TFrmTonJiTuBiaoAnNian::staticMetaObject);
}

void TFrmZuCuangKou::N40Click()
{
    CreateMdiChild(&TFrmTonJiTuBiaoAnJinSouRen::staticMetaObject);
}

void TFrmZuCuangKou::N41Click()
{
    CreateMdiChild(&TFrmTonJiTuBiaoAnKeHu::staticMetaObject);
}

void TFrmZuCuangKou::N44Click()
{
    CreateMdiChild(&TFrmTonJiTuBiaoAnSangPin::staticMetaObject);
}

void TFrmZuCuangKou::N43Click()
{
    CreateMdiChild(&TFrmTonJiTuBiaoAnSangPinMin::staticMetaObject);
}

void TFrmZuCuangKou::N16Click()
{
    if (!needs(3, systemMessage(3)))
        return;
    TFrmXiTonSeZhi window(this);
    window.ShowModal();
}

void TFrmZuCuangKou::N15Click()
{
    if (!needs(4, systemMessage(4)))
        return;
    TFrmCaoZuoYuanGuanLi window(this);
    window.ShowModal();
}

void TFrmZuCuangKou::N25Click()
{
    QString oldPassword;
    // Each InputText that returns false (cancelled) ends the change with nothing written; the '*'
    // argument is passed to every one of the three prompts.
    if (!InputText(QStringLiteral("先输入旧密码!"), oldPassword, u'*'))
        return;
    // The old password is checked by comparing its Md5Str with the one held in CurrentUser.Pass,
    // before the new one is asked for twice.
    if (Md5Str(oldPassword) != CurrentUser.Pass) {
        ShowTip(QStringLiteral("旧密码输入错误!"));
        return;
    }
    QString first, second;
    if (!InputText(QStringLiteral("请输入当前操作员新密码!"), first, u'*'))
        return;
    if (!InputText(QStringLiteral("请确认您的新密码!"), second, u'*'))
        return;
    if (first != second) {
        ShowTip(QStringLiteral("两次所输入的密码不相同!"));
        return;
    }
    QString err;
    const QString sql = QStringLiteral("update czy set mm = ") + QuotedStr(Md5Str(first)) + QStringLiteral(" where ygxm = ")
        + QuotedStr(CurrentUser.Name);
    if (Dm1->dmExcSql({sql}, std::nullopt, err, TCommandInfo(-1), 2)) {
        // CurrentUser.Pass is updated only after the database update succeeds, so the next change
        // compares against the new password.
        CurrentUser.Pass = Md5Str(first);
        ShowTip(QStringLiteral("密码修改成功！"));
    } else {
        ShowError(QStringLiteral("修改用户密码错误!错误：") + err, err, AppInfo.LogFile, 201005120737);
    }
}

void TFrmZuCuangKou::N10Click()
{
    TFrmBianHaoBuiZe window(this);
    window.RuleName = QStringLiteral("shdzb");
    window.ShowModal();
}

void TFrmZuCuangKou::N47Click()
{
    openPrintCalibration(this);
}

void TFrmZuCuangKou::N18Click()
{
    Dm1->Ztbf();
}

void TFrmZuCuangKou::N19Click()
{
    Dm1->ZtHf();
}

void TFrmZuCuangKou::N46Click()
{
    if (!needs(9, QStringLiteral("此操作需要“") + permissionName(9) + QStringLiteral("”权限！")))
        return;
    if (!AskYesNo(QStringLiteral("此操作将清除所有单据记录和基本资料，不可挽回，请谨慎使用！！！")))
        return;
    QString err;
    TCommandInfo cmd(-1);
    // Runs only after both the permission check and the yes/no question pass; success ends the
    // program at once.
    if (Dm1->dmExcSql(clearAllStatements(), QStringList(), err, cmd, 9)) {
        ShowTip(QStringLiteral("数据清除成功，软件将自动关闭！"));
        // closeWithoutAsking skips the closing question, which would otherwise come up after the
        // data is already gone.
        closeWithoutAsking();
    } else {
        ShowTip(QStringLiteral("清除数据失败！") + err);
    }
}

void TFrmZuCuangKou::N12Click()
{
    // Goes through close(), so the main window's closeEvent handling (its closing question and
    // child windows) still applies.
    close();
}

void TFrmZuCuangKou::N48Click()
{
    ShowTip(QStringLiteral("Orvane送货单打印助手\r\n版本：") + AppInfo.Version + QStringLiteral("\r\n构建日期：")
            + programBuildDate() + QStringLiteral("\r\n数据文件夹：") + QDir::toNativeSeparators(AppInfo.WorkPath));
}
