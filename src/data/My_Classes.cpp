#include "My_Classes.h"

#include <QDir>

#include <stdexcept>

TAppInfo_zo AppInfo;
TZtInfo ZtInfo;
TXtszInfo XtszInfo;
bool AskOnClose = true;

TXtszInfo defaultXtszInfo()
{
    // The company details print on the customers' notes: until the user
    // fills them in they stay empty rather than name anyone.
    return TXtszInfo();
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
