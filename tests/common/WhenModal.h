#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace TestUi {

// Acts on the first modal window of type W once it is active: every 10 ms
// the active modal window is looked at, for up to 20 s.
template <class W>
void whenModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w && ++*ticks < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (w)
            act(w);
    });
    timer->start();
}

} // namespace TestUi
