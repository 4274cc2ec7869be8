#include "TestMdiHost.h"
#include "ScriptedDialogHost.h"
#include "base/BaseForm.h"
#include "base/MyPageControl.h"
#include "data/IniCaoZuo.h"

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
    SizedWindow(const QString &ini)
    {
        sName = QStringLiteral("TestSName");
        fIniFile = ini;
    }
};


} // namespace

class TestBaseForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogRemembersItsSize();
    void maximisedDialogKeepsTheStoredSize();
    void childWindowsGetTheirOwnTabs();
    void onlyTheActiveTabShowsItsCloseButton();
    void emptyTabNameAddsNothing();
};

void TestBaseForm::dialogRemembersItsSize()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Set.Ini"));
    {
        SizedWindow w(ini);
        w.show();
        w.resize(500, 300);
        w.close();
    }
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
    w.showMaximized();
    w.close();
    QCOMPARE(IniReadInt(QStringLiteral("FormWidth"), QStringLiteral("TestSName"), ini, 0), 420);
}

void TestBaseForm::childWindowsGetTheirOwnTabs()
{
    TestMdiHost host(QSize(800, 600));
    QPointer<TFrmBase> a = new TFrmBase;
    QPointer<TFrmBase> b = new TFrmBase;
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
    QCOMPARE(tabs.findChild<QToolButton *>(QStringLiteral("btnt2")), tabs.closeButton(1));
    QVERIFY(tabs.closeButton(1)->isVisible());
    QVERIFY(!tabs.closeButton(0)->isVisible());
    tabs.setCurrentIndex(0);
    QVERIFY(tabs.closeButton(0)->isVisible());
    QVERIFY(!tabs.closeButton(1)->isVisible());
    QObject *clicked = nullptr;
    tabs.setOnBtnClick([&](QObject *sender) { clicked = sender; });
    tabs.closeButton(0)->click();
    QCOMPARE(clicked, tabs.closeButton(0));
}

void TestBaseForm::emptyTabNameAddsNothing()
{
    ScriptedDialogHost host;
    TMyPageControl tabs;
    tabs.AddPage(QString(), QStringLiteral("x"));
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(host.lastMessage(), QStringLiteral("PageContrl添加标签失败！"));
}

QTEST_MAIN(TestBaseForm)
#include "tst_baseform.moc"
