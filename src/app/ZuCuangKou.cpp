/*
 * Builds the main window and drives start-up. After the first show, tmr1Timer sets up the program
 * paths, then runs the account-set chooser, the sign-in dialog and the loading of the system
 * settings in that order. Any refusal there ends the program through closeWithoutAsking. Working
 * windows are TFrmBase forms shown maximized in the MDI area and paired by TabSheetName with the
 * tabs of Pgc1. A tab's close button closes the matching form, and selecting a tab activates it.
 * Closing the window asks for confirmation unless AskOnClose is off, then closes every child
 * before Dm1 closes its connections.
 */
#include "ZuCuangKou.h"

#include "base/BaseForm.h"
#include "app/DenLu.h"
#include "base/MyPageControl.h"
#include "app/ZangTaoXuanZe.h"
#include "admin/XiTonSeZhi.h"
#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/DialogHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

const QString kApplicationName = QStringLiteral("Orvane送货单打印助手");
// The start-up's note in the log of the folder in use.
constexpr qint64 kLogWorkFolder = 202612131000;

} // namespace

TFrmZuCuangKou::TFrmZuCuangKou(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmZuCuangKou"));
    setWindowTitle(kApplicationName);
    resize(1008, 710);
    setMinimumSize(1024, 500);
    Cds1 = new ClientDataSet(this);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Pgc1 = new TMyPageControl(central);
    Pgc1->setObjectName(QStringLiteral("Pgc1"));
    Pgc1->setFixedHeight(30);
    Pgc1->ActivePageColor = Qt::yellow;
    // Inactive tabs take the window background, so only the active one stands out, in yellow.
    Pgc1->DeActivePageColor = palette().color(QPalette::Window);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(Pgc1);
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);

    pnl1 = new QLabel(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setAlignment(Qt::AlignCenter);
    pnl1->setStyleSheet(QStringLiteral("color: red; font: bold 20px Tahoma; background: palette(window);"));
    pnl1->setFixedHeight(45);
    pnl1->hide();

    // The three panels keep these minimum widths, and only the third stretches over the rest of
    // the bar.
    const int widths[3] = {250, 200, 50};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(this);
        statusPanels[i]->setObjectName(QStringLiteral("stat1Panel%1").arg(i));
        statusPanels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(statusPanels[i], i == 2 ? 1 : 0);
    }
    statusPanels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->setObjectName(QStringLiteral("stat1"));

    buildMenu();
    connect(Pgc1, &QTabBar::currentChanged, this, &TFrmZuCuangKou::Pgc1Change);
    // The tab control reports its close buttons through this callback; Pgc1BtnClick finds the
    // window from the sender's name.
    Pgc1->setOnBtnClick([this](QObject *sender) { Pgc1BtnClick(sender); });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TFrmZuCuangKou::subWindowActivated);

    tmr1.setSingleShot(true);
    connect(&tmr1, &QTimer::timeout, this, &TFrmZuCuangKou::tmr1Timer);
    // Registers this window as the MDI host. The destructor clears the registration only if it
    // still points here.
    setMdiHost(this);
    // Reset on construction and on destruction, so no earlier login's rights stay with the user.
    CurrentUser = TUser();
    // A restore ends the program: the windows hold data read before it.
    if (Dm1)
        Dm1->closeMainWindow = [this] { closeWithoutAsking(); };
}

TFrmZuCuangKou::~TFrmZuCuangKou()
{
    // Cleared so Dm1 cannot call back into a destroyed window.
    if (Dm1)
        Dm1->closeMainWindow = nullptr;
    if (mdiHost() == this)
        setMdiHost(nullptr);
    CurrentUser = TUser();
}

// Gives each action an object name and connects it to the member handler.
QAction *TFrmZuCuangKou::menuItem(QMenu *menu, const char *name, const QString &caption,
                                  void (TFrmZuCuangKou::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1StringView(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TFrmZuCuangKou::buildMenu()
{
    QMenuBar *mm1 = menuBar();
    mm1->setObjectName(QStringLiteral("mm1"));
    QMenu *words = mm1->addMenu(QStringLiteral("常用词管理"));
    menuItem(words, "N3", QStringLiteral("客户名称"), &TFrmZuCuangKou::N3Click);
    words->addSeparator();
    menuItem(words, "N39", QStringLiteral("商品名称"), &TFrmZuCuangKou::N39Click);
    menuItem(words, "N32", QStringLiteral("型号规格"), &TFrmZuCuangKou::N32Click);
    menuItem(words, "N33", QStringLiteral("计量单位"), &TFrmZuCuangKou::N33Click);

    QMenu *business = mm1->addMenu(QStringLiteral("业务管理"));
    menuItem(business, "N27", QStringLiteral("送货单管理"), &TFrmZuCuangKou::N27Click);
    business->addSeparator();
    menuItem(business, "N29", QStringLiteral("送货单据对账"), &TFrmZuCuangKou::N29Click);
    menuItem(business, "N30", QStringLiteral("送货明细对账"), &TFrmZuCuangKou::N30Click);

    QMenu *sales = mm1->addMenu(QStringLiteral("销售统计"));
    menuItem(sales, "N35", QStringLiteral("日报表"), &TFrmZuCuangKou::N35Click);
    menuItem(sales, "N36", QStringLiteral("月报表"), &TFrmZuCuangKou::N36Click);
    menuItem(sales, "N37", QStringLiteral("年报表"), &TFrmZuCuangKou::N37Click);
    sales->addSeparator();
    menuItem(sales, "N40", QStringLiteral("经手人报表"), &TFrmZuCuangKou::N40Click);
    menuItem(sales, "N41", QStringLiteral("客户名报表"), &TFrmZuCuangKou::N41Click);
    sales->addSeparator();
    menuItem(sales, "N44", QStringLiteral("商品报表"), &TFrmZuCuangKou::N44Click);
    menuItem(sales, "N43", QStringLiteral("商品名称报表"), &TFrmZuCuangKou::N43Click);

    QMenu *system = mm1->addMenu(QStringLiteral("系统维护"));
    menuItem(system, "N16", QStringLiteral("系统设置"), &TFrmZuCuangKou::N16Click);
    menuItem(system, "N15", QStringLiteral("操作员管理"), &TFrmZuCuangKou::N15Click);
    menuItem(system, "N25", QStringLiteral("修改当前用户密码"), &TFrmZuCuangKou::N25Click);
    system->addSeparator();
    menuItem(system, "N10", QStringLiteral("编号规则设置"), &TFrmZuCuangKou::N10Click);
    menuItem(system, "N47", QStringLiteral("打印校准"), &TFrmZuCuangKou::N47Click);
    menuItem(system, "N18", QStringLiteral("账套数据备份"), &TFrmZuCuangKou::N18Click);
    menuItem(system, "N19", QStringLiteral("账套数据恢复"), &TFrmZuCuangKou::N19Click);
    system->addSeparator();
    menuItem(system, "N46", QStringLiteral("清除所有数据"), &TFrmZuCuangKou::N46Click);
    system->addSeparator();
    menuItem(system, "N12", QStringLiteral("退出系统"), &TFrmZuCuangKou::N12Click);

    QMenu *help = mm1->addMenu(QStringLiteral("帮助"));
    menuItem(help, "N48", QStringLiteral("关于"), &TFrmZuCuangKou::N48Click);
}

void TFrmZuCuangKou::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Start-up runs once, just after the first show, so that the dialogs it opens have a
        // visible parent.
        tmr1.start(1);
    }
}

void TFrmZuCuangKou::closeWithoutAsking()
{
    // With AskOnClose off, closeEvent skips its question but still closes every child.
    AskOnClose = false;
    // Queued, so the close runs from the event loop after the caller, such as tmr1Timer or a Dm1
    // restore, has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrmZuCuangKou::SetAppInfo()
{
    AppInfo.Name = kApplicationName + QStringLiteral("_单机版");
    // A folder that cannot be created only shows a tip; start-up carries on with the paths as set.
    const bool ready = SetAppInfoPaths(QCoreApplication::applicationDirPath() + u'/');
    AppInfo.Version = programVersion();
    if (!ready) {
        ShowTip(QStringLiteral("无法建立用户数据文件夹：") + QDir::toNativeSeparators(AppInfo.WorkPath)
                + QStringLiteral("\r\n请检查该文件夹的读写权限。"));
    } else {
        WriteLog(QStringLiteral("启动 V") + AppInfo.Version + QStringLiteral("，数据文件夹：")
                     + QDir::toNativeSeparators(AppInfo.WorkPath),
                 AppInfo.LogFile, kLogWorkFolder);
    }
    // A stored 0, or no value, selects ConIp and any other number selects ConDoName; the port
    // defaults to 1687.
    AppInfo.LianJieLeiXin = IniReadInt(QStringLiteral("LianJieLeiXin"), QStringLiteral("FuWuSeZhi"), AppInfo.IniFile, 0) == 0
        ? ConType::ConIp
        : ConType::ConDoName;
    AppInfo.HostName = IniReadStr(QStringLiteral("HostName"), QStringLiteral("FuWuSeZhi"), AppInfo.IniFile, QString());
    AppInfo.SuJuFuWuDuanKou = IniReadInt(QStringLiteral("SuJuFuWuDuanKou"), QStringLiteral("FuWuSeZhi"), AppInfo.IniFile, 1687);
}

void TFrmZuCuangKou::tmr1Timer()
{
    tmr1.stop();
    // The program folder may already be set up by whoever created the window (tests).
    if (AppInfo.AppPath.isEmpty())
        SetAppInfo();
    // With the settings folder as the current directory, relative file paths used later resolve
    // inside it.
    QDir().mkpath(AppInfo.SetPath);
    QDir::setCurrent(AppInfo.SetPath);
    setWindowTitle(AppInfo.Name + QStringLiteral(" V") + AppInfo.Version);

    {
        // Each dialog lives in its own block, so it is destroyed before the next step starts.
        TFrmZangTaoXuanZe chooser(this);
        chooser.ChuShiZhi();
        chooser.ShowModal();
        // A closed or failed chooser leaves HadSelect false and the program ends without a
        // question.
        if (!chooser.HadSelect) {
            closeWithoutAsking();
            return;
        }
    }
    {
        TFrmDenLu signIn(this);
        signIn.exec();
        if (!signIn.CanLogin) {
            closeWithoutAsking();
            return;
        }
    }
    // A false result means the settings could not be loaded, so the program ends here.
    if (!GetXtSz()) {
        closeWithoutAsking();
        return;
    }
    SetState();
    // The delivery-note management window opens as the first working window.
    N27Click();
    TFrmXiTonSeZhi::OfferOnceForEmptyCompany(this);
}

bool TFrmZuCuangKou::GetXtSz()
{
    pnl1->setText(QStringLiteral("正在载入用户配置。。。"));
    // The banner sits a little above the middle: with a height of 710, qRound(710 / 2.3) puts it
    // at y = 309.
    pnl1->setGeometry(0, qRound(height() / 2.3), width(), 45);
    pnl1->raise();
    pnl1->show();
    // Disabling the window and processing only non-input events lets the banner paint without
    // accepting clicks during the load.
    setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    bool ok = false;
    QList<DataPacket> data;
    // The first packet holds the xtsz rows, which fill Cds1 and XtszInfo.
    if (Dm1->dmGetSj1({QStringLiteral("select * from xtsz"), QStringLiteral("select * from dymb")}, data, 2)) {
        Cds1->setData(data.first());
        // YxDk is kept across the load, because both the packet load and the defaults replace the
        // whole XtszInfo.
        const bool yxDk = XtszInfo.YxDk;
        if (!LoadXtszFromPacket(data.first()))
            XtszInfo = defaultXtszInfo();
        XtszInfo.YxDk = yxDk;
        if (Dm1->ConToDyMbDb()) {
            // Once the template database connects, YxDk comes from the account set's ini file, and
            // counts as on when no value is stored.
            XtszInfo.YxDk = IniReadBool(QStringLiteral("dk"), QStringLiteral("XiTonSeZhi"), ZtInfo.IniFile, true);
            ok = true;
            // Keeps queries quick as the account set grows; a failure only costs speed.
            Dm1->refreshIndexStatisticsIfDue();
        }
    }
    pnl1->hide();
    setEnabled(true);
    // ok stays false when either query or the template connection fails, and the caller then
    // closes the program.
    return ok;
}

void TFrmZuCuangKou::SetState()
{
    statusPanels[0]->setText(QStringLiteral("当前账套： ") + ZtInfo.Name);
    statusPanels[1]->setText(QStringLiteral("登录操作员： ") + CurrentUser.Name);
    statusPanels[2]->setText(QStringLiteral("Orvane 出品"));
}

void TFrmZuCuangKou::tsAdd(const QString &vName, const QString &tsCaption)
{
    Pgc1->AddPage(vName, tsCaption);
}

void TFrmZuCuangKou::TsFree(const QString &TsName)
{
    // Unknown names give -1 and are ignored.
    const int index = Pgc1->indexOfName(TsName);
    if (index >= 0)
        Pgc1->FreePage(index);
}

void TFrmZuCuangKou::TsActive(const QString &Name)
{
    const int index = Pgc1->indexOfName(Name);
    // Only a real change of tab is made, so currentChanged and Pgc1Change do not fire for the tab
    // already shown.
    if (index >= 0 && index != Pgc1->currentIndex())
        Pgc1->setCurrentIndex(index);
}

QSize TFrmZuCuangKou::mdiClientSize() const
{
    return mdiArea->viewport()->size();
}

TFrmBase *TFrmZuCuangKou::CreateMdiChild(TFrmBaseClass ClassType)
{
    // With YxDk off, each class has at most one window: an open one is restored, activated and
    // returned. With it on, every call makes a new window.
    if (!XtszInfo.YxDk) {
        for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
            auto *existing = qobject_cast<TFrmBase *>(sub->widget());
            if (existing && existing->metaObject()->inherits(ClassType)) {
                if (sub->isMinimized())
                    sub->showMaximized();
                mdiArea->setActiveSubWindow(sub);
                return existing;
            }
        }
    }
    // Needs a Q_INVOKABLE constructor taking QWidget *; otherwise newInstance returns null and
    // this returns nullptr.
    QObject *made = ClassType->newInstance(Q_ARG(QWidget *, nullptr));
    auto *window = qobject_cast<TFrmBase *>(made);
    if (!window) {
        delete made;
        return nullptr;
    }
    // Set before ChuShiZhi runs, so the form sets itself up as an embedded window, not a modal
    // one.
    window->fIsShowModal = false;
    window->ChuShiZhi();
    addMdiChild(window);
    return window;
}

void TFrmZuCuangKou::addMdiChild(TFrmBase *window)
{
    window->fIsShowModal = false;
    QMdiSubWindow *sub = mdiArea->addSubWindow(window);
    // Closing the sub-window deletes it together with its form.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
}

void TFrmZuCuangKou::Pgc1Change(int index)
{
    const QString name = Pgc1->tabName(index);
    // Painting stops while the active sub-window changes, so the switch shows no half-drawn state.
    setUpdatesEnabled(false);
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        auto *window = qobject_cast<TFrmBase *>(sub->widget());
        if (window && window->TabSheetName == name && mdiArea->activeSubWindow() != sub)
            mdiArea->setActiveSubWindow(sub);
    }
    setUpdatesEnabled(true);
}

void TFrmZuCuangKou::Pgc1BtnClick(QObject *Sender)
{
    QString name = Sender ? Sender->objectName() : QString();
    // Every "btn" is removed, for example "btnSongHuo" becomes "SongHuo", which is then matched
    // against TabSheetName.
    name.remove(QStringLiteral("btn"));
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        auto *window = qobject_cast<TFrmBase *>(sub->widget());
        if (window && window->TabSheetName == name) {
            // close() returns false when the form refuses, for example to keep unsaved input; only
            // a tip is shown.
            if (!window->close())
                ShowTip(QStringLiteral("关闭子窗体时出错，但不影响程序使用，错误号：201010141743"));
            return;
        }
    }
}

void TFrmZuCuangKou::subWindowActivated()
{
    if (QMdiSubWindow *sub = mdiArea->activeSubWindow()) {
        if (auto *window = qobject_cast<TFrmBase *>(sub->widget()))
            window->FormActivate();
    }
}

bool TFrmZuCuangKou::closeChild()
{
    bool all = true;
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (QWidget *w = sub->widget())
            all = w->close() && all;
    }
    return all;
}

void TFrmZuCuangKou::closeEvent(QCloseEvent *event)
{
    // The question is skipped when AskOnClose is off, as in closeWithoutAsking and in a quiet
    // shutdown.
    if (AskOnClose && !AskYesNo(QStringLiteral("确认要关闭软件吗？"))) {
        event->ignore();
        return;
    }
    // A window whose unsaved input the person keeps stays open, and so does
    // the program, with its connections.
    if (!closeChild()) {
        event->ignore();
        return;
    }
    // Connections close only after every child has closed, because an open child would still use
    // them.
    Dm1->CloseDm();
    event->accept();
}

bool TFrmZuCuangKou::needs(int permission, const QString &message)
{
    // Returns true when the current user holds the permission; otherwise it shows the message and
    // returns false.
    if (CurrentUser.GetQuanXian(permission))
        return true;
    ShowTip(message);
    return false;
}

void SetUpApplication(QApplication &app)
{
    app.setApplicationName(kApplicationName);
    // Qt's own dialogs (print, file, the calendar of a date box) in Chinese,
    // whatever language the desktop runs in. Without the translation files
    // they stay English and everything else works.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Also makes Chinese the default for number and date formatting through QLocale.
    QLocale::setDefault(chinese);
    auto *qtTexts = new QTranslator(&app);
    // Looks in Qt's translation folder for a "qt_" file that matches the Chinese locale. A missing
    // file only logs a warning.
    if (qtTexts->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        qWarning("Qt's Chinese translations are missing (package qt6-translations-l10n)");
    // The folders last used for each kind of file are the person's, not the program folder's.
    setFileDialogFolderStore(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                             QStringLiteral("/folders.ini"));
    QFont font;
    // Chinese characters fall back to the second family when the first has no glyph for them.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(9);
    app.setFont(font);
}
