/*
 * Supplies the sales charts with their date presets, range limits and SQL, and pads query results
 * so that no period or name is missing. A chart kind picks its preset list and initial preset;
 * chartDatePresetRange turns a preset into dates, and chartRangeRefusal caps the range's size.
 * chartSelectSql wraps the table in a subquery that sums je per label. fillPeriods then adds zero
 * rows for missing days, months or years, and fillNames does the same for missing names. Each
 * period is keyed by an integer (Julian day, year*12+month-1, or year); that key both parses
 * labels back and builds new ones.
 */
#include "ChartRows.h"

#include "data/ZoCols.h"
#include "platform/dataset/Format.h"
#include "reports/DatePresets.h"

#include <QSet>

#include <algorithm>

QStringList chartDatePresets(ChartKind kind)
{
    const QStringList weeksMonthsYears{
        QStringLiteral("本月"),  QStringLiteral("前1月"), QStringLiteral("前2月"), QStringLiteral("前3月"),
        QStringLiteral("本周"),  QStringLiteral("前1周"), QStringLiteral("前2周"), QStringLiteral("前3周"),
        QStringLiteral("今年"),  QStringLiteral("前1年"), QStringLiteral("前2年"), QStringLiteral("前3年")};
    const QStringList lastDays{QStringLiteral("近5天"), QStringLiteral("近15天"), QStringLiteral("近30天")};
    switch (kind) {
    case ChartKind::Day:
        // The day chart offers only the "近N天" presets and the week, month and year presets,
        // without 今天 and 昨天.
        return lastDays + weeksMonthsYears;
    case ChartKind::Month:
        return {QStringLiteral("近3个月"), QStringLiteral("近6个月"), QStringLiteral("近1年"),
                QStringLiteral("近3年"),   QStringLiteral("近6年"),   QStringLiteral("今年"),
                QStringLiteral("前1年"),   QStringLiteral("前2年"),   QStringLiteral("前3年")};
    case ChartKind::Year:
        return {QStringLiteral("近3年"), QStringLiteral("近5年"), QStringLiteral("近10年")};
    case ChartKind::Handler:
    case ChartKind::Customer:
    case ChartKind::ProductName:
    case ChartKind::Product:
        break;
    }
    // The four kinds grouped by name fall through to the fullest list.
    return QStringList{QStringLiteral("今天"), QStringLiteral("昨天")} + lastDays + weeksMonthsYears;
}

QString chartInitialPreset(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Day:
        return QStringLiteral("近15天");
    case ChartKind::Month:
        return QStringLiteral("近6个月");
    case ChartKind::Year:
        return QStringLiteral("近5年");
    case ChartKind::Handler:
    case ChartKind::Customer:
    case ChartKind::ProductName:
    case ChartKind::Product:
        break;
    }
    return QStringLiteral("前1月");
}

bool chartDatePresetRange(ChartKind kind, const QString &name, QDate today, DateRange &range)
{
    // A name outside this kind's list is refused, even when datePresetRange would know it; for
    // example 近5年 for the day chart.
    if (!today.isValid() || !chartDatePresets(kind).contains(name))
        return false;
    // "近N天": the last N days, today included.
    static const struct
    {
        const char16_t *name;
        int days;
    } lastDays[] = {{u"近5天", 5}, {u"近15天", 15}, {u"近30天", 30}};
    for (const auto &p : lastDays) {
        if (name == QStringView(p.name)) {
            // For 近5天, addDays(-4) gives five days that end today.
            range = {today.addDays(1 - p.days), today};
            return true;
        }
    }
    if (kind == ChartKind::Month) {
        // "近…": that many calendar months, this one included.
        static const struct
        {
            const char16_t *name;
            int months;
        } lastMonths[] = {{u"近3个月", 3}, {u"近6个月", 6}, {u"近1年", 12}, {u"近3年", 36}, {u"近6年", 72}};
        for (const auto &p : lastMonths) {
            if (name == QStringView(p.name)) {
                // For 近3个月, addMonths(-2) goes back two months; the range runs from that month's
                // first day to the last day of the current month.
                range = {monthStart(today.addMonths(1 - p.months)), monthEnd(today)};
                return true;
            }
        }
        // The monthly chart's "今年" is the whole year, so that every month shows.
        if (name == u"今年") {
            // For the other kinds, 今年 falls through to datePresetRange below.
            range = {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
            return true;
        }
    }
    if (kind == ChartKind::Year) {
        static const struct
        {
            const char16_t *name;
            int years;
        } lastYears[] = {{u"近3年", 3}, {u"近5年", 5}, {u"近10年", 10}};
        for (const auto &p : lastYears) {
            if (name == QStringView(p.name)) {
                // For 近3年, the range starts on 1 January two years back and ends on 31 December of
                // this year.
                range = {QDate(today.year() + 1 - p.years, 1, 1), QDate(today.year(), 12, 31)};
                return true;
            }
        }
    }
    // All remaining names are resolved by the shared presets, including 今天, 本周, 前N月 and the other
    // kinds' 今年.
    return datePresetRange(name, today, range);
}

QString chartRangeRefusal(ChartKind kind, QDate start, QDate end)
{
    // An invalid or reversed range is not refused here; the empty string means no refusal.
    if (!start.isValid() || !end.isValid() || end < start)
        return QString();
    switch (kind) {
    case ChartKind::Day:
        // daysTo plus one counts both ends, so a range from today to today is one day.
        if (start.daysTo(end) + 1 > 3660)
            return QStringLiteral("日期范围太长：日报表最多统计3660天（约10年），请缩小日期范围！");
        break;
    case ChartKind::Month:
        // The year difference is widened before multiplying. For example, January to December of
        // the same year gives 0*12+12-1+1 = 12 months.
        if ((qint64(end.year()) - start.year()) * 12 + end.month() - start.month() + 1 > 1200)
            return QStringLiteral("日期范围太长：月报表最多统计1200个月（100年），请缩小日期范围！");
        break;
    case ChartKind::Year:
        if (end.year() - start.year() + 1 > 100)
            return QStringLiteral("日期范围太长：年报表最多统计100年，请缩小日期范围！");
        break;
    case ChartKind::Handler:
    case ChartKind::Customer:
    case ChartKind::ProductName:
    case ChartKind::Product:
        break;
    }
    return QString();
}

// The prefix opens a subquery that sums je per label, the table and the condition go in between,
// and the suffix closes the subquery and orders it. The name kinds order by amount ascending and
// then by label, which fillNames relies on when it inserts zero rows.
ChartQuery chartQuery(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Day:
        return {QStringLiteral("(select ywrq rq, sum(je) xsje from "), QStringLiteral(" group by ywrq) order by rq"),
                QStringLiteral("rq")};
    case ChartKind::Month:
        // These labels are built without zero padding, so fillPeriods puts the rows into calendar
        // order by parsing them with monthKey.
        return {QStringLiteral("(select extract(Year from ywrq) || '年' || extract(month from ywrq) || '月' rq, "
                               "sum(je) xsje from "),
                QStringLiteral(" group by extract(Year from ywrq) || '年' || extract(month from ywrq) || '月') "
                               "order by rq"),
                QStringLiteral("rq")};
    case ChartKind::Year:
        return {QStringLiteral("(select extract(Year from ywrq) || '年' rq, sum(je) xsje from "),
                QStringLiteral(" group by extract(Year from ywrq) || '年') order by rq"), QStringLiteral("rq")};
    case ChartKind::Handler:
        return {QStringLiteral("(select jsr, sum(je) xsje from "),
                QStringLiteral(" group by jsr) order by xsje asc, jsr asc"), QStringLiteral("jsr")};
    case ChartKind::Customer:
        return {QStringLiteral("(select khmc, sum(je) xsje from "),
                QStringLiteral(" group by khmc) order by xsje asc, khmc asc"), QStringLiteral("khmc")};
    case ChartKind::ProductName:
        return {QStringLiteral("(select spmc, sum(je) xsje from "),
                QStringLiteral(" group by spmc) order by xsje asc, spmc asc"), QStringLiteral("spmc")};
    case ChartKind::Product:
        break;
    }
    // Product groups by two columns, but its label field is spmc alone.
    return {QStringLiteral("(select spmc, xhgg, sum(je) xsje from "),
            QStringLiteral(" group by spmc, xhgg) order by xsje asc, spmc asc, xhgg asc"), QStringLiteral("spmc")};
}

QString chartSelectSql(const TCols_zo &layout, ChartKind kind, const QString &table, const QString &tiaoJian)
{
    const ChartQuery q = chartQuery(kind);
    // tiaoJian lands inside the subquery, after the table and before group by.
    return layout.GetSql() + QStringLiteral(" from ") + q.prefix + table + tiaoJian + q.suffix;
}

QString monthLabel(QDate day)
{
    // Uses the same shape as the SQL month labels, so monthKey can parse it back.
    return formatDate(u"yyyy年m月", day);
}

QString yearLabel(QDate day)
{
    return formatDate(u"yyyy年", day);
}

namespace {

constexpr qint64 kAmountUnitsZero = 0;

// The leading digits of `text` from `from` on; -1 when there are none.
int digitsAt(QStringView text, qsizetype &from)
{
    // Reads at most six digits. A longer run stops after six, and the caller then finds a digit
    // where it needs 年, so it rejects the label.
    const qsizetype begin = from;
    int value = 0;
    while (from < text.size() && text[from].isDigit() && from - begin < 6)
        value = value * 10 + text[from++].digitValue();
    return from == begin ? -1 : value;
}

std::optional<qint64> monthKey(QStringView text)
{
    qsizetype at = 0;
    const int year = digitsAt(text, at);
    if (year < 0 || at >= text.size() || text[at] != u'年')
        return std::nullopt;
    ++at;
    const int month = digitsAt(text, at);
    // at + 1 must equal the length, so 月 has to be the last character.
    if (month < 1 || month > 12 || at + 1 != text.size() || text[at] != u'月')
        return std::nullopt;
    // For example, 2024年3月 gives 2024*12+2 = 24290.
    return qint64(year) * 12 + month - 1;
}

std::optional<qint64> yearKey(QStringView text)
{
    qsizetype at = 0;
    const int year = digitsAt(text, at);
    if (year < 0 || at + 1 != text.size() || text[at] != u'年')
        return std::nullopt;
    return year;
}

// The label of the period at a key, typed like the label column.
QVariant periodLabel(ChartKind kind, qint64 key, FieldType labelType)
{
    if (kind == ChartKind::Day) {
        // The label follows the column's type: a date, a datetime at the start of the day, or
        // ISO-style text.
        const QDate day = QDate::fromJulianDay(key);
        if (labelType == FieldType::Date)
            return day;
        if (labelType == FieldType::DateTime)
            return day.startOfDay();
        return formatDate(u"yyyy-mm-dd", day);
    }
    if (kind == ChartKind::Month)
        return monthLabel(QDate(int(key / 12), int(key % 12) + 1, 1));
    return yearLabel(QDate(int(key), 1, 1));
}

std::optional<qint64> keyOf(ChartKind kind, QDate day)
{
    switch (kind) {
    case ChartKind::Day:
        return day.toJulianDay();
    case ChartKind::Month:
        // Uses the same scheme as monthKey and yearKey, so the keys of the range line up with the
        // keys parsed from labels.
        return qint64(day.year()) * 12 + day.month() - 1;
    case ChartKind::Year:
        return day.year();
    default:
        return std::nullopt;
    }
}

QVariant zeroAmount(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QVariant::fromValue(qint64(0));
    case FieldType::Float:
        return 0.0;
    default:
        // Any type other than integer or float gets a zero Decimal.
        return QVariant::fromValue(Decimal::fromUnits(kAmountUnitsZero));
    }
}

QVariantList zeroRow(const DataPacket &rows, int labelField, const QVariant &label, int amountField)
{
    // Fields other than the label and the amount stay as invalid QVariants.
    QVariantList row(rows.fields.size());
    row[labelField] = label;
    if (amountField >= 0)
        row[amountField] = zeroAmount(rows.fields.at(amountField).type);
    return row;
}

bool isPositive(const QVariant &v)
{
    // Invalid, null, zero and negative amounts all count as not positive.
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>() > Decimal();
    return v.toDouble() > 0;
}

} // namespace

std::optional<qint64> periodKey(ChartKind kind, const QVariant &label)
{
    if (!label.isValid() || label.isNull())
        return std::nullopt;
    switch (kind) {
    case ChartKind::Day: {
        QDate day;
        if (label.typeId() == QMetaType::QDate)
            day = label.toDate();
        else if (label.typeId() == QMetaType::QDateTime)
            day = label.toDateTime().date();
        else
            day = QDate::fromString(label.toString(), Qt::ISODate);
        return day.isValid() ? std::optional<qint64>(day.toJulianDay()) : std::nullopt;
    }
    case ChartKind::Month:
        return monthKey(label.toString());
    case ChartKind::Year:
        return yearKey(label.toString());
    default:
        return std::nullopt;
    }
}

void fillPeriods(DataPacket &rows, ChartKind kind, QDate start, QDate end)
{
    const int labelField = rows.fieldIndex(chartQuery(kind).labelField);
    const int amountField = rows.fieldIndex(u"xsje");
    const std::optional<qint64> first = keyOf(kind, start);
    const std::optional<qint64> last = keyOf(kind, end);
    // Without a label column or a valid range, the rows stay as they are.
    if (labelField < 0 || !first || !last || !start.isValid() || !end.isValid())
        return;
    const FieldType labelType = rows.fields.at(labelField).type;

    // Each period's row; anything else is a stray, ordered by its key below.
    const qint64 periods = std::max<qint64>(0, *last - *first + 1);
    QList<int> rowOfPeriod(periods, -1);
    QList<int> strays;
    for (int r = 0; r < rows.rows.size(); ++r) {
        const std::optional<qint64> key = periodKey(kind, rows.rows[r].value(labelField));
        const qint64 slot = key ? *key - *first : -1;
        // Only the first row of a period takes its slot; later rows with the same period become
        // strays. For example, with the range starting in January, a label for March of that year
        // lands in slot 2.
        if (key && slot >= 0 && slot < periods && rowOfPeriod[slot] < 0)
            rowOfPeriod[slot] = r;
        else
            strays << r;
    }

    QList<QVariantList> ordered;
    ordered.reserve(periods + strays.size());
    for (qint64 slot = 0; slot < periods; ++slot) {
        const int r = rowOfPeriod[slot];
        // A missing period gets a zero row labelled by periodLabel, typed like the label column.
        ordered << (r >= 0 ? rows.rows[r]
                           : zeroRow(rows, labelField, periodLabel(kind, *first + slot, labelType), amountField));
    }
    if (!strays.isEmpty()) {
        // Not from this product's statements; keep them, in calendar place, unreadable ones last.
        for (int r : std::as_const(strays))
            ordered << rows.rows[r];
        // Rows with a readable key sort by that key, and unreadable rows rank after all of them.
        // stable_sort keeps equal keys in their current order, so a duplicate follows its period's
        // row.
        const auto rank = [kind, labelField](const QVariantList &row) {
            const std::optional<qint64> key = periodKey(kind, row.value(labelField));
            return key ? std::pair<int, qint64>(0, *key) : std::pair<int, qint64>(1, 0);
        };
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&rank](const QVariantList &a, const QVariantList &b) { return rank(a) < rank(b); });
    }
    rows.rows = std::move(ordered);
}

void fillNames(DataPacket &rows, const QStringList &names, const QString &labelField)
{
    const int labelIndex = rows.fieldIndex(labelField);
    const int amountField = rows.fieldIndex(u"xsje");
    if (labelIndex < 0)
        return;
    // Comparison is case-folded, so a name that differs only in case is not added again, and a
    // name repeated in names is added once.
    QSet<QString> present;
    present.reserve(rows.rows.size() + names.size());
    for (const QVariantList &row : std::as_const(rows.rows))
        present.insert(row.value(labelIndex).toString().toCaseFolded());

    QList<QVariantList> added;
    for (const QString &name : names) {
        const QString folded = name.toCaseFolded();
        if (present.contains(folded))
            continue;
        present.insert(folded);
        added << zeroRow(rows, labelIndex, name, amountField);
    }
    if (added.isEmpty())
        return;
    // The statement orders by amount; zeros belong before the first positive amount.
    qsizetype at = rows.rows.size();
    if (amountField >= 0) {
        const auto firstPositive = std::find_if(rows.rows.cbegin(), rows.rows.cend(), [amountField](const QVariantList &row) {
            return isPositive(row.value(amountField));
        });
        // For example, with amounts -5, 0, 3, the zero rows are inserted at index 2, ahead of 3.
        at = firstPositive - rows.rows.cbegin();
    }
    // Opens a gap of the right size, then moves the new rows into it in their given order.
    rows.rows.insert(at, added.size(), QVariantList());
    std::move(added.begin(), added.end(), rows.rows.begin() + at);
}
