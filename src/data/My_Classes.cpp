#include "My_Classes.h"

#include <QDir>

#include <stdexcept>

TAppInfo_zo AppInfo;
TZtInfo ZtInfo;
TXtszInfo XtszInfo;
bool AskOnClose = true;

TXtszInfo defaultXtszInfo()
{
    TXtszInfo x;
    x.GonSiMin = QStringLiteral("Orvane软件工作室");
    x.GonSiDiZhi = QStringLiteral("请在“系统设置”中填写贵公司的地址");
    x.LianXiRen = QStringLiteral("客服");
    x.DianHua = QStringLiteral("400-000-0000");
    x.CuanZen = QString();
    x.YouBian = QString();
    x.WangZan = QStringLiteral("www.orvane.example");
    x.YouJian = QStringLiteral("support@orvane.example");
    return x;
}

void DeleteFolder(QWidget *, const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    if (!dir.removeRecursively())
        throw std::runtime_error("文件夹删除失败！");
}

void ListSubFolders(const QString &path, QStringList &list)
{
    QString base = path;
    while (base.endsWith(u'/') || base.endsWith(u'\\'))
        base.chop(1);
    const QDir dir(base);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        list << base + u'/' + name;
}

void SetAppInfoPaths(const QString &root)
{
    AppInfo.AppPath = root.endsWith(u'/') ? root : root + u'/';
    AppInfo.DataPath = AppInfo.AppPath + QStringLiteral("data/");
    AppInfo.SetPath = AppInfo.AppPath + QStringLiteral("set/");
    AppInfo.LogFile = AppInfo.SetPath + QStringLiteral("Log.txt");
    AppInfo.IniFile = AppInfo.SetPath + QStringLiteral("Set.Ini");
}
