#pragma once

#include <QString>

// File operations whose result survives a crash or a power cut: the data is
// on the disk, not only in the system's cache, when they return true. The
// one place that talks to the operating system for it.

// Writes the file's data to the disk.
bool syncFile(const QString &path);
// Writes the folder's entries (names made, renamed or removed) to the disk.
bool syncFolder(const QString &path);
// Puts `from` in the place of `to` in one step: at every moment `to` is
// either the old file or the new one. Both must be in one folder.
bool replaceFile(const QString &from, const QString &to);
// A second name for the file (a hard link), or a copy where the file system
// has none. False when `to` exists.
bool linkOrCopyFile(const QString &from, const QString &to);
