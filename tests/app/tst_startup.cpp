/*
 * Drives the program's start-up and main window under QtTest, with a fresh ScriptedDialogHost and
 * TestEnvironment made in init() and deleted in cleanup(). The helpers whenModal,
 * chooseFirstAccountSet and signIn poll every 10 ms for the active modal window of a class and
 * click through it. They are armed before the code that opens that window runs, such as w->show()
 * or QAction::trigger(). start() chains them to reach a main window signed in as 管理员. Tests read
 * and change the globals XtszInfo, ZtInfo, CurrentUser and AskOnClose directly, and
 * qtDialogsSpeakChinese changes the language for the rest of the run.
 */
#include "ScriptedDialogHost.h"
#include "WhenModal.h"
#include "TestEnvironment.h"
#include "admin/CangYonCiGuanLI.h"
#include "admin/CaoZuoYuanGuanLi.h"
#include "admin/XiTonSeZhi.h"
#include "base/BaseForm.h"
#include "manage/SonHuoDanGuanLi.h"
#include "reports/SonHuoMinXiDuiZang.h"
#include "notes/BianHaoGuiZe.h"
#include "notes/DaYinJiaoZhun.h"
#include "app/DenLu.h"
#include "base/MyPageControl.h"
#include "app/ZangTaoXinXi.h"
#include "app/ZangTaoXuanZe.h"
#include "app/ZuCuangKou.h"
#include "controls/DataGrid.h"
#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "platform/host/DialogHost.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// A window class of its own, so that "a window of this class is open" means
// exactly the windows a test opened.
class TestChild : public TFrmBase
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets the class be built from its meta-object alone, which is all the tests hand
    // to CreateMdiChild.
    Q_INVOKABLE explicit TestChild(QWidget *parent = nullptr) : TFrmBase(parent) {}
};

namespace {

// Runs `step` on the modal window of type T as soon as it is up and ready.
template <typename T>
void whenModal(std::function<void(T *)> step, std::function<bool(T *)> ready = {})
{
    // The timer has no parent and is freed only after step has run, so it keeps polling until a
    // matching modal window appears.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // step and ready are copied into the lambda, but anything they capture by reference must still
    // be alive when the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, step, ready] {
        // Only the active modal widget is checked, so a non-modal window of class T never triggers
        // step.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // A false ready() just waits for the next tick. This lets a caller hold off until the
            // dialog has loaded, as with the chooser's rows.
            if (ready && !ready(w))
                return;
            // Stopping before step runs means a tick delivered while step spins its own event loop
            // (a click that closes or opens a dialog) cannot run step a second time.
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    // Ticks are delivered only while an event loop runs: inside the modal window's exec or a QTest
    // wait.
    timer->start();
}

// Presses btnJinRu on whatever row is current once Cds1 has rows, so the button is never pressed
// on an empty list.
void chooseFirstAccountSet()
{
    whenModal<TFrmZangTaoXuanZe>(
        [](TFrmZangTaoXuanZe *w) { w->findChild<QPushButton *>(QStringLiteral("btnJinRu"))->click(); },
        [](TFrmZangTaoXuanZe *w) { return w->Cds1->rowCount() > 0; });
}

// The default empty password matches 管理员 in a fresh account set: changeOwnPassword gets past the
// old-password check with an empty input.
void signIn(const QString &name, const QString &password = QString())
{
    // The sign-in dialog fills its name list after it shows (see signInRemembersAndChecks), hence
    // the 50 ms pause. With w as context, the shot is dropped if the dialog is destroyed first.
    whenModal<TFrmDenLu>([name, password](TFrmDenLu *w) {
        QTimer::singleShot(50, w, [w, name, password] {
            // setEditText types the name instead of picking a list entry, so it works whether or
            // not the list has been loaded.
            w->findChild<QComboBox *>(QStringLiteral("cbb1"))->setEditText(name);
            w->findChild<QLineEdit *>(QStringLiteral("edt2"))->setText(password);
            w->findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
        });
    });
}

} // namespace

// QtTest runs the private slots in declaration order, with init() before and cleanup() after each
// one. This is why qtDialogsSpeakChinese is declared last.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsWithTheShippedAccountSet();
    void cancellingTheChoiceEndsWithoutQuestion();
    void cancellingSignInEndsWithoutQuestion();
    void strayFolderRemovedAndMissingOneRecreated();
    void lastAccountSetIsPreselectedIgnoringCase();
    void signInRemembersAndChecks();
    void accountSetInfoChecks_data();
    void accountSetInfoChecks();
    void oneOrManyWindowsOfAClass();
    void tabCloseButtonClosesItsOwnWindow();
    void closingAsks();
    void menuPermissionMessages();
    void aboutShowsVersionDateAndFolder();
    void clearAllData();
    void menuOpensTheWindows();
    void changeOwnPassword();
    void emptyCompanyOffersSettingsOnce();
    void accountSetListShowsWholeDates();
    void qtDialogsSpeakChinese();

private:
    // Starts the program to the main window, signed in as 管理员.
    TFrmZuCuangKou *start(bool dismissSettings = true);
    // Both objects are owned here: created in init(), deleted in cleanup().
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestStartup::init()
{
    // The host is made before the environment and deleted after it in cleanup(), so the
    // environment never outlives the dialog host.
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
}

void TestStartup::cleanup()
{
    delete m_env;
    delete m_host;
    // Many tests set AskOnClose to false so their window closes without a question. Restoring it
    // keeps closingAsks and later tests seeing the normal closing question.
    AskOnClose = true;
}

// Returns nullptr if no user is signed in with an open settings connection within 10 s. Callers
// QVERIFY the result before using it.
TFrmZuCuangKou *TestStartup::start(bool dismissSettings)
{
    // With WA_DeleteOnClose, close() frees the window, so callers never delete it themselves.
    auto *w = new TFrmZuCuangKou;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Both helpers are armed before show(), so their timers already run when the account-set
    // chooser and the sign-in dialog open.
    chooseFirstAccountSet();
    signIn(QStringLiteral("管理员"));
    // The unique_ptr deletes the returned timer when start() returns. With dismissSettings false
    // no timer is made, and the settings dialog is left to the caller's own watcher.
    std::unique_ptr<QTimer> dismiss(dismissSettings ? TestUi::dismissModal<TFrmXiTonSeZhi>(nullptr) : nullptr);
    w->show();
    if (!QTest::qWaitFor([] { return !CurrentUser.Name.isEmpty() && Dm1->SqlConXiangGuanSeZhi.isOpen(); }, 10000))
        return nullptr;
    // A short pause lets events queued by the sign-in run before the caller inspects the window.
    QTest::qWait(50);
    return w;
}

void TestStartup::startsWithTheShippedAccountSet()
{
    // XtszInfo is reset and a 4 is planted, so reading 2 afterwards proves the values came from
    // the empty xtsz and were not left over.
    XtszInfo = TXtszInfo();
    XtszInfo.DanJiaXiaoSu = 4;
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    QCOMPARE(ZtInfo.Name, QStringLiteral("默认账套"));
    QVERIFY(QDir(AppInfo.DataPath + QStringLiteral("default")).exists());
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("stat1Panel0"))->text(), QStringLiteral("当前账套： 默认账套"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("stat1Panel1"))->text(), QStringLiteral("登录操作员： 管理员"));
    // A maximised child adds its own title after the program's.
    QVERIFY(w->windowTitle().startsWith(AppInfo.Name + QStringLiteral(" V") + programVersion()));
    // The delivery-note list opens as the first child window.
    QTRY_COMPARE(w->mdiArea->subWindowList().size(), 1);
    // The delivery-note list is the only MDI child, and it has exactly one tab in Pgc1.
    QVERIFY(qobject_cast<TFrmSonHuoDanGuanLi *>(w->mdiArea->subWindowList().first()->widget()));
    QCOMPARE(w->Pgc1->count(), 1);
    // An empty xtsz: 2/2/2 and every remember-switch on; a missing dk counts as true.
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 2);
    QCOMPARE(XtszInfo.SuLiangXiaoSu, 2);
    QCOMPARE(XtszInfo.JinEXiaoSu, 2);
    QVERIFY(XtszInfo.ZiDonJiKeHu && XtszInfo.ZiDonJiPinMin && XtszInfo.ZiDonJiXinHao && XtszInfo.ZiDonJiDanWei);
    QVERIFY(XtszInfo.YxDk);
    // No made-up company goes onto the customers' notes.
    for (const QString &text : {XtszInfo.GonSiMin, XtszInfo.GonSiDiZhi, XtszInfo.LianXiRen, XtszInfo.DianHua,
                                XtszInfo.CuanZen, XtszInfo.YouBian, XtszInfo.WangZan, XtszInfo.YouJian})
        QVERIFY2(text.isEmpty(), qPrintable(text));
    QVERIFY(!w->pnl1->isVisible());
    QVERIFY(w->isEnabled());
    QCOMPARE(IniReadStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), AppInfo.IniFile, QString()),
             QStringLiteral("默认账套"));
    // SetPath is the working directory with a trailing slash, e.g. "/tmp/x" becomes "/tmp/x/".
    QCOMPARE(QDir::currentPath() + u'/', AppInfo.SetPath);
    // Skips the closing question; cleanup() sets it back to true.
    AskOnClose = false;
    w->close();
}

// Closing the chooser ends the main window, which deletes itself, without any question and with
// nobody signed in.
void TestStartup::cancellingTheChoiceEndsWithoutQuestion()
{
    QPointer<TFrmZuCuangKou> w = new TFrmZuCuangKou;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The ready check waits for Cds1 to be active, so btnGuanBi is pressed on a loaded chooser.
    whenModal<TFrmZangTaoXuanZe>([](TFrmZangTaoXuanZe *z) { z->findChild<QPushButton *>(QStringLiteral("btnGuanBi"))->click(); },
                                 [](TFrmZangTaoXuanZe *z) { return z->Cds1->isActive(); });
    w->show();
    // The QPointer becomes null only when the WA_DeleteOnClose window is deleted, that is, once it
    // has closed.
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QVERIFY(m_host->questions().isEmpty());
    QVERIFY(CurrentUser.Name.isEmpty());
}

// Same as above, but the chooser is passed and the sign-in dialog is cancelled with btnQuXiao.
void TestStartup::cancellingSignInEndsWithoutQuestion()
{
    QPointer<TFrmZuCuangKou> w = new TFrmZuCuangKou;
    w->setAttribute(Qt::WA_DeleteOnClose);
    chooseFirstAccountSet();
    whenModal<TFrmDenLu>([](TFrmDenLu *d) { d->findChild<QPushButton *>(QStringLiteral("btnQuXiao"))->click(); });
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QVERIFY(m_host->questions().isEmpty());
}

// A folder in the data path that the account-set list does not know is removed when the chooser
// loads. The listed default folder is made only on entering it.
void TestStartup::strayFolderRemovedAndMissingOneRecreated()
{
    QDir().mkpath(AppInfo.DataPath + QStringLiteral("stray/sub"));
    // Opening for writing only creates the empty file, so that the stray folder is not empty.
    QFile(AppInfo.DataPath + QStringLiteral("stray/sub/x.txt")).open(QIODevice::WriteOnly);
    TFrmZangTaoXuanZe chooser;
    chooser.ChuShiZhi();
    chooser.show();
    QTRY_VERIFY(chooser.Cds1->rowCount() > 0);
    QVERIFY(!QDir(AppInfo.DataPath + QStringLiteral("stray")).exists());
    QVERIFY(QFile::exists(AppInfo.DataPath + QStringLiteral("main.mdb")));
    QVERIFY(!QDir(AppInfo.DataPath + QStringLiteral("default")).exists());
    chooser.findChild<QPushButton *>(QStringLiteral("btnJinRu"))->click();
    QVERIFY(chooser.HadSelect);
    QVERIFY(QFile::exists(AppInfo.DataPath + QStringLiteral("default/data.mdb")));
    // Entering an account set points ZtInfo.IniFile into that set's own folder.
    QCOMPARE(ZtInfo.IniFile, AppInfo.DataPath + QStringLiteral("default/Set.Ini"));
    // The layout of the list is kept in the settings folder.
    QVERIFY(QFile::exists(AppInfo.SetPath + QStringLiteral("ztxzSnamedg1.db")));
}

// The remembered name is stored as "SECOND" while the list holds "Second". With two rows, the
// current row being 1 and its ztm being "Second" shows the match ignored case.
void TestStartup::lastAccountSetIsPreselectedIgnoringCase()
{
    QVERIFY(Dm1->ConToZangTaoLieBiao());
    FbError e;
    QVERIFY(Dm1->SqlConZangTaoLieBiao.execute(
        QStringLiteral("insert into ztlb (ztm, ztdir, jlrq) values ('Second', 'second', '2030-1-1')"), &e));
    IniWriteStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), QStringLiteral("SECOND"), AppInfo.IniFile);
    TFrmZangTaoXuanZe chooser;
    chooser.ChuShiZhi();
    chooser.show();
    QTRY_COMPARE(chooser.Cds1->rowCount(), 2);
    QCOMPARE(chooser.Cds1->fieldValue(u"ztm").toString(), QStringLiteral("Second"));
    QCOMPARE(chooser.DbGrd1->currentRow(), 1);
}

void TestStartup::signInRemembersAndChecks()
{
    QVERIFY(m_env->openAccountSet());
    // The password is stored as Md5Str("pw"), so only typing "pw" passes the check below.
    m_env->exec(QStringLiteral("insert into czy (ygxm, mm, qx) values ('甲', '%1', '')").arg(Md5Str(QStringLiteral("pw"))));
    // The remembered last user names an operator that does not exist, and the name box must come
    // up empty.
    IniWriteStr(QStringLiteral("LastUser"), QStringLiteral("FrmDenLu"), QStringLiteral("已删除"), ZtInfo.IniFile);
    {
        TFrmDenLu d;
        d.show();
        auto *name = d.findChild<QComboBox *>(QStringLiteral("cbb1"));
        // Two entries: 管理员 and the 甲 inserted above.
        QTRY_COMPARE(name->count(), 2);
        QCOMPARE(name->currentText(), QString()); // a remembered name that no longer exists
        name->setEditText(QStringLiteral("甲"));
        d.findChild<QLineEdit *>(QStringLiteral("edt2"))->setText(QStringLiteral("wrong"));
        d.findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
        QVERIFY(!d.CanLogin);
        QCOMPARE(m_host->lastMessage(), QStringLiteral("用户密码错误！"));
        d.findChild<QLineEdit *>(QStringLiteral("edt2"))->setText(QStringLiteral("pw"));
        d.findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
        QVERIFY(d.CanLogin);
        QCOMPARE(CurrentUser.Name, QStringLiteral("甲"));
    }
    // A successful sign-in writes the signed-in name back as LastUser.
    QCOMPARE(IniReadStr(QStringLiteral("LastUser"), QStringLiteral("FrmDenLu"), ZtInfo.IniFile, QString()), QStringLiteral("甲"));
    // With ChkAutoLoad false, the name list is not filled, yet the remembered name is still put in
    // the edit text.
    IniWriteBool(QStringLiteral("ChkAutoLoad"), QStringLiteral("FrmDenLu"), false, ZtInfo.IniFile);
    TFrmDenLu d;
    d.show();
    auto *name = d.findChild<QComboBox *>(QStringLiteral("cbb1"));
    QTRY_COMPARE(name->currentText(), QStringLiteral("甲"));
    QCOMPARE(name->count(), 0); // typed freely, no list
}

void TestStartup::accountSetInfoChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // Worked case: the folder "  ZT01 " is trimmed and lowered to "zt01" and saved. Every other
    // row is refused with the message shown.
    QTest::newRow("capitals are lowered") << "甲" << "  ZT01 " << QString() << "zt01";
    QTest::newRow("empty name") << "  " << "zt" << "账套名不能为空！" << QString();
    QTest::newRow("empty folder") << "甲" << "" << "账套文件夹不能为空！" << QString();
    const QString bad = QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！");
    QTest::newRow("space") << "甲" << "a b" << bad << QString();
    QTest::newRow("hyphen") << "甲" << "a-b" << bad << QString();
    QTest::newRow("chinese") << "甲" << "账套" << bad << QString();
    QTest::newRow("dots") << "甲" << ".." << bad << QString();
}

void TestStartup::accountSetInfoChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    TFrmZangTaoXinXi d;
    d.Edtztm->setText(name);
    d.EdtZtwjj->setText(folder);
    d.findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
    // HadSave is true exactly when no message is expected.
    QCOMPARE(d.HadSave, message.isEmpty());
    if (message.isEmpty())
        QCOMPARE(d.EdtZtwjj->text(), stored);
    else
        QCOMPARE(m_host->lastMessage(), message);
}

// before counts the delivery-note list already open after start().
void TestStartup::oneOrManyWindowsOfAClass()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    const int before = int(w->mdiArea->subWindowList().size());
    // With YxDk false, a second request for the class returns the open window and restores it from
    // minimised. With YxDk true, each request adds a window and a tab.
    XtszInfo.YxDk = false;
    TFrmBase *a = w->CreateMdiChild(&TestChild::staticMetaObject);
    QVERIFY(a);
    a->parentWidget()->showMinimized();
    TFrmBase *again = w->CreateMdiChild(&TestChild::staticMetaObject);
    QCOMPARE(again, a);
    QVERIFY(!a->parentWidget()->isMinimized());
    QCOMPARE(w->mdiArea->subWindowList().size(), before + 1);
    XtszInfo.YxDk = true;
    TFrmBase *b = w->CreateMdiChild(&TestChild::staticMetaObject);
    QVERIFY(b && b != a);
    QCOMPARE(w->mdiArea->subWindowList().size(), before + 2);
    QCOMPARE(w->Pgc1->count(), before + 2);
    AskOnClose = false;
    w->close();
}

// Closing a tab by its own button must close only that tab's window, not the active or the other
// one.
void TestStartup::tabCloseButtonClosesItsOwnWindow()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    XtszInfo.YxDk = true;
    QPointer<TFrmBase> a = w->CreateMdiChild(&TestChild::staticMetaObject);
    QPointer<TFrmBase> b = w->CreateMdiChild(&TestChild::staticMetaObject);
    const int tabs = w->Pgc1->count();
    // The tab is found by TabSheetName and selected, then the test waits until that selection has
    // made a the active MDI window.
    w->Pgc1->setCurrentIndex(w->Pgc1->indexOfName(a->TabSheetName));
    QTRY_COMPARE(w->mdiArea->activeSubWindow()->widget(), a.data());
    // Each tab's close button is named "btn" plus its TabSheetName.
    w->Pgc1->findChild<QToolButton *>(QStringLiteral("btn") + a->TabSheetName)->click();
    QTRY_VERIFY(a.isNull());
    QVERIFY(!b.isNull());
    QCOMPARE(w->Pgc1->count(), tabs - 1);
    QVERIFY(w->Pgc1->indexOfName(b->TabSheetName) >= 0);
    AskOnClose = false;
    w->close();
}

// Answers are queued in the host before each close(): No keeps the window and returns false; Yes
// closes it and SqlCon1.
void TestStartup::closingAsks()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    QPointer<TFrmZuCuangKou> guard = w;
    m_host->answers << false;
    QVERIFY(!w->close());
    QCOMPARE(m_host->questions().last(), QStringLiteral("确认要关闭软件吗？"));
    m_host->answers << true;
    QVERIFY(w->close());
    QVERIFY(!Dm1->SqlCon1.isOpen());
}

void TestStartup::menuPermissionMessages()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    // Twenty-three '0' characters deny every permission, so each of the menu actions below answers
    // only with its message.
    CurrentUser.QuanXian = QString(23, u'0');
    struct Case
    {
        const char *action;
        QString message;
    } cases[] = {
        {"N16", QStringLiteral("此操作需要：“系统设置”权限")},
        {"N15", QStringLiteral("此操作需要：“操作员管理”权限")},
        {"N3", QStringLiteral("执行本操作需要\"常用词管理\"权限!")},
        {"N46", QStringLiteral("此操作需要“清除所有数据”权限！")},
    };
    // The messages differ in wording and punctuation from one action to another, so each is
    // compared exactly.
    for (const Case &c : cases) {
        w->findChild<QAction *>(QLatin1StringView(c.action))->trigger();
        QCOMPARE(m_host->lastMessage(), c.message);
    }
    AskOnClose = false;
    w->close();
}

void TestStartup::aboutShowsVersionDateAndFolder()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    auto *about = w->findChild<QAction *>(QStringLiteral("N48"));
    QVERIFY(about);
    QCOMPARE(about->text(), QStringLiteral("关于"));
    about->trigger();
    const QString text = m_host->lastMessage();
    QVERIFY2(text.contains(QStringLiteral("版本：") + programVersion()), qPrintable(text));
    QVERIFY(!programVersion().isEmpty());
    // The build date must parse as yyyy-MM-dd, and the about text must show it as is.
    QVERIFY2(QDate::fromString(programBuildDate(), QStringLiteral("yyyy-MM-dd")).isValid(), qPrintable(programBuildDate()));
    QVERIFY2(text.contains(QStringLiteral("构建日期：") + programBuildDate()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("数据文件夹：") + QDir::toNativeSeparators(m_env->programDir())),
             qPrintable(text));
    AskOnClose = false;
    w->close();
}

// N46 asks first. A No leaves the data; a Yes empties it and closes the program without the
// closing question, so exactly two questions are asked.
void TestStartup::clearAllData()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    QPointer<TFrmZuCuangKou> guard = w;
    m_env->exec({QStringLiteral("insert into khmc (khmc) values ('甲')"),
                 QStringLiteral("insert into shdzb (lsh, djbh) values ('1', 'No.1')"),
                 QStringLiteral("insert into shdcb (lsh, xh) values ('1', 1)"),
                 QStringLiteral("insert into czy (ygxm) values ('乙')"),
                 QStringLiteral("insert into xtsz (djxsw) values (3)"),
                 QStringLiteral("insert into bhgz (stm, qz, bhw) values ('shdzb', 'A', '4223')")});
    m_host->answers << false;
    w->findChild<QAction *>(QStringLiteral("N46"))->trigger();
    // The No answer left the note inserted above in place.
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 1);
    m_host->answers << true;
    w->findChild<QAction *>(QStringLiteral("N46"))->trigger();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("数据清除成功，软件将自动关闭！"));
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(m_host->questions().size(), 2); // the two answers, no closing question
    // Reopening the account set signs in again, and the user then holds fullPermissionString().
    QVERIFY(m_env->openAccountSet(QStringLiteral("default"), QStringLiteral("默认账套")));
    QCOMPARE(CurrentUser.QuanXian, fullPermissionString());
    // Notes, note lines and customers are emptied. Operators end with a single row, while the
    // settings row and the numbering rule are kept.
    for (const char *table : {"shdzb", "shdcb", "khmc"})
        QCOMPARE(m_env->count(QLatin1StringView(table)), 0);
    QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
    QCOMPARE(m_env->count(QStringLiteral("xtsz")), 1);
    QCOMPARE(m_env->count(QStringLiteral("bhgz")), 1);
}

void TestStartup::changeOwnPassword()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    // Inputs are taken in order: old password, new, repeat. A wrong old password ends the dialog
    // after the first input, so the next queue starts again with the old one.
    m_host->inputs << QStringLiteral("x");
    w->findChild<QAction *>(QStringLiteral("N25"))->trigger();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("旧密码输入错误!"));
    // An empty old password is right, since 管理员 starts with none.
    m_host->inputs << QString() << QStringLiteral("new") << QStringLiteral("other");
    w->findChild<QAction *>(QStringLiteral("N25"))->trigger();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("两次所输入的密码不相同!"));
    m_host->inputs << QString() << QStringLiteral("new") << QStringLiteral("new");
    w->findChild<QAction *>(QStringLiteral("N25"))->trigger();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("密码修改成功！"));
    QCOMPARE(CurrentUser.Pass, Md5Str(QStringLiteral("new")));
    QCOMPARE(m_env->scalar(QStringLiteral("select mm from czy where ygxm = '管理员'")).toString(), Md5Str(QStringLiteral("new")));
    AskOnClose = false;
    w->close();
}

void TestStartup::menuOpensTheWindows()
{
    TFrmZuCuangKou *w = start();
    QVERIFY(w);
    QString caption;
    QString sql;
    // trigger() returns only after the modal window has closed, so the values captured here are
    // set by the time of each QCOMPARE.
    whenModal<TFrmCangYonCiGuanLi>([&](TFrmCangYonCiGuanLi *d) {
        caption = d->windowTitle();
        sql = d->fsql;
        d->close();
    });
    w->findChild<QAction *>(QStringLiteral("N39"))->trigger();
    QCOMPARE(caption, QStringLiteral("商品名称管理"));
    QCOMPARE(sql, QStringLiteral("select xh, spmc from spmc order by xh asc"));
    bool opened = false;
    whenModal<TFrmXiTonSeZhi>([&](TFrmXiTonSeZhi *d) {
        opened = true;
        d->close();
    });
    w->findChild<QAction *>(QStringLiteral("N16"))->trigger();
    QVERIFY(opened);
    QString rule;
    whenModal<TFrmBianHaoBuiZe>([&](TFrmBianHaoBuiZe *d) {
        rule = d->RuleName;
        d->close();
    });
    w->findChild<QAction *>(QStringLiteral("N10"))->trigger();
    QCOMPARE(rule, QStringLiteral("shdzb"));
    QString calibrating;
    whenModal<TFrmDaYinJiaoZhun>([&](TFrmDaYinJiaoZhun *d) {
        calibrating = d->windowTitle();
        d->close();
    });
    w->findChild<QAction *>(QStringLiteral("N47"))->trigger();
    QCOMPARE(calibrating, QStringLiteral("打印校准"));
    w->findChild<QAction *>(QStringLiteral("N30"))->trigger();
    QVERIFY(qobject_cast<TFrmSonHuoMinXiDuiZang *>(w->mdiArea->activeSubWindow()->widget()));
    // The chart windows are compared by class name, so their types are not needed here.
    const QList<std::pair<const char *, const char *>> charts = {
        {"N35", "TFrmTonJiTuBiaoAnRi"},        {"N36", "TFrmTonJiTuBiaoAnYue"},
        {"N37", "TFrmTonJiTuBiaoAnNian"},      {"N40", "TFrmTonJiTuBiaoAnJinSouRen"},
        {"N41", "TFrmTonJiTuBiaoAnKeHu"},      {"N44", "TFrmTonJiTuBiaoAnSangPin"},
        {"N43", "TFrmTonJiTuBiaoAnSangPinMin"},
    };
    for (const auto &[action, windowClass] : charts) {
        w->findChild<QAction *>(QString::fromLatin1(action))->trigger();
        QCOMPARE(w->mdiArea->activeSubWindow()->widget()->metaObject()->className(), windowClass);
    }
    AskOnClose = false;
    w->close();
}

void TestStartup::emptyCompanyOffersSettingsOnce()
{
    // Watches for the settings dialog over every start below.
    int offers = 0;
    QString reason;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, [&] {
        if (auto *s = qobject_cast<TFrmXiTonSeZhi *>(QApplication::activeModalWidget())) {
            ++offers;
            auto *line = s->findChild<QLabel *>(QStringLiteral("lblTiShi"));
            reason = line && line->isVisible() ? line->text() : QStringLiteral("(no reason shown)");
            s->reject();
        }
    });
    watch.start();
    auto restart = [&] {
        // start(false) arms no dismisser of its own, so the watcher above sees every settings
        // dialog.
        QPointer<TFrmZuCuangKou> w = start(false);
        QVERIFY(w);
        QTRY_COMPARE(w->mdiArea->subWindowList().size(), 1);
        QTest::qWait(100);
        AskOnClose = false;
        w->close();
        QTRY_VERIFY(w.isNull());
        AskOnClose = true;
    };

    restart();
    QCOMPARE(offers, 1);
    QVERIFY2(reason.contains(QStringLiteral("还没有填写公司名称")), qPrintable(reason));
    // Only once, even though the name is still empty.
    restart();
    QCOMPARE(offers, 1);

    // Another account set with an empty name, and an operator who may not
    // change the settings: not offered to them, but to the next who may.
    QVERIFY(m_env->openAccountSet(QStringLiteral("zt2"), QStringLiteral("第二个")));
    // 小王's qx '0001' does not allow changing the settings, so the dialog is not offered to them.
    m_env->exec(QStringLiteral("insert into czy(ygxm, mm, qx) values ('小王', '', '0001')"));
    ZtInfo.Name = QStringLiteral("第二个");
    // The account-set list is reopened to register zt2, and LastZangTao makes zt2 the preselected
    // row that chooseFirstAccountSet enters.
    Dm1->CloseDm();
    QVERIFY(Dm1->ConToZangTaoLieBiao());
    QVERIFY(Dm1->SqlConZangTaoLieBiao.execute(
        QStringLiteral("insert into ztlb(ztm, ztdir, jlrq) values ('第二个', 'zt2', current_timestamp)")));
    IniWriteStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), QStringLiteral("第二个"), AppInfo.IniFile);
    {
        auto *w = new TFrmZuCuangKou;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TFrmZuCuangKou> guard(w);
        chooseFirstAccountSet();
        signIn(QStringLiteral("小王"));
        w->show();
        QTRY_COMPARE_WITH_TIMEOUT(CurrentUser.Name, QStringLiteral("小王"), 10000);
        QTRY_COMPARE(w->mdiArea->subWindowList().size(), 1);
        QTest::qWait(100);
        AskOnClose = false;
        w->close();
        QTRY_VERIFY(guard.isNull());
        AskOnClose = true;
    }
    // zt2 was entered and no offer was counted for 小王, while the next 管理员 start in zt2 is offered
    // the settings once more.
    QCOMPARE(ZtInfo.DirName, QStringLiteral("zt2"));
    QCOMPARE(offers, 1);
    restart();
    QCOMPARE(ZtInfo.DirName, QStringLiteral("zt2"));
    QCOMPARE(offers, 2);
}

void TestStartup::accountSetListShowsWholeDates()
{
    // No layout stored yet: the creation time shows whole.
    TFrmZangTaoXuanZe chooser;
    chooser.ChuShiZhi();
    chooser.show();
    QTRY_VERIFY(chooser.Cds1->rowCount() > 0);
    // With no stored layout, jlrq shows 19 characters, e.g. "2030-01-01 00:00:00". Its column must
    // be at least that text's width plus 8 pixels.
    const int field = chooser.Cds1->fieldIndex(u"jlrq");
    const QString shown = chooser.Cds1->displayText(0, field);
    QCOMPARE(shown.size(), 19); // yyyy-mm-dd hh:nn:ss
    const int width = chooser.DbGrd1->columnWidth(chooser.DbGrd1->columnIndex(u"JLRQ"));
    QVERIFY2(width >= chooser.DbGrd1->fontMetrics().horizontalAdvance(shown) + 8, qPrintable(QString::number(width)));
}

// Last: it changes the application's language for the rest of the run.
void TestStartup::qtDialogsSpeakChinese()
{
    // Set up again because only this call brings the translations that the checks below look for.
    SetUpApplication(*qApp);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The print and file dialogs' own words.
    for (const auto &[context, text] : {std::pair{"QPrintDialog", "&Options >>"}, std::pair{"QFileDialog", "Look in:"}}) {
        // A translation counts only if it differs from the English text and contains at least one
        // Han character.
        const QString translated = QCoreApplication::translate(context, text);
        QVERIFY2(translated != QLatin1StringView(text) && translated.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                 qPrintable(translated));
    }
    // The calendar of a date box names its months in Chinese.
    QCOMPARE(QLocale().monthName(12), QStringLiteral("十二月"));
    setFileDialogFolderStore(QString());
}

// QTEST_MAIN and not the GUI-less one, since the tests create widgets.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
