#include "PageSetup_p.h"
#include "Report_p.h"

#include "platform/host/DialogHost.h"
#include "platform/host/PrinterHost.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

QPageLayout pageLayoutOf(const PreparedPage &page)
{
    static const struct
    {
        const char16_t *name;
        QPageSize::PageSizeId id;
    } named[] = {{u"A3", QPageSize::A3}, {u"A4", QPageSize::A4},         {u"A5", QPageSize::A5},
                 {u"A6", QPageSize::A6}, {u"B4", QPageSize::B4},         {u"B5", QPageSize::B5},
                 {u"Letter", QPageSize::Letter}, {u"Legal", QPageSize::Legal}};
    const QSizeF portrait = page.orientation == PageOrientation::Portrait ? page.size : page.size.transposed();
    QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    for (const auto &n : named) {
        if (page.paper == QStringView(n.name))
            size = QPageSize(n.id);
    }
    return QPageLayout(size,
                       page.orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

bool paintPages(QPrinter &printer, const QList<PreparedPage> &pages, QString *error)
{
    int first = 0, last = int(pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
    if (first > last) {
        *error = QStringLiteral("所选页码范围内没有页面");
        return false;
    }
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(pages[first]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("打印机无法开始打印");
        return false;
    }
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            printer.setPageLayout(pageLayoutOf(pages[i]));
            if (!printer.newPage()) {
                painter.end();
                *error = QStringLiteral("打印中断");
                return false;
            }
        }
        painter.save();
        const double dotsPerMm = printer.resolution() / 25.4;
        painter.scale(dotsPerMm, dotsPerMm);
        paintPreparedPage(pages[i], painter);
        painter.restore();
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("打印失败");
        return false;
    }
    return true;
}

} // namespace

bool Report::print()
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
    if (!printerHost().setUpPrinter(printer, printerHost().currentPrinterName(), &d->error))
        return false;
    printer.setDocName(d->reportTemplate.name.isEmpty() ? QStringLiteral("报表") : d->reportTemplate.name);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(d->pages.first()));
    printer.setFromTo(1, int(d->pages.size()));
    printer.setPrintRange(QPrinter::AllPages);
    if (!dialogHost().printDialog(&printer))
        return false; // cancelled: nothing sent, nothing to report
    return paintPages(printer, d->pages, &d->error);
}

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
