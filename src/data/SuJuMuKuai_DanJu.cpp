// The document store: adding, replacing, deleting, voiding and restoring
// notes, and the next document number. Each operation checks the operator's
// permission, works in one transaction on the account-set connection, and
// after the commit runs the refresh queries and queues the command.

#include "SuJuMuKuai.h"

#include "data/BianHaoGuiZeInfo.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"
#include "platform/dataset/Format.h"
#include "platform/host/Clock.h"

namespace {

const QString kDjbhPlaceholder = QStringLiteral("||D|J|B|H||");
const QString kLshPlaceholder = QStringLiteral("||L|S|H||");

// Rolls the transaction back unless it was committed, so every refusal and
// failure leaves the database as it was.
class NoteTransaction
{
public:
    explicit NoteTransaction(FbConnection &con) : m_con(con) {}
    ~NoteTransaction()
    {
        if (m_open)
            m_con.rollback();
    }
    NoteTransaction(const NoteTransaction &) = delete;
    NoteTransaction &operator=(const NoteTransaction &) = delete;

    bool begin(QString &errStr)
    {
        FbError error;
        m_open = m_con.beginTransaction(&error);
        if (!m_open)
            errStr = error.message;
        return m_open;
    }
    bool commit(QString &errStr)
    {
        FbError error;
        m_open = false; // a failed commit has already rolled back
        if (m_con.commit(&error))
            return true;
        errStr = error.message;
        return false;
    }

private:
    FbConnection &m_con;
    bool m_open = false;
};

struct NoteStatus
{
    bool found = false;
    bool valid = false;   // yx = 1
    bool voided = false;  // yx = 0
    bool printed = false; // ydy = 1
};

// The status of the note with serial number lsh; false (logged, errStr set)
// when the query fails.
bool readNoteStatus(FbConnection &con, const QString &table, const QString &lsh, NoteStatus &status,
                    QString &errStr)
{
    const QString sql = QStringLiteral("select yx, ydy from ") + table + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
    DataPacket rows;
    FbError error;
    if (!con.query(sql, &rows, &error)) {
        WriteLog(error.message + QStringLiteral(" sql:") + sql, AppInfo.LogFile, 201102131527);
        errStr = QStringLiteral("在查询这张单据时失败！");
        return false;
    }
    status = NoteStatus();
    status.found = rows.rows.size() == 1;
    if (status.found) {
        const QVariant yx = rows.value(0, u"yx");
        const QVariant ydy = rows.value(0, u"ydy");
        status.valid = !yx.isNull() && yx.toLongLong() == 1;
        status.voided = !yx.isNull() && yx.toLongLong() == 0;
        status.printed = !ydy.isNull() && ydy.toLongLong() == 1;
    }
    return true;
}

// Runs the caller's statements in list order; the first failure is logged and
// its engine text becomes the error text.
bool runNoteStatements(FbConnection &con, const QStringList &statements, QString &errStr)
{
    for (const QString &statement : statements) {
        const QString sql = statement.trimmed();
        if (sql.isEmpty())
            continue;
        FbError error;
        if (!con.execute(sql, &error)) {
            WriteLog(error.message + QStringLiteral(" sql: ") + sql, AppInfo.LogFile, 201102131138);
            errStr = error.message;
            return false;
        }
    }
    return true;
}

// The one statement of a delete, void or restore.
bool runStatusStatement(FbConnection &con, const QString &sql, QString &errStr)
{
    FbError error;
    if (con.execute(sql, &error))
        return true;
    WriteLog(error.message + QStringLiteral(" sql: ") + sql, AppInfo.LogFile, 201102151218);
    errStr = QStringLiteral("数据库操作失败！");
    return false;
}

// The placeholders stand inside quoted literals of the statements, so the
// number goes in with its quotes doubled: a prefix such as O'K stays text.
QString fillPlaceholders(QString text, const QString &djbh, const QString &lsh)
{
    QString quotedNumber = djbh;
    quotedNumber.replace(u'\'', QStringLiteral("''"));
    text.replace(kDjbhPlaceholder, quotedNumber);
    text.replace(kLshPlaceholder, lsh);
    return text;
}

// The write is committed and stays; the person only learns that the open
// windows may not show it until they reload. The log keeps the cause.
void refreshFailed(QString &errStr, const QString &cause)
{
    errStr = QStringLiteral("数据已正常写入，但在执行数据同步时失败，并不影响正常使用！");
    WriteLog(errStr + QStringLiteral(" ") + cause, AppInfo.LogFile, 201102131429);
}

} // namespace

QString TDm1::dmGetNewBianHao(const QString &StName)
{
    TBianHaoGuiZeInfo rule;
    if (!GetBianHaoGuiZe(SqlCon1, StName, rule))
        return QString();
    return MakeNewBianHao(SqlCon1, rule, StName);
}

bool TDm1::dmDjbcA(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, int QxIndex, TCommandInfo Cmd,
                   const QString &ZTbName, QString &ErrStr, QString &NewLsh)
{
    ErrStr.clear();
    NewLsh.clear();
    if (!dmQuanXianYanZen(QxIndex, ErrStr))
        return false;
    NoteTransaction transaction(SqlCon1);
    if (!transaction.begin(ErrStr))
        return false;

    // The final number is taken inside the transaction that inserts it; the
    // unique djbh stops a second copy of the same number.
    TBianHaoGuiZeInfo rule;
    if (!GetBianHaoGuiZe(SqlCon1, ZTbName, rule)) {
        ErrStr = QStringLiteral("取得编号规则失败！");
        return false;
    }
    const QString djbh = MakeNewBianHao(SqlCon1, rule, ZTbName);
    if (djbh.isEmpty()) {
        ErrStr = QStringLiteral("取得新编号失败！");
        return false;
    }
    NewLsh = formatDateTime(u"yyyymmddhhnnsszzz", Clock::now());

    QStringList statements;
    statements.reserve(SqlArr.size());
    for (const QString &sql : SqlArr)
        statements << fillPlaceholders(sql, djbh, NewLsh);
    if (!runNoteStatements(SqlCon1, statements, ErrStr))
        return false;
    if (!transaction.commit(ErrStr))
        return false;

    TSyncSqlArr refresh = SyncSqlArr;
    if (refresh) {
        for (QString &sql : *refresh)
            sql = fillPlaceholders(sql, djbh, NewLsh);
    }
    QString cause;
    if (!dmTongBu(Cmd, refresh, &cause))
        refreshFailed(ErrStr, cause);
    fCmdList.AddCommand(Cmd);
    return true;
}

bool TDm1::dmDjBcU(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, int QxIndex, TCommandInfo Cmd,
                   const QString &ZTbName, const QString &Lsh, QString &ErrStr)
{
    ErrStr.clear();
    if (!dmQuanXianYanZen(QxIndex, ErrStr))
        return false;
    NoteTransaction transaction(SqlCon1);
    if (!transaction.begin(ErrStr))
        return false;

    NoteStatus status;
    if (!readNoteStatus(SqlCon1, ZTbName, Lsh, status, ErrStr))
        return false;
    if (!status.found) {
        ErrStr = QStringLiteral("此单据不存在！");
        return false;
    }
    if (!status.valid) {
        ErrStr = QStringLiteral("此单据已作废！");
        return false;
    }
    if (status.printed) {
        ErrStr = QStringLiteral("此单据已打印，如需修改请先将本单置为未打印！");
        return false;
    }
    if (!runNoteStatements(SqlCon1, SqlArr, ErrStr))
        return false;
    if (!transaction.commit(ErrStr))
        return false;

    QString cause;
    if (!dmTongBu(Cmd, SyncSqlArr, &cause))
        refreshFailed(ErrStr, cause);
    fCmdList.AddCommand(Cmd);
    return true;
}

bool TDm1::dmDjSc(int QxIndex, TCommandInfo Cmd, const QString &ZTbName, const QString &Lsh, QString &ErrStr)
{
    ErrStr.clear();
    if (!dmQuanXianYanZen(QxIndex, ErrStr))
        return false;
    NoteTransaction transaction(SqlCon1);
    if (!transaction.begin(ErrStr))
        return false;

    NoteStatus status;
    if (!readNoteStatus(SqlCon1, ZTbName, Lsh, status, ErrStr))
        return false;
    // A note that is already gone counts as deleted. Void notes may go; the
    // lines follow their header through the schema's cascade.
    if (status.found) {
        if (status.printed) {
            ErrStr = QStringLiteral("此单据已打印，如需删除请先将本单置未打印！");
            return false;
        }
        if (!runStatusStatement(SqlCon1,
                                QStringLiteral("delete from ") + ZTbName + QStringLiteral(" where lsh = ")
                                    + QuotedStr(Lsh),
                                ErrStr))
            return false;
    }
    if (!transaction.commit(ErrStr))
        return false;

    QString cause;
    if (!dmTongBu(Cmd, std::nullopt, &cause))
        refreshFailed(ErrStr, cause);
    fCmdList.AddCommand(Cmd);
    return true;
}

bool TDm1::dmDjZfHf(int QxIndex, TCommandInfo Cmd, const QString &ZTbName, const QString &Lsh, bool HuiFu,
                    const TSyncSqlArr &SyncSqlArr, QString &ErrStr)
{
    ErrStr.clear();
    if (!dmQuanXianYanZen(QxIndex, ErrStr))
        return false;
    NoteTransaction transaction(SqlCon1);
    if (!transaction.begin(ErrStr))
        return false;

    NoteStatus status;
    if (!readNoteStatus(SqlCon1, ZTbName, Lsh, status, ErrStr))
        return false;
    if (!status.found) {
        ErrStr = QStringLiteral("此单据不存在！");
        return false;
    }
    if (!HuiFu && status.printed) {
        ErrStr = QStringLiteral("此单据已打印，如需作废请先将本单置为未打印！");
        return false;
    }
    // A note already in the wished state needs no statement; the command is
    // still queued so the windows show the current state.
    const bool change = HuiFu ? !status.valid : !status.voided;
    if (change) {
        const QString sql = QStringLiteral("update ") + ZTbName
                            + (HuiFu ? QStringLiteral(" set yx = 1") : QStringLiteral(" set yx = 0"))
                            + QStringLiteral(" where lsh = ") + QuotedStr(Lsh);
        if (!runStatusStatement(SqlCon1, sql, ErrStr))
            return false;
    }
    if (!transaction.commit(ErrStr))
        return false;

    QString cause;
    if (!dmTongBu(Cmd, SyncSqlArr, &cause))
        refreshFailed(ErrStr, cause);
    fCmdList.AddCommand(Cmd);
    return true;
}
