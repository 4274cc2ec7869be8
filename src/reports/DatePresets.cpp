/*
 * Works out preset ranges from a given today: single days, spans from the week, month or year
 * start up to today, and 前N周/月/年 for N from 1 to 3, each a whole calendar week, month or year.
 */
#include "DatePresets.h"

#include <QStringList>

QStringList statementDatePresets()
{
    return {QStringLiteral("今天"),  QStringLiteral("昨天"),  QStringLiteral("前天"),  QStringLiteral("本月"),
            QStringLiteral("前1月"), QStringLiteral("前2月"), QStringLiteral("前3月"), QStringLiteral("本周"),
            QStringLiteral("前1周"), QStringLiteral("前2周"), QStringLiteral("前3周"), QStringLiteral("今年"),
            QStringLiteral("前1年"), QStringLiteral("前2年"), QStringLiteral("前3年")};
}

QDate weekStart(QDate day)
{
    // Qt counts Monday as 1 and Sunday as 7; our weeks begin on Sunday.
    return day.addDays(-(day.dayOfWeek() % 7));
}

QDate monthStart(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

QDate monthEnd(QDate day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

namespace {

// "前2月" with prefix "前" and unit "月" gives 2; 0 when the name is not of that form.
int countIn(const QString &name, QStringView unit)
{
    // Examples: "前2周" gives 2; "前4月" and "前10月" give 0, so datePresetRange returns false for them.
    if (name.size() != 3 || !name.startsWith(u'前') || !name.endsWith(unit))
        return 0;
    const int n = name.at(1).digitValue();
    return n >= 1 && n <= 3 ? n : 0;
}

} // namespace

bool datePresetRange(const QString &name, QDate today, DateRange &range)
{
    // An invalid today gives false and leaves the range untouched.
    if (!today.isValid())
        return false;
    if (name == u"今天") {
        range = {today, today};
    } else if (name == u"昨天") {
        range = {today.addDays(-1), today.addDays(-1)};
    } else if (name == u"前天") {
        range = {today.addDays(-2), today.addDays(-2)};
    } else if (name == u"本周") {
        range = {weekStart(today), today};
    } else if (name == u"本月") {
        range = {monthStart(today), today};
    } else if (name == u"今年") {
        range = {QDate(today.year(), 1, 1), today};
    } else if (const int weeks = countIn(name, u"周")) {
        const QDate start = weekStart(today.addDays(-7 * weeks));
        range = {start, start.addDays(6)};
    } else if (const int months = countIn(name, u"月")) {
        const QDate m = today.addMonths(-months);
        range = {monthStart(m), monthEnd(m)};
    } else if (const int years = countIn(name, u"年")) {
        const int year = today.addMonths(-12 * years).year();
        range = {QDate(year, 1, 1), QDate(year, 12, 31)};
    } else {
        return false;
    }
    return true;
}
