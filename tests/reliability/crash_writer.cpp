// Saves delivery notes through the data module in a loop until killed, and
// prints "ACK <lsh> <total> <lines>" after each save the data module
// acknowledged. Used by tst_crash, which kills it at random moments.
//   crash_writer <program folder> <account-set folder name>

#include "data/My_Classes.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "data/SuJuKuCaoZuo.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <random>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString root = args[1] + u'/';
    SetAppInfoPaths(root);
    ZtInfo.DirName = args[2];
    ZtInfo.Path = AppInfo.DataPath + args[2] + u'/';
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");

    TDm1 dm;
    QString reason;
    if (!dm.dmDenLuYanZen(QStringLiteral("管理员"), Md5Str(QString()), reason)) {
        std::fprintf(stderr, "sign-in failed: %s\n", reason.toUtf8().constData());
        return 1;
    }
    std::mt19937 random(quint32(QCoreApplication::applicationPid()));
    for (int n = 0;; ++n) {
        const int lines = 1 + int(random() % 8);
        QStringList sql;
        Decimal total;
        QStringList lineSql;
        for (int x = 1; x <= lines; ++x) {
            const Decimal amount = Decimal::fromUnits(qint64(random() % 10000000) * 100);
            total = *total.plus(amount);
            lineSql << QStringLiteral("insert into shdcb (lsh, xh, spmc, je) values ('||L|S|H||', %1, %2, %3)")
                           .arg(x)
                           .arg(QuotedStr(QStringLiteral("商品%1").arg(x)), amount.toString(2));
        }
        sql << QStringLiteral("insert into shdzb (lsh, djbh, khmc, djje, ywrq, lrsj, lry, bz) values ('||L|S|H||', "
                              "'||D|J|B|H||', '客户', %1, current_date, current_timestamp, '管理员', %2)")
                   .arg(total.toString(2), QuotedStr(QString::number(lines)));
        sql << lineSql;
        QString err, lsh;
        if (dm.dmDjbcA(sql, std::nullopt, 12, TCommandInfo(1134), QStringLiteral("shdzb"), err, lsh)) {
            std::printf("ACK %s %s %d\n", lsh.toLatin1().constData(), total.toString(2).toLatin1().constData(), lines);
            std::fflush(stdout);
        }
        // Serial numbers are milliseconds; two saves must not share one.
        QThread::msleep(2);
    }
}
