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

// Closes every modal window of type W that comes up until the returned
// timer is deleted (for windows a step opens on its own, such as the
// settings offered at a first sign-in, that a test does not look at).
template <class W>
QTimer *dismissModal(QObject *owner)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget()))
            w->reject();
    });
    timer->start();
    return timer;
}

} // namespace TestUi
