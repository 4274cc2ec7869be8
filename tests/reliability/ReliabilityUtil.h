#pragma once

#include "TestTyping.h"
#include "WhenModal.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Helpers shared by the reliability tests.
namespace Reliability {

using TestUi::typeText;

// Empties a line edit and types the text into it.
inline void retype(QLineEdit *edit, const QString &text)
{
    edit->clear();
    edit->setCursorPosition(0);
    typeText(edit, text);
}

using TestUi::whenModal;

// A text of exactly n UTF-16 units that mixes a quote, a character outside
// the BMP and the LIKE wildcards, so a text at a limit is as hostile as any.
inline QString hostileTextOfLength(int n)
{
    static const QString unit = QStringLiteral("'𠀀%");
    QString text;
    while (text.size() + unit.size() <= n)
        text += unit;
    while (text.size() < n)
        text += u'_';
    return text;
}

// The same mix, exactly n characters long (a character outside the BMP counts
// once, as a column of the database counts it).
inline QString hostileTextOfCharacters(int n)
{
    static const QString unit = QStringLiteral("'𠀀%");
    QString text;
    int characters = 0;
    while (characters + 3 <= n) {
        text += unit;
        characters += 3;
    }
    for (; characters < n; ++characters)
        text += u'_';
    return text;
}

// What a line edit limited to `limit` UTF-16 units holds after `typed` was
// typed into it: each character that still fits is taken whole, one that does
// not is refused (and a narrower one after it may still fit).
inline QString keptByLimit(const QString &typed, int limit)
{
    QString kept;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const bool pair = typed.at(i).isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate();
        const QString ch = typed.mid(i, pair ? 2 : 1);
        if (kept.size() + ch.size() <= limit)
            kept += ch;
        if (pair)
            ++i;
    }
    return kept;
}

} // namespace Reliability
