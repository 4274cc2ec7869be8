// Fills an account set with N delivery notes for benchmarks:
//   orvane_generate <account-set folder with data.mdb> [--notes N] [--seed S] [--end yyyy-mm-dd]
// About 4 lines a note, ~2,000 customers, 20 handlers, 5,000 products, ten
// years of dates ending at --end, numbers under the default rule
// (No.yyyymmdd + 3 digits), ~3 % void, ~60 % printed, ~40 % settled. Writes
// through a bare connection with prepared statements, in large transactions.

#include "BenchData.h"

#include "platform/firebird/FbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "orvane_generate: %s\n", message.toLocal8Bit().constData());
    return 1;
}

void say(const QString &message)
{
    std::printf("%s\n", message.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    BenchDataOptions options;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--notes" && i + 1 < args.size())
            options.notes = args[++i].toInt();
        else if (a == u"--seed" && i + 1 < args.size())
            options.seed = args[++i].toULongLong();
        else if (a == u"--end" && i + 1 < args.size())
            options.endDate = QDate::fromString(args[++i], Qt::ISODate);
        else if (folder.isEmpty())
            folder = a;
        else
            return fail(QStringLiteral("unexpected argument %1").arg(a));
    }
    if (folder.isEmpty() || options.notes <= 0 || !options.endDate.isValid())
        return fail(QStringLiteral("usage: orvane_generate <account-set folder> [--notes N] [--seed S] [--end yyyy-mm-dd]"));
    const QString database = QFileInfo(folder + QStringLiteral("/data.mdb")).absoluteFilePath();
    if (!QFileInfo::exists(database))
        return fail(QStringLiteral("%1 does not exist (copy defzt/ there first)").arg(database));

    // About 900 bytes a note with its lines and indexes, plus room to work.
    const qint64 needed = qint64(options.notes) * 900 * 3 / 2 + 64 * 1024 * 1024;
    const QStorageInfo disk(folder);
    if (disk.bytesAvailable() < needed)
        return fail(QStringLiteral("not enough disk space in %1: about %2 MB are needed, %3 MB are free")
                        .arg(folder)
                        .arg(needed / (1024 * 1024))
                        .arg(disk.bytesAvailable() / (1024 * 1024)));

    FbConnection con;
    FbConnection::Params params;
    params.database = database;
    params.password = QStringLiteral("plumbread");
    // Forced writes stay off while loading and go back on at the end.
    params.setForcedWrites = false;
    params.pageBuffers = 20000;
    FbError error;
    if (!con.open(params, &error))
        return fail(error.message);

    QElapsedTimer clock;
    clock.start();
    const bool ok = generateBenchData(con, options, &error, [](int done, int total) {
        if (total >= 20 && done % (total / 20) == 0)
            say(QStringLiteral("%1 of %2 notes").arg(done).arg(total));
    });
    if (!ok) {
        if (error.message.contains(QStringLiteral("space"), Qt::CaseInsensitive)
            || error.message.contains(QStringLiteral("No space"), Qt::CaseInsensitive))
            return fail(QStringLiteral("the disk is full: %1").arg(error.message));
        return fail(error.message);
    }
    con.close();
    params.setForcedWrites = true;
    params.pageBuffers = 0;
    if (!con.open(params, &error))
        return fail(error.message);
    con.close();
    say(QStringLiteral("%1 notes written in %2 s").arg(options.notes).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}
