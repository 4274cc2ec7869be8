#pragma once

#include "notes/SonHuoDanXinXi.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

// Opens the delivery-note entry window as a dialog in a display mode (1 view,
// 2 add, 3 change) on the note lsh, and waits until its deferred start has
// run: the number is there, or the window refused and closed.
inline std::unique_ptr<TFrmSonHuoDanXinXi> openEntryWindow(quint8 mode, const QString &lsh = QString())
{
    auto w = std::make_unique<TFrmSonHuoDanXinXi>();
    w->DanJuXianShiFangShi = mode;
    w->fLSH = lsh;
    w->fIsShowModal = true;
    w->ChuShiZhi();
    w->show();
    w->activateWindow();
    // A window refused at show is closed again at once.
    if (!QTest::qWaitForWindowActive(w.get()) && w->isVisible())
        qWarning("entry window not active");
    if (!QTest::qWaitFor([&] { return !w->isVisible() || !w->EdtDanJuBianHao->text().isEmpty(); }, 5000))
        qWarning("entry window did not start");
    return w;
}
