// Malformed files handed to the program: layout files, the program's and an
// account set's Set.Ini, templates added through 加入模板 and backups to
// restore. Each gives a clear message or is repaired, and nothing else changes.

#include "../notes/PrintTestUtil.h"
#include "PdfPrinterHost.h"
#include "ReliabilityUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "app/DenLu.h"
#include "base/MyPageControl.h"
#include "app/ZangTaoXuanZe.h"
#include "admin/XiTonSeZhi.h"
#include "app/ZuCuangKou.h"
#include "controls/DataGrid.h"
#include "controls/MyStringGrid2.h"
#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "manage/SonHuoDanGuanLi.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanXinXi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, 0);
    QRandomGenerator gen(seed);
    for (char &c : bytes)
        c = char(gen.bounded(256));
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The damage done to a file whose good form is `good`.
QByteArray damaged(const QString &kind, const QByteArray &good)
{
    if (kind == u"empty")
        return {};
    if (kind == u"random")
        return randomBytes(16 * 1024, 7);
    if (kind == u"truncated")
        return good.left(good.size() / 2);
    if (kind == u"zeros")
        return QByteArray(4096, '\0');
    if (kind == u"one endless line")
        return QByteArray(2 * 1024 * 1024, 'x');
    if (kind == u"not UTF-8 nor GBK")
        return QByteArray("[\xff\xfe\x81]\r\n\x81\x30=\xfe\xff\r\n") + good.right(good.size() / 3);
    return good;
}

const QStringList kDamage{QStringLiteral("empty"),     QStringLiteral("random"),
                          QStringLiteral("truncated"), QStringLiteral("zeros"),
                          QStringLiteral("one endless line"), QStringLiteral("not UTF-8 nor GBK")};

// Answers the account-set choice and the sign-in of a starting program.
void answerStartUp()
{
    Reliability::whenModal<TFrmZangTaoXuanZe>([](TFrmZangTaoXuanZe *w) {
        (void)QTest::qWaitFor([w] { return w->Cds1->rowCount() > 0; }, 5000);
        w->findChild<QPushButton *>(QStringLiteral("btnJinRu"))->click();
        Reliability::whenModal<TFrmDenLu>([](TFrmDenLu *d) {
            QTimer::singleShot(50, d, [d] {
                d->findChild<QComboBox *>(QStringLiteral("cbb1"))->setEditText(QStringLiteral("管理员"));
                d->findChild<QLineEdit *>(QStringLiteral("edt2"))->clear();
                d->findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
            });
        });
    });
}

} // namespace

class TestBadFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layoutFile_data();
    void layoutFile();
    void programSetIni_data();
    void programSetIni();
    void accountSetIni_data();
    void accountSetIni();
    void templateFile_data();
    void templateFile();
    void backup_data();
    void backup();

private:
    // Opens one of the windows that keep a layout file, and its column titles.
    QStringList openAndClose(const QString &window, bool *sane = nullptr);
    QString layoutFileOf(const QString &window) const;
    // Starts the program to its main window with the delivery-note list open.
    bool startProgram();

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestBadFiles::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
}

void TestBadFiles::cleanup()
{
    delete m_env;
    delete m_host;
    AskOnClose = true;
    Clock::setFixed(QDateTime());
}

// --- layout files ------------------------------------------------------------------

namespace {

QStringList withoutSortMarks(QStringList titles)
{
    for (QString &t : titles)
        t.remove(u'\u2191').remove(u'\u2193');
    return titles;
}

} // namespace

QString TestBadFiles::layoutFileOf(const QString &window) const
{
    return ZtInfo.Path + (window == u"entry" ? QStringLiteral("ShdXxSNamedb2.db") : QStringLiteral("ShdGlSName_db1.db"));
}

QStringList TestBadFiles::openAndClose(const QString &window, bool *sane)
{
    QStringList titles;
    if (window == u"entry") {
        TFrmSonHuoDanXinXi w;
        w.DanJuXianShiFangShi = 2;
        w.fIsShowModal = true;
        w.ChuShiZhi();
        w.show();
        (void)QTest::qWaitFor([&] { return !w.EdtDanJuBianHao->text().isEmpty(); }, 5000);
        for (int c = 1; c < w.StrGrd1->colCount(); ++c)
            titles << w.StrGrd1->cell(c, 0);
        if (sane)
            *sane = w.isVisible() && w.StrGrd1->rowCount() >= 2 && w.StrGrd1->rowCount() <= 1000;
        w.close();
    } else {
        TFrmSonHuoDanGuanLi w;
        w.ChuShiZhi();
        w.show();
        (void)QTest::qWaitFor([&] { return !w.IsSouCixianShi; }, 5000);
        auto *grid = w.findChild<DataGrid *>(QStringLiteral("DbGrd1"));
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->columnTitle(c);
        if (sane)
            *sane = w.isVisible() && !w.IsSouCixianShi;
        w.close();
    }
    return titles;
}

void TestBadFiles::layoutFile_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("damage");
    for (const char *window : {"entry", "list"}) {
        for (const QString &d : kDamage)
            QTest::addRow("%s / %s", window, qPrintable(d)) << QString::fromLatin1(window) << d;
        QTest::addRow("%s / a folder in its place", window) << QString::fromLatin1(window) << QStringLiteral("folder");
    }
}

void TestBadFiles::layoutFile()
{
    QFETCH(QString, window);
    QFETCH(QString, damage);
    QVERIFY(m_env->openAccountSet());
    // What the window shows and writes with no layout file of its own.
    const QString file = layoutFileOf(window);
    QVERIFY(!QFile::exists(file));
    const QStringList builtIn = openAndClose(window);
    const QByteArray good = readAll(file);
    QVERIFY(!good.isEmpty());

    QVERIFY(QFile::remove(file));
    if (damage == u"folder")
        QVERIFY(QDir().mkpath(file));
    else
        QVERIFY(writeAll(file, damaged(damage, good)));
    bool sane = false;
    // A file that exists is read with its repairs (a missing sort becomes the
    // first column's), so only the sort marks may differ from the built-in one.
    QCOMPARE(withoutSortMarks(openAndClose(window, &sane)), withoutSortMarks(builtIn));
    QVERIFY(sane);
    if (damage == u"folder") {
        // It cannot be replaced; the program noted that and goes on. The list
        // reports its failed close; the entry window keeps quiet about it.
        QVERIFY(QFileInfo(file).isDir());
        QVERIFY(QFile::exists(AppInfo.LogFile));
        const QStringList expected = window == u"list"
                                         ? QStringList{QStringLiteral("窗口关闭时出错，请将此错误报告给我们。错误号：201010140742")}
                                         : QStringList();
        QCOMPARE(m_host->messages(), expected);
        return;
    }
    // Closing put a whole layout in its place, which opens as before.
    QVERIFY(readAll(file).size() > good.size() / 2);
    QCOMPARE(withoutSortMarks(openAndClose(window)), withoutSortMarks(builtIn));
    QCOMPARE(m_host->messages(), QStringList());
}

// --- the settings files --------------------------------------------------------------

bool TestBadFiles::startProgram()
{
    auto *w = new TFrmZuCuangKou;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFrmZuCuangKou> guard(w);
    // The settings offered at a first sign-in are not what these tests look at.
    std::unique_ptr<QTimer> dismiss(TestUi::dismissModal<TFrmXiTonSeZhi>(nullptr));
    answerStartUp();
    w->show();
    const bool started = QTest::qWaitFor(
        [&] { return guard && guard->mdiArea->subWindowList().size() == 1 && Dm1->SqlConXiangGuanSeZhi.isOpen(); },
        15000);
    bool listLoaded = false;
    if (started) {
        auto *list = qobject_cast<TFrmSonHuoDanGuanLi *>(w->mdiArea->subWindowList().first()->widget());
        listLoaded = list && QTest::qWaitFor([&] { return !list->IsSouCixianShi; }, 5000);
        // A sane size whatever the file said.
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        if (w->width() > 4 * screen.width() || w->height() > 4 * screen.height())
            listLoaded = false;
    }
    AskOnClose = false;
    if (guard)
        guard->close();
    const bool closed = QTest::qWaitFor([&] { return guard.isNull(); }, 5000);
    return started && listLoaded && closed;
}

void TestBadFiles::programSetIni_data()
{
    QTest::addColumn<QString>("damage");
    for (const QString &d : kDamage)
        QTest::newRow(qPrintable(d)) << d;
    QTest::newRow("absurd values") << QStringLiteral("absurd");
}

void TestBadFiles::programSetIni()
{
    QFETCH(QString, damage);
    // A first start writes the program's Set.Ini.
    QVERIFY(startProgram());
    const QByteArray good = readAll(AppInfo.IniFile);
    QVERIFY(!good.isEmpty());
    const QByteArray absurd = "[LastZangTao]\r\nLastZangTao='\"; delete from ztlb; --\r\n[ztxzSname]\r\n"
                              "FormWidth=2147483647\r\nFormHeight=-2147483648\r\n[FuWuSeZhi]\r\nLianJieLeiXin=abc\r\n"
                              "SuJuFuWuDuanKou=99999999999\r\n[\r\n=\r\n==\r\n";
    QVERIFY(writeAll(AppInfo.IniFile, damage == u"absurd" ? absurd : damaged(damage, good)));
    m_host->clear();
    QVERIFY(startProgram());
    QCOMPARE(m_host->messages(), QStringList());
    // The account-set list is as it was, and the file is usable again.
    QVERIFY(Dm1->ConToZangTaoLieBiao());
    DataPacket rows;
    QVERIFY(Dm1->SqlConZangTaoLieBiao.query(QStringLiteral("select ztm from ztlb"), &rows));
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(IniReadStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), AppInfo.IniFile, QString()),
             QStringLiteral("默认账套"));
}

void TestBadFiles::accountSetIni_data()
{
    programSetIni_data();
}

void TestBadFiles::accountSetIni()
{
    QFETCH(QString, damage);
    QVERIFY(startProgram());
    const QString ini = ZtInfo.IniFile;
    const QString folder = ZtInfo.DirName;
    const QString name = ZtInfo.Name;
    const QByteArray good = readAll(ini);
    QVERIFY(!good.isEmpty());
    const QByteArray absurd = "[FrmDenLu]\r\nChkAutoLoad=maybe\r\nchkAutoFill=0x\r\nLastUser=\x01\x02'\r\n"
                              "[ShdXxSName]\r\nStrGrd1RowCount=2147483647\r\nFormWidth=99999999\r\nFormHeight=0\r\n"
                              "IsShowModal=2\r\nchkAfterSaveAdd=-1\r\n"
                              "[ShdGlSName]\r\nfRecordInAPage=-7\r\nDbGrdCbHeight=2147483647\r\nCbb1Text=\x7f\r\n"
                              "[frmDanJuMuBanXuanZe]\r\nShdMbLastTemp=不存在\r\nCbb1Text=\r\n"
                              "[XiTonSeZhi]\r\ndk=0x7fffffff\r\n[SuoYinTongJi]\r\nRiQi=2024-13-45\r\n";
    QVERIFY(writeAll(ini, damage == u"absurd" ? absurd : damaged(damage, good)));
    m_host->clear();
    QVERIFY(startProgram());
    QCOMPARE(m_host->messages(), QStringList());

    // The entry window opens at a sane size with a sane grid, and saves.
    // (Closing the main window closed the account set; open it again.)
    QVERIFY(m_env->openAccountSet(folder, name));
    {
        TFrmSonHuoDanXinXi w;
        w.DanJuXianShiFangShi = 2;
        w.fIsShowModal = true;
        w.ChuShiZhi();
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return !w.EdtDanJuBianHao->text().isEmpty(); }, 5000));
        QVERIFY2(w.StrGrd1->rowCount() >= 2 && w.StrGrd1->rowCount() <= 1000,
                 qPrintable(QString::number(w.StrGrd1->rowCount())));
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        QVERIFY2(w.width() > 100 && w.height() > 100 && w.width() <= 4 * screen.width()
                     && w.height() <= 4 * screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(w.width()).arg(w.height())));
        w.close();
    }
    // Written again by the windows, the file reads back sensibly.
    const int rows = IniReadInt(QStringLiteral("StrGrd1RowCount"), QStringLiteral("ShdXxSName"), ini, 0);
    QVERIFY2(rows >= 2 && rows <= 1000, qPrintable(QString::number(rows)));
    QCOMPARE(m_host->messages(), QStringList());
}

// --- templates handed in through 加入模板 --------------------------------------------------

void TestBadFiles::templateFile_data()
{
    QTest::addColumn<QString>("kind");
    // Empty, truncated and not-XML files are tst_mubanxuanze's.
    QTest::newRow("random bytes") << QStringLiteral("random");
    QTest::newRow("XML that is no template") << QStringLiteral("xml");
    QTest::newRow("a picture") << QStringLiteral("picture");
    QTest::newRow("a template with an element cut off inside") << QStringLiteral("cut");
    QTest::newRow("a folder named like a template") << QStringLiteral("folder");
    QTest::newRow("a file gone before it is read") << QStringLiteral("gone");
}

void TestBadFiles::templateFile()
{
    QFETCH(QString, kind);
    QVERIFY(m_env->openAccountSet());
    QTemporaryDir dir;
    // A printer of its own, so the window has one whatever the machine offers.
    PdfPrinterHost printers(dir.path());
    const QString path = dir.filePath(QStringLiteral("坏模板.fr3"));
    Report report;
    report.setReportTemplate(ReportTemplate::createDefault());
    const QByteArray good = report.saveToData();
    if (kind == u"random")
        QVERIFY(writeAll(path, randomBytes(32 * 1024, 11)));
    else if (kind == u"xml")
        QVERIFY(writeAll(path, "<?xml version=\"1.0\"?><html><body>送货单</body></html>"));
    else if (kind == u"picture")
        QVERIFY(writeAll(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + randomBytes(2048, 3)));
    else if (kind == u"cut")
        QVERIFY(writeAll(path, good.left(good.lastIndexOf('<') + 3)));
    else if (kind == u"folder")
        QVERIFY(QDir().mkpath(path));
    auto templates = [] {
        DataPacket p;
        Dm1->SqlConXiangGuanSeZhi.query(QStringLiteral("select mblx, mbm, mb from dymb order by mblx, mbm"), &p);
        QStringList out;
        for (const QVariantList &r : std::as_const(p.rows))
            out << r.value(0).toString() + u'/' + r.value(1).toString() + u'/'
                    + QString::number(qHash(r.value(2).toByteArray()));
        return out;
    };
    const QStringList before = templates();
    QVERIFY(!before.isEmpty());

    TfrmDanJuMuBanXuanZe w;
    w.MuBanLeiXin = QStringLiteral("ShdMb");
    w.show();
    QTRY_VERIFY(w.LstMuBan->count() > 0);
    const int listed = w.LstMuBan->count();
    m_host->openFiles << path;
    w.btnJiaRu->click();
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("此文件不是合法的打印模板文件！")});
    QCOMPARE(w.LstMuBan->count(), listed);
    QCOMPARE(templates(), before);
}

// --- backups to restore --------------------------------------------------------------

void TestBadFiles::backup_data()
{
    QTest::addColumn<QString>("kind");
    // Empty, random and foreign backups are tst_backup's.
    QTest::newRow("cut in half") << QStringLiteral("half");
    QTest::newRow("only its first kilobyte") << QStringLiteral("head");
    QTest::newRow("its last bytes missing") << QStringLiteral("tail");
}

void TestBadFiles::backup()
{
    QFETCH(QString, kind);
    QVERIFY(m_env->openAccountSet());
    // The engine ignores a few missing bytes at the very end when every
    // record was read; then the restore is whole, never half.
    const bool mayBeWhole = kind == u"tail";
    Dm1->closeMainWindow = [mayBeWhole] {
        if (!mayBeWhole)
            QFAIL("a failed restore must not end the program");
    };
    // Some data, so that the backup has a middle to cut.
    for (int i = 0; i < 200; ++i)
        m_env->exec(QStringLiteral("insert into khmc(khmc) values ('客户%1的名字比较长一些以便备份文件有些大小')").arg(i));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("好.ZoBak"));
    m_host->saveFiles << file;
    Dm1->Ztbf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("备份成功！"));
    const QByteArray whole = readAll(file);
    QVERIFY(whole.size() > 8192);
    const QByteArray cut = kind == u"half" ? whole.left(whole.size() / 2)
        : kind == u"head"                 ? whole.left(1024)
                                          : whole.left(whole.size() - 100);
    const QString bad = dir.filePath(QStringLiteral("坏.ZoBak"));
    QVERIFY(writeAll(bad, cut));

    // The account set changes after the backup, so a restore would show.
    m_env->exec(QStringLiteral("insert into khmc(khmc) values ('备份之后')"));
    m_host->clear();
    m_host->answers << true << true;
    m_host->openFiles << bad;
    Dm1->ZtHf();
    const QString message = m_host->lastMessage();
    if (mayBeWhole && message == QStringLiteral("恢复成功！程序需要退出后重新启动！")) {
        QVERIFY(Dm1->dmConToZtDb());
        QCOMPARE(m_env->count(QStringLiteral("khmc")), 200);
        return;
    }
    QVERIFY2(message.startsWith(QStringLiteral("恢复失败！")), qPrintable(message));
    QVERIFY(Dm1->SqlCon1.isOpen());
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 201);
    QCOMPARE(QDir(ZtInfo.Path).entryList({QStringLiteral("data.mdb*")}, QDir::Files), QStringList{QStringLiteral("data.mdb")});
    // The whole backup still restores.
    m_host->clear();
    m_host->answers << true << true;
    m_host->openFiles << file;
    Dm1->closeMainWindow = [] {};
    Dm1->ZtHf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("恢复成功！程序需要退出后重新启动！"));
    QVERIFY(Dm1->dmConToZtDb());
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 200);
}

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
