#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

// The printers the program can print to, the program's own "current
// printer" (chosen in the template selection; the system's default printer
// is left alone) and setting a QPrinter up for one of them all go through the
// one current PrinterHost. The real host asks Qt's printer list; tests
// install one that writes PDF files.
class PrinterHost
{
public:
    virtual ~PrinterHost() = default;

    virtual QStringList printerNames() const = 0;
    // The system's default printer; empty when none is installed.
    virtual QString defaultPrinterName() const = 0;
    bool hasPrinters() const { return !printerNames().isEmpty(); }

    // The printer this program prints to: the one set last, while it still
    // exists, else the system's default. Empty when no printer is installed.
    QString currentPrinterName() const;
    void setCurrentPrinterName(const QString &name);

    // Sets the printer up to print to the named printer. False with a
    // reason when there is no such printer (or none at all).
    virtual bool setUpPrinter(QPrinter &printer, const QString &name, QString *error) = 0;

private:
    QString m_current;
};

PrinterHost &printerHost();
// Installs a host (not owned); nullptr restores the real one.
void setPrinterHost(PrinterHost *host);

// The real host, on the system's printers. Qt would quietly turn a printer
// without a name into PDF output to nowhere; this host says instead that no
// printer is installed.
class QtPrinterHost : public PrinterHost
{
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    bool setUpPrinter(QPrinter &printer, const QString &name, QString *error) override;
};

// The message for "no printer", as the person sees it.
QString noPrinterMessage();
