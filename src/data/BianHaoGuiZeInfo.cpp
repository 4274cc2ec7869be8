#include "BianHaoGuiZeInfo.h"

#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"
#include "platform/dataset/Format.h"
#include "platform/firebird/FbConnection.h"
#include "platform/host/Clock.h"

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

QString lastNumberSql(const TBianHaoGuiZeInfo &rule, const QString &table, QDate date)
{
    const QString base = numberBase(rule, date);
    // CHAR_LENGTH counts characters, not UTF-16 units.
    const qsizetype width = QStringView(base).toUcs4().size() + rule.Sun;
    // "starting with" rather than LIKE: a "%" or "_" typed into a prefix is a
    // plain character here, so numbers of other prefixes never count. A literal
    // still lets the engine walk the djbh index.
    return QStringLiteral("select djbh from ") + table + QStringLiteral(" where djbh starting with ") + QuotedStr(base)
           + QStringLiteral(" and CHAR_LENGTH(djbh) = ") + QString::number(width)
           + QStringLiteral(" order by djbh desc rows 1 to 1");
}

QString MakeNewBianHao(FbConnection &Con, const TBianHaoGuiZeInfo &Info, const QString &TbName)
{
    const QDate today = Clock::today();
    const QString base = numberBase(Info, today);
    const QString sql = lastNumberSql(Info, TbName, today);
    DataPacket rows;
    FbError error;
    if (!Con.query(sql, &rows, &error)) {
        WriteLog(error.message + QStringLiteral(" sql:") + sql, AppInfo.LogFile, 20100316);
        return QString();
    }
    qint64 next = 1;
    if (!rows.rows.isEmpty()) {
        const QString sequence = rows.value(0, u"djbh").toString().mid(base.size());
        bool ok = !sequence.isEmpty();
        for (const QChar c : sequence)
            ok = ok && c >= u'0' && c <= u'9';
        // A sequence that is not a number counts as 0.
        next = (ok ? sequence.toLongLong() : 0) + 1;
    }
    return numberWithSequence(Info, today, next);
}
