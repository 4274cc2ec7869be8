#pragma once

#include "data/My_Classes.h"

#include <QHash>

// Windows ini files: sections and keys matched without regard to case, values
// trimmed, the first occurrence wins, a missing file or key gives the default.
// Files are read as UTF-8 or, failing that, as GBK (files made by older
// copies on Chinese Windows); they are written as UTF-8 with CR LF line ends,
// and a write replaces the file only once it is complete.
QString IniReadStr(const QString &key, const QString &section, const QString &file, const QString &def);
int IniReadInt(const QString &key, const QString &section, const QString &file, int def);
bool IniReadBool(const QString &key, const QString &section, const QString &file, bool def);
// The default joined with "," is the lookup default; a value that differs
// from it is split at "," (SplitStr), otherwise the default array returns.
TStrArr_zo IniReadStrArr(const QString &key, const QString &section, const QString &file, const TStrArr_zo &def);

bool IniWriteStr(const QString &key, const QString &section, const QString &value, const QString &file);
bool IniWriteInt(const QString &key, const QString &section, int value, const QString &file);
bool IniWriteBool(const QString &key, const QString &section, bool value, const QString &file);

// The whole file parsed once, for readers that look up many keys (layout files).
class IniFile
{
public:
    explicit IniFile(const QString &path);
    // The same, from the bytes of a file.
    static IniFile fromBytes(const QByteArray &bytes);
    bool exists() const { return m_exists; }
    // nullopt-like: returns def when the key is missing.
    QString value(const QString &section, const QString &key, const QString &def) const;
    bool contains(const QString &section, const QString &key) const;
    QStringList sections() const;

private:
    IniFile() = default;
    void parse(const QStringList &lines);

    // Lower-cased "section\x01key" to the trimmed value of its first occurrence.
    QHash<QString, QString> m_values;
    QStringList m_sections; // as written, first occurrence of each
    bool m_exists = false;
};

// Parses the text of an ini file (exposed for tests and fuzzing).
QString decodeIniBytes(const QByteArray &bytes);
