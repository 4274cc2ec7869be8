/*
 * Routes print jobs to PDF files instead of printers. The constructor installs the host and the
 * destructor removes it; the name queries report the configured list. setUpPrinter turns a
 * QPrinter into a PDF writer for a known name and records the file in jobs.
 */
#include "PdfPrinterHost.h"

#include <QDir>
#include <QPrinter>

PdfPrinterHost::PdfPrinterHost(const QString &folder, const QStringList &printers)
    : printers(printers), m_folder(folder)
{
    setPrinterHost(this);
}

PdfPrinterHost::~PdfPrinterHost()
{
    setPrinterHost(nullptr);
}

QStringList PdfPrinterHost::printerNames() const
{
    return printers;
}

QString PdfPrinterHost::defaultPrinterName() const
{
    if (!defaultPrinter.isEmpty())
        return defaultPrinter;
    return printers.isEmpty() ? QString() : printers.first();
}

bool PdfPrinterHost::setUpPrinter(QPrinter &printer, const QString &name, QString *error)
{
    if (!printers.contains(name)) {
        if (error)
            *error = printers.isEmpty() ? noPrinterMessage() : QStringLiteral("找不到打印机“%1”").arg(name);
        return false;
    }
    // The number counts jobs across all printers, so a second job sent to "Second" is written to
    // "Second-2.pdf".
    const QString file = QDir(m_folder).filePath(QStringLiteral("%1-%2.pdf").arg(name).arg(jobs.size() + 1));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    jobs << file;
    return true;
}
