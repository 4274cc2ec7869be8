/*
 * Makes line edits drop any lone surrogate, such as the half of a pair cut off at the length
 * limit, by rewriting the text after each change. A dynamic property marks an edit already hooked,
 * so repeated calls connect it only once.
 */
#include "WholeCharacters.h"

#include <QLineEdit>
#include <QVariant>

namespace {

constexpr char kDone[] = "keepCharactersWhole";

} // namespace

void keepCharactersWhole(QLineEdit *edit)
{
    if (edit->property(kDone).toBool())
        return;
    edit->setProperty(kDone, true);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        QString whole;
        whole.reserve(text.size());
        // The cursor moves back one for each unit dropped before it: "ab" plus a lone high
        // surrogate with the cursor at 3 becomes "ab" with the cursor at 2.
        const int typedAt = edit->cursorPosition();
        int cursor = typedAt;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                whole += c;
                whole += text.at(++i);
            } else if (c.isSurrogate()) {
                if (i < typedAt)
                    --cursor;
            } else {
                whole += c;
            }
        }
        // Nothing dropped: returning here also ends the re-entered call that setText causes.
        if (whole.size() == text.size())
            return;
        edit->setText(whole); // emits textChanged once more, with nothing left to drop
        edit->setCursorPosition(cursor);
    });
}

void keepCharactersWhole(QWidget *window)
{
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        keepCharactersWhole(edit);
}
