// The program's main window, offscreen, with the program's own handling of
// SIGTERM and SIGINT. It goes through the account-set and sign-in windows,
// saves a note every 30 ms and prints "ACK <lsh>" once the data module has
// acknowledged it, and prints "READY" once it stands where the test wants
// the signal to find it:
//   idle      the main window with the note list;
//   question  a question box (the real one) open, answered by nobody;
//   settings  the settings offered at the first sign-in open, with a
//             company name typed and not saved.
// It prints "ANSWER <0|1>" when the question returns. Used by tst_shutdown.
//   shutdown_child <program folder> <mode>

#include "admin/XiTonSeZhi.h"
#include "app/DenLu.h"
#include "app/QuietShutdown.h"
#include "app/ZangTaoXuanZe.h"
#include "app/ZuCuangKou.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    quitQuietlyOnShutdownSignals();
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args[2];
    SetAppInfoPaths(args[1] + u'/');
    AppInfo.Name = QStringLiteral("Orvane送货单打印助手_单机版");
    AppInfo.Version = QStringLiteral("11.9.20");

    TDm1 dm;
    TFrmZuCuangKou mainWindow;

    // Plays the person at start-up, then sets the scene.
    bool ready = false;
    int acks = 0;
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *chooser = qobject_cast<TFrmZangTaoXuanZe *>(modal)) {
            if (chooser->Cds1->rowCount() > 0)
                chooser->findChild<QPushButton *>(QStringLiteral("btnJinRu"))->click();
        } else if (auto *signIn = qobject_cast<TFrmDenLu *>(modal)) {
            auto *name = signIn->findChild<QComboBox *>(QStringLiteral("cbb1"));
            if (name->count() > 0) {
                name->setEditText(QStringLiteral("管理员"));
                signIn->findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
            }
        } else if (auto *settings = qobject_cast<TFrmXiTonSeZhi *>(modal)) {
            if (mode == u"settings" && !ready && acks >= 3) {
                settings->findChild<QLineEdit *>(QStringLiteral("edtGsmc"))->setText(QStringLiteral("没保存的公司"));
                ready = true;
                say(QStringLiteral("READY"));
            } else if (mode != u"settings") {
                settings->reject();
            }
        } else if (!ready && acks >= 3 && mode == u"idle") {
            ready = true;
            say(QStringLiteral("READY"));
        } else if (!ready && acks >= 3 && mode == u"question") {
            ready = true;
            QTimer::singleShot(0, [] {
                const bool yes = AskYesNo(QStringLiteral("要删除这张单据吗？"));
                say(QStringLiteral("ANSWER ") + (yes ? u'1' : u'0'));
            });
            QTimer::singleShot(300, [] { say(QStringLiteral("READY")); });
        }
    });
    person.start();

    QTimer writer;
    writer.setInterval(30);
    QObject::connect(&writer, &QTimer::timeout, [&] {
        if (CurrentUser.Name.isEmpty() || !Dm1->SqlConXiangGuanSeZhi.isOpen())
            return;
        QString err, lsh;
        const QStringList sql{QStringLiteral("insert into shdzb (lsh, djbh, khmc, ywrq, lrsj, lry) values "
                                             "('||L|S|H||', '||D|J|B|H||', '客户', current_date, current_timestamp, '管理员')")};
        if (Dm1->dmDjbcA(sql, std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err, lsh)) {
            ++acks;
            say(QStringLiteral("ACK ") + lsh);
        }
    });
    writer.start();

    mainWindow.show();
    const int code = app.exec();
    say(QStringLiteral("EXIT ") + QString::number(code));
    return code;
}
