#pragma once

#include "platform/host/PrinterHost.h"

#include <QStringList>

// A PrinterHost for tests: its printers are names only, and every job goes
// to a new PDF file in a folder ("<printer>-<n>.pdf"). It installs itself on
// construction and restores the real host on destruction. With an empty
// printer list it behaves like a computer without printers.
class PdfPrinterHost : public PrinterHost
{
public:
    explicit PdfPrinterHost(const QString &folder,
                            const QStringList &printers = {QStringLiteral("测试打印机"), QStringLiteral("Second")});
    ~PdfPrinterHost() override;

    QStringList printers;
    QString defaultPrinter; // empty: the first of `printers`
    QStringList jobs;       // the PDF files of the jobs set up so far, in order

    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    bool setUpPrinter(QPrinter &printer, const QString &name, QString *error) override;

private:
    QString m_folder;
};
