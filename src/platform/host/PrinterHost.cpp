/*
 * Holds the one current printer host and the printer name the program has chosen.
 * currentPrinterName checks the chosen name against the host's list on every call, falling back to
 * the system default and then to the first listed printer; QtPrinterHost answers from Qt's printer
 * list.
 */
#include "PrinterHost.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

QtPrinterHost g_realPrinterHost;
PrinterHost *g_printerHost = nullptr;

} // namespace

PrinterHost &printerHost()
{
    return g_printerHost ? *g_printerHost : g_realPrinterHost;
}

void setPrinterHost(PrinterHost *host)
{
    g_printerHost = host;
}

QString noPrinterMessage()
{
    return QStringLiteral("您电脑中没有安装打印机！");
}

QString PrinterHost::currentPrinterName() const
{
    const QStringList names = printerNames();
    // A chosen printer that has since been removed is passed over, not returned.
    if (!m_current.isEmpty() && names.contains(m_current))
        return m_current;
    const QString fallback = defaultPrinterName();
    if (!fallback.isEmpty() && names.contains(fallback))
        return fallback;
    // With printers A and B, a chosen C that no longer exists, and no default, the answer is A.
    return names.isEmpty() ? QString() : names.first();
}

void PrinterHost::setCurrentPrinterName(const QString &name)
{
    m_current = name;
}

QStringList QtPrinterHost::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterHost::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

bool QtPrinterHost::setUpPrinter(QPrinter &printer, const QString &name, QString *error)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An empty name is refused before Qt could turn it into PDF output; the "none installed"
    // message is given only when the list is empty.
    if (name.isEmpty() || info.isNull()) {
        if (error)
            *error = printerNames().isEmpty() ? noPrinterMessage() : QStringLiteral("找不到打印机“%1”").arg(name);
        return false;
    }
    // NativeFormat sends the job to the system printer, not to a file.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    return true;
}
