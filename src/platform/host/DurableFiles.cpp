/*
 * Implements the durable file operations with the platform's own calls: Windows handles with
 * FlushFileBuffers, MoveFileEx and CreateHardLink, or POSIX open, fsync, rename and link
 * elsewhere. On POSIX a file and a folder are both flushed by opening them and calling fsync,
 * which is how a folder's new or renamed entries reach the disk; on Windows the write-through flag
 * of replaceFile does that, so syncFolder does nothing there.
 */
#include "DurableFiles.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
bool syncPath(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    // Retried while a signal interrupts the call (EINTR); any other failure returns false.
    // O_CLOEXEC keeps the descriptor out of child processes.
    do
        fd = ::open(name.constData(), flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    ::close(fd);
    // The descriptor is closed even when fsync failed; only fsync's result decides the answer.
    return rc == 0;
}
#endif

} // namespace

bool syncFile(const QString &path)
{
#ifdef Q_OS_WIN
    // FlushFileBuffers needs a handle with write access; sharing lets other holders keep the file
    // open meanwhile.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(h);
    CloseHandle(h);
    return ok;
#else
    return syncPath(path, O_RDONLY);
#endif
}

bool syncFolder(const QString &path)
{
#ifdef Q_OS_WIN
    // MoveFileEx with MOVEFILE_WRITE_THROUGH has already written the entry.
    Q_UNUSED(path);
    return true;
#else
    return syncPath(path, O_RDONLY | O_DIRECTORY);
#endif
}

bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // rename replaces an existing target in one step, but only within one file system, hence the
    // rule of one folder.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool linkOrCopyFile(const QString &from, const QString &to)
{
    // An existing target is refused before either a link or a copy is tried.
    if (QFileInfo::exists(to))
        return false;
#ifdef Q_OS_WIN
    if (CreateHardLinkW(reinterpret_cast<const wchar_t *>(to.utf16()), reinterpret_cast<const wchar_t *>(from.utf16()),
                        nullptr))
        return true;
#else
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
#endif
    // Fallback when no hard link can be made; the copy is flushed so that it is on the disk like
    // the original.
    return QFile::copy(from, to) && syncFile(to);
}
