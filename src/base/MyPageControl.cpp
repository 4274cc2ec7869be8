/*
 * Draws a tab strip in which each tab carries its name in the tab data and a "×" tool button in
 * FCloseBtn at the same index. AddPage appends to both and FreePage removes the same index from
 * both, which keeps them aligned. Clicking a button calls the handler set by setOnBtnClick with
 * the button, whose object name ties it to its tab. Only the current tab's button is visible, and
 * paintEvent draws every tab itself with the two page colours.
 */
#include "MyPageControl.h"

#include "data/My_DlgBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QToolButton>

namespace {
// The button's resting colour, set when it is made and restored by the event filter when the
// pointer leaves it.
const QColor kGreyText(0x80, 0x80, 0x80);
}

TMyPageControl::TMyPageControl(QWidget *parent) : QTabBar(parent)
{
    ActivePageColor = palette().color(QPalette::Light);
    DeActivePageColor = palette().color(QPalette::Button);
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    // Every change of the current tab moves the visible close button to it.
    connect(this, &QTabBar::currentChanged, this, [this] { showActiveButtonOnly(); });
}

void TMyPageControl::AddPage(const QString &tsName, const QString &CapStr)
{
    if (tsName.isEmpty()) {
        ShowMessage(QStringLiteral("PageContrl添加标签失败！"));
        return;
    }
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btn") + tsName);
    button->setText(QStringLiteral("×"));
    button->setToolTip(QStringLiteral("关闭"));
    button->setAutoRaise(true);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 6);
    button->setFont(f);
    // The button's side comes from the bar's plain font height plus 6, not from the enlarged bold
    // glyph font set above.
    const int side = QFontMetrics(font()).height() + 6;
    button->setFixedSize(side, side);
    button->setStyleSheet(QStringLiteral("color: %1").arg(kGreyText.name()));
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, button] {
        if (FOnBtnClick)
            FOnBtnClick(button);
    });
    FCloseBtn.append(button);
    // The caption keeps room on the right for the close button.
    const int index = addTab(CapStr + QStringLiteral("        "));
    // The name goes into the tab data, where tabName and indexOfName look it up.
    setTabData(index, tsName);
    setTabToolTip(index, CapStr);
    setTabButton(index, QTabBar::RightSide, button);
    setCurrentIndex(index);
    showActiveButtonOnly();
}

void TMyPageControl::FreePage(int TabIndex)
{
    // The index must fit both the button list and the tab count, or nothing is removed.
    if (TabIndex < 0 || TabIndex >= FCloseBtn.size() || TabIndex >= count()) {
        ShowMessage(QStringLiteral("PageContrl") + QString::number(TabIndex) + QStringLiteral("\r\n")
                    + QStringLiteral("index out of range"));
        return;
    }
    QToolButton *button = FCloseBtn.takeAt(TabIndex);
    button->removeEventFilter(this);
    setTabButton(TabIndex, QTabBar::RightSide, nullptr);
    // deleteLater, because this may run from the button's own click handler.
    button->deleteLater();
    removeTab(TabIndex);
    showActiveButtonOnly();
}

QString TMyPageControl::tabName(int index) const
{
    return tabData(index).toString();
}

int TMyPageControl::indexOfName(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabName(i) == name)
            return i;
    }
    return -1;
}

QToolButton *TMyPageControl::closeButton(int index) const
{
    // QList::value gives nullptr for an index with no button.
    return FCloseBtn.value(index);
}

void TMyPageControl::setOnBtnClick(std::function<void(QObject *)> handler)
{
    FOnBtnClick = std::move(handler);
}

void TMyPageControl::showActiveButtonOnly()
{
    for (int i = 0; i < FCloseBtn.size(); ++i)
        FCloseBtn[i]->setVisible(i == currentIndex());
}

void TMyPageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        painter.fillRect(r.adjusted(1, 1, -1, 0), i == currentIndex() ? ActivePageColor : DeActivePageColor);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        // The close button's width is taken off the text area on every tab, not only on the active
        // one, so captions do not shift when the active tab changes.
        const QRect textRect(r.left() + 5, r.top() + 2, r.width() - 5 - (FCloseBtn.value(i) ? FCloseBtn[i]->width() : 0),
                             r.height() - 2);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(tabText(i).trimmed(), Qt::ElideRight, textRect.width()));
    }
}

bool TMyPageControl::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *button = qobject_cast<QToolButton *>(watched)) {
        if (event->type() == QEvent::Enter)
            button->setStyleSheet(QStringLiteral("color: red"));
        else if (event->type() == QEvent::Leave)
            button->setStyleSheet(QStringLiteral("color: %1").arg(kGreyText.name()));
    }
    // The base's result is returned, so the enter and leave events still reach the button.
    return QTabBar::eventFilter(watched, event);
}
