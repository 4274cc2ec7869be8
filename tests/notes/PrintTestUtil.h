#pragma once

#include "TestEnvironment.h"
#include "data/BianHaoGuiZeInfo.h"
#include "data/SuJuMuKuai.h"
#include "notes/MuBanKu.h"
#include "platform/report/PreparedReport.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Helpers shared by the printing tests.
namespace PrintTest {

// Answers the first modal window of type W that can take the action: every
// 10 ms the action is offered the active modal window; it returns true once
// it has acted. The poll ends after that, or after 20 s.
template<class W>
void whenModal(std::function<bool(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto started = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
        if (++*started > 2000) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget())) {
            if (act(w)) {
                timer->stop();
                timer->deleteLater();
            }
        }
    });
    timer->start();
}

// The number the default numbering rule gives the first note of 2011-03-05
// ("No.20110305001"): the shipped templates print it as stored.
inline QString defaultRuleNumber()
{
    return numberWithSequence(defaultNumberingRule(QStringLiteral("shdzb")), QDate(2011, 3, 5), 1);
}

// One note with three lines worth 1234.50 in all (壹仟贰佰叁拾肆元伍角整).
inline void storeNote(TestEnvironment &env, const QString &lsh, const QString &djbh, int yx = 1)
{
    env.exec(QStringLiteral("insert into shdzb(lsh,djbh,ddh,khmc,jsr,djje,ywrq,lry,bz,yx) values ('%1','%2',"
                            "'DD-0305','北京八一贸易有限公司','张三',1234.5,'2011-3-5','管理员','月底结算',%3)")
                 .arg(lsh, djbh)
                 .arg(yx));
    // Stored out of order: the printout follows the line numbers.
    env.exec(QStringLiteral("insert into shdcb(lsh,xh,spmc,xhgg,dw,dj,sl,je,bz) values "
                            "('%1',3,'铜球阀','DN20','只',39.5,1,39.5,'')")
                 .arg(lsh));
    env.exec(QStringLiteral("insert into shdcb(lsh,xh,spmc,xhgg,dw,dj,sl,je,bz) values "
                            "('%1',1,'不锈钢管','20x1.5','米',12.5,80,1000,'加急')")
                 .arg(lsh));
    env.exec(QStringLiteral("insert into shdcb(lsh,xh,spmc,xhgg,dw,dj,sl,je,bz) values "
                            "('%1',2,'弯头','DN20','个',3.25,60,195,'')")
                 .arg(lsh));
}

// The prepared items of a report whose object name is `name`, all pages.
inline QList<const PreparedItem *> itemsNamed(const QList<PreparedPage> &pages, const QString &name)
{
    QList<const PreparedItem *> out;
    for (const PreparedPage &page : pages) {
        for (const PreparedItem &item : page.items) {
            if (item.object.name == name)
                out << &item;
        }
    }
    return out;
}

inline QStringList templateNames(const QString &kind)
{
    QStringList names;
    QString error;
    MuBanKu::list(Dm1->SqlConXiangGuanSeZhi, kind, &names, &error);
    return names;
}

} // namespace PrintTest
