/*
 * Drives the data module through the global Dm1 against a fresh account set. The tests check the
 * schema, statement lists, queries, permission checks, sign-in, command delivery, file locking and
 * index statistics. Each test gets a new TestEnvironment and ScriptedDialogHost from init, and
 * cleanup deletes them, so rows and dialog messages do not carry from one test to the next.
 * Globals such as CurrentUser, XtszInfo and ZtInfo are read directly after Dm1 calls. Commands
 * queued by dmExcSql are read back either from Dm1->commandList() or, asynchronously, through a
 * Recorder registered as a CommandReceiver, which is why delivery checks poll with the QTRY
 * macros.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/IniCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "platform/host/Clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// Records the commands it receives and when.
class Recorder : public CommandReceiver
{
public:
    // Registers itself in the constructor, so only deliveries after construction are recorded; the
    // tests create it before issuing the commands they wait for.
    Recorder() { registerCommandReceiver(this); }
    // Appends the command and the clock reading together, so received[i] and times[i] describe the
    // same delivery; times only mean something if the caller started clock first, as
    // commandsReachWindowsInOrder does.
    void ExecuteCmd(const TCommandInfo &cmd) override
    {
        received << cmd;
        times << clock.elapsed();
    }
    QList<TCommandInfo> received;
    QList<qint64> times;
    QElapsedTimer clock;
};

} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shippedSchema();
    void statementListIsAllOrNothing();
    void lenientListCommitsTheRest();
    void queriesReturnPacketsAndXml();
    void permissions_data();
    void permissions();
    void permissionCheckedAgainstTheDatabase();
    void deletedOperatorFailsNextQuery();
    void refreshQueriesTravelWithTheCommand();
    void commandsReachWindowsInOrder();
    void settingsAndPermissionCommandsUpdateTheProcess();
    void signIn();
    void secondProcessCannotOpen();
    void accountSetList();
    void indexStatisticsFollowTheData();

private:
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

// Builds the dialog host before the environment and requires both a valid environment and an
// opened account set before any test body runs.
void TestDataModule::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
}

// Deletes in reverse order of creation; delete on a null pointer does nothing.
void TestDataModule::cleanup()
{
    delete m_env;
    delete m_host;
}

void TestDataModule::shippedSchema()
{
    // The shipped account set has exactly the default administrator and nothing else.
    QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
    // The test expects the administrator's qx to hold exactly 268 characters and the mm column to
    // read back as an invalid QVariant.
    QCOMPARE(m_env->scalar(QStringLiteral("select char_length(qx) from czy where ygxm = '管理员'")).toLongLong(), 268);
    QVERIFY(!m_env->scalar(QStringLiteral("select mm from czy")).isValid());
    // Each of these nine tables starts empty in the shipped set.
    for (const char *table : {"shdzb", "shdcb", "khmc", "spmc", "xhgg", "cydw", "bhgz", "xtsz", "dymb"})
        QCOMPARE(m_env->count(QLatin1StringView(table)), 0);
    // Deleting a header removes its lines; the view joins them; words get xh.
    m_env->exec({QStringLiteral("insert into shdzb (lsh, djbh, djje, ywrq) values ('20110305090000001', 'No.1', 12.3456, '2011-3-5')"),
                 QStringLiteral("insert into shdcb (lsh, xh, spmc, bz) values ('20110305090000001', 1, '钢管', '行备注')"),
                 QStringLiteral("insert into khmc (khmc) values ('甲')"), QStringLiteral("insert into khmc (khmc) values ('乙')")});
    // shdMxSt is read as a view here; getting the line's bz through it shows the line row is
    // joined to its header by lsh.
    QCOMPARE(m_env->scalar(QStringLiteral("select bz from shdMxSt")).toString(), QStringLiteral("行备注"));
    // Decimal keeps all four fractional digits, 12.3456, with no rounding to a display precision.
    QCOMPARE(m_env->scalar(QStringLiteral("select djje from shdzb")).value<Decimal>().toString(), QStringLiteral("12.3456"));
    // Two inserts into khmc get xh values exactly one apart, so max - min is 1.
    QCOMPARE(m_env->scalar(QStringLiteral("select max(xh) - min(xh) from khmc")).toLongLong(), 1);
    m_env->exec(QStringLiteral("delete from shdzb"));
    // Deleting the header also removes its line, leaving shdcb empty.
    QCOMPARE(m_env->count(QStringLiteral("shdcb")), 0);
    // Constraints the other parts rely on.
    FbError error;
    // The second insert reuses qz and bhw under another stm and is rejected, and the error message
    // must name the UNQ1_BHGZ constraint.
    QVERIFY(Dm1->SqlCon1.execute(QStringLiteral("insert into bhgz (stm, qz, bhw) values ('shdzb', 'No.', '4223')"), &error));
    QVERIFY(!Dm1->SqlCon1.execute(QStringLiteral("insert into bhgz (stm, qz, bhw) values ('x', 'No.', '4223')"), &error));
    QVERIFY(error.message.contains(QStringLiteral("UNQ1_BHGZ")));
    bool forced = false;
    // forcedWrites must both succeed and report true.
    QVERIFY(Dm1->SqlCon1.forcedWrites(&forced) && forced);
    // main.mdb: one ready account set and a hashed management password.
    QVERIFY(Dm1->ConToZangTaoLieBiao());
    DataPacket p;
    QVERIFY(Dm1->SqlConZangTaoLieBiao.query(QStringLiteral("select mm from ztglmm"), &p));
    QCOMPARE(p.rows.size(), 1);
    QVERIFY(p.rows[0][0].toString().startsWith(QStringLiteral("sha256$")));
    QVERIFY(Dm1->SqlConZangTaoLieBiao.query(QStringLiteral("select ztm, ztdir from ztlb"), &p));
    QCOMPARE(p.rows.size(), 1);
    QCOMPARE(p.rows[0][1].toString(), QStringLiteral("default"));
}

void TestDataModule::statementListIsAllOrNothing()
{
    QString err;
    // Arguments are the statements, an optional refresh list, an error out-string, the command to
    // queue and a permission number; here the middle statement fails.
    const bool ok = Dm1->dmExcSql({QStringLiteral("insert into khmc (khmc) values ('甲')"),
                                   QStringLiteral("insert into nosuchtable (x) values (1)"),
                                   QStringLiteral("insert into khmc (khmc) values ('乙')")},
                                  std::nullopt, err, TCommandInfo{1134}, 2);
    // One failing statement rolls back the whole list: the first insert is gone, err starts with
    // the error number and names the table in upper case, and no command is queued.
    QVERIFY(!ok);
    QVERIFY(err.startsWith(QStringLiteral("201101261431")));
    QVERIFY(err.contains(QStringLiteral("NOSUCHTABLE")));
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 0);
    QCOMPARE(Dm1->commandList().Count(), 0);
    // The failure is also written to AppInfo.LogFile with the same number and the failing
    // statement after " ML:".
    QFile log(AppInfo.LogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral("201101261431")));
    QVERIFY(text.contains(QStringLiteral(" ML:insert into nosuchtable")));
}

void TestDataModule::lenientListCommitsTheRest()
{
    QString err;
    // Same input as the all-or-nothing case, but dmExcSql2 returns true, leaves err empty and
    // commits both good inserts.
    QVERIFY(Dm1->dmExcSql2({QStringLiteral("insert into khmc (khmc) values ('甲')"),
                            QStringLiteral("insert into nosuchtable (x) values (1)"),
                            QStringLiteral("insert into khmc (khmc) values ('乙')")},
                           std::nullopt, err, TCommandInfo{-1}, 2));
    QVERIFY(err.isEmpty());
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 2);
}

void TestDataModule::queriesReturnPacketsAndXml()
{
    // The doubled quote is SQL escaping; the stored value holds one quote plus non-ASCII text,
    // checked for a round trip through both the packet and the XML forms.
    m_env->exec(QStringLiteral("insert into khmc (khmc) values ('O''Brien 华')"));
    QList<DataPacket> packets;
    // Returns one DataPacket per query, in the order given.
    QVERIFY(Dm1->dmGetSj1({QStringLiteral("select khmc from khmc"), QStringLiteral("select count(*) as jls from czy")},
                          packets, 2));
    QCOMPARE(packets.size(), 2);
    QCOMPARE(packets[0].value(0, u"khmc").toString(), QStringLiteral("O'Brien 华"));
    // Lookups accept either case: the alias jls is read as JLS here, and the column khmc as KHMC
    // from the XML below.
    QCOMPARE(packets[1].value(0, u"JLS").toLongLong(), 1);
    QStringList xml;
    // dmGetSj2 returns each result as an XML string that ClientDataSet::setXmlData parses back.
    QVERIFY(Dm1->dmGetSj2({QStringLiteral("select khmc from khmc")}, xml, 2));
    ClientDataSet cds;
    QVERIFY(cds.setXmlData(xml[0]));
    QCOMPARE(cds.fieldValue(u"KHMC").toString(), QStringLiteral("O'Brien 华"));
    // A failing query shows the message with its number and the SQL goes to the log.
    QVERIFY(!Dm1->dmGetSj1({QStringLiteral("select nothing from nowhere")}, packets, 2));
    // A failed query is shown through the dialog host as a fixed message ending with the error
    // number.
    QCOMPARE(m_host->lastMessage(), QStringLiteral("数据库查询失败！错误号为：201101261431"));
}

void TestDataModule::permissions_data()
{
    // Each row gives a qx string, a permission number n and whether GetQuanXian(n) grants it.
    QTest::addColumn<QString>("qx");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("granted");
    const QString all(268, u'1');
    QTest::newRow("268 ones, 3") << all << 3 << true;
    QTest::newRow("268 ones, 23") << all << 23 << true;
    // With 23 named permissions, 24 is refused even though the string holds 268 ones; 0 is refused
    // as well.
    QTest::newRow("268 ones, 24 is outside") << all << 24 << false;
    QTest::newRow("268 ones, 0") << all << 0 << false;
    // A short string grants n only up to its length: five ones grant 5 but not 6.
    QTest::newRow("five, 5") << QStringLiteral("11111") << 5 << true;
    QTest::newRow("five, 6") << QStringLiteral("11111") << 6 << false;
    // Number 2 is granted even with an empty string.
    QTest::newRow("empty, 2 needs nothing") << QString() << 2 << true;
    // A character other than '1' in the string refuses that number.
    QTest::newRow("not a one") << QStringLiteral("00x") << 3 << false;
}

void TestDataModule::permissions()
{
    QFETCH(QString, qx);
    QFETCH(int, n);
    QFETCH(bool, granted);
    TUser u;
    u.QuanXian = qx;
    QCOMPARE(u.GetQuanXian(n), granted);
    // QuanXianNames has 23 entries, matching the highest number granted above.
    QCOMPARE(QuanXianNames.size(), 23);
    QCOMPARE(QuanXianNames[20], QStringLiteral("送货单批量结账"));
}

void TestDataModule::permissionCheckedAgainstTheDatabase()
{
    // The in-memory string says yes, the database says no: the database wins.
    m_env->exec(QStringLiteral("update czy set qx = '0000' where ygxm = '管理员'"));
    QString err;
    QVERIFY(!Dm1->dmExcSql({QStringLiteral("insert into khmc (khmc) values ('x')")}, std::nullopt, err, TCommandInfo{}, 10));
    // The refusal names the permission that number 10 requires.
    QCOMPARE(err, QStringLiteral("该操作需要：常用词管理 权限"));
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 0);
    QList<DataPacket> packets;
    QVERIFY(!Dm1->dmGetSj1({QStringLiteral("select * from khmc")}, packets, 11));
    // A refused query returns false without showing any message, unlike a failed one; number 2
    // still passes with qx '0000', matching the permissions row where 2 needs nothing.
    QVERIFY(m_host->messages().isEmpty()); // a refused query is silent
    QVERIFY(Dm1->dmGetSj1({QStringLiteral("select * from khmc")}, packets, 2));
}

void TestDataModule::deletedOperatorFailsNextQuery()
{
    // Signs in as a new operator with the empty-password hash and then deletes that row; the next
    // dmExcSql checks the operator against the database and reports the user as missing.
    m_env->exec(QStringLiteral("insert into czy (ygxm, qx) values ('临时', '1')"));
    QString reason;
    QVERIFY(Dm1->dmDenLuYanZen(QStringLiteral("临时"), Md5Str(QString()), reason));
    m_env->exec(QStringLiteral("delete from czy where ygxm = '临时'"));
    QString err;
    QVERIFY(!Dm1->dmExcSql({QStringLiteral("insert into khmc (khmc) values ('x')")}, std::nullopt, err, TCommandInfo{}, 2));
    QCOMPARE(err, QStringLiteral("此用户不存在！"));
    // A password changed elsewhere fails too.
    QVERIFY(Dm1->dmDenLuYanZen(QStringLiteral("管理员"), Md5Str(QString()), reason));
    // Changing mm in the database after sign-in makes the next call fail with the wrong-password
    // message.
    m_env->exec(QStringLiteral("update czy set mm = '%1' where ygxm = '管理员'").arg(Md5Str(QStringLiteral("new"))));
    QVERIFY(!Dm1->dmExcSql({QStringLiteral("insert into khmc (khmc) values ('x')")}, std::nullopt, err, TCommandInfo{}, 2));
    QCOMPARE(err, QStringLiteral("用户密码错误！"));
}

void TestDataModule::refreshQueriesTravelWithTheCommand()
{
    QString err;
    TCommandInfo cmd;
    // With a refresh list, the queued command carries one packet per refresh query in NeiRon.
    cmd.MessageID = 1134;
    QVERIFY(Dm1->dmExcSql({QStringLiteral("insert into khmc (khmc) values ('甲')")},
                          QStringList{QStringLiteral(" select khmc from khmc "), QStringLiteral("  ")}, err, cmd, 2));
    TCommandInfo queued;
    QVERIFY(Dm1->commandList().First(&queued));
    QVERIFY(queued.NeiRon.has_value());
    // The spaces around the first query do not stop it running, and the whitespace-only second
    // entry still yields a packet with no fields, so NeiRon has 2 entries, the same count as the
    // list.
    QCOMPARE(queued.NeiRon->size(), 2);
    QCOMPARE(queued.NeiRon->at(0).value(0, u"khmc").toString(), QStringLiteral("甲"));
    QVERIFY(queued.NeiRon->at(1).fields.isEmpty());
    // Removing the command makes the next First() see the command from the next call.
    Dm1->commandList().DelFirstCommand();
    // Without a refresh list NeiRon stays unset; a failing refresh turns the command into -1.
    QVERIFY(Dm1->dmExcSql({}, std::nullopt, err, cmd, 2));
    QVERIFY(Dm1->commandList().First(&queued));
    QVERIFY(!queued.NeiRon.has_value());
    Dm1->commandList().DelFirstCommand();
    // dmExcSql still returns true when the refresh query fails, but the queued command's MessageID
    // becomes -1.
    QVERIFY(Dm1->dmExcSql({}, QStringList{QStringLiteral("select x from nowhere")}, err, cmd, 2));
    QVERIFY(Dm1->commandList().First(&queued));
    QCOMPARE(queued.MessageID, -1);
}

void TestDataModule::commandsReachWindowsInOrder()
{
    // Built before the commands are issued so both deliveries reach it; the clock starts here so
    // the two times can be compared.
    Recorder recorder;
    recorder.clock.start();
    QString err;
    TCommandInfo first{1134, QStringLiteral("a")};
    TCommandInfo second{1135, QStringLiteral("b")};
    QVERIFY(Dm1->dmExcSql({}, std::nullopt, err, first, 2));
    QVERIFY(Dm1->dmExcSql({}, std::nullopt, err, second, 2));
    // Delivery is asynchronous: the QTRY macro runs the event loop for up to 5000 ms until both
    // arrive.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 2, 5000);
    QCOMPARE(recorder.received[0].MessageID, 1134);
    QCOMPARE(recorder.received[1].MessageID, 1135);
    // Commands arrive in the order queued, at least 290 ms apart, and the queue is empty once both
    // are delivered.
    QVERIFY2(recorder.times[1] - recorder.times[0] >= 290, qPrintable(QString::number(recorder.times[1] - recorder.times[0])));
    QCOMPARE(Dm1->commandList().Count(), 0);
}

void TestDataModule::settingsAndPermissionCommandsUpdateTheProcess()
{
    Recorder recorder;
    QString err;
    // Carries the current user's name and a new qx string; after delivery CurrentUser.QuanXian
    // holds that string.
    TCommandInfo perm{1140, CurrentUser.Name, QStringLiteral("0011")};
    QVERIFY(Dm1->dmExcSql({}, std::nullopt, err, perm, 2));
    m_env->exec(QStringLiteral("insert into xtsz (djxsw, slxsw, jexsw, gsm, zdjxkh) values (3, 0, 4, '公司', 1)"));
    TCommandInfo settings{1138};
    // YxDk is cleared first and must still be false after the settings are applied.
    XtszInfo.YxDk = false;
    // The xtsz query rides as the refresh list, and the globals take their decimals, company name
    // and flags from that row: zdjxkh 1 sets ZiDonJiKeHu, while ZiDonJiPinMin is expected false.
    QVERIFY(Dm1->dmExcSql({}, QStringList{QStringLiteral("select * from xtsz")}, err, settings, 2));
    // The globals are checked only after both commands have been delivered.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 2, 5000);
    QCOMPARE(CurrentUser.QuanXian, QStringLiteral("0011"));
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 3);
    QCOMPARE(XtszInfo.SuLiangXiaoSu, 0);
    QCOMPARE(XtszInfo.JinEXiaoSu, 4);
    QCOMPARE(XtszInfo.GonSiMin, QStringLiteral("公司"));
    QVERIFY(XtszInfo.ZiDonJiKeHu);
    QVERIFY(!XtszInfo.ZiDonJiPinMin);
    QVERIFY(!XtszInfo.YxDk);
}

void TestDataModule::signIn()
{
    QString reason;
    // A failed sign-in leaves CurrentUser unchanged, and a successful one loads the
    // administrator's full permission string.
    const TUser before = CurrentUser;
    QVERIFY(!Dm1->dmDenLuYanZen(QStringLiteral("nobody"), Md5Str(QString()), reason));
    QCOMPARE(reason, QStringLiteral("此用户不存在！"));
    QVERIFY(!Dm1->dmDenLuYanZen(QStringLiteral("管理员"), Md5Str(QStringLiteral("x")), reason));
    QCOMPARE(reason, QStringLiteral("用户密码错误！"));
    QCOMPARE(CurrentUser.Name, before.Name);
    QVERIFY(Dm1->dmDenLuYanZen(QStringLiteral("管理员"), Md5Str(QString()), reason));
    QCOMPARE(CurrentUser.QuanXian, fullPermissionString());
    // A name with a quote cannot change what the query does.
    QVERIFY(!Dm1->dmDenLuYanZen(QStringLiteral("x' or '1'='1"), Md5Str(QString()), reason));
    QCOMPARE(reason, QStringLiteral("此用户不存在！"));
}

void TestDataModule::secondProcessCannotOpen()
{
    // Another process tries to open the account set this process holds open.
    QProcess other;
    // isql-fb opens data.mdb while this process holds it open; its combined output must mention a
    // lock within 30 seconds.
    other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), ZtInfo.Path + QStringLiteral("data.mdb")});
    QVERIFY(other.waitForStarted());
    other.write("select count(*) from czy;\nquit;\n");
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
    const QString output = QString::fromUtf8(other.readAllStandardError() + other.readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("lock"), Qt::CaseInsensitive), qPrintable(output));

    // And this process, as the second copy, gets the program's message: hold
    // the file from a child process, then connect.
    Dm1->CloseDm();
    Dm1->SqlConXiangGuanSeZhi.close();
    QProcess holder;
    holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), ZtInfo.Path + QStringLiteral("data.mdb")});
    QVERIFY(holder.waitForStarted());
    holder.write("select count(*) from czy;\n");
    // Waits until the child has printed output or exited, so the file is held, or the attempt is
    // over, before this process connects.
    QTRY_VERIFY_WITH_TIMEOUT(holder.bytesAvailable() > 0 || holder.state() != QProcess::Running, 20000);
    // Clears earlier messages so lastMessage is the one from the failed connect.
    m_host->clear();
    QVERIFY(!Dm1->dmConToZtDb());
    QCOMPARE(m_host->lastMessage(),
             QStringLiteral("连接到账套数据库失败！\r\n请注意, 同一时刻只能运行本程序的一个实例, 不可运行多个！"));
    holder.write("quit;\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    // Once the holder quits, reconnecting succeeds and the environment is usable again for
    // cleanup.
    QVERIFY(Dm1->dmConToZtDb());
}

void TestDataModule::accountSetList()
{
    QString xml;
    // Returns the account-set list as XML with a single row, the default set.
    QVERIFY(Dm1->dmGetZtList(xml));
    ClientDataSet cds;
    QVERIFY(cds.setXmlData(xml));
    QCOMPARE(cds.rowCount(), 1);
    QCOMPARE(cds.fieldValue(u"ztm").toString(), QStringLiteral("默认账套"));
    // Reloads the same ClientDataSet with the operator list, whose only name is the administrator.
    QVERIFY(Dm1->dmGetUserNameList(xml));
    QVERIFY(cds.setXmlData(xml));
    QCOMPARE(cds.fieldValue(u"ygxm").toString(), QStringLiteral("管理员"));
}

void TestDataModule::indexStatisticsFollowTheData()
{
    // Reads the stored statistics value of the IDX_SHDZB_YWRQ index from the system table.
    auto selectivity = [this] {
        return m_env->scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = 'IDX_SHDZB_YWRQ'"))
            .toDouble();
    };
    QCOMPARE(selectivity(), 0.0); // as built on the empty table
    // Twenty rows whose ywrq day cycles through i % 5 + 1, that is 1 to 5, giving five distinct
    // dates.
    for (int i = 0; i < 20; ++i)
        m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh, ywrq) values ('%1', 'No.%1', '2011-3-%2')").arg(i).arg(i % 5 + 1));
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 0)));
    // With the clock fixed, the refresh runs: 1 / 5 distinct dates = 0.2, and the run day is
    // written to ZtInfo.IniFile under RiQi and SuoYinTongJi.
    QVERIFY(Dm1->refreshIndexStatisticsIfDue());
    QVERIFY(qAbs(selectivity() - 0.2) < 1e-6); // five distinct dates
    QCOMPARE(IniReadStr(QStringLiteral("RiQi"), QStringLiteral("SuoYinTongJi"), ZtInfo.IniFile, QString()),
             QStringLiteral("2011-03-05"));
    // Within the week nothing runs again.
    m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh, ywrq) values ('x', 'No.x', '2011-4-1')"));
    Clock::setFixed(QDateTime(QDate(2011, 3, 11), QTime(9, 0)));
    QVERIFY(Dm1->refreshIndexStatisticsIfDue());
    QVERIFY(qAbs(selectivity() - 0.2) < 1e-6);
    // Seven days after the last run the statistics are recomputed: six distinct dates give 1 / 6,
    // about 0.167, below 0.2.
    Clock::setFixed(QDateTime(QDate(2011, 3, 12), QTime(9, 0)));
    QVERIFY(Dm1->refreshIndexStatisticsIfDue());
    QVERIFY(selectivity() < 0.2);
    Clock::setFixed(QDateTime());
}

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
