#pragma once

#include "platform/dataset/DataPacket.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// What the engine said when something failed.
struct FbError
{
    QString message;       // the engine's text, lines joined with CR LF
    int sqlCode = 0;       // the classic SQLCODE
    QList<long> gdsCodes;  // every error code of the status vector, outermost first

    // The file is held by another process ("lock" I/O error of the embedded engine).
    bool isDatabaseInUse() const;
    bool isEmpty() const { return message.isEmpty() && gdsCodes.isEmpty(); }
};

class FbConnection;

// A statement prepared once and executed many times (bulk loads). It runs in
// the connection's open transaction, or in one of its own when none is open.
// It must not outlive its connection.
class FbStatement
{
public:
    ~FbStatement();
    bool execute(const QVariantList &params, FbError *error = nullptr);

private:
    friend class FbConnection;
    FbStatement() = default;
    struct Private;
    std::unique_ptr<Private> d;
};

// One connection to a Firebird database file through the client library,
// which runs the embedded engine for a plain file path. Statements outside
// an explicit transaction run in one of their own that commits at once.
// Transactions are read committed, record-version, waiting on locks.
class FbConnection
{
public:
    struct Params
    {
        QString database; // full file path
        QString user = QStringLiteral("sysdba");
        QString password;
        QString charset = QStringLiteral("UTF8");
        // Bulk loads only: switch forced writes off (or back on) for the file,
        // and a larger page cache for this attachment.
        std::optional<bool> setForcedWrites;
        int pageBuffers = 0;
    };

    FbConnection();
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    bool open(const Params &params, FbError *error = nullptr);
    void close();
    bool isOpen() const;
    QString databasePath() const;

    // Creates an empty database file (dialect 3, UTF8, forced writes on) and
    // leaves this connection attached to it.
    bool create(const Params &params, int pageSize, FbError *error = nullptr);

    bool beginTransaction(FbError *error = nullptr);
    bool commit(FbError *error = nullptr);
    void rollback();
    bool inTransaction() const;

    // Runs one statement. Named parameters ":name" are bound in order of
    // appearance from `params` (text, whole numbers, Decimal, dates, and
    // QByteArray for blobs). Returns the number of rows changed in *affected.
    bool execute(const QString &sql, FbError *error = nullptr, const QVariantList &params = {},
                 int *affected = nullptr);
    // Runs a query and fetches every row.
    bool query(const QString &sql, DataPacket *result, FbError *error = nullptr,
               const QVariantList &params = {});

    // Prepares a statement with ":name" (or "?") parameters for repeated use.
    std::unique_ptr<FbStatement> prepare(const QString &sql, FbError *error = nullptr);

    // Whether the file has forced (synchronous) writes on.
    bool forcedWrites(bool *on, FbError *error = nullptr);

private:
    friend class FbStatement;
    struct Private;
    std::unique_ptr<Private> d;
};
