/*
 * Times benchmark steps and reads memory figures. measurePair and measureOne both go through
 * measure, which runs untimed warm-ups and then timed runs. timeOnce records each timed run into a
 * Samples list for its side, and Samples then gives the quantiles and the text for the results.
 * The memory helpers read the kernel's per-process status file. The format helpers turn
 * milliseconds and KiB into short text.
 */
#include "BenchMeasure.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

// Interpolates linearly between sorted samples. For 10, 20, 30, 40 and q = 0.25, at = 0.75, so the
// result is 10 + 10 × 0.75 = 17.5. An empty list gives 0.
double Samples::quantile(double q) const
{
    if (ms.isEmpty())
        return 0;
    QList<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double at = q * double(sorted.size() - 1);
    const auto low = qsizetype(at);
    // Clamped so q = 1 uses the last sample for both ends.
    const qsizetype high = std::min(low + 1, sorted.size() - 1);
    const double part = at - double(low);
    return sorted[low] + (sorted[high] - sorted[low]) * part;
}

double Samples::min() const
{
    return ms.isEmpty() ? 0 : *std::min_element(ms.begin(), ms.end());
}

double Samples::max() const
{
    return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

// The median with the 25th to 75th percentile range, or a dash when nothing was measured.
QString Samples::describe() const
{
    if (ms.isEmpty())
        return QStringLiteral("—");
    return formatMs(median()) + QStringLiteral(" (") + formatMs(quantile(0.25)) + QStringLiteral("–")
           + formatMs(quantile(0.75)) + u')';
}

// Wall time of one call in milliseconds, taken from nanoseconds. The step's own success goes to
// *ok.
double timeOnce(const Step &step, bool *ok)
{
    QElapsedTimer clock;
    clock.start();
    *ok = step();
    return double(clock.nsecsElapsed()) / 1e6;
}

namespace {

// Warm-up runs call both sides untimed. Any failure on either side ends the measurement and names
// the side that failed.
PairResult measure(const Step &raw, const Step &app, const MeasureOptions &options)
{
    PairResult result;
    auto fail = [&](const char *side) {
        result.ok = false;
        result.error = QStringLiteral("%1 side failed").arg(QLatin1StringView(side));
        return result;
    };
    bool ok = true;
    for (int i = 0; i < options.warmUp; ++i) {
        if (raw) {
            timeOnce(raw, &ok);
            if (!ok)
                return fail("raw");
        }
        timeOnce(app, &ok);
        if (!ok)
            return fail("app");
    }
    QElapsedTimer budget;
    budget.start();
    // At least minRuns and at most maxRuns timed runs. Past minRuns, it stops once budgetMs has
    // passed since the warm-ups ended.
    for (int i = 0; i < options.maxRuns; ++i) {
        if (i >= options.minRuns && double(budget.elapsed()) >= options.budgetMs)
            break;
        // Alternates which side runs first, so each side gets the same share of effects from
        // running second. With no raw step, only app is timed.
        const bool appFirst = i % 2 == 1;
        if (appFirst) {
            result.app.ms << timeOnce(app, &ok);
            if (!ok)
                return fail("app");
        }
        if (raw) {
            result.raw.ms << timeOnce(raw, &ok);
            if (!ok)
                return fail("raw");
        }
        if (!appFirst) {
            result.app.ms << timeOnce(app, &ok);
            if (!ok)
                return fail("app");
        }
    }
    return result;
}

// Reads a line such as "VmHWM:   12345 kB" and returns 12345. Returns 0 when the file or the key
// is missing.
qint64 statusKiB(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

PairResult measurePair(const Step &raw, const Step &app, const MeasureOptions &options)
{
    return measure(raw, app, options);
}

PairResult measureOne(const Step &app, const MeasureOptions &options)
{
    return measure(Step(), app, options);
}

qint64 peakRssKiB()
{
    return statusKiB("VmHWM");
}

qint64 currentRssKiB()
{
    return statusKiB("VmRSS");
}

// Writing 5 to clear_refs resets the peak RSS, so a later peakRssKiB measures from this point.
bool resetPeakRss()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write("5") == 1;
}

// Uses fewer decimals as values grow: 1234.5 gives "1.23 s" and 56.78 gives "56.8 ms".
QString formatMs(double ms)
{
    if (ms >= 1000)
        return QString::number(ms / 1000, 'f', 2) + QStringLiteral(" s");
    if (ms >= 100)
        return QString::number(ms, 'f', 0) + QStringLiteral(" ms");
    if (ms >= 10)
        return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
    if (ms >= 1)
        return QString::number(ms, 'f', 2) + QStringLiteral(" ms");
    return QString::number(ms, 'f', 3) + QStringLiteral(" ms");
}

// Steps up at 1024 and 1024 × 1024 KiB: 1536 gives "1.5 MiB".
QString formatKiB(qint64 kib)
{
    if (kib >= 1024 * 1024)
        return QString::number(double(kib) / (1024 * 1024), 'f', 2) + QStringLiteral(" GiB");
    if (kib >= 1024)
        return QString::number(double(kib) / 1024, 'f', 1) + QStringLiteral(" MiB");
    return QString::number(kib) + QStringLiteral(" KiB");
}
