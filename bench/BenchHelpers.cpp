// The bodies of the helper processes. Each runs alone in its process, so its
// start-up time and its peak memory are its own, and prints one line of
// "key=value" pairs for the harness.

#include "BenchMeasure.h"
#include "BenchPaths.h"
#include "BenchSetup.h"

#include "app/ZangTaoXuanZe.h"
#include "app/ZuCuangKou.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "manage/SonHuoDanGuanLi.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/SonHuoMinXiDuiZang.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <memory>

std::unique_ptr<TFrmSonHuoDanGuanLi> openListWindow();
bool prepareStatement(TFrmDanJuTonJiBase &w, QDate from, QDate to);

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void report(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}


} // namespace

int startupHelper(int argc, char **argv)
{
    // main.cpp's steps; only the program folder is given rather than taken
    // from the executable's own folder.
    QApplication app(argc, argv);
    SetUpApplication(app);
    const QString root = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
    AppInfo.Name = QStringLiteral("Orvane送货单打印助手_单机版");
    SetAppInfoPaths(root);
    AppInfo.Version = programVersion();

    TDm1 dm;
    TFrmZuCuangKou mainWindow;
    // Done when the account-set window shows its rows; closing it ends the
    // program the way "关闭" does.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *chooser = qobject_cast<TFrmZangTaoXuanZe *>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isVisible() || chooser->Cds1->rowCount() == 0)
            return;
        watch.stop();
        report(QStringLiteral("shown_ns=%1 rows=%2").arg(monotonicNs()).arg(chooser->Cds1->rowCount()));
        chooser->reject();
    });
    watch.start(1);
    mainWindow.showMaximized();
    return app.exec();
}

int trivialQtHelper(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(640, 360);
    w.show();
    QTimer::singleShot(0, &app, [&] {
        report(QStringLiteral("shown_ns=%1").arg(monotonicNs()));
        app.quit();
    });
    return app.exec();
}

int listMemoryHelper(int argc, char **argv)
{
    // <program folder> <account set> <pages in a row from the first> <pages spread over all>
    QApplication app(argc, argv);
    SetUpApplication(app);
    BenchDialogHost host;
    setDialogHost(&host);
    QString error;
    if (argc < 6 || !openSession(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &error)) {
        report(QStringLiteral("error=") + error);
        return 1;
    }
    const int inRow = std::atoi(argv[4]);
    const int spread = std::atoi(argv[5]);
    const qint64 signedIn = peakRssKiB();
    auto w = openListWindow();
    if (!w) {
        report(QStringLiteral("error=the list did not open"));
        return 1;
    }
    const qint64 firstPage = peakRssKiB();
    int loaded = 1;
    for (int page = 2; page <= std::min(inRow, w->fPagesCount); ++page, ++loaded) {
        w->fCurrentPage = page;
        if (!w->LoadPage())
            return 1;
    }
    const int pages = w->fPagesCount;
    for (int i = 1; i <= spread; ++i, ++loaded) {
        w->fCurrentPage = std::max(1, int(qint64(pages) * i / spread));
        if (!w->LoadPage())
            return 1;
    }
    report(QStringLiteral("signed_in_kib=%1 first_page_kib=%2 paged_kib=%3 rss_kib=%4 pages=%5 loaded=%6")
               .arg(signedIn)
               .arg(firstPage)
               .arg(peakRssKiB())
               .arg(currentRssKiB())
               .arg(pages)
               .arg(loaded));
    w.reset();
    closeSession();
    return 0;
}

int statementMemoryHelper(int argc, char **argv)
{
    // <program folder> <account set> <from yyyy-mm-dd> <to yyyy-mm-dd>
    QApplication app(argc, argv);
    SetUpApplication(app);
    BenchDialogHost host;
    setDialogHost(&host);
    QString error;
    if (argc < 6 || !openSession(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &error)) {
        report(QStringLiteral("error=") + error);
        return 1;
    }
    const qint64 signedIn = peakRssKiB();
    int rows = 0;
    qint64 held = 0;
    {
        TFrmSonHuoMinXiDuiZang w;
        if (!prepareStatement(w, QDate::fromString(QString::fromLatin1(argv[4]), Qt::ISODate),
                              QDate::fromString(QString::fromLatin1(argv[5]), Qt::ISODate))) {
            report(QStringLiteral("error=the statement window did not open"));
            return 1;
        }
        w.btn5Click();
        // Painted once, as a person sees it.
        w.repaint();
        rows = w.ClientDataSetZb->rowCount();
        held = currentRssKiB();
    }
    report(QStringLiteral("signed_in_kib=%1 peak_kib=%2 rss_kib=%3 rows=%4")
               .arg(signedIn)
               .arg(peakRssKiB())
               .arg(held)
               .arg(rows));
    closeSession();
    return 0;
}
