/*
 * Holds the signed-in operator and the permission check, the queue of executed commands, the
 * registry of windows that receive commands, and a thin wrapper that loads a whole query result
 * into a client dataset. VerifyUser fills the operator's name and permission string from czy, and
 * GetQuanXian answers later checks from that string. Changes are appended to TCommandList under
 * its mutex. A consumer reads them with First and removes them with DelFirstCommand, in that
 * order. Receivers join the registry themselves and leave it in their destructor.
 */
#include "ZoClasses.h"

#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "platform/firebird/FbConnection.h"

const QStringList QuanXianNames = {
    QStringLiteral("起"),         QStringLiteral("无需"),       QStringLiteral("系统设置"),
    QStringLiteral("操作员管理"), QStringLiteral("编号规则设置"), QStringLiteral("数据备份"),
    QStringLiteral("数据恢复"),   QStringLiteral("打印模板管理"), QStringLiteral("清除所有数据"),
    QStringLiteral("常用词管理"), QStringLiteral("销售统计"),   QStringLiteral("送货单添加"),
    QStringLiteral("送货单修改"), QStringLiteral("送货单删除"), QStringLiteral("送货单打印"),
    QStringLiteral("送货单置未打印"), QStringLiteral("送货单作废"), QStringLiteral("送货单恢复"),
    QStringLiteral("送货单入账"), QStringLiteral("送货单出账"), QStringLiteral("送货单批量结账"),
    QStringLiteral("生成对账单"), QStringLiteral("止"),
};

TUser CurrentUser;

// Only 1..23 are checked, and 2 is granted to everyone. Otherwise the string must reach position
// n. With QuanXian "0101", n=4 reads '1' and gives true, while n=5 gives false because the string
// has only 4 characters.
bool TUser::GetQuanXian(int n) const
{
    if (n <= 0 || n >= 24)
        return false;
    if (n == 2)
        return true;
    return QuanXian.size() >= n && QuanXian[n - 1] == u'1';
}

QVariant TUser::ToOle() const
{
    return QVariantList{Name, Pass, QuanXian};
}

// Missing list entries read as empty strings, since QList::value returns a default value past the
// end.
void TUser::FromOle(const QVariant &ole)
{
    const QVariantList list = ole.toList();
    Name = list.value(0).toString();
    Pass = list.value(1).toString();
    QuanXian = list.value(2).toString();
}

bool VerifyUser(FbConnection &con, TUser &user, QString &errStr)
{
    const QString sql = QStringLiteral("select ygxm, mm, Qx from czy where ygxm = ") + QuotedStr(user.Name);
    DataPacket result;
    FbError error;
    if (!con.query(sql, &result, &error)) {
        errStr = QStringLiteral("用户验证失败！");
        WriteLog(error.message + QStringLiteral(" Sql:") + sql, AppInfo.LogFile, 201101241450);
        return false;
    }
    // Zero matching rows and several matching rows are both reported as "no such user".
    if (result.rows.size() != 1) {
        errStr = QStringLiteral("此用户不存在！");
        return false;
    }
    QString stored = result.value(0, u"mm").toString();
    // A blank stored password compares as the MD5 of the empty string, so a user with no password
    // signs in with the hash of "".
    if (stored.isEmpty())
        stored = Md5Str(QString());
    if (user.Pass != stored) {
        errStr = QStringLiteral("用户密码错误！");
        return false;
    }
    // The engine ignores trailing blanks when it compares, so "管理员 " finds
    // 管理员; the name is the row's, or the checks against one's own name fail.
    user.Name = result.value(0, u"ygxm").toString();
    user.QuanXian = result.value(0, u"qx").toString();
    return true;
}

void TCommandList::AddCommand(const TCommandInfo &cmd)
{
    QMutexLocker lock(&fCmdLock);
    CommandListInfo.append(cmd);
}

void TCommandList::DelFirstCommand()
{
    QMutexLocker lock(&fCmdLock);
    if (!CommandListInfo.isEmpty())
        CommandListInfo.removeFirst();
}

// Copies the oldest command without removing it; DelFirstCommand removes it afterwards.
bool TCommandList::First(TCommandInfo *cmd) const
{
    QMutexLocker lock(&fCmdLock);
    if (CommandListInfo.isEmpty())
        return false;
    *cmd = CommandListInfo.first();
    return true;
}

int TCommandList::Count() const
{
    QMutexLocker lock(&fCmdLock);
    return int(CommandListInfo.size());
}

namespace {
// A function-local static list, created on first use; it is not guarded by a lock.
QList<CommandReceiver *> &receivers()
{
    static QList<CommandReceiver *> list;
    return list;
}
} // namespace

CommandReceiver::~CommandReceiver()
{
    unregisterCommandReceiver(this);
}

// Registering the same receiver twice leaves a single entry.
void registerCommandReceiver(CommandReceiver *receiver)
{
    if (!receivers().contains(receiver))
        receivers().append(receiver);
}

void unregisterCommandReceiver(CommandReceiver *receiver)
{
    receivers().removeAll(receiver);
}

// Returns a copy, so a receiver that unregisters while the copy is being walked does not change
// the walk.
QList<CommandReceiver *> commandReceivers()
{
    return receivers();
}

// The dataset owns its ClientDataSet, but it only points at the connection and never deletes it.
TMyDataSet::TMyDataSet(FbConnection *con) : m_con(con), m_cds(std::make_unique<ClientDataSet>()) {}

TMyDataSet::~TMyDataSet() = default;

bool TMyDataSet::Open(QString *error)
{
    DataPacket result;
    FbError e;
    // On failure, the client dataset keeps whatever it held before.
    if (!m_con->query(m_commandText, &result, &e)) {
        if (error)
            *error = e.message;
        return false;
    }
    m_cds->setData(result);
    return true;
}

void TMyDataSet::Close()
{
    m_cds->close();
}

void TMyDataSet::First()
{
    m_cds->first();
}

QVariant TMyDataSet::FieldByName(const QString &name) const
{
    return m_cds->fieldValue(name);
}

bool TMyDataSet::Locate(const QString &fields, const QVariantList &values, ClientDataSet::LocateOptions options)
{
    return m_cds->locate(fields, values, options);
}

int TMyDataSet::RecordCount() const
{
    return m_cds->rowCount();
}

DataPacket TMyDataSet::Data() const
{
    return m_cds->data();
}

QString TMyDataSet::XmlData() const
{
    return m_cds->xmlData();
}
