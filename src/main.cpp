// Creates the data module and the main window and runs the event loop.

#include "app/ZuCuangKou.h"
#include "data/SuJuMuKuai.h"
#include "notes/DaYinJiaoZhun.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The engine's restore asks on standard input for the next volume of a
    // backup cut short; started from a terminal it would wait there for ever.
    // It reads end of file instead and the restore fails with a message.
    if (!std::freopen("/dev/null", "r", stdin))
        std::perror("stdin");
    QApplication app(argc, argv);
    SetUpApplication(app);

    TDm1 dm;
    DaYinJiaoZhun::install(); // printers print with their own calibration
    TFrmZuCuangKou mainWindow;
    mainWindow.showMaximized();
    return app.exec();
}
