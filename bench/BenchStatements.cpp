// The two reconciliation statements over one month, generated through the
// window's own "生成报表", and what their result would cost as XML text.

#include "BenchPaths.h"
#include "BenchSetup.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/FbConnection.h"
#include "reports/ConditionPanel.h"
#include "reports/SonHuoDanJuDuiZang.h"
#include "reports/SonHuoMinXiDuiZang.h"
#include "reports/TonJiTiaoJian.h"

#include <QCoreApplication>
#include <QDateEdit>

#include <memory>

// The 31st of a 31-day month is that month's last day, so it gives that month's first day; the
// 15th gives the first day of the month before.
QDate statementMonthStart(QDate lastDay)
{
    // The last whole month of the data.
    const QDate start(lastDay.year(), lastDay.month(), 1);
    return lastDay == start.addMonths(1).addDays(-1) ? start : start.addMonths(-1);
}

bool prepareStatement(TFrmDanJuTonJiBase &w, QDate from, QDate to)
{
    // The window is initialised and shown, and events are processed, before the dates go into its
    // condition panel; the window's visibility is taken as success.
    w.ChuShiZhi();
    w.resize(1200, 760);
    w.show();
    QCoreApplication::processEvents();
    w.TiaoJian->dtpQ->setDate(from);
    w.TiaoJian->dtpZ->setDate(to);
    return w.isVisible();
}

namespace {

// The raw side of a statement: its query text, every row into a packet.
bool rawStatement(FbConnection &con, const TFrmDanJuTonJiBase &w, DataPacket *rows)
{
    // This is the same query text the window builds, from its Zbzd, Zst and condition panel, so
    // both sides read the same rows.
    const QString sql = tonJiSelectSql(w.Zbzd, w.Zst, sqlTiaoJian(w.TiaoJian->conditions()));
    FbError error;
    if (con.query(sql, rows, &error))
        return true;
    qWarning("raw statement failed: %s / %s", qPrintable(error.message), qPrintable(sql));
    return false;
}

void benchOne(BenchContext &ctx, TFrmDanJuTonJiBase &w, const QString &name, QDate from, QDate to,
              DataPacket *keep)
{
    PathResult r{QStringLiteral("Statements"), name, {}, {1.5, 0}, {}, {}};
    if (!prepareStatement(w, from, to)) {
        r.timing.ok = false;
        r.timing.error = QStringLiteral("the window did not open");
        ctx.add(r);
        return;
    }
    // Starts at -1 so that a raw side that never ran cannot match the window's row count.
    qsizetype rawRows = -1;
    // The app side counts as failed if any message appeared during the click or if the dataset is
    // not active afterwards.
    const qsizetype before = ctx.host->messages.size();
    r.timing = measurePair(
        [&] {
            DataPacket rows;
            const bool ok = rawStatement(*ctx.raw, w, &rows);
            rawRows = rows.rows.size();
            return ok;
        },
        [&] {
            w.btn5Click();
            return ctx.host->messages.size() == before && w.ClientDataSetZb->isActive();
        },
        ctx.options);
    const int appRows = w.ClientDataSetZb->rowCount();
    r.note = QStringLiteral("%1 rows, %2 to %3").arg(appRows).arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    // A row count that differs between the two sides turns a successful timing into a failure.
    if (r.timing.ok && rawRows != appRows) {
        r.timing.ok = false;
        r.timing.error = QStringLiteral("app %1 rows, raw %2").arg(appRows).arg(rawRows);
    }
    ctx.add(r);
    if (keep)
        *keep = w.ClientDataSetZb->data();
}

} // namespace

void benchStatements(BenchContext &ctx)
{
    // The statement covers the whole month, from its first day to its last.
    const QDate from = statementMonthStart(ctx.lastDay);
    const QDate to = from.addMonths(1).addDays(-1);
    DataPacket lines;
    {
        // Each window lives in its own scope, so it is destroyed before the next one is built.
        TFrmSonHuoMinXiDuiZang w;
        benchOne(ctx, w, QStringLiteral("statement by line, one month"), from, to, &lines);
        w.close();
    }
    {
        TFrmSonHuoDanJuDuiZang w;
        benchOne(ctx, w, QStringLiteral("statement by note, one month"), from, to, nullptr);
        w.close();
    }

    // The windows get packets in the process; the XML text is only for files.
    // What it would cost if a result went through it:
    if (lines.rows.isEmpty())
        return;
    MeasureOptions o = ctx.options;
    // The XML runs are capped at 20, or fewer if the options allow fewer.
    o.maxRuns = std::min(o.maxRuns, 20);
    QString xml;
    PathResult write{QStringLiteral("Statements"), QStringLiteral("line statement as XML text (not on any path)"),
                     {}, {}, {}, {}};
    write.timing = measureOne([&] { return !(xml = lines.toXml()).isEmpty(); }, o);
    write.note = QStringLiteral("%1 rows, %2 MiB of text; the in-process path hands the packet over shared")
                     .arg(lines.rows.size())
                     .arg(double(xml.size()) * 2 / (1024 * 1024), 0, 'f', 1);
    ctx.add(write);
    PathResult read{QStringLiteral("Statements"), QStringLiteral("line statement read back from XML text"), {}, {},
                    {}, {}};
    read.timing = measureOne([&] {
        const auto p = DataPacket::fromXml(xml);
        // A read counts only if parsing returns a packet with as many rows as the original.
        return p && p->rows.size() == lines.rows.size();
    }, o);
    ctx.add(read);
}
