/*
 * Sends prepared report pages to a printer. print() goes through the print dialog and printTo()
 * goes straight to a named or current printer; both end in paintPages(), which paints the chosen
 * range one page at a time. pageLayoutOf() gives each page its own paper and orientation in
 * full-page mode, so one job can mix page sizes. A process-wide calibration source, set with
 * setPrintCalibrationSource(), can supply per-printer offsets and scales. These are clamped by
 * PrintCalibration::bounded() and are used only when printing natively to a real printer.
 */
#include "PageSetup_p.h"
#include "PrintCalibration.h"
#include "Report_p.h"

#include "platform/host/DialogHost.h"
#include "platform/host/PrinterHost.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

// Builds the printer layout for one prepared page, with zero margins because the prepared page
// already places its content in millimetres from the paper's corner.
QPageLayout pageLayoutOf(const PreparedPage &page)
{
    static const struct
    {
        const char16_t *name;
        QPageSize::PageSizeId id;
    } named[] = {{u"A3", QPageSize::A3}, {u"A4", QPageSize::A4},         {u"A5", QPageSize::A5},
                 {u"A6", QPageSize::A6}, {u"B4", QPageSize::B4},         {u"B5", QPageSize::B5},
                 {u"Letter", QPageSize::Letter}, {u"Legal", QPageSize::Legal}};
    // QPageSize takes portrait dimensions and the orientation goes on the layout, so a landscape
    // page of 297×210 is turned back into 210×297 here.
    const QSizeF portrait = page.orientation == PageOrientation::Portrait ? page.size : page.size.transposed();
    // ExactMatch keeps the given millimetres instead of letting Qt snap them to a nearby standard
    // size.
    QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // A paper name from the list replaces the measured size with the standard id, so the driver
    // sees a known paper rather than a custom one.
    for (const auto &n : named) {
        if (page.paper == QStringView(n.name))
            size = QPageSize(n.id);
    }
    QPageLayout layout(size, page.orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Full-page mode: a real printer's layout would otherwise keep its
    // unprintable margins and move the painter's origin in by them, so every
    // page would print that far right and down and lose its right and bottom
    // edges (6.35 mm on a 24-pin Epson).
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

namespace {

// Function-local static, built on first use. While it is empty, printCalibrationFor() returns a
// default-constructed calibration.
PrintCalibrationSource &calibrationSource()
{
    static PrintCalibrationSource source;
    return source;
}

// A printer's own calibration; files (PDF from the print dialog) keep the design.
PrintCalibration calibrationOf(const QPrinter &printer)
{
    // Output to a file, or in any non-native format, returns a default-constructed calibration.
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        return {};
    return printCalibrationFor(printer.printerName());
}

bool paintPages(QPrinter &printer, const QList<PreparedPage> &pages, QString *error)
{
    // The range is 0-based and inclusive. With PageRange, the dialog's 1-based bounds are
    // converted and clamped: for 10 pages and a range of 8..15, first is 7 and last is 9. A
    // fromPage() of 0 leaves all pages.
    int first = 0, last = int(pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
    // A range entirely past the end, such as 12..15 on 10 pages, sends nothing and fails.
    if (first > last) {
        *error = QStringLiteral("所选页码范围内没有页面");
        return false;
    }
    // The first page's layout must be in force before begin(), because begin() opens the first
    // page with it.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(pages[first]));
    const PrintCalibration calibration = calibrationOf(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("打印机无法开始打印");
        return false;
    }
    for (int i = first; i <= last; ++i) {
        // Each later page sets its own layout before newPage(). A failing newPage() ends the
        // painter and aborts the job.
        if (i > first) {
            printer.setPageLayout(pageLayoutOf(pages[i]));
            if (!printer.newPage()) {
                painter.end();
                *error = QStringLiteral("打印中断");
                return false;
            }
        }
        // save/restore keep transforms from piling up across pages. The order is millimetres to
        // dots first (at 600 dpi, about 23.6 dots per mm), then the calibration offset in mm, then
        // its scale around that shifted origin.
        painter.save();
        const double dotsPerMm = printer.resolution() / 25.4;
        painter.scale(dotsPerMm, dotsPerMm);
        painter.translate(calibration.offsetX, calibration.offsetY);
        painter.scale(calibration.scaleX, calibration.scaleY);
        paintPreparedPage(pages[i], painter);
        painter.restore();
    }
    painter.end();
    // Errors while spooling are seen only in the printer state after end().
    if (printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("打印失败");
        return false;
    }
    return true;
}

} // namespace

// Clamps each offset to ±MaxOffsetMm and each scale to MinScale..MaxScale, so an extreme
// calibration cannot move or stretch the page without limit.
PrintCalibration PrintCalibration::bounded() const
{
    PrintCalibration c;
    c.offsetX = std::clamp(offsetX, -MaxOffsetMm, MaxOffsetMm);
    c.offsetY = std::clamp(offsetY, -MaxOffsetMm, MaxOffsetMm);
    c.scaleX = std::clamp(scaleX, MinScale, MaxScale);
    c.scaleY = std::clamp(scaleY, MinScale, MaxScale);
    return c;
}

// The source is asked again for every print job; answers are not kept per printer.
void setPrintCalibrationSource(PrintCalibrationSource source)
{
    calibrationSource() = std::move(source);
}

PrintCalibration printCalibrationFor(const QString &printerName)
{
    const PrintCalibrationSource &source = calibrationSource();
    // An empty source or an empty printer name gives the default calibration.
    return source && !printerName.isEmpty() ? source(printerName).bounded() : PrintCalibration();
}

// Checks for printers, prepares the report if needed, sets up the current printer and shows the
// dialog. A cancel returns false and leaves the error cleared.
bool Report::print()
{
    d->error.clear();
    if (!printerHost().hasPrinters()) {
        d->error = noPrinterMessage();
        return false;
    }
    // Already prepared pages are reused; a failing prepare() returns false unchanged.
    if (!d->prepared && !prepare())
        return false;
    if (d->pages.isEmpty()) {
        d->error = QStringLiteral("报表没有页面");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!printerHost().setUpPrinter(printer, printerHost().currentPrinterName(), &d->error))
        return false;
    printer.setDocName(d->reportTemplate.name.isEmpty() ? QStringLiteral("报表") : d->reportTemplate.name);
    // These presets make the dialog open on the first page's paper with a range of 1..N. The
    // user's choice reaches paintPages() through printRange(), fromPage() and toPage().
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(d->pages.first()));
    printer.setFromTo(1, int(d->pages.size()));
    printer.setPrintRange(QPrinter::AllPages);
    if (!dialogHost().printDialog(&printer))
        return false; // cancelled: nothing sent, nothing to report
    return paintPages(printer, d->pages, &d->error);
}

// Makes the same checks as print() but shows no dialog and sets no range. An empty name means the
// host's current printer.
bool Report::printTo(const QString &printerName)
{
    d->error.clear();
    if (!printerHost().hasPrinters()) {
        d->error = noPrinterMessage();
        return false;
    }
    if (!d->prepared && !prepare())
        return false;
    if (d->pages.isEmpty()) {
        d->error = QStringLiteral("报表没有页面");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printerName.isEmpty() ? printerHost().currentPrinterName() : printerName;
    if (!printerHost().setUpPrinter(printer, name, &d->error))
        return false;
    printer.setDocName(d->reportTemplate.name.isEmpty() ? QStringLiteral("报表") : d->reportTemplate.name);
    return paintPages(printer, d->pages, &d->error);
}
