#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The files of account sets on disk: putting a restored database in place so
// that a crash at any moment leaves a whole one, putting back a database a
// crash left aside, and tidying the folders under data/ that no account set
// lists.

// Opens file and reads every table the program needs from it. False, with
// the reason, when it is not a whole account-set database.
bool isAccountSetDatabase(const QString &file, QString *error);

// The moments of a restore, in order; a crash after any of them leaves the
// account set whole (the old database before Replaced, the new one after).
enum class RestoreStep {
    EngineWriting, // the engine has begun writing <database>.new
    Restored,      // <database>.new is complete and passed the check
    Synced,        // and is on the disk
    OldKept,       // <database>.old names the old database as well
    Replaced,      // <database> is the restored file
    FolderSynced,  // the folder's entries are on the disk
    OldRemoved,    // <database>.old is gone
};

// Restores backupFile beside database (as <database>.new), checks it, and
// puts it in place only once it is whole and on the disk. The account set's
// connection must be closed. progress receives the engine's lines; after
// each step `step` is called (tests stop the process there).
bool restoreAccountSet(const QString &backupFile, const QString &database, QString *error,
                       const std::function<void(const QString &)> &progress = {},
                       const std::function<void(RestoreStep)> &step = {});

// For a folder whose data.mdb is missing after a crash: puts back a whole
// data.mdb.old, or else a data.mdb.new that passes the account-set check,
// with a line in the log. True when the folder has its database (again).
bool recoverAccountSetDatabase(const QString &folder);

// Goes through the sub-folders of dataPath: puts back the database of every
// listed folder that lost it (recoverAccountSetDatabase); an unlisted folder
// (names compared ignoring case) that holds a database is moved aside into
// dataPath/已移除/<name>-<date>, one with no database is removed. Both are
// logged.
void tidyDataFolder(const QString &dataPath, const QStringList &listedFolders);

// The folder under data/ that keeps the folders moved aside.
QString removedFoldersName();
