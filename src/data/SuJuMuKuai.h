#pragma once

#include "data/ZoClasses.h"
#include "platform/firebird/FbConnection.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// Refresh queries whose results travel with a command; nullopt for none.
using TSyncSqlArr = std::optional<QStringList>;

// The one data module of the process. It owns the three database
// connections, runs every query and change for the windows after checking
// the signed-in operator and one permission against the database, and after
// a change queues a command that its timer hands, one per tick, to every
// open window.
class TDm1 : public QObject
{
    Q_OBJECT
public:
    explicit TDm1(QObject *parent = nullptr);
    ~TDm1() override;

    FbConnection SqlCon1;              // the open account set's data.mdb
    FbConnection SqlConXiangGuanSeZhi; // its dymb.mdb (print templates)
    FbConnection SqlConZangTaoLieBiao; // main.mdb (account-set list, management password)
    QTimer tmr1;                       // command dispatcher

    // Connections.
    bool ConToZangTaoLieBiao();
    bool ConToDyMbDb();
    bool dmConToZtDb();
    void CloseDm();

    // Queries under permission QxIndex (2: none needed). dmGetSj1 returns the
    // result packets, dmGetSj2 their XML text; one per query, in order.
    bool dmGetSj1(const QStringList &SqlArr, QList<DataPacket> &Data, int QxIndex);
    bool dmGetSj2(const QStringList &SqlArr, QStringList &Data, int QxIndex);
    bool dmGetUserNameList(QString &XmlData);
    bool dmGetZtList(QString &XmlData);

    // Changes: the statements in one transaction (dmExcSql2 skips and logs a
    // failing statement and commits the rest), then the refresh queries, then
    // the command is queued. With NoRowError given, a statement that changes
    // no row (its row was deleted meanwhile) undoes the change and fails with
    // that text.
    bool dmExcSql(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, QString &ErrStr, TCommandInfo Cmd,
                  int QxIndex, const QString &NoRowError = QString());
    bool dmExcSql2(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, QString &ErrStr, TCommandInfo Cmd,
                   int QxIndex);

    // Sign-in; UserPass is the MD5 of the typed password.
    bool dmDenLuYanZen(const QString &UserName, const QString &UserPass, QString &ReStr);

    // Numbering and the document store.
    QString dmGetNewBianHao(const QString &StName);
    bool dmDjbcA(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, int QxIndex, TCommandInfo Cmd,
                 const QString &ZTbName, QString &ErrStr, QString &NewLsh);
    bool dmDjBcU(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, int QxIndex, TCommandInfo Cmd,
                 const QString &ZTbName, const QString &Lsh, QString &ErrStr);
    bool dmDjSc(int QxIndex, TCommandInfo Cmd, const QString &ZTbName, const QString &Lsh, QString &ErrStr);
    bool dmDjZfHf(int QxIndex, TCommandInfo Cmd, const QString &ZTbName, const QString &Lsh, bool HuiFu,
                  const TSyncSqlArr &SyncSqlArr, QString &ErrStr);

    // Hooks for a template added or changed; they do nothing.
    bool dmMbJr(const QString &kind, const QString &name, const QByteArray &content);
    bool dmMbXg(const QString &kind, const QString &name, const QByteArray &content);

    // Account sets and the management password.
    bool dmXinJianZangTao();
    bool dmSanCuZangTao(const QString &ztm);
    bool dmXiuGaiGuanLiMiMa();
    bool ZangTaoGuanLiMiMaYanZen();
    // Shows the account-set information dialog; fills name, folder and remark
    // and returns true when confirmed. Set by the account-set window.
    std::function<bool(QString *name, QString *folder, QString *remark)> ZangTaoXinXiDialog;

    // Backup and restore of the open account set.
    void Ztbf();
    void ZtHf();
    // Called after a successful restore to end the program (set by the main window).
    std::function<void()> closeMainWindow;

    // Recomputes the selectivity of every index of the account set. The
    // engine keeps an index's statistics from when it was built (an empty
    // table for a new account set), and stale ones make it choose slow plans
    // once the tables have grown. False, with the reason logged, on failure.
    bool refreshIndexStatistics();
    // Does so at most once a week per account set (the date is kept in its Set.Ini).
    bool refreshIndexStatisticsIfDue();

    // The command queue (exposed for tests).
    TCommandList &commandList() { return fCmdList; }

    // The connection parameters for a database file; the password is the
    // program-wide setting [DataBase] PassWord of Set.Ini.
    static FbConnection::Params connectionParams(const QString &file);

private:
    bool dmQuanXianYanZen(int QxIndex, QString &ErrStr);
    // Runs the refresh queries into Cmd.NeiRon; false, with what raised in
    // *Cause, when something raised.
    bool dmTongBu(TCommandInfo &Cmd, const TSyncSqlArr &SyncSqlArr, QString *Cause = nullptr);
    bool runStatements(const QStringList &SqlArr, QString &ErrStr, bool lenient, const QString &noRowError);
    // dmExcSql (all or nothing) and dmExcSql2 (lenient) share everything else.
    bool runChange(const QStringList &SqlArr, const TSyncSqlArr &SyncSqlArr, QString &ErrStr, TCommandInfo Cmd,
                   int QxIndex, bool lenient, const QString &noRowError = QString());
    void tmr1Timer();
    void dispatch(const TCommandInfo &cmd);

    TCommandList fCmdList;
};

extern TDm1 *Dm1;

// The clear-all statement list: empties the words, operators and notes and
// puts back the default administrator with every permission.
QStringList clearAllStatements();
// The full permission string of the default administrator: 268 "1".
QString fullPermissionString();
// Copies the template folder defzt (files and sub-folders) into target.
bool copyTemplateFolder(const QString &target);
// Fills XtszInfo from the first row of an xtsz result (YxDk stays as it is);
// false, and XtszInfo untouched, when the result has no row.
bool LoadXtszFromPacket(const DataPacket &xtsz);
