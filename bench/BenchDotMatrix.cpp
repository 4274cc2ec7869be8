// Printing delivery notes to a 24-pin dot-matrix printer through CUPS: from
// the print window's direct print to the last byte of the job at the
// printer's socket (queue "LQ" of scripts/cups.sh, listened to here), one
// ten-line note and twenty in a row, beside the same twenty as PDF files.

#include "BenchPaths.h"
#include "BenchSetup.h"

#include "../tests/common/EscpPrinter.h"
#include "data/SuJuMuKuai.h"
#include "notes/MuBanKu.h"
#include "notes/SonHuoDanDaYin.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/PrinterHost.h"
#include "platform/report/Report.h"

#include <QProcess>

#include <memory>

namespace {

// The CUPS queue the printer host must list. Without it every printing path is recorded as failed.
const QString kQueue = QStringLiteral("LQ");
// The same template name goes to the extraction and to each print window, so the window prints the
// extracted file.
const QString kTemplate = QStringLiteral("针式二联241");

// A Printing result marked as failed with the reason, for paths that cannot run.
PathResult failed(const QString &name, const QString &why)
{
    PathResult r{QStringLiteral("Printing"), name, {}, {}, {}, {}};
    r.timing.ok = false;
    r.timing.error = why;
    return r;
}

// The note's print window as a direct print fills it.
std::unique_ptr<TFrmSonHuoDanDaYin> printWindow(const QStringList &sql, const QString &file)
{
    // Expects exactly two packets, the header and its lines, and exactly one header row. Anything
    // else gives nullptr.
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1(sql, data, 15) || data.size() != 2 || data[0].rows.size() != 1)
        return nullptr;
    // A new window for each print, so no state carries over from the previous job.
    auto w = std::make_unique<TFrmSonHuoDanDaYin>();
    w->MuBanLeiXin = QStringLiteral("ShdMb");
    w->MuBanMin = kTemplate;
    w->MuBanFile = file;
    w->CdsZb->setData(data[0]);
    w->CdsCb->setData(data[1]);
    return w;
}

} // namespace

void benchDotMatrix(BenchContext &ctx)
{
    const QString one = QStringLiteral("10-line note to the dot-matrix printer's socket (CUPS, 180 dpi)");
    const QString twenty = QStringLiteral("20 notes in a row to the dot-matrix printer's socket");
    const QString pdf = QStringLiteral("the same 20 notes as PDF files");
    if (!printerHost().printerNames().contains(kQueue)) {
        for (const QString &name : {one, twenty, pdf})
            ctx.add(failed(name, QStringLiteral("no CUPS queue LQ (scripts/cups.sh start)")));
        return;
    }
    // Clears jobs left in the queue, so earlier jobs do not reach the listener and upset the job
    // count.
    QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a"), kQueue});
    Escp::Listener printer(Escp::queuePort());
    // The template is extracted to this file once, and every print window reads it.
    const QString file = ctx.workDir + QStringLiteral("/shd-241-2.fr3");
    QString error;
    // The day after the data: the PDF path's note took the last day's stamp.
    const QString lsh = benchAddNote(10, ctx.lastDay.addDays(1));
    // Any missing piece fails all three paths. The reason is the listener's error if it is not
    // listening, otherwise the note or extraction error.
    if (!printer.isListening() || lsh.isEmpty() ||
        MuBanKu::extract(Dm1->SqlConXiangGuanSeZhi, QStringLiteral("ShdMb"), kTemplate, file, &error) !=
            MuBanKu::ExtractResult::Ok) {
        for (const QString &name : {one, twenty, pdf})
            ctx.add(failed(name, printer.isListening() ? QStringLiteral("no note or no template ") + error
                                                        : printer.errorString()));
        return;
    }
    const QStringList sql = benchNoteReadSql(lsh);
    // Direct prints go to the current printer, so this selects the queue.
    printerHost().setCurrentPrinterName(kQueue);
    qint64 bytes = 0;
    // Sends `notes` direct prints and waits for their jobs' last bytes.
    const auto print = [&](int notes) {
        // Jobs are counted from this point, so the wait covers exactly the jobs this call sends.
        const int before = int(printer.jobs().size());
        for (int i = 0; i < notes; ++i) {
            const auto w = printWindow(sql, file);
            if (!w || !w->ZhiJieDaYin())
                return false;
        }
        // Waits up to two minutes for the new jobs. bytes is the size of the last job received, so
        // after a batch it is one note's job.
        if (!printer.waitForJobs(before + notes, 120000))
            return false;
        bytes = printer.jobs().constLast().size();
        return true;
    };

    MeasureOptions few = ctx.options;
    // One untimed print first, then 3 to 10 timed prints, or a single one in a quick run.
    few.warmUp = 1;
    few.minRuns = ctx.quick ? 1 : 3;
    few.maxRuns = ctx.quick ? 1 : 10;
    PathResult r{QStringLiteral("Printing"), one, {}, {0, 2000}, {}, {}};
    r.timing = measureOne([&] { return print(1); }, few);
    // bytes comes from the last timed run, in whole KiB.
    r.note = QStringLiteral("read, prepare, Qt's PDF to CUPS, pdftopdf, rasterise, rastertoepson, socket; %1 KiB of ESC/P a form")
                 .arg(bytes / 1024);
    ctx.add(r);

    MeasureOptions once = few;
    // Batches take long, so there is no warm-up and at most three runs.
    once.warmUp = 0;
    once.minRuns = 1;
    once.maxRuns = ctx.quick ? 1 : 3;
    const int batch = ctx.quick ? 2 : 20;
    PathResult rows{QStringLiteral("Printing"), twenty, {}, {}, {}, {}};
    rows.timing = measureOne([&] { return print(batch); }, once);
    rows.note = QStringLiteral("%1 notes; the queue prints one job at a time").arg(batch);
    ctx.add(rows);

    PathResult files{QStringLiteral("Printing"), pdf, {}, {}, {}, {}};
    files.timing = measureOne(
        [&] {
            // Each PDF is written to lq-<i>.pdf under the work folder, so every run overwrites the
            // previous run's files.
            for (int i = 0; i < batch; ++i) {
                const auto w = printWindow(sql, file);
                if (!w || !w->ShowReport() ||
                    !w->report()->exportToFile(ExportFormat::Pdf, ctx.workDir + QStringLiteral("/lq-%1.pdf").arg(i)))
                    return false;
            }
            return true;
        },
        once);
    files.note = QStringLiteral("%1 notes, read, prepare and PDF export each").arg(batch);
    ctx.add(files);
    // Cancels anything still queued, so a later run starts with an empty queue.
    QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a"), kQueue});
}
