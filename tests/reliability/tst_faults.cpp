// Faults of the surroundings: an account set that is read-only or missing its
// files, a log that cannot be written, a full disk while a backup or an export
// is written, a second copy of the program on the same account set. Each ends
// in the program's message, with the data as it was and a program that goes on.

#include "ReliabilityUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "app/DenLu.h"
#include "admin/XiTonSeZhi.h"
#include "app/ZuCuangKou.h"
#include "app/ZangTaoXuanZe.h"
#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid2.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanXinXi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "reports/ConditionPanel.h"
#include "reports/SonHuoDanJuDuiZang.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <memory>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using Reliability::retype;
using Reliability::typeText;

namespace {

#ifdef Q_OS_LINUX
// As root, permission bits do not bind: the process gives up the override
// (before any thread starts, so every thread is without it) and a read-only
// folder is read-only for it too.
bool dropPermissionOverride()
{
    if (geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const quint32 bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// Writes beyond `bytes` fail as on a full disk (EFBIG instead of a signal)
// while an object of this class lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_old;
        small.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    bool active() const { return m_active; }

private:
    struct rlimit m_old;
    void (*m_handler)(int);
    bool m_active = false;
};
#endif

bool permissionsBind = false;

void setReadOnly(const QString &path, bool readOnly)
{
    const QFileDevice::Permissions rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    const QFileDevice::Permissions ro = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    const QFileDevice::Permissions exe = QFileDevice::ExeOwner | QFileDevice::ExeGroup;
    QFile::setPermissions(path, (readOnly ? ro : rw) | (QFileInfo(path).isDir() ? exe : QFileDevice::Permissions()));
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

int gridCol(const TMyStringGrid2 *g, const QString &title)
{
    for (int c = 1; c < g->colCount(); ++c) {
        if (g->cell(c, 0) == title)
            return c;
    }
    return -1;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void accountSetMissingItsDatabase();
    void accountSetMissingItsTemplates();
    void readOnlyAccountSet();
    void readOnlyAccountSetFolder();
    void logCannotBeWritten_data();
    void logCannotBeWritten();
    void diskFullWhileBackingUp();
    void diskFullWhileExporting();
    void secondCopyOnTheSameAccountSet();

private:
    // The sign-in window for the open account set: whether 管理员 gets in.
    bool signIn();
    // A note through the entry window; the message its save showed.
    QString saveNote(const QString &product);
    // Starts the program up to its main window; false when it ended on the way.
    bool startProgram();

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    QStringList m_readOnly; // put back before the folders go
};

void TestFaults::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
}

void TestFaults::cleanup()
{
    for (const QString &path : std::as_const(m_readOnly))
        setReadOnly(path, false);
    m_readOnly.clear();
    delete m_env;
    delete m_host;
    AskOnClose = true;
    Clock::setFixed(QDateTime());
}

bool TestFaults::signIn()
{
    TFrmDenLu d;
    d.show();
    QTest::qWait(50);
    d.findChild<QComboBox *>(QStringLiteral("cbb1"))->setEditText(QStringLiteral("管理员"));
    d.findChild<QLineEdit *>(QStringLiteral("edt2"))->clear();
    d.findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
    return d.CanLogin;
}

QString TestFaults::saveNote(const QString &product)
{
    TFrmSonHuoDanXinXi w;
    w.DanJuXianShiFangShi = 2;
    w.fIsShowModal = true;
    w.ChuShiZhi();
    w.show();
    if (!QTest::qWaitFor([&] { return !w.isVisible() || !w.EdtDanJuBianHao->text().isEmpty(); }, 5000))
        return QStringLiteral("<the window did not start>");
    w.findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
    w.CbbKeHuMinCen->setEditText(QStringLiteral("客户甲"));
    const QStringList titles{QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("数量")};
    const QStringList values{product, QStringLiteral("2"), QStringLiteral("3")};
    for (int i = 0; i < titles.size(); ++i) {
        TMyStringGrid2 *g = w.StrGrd1;
        g->setFocus();
        g->setCurrentCell(gridCol(g, titles[i]), 1);
        g->showEditor();
        TInplaceEditListMy *e = g->inplaceEditor();
        e->selectAll();
        typeText(e, values[i]);
    }
    m_host->clear();
    w.findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    const QString message = m_host->lastMessage();
    w.close();
    return message;
}

bool TestFaults::startProgram()
{
    auto *w = new TFrmZuCuangKou;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFrmZuCuangKou> guard(w);
    // The settings offered at a first sign-in are not what these tests look at.
    std::unique_ptr<QTimer> dismiss(TestUi::dismissModal<TFrmXiTonSeZhi>(nullptr));
    Reliability::whenModal<TFrmZangTaoXuanZe>([](TFrmZangTaoXuanZe *z) {
        (void)QTest::qWaitFor([z] { return z->Cds1->rowCount() > 0; }, 5000);
        z->findChild<QPushButton *>(QStringLiteral("btnJinRu"))->click();
        Reliability::whenModal<TFrmDenLu>([](TFrmDenLu *d) {
            QTimer::singleShot(50, d, [d] {
                d->findChild<QComboBox *>(QStringLiteral("cbb1"))->setEditText(QStringLiteral("管理员"));
                d->findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
            });
        });
    });
    w->show();
    const bool started = QTest::qWaitFor([&] { return guard.isNull() || Dm1->SqlConXiangGuanSeZhi.isOpen(); }, 15000)
        && guard;
    AskOnClose = false;
    if (guard)
        guard->close();
    (void)QTest::qWaitFor([&] { return guard.isNull(); }, 5000);
    return started;
}

void TestFaults::accountSetMissingItsDatabase()
{
    Dm1->CloseDm();
    Dm1->SqlConXiangGuanSeZhi.close();
    const QString database = ZtInfo.Path + QStringLiteral("data.mdb");
    QVERIFY(QFile::rename(database, database + QStringLiteral(".away")));
    // The sign-in window says what is wrong and stays.
    QVERIFY(!signIn());
    QVERIFY2(m_host->messages().contains(QStringLiteral("连接到账套数据库失败！\r\n账套数据库文件不存在：")
                                         + QDir::toNativeSeparators(database)),
             qPrintable(m_host->messages().join(u'|')));
    // Back in place, the same window lets the operator in.
    QVERIFY(QFile::rename(database + QStringLiteral(".away"), database));
    m_host->clear();
    QVERIFY(signIn());
    QCOMPARE(m_host->messages(), QStringList());
    QCOMPARE(saveNote(QStringLiteral("钢管")), QStringLiteral("保存成功！"));
}

void TestFaults::accountSetMissingItsTemplates()
{
    Dm1->CloseDm();
    Dm1->SqlConXiangGuanSeZhi.close();
    // The account set the program enters is the shipped one.
    const QString folder = AppInfo.DataPath + QStringLiteral("default/");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(AppInfo.AppPath + QStringLiteral("defzt/data.mdb"), folder + QStringLiteral("data.mdb")));
    setReadOnly(folder + QStringLiteral("data.mdb"), false);
    // Start-up stops at the template database with the program's message.
    QVERIFY(!startProgram());
    QVERIFY2(m_host->messages().contains(
                 QStringLiteral("读取系统设置库失败!请注意, 同一时刻只能运行本程序的一个实例, 不可运行多个！错误号为：201104140944")),
             qPrintable(m_host->messages().join(u'|')));
    QVERIFY(m_host->questions().isEmpty());
    // With the file back the program starts.
    QVERIFY(QFile::copy(AppInfo.AppPath + QStringLiteral("defzt/dymb.mdb"), folder + QStringLiteral("dymb.mdb")));
    setReadOnly(folder + QStringLiteral("dymb.mdb"), false);
    m_host->clear();
    QVERIFY(startProgram());
}

void TestFaults::readOnlyAccountSet()
{
    if (!permissionsBind)
        QSKIP("permission bits do not bind for this process");
    Dm1->CloseDm();
    Dm1->SqlConXiangGuanSeZhi.close();
    for (const QString &name : filesIn(ZtInfo.Path)) {
        setReadOnly(ZtInfo.Path + name, true);
        m_readOnly << ZtInfo.Path + name;
    }
    setReadOnly(ZtInfo.Path, true);
    m_readOnly << ZtInfo.Path;
    const QString database = ZtInfo.Path + QStringLiteral("data.mdb");
    QVERIFY(!signIn());
    QVERIFY2(m_host->messages().contains(QStringLiteral("连接到账套数据库失败！\r\n没有读写账套数据库文件的权限：")
                                         + QDir::toNativeSeparators(database)),
             qPrintable(m_host->messages().join(u'|')));
    // Writable again, the same window lets the operator in.
    for (const QString &path : std::as_const(m_readOnly))
        setReadOnly(path, false);
    m_host->clear();
    QVERIFY(signIn());
    QCOMPARE(saveNote(QStringLiteral("钢管")), QStringLiteral("保存成功！"));
}

void TestFaults::readOnlyAccountSetFolder()
{
    if (!permissionsBind)
        QSKIP("permission bits do not bind for this process");
    // The databases stay writable; nothing new can be made beside them.
    setReadOnly(ZtInfo.Path, true);
    m_readOnly << ZtInfo.Path;
    const QStringList before = filesIn(ZtInfo.Path);
    QCOMPARE(saveNote(QStringLiteral("钢管")), QStringLiteral("保存成功！"));
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 1);

    // A template cannot be taken out for printing: said so, nothing chosen.
    {
        TfrmDanJuMuBanXuanZe w;
        w.MuBanLeiXin = QStringLiteral("ShdMb");
        w.show();
        QTRY_VERIFY(w.LstMuBan->count() > 0);
        w.LstMuBan->setCurrentRow(0);
        m_host->clear();
        w.btnYuLan->click();
        QCOMPARE(m_host->messages().size(), 1);
        QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("在取得打印模板时出错！")), qPrintable(m_host->lastMessage()));
        QCOMPARE(w.XuanZeJieGuo, MbXzQx);
        w.reject();
    }
    // A restore cannot put its file beside the database: said so, nothing changed.
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("a.ZoBak"));
    m_host->saveFiles << backup;
    Dm1->Ztbf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("备份成功！"));
    m_env->exec(QStringLiteral("delete from shdzb"));
    Dm1->closeMainWindow = [] { QFAIL("a failed restore must not end the program"); };
    m_host->clear();
    m_host->answers << true << true;
    m_host->openFiles << backup;
    Dm1->ZtHf();
    QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("恢复失败！")), qPrintable(m_host->lastMessage()));
    QVERIFY(Dm1->SqlCon1.isOpen());
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
    QCOMPARE(filesIn(ZtInfo.Path), before);
    // A backup into a read-only folder fails the same way, and leaves nothing.
    setReadOnly(out.path(), true);
    m_readOnly << out.path();
    m_host->clear();
    m_host->saveFiles << out.filePath(QStringLiteral("b.ZoBak"));
    Dm1->Ztbf();
    QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("备份失败！")), qPrintable(m_host->lastMessage()));
    QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("a.ZoBak")});
    setReadOnly(out.path(), false);
    // The work goes on.
    QCOMPARE(saveNote(QStringLiteral("接头")), QStringLiteral("保存成功！"));
}

void TestFaults::logCannotBeWritten_data()
{
    QTest::addColumn<bool>("folder"); // a folder in the log's place, or a read-only log in a read-only folder
    QTest::newRow("a folder in its place") << true;
    QTest::newRow("read-only, in a read-only folder") << false;
}

void TestFaults::logCannotBeWritten()
{
    QFETCH(bool, folder);
    if (folder) {
        QVERIFY(QDir().mkpath(AppInfo.LogFile));
    } else {
        if (!permissionsBind)
            QSKIP("permission bits do not bind for this process");
        WriteLog(QStringLiteral("第一条"), AppInfo.LogFile, 1);
        setReadOnly(AppInfo.LogFile, true);
        setReadOnly(AppInfo.SetPath, true);
        m_readOnly << AppInfo.LogFile << AppInfo.SetPath;
    }
    const QByteArray logBefore = [] {
        QFile f(AppInfo.LogFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A save the database refuses is still reported, and logged nowhere.
    // (The grid holds names to their column, so a rule of this database's
    // own does the refusing.)
    m_env->exec(QStringLiteral("alter table shdcb add constraint ck_short_names check (char_length(spmc) < 50)"));
    const QString message = saveNote(QString(60, u'长'));
    QVERIFY2(message.startsWith(QStringLiteral("保存到数据库失败！")), qPrintable(message));
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
    // So is an error box of the program's own.
    m_host->clear();
    ShowError(QStringLiteral("测试错误"), QStringLiteral("详细"), AppInfo.LogFile, 201001010101);
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("测试错误错误号为：201001010101")});
    // The work goes on.
    QCOMPARE(saveNote(QStringLiteral("钢管")), QStringLiteral("保存成功！"));
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 1);
    QFile f(AppInfo.LogFile);
    if (!folder) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), logBefore);
    } else {
        QVERIFY(QFileInfo(AppInfo.LogFile).isDir());
    }
}

void TestFaults::diskFullWhileBackingUp()
{
#ifdef Q_OS_LINUX
    // Enough notes that the backup is larger than the disk allows.
    m_env->exec(QStringLiteral(
        "execute block as declare i integer = 1; declare l varchar(17); begin while (i <= 400) do begin "
        "l = '2024031500' || lpad(i, 7, '0'); "
        "insert into shdzb(lsh, djbh, khmc, jsr, djje, ywrq, lry, bz) values (:l, 'No.' || :i, '客户甲', '管理员', 6, "
        "'2024-3-15', '管理员', '一段为了让备份文件大一些而写的备注，一段为了让备份文件大一些而写的备注'); "
        "insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values (:l, 1, '钢管', 'DN20', '米', 2, 3, 6, "
        "'一段为了让备份文件大一些而写的备注'); i = i + 1; end end"));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("满.ZoBak"));
    {
        const FileSizeLimit limit(48 * 1024);
        QVERIFY(limit.active());
        m_host->saveFiles << file;
        Dm1->Ztbf();
    }
    QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("备份失败！")), qPrintable(m_host->lastMessage()));
    QVERIFY(filesIn(out.path()).isEmpty());
    // With room again the program backs up, and the account set is whole.
    m_host->clear();
    m_host->saveFiles << file;
    Dm1->Ztbf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("备份成功！"));
    QVERIFY(QFileInfo(file).size() > 48 * 1024);
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 400);
    QCOMPARE(saveNote(QStringLiteral("钢管")), QStringLiteral("保存成功！"));
#else
    QSKIP("needs a file-size limit to stand in for a full disk");
#endif
}

void TestFaults::diskFullWhileExporting()
{
#ifdef Q_OS_LINUX
    m_env->exec(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 600) do begin "
        "insert into shdzb(lsh, djbh, khmc, jsr, djje, ywrq, lry) values ('2024031500' || lpad(:i, 7, '0'), "
        "'No.' || lpad(:i, 5, '0'), '客户' || :i, '管理员', :i, '2024-3-15', '管理员'); i = i + 1; end end"));
    TFrmSonHuoDanJuDuiZang w;
    w.show();
    w.TiaoJian->dtpQ->setDate(QDate(2024, 3, 1));
    w.TiaoJian->dtpZ->setDate(QDate(2024, 3, 31));
    w.btn5->click();
    QCOMPARE(w.ClientDataSetZb->rowCount(), 600);
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("对账.xls"));
    m_host->clear();
    {
        const FileSizeLimit limit(16 * 1024);
        QVERIFY(limit.active());
        m_host->saveFiles << file;
        w.btn4->click();
    }
    QCOMPARE(m_host->messages().size(), 1);
    QVERIFY2(!m_host->lastMessage().isEmpty(), "the failure is said");
    QVERIFY(filesIn(out.path()).isEmpty());
    // With room again the same export is written whole.
    m_host->clear();
    m_host->saveFiles << file;
    w.btn4->click();
    QCOMPARE(m_host->messages(), QStringList());
    QVERIFY(QFileInfo(file).size() > 16 * 1024);
#else
    QSKIP("needs a file-size limit to stand in for a full disk");
#endif
}

void TestFaults::secondCopyOnTheSameAccountSet()
{
    // tst_datamodule checks the data module's message; here the sign-in
    // window of a second copy meets a first one holding the account set.
    Dm1->CloseDm();
    Dm1->SqlConXiangGuanSeZhi.close();
    QProcess first;
    first.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), ZtInfo.Path + QStringLiteral("data.mdb")});
    QVERIFY(first.waitForStarted());
    first.write("select count(*) from czy;\n");
    QTRY_VERIFY_WITH_TIMEOUT(first.bytesAvailable() > 0 || first.state() != QProcess::Running, 20000);
    QVERIFY(!signIn());
    QVERIFY2(m_host->messages().contains(
                 QStringLiteral("连接到账套数据库失败！\r\n请注意, 同一时刻只能运行本程序的一个实例, 不可运行多个！")),
             qPrintable(m_host->messages().join(u'|')));
    first.write("quit;\n");
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(10000));
    m_host->clear();
    QVERIFY(signIn());
    QCOMPARE(m_host->messages(), QStringList());
}

int main(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    permissionsBind = dropPermissionOverride();
#endif
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
