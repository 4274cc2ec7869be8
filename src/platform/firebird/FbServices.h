#pragma once

#include "platform/firebird/FbConnection.h"

#include <QString>

#include <functional>

// The engine's backup and restore services, run in this process by the
// embedded engine. A database may stay connected in this process while it is
// backed up; a database being replaced by a restore must not be.
class FbServices
{
public:
    // Receives each line the engine reports while it works (verbose output).
    using LineHandler = std::function<void(const QString &line)>;

    enum class RestoreMode {
        CreateNew, // refuses an existing target file
        Replace,   // overwrites an existing target file
    };

    FbServices(const QString &user, const QString &password);

    // Writes a backup of `database` into `backupFile` in the engine's own format.
    bool backup(const QString &database, const QString &backupFile, FbError *error = nullptr,
                const LineHandler &onLine = {}) const;
    // Builds `database` from `backupFile`.
    bool restore(const QString &backupFile, const QString &database, RestoreMode mode, FbError *error = nullptr,
                 const LineHandler &onLine = {}) const;

private:
    bool run(const QByteArray &request, FbError *error, const LineHandler &onLine) const;

    QString m_user;
    QString m_password;
};
