#pragma once

#include <QColor>
#include <QList>
#include <QTabBar>

#include <functional>

class QToolButton;

// The tab strip of the main window: one named tab per open child window,
// a close button "×" (named "btn" + the tab's name) shown on the active tab
// only, the active tab filled with ActivePageColor and the others with
// DeActivePageColor.
class TMyPageControl : public QTabBar
{
    Q_OBJECT
public:
    explicit TMyPageControl(QWidget *parent = nullptr);

    // Adds a tab named tsName with caption CapStr and makes it active; an
    // empty name adds nothing and says so.
    void AddPage(const QString &tsName, const QString &CapStr);
    void FreePage(int TabIndex);

    QString tabName(int index) const;
    int indexOfName(const QString &name) const;
    QToolButton *closeButton(int index) const;

    // Handler of every close button's click; the argument is the button.
    void setOnBtnClick(std::function<void(QObject *sender)> handler);

    QColor ActivePageColor;
    QColor DeActivePageColor;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showActiveButtonOnly();

    QList<QToolButton *> FCloseBtn;
    std::function<void(QObject *)> FOnBtnClick;
};
