/*
 * Manages a grid's column layout: the column list with widths, alignment, display and fill modes,
 * the count of locked columns, and the sort state in either single-column or multi-column form.
 * From that state it builds the select list and the order-by text and sets display formats on a
 * client dataset. It also loads the layout from and saves it to an ini-style file. Loading
 * reorders the columns first, then reads each column's section, then repairs the sort settings so
 * that only names of columns in this layout reach SQL.
 */
#include "ZoCols.h"

#include "data/IniCaoZuo.h"
#include "data/My_WenBenCuLi.h"
#include "platform/dataset/ClientDataSet.h"

#include <QSaveFile>

namespace {

const QString kSortSection = QStringLiteral("ColSortConfig");

// Each item is followed by a comma, so ["a","b"] gives "a,b," and an empty list gives "".
QString joinWithTrailingCommas(const QStringList &list)
{
    QString out;
    for (const QString &s : list)
        out += s + u',';
    return out;
}

// A missing key or text that is not a whole number, such as "12x", yields def.
int readInt(const IniFile &ini, const QString &section, const QString &key, int def)
{
    bool ok = false;
    const QString text = ini.value(section, key, QString());
    const int v = text.toInt(&ok);
    return ok ? v : def;
}

// A direction read from a file or a click: asc stays as written, anything else is desc.
QString repairedDirection(const QString &value)
{
    return isSortDirection(value) ? value : QStringLiteral("desc");
}

} // namespace

// The match ignores case, so "ASC" passes and keeps its spelling.
bool isSortDirection(const QString &value)
{
    return value.compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0
        || value.compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
}

// Returns the first case-insensitive match, or -1 when no column matches.
int TCols_zo::IndexOfDbZdm(const QString &DbZdm) const
{
    for (int i = 0; i < ColInfos.size(); ++i) {
        if (ColInfos[i].DbZdm.compare(DbZdm, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TCols_zo::IndexOfCxXsm(const QString &CxXsm) const
{
    for (int i = 0; i < ColInfos.size(); ++i) {
        if (ColInfos[i].CxXsm.compare(CxXsm, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Builds only the select list, without a from clause; with no columns it returns "select ".
QString TCols_zo::GetSql() const
{
    QStringList names;
    for (const TColInfo_zo &c : ColInfos)
        names << c.DbZdm;
    return QStringLiteral("select ") + names.join(u',');
}

// In single mode this gives "field dir". Any other mode pairs fields with values by position, and
// a missing value leaves a blank: fields [a,b] with values [asc] give "a asc,b ".
QString TCols_zo::OrderBy() const
{
    if (SortType == SingleFieldSort)
        return SortField + u' ' + SortValue;
    QStringList parts;
    for (int i = 0; i < SortFields.size(); ++i)
        parts << SortFields[i] + u' ' + SortValues.value(i);
    return parts.join(u',');
}

// Fields with no matching column are skipped. XSWS 2 gives "0.00", and a negative XSWS gives "0.".
void TCols_zo::FormatCds(ClientDataSet *aCds) const
{
    if (!aCds)
        return;
    for (int f = 0; f < aCds->fieldCount(); ++f) {
        const int c = IndexOfDbZdm(aCds->field(f).name);
        if (c < 0)
            continue;
        const TColInfo_zo &col = ColInfos[c];
        switch (col.Sjlx) {
        case sjlxXs:
            aCds->setDisplayFormat(f, QStringLiteral("0.") + QString(std::max(col.XSWS, 0), u'0'));
            break;
        case sjlxRq:
            aCds->setDisplayFormat(f, QStringLiteral("yyyy-mm-dd"));
            break;
        case sjlxRqsj:
            aCds->setDisplayFormat(f, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
            break;
        default:
            break;
        }
    }
}

// Listed names come first in list order, each column at most once, and unknown names are ignored.
// Unlisted columns follow in their previous order, so columns A,B,C with the list c,x,a become
// C,A,B. Trimming only skips blank lines; a name with surrounding blanks does not match.
void TCols_zo::SetSortFromStrLst(const QStringList &StrLst)
{
    TColinfos_zo source = ColInfos;
    QList<bool> taken(source.size(), false);
    TColinfos_zo result;
    for (const QString &line : StrLst) {
        if (line.trimmed().isEmpty())
            continue;
        for (int i = 0; i < source.size(); ++i) {
            if (!taken[i] && source[i].DbZdm.compare(line, Qt::CaseInsensitive) == 0) {
                result.append(source[i]);
                taken[i] = true;
                break;
            }
        }
    }
    for (int i = 0; i < source.size(); ++i) {
        if (!taken[i])
            result.append(source[i]);
    }
    ColInfos = result;
}

// In single mode, a new field starts at asc and the same field toggles; anything other than asc
// toggles to asc. In multi mode, only fields already in SortFields toggle, and SortValues is
// padded to reach that position. Returns false otherwise.
bool TCols_zo::SetSort(const QString &FdName)
{
    auto toggled = [](const QString &v) -> QString {
        return v.compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0 ? QStringLiteral("desc")
                                                                          : QStringLiteral("asc");
    };
    if (SortType == SingleFieldSort) {
        if (FdName.compare(SortField, Qt::CaseInsensitive) != 0) {
            SortField = FdName;
            SortValue = QStringLiteral("asc");
        } else {
            SortValue = toggled(SortValue);
        }
        return true;
    }
    if (SortType == MuiltFieldSort) {
        for (int i = 0; i < SortFields.size(); ++i) {
            if (SortFields[i].compare(FdName, Qt::CaseInsensitive) == 0) {
                while (SortValues.size() <= i)
                    SortValues << QString();
                SortValues[i] = toggled(SortValues[i]);
                return true;
            }
        }
    }
    return false;
}

// Returns false only when the file does not exist; otherwise the file is applied.
bool TCols_zo::SetFromFile(const QString &FileName)
{
    const IniFile ini(FileName);
    if (!ini.exists())
        return false;
    SetFromIni(ini);
    return true;
}

void TCols_zo::SetFromIni(const IniFile &ini)
{
    // 1. Order.
    QString order = ini.value(kSortSection, QStringLiteral("Sort"), QString());
    // Commas become line breaks, so the saved form "a,b," splits into a, b and an empty piece,
    // which SetSortFromStrLst skips.
    order.replace(u',', u'\n');
    SetSortFromStrLst(order.split(u'\n'));

    // 2. Each column's own section.
    for (TColInfo_zo &c : ColInfos) {
        // A missing key keeps the column's current value.
        c.Lk = readInt(ini, c.DbZdm, QStringLiteral("fLk"), c.Lk);
        c.Dqfs = quint8(readInt(ini, c.DbZdm, QStringLiteral("fDqfs"), c.Dqfs));
        // Columns in any other display mode ignore the file's value.
        if (c.XSFS == lxsXianShi || c.XSFS == lxsYinCang) {
            // Modes 2 and 3 are the program's to give; from a file they read as hidden.
            const int v = readInt(ini, c.DbZdm, QStringLiteral("fXianShiFangShi"), c.XSFS);
            c.XSFS = v == 0 ? lxsXianShi : lxsYinCang;
        }
        if (c.TXfs == ltxTianXie || c.TXfs == ltxBuTian) {
            // Modes 2 and 3 read from a file become "filled in".
            const int v = readInt(ini, c.DbZdm, QStringLiteral("fTianXieFangShi"), c.TXfs);
            c.TXfs = v == 1 ? ltxBuTian : ltxTianXie;
        }
    }

    // 3. Locked columns.
    FSuoDinLieSu = readInt(ini, kSortSection, QStringLiteral("LockedColCount"), 0);
    // A count larger than the number of columns resets to 0: 5 locked columns with 4 columns
    // becomes 0.
    if (FSuoDinLieSu > ColCount())
        FSuoDinLieSu = 0;

    // 4. Sort lists: replaced only when the stored text differs from the current one.
    auto readList = [&](const QString &key, const QStringList &current) -> QStringList {
        const QString joined = current.join(u',');
        const QString stored = ini.value(kSortSection, key, joined).trimmed();
        return stored != joined ? SplitStr(stored, QStringLiteral(",")) : current;
    };
    SortFields = readList(QStringLiteral("SortFields"), SortFields);
    SortValues = readList(QStringLiteral("SortValues"), SortValues);

    // 5. The single-column sort and the mode.
    const QString firstField = ColInfos.isEmpty() ? QString() : ColInfos.first().DbZdm;
    SortField = ini.value(kSortSection, QStringLiteral("LastSortField"), firstField).trimmed();
    SortValue = ini.value(kSortSection, QStringLiteral("LastSortValue"), QStringLiteral("desc")).trimmed();
    SortType = TSortType(quint8(readInt(ini, kSortSection, QStringLiteral("LastSortType"), 0)));

    // 6. Repairs, so that only names of this layout's columns reach SQL.
    if (IndexOfDbZdm(SortField) < 0)
        SortField = firstField;
    SortValue = repairedDirection(SortValue);
    QStringList kept;
    // IndexOfDbZdm ignores case but contains here does not, so duplicates are dropped only when
    // spelled identically.
    for (const QString &f : std::as_const(SortFields)) {
        if (IndexOfDbZdm(f) >= 0 && !kept.contains(f, Qt::CaseSensitive))
            kept << f;
    }
    if (kept.isEmpty() && !firstField.isEmpty())
        kept << firstField;
    SortFields = kept;
    // Extra values are dropped and missing ones are padded empty; repairedDirection then turns the
    // empty ones into desc.
    SortValues.resize(SortFields.size());
    for (QString &v : SortValues)
        v = repairedDirection(v);
}

// The file text is written line by line: one section per column, then ColSortConfig. QSaveFile
// replaces the target only on commit, so a failed save leaves the old file in place. Lines end in
// CRLF and the text is UTF-8.
bool TCols_zo::SaveToFile(const QString &FileName, QString *error)
{
    QStringList lines;
    for (const TColInfo_zo &c : std::as_const(ColInfos)) {
        lines << u'[' + c.DbZdm + u']';
        lines << QStringLiteral("fLk=") + QString::number(c.Lk);
        lines << QStringLiteral("fDqfs=") + QString::number(c.Dqfs);
        lines << QStringLiteral("fXianShiFangShi=") + QString::number(c.XSFS);
        lines << QStringLiteral("fTianXieFangShi=") + QString::number(c.TXfs);
    }
    QStringList names;
    for (const TColInfo_zo &c : std::as_const(ColInfos))
        names << c.DbZdm;
    // Makes the saved SortValues the same length as SortFields, so the two lists line up when read
    // back.
    SortValues.resize(SortFields.size());
    lines << QStringLiteral("[ColSortConfig]");
    lines << QStringLiteral("sort=") + joinWithTrailingCommas(names);
    lines << QStringLiteral("LockedColCount=") + QString::number(FSuoDinLieSu);
    lines << QStringLiteral("LastSortField=") + SortField;
    lines << QStringLiteral("LastSortValue=") + SortValue;
    lines << QStringLiteral("LastSortType=") + QString::number(int(SortType));
    lines << QStringLiteral("SortFields=") + joinWithTrailingCommas(SortFields);
    lines << QStringLiteral("SortValues=") + joinWithTrailingCommas(SortValues);

    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
