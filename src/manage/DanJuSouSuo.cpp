/*
 * Turns the search controls' choices into SQL where-clauses and computes date ranges for period
 * names. quickSearchField lists the allowed relations per data type. quickSearchFilter uses that
 * same list to accept only those relations before writing them into SQL. multiSearchFilter joins
 * the switched-on conditions of the multi-condition panel with "and". periodRange maps entries
 * from listPeriodNames or batchPeriodNames to a start and end date, with weeks starting on Sunday.
 */
#include "DanJuSouSuo.h"

#include "data/SuJuKuCaoZuo.h"
#include "platform/dataset/Format.h"

#include <QRegularExpression>

std::optional<TKuaiSuZiDuan> quickSearchField(TSuJuLeiXin_zo type)
{
    const QStringList text{QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"),
                           QStringLiteral("不等于")};
    // Index 2 of the comparison list is "=", which numbers and dates start on.
    const QStringList compare{QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")};
    switch (type) {
    case sjlxWb:
        return TKuaiSuZiDuan{text, 0, TKuaiSuZiDuan::TextBox};
    case sjlxLj:
        // Booleans have two fixed relations and a disabled text box, since no value is typed.
        return TKuaiSuZiDuan{{QStringLiteral("=真"), QStringLiteral("=假")}, 0, TKuaiSuZiDuan::DisabledTextBox};
    case sjlxZs:
    case sjlxXs:
        return TKuaiSuZiDuan{compare, 2, TKuaiSuZiDuan::TextBox};
    case sjlxRq:
        return TKuaiSuZiDuan{compare, 2, TKuaiSuZiDuan::DatePicker};
    case sjlxRqsj:
        return TKuaiSuZiDuan{compare, 2, TKuaiSuZiDuan::DateTimePicker};
    }
    // A type outside the switch gives no field, which callers report as an unknown type.
    return std::nullopt;
}

bool isPlainNumber(const QString &text)
{
    // This accepts "12", "-3.5", ".5" and "1e3". It rejects "", "1,000" and "0x1F".
    static const QRegularExpression numeral(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return numeral.match(text).hasMatch();
}

std::optional<QString> relationPart(const QString &relation, const QString &value)
{
    if (relation == u"包含")
        return QStringLiteral(" like ") + QuotedStr(u'%' + value + u'%');
    if (relation == u"不包含")
        return QStringLiteral(" not like ") + QuotedStr(u'%' + value + u'%');
    if (relation == u"等于")
        return QStringLiteral(" = ") + QuotedStr(value);
    if (relation == u"不等于")
        return QStringLiteral(" <> ") + QuotedStr(value);
    return std::nullopt;
}

std::optional<QString> quickSearchFilter(const TColInfo_zo &col, const QString &relation, const QString &text,
                                         const QDateTime &picked)
{
    const QString where = QStringLiteral(" where ");
    const QString &f = col.DbZdm;
    // Relations are written into the SQL, so only the list's own entries pass.
    const std::optional<TKuaiSuZiDuan> field = quickSearchField(col.Sjlx);
    if (!field)
        return std::nullopt;
    switch (col.Sjlx) {
    case sjlxZs:
    case sjlxXs: {
        const QString v = text.trimmed();
        // Numbers go into the SQL unquoted, so both the numeral check and the relation check must
        // pass.
        if (!isPlainNumber(v) || !field->relations.contains(relation))
            return std::nullopt;
        return where + u' ' + f + u' ' + relation + u' ' + v;
    }
    case sjlxRq:
        if (!field->relations.contains(relation))
            return std::nullopt;
        // The picked date is written as a quoted string after the chosen comparison.
        return where + u' ' + f + u' ' + relation + u' ' + QuotedStr(formatDate(u"yyyy-mm-dd", picked.date()));
    case sjlxRqsj:
        if (!field->relations.contains(relation))
            return std::nullopt;
        return where + u' ' + f + u' ' + relation + u' '
               + QuotedStr(formatDateTime(u"yyyy-mm-dd hh:nn:ss", picked));
    case sjlxWb: {
        // Untrimmed: spaces the person typed are part of what is looked for.
        if (relation == u"包含")
            return where + u' ' + f + QStringLiteral(" like ") + QuotedStr(u'%' + text + u'%');
        if (relation == u"不包含")
            return where + u' ' + f + QStringLiteral(" not like ") + QuotedStr(u'%' + text + u'%');
        if (relation == u"等于")
            return where + u' ' + f + QStringLiteral(" = ") + QuotedStr(text);
        if (relation == u"不等于")
            return where + u' ' + f + QStringLiteral(" <> ") + QuotedStr(text);
        return std::nullopt;
    }
    case sjlxLj:
        if (relation == u"=真")
            return where + f + QStringLiteral(" = 1");
        if (relation == u"=假")
            return where + f + QStringLiteral(" = 0");
        return std::nullopt;
    }
    return std::nullopt;
}

bool TDuoTiaoJian::isEmpty() const
{
    // A date condition counts only when both ends are set.
    return !YiDaYin && !YiZuoFei && !YiRuZang && !KeHuMin && !JinSouRen && !LuRuYuan && !(Q && Z);
}

QString multiSearchFilter(const TDuoTiaoJian &c, bool *badRelation)
{
    if (badRelation)
        *badRelation = false;
    QStringList parts;
    if (c.YiDaYin)
        parts << QStringLiteral(" (ydy = ") + (*c.YiDaYin ? u'1' : u'0') + u')';
    // The meanings flip here: "voided" is true selects yx = 0, and false selects yx = 1.
    if (c.YiZuoFei)
        parts << QStringLiteral(" (yx =") + (*c.YiZuoFei ? u'0' : u'1') + u')';
    if (c.YiRuZang)
        parts << QStringLiteral(" (yrz =") + (*c.YiRuZang ? u'1' : u'0') + u')';
    auto text = [&](const char16_t *column, const std::optional<TDuoTiaoJian::Text> &row) {
        if (!row)
            return;
        const std::optional<QString> part = relationPart(row->relation, row->value);
        // An unknown relation only raises the flag; btn18Click shows a tip for it.
        if (!part && badRelation)
            *badRelation = true;
        parts << u'(' + QString::fromUtf16(column) + u' ' + part.value_or(QString()) + u')';
    };
    text(u"khmc", c.KeHuMin);
    text(u"jsr", c.JinSouRen);
    text(u"lry", c.LuRuYuan);
    // between includes both end dates.
    if (c.Q && c.Z)
        parts << QStringLiteral(" (ywrq between ") + QuotedDate(*c.Q) + QStringLiteral(" and ") + QuotedDate(*c.Z)
                     + u')';
    // No conditions give an empty text, so the list query has no where.
    if (parts.isEmpty())
        return QString();
    return QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

QStringList listPeriodNames()
{
    return {QStringLiteral("今天"),  QStringLiteral("昨天"),  QStringLiteral("前天"),  QStringLiteral("本月"),
            QStringLiteral("前1月"), QStringLiteral("前2月"), QStringLiteral("前3月"), QStringLiteral("本周"),
            QStringLiteral("前1周"), QStringLiteral("前2周"), QStringLiteral("前3周"), QStringLiteral("今年"),
            QStringLiteral("前1年"), QStringLiteral("前2年"), QStringLiteral("前3年")};
}

QStringList batchPeriodNames()
{
    return {QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("本月"), QStringLiteral("上月"),
            QStringLiteral("本周"), QStringLiteral("上周"), QStringLiteral("今年"), QStringLiteral("去年")};
}

namespace {

QDate sundayOf(QDate day)
{
    // Weeks start on Sunday. Monday (1) steps back one day, and Sunday (7 % 7 = 0) stays put.
    return day.addDays(-(day.dayOfWeek() % 7)); // Qt: Monday 1 … Sunday 7
}

// "前2月" → 2 for the prefix 前 and the unit 月.
int countBack(const QString &entry, QChar unit)
{
    // "前2月" with unit 月 gives 2. "前4月", "前2周" with 月, or any other shape give 0.
    if (entry.size() != 3 || !entry.startsWith(u'前') || entry.at(2) != unit)
        return 0;
    const int n = entry.at(1).digitValue();
    return n >= 1 && n <= 3 ? n : 0;
}

} // namespace

bool periodRange(const QString &entry, const QDateTime &now, QDate *q, QDate *z)
{
    const QDate today = now.date();
    QDate from;
    QDate to;
    int weeks = countBack(entry, u'周');
    int months = countBack(entry, u'月');
    int years = countBack(entry, u'年');
    // "上周", "上月" and "去年" are the same as "前1周", "前1月" and "前1年".
    if (entry == u"上周")
        weeks = 1;
    else if (entry == u"上月")
        months = 1;
    else if (entry == u"去年")
        years = 1;

    if (entry == u"今天") {
        from = to = today;
    } else if (entry == u"昨天") {
        from = to = today.addDays(-1);
    } else if (entry == u"前天") {
        from = to = today.addDays(-2);
    } else if (entry == u"本周") {
        from = sundayOf(today);
        to = today;
    } else if (entry == u"本月") {
        from = QDate(today.year(), today.month(), 1);
        to = today;
    } else if (entry == u"今年") {
        from = QDate(today.year(), 1, 1);
        to = today;
    } else if (weeks > 0) {
        // One week back goes 7 days earlier, then to that day's Sunday, and ends six days later on
        // Saturday.
        from = sundayOf(today.addDays(-7 * weeks));
        to = from.addDays(6);
    } else if (months > 0) {
        // Only the year and month of m are used, so clamping the day does not matter. The range is
        // that whole month.
        const QDate m = today.addMonths(-months); // clamps the day to the month
        from = QDate(m.year(), m.month(), 1);
        to = QDate(m.year(), m.month(), m.daysInMonth());
    } else if (years > 0) {
        // Going back 12 months per year keeps the month and changes only the year.
        const int year = today.addMonths(-12 * years).year();
        from = QDate(year, 1, 1);
        to = QDate(year, 12, 31);
    } else {
        // An unknown entry returns false, and *q and *z stay untouched.
        return false;
    }
    *q = from;
    *z = to;
    return true;
}
