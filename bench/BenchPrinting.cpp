// Printing to PDF: a ten-line delivery note through its print window, and a
// 5,000-row line statement through the statement's print window. The
// dot-matrix printer's paths are in BenchDotMatrix.cpp.

#include "BenchPaths.h"
#include "BenchSetup.h"

#include "data/LbzdSetPro.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "data/ZoCols.h"
#include "manage/DanJuGuanLiSql.h"
#include "notes/MuBanKu.h"
#include "notes/SonHuoDanDaYin.h"
#include "notes/SonHuoDanSql.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/FbConnection.h"
#include "platform/host/Clock.h"
#include "platform/report/Report.h"
#include "reports/BaoBiaoDaYin.h"
#include "reports/SonHuoMinXiDuiZang.h"

#include <QElapsedTimer>
#include <QFile>

#include <memory>

QDate statementMonthStart(QDate lastDay);
// prepareStatement returns false when the statement window does not open; see the failure text in
// benchStatementPdf.
bool prepareStatement(TFrmDanJuTonJiBase &w, QDate from, QDate to);

// The clock is fixed to the last second of `day`, so the stored note dates from that day. Line i
// costs 3.65 + i and counts 10 + i. For example, i = 1 gives 4.65 × 11 = 51.15.
QString benchAddNote(int count, QDate day)
{
    Clock::setFixed(QDateTime(day, QTime(23, 59, 59)));
    QList<TShdCbSql> lines;
    Decimal total;
    for (int i = 0; i < count; ++i) {
        TShdCbSql l;
        l.Spmc = QStringLiteral("深沟球轴承");
        l.Xhgg = QStringLiteral("规格%1-2").arg(20 + i);
        l.Dw = QStringLiteral("个");
        l.Dj = Decimal::fromUnits(36500 + i * 1000);
        l.Sl = *Decimal::fromInteger(10 + i);
        l.Je = l.Dj.times(l.Sl)->rounded(2);
        total = *total.plus(l.Je);
        lines << l;
    }
    TShdZbSql zb;
    zb.Ddh = QStringLiteral("PO654321");
    zb.Khmc = QStringLiteral("上海鑫源建材商行");
    zb.Jsr = QStringLiteral("王芳");
    zb.Djje = total;
    zb.Ywrq = day;
    zb.Lry = QStringLiteral("管理员");
    zb.Bz = QStringLiteral("请当面点清");
    const TShdXiaoSu xiaoSu{XtszInfo.DanJiaXiaoSu, XtszInfo.SuLiangXiaoSu, XtszInfo.JinEXiaoSu};
    QString error;
    QString lsh;
    // No refresh statements are passed. The permission and command arguments match the add path in
    // benchNotes.
    const bool ok = Dm1->dmDjbcA(ShdSaveSql(true, QStringLiteral("shdzb"), QStringLiteral("shdcb"), QString(), zb,
                                            lines, xiaoSu),
                                 std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), error, lsh);
    Clock::setFixed(QDateTime());
    // The queued commands are dropped so they do not pile up for later paths.
    while (Dm1->commandList().Count() > 0)
        Dm1->commandList().DelFirstCommand();
    return ok ? lsh : QString();
}

// The header statement comes first and the lines second; benchNotePdf relies on this order when it
// checks data[0] for the single header row.
QList<QString> benchNoteReadSql(const QString &lsh)
{
    TCols_zo zbzd;
    TCols_zo cbzd;
    ShdZbzdSetPro(zbzd);
    ShdCbzdSetPro(cbzd);
    return {noteByLshSql(zbzd, QStringLiteral("shdzb"), lsh), noteLinesSql(cbzd, QStringLiteral("shdcb"), lsh)};
}

namespace {

// Writes the named template from the template store to `file`. Any result other than Ok is logged
// and gives an empty path.
QString extractTemplate(const QString &kind, const QString &name, const QString &file)
{
    QString error;
    if (MuBanKu::extract(Dm1->SqlConXiangGuanSeZhi, kind, name, file, &error) != MuBanKu::ExtractResult::Ok) {
        qWarning("template %s/%s: %s", qPrintable(kind), qPrintable(name), qPrintable(error));
        return QString();
    }
    return file;
}

// A failed Printing row with empty timing; ctx.add prints `why` in place of a note.
PathResult failed(const QString &name, const QString &why)
{
    PathResult r{QStringLiteral("Printing"), name, {}, {}, {}, {}};
    r.timing.ok = false;
    r.timing.error = why;
    return r;
}

void benchNotePdf(BenchContext &ctx)
{
    const QString name = QStringLiteral("10-line delivery note: read, prepare, PDF");
    // The note is stored before measuring, so only reading and printing are timed.
    const QString lsh = benchAddNote(10, ctx.lastDay);
    const QString file = extractTemplate(QStringLiteral("ShdMb"), QStringLiteral("送货单A4"),
                                         ctx.workDir + QStringLiteral("/shd-a4.fr3"));
    if (lsh.isEmpty() || file.isEmpty()) {
        ctx.add(failed(name, QStringLiteral("no note or no template")));
        return;
    }
    const QStringList sql = benchNoteReadSql(lsh);
    const QString pdf = ctx.workDir + QStringLiteral("/note.pdf");
    double prepareMs = 0;
    double pdfMs = 0;
    int pages = 0;

    // Target {0, 100}: the app median must stay under 100 ms. The raw side only runs the two
    // reads, so its ratio compares reading alone with reading plus printing.
    PathResult r{QStringLiteral("Printing"), name, {}, {0, 100}, {}, {}};
    r.timing = measurePair(
        [&] {
            for (const QString &s : sql) {
                DataPacket rows;
                if (!ctx.raw->query(s, &rows))
                    return false;
            }
            return true;
        },
        [&] {
            QList<DataPacket> data;
            if (!Dm1->dmGetSj1(sql, data, 15) || data.size() != 2 || data[0].rows.size() != 1)
                return false;
            // A fresh window each run, so no prepared report carries over between runs.
            auto w = std::make_unique<TFrmSonHuoDanDaYin>();
            w->MuBanLeiXin = QStringLiteral("ShdMb");
            w->MuBanMin = QStringLiteral("送货单A4");
            w->MuBanFile = file;
            w->CdsZb->setData(data[0]);
            w->CdsCb->setData(data[1]);
            // Splits the app run into prepare and PDF export. Only the values from the last run
            // reach the note.
            QElapsedTimer t;
            t.start();
            if (!w->ShowReport())
                return false;
            prepareMs = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            const bool ok = w->report()->exportToFile(ExportFormat::Pdf, pdf);
            pdfMs = double(t.nsecsElapsed()) / 1e6;
            pages = w->report()->pageCount();
            return ok;
        },
        ctx.options);
    r.note = QStringLiteral("raw: the two reads; last run: window and template %1, PDF %2, %3 page(s), %4 KiB")
                 .arg(formatMs(prepareMs), formatMs(pdfMs))
                 .arg(pages)
                 .arg(QFile(pdf).size() / 1024);
    ctx.add(r);
}

void benchStatementPdf(BenchContext &ctx)
{
    constexpr int kRows = 5000;
    const QString name = QStringLiteral("%1-row line statement: prepare, PDF").arg(kRows);
    const QString file = extractTemplate(QStringLiteral("ShdMxDzMb"), QStringLiteral("送货明细对账"),
                                         ctx.workDir + QStringLiteral("/mxdz.fr3"));
    if (file.isEmpty()) {
        ctx.add(failed(name, QStringLiteral("no template")));
        return;
    }
    // Enough days back from the end of the data for the rows.
    const double linesPerDay = std::max(1.0, ctx.notes * 4.0 / 3653.0);
    const int days = int(kRows / linesPerDay * 1.2) + 2;
    TFrmSonHuoMinXiDuiZang statement;
    if (!prepareStatement(statement, ctx.lastDay.addDays(1 - days), ctx.lastDay)) {
        ctx.add(failed(name, QStringLiteral("the statement window did not open")));
        return;
    }
    // The handler's result is read from ClientDataSetZb. Extra rows are cut so the report never
    // gets more than kRows rows.
    statement.btn5Click();
    DataPacket rows = statement.ClientDataSetZb->data();
    if (rows.rows.size() > kRows)
        rows.rows.resize(kRows);
    // Built once, outside measurement. Every run reads the same rows.
    ClientDataSet result;
    result.setData(rows);
    const QString pdf = ctx.workDir + QStringLiteral("/statement.pdf");
    double prepareMs = 0;
    double pdfMs = 0;
    int pages = 0;

    MeasureOptions o = ctx.options;
    // At most 1 warm-up and 10 runs, since each run renders the whole statement.
    o.maxRuns = std::min(o.maxRuns, 10);
    o.warmUp = std::min(o.warmUp, 1);
    PathResult r{QStringLiteral("Printing"), name, {}, {}, {}, {}};
    r.timing = measureOne(
        [&] {
            auto w = std::make_unique<TFrmSonHuoMinXiDuiZangDaYin>();
            w->ensureCreated();
            w->MuBanLeiXin = QStringLiteral("ShdMxDzMb");
            w->MuBanMin = QStringLiteral("送货明细对账");
            w->MuBanFile = file;
            // Also takes the statement window's condition dataset, so `statement` must stay open
            // until it is closed after the result is added.
            w->SetTonJiShuJu(result, *statement.CdsTonJiTiaoJian);
            w->SetOtherCds();
            QElapsedTimer t;
            t.start();
            if (!w->ShowReport())
                return false;
            prepareMs = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            const bool ok = w->report()->exportToFile(ExportFormat::Pdf, pdf);
            pdfMs = double(t.nsecsElapsed()) / 1e6;
            pages = w->report()->pageCount();
            return ok;
        },
        o);
    // Pages per second is pages ÷ the median in seconds; for example, 120 pages in 3,000 ms gives
    // 40.0. A zero median, as with no samples, gives 0.
    const double seconds = r.timing.app.median() / 1000;
    r.note = QStringLiteral("%1 rows, %2 pages: %3 pages/s; last run: prepare %4, PDF %5, %6 KiB; "
                            "no query (the window hands its rows over)")
                 .arg(result.rowCount())
                 .arg(pages)
                 .arg(seconds > 0 ? pages / seconds : 0, 0, 'f', 1)
                 .arg(formatMs(prepareMs), formatMs(pdfMs))
                 .arg(QFile(pdf).size() / 1024);
    ctx.add(r);
    statement.close();
}

} // namespace

void benchPrinting(BenchContext &ctx)
{
    benchNotePdf(ctx);
    benchStatementPdf(ctx);
    benchDotMatrix(ctx);
}
