/*
 * Implements the process's one TDm1, which opens the account-set list, the template database and
 * the account-set database. It answers queries and runs changes after re-checking the signed-in
 * operator. A change goes runChange → dmQuanXianYanZen → runStatements in one transaction →
 * dmTongBu for refresh data → fCmdList.AddCommand. tmr1Timer then takes one queued command per
 * tick, and dispatch hands it to every registered receiver. Queries and changes use SqlCon1, so
 * dmConToZtDb must have succeeded first.
 */
#include "SuJuMuKuai.h"

#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "platform/host/Clock.h"
#include "platform/host/ShutdownSignals.h"

#include <QDir>
#include <QFile>

#include <exception>

// Set by the TDm1 constructor and reset by its destructor only while it still points at that
// instance.
TDm1 *Dm1 = nullptr;

namespace {
// Delay before the first dispatch tick; kTickMs is the gap between later ticks.
constexpr int kFirstTickMs = 1000;
constexpr int kTickMs = 300;

// The second line of a failed connection's message when the file itself is
// the cause, so the person knows what to put right; empty otherwise.
QString databaseFileProblem(const QString &file)
{
    // Checks existence first, then a read-write open; the probe file closes when it leaves scope.
    if (!QFile::exists(file))
        return QStringLiteral("\r\n账套数据库文件不存在：") + QDir::toNativeSeparators(file);
    QFile probe(file);
    if (!probe.open(QIODevice::ReadWrite))
        return QStringLiteral("\r\n没有读写账套数据库文件的权限：") + QDir::toNativeSeparators(file);
    return QString();
}
} // namespace

TDm1::TDm1(QObject *parent) : QObject(parent)
{
    AskOnClose = true;
    Dm1 = this;
    // Single-shot, and restarted by tmr1Timer only after the command is handled, so ticks never
    // overlap and the gap counts from the end of handling.
    tmr1.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; commands stay at least 300 ms apart.
    tmr1.setTimerType(Qt::PreciseTimer);
    connect(&tmr1, &QTimer::timeout, this, &TDm1::tmr1Timer);
    tmr1.start(kFirstTickMs);
}

TDm1::~TDm1()
{
    // CloseDm leaves the template connection open, so it is closed here separately.
    CloseDm();
    SqlConXiangGuanSeZhi.close();
    if (Dm1 == this)
        Dm1 = nullptr;
}

FbConnection::Params TDm1::connectionParams(const QString &file)
{
    FbConnection::Params p;
    p.database = file;
    p.user = QStringLiteral("sysdba");
    p.password = IniReadStr(QStringLiteral("PassWord"), QStringLiteral("DataBase"), AppInfo.IniFile,
                            QStringLiteral("plumbread"));
    p.charset = QStringLiteral("UTF8");
    return p;
}

bool TDm1::ConToZangTaoLieBiao()
{
    // Closing first makes every call a fresh connect, and calling it repeatedly is harmless.
    SqlConZangTaoLieBiao.close();
    FbError error;
    // AppInfo.DataPath is joined without a separator, so it must end with one; the same holds for
    // ZtInfo.Path below.
    if (!SqlConZangTaoLieBiao.open(connectionParams(AppInfo.DataPath + QStringLiteral("main.mdb")), &error)) {
        ShowTip(QStringLiteral("连接账套数据库失败!错误信息如下:\r\n") + error.message);
        return false;
    }
    // The engine has just started (or was already running): the program
    // handles SIGTERM and SIGINT itself.
    reclaimShutdownSignals();
    return true;
}

bool TDm1::ConToDyMbDb()
{
    SqlConXiangGuanSeZhi.close();
    FbError error;
    if (!SqlConXiangGuanSeZhi.open(connectionParams(ZtInfo.Path + QStringLiteral("dymb.mdb")), &error)) {
        ShowError(QStringLiteral("读取系统设置库失败!请注意, 同一时刻只能运行本程序的一个实例, 不可运行多个！"),
                  error.message, AppInfo.LogFile, 201104140944);
        return false;
    }
    reclaimShutdownSignals();
    return true;
}

bool TDm1::dmConToZtDb()
{
    SqlCon1.close();
    // ZtInfo.Con points at SqlCon1 even when the open fails.
    ZtInfo.Con = &SqlCon1;
    FbError error;
    const QString file = ZtInfo.Path + QStringLiteral("data.mdb");
    if (!SqlCon1.open(connectionParams(file), &error)) {
        // A second copy of the program holding the file learns why.
        if (error.isDatabaseInUse())
            ShowTip(QStringLiteral("连接到账套数据库失败！\r\n请注意, 同一时刻只能运行本程序的一个实例, 不可运行多个！"));
        else
            ShowTip(QStringLiteral("连接到账套数据库失败！") + databaseFileProblem(file));
        return false;
    }
    reclaimShutdownSignals();
    return true;
}

void TDm1::CloseDm()
{
    SqlConZangTaoLieBiao.close();
    SqlCon1.close();
}

bool TDm1::dmQuanXianYanZen(int QxIndex, QString &ErrStr)
{
    TUser fresh;
    // The copy made through ToOle/FromOle is re-verified and its permissions are read from the
    // database, while CurrentUser itself is left unchanged.
    fresh.FromOle(CurrentUser.ToOle());
    if (!VerifyUser(SqlCon1, fresh, ErrStr))
        return false;
    if (!fresh.GetQuanXian(QxIndex)) {
        // QxIndex counts from 1 and QuanXianNames from 0; an index outside the list gives an empty
        // name.
        ErrStr = QStringLiteral("该操作需要：") + QuanXianNames.value(QxIndex - 1) + QStringLiteral(" 权限");
        return false;
    }
    return true;
}

bool TDm1::dmGetSj1(const QStringList &SqlArr, QList<DataPacket> &Data, int QxIndex)
{
    // The reason for a refusal is dropped here, so the caller only sees false.
    QString ignored;
    if (!dmQuanXianYanZen(QxIndex, ignored))
        return false;
    // Results are collected locally and moved into Data only when every query succeeds, so Data is
    // untouched on any failure.
    QList<DataPacket> results;
    results.reserve(SqlArr.size());
    for (const QString &sql : SqlArr) {
        DataPacket packet;
        FbError error;
        if (!SqlCon1.query(sql, &packet, &error)) {
            ShowError(QStringLiteral("数据库查询失败！"), error.message + QStringLiteral(" ML:") + sql, AppInfo.LogFile,
                      201101261431);
            return false;
        }
        results.append(std::move(packet));
    }
    Data = std::move(results);
    return true;
}

bool TDm1::dmGetSj2(const QStringList &SqlArr, QStringList &Data, int QxIndex)
{
    QList<DataPacket> packets;
    if (!dmGetSj1(SqlArr, packets, QxIndex))
        return false;
    Data.clear();
    for (const DataPacket &p : std::as_const(packets))
        Data << p.toXml();
    return true;
}

bool TDm1::dmGetUserNameList(QString &XmlData)
{
    // Reconnects SqlCon1 before querying; dmGetZtList does the same with the list connection.
    if (!dmConToZtDb())
        return false;
    DataPacket packet;
    FbError error;
    if (!SqlCon1.query(QStringLiteral("Select ygxm from czy order by ygxm asc"), &packet, &error)) {
        WriteLog(error.message, AppInfo.LogFile, 201101231816);
        return false;
    }
    XmlData = packet.toXml();
    return true;
}

bool TDm1::dmGetZtList(QString &XmlData)
{
    if (!ConToZangTaoLieBiao())
        return false;
    DataPacket packet;
    FbError error;
    if (!SqlConZangTaoLieBiao.query(QStringLiteral("select * from ZTLB order by jlrq asc"), &packet, &error)) {
        WriteLog(error.message, AppInfo.LogFile, 201101201346);
        return false;
    }
    XmlData = packet.toXml();
    return true;
}

bool TDm1::runStatements(const QStringList &SqlArr, QString &ErrStr, bool lenient, const QString &noRowError)
{
    FbError error;
    if (!SqlCon1.beginTransaction(&error)) {
        // ErrStr carries the same number that goes to the log, followed by the engine message.
        ErrStr = QStringLiteral("201101261431") + error.message;
        WriteLog(error.message, AppInfo.LogFile, 201101261431);
        return false;
    }
    for (const QString &sql : SqlArr) {
        int affected = 0;
        if (SqlCon1.execute(sql, &error, {}, &affected)) {
            // Zero affected rows rolls back the whole transaction, including statements that
            // already succeeded.
            if (affected == 0 && !noRowError.isEmpty()) {
                ErrStr = noRowError;
                SqlCon1.rollback();
                return false;
            }
            continue;
        }
        WriteLog(error.message + QStringLiteral(" ML:") + sql, AppInfo.LogFile, 201101261431);
        // In lenient mode the failing statement is logged and skipped, and the statements that
        // succeeded are committed together.
        if (lenient)
            continue;
        ErrStr = QStringLiteral("201101261431") + error.message;
        SqlCon1.rollback();
        return false;
    }
    // A failed commit returns false without a rollback call here.
    if (!SqlCon1.commit(&error)) {
        ErrStr = QStringLiteral("201101261431") + error.message;
        WriteLog(error.message, AppInfo.LogFile, 201101261431);
        return false;
    }
    return true;
}

bool TDm1::dmTongBu(TCommandInfo &Cmd, const TSyncSqlArr &SyncSqlArr, QString *Cause)
{
    // nullopt means no refresh, and Cmd.NeiRon is left as it is.
    if (!SyncSqlArr)
        return true;
    try {
        // One empty packet per query keeps slot i matched to query i; blank queries leave their
        // slot empty.
        QList<DataPacket> results(SyncSqlArr->size());
        Cmd.NeiRon = results;
        for (qsizetype i = 0; i < SyncSqlArr->size(); ++i) {
            const QString sql = SyncSqlArr->at(i).trimmed();
            if (sql.isEmpty())
                continue;
            TMyDataSet query(&SqlCon1);
            query.setCommandText(sql);
            QString error;
            // A failed query is logged, marks the command with MessageID -1 and skips the
            // remaining queries, but the method still returns true.
            if (!query.Open(&error)) {
                WriteLog(error + QStringLiteral(" sql:") + sql, AppInfo.LogFile, 201101272257);
                Cmd.MessageID = -1;
                break;
            }
            (*Cmd.NeiRon)[i] = query.Data();
        }
    } catch (const std::exception &e) {
        if (Cause)
            *Cause = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

// Cmd is taken by value, so dmTongBu fills this copy and that copy is what gets queued.
bool TDm1::runChange(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, QString &ErrStr, TCommandInfo Cmd,
                     int QxIndex, bool lenient, const QString &noRowError)
{
    if (!dmQuanXianYanZen(QxIndex, ErrStr))
        return false;
    if (!runStatements(SqlArr, ErrStr, lenient, noRowError))
        return false;
    QString cause;
    // By now the statements are committed; a refresh failure returns false, keeps the change and
    // queues no command.
    if (!dmTongBu(Cmd, SyncSqlArr, &cause)) {
        ErrStr = QStringLiteral("命令执行成功，但数据同步发生错误，不影响正常使用。");
        WriteLog(ErrStr + QStringLiteral(" ") + cause, AppInfo.LogFile, 201101272257);
        return false;
    }
    fCmdList.AddCommand(Cmd);
    return true;
}

bool TDm1::dmExcSql(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, QString &ErrStr, TCommandInfo Cmd,
                    int QxIndex, const QString &NoRowError)
{
    return runChange(SqlArr, SyncSqlArr, ErrStr, Cmd, QxIndex, false, NoRowError);
}

bool TDm1::dmExcSql2(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, QString &ErrStr, TCommandInfo Cmd,
                     int QxIndex)
{
    return runChange(SqlArr, SyncSqlArr, ErrStr, Cmd, QxIndex, true);
}

bool TDm1::dmDenLuYanZen(const QString &UserName, const QString &UserPass, QString &ReStr)
{
    if (!dmConToZtDb())
        return false;
    TUser user;
    user.Name = UserName;
    user.Pass = UserPass;
    if (!VerifyUser(SqlCon1, user, ReStr))
        return false;
    // CurrentUser is replaced only after a successful check, with the verified user's fields.
    CurrentUser.FromOle(user.ToOle());
    return true;
}

bool TDm1::dmMbJr(const QString &, const QString &, const QByteArray &)
{
    return true;
}

bool TDm1::dmMbXg(const QString &, const QString &, const QByteArray &)
{
    return true;
}

bool TDm1::refreshIndexStatistics()
{
    DataPacket indexes;
    FbError error;
    // Only user indexes are listed, where the system flag is 0 or null; trim drops the padding of
    // fixed-length names.
    if (!SqlCon1.query(QStringLiteral("select trim(rdb$index_name) from rdb$indices "
                                      "where coalesce(rdb$system_flag, 0) = 0"),
                       &indexes, &error)) {
        WriteLog(error.message, AppInfo.LogFile, 201212121830);
        return false;
    }
    for (const QVariantList &row : std::as_const(indexes.rows)) {
        // A name read from the database, quoted as an identifier.
        QString name = row.value(0).toString();
        // Doubling embedded double quotes keeps the name a single quoted identifier.
        name.replace(u'"', QStringLiteral("\"\""));
        const QString sql = QStringLiteral("set statistics index \"") + name + u'"';
        if (!SqlCon1.execute(sql, &error)) {
            // The loop stops at the first failure; indexes handled before it keep their new
            // statistics.
            WriteLog(error.message + QStringLiteral(" sql:") + sql, AppInfo.LogFile, 201212121830);
            return false;
        }
    }
    return true;
}

bool TDm1::refreshIndexStatisticsIfDue()
{
    const QString section = QStringLiteral("SuoYinTongJi");
    const QString key = QStringLiteral("RiQi");
    const QDate last = QDate::fromString(IniReadStr(key, section, ZtInfo.IniFile, QString()), Qt::ISODate);
    const QDate today = Clock::today();
    // It is due when no valid date is stored, when the stored date is in the future, or when the
    // date is 7 or more days old: stored 1st, today 8th gives 7, so it runs.
    if (last.isValid() && last <= today && last.daysTo(today) < 7)
        return true;
    if (!refreshIndexStatistics())
        return false;
    // The date is written only after success, so a failed run is tried again on the next call.
    IniWriteStr(key, section, today.toString(Qt::ISODate), ZtInfo.IniFile);
    return true;
}

void TDm1::tmr1Timer()
{
    tmr1.stop();
    TCommandInfo cmd;
    // The head is copied and removed only after dispatch; commands queued during dispatch go to
    // the tail and wait for later ticks.
    if (fCmdList.First(&cmd)) {
        dispatch(cmd);
        fCmdList.DelFirstCommand();
    }
    tmr1.start(kTickMs);
}

void TDm1::dispatch(const TCommandInfo &cmd)
{
    // Command 1140 naming the current user replaces that user's permission string in memory with
    // Par2.
    if (cmd.MessageID == 1140 && cmd.Par1.toString() == CurrentUser.Name)
        CurrentUser.QuanXian = cmd.Par2.toString();
    // Command 1138 reloads the system settings from its first refresh packet.
    if (cmd.MessageID == 1138 && cmd.NeiRon && !cmd.NeiRon->isEmpty())
        LoadXtszFromPacket(cmd.NeiRon->first());
    // A window may close (and unregister) while another handles the command.
    const QList<CommandReceiver *> receivers = commandReceivers();
    // The loop runs over a snapshot, and the contains check skips receivers that unregistered
    // meanwhile; receivers added during the loop miss this command.
    for (CommandReceiver *receiver : receivers) {
        if (!commandReceivers().contains(receiver))
            continue;
        try {
            receiver->ExecuteCmd(cmd);
        } catch (const std::exception &e) {
            WriteLog(QString::fromUtf8(e.what()), AppInfo.LogFile, 201103041323);
        }
    }
}

QString fullPermissionString()
{
    return QString(268, u'1');
}

QStringList clearAllStatements()
{
    QStringList list;
    // The tables are emptied before the administrator row is inserted into czy, so that row
    // survives.
    for (const char *table : {"cydw", "czy", "khmc", "shdzb", "spmc", "xhgg"})
        list << QStringLiteral("delete from ") + QLatin1StringView(table);
    list << QStringLiteral("insert into czy(ygxm, qx) values ('管理员', '") + fullPermissionString()
            + QStringLiteral("')");
    return list;
}

bool LoadXtszFromPacket(const DataPacket &xtsz)
{
    // With no row, XtszInfo is left unchanged.
    if (xtsz.rows.isEmpty())
        return false;
    auto text = [&](const char16_t *field) { return xtsz.value(0, field).toString(); };
    // Every field is read from row 0; numbers are truncated to int, and each flag is true only
    // when its value is exactly 1.
    auto number = [&](const char16_t *field) { return int(xtsz.value(0, field).toLongLong()); };
    XtszInfo.DanJiaXiaoSu = number(u"djxsw");
    XtszInfo.JinEXiaoSu = number(u"jexsw");
    XtszInfo.SuLiangXiaoSu = number(u"slxsw");
    XtszInfo.GonSiMin = text(u"gsm");
    XtszInfo.GonSiDiZhi = text(u"gsdz");
    XtszInfo.LianXiRen = text(u"lxr");
    XtszInfo.DianHua = text(u"dh");
    XtszInfo.CuanZen = text(u"cz");
    XtszInfo.YouBian = text(u"yb");
    XtszInfo.WangZan = text(u"wz");
    XtszInfo.YouJian = text(u"yj");
    XtszInfo.ZiDonJiKeHu = number(u"ZDJXkh") == 1;
    XtszInfo.ZiDonJiXinHao = number(u"ZDJXXH") == 1;
    XtszInfo.ZiDonJiPinMin = number(u"ZDJXSP") == 1;
    XtszInfo.ZiDonJiDanWei = number(u"zdjxdw") == 1;
    return true;
}
