#pragma once

#include <QString>
#include <QStringList>

class QWidget;

using TStrArr_zo = QStringList;

enum class ConType { ConIp, ConDoName };

// Paths and names of the running program, filled at start-up.
struct TAppInfo_zo
{
    QString Name;
    QString AppPath;  // the program's folder, with a trailing separator
    // The folder everything the program writes lives in, with a trailing
    // separator: AppPath itself, or the user's data folder when the program's
    // folder is not writable (an installed program).
    QString WorkPath;
    QString DataPath; // WorkPath + "data/"
    QString SetPath;  // WorkPath + "set/"
    QString LogFile;  // SetPath + "Log.txt"
    QString IniFile;  // SetPath + "Set.Ini"
    QString DefZtPath; // the template account set, read only: AppPath + "defzt/"
    QString Version;
    // A server connection, read from Set.Ini section FuWuSeZhi; unused here.
    ConType LianJieLeiXin = ConType::ConIp;
    int SuJuFuWuDuanKou = 1687;
    QString HostName;
};

class FbConnection;

// The open account set.
struct TZtInfo
{
    FbConnection *Con = nullptr;
    QString Name;
    QString Path;     // its folder, with a trailing separator
    QString DirName;
    QString IniFile;  // Path + "Set.Ini"
};

// The loaded system settings of the open account set.
struct TXtszInfo
{
    int DanJiaXiaoSu = 2;   // decimals of unit prices
    int SuLiangXiaoSu = 2;  // decimals of quantities
    int JinEXiaoSu = 2;     // decimals of amounts
    QString GonSiMin, GonSiDiZhi, LianXiRen, DianHua, CuanZen, YouBian, WangZan, YouJian;
    bool YxDk = true;       // several copies of one window may be open
    bool ZiDonJiPinMin = true;
    bool ZiDonJiKeHu = true;
    bool ZiDonJiXinHao = true;
    bool ZiDonJiDanWei = true;
};

extern TAppInfo_zo AppInfo;
// Points AppInfo's folders and files at the program folder root. Where root
// is writable, data/ and set/ (with the log and Set.Ini) are root's own. Where
// it is not, or it holds the mark of an installed copy (kInstalledMark), they
// live in the user's data folder (userWorkFolder()); whatever of root's data/
// and set/ is missing there is copied first, so a first start begins with the
// shipped account-set list. The template account set is always root's defzt/.
// False when the user's folder cannot be made or seeded.
bool SetAppInfoPaths(const QString &root);
// The file whose presence in the program's folder marks an installed copy:
// that folder is then never written, even by a user allowed to.
inline constexpr char kInstalledMark[] = ".installed";
// The user's own folder of the program: "Orvane" in the XDG data folder
// (~/.local/share/Orvane/), with a trailing separator.
QString userWorkFolder();
// The program's version (the project's version in CMake) and the date it was
// built, as yyyy-MM-dd.
QString programVersion();
QString programBuildDate();
extern TZtInfo ZtInfo;
extern TXtszInfo XtszInfo;
// False after a start-up failure, clearing all data or a restore: the main
// window then closes without asking.
extern bool AskOnClose;

// The settings of an empty xtsz table: two decimals each, every
// remember-switch on, and empty company texts.
TXtszInfo defaultXtszInfo();

template <typename T>
T IfThen(bool condition, const T &a, const T &b)
{
    return condition ? a : b;
}

// Deletes a folder with everything in it. Throws std::runtime_error with
// "文件夹删除失败！" when anything is left behind.
void DeleteFolder(QWidget *owner, const QString &path);
// Appends the full path of every immediate sub-folder of path to list.
void ListSubFolders(const QString &path, QStringList &list);
