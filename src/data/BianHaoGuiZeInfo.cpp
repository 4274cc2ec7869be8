#include "BianHaoGuiZeInfo.h"

#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"
#include "platform/dataset/Format.h"
#include "platform/firebird/FbConnection.h"
#include "platform/host/Clock.h"

#include <QHash>

#include <algorithm>

TBianHaoGuiZeInfo defaultNumberingRule(const QString &key)
{
    TBianHaoGuiZeInfo rule;
    rule.MinCen = key;
    rule.QianZui = QStringLiteral("No.");
    rule.Nian = 4;
    rule.Yue = 2;
    rule.Ri = 2;
    rule.Sun = 3;
    return rule;
}

bool readRuleDigits(const QString &bhw, TBianHaoGuiZeInfo &rule)
{
    const QString layout = bhw.size() < 4 ? QStringLiteral("4223") : bhw;
    int digits[4];
    for (int i = 0; i < 4; ++i) {
        const QChar c = layout.at(i);
        if (c < u'0' || c > u'9')
            return false;
        digits[i] = c.unicode() - u'0';
    }
    rule.Nian = (digits[0] == 2 || digits[0] == 4) ? digits[0] : 4;
    rule.Yue = (digits[1] == 0 || digits[1] == 2) ? digits[1] : 2;
    rule.Ri = (digits[2] == 0 || digits[2] == 2) ? digits[2] : 2;
    rule.Sun = digits[3] <= 6 ? digits[3] : 4;
    return true;
}

QString numberBase(const TBianHaoGuiZeInfo &rule, QDate date)
{
    QString base = rule.QianZui + formatDate(rule.Nian == 2 ? u"yy" : u"yyyy", date);
    if (rule.Yue == 2)
        base += formatDate(u"mm", date);
    if (rule.Ri == 2)
        base += formatDate(u"dd", date);
    return base;
}

QString numberWithSequence(const TBianHaoGuiZeInfo &rule, QDate date, qint64 sequence)
{
    // rightJustified never cuts: a sequence wider than the rule stays whole.
    return numberBase(rule, date) + QString::number(sequence).rightJustified(rule.Sun, u'0');
}

bool GetBianHaoGuiZe(FbConnection &Con, const QString &StName, TBianHaoGuiZeInfo &Info)
{
    DataPacket rows;
    FbError error;
    if (!Con.query(numberingRuleSql(StName), &rows, &error)) {
        WriteLog(error.message, AppInfo.LogFile, 201003162138);
        return false;
    }
    if (rows.rows.size() != 1) {
        Info = defaultNumberingRule(StName);
        return true;
    }
    TBianHaoGuiZeInfo rule;
    const QString bhw = rows.value(0, u"bhw").toString();
    // Only a hand-edited row can hold other characters; treat it as unreadable
    // rather than number notes under a guessed layout.
    if (!readRuleDigits(bhw, rule)) {
        WriteLog(QStringLiteral("bhgz.bhw is not made of digits: ") + bhw, AppInfo.LogFile, 201003162138);
        return false;
    }
    rule.MinCen = rows.value(0, u"stm").toString();
    rule.QianZui = rows.value(0, u"qz").toString();
    Info = rule;
    return true;
}

QString numberingRuleSql(const QString &key)
{
    return QStringLiteral("select * from bhgz where stm = ") + QuotedStr(key);
}

namespace {

// "select djbh from <table> where djbh starting with '<base>' and
// CHAR_LENGTH(djbh) <comparison> <width>": the numbers of the period whose
// length compares so with the rule's full width. "starting with" rather than
// LIKE: a "%" or "_" typed into a prefix is a plain character here, so numbers
// of other prefixes never count; a literal still lets the engine walk the
// djbh index. CHAR_LENGTH counts characters, not UTF-16 units.
QString periodNumbersSql(const TBianHaoGuiZeInfo &rule, const QString &table, QDate date, QStringView comparison)
{
    const QString base = numberBase(rule, date);
    const qsizetype width = QStringView(base).toUcs4().size() + rule.Sun;
    return QStringLiteral("select djbh from ") + table + QStringLiteral(" where djbh starting with ") + QuotedStr(base)
           + QStringLiteral(" and CHAR_LENGTH(djbh) ") + comparison + u' ' + QString::number(width);
}

} // namespace

QString lastNumberSql(const TBianHaoGuiZeInfo &rule, const QString &table, QDate date)
{
    return periodNumbersSql(rule, table, date, u"=") + QStringLiteral(" order by djbh desc rows 1 to 1");
}

namespace {

// The sequence after base in number, or -1 when the rest is not all digits.
qint64 sequenceOf(const QString &number, const QString &base)
{
    const QString sequence = number.mid(base.size());
    if (sequence.isEmpty() || sequence.size() > 18)
        return -1;
    for (const QChar c : sequence) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    return sequence.toLongLong();
}

} // namespace

qint64 sequenceCapacity(const TBianHaoGuiZeInfo &rule)
{
    qint64 capacity = 1;
    for (int i = 0; i < rule.Sun; ++i)
        capacity *= 10;
    return capacity - 1;
}

QString longerNumbersSql(const TBianHaoGuiZeInfo &rule, const QString &table, QDate date)
{
    // Longest first: a longer sequence without leading zeros is the larger one.
    return periodNumbersSql(rule, table, date, u">")
           + QStringLiteral(" order by CHAR_LENGTH(djbh) desc, djbh desc rows 1 to 100");
}

QString MakeNewBianHao(FbConnection &Con, const TBianHaoGuiZeInfo &Info, const QString &TbName)
{
    const QDate today = Clock::today();
    const QString base = numberBase(Info, today);
    QString sql = lastNumberSql(Info, TbName, today);
    DataPacket rows;
    FbError error;
    if (!Con.query(sql, &rows, &error)) {
        WriteLog(error.message + QStringLiteral(" sql:") + sql, AppInfo.LogFile, 20100316);
        return QString();
    }
    qint64 next = 1;
    if (!rows.rows.isEmpty()) {
        // A sequence that is not a number counts as 0.
        next = std::max<qint64>(sequenceOf(rows.value(0, u"djbh").toString(), base), 0) + 1;
    }
    if (next <= sequenceCapacity(Info))
        return numberWithSequence(Info, today, next);

    // The width is used up for this period: the numbers go on one character
    // longer, and must see the longer ones made before them (No.2011030510
    // follows No.201103059), or every later note would get the same number.
    sql = longerNumbersSql(Info, TbName, today);
    if (!Con.query(sql, &rows, &error)) {
        WriteLog(error.message + QStringLiteral(" sql:") + sql, AppInfo.LogFile, 20100316);
        return QString();
    }
    // Numbers grown past the width never start with a zero; zero-padded ones
    // of an earlier, wider rule are a series of their own. Sorted longest
    // first, the first grown one is the highest.
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QString number = rows.value(r, u"djbh").toString();
        const qint64 sequence = sequenceOf(number, base);
        if (sequence < 0 || number.at(base.size()) == u'0')
            continue;
        next = std::max(next, sequence + 1);
        break;
    }
    return numberWithSequence(Info, today, next);
}

qint64 busiestPeriod(const TBianHaoGuiZeInfo &rule, const QMap<QDate, qint64> &notesPerDay)
{
    TBianHaoGuiZeInfo stamp = rule;
    stamp.QianZui.clear();
    QHash<QString, qint64> perBase;
    qint64 busiest = 0;
    for (auto it = notesPerDay.cbegin(); it != notesPerDay.cend(); ++it) {
        qint64 &count = perBase[numberBase(stamp, it.key())];
        count += it.value();
        busiest = std::max(busiest, count);
    }
    return busiest;
}
