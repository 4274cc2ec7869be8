// Paths measured as whole processes: start-up to the account-set window, and
// the peak memory of the list and statement windows, each in a process of
// its own so that their peaks do not mix.

#include "BenchPaths.h"
#include "BenchSetup.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <ctime>

QDate statementMonthStart(QDate lastDay);

namespace {

// The parent subtracts its own readings from the helpers' shown_ns values, so both must come from
// the same monotonic clock.
qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct HelperRun
{
    bool ok = false;
    qint64 startNs = 0;
    qint64 endNs = 0;
    QMap<QString, QString> values;
    QString error;
};

// Runs this executable with `args` and waits up to timeoutMs. On timeout it kills the child and
// reports only an error. Every key=value pair on stdout goes into `values`, and a repeated key
// keeps its last value. A run counts as ok only with a normal exit, exit code 0 and no "error"
// key. Otherwise the helper's own error text is used, or the exit code with the first 300
// characters of stderr.
HelperRun runHelper(const BenchContext &ctx, const QStringList &args, int timeoutMs)
{
    HelperRun run;
    QProcess p;
    p.setProgram(ctx.selfPath);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Taken before start(), so each time includes creating the process.
    run.startNs = monotonicNs();
    p.start();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        run.error = QStringLiteral("helper %1 did not finish").arg(args.value(0));
        return run;
    }
    run.endNs = monotonicNs();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // A value ends at the first whitespace, so a value with spaces keeps only its first word.
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(\\S+)"));
    for (const QString &line : out.split(u'\n')) {
        auto it = pair.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            run.values[m.captured(1)] = m.captured(2);
        }
    }
    run.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !run.values.contains(QStringLiteral("error"));
    if (!run.ok)
        run.error = run.values.value(QStringLiteral("error"),
                                     QStringLiteral("exit code %1: %2")
                                         .arg(p.exitCode())
                                         .arg(QString::fromUtf8(p.readAllStandardError()).left(300)));
    return run;
}

double msBetween(qint64 from, qint64 to)
{
    // Nanoseconds to milliseconds; for example, 1,500,000 ns gives 1.5.
    return double(to - from) / 1e6;
}

QString mib(const QString &kib)
{
    // Helper values are KiB counts as text. A non-number becomes 0.
    return formatKiB(kib.toLongLong());
}

// The trivial helper runs first and the start-up helper second in every round. The first warmUp
// rounds are discarded. The trivial helper is the raw side, so the ratio compares against a bare
// Qt program.
void benchStartup(BenchContext &ctx)
{
    // A program folder of its own, as freshly installed: the shipped account set.
    const QString root = ctx.workDir + QStringLiteral("/startup");
    QString error;
    PathResult shown{QStringLiteral("Start-up"), QStringLiteral("process start to the account-set window"), {},
                     {0, 1000}, {}, {}};
    PathResult whole{QStringLiteral("Start-up"), QStringLiteral("whole process, closing at the account-set window"),
                     {}, {}, {}, {}};
    // If the folder cannot be made, only the `shown` row is added.
    if (!makeProgramFolder(root, &error)) {
        shown.timing.ok = false;
        shown.timing.error = error;
        ctx.add(shown);
        return;
    }
    const int runs = ctx.quick ? 1 : 9;
    const int warmUp = ctx.quick ? 0 : 2;
    for (int i = 0; i < warmUp + runs; ++i) {
        const HelperRun trivial = runHelper(ctx, {QStringLiteral("--trivial-qt")}, 60000);
        const HelperRun app = runHelper(ctx, {QStringLiteral("--startup-helper"), root}, 60000);
        // The first failing helper ends the loop. Samples from earlier rounds stay, but the row is
        // marked failed.
        if (!trivial.ok || !app.ok) {
            shown.timing.ok = false;
            shown.timing.error = trivial.ok ? app.error : trivial.error;
            break;
        }
        if (i < warmUp)
            continue;
        shown.timing.raw.ms << msBetween(trivial.startNs, trivial.values.value(QStringLiteral("shown_ns")).toLongLong());
        shown.timing.app.ms << msBetween(app.startNs, app.values.value(QStringLiteral("shown_ns")).toLongLong());
        whole.timing.raw.ms << msBetween(trivial.startNs, trivial.endNs);
        whole.timing.app.ms << msBetween(app.startNs, app.endNs);
    }
    shown.note = QStringLiteral("offscreen; raw: a bare Qt application showing one widget");
    // `whole` shares the outcome of `shown`, since both come from the same runs.
    whole.timing.ok = shown.timing.ok;
    whole.timing.error = shown.timing.error;
    whole.note = QStringLiteral("raw: the bare Qt application to its exit");
    ctx.add(shown);
    ctx.add(whole);
}

void benchMemory(BenchContext &ctx)
{
    const QString program = ctx.programDir;
    // inRow and spread are passed to the list helper as its page-load counts: 100 each, or 3 and 2
    // in a quick run.
    const int inRow = ctx.quick ? 3 : 100;
    const int spread = ctx.quick ? 2 : 100;
    PathResult list{QStringLiteral("Memory"), QStringLiteral("list window paging through the notes"), {}, {}, {}, {}};
    // Each memory helper runs once with up to an hour to finish. Its single app sample is the
    // whole process time. There is no raw side, so no ratio.
    const HelperRun l = runHelper(ctx,
                                  {QStringLiteral("--list-memory"), program, QStringLiteral("bench"),
                                   QString::number(inRow), QString::number(spread)},
                                  3600 * 1000);
    list.timing.ok = l.ok;
    list.timing.error = l.error;
    if (l.ok) {
        list.timing.app.ms << msBetween(l.startNs, l.endNs);
        // Growth is the peak after paging minus the peak after the first page.
        const qint64 growth = l.values.value(QStringLiteral("paged_kib")).toLongLong()
                              - l.values.value(QStringLiteral("first_page_kib")).toLongLong();
        list.memory = QStringLiteral("peak %1 (signed in %2, first page %3)")
                          .arg(mib(l.values.value(QStringLiteral("paged_kib"))),
                               mib(l.values.value(QStringLiteral("signed_in_kib"))),
                               mib(l.values.value(QStringLiteral("first_page_kib"))));
        list.note = QStringLiteral("%1 page loads: %2 in a row, %3 spread over all %4 pages; peak grew %5 after "
                                   "the first page; time is the whole process")
                        .arg(l.values.value(QStringLiteral("loaded")))
                        .arg(inRow)
                        .arg(spread)
                        .arg(l.values.value(QStringLiteral("pages")), formatKiB(growth));
    }
    ctx.add(list);

    const QDate from = statementMonthStart(ctx.lastDay);
    // The last day is the day before the same date one month later, so a range starting on the 1st
    // covers exactly that calendar month.
    const QDate to = from.addMonths(1).addDays(-1);
    PathResult statement{QStringLiteral("Memory"), QStringLiteral("statement window holding one month of lines"),
                         {}, {}, {}, {}};
    const HelperRun s = runHelper(ctx,
                                  {QStringLiteral("--statement-memory"), program, QStringLiteral("bench"),
                                   from.toString(Qt::ISODate), to.toString(Qt::ISODate)},
                                  3600 * 1000);
    statement.timing.ok = s.ok;
    statement.timing.error = s.error;
    if (s.ok) {
        statement.timing.app.ms << msBetween(s.startNs, s.endNs);
        statement.memory = QStringLiteral("peak %1 (signed in %2), holding %3")
                               .arg(mib(s.values.value(QStringLiteral("peak_kib"))),
                                    mib(s.values.value(QStringLiteral("signed_in_kib"))),
                                    mib(s.values.value(QStringLiteral("rss_kib"))));
        statement.note = QStringLiteral("%1 rows; time is the whole process").arg(s.values.value(QStringLiteral("rows")));
    }
    ctx.add(statement);
}

} // namespace

void benchProcesses(BenchContext &ctx)
{
    // Start-up first, then the two memory helpers, each in a process of its own.
    benchStartup(ctx);
    benchMemory(ctx);
}
