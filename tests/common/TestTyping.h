#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace TestUi {

// Types a text as a keyboard or an input method delivers it: one key event
// per character, a character outside the BMP as one event carrying both of
// its halves (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString ch = text.mid(i, pair ? 2 : 1);
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, ch, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, ch, Qt::NoModifier);
        if (pair)
            ++i;
    }
}

} // namespace TestUi
