#include "BenchResults.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

#include <cstdio>

namespace {

const QString kIntro = QStringLiteral(
    "# Benchmark results\n\n"
    "Written by `scripts/bench.sh` (see bench/README.md); do not edit by hand. Each section is one run\n"
    "on one generated account set. *raw* is the SQL a path issues, run through a bare connection with\n"
    "every row fetched into a packet: the floor the program cannot beat. *app* is the path as a person\n"
    "triggers it: the data module's permission check, the same SQL, the packet into the window's client\n"
    "dataset and its grid. Times are medians with the interquartile range in brackets, after warm-up\n"
    "runs, raw and app taken alternately.\n");

QString escapeCell(QString s)
{
    s.replace(u'|', QStringLiteral("\\|"));
    s.replace(u'\n', u' ');
    return s;
}

QString fileText(const QString &path, const char *key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            const qsizetype colon = line.indexOf(':');
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
        }
    }
    return QString();
}

QString startMarker(int key)
{
    return QStringLiteral("<!-- results N=%1 -->").arg(key);
}

QString endMarker(int key)
{
    return QStringLiteral("<!-- end N=%1 -->").arg(key);
}

} // namespace

QString Target::text() const
{
    if (ratio > 0)
        return QStringLiteral("≤ ") + QString::number(ratio, 'f', 1);
    if (ms > 0)
        return QStringLiteral("< ") + formatMs(ms);
    return QStringLiteral("—");
}

double PathResult::ratio() const
{
    const double raw = timing.raw.median();
    return raw > 0 && !timing.app.ms.isEmpty() ? timing.app.median() / raw : 0;
}

QString PathResult::verdict() const
{
    if (!timing.ok)
        return QStringLiteral("failed");
    if (target.ratio > 0)
        return ratio() <= target.ratio ? QStringLiteral("met") : QStringLiteral("missed");
    if (target.ms > 0)
        return timing.app.median() < target.ms ? QStringLiteral("met") : QStringLiteral("missed");
    return QStringLiteral("—");
}

void BenchContext::add(const PathResult &r)
{
    results << r;
    std::printf("%-12s %-46s raw %-26s app %-26s ratio %-6s %s %s\n", qPrintable(r.group), qPrintable(r.name),
                qPrintable(r.timing.raw.describe()), qPrintable(r.timing.app.describe()),
                r.ratio() > 0 ? qPrintable(QString::number(r.ratio(), 'f', 2)) : "—", qPrintable(r.verdict()),
                qPrintable(r.timing.ok ? r.note : r.timing.error));
    std::fflush(stdout);
}

QString resultsSection(const RunInfo &info, const QList<PathResult> &results)
{
    const QLocale c = QLocale::c();
    QString s;
    s += startMarker(info.notes) + u'\n';
    s += QStringLiteral("## N = %1 notes\n\n").arg(c.toString(info.notes));
    s += QStringLiteral("- account set: %1 notes, %2 lines, seed %3\n")
             .arg(c.toString(info.notes), c.toString(info.lines))
             .arg(info.seed);
    s += QStringLiteral("- run: %1, %2 min, load average %3 before, %4 after")
             .arg(info.started)
             .arg(info.minutes, 0, 'f', 1)
             .arg(info.loadBefore, info.loadAfter);
    if (!info.label.isEmpty())
        s += QStringLiteral(", ") + info.label;
    s += u'\n';
    for (const QString &m : info.machine)
        s += QStringLiteral("- ") + m + u'\n';
    s += QStringLiteral("\n| group | path | raw | app | app ÷ raw | target | runs | memory | notes |\n"
                        "|---|---|---|---|---|---|---|---|---|\n");
    for (const PathResult &r : results) {
        const QString ratio = r.ratio() > 0 ? QString::number(r.ratio(), 'f', 2) : QStringLiteral("—");
        QString target = r.target.text();
        if (target != u"—")
            target += u' ' + r.verdict();
        const QString runs = QString::number(std::max(r.timing.app.ms.size(), r.timing.raw.ms.size()));
        s += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
                 .arg(escapeCell(r.group), escapeCell(r.name), r.timing.raw.describe(), r.timing.app.describe(),
                      r.timing.ok ? ratio : QStringLiteral("failed"), target, runs,
                      r.memory.isEmpty() ? QStringLiteral("—") : escapeCell(r.memory),
                      escapeCell(r.timing.ok ? r.note : r.timing.error));
    }
    s += endMarker(info.notes) + u'\n';
    return s;
}

bool writeResults(const QString &file, int sectionKey, const QString &section, QString *error)
{
    QString old;
    {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            old = QString::fromUtf8(f.readAll());
    }
    // Every section already there, by N; this run's replaces its own.
    QMap<int, QString> sections;
    static const QRegularExpression start(QStringLiteral("<!-- results N=(\\d+) -->"));
    auto it = start.globalMatch(old);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int key = m.captured(1).toInt();
        const QString end = endMarker(key);
        const qsizetype stop = old.indexOf(end, m.capturedStart());
        if (stop < 0)
            continue;
        sections[key] = old.mid(m.capturedStart(), stop + end.size() - m.capturedStart()) + u'\n';
    }
    sections[sectionKey] = section;
    QString text = kIntro;
    for (const QString &s : std::as_const(sections))
        text += u'\n' + s;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

QStringList machineFacts()
{
    QStringList facts;
    const QString cpu = fileText(QStringLiteral("/proc/cpuinfo"), "model name");
    facts << QStringLiteral("machine: %1, %2 logical cores, %3 memory")
                 .arg(cpu.isEmpty() ? QStringLiteral("unknown CPU") : cpu)
                 .arg(QThread::idealThreadCount())
                 .arg(formatKiB(fileText(QStringLiteral("/proc/meminfo"), "MemTotal").split(u' ').value(0).toLongLong()));
    facts << QStringLiteral("system: %1, kernel %2, Qt %3").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
                                                              QLatin1StringView(qVersion()));
    return facts;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return QString::fromLatin1(parts.value(0) + ' ' + parts.value(1) + ' ' + parts.value(2));
}
