// Creates the data module and the main window and runs the event loop.

#include "app/QuietShutdown.h"
#include "app/ZuCuangKou.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "notes/DaYinJiaoZhun.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before anything else, so that it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Orvane送货单打印助手 %s\n", programVersion().toUtf8().constData());
            return 0;
        }
    }
    // The engine's restore asks on standard input for the next volume of a
    // backup cut short; started from a terminal it would wait there for ever.
    // It reads end of file instead and the restore fails with a message.
    if (!std::freopen("/dev/null", "r", stdin))
        std::perror("stdin");
    QApplication app(argc, argv);
    SetUpApplication(app);
    quitQuietlyOnShutdownSignals();

    TDm1 dm;
    DaYinJiaoZhun::install(); // printers print with their own calibration
    TFrmZuCuangKou mainWindow;
    mainWindow.showMaximized();
    return app.exec();
}
