#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class FbConnection;

// The 23 permission names; entry n - 1 names permission n.
extern const QStringList QuanXianNames;

// The signed-in operator: name, the MD5 of the password as stored, and the
// permission string (position n is "1" when permission n is granted).
class TUser
{
public:
    QString Name;
    QString Pass;
    QString QuanXian;

    // False for 0 and 24 and above; always true for 2 ("no permission needed").
    bool GetQuanXian(int n) const;
    // The variant form: [Name, Pass, QuanXian].
    QVariant ToOle() const;
    void FromOle(const QVariant &ole);
};

extern TUser CurrentUser;

// Checks name and password against the czy table of `con`; on success puts
// the name as stored and the permission string read from the database into
// the user.
bool VerifyUser(FbConnection &con, TUser &user, QString &errStr);

// One change, described for the open windows.
struct TCommandInfo
{
    TCommandInfo() = default;
    explicit TCommandInfo(qint32 messageId, const QVariant &par1 = {}, const QVariant &par2 = {})
        : MessageID(messageId), Par1(par1), Par2(par2)
    {
    }

    qint32 MessageID = -1; // -1: nothing for the windows
    QVariant Par1;
    QVariant Par2;
    // The results of the refresh queries, one per query (same order); unset
    // when the change had no refresh list.
    std::optional<QList<DataPacket>> NeiRon;
    quintptr CtrlFormHandle = 0; // the window that asked for the change, 0 if none
};

// Commands executed and waiting to be handed to the windows, oldest first.
class TCommandList
{
public:
    void AddCommand(const TCommandInfo &cmd);
    void DelFirstCommand();
    bool First(TCommandInfo *cmd) const;
    int Count() const;

private:
    mutable QMutex fCmdLock;
    QList<TCommandInfo> CommandListInfo;
};

// A window that wants the commands the data module dispatches. Windows
// register themselves while they exist.
class CommandReceiver
{
public:
    virtual ~CommandReceiver();
    virtual void ExecuteCmd(const TCommandInfo &cmd) = 0;
};
void registerCommandReceiver(CommandReceiver *receiver);
void unregisterCommandReceiver(CommandReceiver *receiver);
QList<CommandReceiver *> commandReceivers();

// A read-only query on a connection whose whole result lands in a client
// dataset.
class TMyDataSet
{
public:
    explicit TMyDataSet(FbConnection *con);
    ~TMyDataSet();

    QString CommandText() const { return m_commandText; }
    void setCommandText(const QString &sql) { m_commandText = sql; }
    // Runs the query and fetches every row; the engine's message in *error on failure.
    bool Open(QString *error = nullptr);
    void Close();
    void First();
    QVariant FieldByName(const QString &name) const;
    bool Locate(const QString &fields, const QVariantList &values, ClientDataSet::LocateOptions options = {});
    int RecordCount() const;
    DataPacket Data() const;
    QString XmlData() const;
    ClientDataSet *dataSet() const { return m_cds.get(); }

private:
    FbConnection *m_con;
    QString m_commandText;
    std::unique_ptr<ClientDataSet> m_cds;
};
