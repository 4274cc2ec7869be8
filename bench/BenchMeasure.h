#pragma once

#include <QList>
#include <QString>

#include <functional>

// Wall-clock samples of one side of a path, in milliseconds.
struct Samples
{
    QList<double> ms;

    double median() const { return quantile(0.5); }
    double quantile(double q) const; // linear between order statistics; 0 without samples
    double min() const;
    double max() const;
    // "median (p25–p75)" in a readable unit.
    QString describe() const;
};

// How hard to try: warm-up runs, then pairs until at least minRuns were
// taken and either the time budget or maxRuns is spent.
struct MeasureOptions
{
    int warmUp = 2;
    int minRuns = 5;
    int maxRuns = 200;
    double budgetMs = 4000; // per path, both sides together
};

// One measured step; false means the run failed (the path is reported as failed).
using Step = std::function<bool()>;

struct PairResult
{
    Samples raw;
    Samples app;
    bool ok = true;
    QString error;
};

// Runs raw and app alternately (the order flips every pair, so neither side
// profits from the other's warm cache more often), after the warm-up.
PairResult measurePair(const Step &raw, const Step &app, const MeasureOptions &options);
// Only one side (a path without a raw query of its own).
PairResult measureOne(const Step &app, const MeasureOptions &options);

// The time of one call in milliseconds; *ok receives the step's result.
double timeOnce(const Step &step, bool *ok);

// Peak and current resident set of this process in KiB (VmHWM, VmRSS), 0 if unknown.
qint64 peakRssKiB();
qint64 currentRssKiB();
// Resets the peak to the current size (Linux: writes 5 to /proc/self/clear_refs);
// false when the kernel refuses, and then peaks cannot be separated.
bool resetPeakRss();

// Milliseconds to the nearest sensible unit: "0.42 ms", "18.3 ms", "1.27 s".
QString formatMs(double ms);
QString formatKiB(qint64 kib);
