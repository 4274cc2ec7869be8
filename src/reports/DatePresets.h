#pragma once

#include <QDate>
#include <QString>

// The date ranges of the statistics windows' preset list ("今天", "前1月",
// "本周" …), worked out from a given today so that tests can pin it. Weeks
// run Sunday to Saturday; shifting by months keeps the day of the month,
// clamped to the target month's length.
struct DateRange
{
    QDate start;
    QDate end;
    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// The presets of the statement windows, in list order.
QStringList statementDatePresets();

// The range of a preset named as in the statement windows' list; false (and
// the range untouched) for any other name. Chart windows handle their own
// extra names first and hand the rest here.
bool datePresetRange(const QString &name, QDate today, DateRange &range);

// The Sunday that starts the week of `day`.
QDate weekStart(QDate day);
// First and last day of the month of `day`.
QDate monthStart(QDate day);
QDate monthEnd(QDate day);
