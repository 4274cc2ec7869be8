// The sales charts as a person generates them: daily and monthly over the ten
// years of the data, by customer over its last year. The raw side is the
// chart's statement alone; the app adds the zero rows of the range, the
// calendar order, the grid and the line series.

#include "BenchPaths.h"
#include "BenchSetup.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/FbConnection.h"
#include "reports/ChartRows.h"
#include "reports/ConditionPanel.h"
#include "reports/TonJiTiaoJian.h"
#include "reports/TonJiTuBiao.h"

#include <QCoreApplication>
#include <QDateEdit>

#include <memory>

namespace {

void benchChart(BenchContext &ctx, TFrmTonJiTuBiaoBase &w, const QString &name, QDate from, QDate to)
{
    PathResult r{QStringLiteral("Charts"), name, {}, {1.1, 0}, {}, {}};
    w.ChuShiZhi();
    w.resize(1200, 760);
    w.show();
    QCoreApplication::processEvents();
    if (!w.isVisible()) {
        r.timing.ok = false;
        r.timing.error = QStringLiteral("the window did not open");
        ctx.add(r);
        return;
    }
    w.TiaoJian->dtpQ->setDate(from);
    w.TiaoJian->dtpZ->setDate(to);
    const QString sql =
        chartSelectSql(w.Zbzd, w.TuBiaoLeiXin, w.Zst, sqlTiaoJian(w.TiaoJian->conditions()));
    // Each run of these reads the whole range: three pairs are enough.
    MeasureOptions o = ctx.options;
    o.minRuns = std::min(o.minRuns, 3);
    o.warmUp = std::min(o.warmUp, 1);
    qsizetype rawRows = -1;
    const qsizetype before = ctx.host->messages.size();
    r.timing = measurePair(
        [&] {
            DataPacket rows;
            FbError error;
            const bool ok = ctx.raw->query(sql, &rows, &error);
            if (!ok)
                qWarning("raw chart failed: %s / %s", qPrintable(error.message), qPrintable(sql));
            rawRows = rows.rows.size();
            return ok;
        },
        [&] {
            w.btn5Click();
            return ctx.host->messages.size() == before && w.ClientDataSetZb->isActive();
        },
        o);
    r.note = QStringLiteral("%1 rows from the query, %2 shown; %3 to %4")
                 .arg(rawRows)
                 .arg(w.ClientDataSetZb->rowCount())
                 .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    ctx.add(r);
    w.close();
}

} // namespace

void benchCharts(BenchContext &ctx)
{
    const QDate to = ctx.lastDay;
    const QDate tenYears = to.addYears(-10).addDays(1);
    const QDate oneYear = to.addYears(-1).addDays(1);
    {
        TFrmTonJiTuBiaoAnRi w;
        benchChart(ctx, w, QStringLiteral("daily chart, ten years"), tenYears, to);
    }
    {
        TFrmTonJiTuBiaoAnYue w;
        benchChart(ctx, w, QStringLiteral("monthly chart, ten years"), tenYears, to);
    }
    {
        TFrmTonJiTuBiaoAnKeHu w;
        benchChart(ctx, w, QStringLiteral("customer chart, one year"), oneYear, to);
    }
}
