#pragma once

#include "TestTyping.h"
#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid2.h"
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

// The column of the line grid titled `title`; -1 when there is none.
inline int entryGridColumn(const TMyStringGrid2 *g, const QString &title)
{
    for (int c = 1; c < g->colCount(); ++c) {
        if (g->cell(c, 0) == title)
            return c;
    }
    return -1;
}

// Types `text` into the cell of the line grid under `title` in `row` through
// its in-place editor, replacing what the cell held; the cell keeps what its
// column allows.
inline void typeIntoEntryCell(TFrmSonHuoDanXinXi *w, const QString &title, int row, const QString &text)
{
    TMyStringGrid2 *g = w->StrGrd1;
    const int col = entryGridColumn(g, title);
    QVERIFY(col > 0);
    g->setFocus();
    QVERIFY(g->setCurrentCell(col, row) || (g->col() == col && g->row() == row));
    g->showEditor();
    TInplaceEditListMy *e = g->inplaceEditor();
    QVERIFY(e && e->isVisible());
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    TestUi::typeText(e, text);
}

// The same, for a text the cell takes whole.
inline void putEntryCell(TFrmSonHuoDanXinXi *w, const QString &title, int row, const QString &text)
{
    typeIntoEntryCell(w, title, row, text);
    QCOMPARE(w->StrGrd1->cell(entryGridColumn(w->StrGrd1, title), row), text);
}
