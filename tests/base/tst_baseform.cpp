/*
 * Tests for TFrmBase windows and the TMyPageControl tab strip. Each slot builds a window or tab
 * control, drives it with keys, closes or direct calls, and checks the result through the ini
 * file, widget state or the dialogs a ScriptedDialogHost recorded. Window sizes persist as
 * FormWidth and FormHeight under the section named by sName, in the file at fIniFile. That is why
 * each size test makes its own QTemporaryDir and reads or writes that file around the window's
 * life. ScriptedDialogHost installs itself when constructed, so the tests create it before the
 * windows that open dialogs.
 */
#include "TestMdiHost.h"
#include "ScriptedDialogHost.h"
#include "base/BaseForm.h"
#include "base/MyPageControl.h"
#include "data/IniCaoZuo.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A dialog-style window that remembers its size.
class SizedWindow : public TFrmBase
{
public:
    // A fixed sName and a per-test ini path mean every SizedWindow in one test reads and writes
    // the same FormWidth and FormHeight entries under section TestSName.
    SizedWindow(const QString &ini)
    {
        sName = QStringLiteral("TestSName");
        fIniFile = ini;
    }
};

// A window holding input to save, loaded as it opens.
class InputWindow : public TFrmBase
{
public:
    InputWindow()
    {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edt1"));
        edit->setText(QStringLiteral("stored"));
    }
    // Stands for a window that has just loaded its data. The current text ("stored") becomes the
    // saved state, so only later edits count as unsaved input, as the unchanged rows of
    // closingWithUnsavedInputAsks show.
    void load() { markInputSaved(); }
    QLineEdit *edit;
};

} // namespace

class TestBaseForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogRemembersItsSize();
    void maximisedDialogKeepsTheStoredSize();
    void storedSizeIsTheDialogsAndNeverBelowItsMinimum();
    void closingWithUnsavedInputAsks_data();
    void closingWithUnsavedInputAsks();
    void workingWindowsIgnoreEscape();
    void childWindowsGetTheirOwnTabs();
    void onlyTheActiveTabShowsItsCloseButton();
    void emptyTabNameAddsNothing();
};

void TestBaseForm::dialogRemembersItsSize()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Set.Ini"));
    {
        // The inner scope destroys the first window before the ini is read and a second window
        // opens, so the size can only come from what the close wrote.
        SizedWindow w(ini);
        w.show();
        w.resize(500, 300);
        w.close();
    }
    // The resize to 500x300 was written on close, and the next window opens at exactly that size.
    QCOMPARE(IniReadInt(QStringLiteral("FormWidth"), QStringLiteral("TestSName"), ini, 0), 500);
    SizedWindow again(ini);
    again.show();
    QCOMPARE(again.size(), QSize(500, 300));
    again.close();
}

void TestBaseForm::maximisedDialogKeepsTheStoredSize()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Set.Ini"));
    IniWriteInt(QStringLiteral("FormWidth"), QStringLiteral("TestSName"), 420, ini);
    SizedWindow w(ini);
    // A window closed while maximised must not overwrite the stored width with its maximised size:
    // 420 stays 420.
    w.showMaximized();
    w.close();
    QCOMPARE(IniReadInt(QStringLiteral("FormWidth"), QStringLiteral("TestSName"), ini, 0), 420);
}

void TestBaseForm::storedSizeIsTheDialogsAndNeverBelowItsMinimum()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Set.Ini"));
    const auto stored = [&] {
        return QSize(IniReadInt(QStringLiteral("FormWidth"), QStringLiteral("TestSName"), ini, 0),
                     IniReadInt(QStringLiteral("FormHeight"), QStringLiteral("TestSName"), ini, 0));
    };
    IniWriteInt(QStringLiteral("FormWidth"), QStringLiteral("TestSName"), 700, ini);
    IniWriteInt(QStringLiteral("FormHeight"), QStringLiteral("TestSName"), 500, ini);
    {
        // Opened as a tab it takes the main window's size and stores none.
        TestMdiHost host(QSize(400, 300));
        // As an MDI child in a 400x300 area the window takes the area's size. The stored 700x500
        // must survive its close unchanged.
        auto *tab = new SizedWindow(ini);
        tab->setMinimumSize(200, 150);
        host.addMdiChild(tab);
        tab->close();
    }
    QCOMPARE(stored(), QSize(700, 500));
    {
        // A size below the designed minimum, from an older copy, is neither
        // taken nor written back.
        IniWriteInt(QStringLiteral("FormWidth"), QStringLiteral("TestSName"), 120, ini);
        IniWriteInt(QStringLiteral("FormHeight"), QStringLiteral("TestSName"), 90, ini);
        SizedWindow w(ini);
        w.setMinimumSize(450, 320);
        w.show();
        // The stored 120x90 is below the minimum 450x320, so the window opens at its minimum
        // instead.
        QCOMPARE(w.size(), QSize(450, 320));
        w.close();
    }
    // The minimum size, not the rejected 120x90, is what the close writes back.
    QCOMPARE(stored(), QSize(450, 320));
}

void TestBaseForm::closingWithUnsavedInputAsks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    // Three rows for each of the three close routes, nine in all. Unchanged input closes with no
    // question. Changed input asks once: answer false keeps the window open with the typed text,
    // and answer true closes it.
    for (const char *how : {"escape", "reject", "close"}) {
        QTest::addRow("%s, nothing changed", how) << QString::fromLatin1(how) << false << false << false << true;
        QTest::addRow("%s, changed, kept", how) << QString::fromLatin1(how) << true << false << true << false;
        QTest::addRow("%s, changed, discarded", how) << QString::fromLatin1(how) << true << true << true << true;
    }
}

void TestBaseForm::closingWithUnsavedInputAsks()
{
    QFETCH(QString, how);
    QFETCH(bool, changed);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    ScriptedDialogHost host;
    // Scripts the answer to the first question only; when nothing is asked it stays unused.
    host.answers = {answer};
    InputWindow w;
    w.show();
    // Called after show, as the window loads when it opens. Any edit after this point makes the
    // input unsaved.
    w.load();
    if (changed)
        w.edit->setText(QStringLiteral("typed"));
    if (how == u"escape")
        QTest::keyClick(w.edit, Qt::Key_Escape);
    else if (how == u"reject")
        w.reject();
    else
        w.close();
    // Exactly one question, with the DiscardInputQuestion text, when asked; otherwise no question
    // at all.
    QCOMPARE(host.questions(), asked ? QStringList{DiscardInputQuestion()} : QStringList());
    QCOMPARE(!w.isVisible(), closed);
    if (!closed)
        QCOMPARE(w.edit->text(), QStringLiteral("typed"));
}

void TestBaseForm::workingWindowsIgnoreEscape()
{
    struct WorkingWindow : TFrmBase
    {
        // Turns off closing on Escape for this window only; the close button path is unaffected.
        WorkingWindow() { setClosesOnEscape(false); }
    } w;
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    w.close(); // the close button still closes it
    QVERIFY(!w.isVisible());
}

void TestBaseForm::childWindowsGetTheirOwnTabs()
{
    TestMdiHost host(QSize(800, 600));
    // QPointer lets the test see each window's deletion, which QTRY_VERIFY waits for because it
    // may happen after close returns.
    QPointer<TFrmBase> a = new TFrmBase;
    QPointer<TFrmBase> b = new TFrmBase;
    // Both windows share one sName, yet each must get a distinct tab name that starts with
    // "_Same".
    a->sName = b->sName = QStringLiteral("Same");
    host.addMdiChild(a);
    host.addMdiChild(b);
    QCOMPARE(host.tabs.count(), 2);
    QVERIFY(a->TabSheetName != b->TabSheetName);
    QVERIFY(a->TabSheetName.startsWith(QStringLiteral("_Same")));
    // Closing one removes exactly its own tab, however it is closed.
    a->close();
    QCOMPARE(host.tabs.count(), 1);
    QCOMPARE(host.tabs.tabName(0), b->TabSheetName);
    QTRY_VERIFY(a.isNull());
    // Closing through the MDI area must remove the remaining tab just as a direct close did.
    host.area.closeAllSubWindows();
    QCOMPARE(host.tabs.count(), 0);
    QTRY_VERIFY(b.isNull());
}

void TestBaseForm::onlyTheActiveTabShowsItsCloseButton()
{
    TMyPageControl tabs;
    tabs.show();
    tabs.AddPage(QStringLiteral("t1"), QStringLiteral("一"));
    tabs.AddPage(QStringLiteral("t2"), QStringLiteral("二"));
    // Each page's close button is named "btn" plus the page name, and closeButton(1) returns that
    // same widget.
    QCOMPARE(tabs.findChild<QToolButton *>(QStringLiteral("btnt2")), tabs.closeButton(1));
    // The page added last is current, so only its close button shows.
    QVERIFY(tabs.closeButton(1)->isVisible());
    QVERIFY(!tabs.closeButton(0)->isVisible());
    tabs.setCurrentIndex(0);
    QVERIFY(tabs.closeButton(0)->isVisible());
    QVERIFY(!tabs.closeButton(1)->isVisible());
    QObject *clicked = nullptr;
    // The callback receives the clicked button as its sender.
    tabs.setOnBtnClick([&](QObject *sender) { clicked = sender; });
    tabs.closeButton(0)->click();
    QCOMPARE(clicked, tabs.closeButton(0));
}

void TestBaseForm::emptyTabNameAddsNothing()
{
    ScriptedDialogHost host;
    TMyPageControl tabs;
    // An empty page name adds no page and reports the failure as a message through the dialog
    // host.
    tabs.AddPage(QString(), QStringLiteral("x"));
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(host.lastMessage(), QStringLiteral("PageContrl添加标签失败！"));
}

QTEST_MAIN(TestBaseForm)
#include "tst_baseform.moc"
