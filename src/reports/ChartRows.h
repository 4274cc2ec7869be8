#pragma once

#include "platform/dataset/DataPacket.h"

#include <QDate>
#include <QStringList>

#include <optional>

struct DateRange;
class TCols_zo;

// What a sales chart totals by. It decides the preset list, the inner
// statement, and which entries without sales are filled in with 0.
enum class ChartKind { Day, Month, Year, Handler, Customer, ProductName, Product };

// The preset list of a chart window, in list order, and the one selected
// when the window opens.
QStringList chartDatePresets(ChartKind kind);
QString chartInitialPreset(ChartKind kind);
// The range of a preset of that window: the chart's own names first (近5天,
// 近3个月, 近3年 …, and the monthly chart's whole-year 今年), then the
// statement names of DatePresets. False for a name not in the window's list.
bool chartDatePresetRange(ChartKind kind, const QString &name, QDate today, DateRange &range);

// Why a period chart refuses the range start..end, or "" when it may be
// drawn: one row and one point per day of a thousand-year range would hang
// the window. By day up to 3660 days (ten years), by month up to 1200
// months, by year up to 100 years; charts by name have no limit.
QString chartRangeRefusal(ChartKind kind, QDate start, QDate end);

// The grouping statement around the filter clause, and the column the chart
// labels its points with.
struct ChartQuery
{
    QString prefix;     // "(select ywrq rq, sum(je) xsje from "
    QString suffix;     // " group by ywrq) order by rq"
    QString labelField; // "rq"
};
ChartQuery chartQuery(ChartKind kind);
// The layout's column list + " from " + prefix + table + filter + suffix.
QString chartSelectSql(const TCols_zo &layout, ChartKind kind, const QString &table, const QString &tiaoJian);

// "2011年3月" and "2011年", as the monthly and yearly statements label them.
QString monthLabel(QDate day);
QString yearLabel(QDate day);
// Where a period label stands in the calendar: a Julian day (by day), a
// month count year*12+month-1 (by month), a year (by year). Nothing for a
// value that is no such label, or for a kind that is not a period.
std::optional<qint64> periodKey(ChartKind kind, const QVariant &label);

// Gives a period chart's rows one row per day, month or year of the range
// start..end, in calendar order: the loaded rows where they are, a row with
// amount 0 for every period without one. The statement orders month labels
// as text (2011年10月 before 2011年2月); this puts them right. Rows outside
// the range or without a readable label keep their calendar place, unreadable
// ones last. One pass over the rows and the periods.
void fillPeriods(DataPacket &rows, ChartKind kind, QDate start, QDate end);

// Adds a row (name, 0) for each name of the list that no row carries,
// compared without regard to letter case, in list order. The added rows go
// before the first row with a positive amount, so amounts still ascend.
void fillNames(DataPacket &rows, const QStringList &names, const QString &labelField);
