/*
 * Copies a folder tree into another one by recursing into each sub-folder, hidden entries
 * included. Files of the same name are overwritten. It stops at the first folder or file that
 * fails, so a false result can leave a partial copy behind.
 */
#include "FolderCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool copyFolderTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir src(from);
    if (!src.exists())
        return false;
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isDir()) {
            if (!copyFolderTree(fi.filePath(), target))
                return false;
        } else {
            // QFile::copy does not overwrite an existing file, so the old target is removed first.
            QFile::remove(target);
            if (!QFile::copy(fi.filePath(), target))
                return false;
            // Copies of read-only template files must stay writable.
            QFile(target).setPermissions(QFile(target).permissions() | QFile::WriteOwner | QFile::ReadOwner);
        }
    }
    return true;
}
