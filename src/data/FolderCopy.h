#pragma once

#include <QString>

// Copies the folder tree `from` into `to` (made when missing), replacing files
// of the same name; copies stay writable even when the originals are not.
// False when `from` does not exist or a folder or file cannot be written.
bool copyFolderTree(const QString &from, const QString &to);
