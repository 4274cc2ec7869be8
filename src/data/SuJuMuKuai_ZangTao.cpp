// Account sets and the management password.

#include "SuJuMuKuai.h"

#include "data/FolderCopy.h"
#include "data/GuanLiMiMa.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"

#include <QDir>
#include <QFile>

bool copyTemplateFolder(const QString &target)
{
    return copyFolderTree(AppInfo.DefZtPath, target);
}

// Asks for the management password with masked input, opens the account-list connection if it is
// closed, reads ZTGLMM, and compares the typed text with that table's mm through
// guanLiMiMaMatches. A cancelled prompt, a failed connection, a failed query or a mismatch all
// return false. The other management actions in this file call this check first and stop when it
// fails.
bool TDm1::ZangTaoGuanLiMiMaYanZen()
{
    QString typed;
    if (!InputText(QStringLiteral("请输入账套管理密码（默认密码为888）："), typed, u'*'))
        return false;
    DataPacket rows;
    FbError error;
    // The connection opens only on first need; if ConToZangTaoLieBiao fails, this returns false
    // without a message of its own.
    if (!SqlConZangTaoLieBiao.isOpen() && !ConToZangTaoLieBiao())
        return false;
    if (!SqlConZangTaoLieBiao.query(QStringLiteral("select * from ZTGLMM"), &rows, &error)) {
        ShowError(QStringLiteral("验证管理密码时出错！"), error.message, AppInfo.LogFile, 201011111719);
        return false;
    }
    // Anything but exactly one row fails the check.
    if (rows.rows.size() != 1 || !guanLiMiMaMatches(typed, rows.value(0, u"mm").toString())) {
        ShowTip(QStringLiteral("输入密码错误！"));
        return false;
    }
    return true;
}

// Both entries are trimmed before they are compared, so " 123 " and "123" count as the same
// password. The update has no where clause, so it rewrites mm in every row of ztglmm. The check
// above accepts only a table with exactly one row.
bool TDm1::dmXiuGaiGuanLiMiMa()
{
    if (!ZangTaoGuanLiMiMaYanZen())
        return false;
    QString first;
    if (!InputText(QStringLiteral("请输入新的密码："), first, u'*'))
        return false;
    first = first.trimmed();
    QString second;
    if (!InputText(QStringLiteral("请再次确认您的新密码："), second, u'*'))
        return false;
    second = second.trimmed();
    if (first != second) {
        ShowTip(QStringLiteral("您两次输入的密码不一致!"));
        return false;
    }
    FbError error;
    if (!SqlConZangTaoLieBiao.execute(QStringLiteral("update ztglmm set mm = ") + QuotedStr(hashGuanLiMiMa(first)),
                                      &error)) {
        ShowError(QStringLiteral("密码修改失败！"), error.message, AppInfo.LogFile, 201011120109);
        return false;
    }
    ShowTip(QStringLiteral("密码修改成功！"));
    return true;
}

// Only the ztlb row whose ztm matches is deleted here. The account set's folder on disk is left as
// it is.
bool TDm1::dmSanCuZangTao(const QString &ztm)
{
    if (!ZangTaoGuanLiMiMaYanZen())
        return false;
    if (!AskYesNo(QStringLiteral("此操作将会彻底删除所选择账套的一切数据，且不可撤消，请谨慎操作！！")))
        return false;
    FbError error;
    if (!SqlConZangTaoLieBiao.execute(QStringLiteral("delete from ztlb where ztm = ") + QuotedStr(ztm), &error)) {
        ShowError(QStringLiteral("删除账套失败！"), error.message, AppInfo.LogFile, 201011111812);
        return false;
    }
    ShowTip(QStringLiteral("删除账套成功！"));
    return true;
}

// The order is password check, the list of existing sets, the details dialog, the name and folder
// clash checks, folder preparation, the template copy, clearing the new database, and finally the
// ztlb row. Any failure returns false before the row is inserted.
bool TDm1::dmXinJianZangTao()
{
    if (!ZangTaoGuanLiMiMaYanZen())
        return false;
    DataPacket list;
    FbError error;
    if (!SqlConZangTaoLieBiao.query(QStringLiteral("select * from ztlb"), &list, &error)) {
        ShowError(QStringLiteral("取得账套列表时失败！"), error.message, AppInfo.LogFile, 201105100812);
        return false;
    }
    QString name, folder, remark;
    // When no dialog callback is set, or the person cancels, this ends quietly with false.
    if (!ZangTaoXinXiDialog || !ZangTaoXinXiDialog(&name, &folder, &remark))
        return false;
    // Names are compared case-insensitively, so "Shop" clashes with an existing "shop". The same
    // rule applies to folders below.
    for (int r = 0; r < list.rows.size(); ++r) {
        if (list.value(r, u"ztm").toString().compare(name, Qt::CaseInsensitive) == 0) {
            ShowTip(QStringLiteral("已存在名为：") + name + QStringLiteral(" 的账套！"));
            return false;
        }
    }
    for (int r = 0; r < list.rows.size(); ++r) {
        if (list.value(r, u"ztdir").toString().compare(folder, Qt::CaseInsensitive) == 0) {
            ShowTip(QStringLiteral("文件夹：") + folder + QStringLiteral(" 已被其他账套占用！"));
            return false;
        }
    }
    // The folder name is appended to AppInfo.DataPath exactly as typed.
    const QString path = AppInfo.DataPath + folder;
    // Only an empty folder gives way; whatever another folder holds (an
    // earlier account set's database, say) must not be copied over.
    if (QDir(path).exists() && !QDir().rmdir(path)) {
        ShowTip(QStringLiteral("账套文件夹被占用！"));
        return false;
    }
    if (!copyTemplateFolder(path)) {
        ShowTip(QStringLiteral("创建账套数据库失败！"));
        return false;
    }
    FbConnection con;
    if (!con.open(connectionParams(path + QStringLiteral("/data.mdb")), &error)) {
        ShowError(QStringLiteral("创建数据库时失败002"), error.message, AppInfo.LogFile, 201102231628);
        return false;
    }
    // The statements run in list order on the new copy's data.mdb; the first one that fails stops
    // the creation.
    for (const QString &sql : clearAllStatements()) {
        if (!con.execute(sql, &error)) {
            ShowError(QStringLiteral("初始数据库时失败002"), error.message + QStringLiteral(" sql:") + sql, AppInfo.LogFile,
                      201102231629);
            return false;
        }
    }
    // The new database is closed before its row is added to the account list.
    con.close();
    const QString insert = QStringLiteral("insert into ztlb(ztm, ztdir, bz, jlrq) values (") + QuotedStr(name) + u','
        + QuotedStr(folder) + u',' + QuotedStr(remark) + QStringLiteral(",current_timestamp)");
    if (!SqlConZangTaoLieBiao.execute(insert, &error)) {
        ShowTip(QStringLiteral("创建失败！"));
        return false;
    }
    ShowTip(QStringLiteral("创建成功！"));
    return true;
}
