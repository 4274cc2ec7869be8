// The benchmark harness: every path of the program beside the SQL it issues,
// on one generated account set, in one run.
//
//   orvane_bench --data <generated account-set folder> --work <scratch folder>
//                [--results bench/RESULTS.md] [--seed S] [--label text] [--quick]
//
// The account set is copied into a program folder under --work first, so the
// generated one stays as it was. --quick is a smoke run: one repetition of
// each path, small batches. The helper modes (--startup-helper, --trivial-qt,
// --list-memory, --statement-memory) are the harness's own child processes.

#include "BenchMeasure.h"
#include "BenchPaths.h"
#include "BenchResults.h"
#include "BenchSetup.h"

#include "app/ZuCuangKou.h"
#include "data/SuJuMuKuai.h"
#include "platform/firebird/FbConnection.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

namespace {

// Prints the message to stderr with the program's prefix and returns exit code 1, which run uses
// for setup errors.
int fail(const QString &message)
{
    std::fprintf(stderr, "orvane_bench: %s\n", qPrintable(message));
    return 1;
}

// Offscreen unless told otherwise, with the runtime folder Qt wants.
void headless()
{
    // Offscreen is set only when no platform is chosen, so a run can still be shown on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt expects the runtime folder to exist with owner-only access. When none is set, one is made
    // under the temp folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/orvane-bench-runtime");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}

// The first column of the first row as a number, or -1 when the query fails or returns no rows.
qint64 scalar(FbConnection &con, const QString &sql)
{
    DataPacket p;
    if (!con.query(sql, &p) || p.rows.isEmpty())
        return -1;
    return p.rows[0].value(0).toLongLong();
}

int run(int argc, char **argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);

    QString data;
    QString work;
    QString resultsFile;
    RunInfo info;
    bool quick = false;
    const QStringList args = app.arguments().mid(1);
    // A value option takes the next argument only when there is one. Otherwise it falls through to
    // the error, as any unknown argument does.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--data" && hasValue)
            data = args[++i];
        else if (a == u"--work" && hasValue)
            work = args[++i];
        else if (a == u"--results" && hasValue)
            resultsFile = args[++i];
        else if (a == u"--seed" && hasValue)
            info.seed = args[++i].toULongLong();
        else if (a == u"--label" && hasValue)
            info.label = args[++i];
        else if (a == u"--quick")
            quick = true;
        else
            return fail(QStringLiteral("unexpected argument %1").arg(a));
    }
    if (data.isEmpty() || work.isEmpty())
        return fail(QStringLiteral("usage: orvane_bench --data <account-set folder> --work <scratch folder> "
                                   "[--results file] [--seed S] [--label text] [--quick]"));

    BenchDialogHost host;
    setDialogHost(&host);
    info.loadBefore = loadAverage();
    info.started = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    info.machine = machineFacts();
    QElapsedTimer total;
    total.start();

    BenchContext ctx;
    ctx.host = &host;
    ctx.quick = quick;
    ctx.selfPath = QCoreApplication::applicationFilePath();
    ctx.workDir = QDir(work).absolutePath();
    ctx.programDir = ctx.workDir + QStringLiteral("/program");
    // A quick run times each path once, with no warm-up and no time budget.
    if (quick) {
        ctx.options.warmUp = 0;
        ctx.options.minRuns = 1;
        ctx.options.maxRuns = 1;
        ctx.options.budgetMs = 0;
    }
    QString error;
    std::printf("copying the account set to %s\n", qPrintable(ctx.programDir));
    std::fflush(stdout);
    // The copy goes into the work folder's program folder, so the benchmark never writes into the
    // generated set.
    if (!makeProgramFolder(ctx.programDir, &error) || !copyAccountSet(data, ctx.programDir, QStringLiteral("bench"), &error)
        || !openSession(ctx.programDir, QStringLiteral("bench"), &error))
        return fail(error);
    FbConnection raw;
    if (!openRawConnection(raw, &error))
        return fail(error);
    ctx.raw = &raw;
    // The counts are taken once on the raw connection for the report; -1 means the count failed.
    info.notes = int(scalar(raw, QStringLiteral("select count(*) from shdzb")));
    info.lines = scalar(raw, QStringLiteral("select count(*) from shdcb"));
    DataPacket last;
    if (!raw.query(QStringLiteral("select max(ywrq) from shdzb"), &last) || last.rows.isEmpty())
        return fail(QStringLiteral("the account set has no notes"));
    ctx.notes = info.notes;
    ctx.lastDay = last.rows[0].value(0).toDate();
    // max(ywrq) on an empty table still returns one row with NULL, which gives an invalid date.
    // This check catches that case and a zero count.
    if (info.notes <= 0 || !ctx.lastDay.isValid())
        return fail(QStringLiteral("the account set has no notes"));
    std::printf("%d notes, %lld lines, last business day %s\n", info.notes, info.lines,
                qPrintable(ctx.lastDay.toString(Qt::ISODate)));
    std::fflush(stdout);

    // The in-process paths run in this order, all on the open session and the raw connection.
    benchList(ctx);
    benchNotes(ctx);
    benchStatements(ctx);
    benchCharts(ctx);
    benchPrinting(ctx);
    // The helper processes open the account set themselves: only one process may.
    raw.close();
    closeSession();
    benchProcesses(ctx);

    info.loadAfter = loadAverage();
    info.minutes = double(total.elapsed()) / 60000;
    bool allOk = true;
    // The run succeeds only when every recorded path succeeded. Any failed path gives exit code 2,
    // while setup errors give 1.
    for (const PathResult &r : std::as_const(ctx.results))
        allOk = allOk && r.timing.ok;
    if (!resultsFile.isEmpty()) {
        // Results are written only when --results was given.
        if (!writeResults(resultsFile, info.notes > 0 ? info.notes : 0, resultsSection(info, ctx.results), &error))
            return fail(error);
        std::printf("results written to %s\n", qPrintable(resultsFile));
    }
    setDialogHost(nullptr);
    return allOk ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before any QApplication is built, since it reads these variables then; this
    // includes the helper modes.
    headless();
    // Helper modes are matched on the first argument only, and --startup-helper also needs the
    // program folder it reads from argv[2]. Anything else is a normal run.
    if (argc >= 2) {
        const char *mode = argv[1];
        if (std::strcmp(mode, "--startup-helper") == 0 && argc >= 3)
            return startupHelper(argc, argv);
        if (std::strcmp(mode, "--trivial-qt") == 0)
            return trivialQtHelper(argc, argv);
        if (std::strcmp(mode, "--list-memory") == 0)
            return listMemoryHelper(argc, argv);
        if (std::strcmp(mode, "--statement-memory") == 0)
            return statementMemoryHelper(argc, argv);
    }
    return run(argc, argv);
}
