/*
 * Provides the start-up window for choosing an account set. ChuShiZhi sets the names of the layout
 * file, and the first show then defers to tmr1Timer. That method restores the grid's column layout
 * and fills Cds1 from Dm1's account-set list, placing the cursor on the set remembered under
 * LastZangTao. Entering a set fills ZtInfo's name and paths, sets HadSelect and accepts. Creating,
 * deleting and the password change are passed to Dm1. done saves the column layout once the window
 * has loaded.
 */
#include "ZangTaoXuanZe.h"

#include "app/ZangTaoXinXi.h"
#include "controls/DataGrid.h"
#include "data/AccountSetFiles.h"
#include "data/IniCaoZuo.h"
#include "data/LbzdSetPro.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kLastZangTao = QStringLiteral("LastZangTao");

// The object name lets each button be found by name.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1StringView(name));
    return b;
}

} // namespace

TFrmZangTaoXuanZe::TFrmZangTaoXuanZe(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("账套选择"));
    auto *title = new QLabel(QStringLiteral("账套选择"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 4);
    title->setFont(f);

    Cds1 = new ClientDataSet(this);
    DbGrd1 = new DataGrid(this);
    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->setOptions({});
    DbGrd1->setDataSet(Cds1);

    auto *enter = button(this, "btnJinRu", QStringLiteral("进入当前账套"));
    enter->setDefault(true);
    auto *create = button(this, "btnXinJian", QStringLiteral("建立新的账套"));
    auto *remove = button(this, "btnSanCu", QStringLiteral("删除所选账套"));
    auto *password = button(this, "btnMiMa", QStringLiteral("修改管理密码"));
    auto *close = button(this, "btnGuanBi", QStringLiteral("关闭"));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {enter, create, remove, password})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *body = new QHBoxLayout;
    body->addWidget(DbGrd1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body);
    resize(640, 360);

    connect(enter, &QPushButton::clicked, this, &TFrmZangTaoXuanZe::btnJinRuClick);
    // A double-clicked row enters that account set, just as the enter button does.
    connect(DbGrd1, &DataGrid::rowDoubleClicked, this, &TFrmZangTaoXuanZe::btnJinRuClick);
    connect(create, &QPushButton::clicked, this, &TFrmZangTaoXuanZe::btnXinJianClick);
    connect(remove, &QPushButton::clicked, this, &TFrmZangTaoXuanZe::btnSanCuClick);
    connect(password, &QPushButton::clicked, this, &TFrmZangTaoXuanZe::btnMiMaClick);
    // Close rejects, which goes through done, so the column layout is saved there too.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run before the window is shown, because tmr1Timer and done build the layout file path from
// these fields.
void TFrmZangTaoXuanZe::ChuShiZhi()
{
    sName = QStringLiteral("ztxzSname");
    fIniFile = AppInfo.IniFile;
    fConfigPath = AppInfo.SetPath;
}

QString TFrmZangTaoXuanZe::layoutFile() const
{
    // For example, with SetPath "/app/set/" this gives "/app/set/ztxzSnamedg1.db".
    return fConfigPath + sName + QStringLiteral("dg1.db");
}

void TFrmZangTaoXuanZe::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        // Deferred once, to just after the first show; m_loaded also tells done that there is a
        // layout to save.
        QTimer::singleShot(2, this, &TFrmZangTaoXuanZe::tmr1Timer);
    }
}

void TFrmZangTaoXuanZe::tmr1Timer()
{
    ZtLbzdSetPro(Lbzd);
    // Without a readable saved layout, the column widths are fitted to the content using the
    // grid's font.
    if (!Lbzd.SetFromFile(layoutFile()))
        Lbzd.FitWidthsToContent(DbGrd1->fontMetrics());
    Lbzd.FillDbgrdCol(DbGrd1);
    // Rejecting leaves HadSelect false, which the main window treats as the end of start-up.
    if (!FillDbGrd1())
        reject();
}

bool TFrmZangTaoXuanZe::FillDbGrd1()
{
    QString xml;
    if (!Dm1->dmGetZtList(xml)) {
        ShowTip(QStringLiteral("取得账套列表失败!"));
        return false;
    }
    if (!Cds1->setXmlData(xml)) {
        ShowTip(QStringLiteral("取得账套列表失败!"));
        return false;
    }
    Lbzd.FormatCds(Cds1);

    // Folders that no account set names are left-overs of deleted account
    // sets; one that holds a database is moved aside, not deleted. A listed
    // one that a crash left without its database gets it back.
    QStringList listed;
    const int dirField = Cds1->fieldIndex(u"ZTDIR");
    for (int r = 0; r < Cds1->rowCount(); ++r)
        listed << Cds1->value(r, dirField).toString();
    // Runs on every refill, including the one after a new set is created, so the folders are
    // checked against the current list.
    tidyDataFolder(AppInfo.DataPath, listed);

    const QString first = Cds1->rowCount() > 0 ? Cds1->value(0, u"ztm").toString() : QString();
    // The key and the section are both LastZangTao. With nothing stored, the first row's name is
    // the default, and an empty list gives an empty string.
    const QString last = IniReadStr(kLastZangTao, kLastZangTao, AppInfo.IniFile, first);
    // The name is matched regardless of case. An unknown name, or an empty list, falls back to the
    // first row.
    if (!Cds1->locate(u"ztm", {last}, ClientDataSet::CaseInsensitive))
        Cds1->first();
    return true;
}

void TFrmZangTaoXuanZe::btnJinRuClick()
{
    if (Cds1->rowCount() == 0) {
        ShowTip(QStringLiteral("没有登录的账套"));
        return;
    }
    ZtInfo.Name = Cds1->fieldValue(u"ztm").toString();
    ZtInfo.DirName = Cds1->fieldValue(u"ztdir").toString();
    // For example, a ztdir of "shop01" gives DataPath + "shop01/", with Set.Ini inside that
    // folder.
    ZtInfo.Path = AppInfo.DataPath + ZtInfo.DirName + u'/';
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
    // A missing folder is created from the template. If the copy fails, the window stays open and
    // nothing is remembered.
    if (!QDir(ZtInfo.Path).exists() && !copyTemplateFolder(ZtInfo.Path)) {
        ShowTip(QStringLiteral("写入文件失败，请查看软件是否具有当前目录读写权限！"));
        return;
    }
    // The choice is remembered only after the folder exists, so a failed copy does not become the
    // next default.
    IniWriteStr(kLastZangTao, kLastZangTao, ZtInfo.Name, AppInfo.IniFile);
    HadSelect = true;
    accept();
}

void TFrmZangTaoXuanZe::btnXinJianClick()
{
    // Dm1 calls this callback while it creates the set, to ask for the three texts. It returns
    // false when the dialog was cancelled or its checks never passed.
    Dm1->ZangTaoXinXiDialog = [this](QString *name, QString *folder, QString *remark) {
        TFrmZangTaoXinXi dialog(this);
        dialog.exec();
        if (!dialog.HadSave)
            return false;
        *name = dialog.Edtztm->text();
        *folder = dialog.EdtZtwjj->text();
        *remark = dialog.EdtBeiZu->text();
        return true;
    };
    // The refill reloads the list and the cursor returns to the remembered set, not to the new
    // one.
    if (Dm1->dmXinJianZangTao())
        FillDbGrd1();
}

void TFrmZangTaoXuanZe::btnSanCuClick()
{
    if (Cds1->rowCount() == 0)
        return;
    // The row is removed locally, and only when Dm1 reports the deletion succeeded, so the grid
    // needs no reload.
    if (Dm1->dmSanCuZangTao(Cds1->fieldValue(u"ztm").toString()))
        Cds1->removeRow(Cds1->recNo());
}

void TFrmZangTaoXuanZe::btnMiMaClick()
{
    Dm1->dmXiuGaiGuanLiMiMa();
}

void TFrmZangTaoXuanZe::done(int result)
{
    // A window that never loaded has no layout to save, and a failed save is ignored so that
    // closing always goes ahead.
    if (m_loaded) {
        Lbzd.SetColSortandWidthFromDbGrd(DbGrd1);
        QString error;
        Lbzd.SaveToFile(layoutFile(), &error);
    }
    TFrmBase::done(result);
}
