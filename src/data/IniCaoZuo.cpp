/*
 * Reads and writes Windows-style ini text, with parseLine sorting every line into a section, a key
 * or something else. The free readers reread the file on each call, while IniFile parses it once
 * into a hash keyed by the lower-cased section and key. IniWriteStr rewrites the whole file,
 * replacing the key inside the first section of that name or adding it there. valueAsWritten
 * quotes values so they read back unchanged.
 */
#include "IniCaoZuo.h"

#include "data/My_WenBenCuLi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

struct ParsedLine
{
    // Other covers blank lines, ';' comments, a '[' with no ']', and lines with no '=' or starting
    // with '='.
    enum Kind { Other, Section, Key } kind = Other;
    QString name;  // section name or key, as written (trimmed)
    QString value; // trimmed
};

ParsedLine parseLine(const QString &line)
{
    ParsedLine p;
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return p;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        // Text after the ']' is ignored, so "[Main] ;x" names section Main.
        if (close > 0) {
            p.kind = ParsedLine::Section;
            p.name = t.mid(1, close - 1).trimmed();
        }
        return p;
    }
    const qsizetype eq = t.indexOf(u'=');
    // eq <= 0 turns away both a missing '=' and a leading '=', so a key name is never empty.
    if (eq <= 0)
        return p;
    p.kind = ParsedLine::Key;
    p.name = t.left(eq).trimmed();
    p.value = t.mid(eq + 1).trimmed();
    // Windows strips one pair of surrounding quotes from a value.
    if (p.value.size() >= 2
        && ((p.value.startsWith(u'"') && p.value.endsWith(u'"'))
            || (p.value.startsWith(u'\'') && p.value.endsWith(u'\''))))
        p.value = p.value.mid(1, p.value.size() - 2);
    return p;
}

// A value that reading would change (blanks around it, a pair of quotes
// around it) goes out inside one more pair of quotes, which reading strips.
QString valueAsWritten(const QString &value)
{
    // Example: 'a b' goes out as it is, ' a' goes out as '" a"', and '"x"' goes out as '""x""',
    // which parseLine strips back to '"x"'.
    const bool quoted = value.size() >= 2
                        && ((value.startsWith(u'"') && value.endsWith(u'"'))
                            || (value.startsWith(u'\'') && value.endsWith(u'\'')));
    if (quoted || value.trimmed().size() != value.size())
        return u'"' + value + u'"';
    return value;
}

QStringList splitLines(const QByteArray &bytes)
{
    QString text = decodeIniBytes(bytes);
    // Lone CR and CR LF both become LF, and the empty piece left after a final line end is
    // dropped.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList readLines(const QString &file, bool *exists)
{
    QFile f(file);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    return splitLines(f.readAll());
}

bool lookup(const QString &file, const QString &section, const QString &key, QString *value)
{
    bool exists = false;
    const QStringList lines = readLines(file, &exists);
    bool inSection = false;
    for (const QString &line : lines) {
        const ParsedLine p = parseLine(line);
        if (p.kind == ParsedLine::Section) {
            // Every header resets the flag, so the first matching key in any section of that name
            // wins, and keys before the first header are never found.
            inSection = p.name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (inSection && p.kind == ParsedLine::Key && p.name.compare(key, Qt::CaseInsensitive) == 0) {
            *value = p.value;
            return true;
        }
    }
    return false;
}

// Whole numbers as Windows reads them: decimal, or hex with 0x.
bool parseInt(const QString &text, int *out)
{
    bool ok = false;
    int v;
    // Besides 0x, a leading '$' also selects hex, so '$1F' gives 31. On failure out keeps its
    // value, which is how IniReadInt falls back to def.
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toInt(&ok, 16);
    else if (text.startsWith(u'$'))
        v = text.mid(1).toInt(&ok, 16);
    else
        v = text.toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

} // namespace

QString decodeIniBytes(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.mid(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    return gbk.isValid() ? QString(gbk(data)) : QString::fromLatin1(data);
}

QString IniReadStr(const QString &key, const QString &section, const QString &file, const QString &def)
{
    QString value;
    return lookup(file, section, key, &value) ? value : def;
}

int IniReadInt(const QString &key, const QString &section, const QString &file, int def)
{
    QString value;
    int result = def;
    if (lookup(file, section, key, &value))
        parseInt(value, &result);
    return result;
}

bool IniReadBool(const QString &key, const QString &section, const QString &file, bool def)
{
    // Any nonzero number is true; text that is not a number, such as 'yes', gives def.
    return IniReadInt(key, section, file, def ? 1 : 0) != 0;
}

TStrArr_zo IniReadStrArr(const QString &key, const QString &section, const QString &file, const TStrArr_zo &def)
{
    const QString joined = def.join(u',');
    const QString value = IniReadStr(key, section, file, joined).trimmed();
    // A stored value equal to the joined default, e.g. 'a,b' for def {a,b}, returns def without
    // splitting, and so does a missing key.
    if (value != joined)
        return SplitStr(value, QStringLiteral(","));
    return def;
}

bool IniWriteStr(const QString &key, const QString &section, const QString &value, const QString &file)
{
    bool exists = false;
    QStringList lines = readLines(file, &exists);
    const QString entry = key + u'=' + valueAsWritten(value);
    qsizetype sectionStart = -1; // index of the section line
    qsizetype lastKeyLine = -1;  // last non-blank line inside the section
    bool inSection = false;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const ParsedLine p = parseLine(lines[i]);
        if (p.kind == ParsedLine::Section) {
            if (inSection)
                break; // the section ended without the key
            inSection = p.name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                sectionStart = i;
                // Starting at the header puts a new key right after it when the section has no
                // entries.
                lastKeyLine = i;
            }
        } else if (inSection) {
            if (p.kind == ParsedLine::Key && p.name.compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                done = true;
            } else if (!lines[i].trimmed().isEmpty()) {
                // Non-blank lines, ';' comments included, move the insert point, so a new key goes
                // after the section's last entry and before the blank lines that end it.
                lastKeyLine = i;
            }
        }
    }
    if (!done) {
        if (sectionStart >= 0) {
            lines.insert(lastKeyLine + 1, entry);
        } else {
            // When no section has that name, the header and key are appended at the end, and a
            // missing file becomes just these two lines.
            lines << u'[' + section + u']' << entry;
        }
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Every line, the last one too, ends in CR LF, and the text is written as UTF-8 even when it
    // was read as GB18030.
    out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return out.commit();
}

bool IniWriteInt(const QString &key, const QString &section, int value, const QString &file)
{
    return IniWriteStr(key, section, QString::number(value), file);
}

bool IniWriteBool(const QString &key, const QString &section, bool value, const QString &file)
{
    return IniWriteStr(key, section, value ? QStringLiteral("1") : QStringLiteral("0"), file);
}

IniFile::IniFile(const QString &path)
{
    parse(readLines(path, &m_exists));
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    ini.m_exists = true;
    ini.parse(splitLines(bytes));
    return ini;
}

void IniFile::parse(const QStringList &lines)
{
    QString current;
    for (const QString &line : lines) {
        const ParsedLine p = parseLine(line);
        if (p.kind == ParsedLine::Section) {
            current = p.name.toLower();
            // Repeated sections merge: the name is listed once, as first written, and their keys
            // share one namespace.
            if (!m_sections.contains(p.name, Qt::CaseInsensitive))
                m_sections << p.name;
        } else if (p.kind == ParsedLine::Key) {
            // The \x01 separator keeps section 'a' with key 'bc' apart from section 'ab' with key
            // 'c'.
            const QString id = current + u'\x01' + p.name.toLower();
            // Only the first value of a repeated key is kept, the same one the free readers find.
            if (!m_values.contains(id))
                m_values.insert(id, p.value);
        }
    }
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    return m_values.value(section.toLower() + u'\x01' + key.toLower(), def);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return m_values.contains(section.toLower() + u'\x01' + key.toLower());
}

QStringList IniFile::sections() const
{
    return m_sections;
}
