// The template loader: a file handed in must load or be refused, never
// crash or hang, and what loads must save and load back the same.

#include "platform/report/Report.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Report report;
    if (!report.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    const QByteArray saved = report.saveToData();
    Report again;
    if (!again.loadFromData(saved) || again.reportTemplate() != report.reportTemplate())
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts and painting need a GUI application; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
