/*
 * Tests how Report sends a prepared report to printers: through a print dialog, silently to a
 * named or current printer, with no printer installed, and through a real CUPS queue when one is
 * running. Each test builds a PdfPrinterHost over a temporary directory and often a
 * ScriptedDialogHost. The PdfPrinterHost printers write each job as a PDF named after the printer
 * and a running job number. The ScriptedDialogHost answers dialogs from its queued answers and
 * records what was shown. Report is never handed these hosts, so creating them before the Report
 * is what puts them in effect. The PDFs are read back as text to check what was printed.
 */
#include "PdfPrinterHost.h"
#include "ReportTestUtil.h"
#include "ScriptedDialogHost.h"

#include "platform/report/PrintCalibration.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

class TestPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cancellingThePrintDialogSendsNothing();
    void printDialogIsPresetToTheCurrentPrinter();
    void silentPrintGoesToTheNamedPrinter();
    void unknownPrinterIsRefused();
    void noPrinterInstalled();
    void templatePaperAndOrientationAreHonoured();
    void currentPrinterFallsBackToTheDefault();
    void printsThroughARealCupsQueue();
    void calibrationStaysOffFiles();

private:
    void fill(Report &report, PageOrientation orientation = PageOrientation::Portrait);
    // Rows the report reads through the 从表 binding; setDataSet is given this member's address, so
    // it must outlive every Report that fill configures.
    ClientDataSet m_lines;
};

// Shared by every test: fills m_lines with five rows, then gives report a one-page A5 template
// whose data band repeats once per row of 从表, printing each row's number and product name followed
// by a fixed marker text.
void TestPrint::fill(Report &report, PageOrientation orientation)
{
    ReportTest::fillLines(m_lines, 5);
    ReportBand data = ReportTest::band(BandKind::MasterData, 8,
                                       {ReportTest::text(QStringLiteral("Cell"), 0, 0, 100, 8,
                                                         QStringLiteral("[从表.\"序号\"] [从表.\"商品名称\"] 打印测试"))});
    data.dataSet = QStringLiteral("从表");
    ReportTemplate t = ReportTest::onePage({data});
    t.name = QStringLiteral("print-test");
    t.pages[0].setPaper(QStringLiteral("A5"));
    t.pages[0].orientation = orientation;
    report.setReportTemplate(t);
    report.setDataSet(QStringLiteral("从表"), &m_lines, ReportTest::lineAliases());
}

void TestPrint::cancellingThePrintDialogSendsNothing()
{
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    ScriptedDialogHost dialogs;
    // A single queued false answer makes the one print dialog act as cancelled.
    dialogs.printAnswers << false;
    Report report;
    fill(report);
    QVERIFY(!report.print());
    QVERIFY(report.errorString().isEmpty()); // a cancel is no error
    // print returned false with an empty errorString, which is how a cancel differs from a
    // failure; exactly one dialog of kind print was shown and no job file was written.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, QStringLiteral("print"));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

class RecordingDialogs : public ScriptedDialogHost
{
public:
    QString printerName;
    bool printDialog(QPrinter *printer) override
    {
        // With these PDF printers the preset printer shows up as the output file path, so
        // recording it before the scripted answer reveals which printer the dialog opened on.
        printerName = printer->outputFileName();
        return ScriptedDialogHost::printDialog(printer);
    }
};

void TestPrint::printDialogIsPresetToTheCurrentPrinter()
{
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    printers.setCurrentPrinterName(QStringLiteral("Second"));
    RecordingDialogs dialogs;
    dialogs.printAnswers << true;
    Report report;
    fill(report);
    QVERIFY2(report.print(), qPrintable(report.errorString()));
    QCOMPARE(printers.jobs.size(), 1);
    // Second was made current, so its first job is Second-1.pdf, and the dialog saw that same path
    // before anything printed.
    QCOMPARE(QFileInfo(dialogs.printerName).fileName(), QStringLiteral("Second-1.pdf"));
    const QString text = ReportTest::pdfText(printers.jobs.first());
    // Row 3 of the five filled lines prints as its number, its product name and the fixed text.
    QVERIFY2(text.contains(QStringLiteral("3 商品3 打印测试")), qPrintable(text));
}

void TestPrint::silentPrintGoesToTheNamedPrinter()
{
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    ScriptedDialogHost dialogs;
    Report report;
    fill(report);
    // printTo skips the dialog entirely, so no ScriptedDialogHost answers are queued.
    QVERIFY2(report.printTo(QStringLiteral("Second")), qPrintable(report.errorString()));
    QVERIFY(dialogs.shown.isEmpty()); // no dialog
    QCOMPARE(QFileInfo(printers.jobs.value(0)).fileName(), QStringLiteral("Second-1.pdf"));
    QVERIFY(ReportTest::pdfText(printers.jobs.first()).contains(QStringLiteral("5 商品5")));
    // Empty name: the program's current printer.
    QVERIFY(report.printTo(QString()));
    // The job counter runs across printers, so this second job is numbered 2; with no printer set
    // current here, the empty name resolves to 测试打印机.
    QCOMPARE(QFileInfo(printers.jobs.value(1)).fileName(), QStringLiteral("测试打印机-2.pdf"));
}

void TestPrint::unknownPrinterIsRefused()
{
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    Report report;
    fill(report);
    // A name not in the printer list makes printTo fail, the reason quotes that name, and no job
    // file appears.
    QVERIFY(!report.printTo(QStringLiteral("No such printer")));
    QVERIFY(report.errorString().contains(QStringLiteral("No such printer")));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestPrint::noPrinterInstalled()
{
    QTemporaryDir dir;
    // The empty list gives the host no printers at all, and therefore no current printer either.
    PdfPrinterHost printers(dir.path(), {});
    ScriptedDialogHost dialogs;
    dialogs.printAnswers << true;
    Report report;
    fill(report);
    QVERIFY(!printers.hasPrinters());
    QVERIFY(printers.currentPrinterName().isEmpty());
    // print checks for printers before opening any dialog, so the queued true answer is never
    // consumed; print and printTo with an empty name both fail with the same message.
    QVERIFY(!report.print());
    QCOMPARE(report.errorString(), QStringLiteral("您电脑中没有安装打印机！"));
    QVERIFY(dialogs.shown.isEmpty()); // no dialog for a printer that is not there
    QVERIFY(!report.printTo(QString()));
    QCOMPARE(report.errorString(), QStringLiteral("您电脑中没有安装打印机！"));
}

void TestPrint::templatePaperAndOrientationAreHonoured()
{
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    Report report;
    fill(report, PageOrientation::Landscape);
    QVERIFY(report.printTo(QStringLiteral("Second")));
    // A5 landscape: 595 x 420 points.
    const QString info = ReportTest::pdfInfo(printers.jobs.first());
    // Landscape turns A5's 148 × 210 mm into 210 × 148 mm; at 72 points per 25.4 mm that is about
    // 595.3 × 419.5, the size the PDF info must show.
    QVERIFY2(info.contains(QStringLiteral("595 x 420 pts")), qPrintable(info));
}

void TestPrint::currentPrinterFallsBackToTheDefault()
{
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    // currentPrinterName gives the printer set with setCurrentPrinterName while that name is still
    // in printers, and otherwise falls back to defaultPrinter; both branches are checked,
    // including a chosen printer removed after it was set.
    printers.defaultPrinter = QStringLiteral("Second");
    QCOMPARE(printers.currentPrinterName(), QStringLiteral("Second"));
    printers.setCurrentPrinterName(QStringLiteral("测试打印机"));
    QCOMPARE(printers.currentPrinterName(), QStringLiteral("测试打印机"));
    printers.printers.removeAll(QStringLiteral("测试打印机")); // the chosen printer went away
    QCOMPARE(printers.currentPrinterName(), QStringLiteral("Second"));
}

// A real printer: the CUPS queue "PDF" that the test script starts. Without
// it the test is skipped.
void TestPrint::printsThroughARealCupsQueue()
{
    // Skips rather than fails when no queue named PDF is installed, so the suite still passes on
    // machines without CUPS.
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")))
        QSKIP("no CUPS printer \"PDF\" (scripts/cups.sh start)");
    // The queue's output is looked for in the PDF folder of the home directory; mkpath makes sure
    // the folder exists before polling starts.
    const QString outDir = QDir::home().filePath(QStringLiteral("PDF"));
    QDir().mkpath(outDir);
    // The one-second allowance keeps a job file whose stored modification time falls just below
    // the moment of printing from being ignored as old.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    Report report;
    fill(report);
    QVERIFY2(report.printTo(QStringLiteral("PDF")), qPrintable(report.errorString()));

    // The job leaves the queue when the file is complete.
    QElapsedTimer waited;
    waited.start();
    QString newest;
    // Polls for up to 60 s. Each round runs lpstat -o, whose empty output means no pending job,
    // and takes the newest *.pdf, since QDir::Time sorts newest first. It stops only when the
    // queue is empty and that file is newer than before and not empty; otherwise it waits 200 ms
    // and tries again.
    while (waited.elapsed() < 60000) {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        lpstat.waitForFinished(10000);
        const bool queueEmpty = lpstat.readAllStandardOutput().trimmed().isEmpty();
        const QFileInfoList files = QDir(outDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        if (queueEmpty && !files.isEmpty() && files.first().lastModified() >= before && files.first().size() > 0) {
            newest = files.first().filePath();
            break;
        }
        QTest::qWait(200);
    }
    // newest stays empty when the 60 s ran out without a finished file.
    QVERIFY2(!newest.isEmpty(), "no PDF came out of the queue");
    const QString text = ReportTest::pdfText(newest);
    QVERIFY2(text.contains(QStringLiteral("商品4")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("打印测试")));
}

// Where the first word of a PDF's first page sits: "xMin yMin" in points.
static QString firstWordAt(const QString &pdf)
{
    // pdftotext with -bbox on page 1 only, writing to stdout, lists every word with its box, so
    // the first match of the pattern is the first word on the page. An empty string comes back on
    // a 30 s timeout or when nothing matches, and callers check for it.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    const QRegularExpressionMatch m = word.match(html);
    return m.hasMatch() ? m.captured(1) + u' ' + m.captured(2) : QString();
}

// A printer's calibration moves what goes to that printer, never a file: a
// PDF printer or an export prints as designed.
void TestPrint::calibrationStaysOffFiles()
{
    // Prints and exports once without calibration, then installs a source giving every printer
    // offsets of 20 and scales of 1.1 and repeats both; the PDF printer's two jobs and the two
    // exports must each place the first word identically.
    QTemporaryDir dir;
    PdfPrinterHost printers(dir.path());
    Report report;
    fill(report);
    QVERIFY(report.printTo(QStringLiteral("测试打印机")));
    QVERIFY(report.exportToFile(ExportFormat::Pdf, dir.filePath(QStringLiteral("plain.pdf"))));
    setPrintCalibrationSource([](const QString &) { return PrintCalibration{20, 20, 1.1, 1.1}; });
    // Confirms the installed source is really consulted, so the equal positions below cannot come
    // from a source that was never read.
    QCOMPARE(printCalibrationFor(QStringLiteral("测试打印机")).offsetX, 20.0);
    QVERIFY(report.printTo(QStringLiteral("测试打印机")));
    QVERIFY(report.exportToFile(ExportFormat::Pdf, dir.filePath(QStringLiteral("calibrated.pdf"))));
    // An empty function removes the source; later lookups return identity again, as the last check
    // shows.
    setPrintCalibrationSource({});
    QCOMPARE(printers.jobs.size(), 2);
    const QString designed = firstWordAt(printers.jobs[0]);
    QVERIFY(!designed.isEmpty());
    QCOMPARE(firstWordAt(printers.jobs[1]), designed);
    QCOMPARE(firstWordAt(dir.filePath(QStringLiteral("calibrated.pdf"))), firstWordAt(dir.filePath(QStringLiteral("plain.pdf"))));
    // Out of range values are held to the range.
    setPrintCalibrationSource([](const QString &) { return PrintCalibration{-99, 99, 0.5, 2}; });
    // Each field is clamped on its own, offsets to −30..30 and scales to 0.9..1.1, so −99, 99, 0.5
    // and 2 become −30, 30, 0.9 and 1.1.
    QCOMPARE(printCalibrationFor(QStringLiteral("x")), (PrintCalibration{-30, 30, 0.9, 1.1}));
    setPrintCalibrationSource({});
    QVERIFY(printCalibrationFor(QStringLiteral("x")).isIdentity());
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
