/*
 * Drives the common-word window end to end over a real account set. Each test seeds one of the
 * four word tables through TestEnvironment, opens the window with the same fields a menu entry
 * sets, clicks its buttons by object name, and checks the grid, the pnl2 marker and the database.
 * ScriptedDialogHost answers every question, input and message the window raises, so each answer
 * or input must be queued before the click that triggers it. shown reads the window's working copy
 * and stored reads the table, so comparing the two tells unsaved edits from saved data. init
 * builds a fresh host and environment for each test, and cleanup closes any window still open.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "admin/CangYonCiGuanLI.h"
#include "controls/DataGrid.h"
#include "data/LbzdSetPro.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// One stored row: the sequence number xh and its word. The defaulted equality lets QCOMPARE match
// whole lists of rows returned by stored.
struct Row
{
    qint64 xh;
    QString word;
    friend bool operator==(const Row &, const Row &) = default;
};

} // namespace

namespace QTest {
// Lets QCOMPARE print a mismatched Row as "xh:word", for example "3:甲". The qstrdup copy is handed
// to QTest, which frees it after printing.
template <>
char *toString(const Row &row)
{
    return qstrdup(qPrintable(QString::number(row.xh) + u':' + row.word));
}
} // namespace QTest

// The common-word window over a real account set.
class TestCangYonCi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensAsTheMenuOpensIt();
    void addTrimsAndAppends();
    void moveAtTheEndsChangesNothing();
    void moveSwapsTheTwoRowsEvenWithEqualWords();
    void emptyListIgnoresMoveAndDelete();
    void deletingRenumbersOnSave();
    void closingWithChangesAsks();
    void saveNeedsChangesAndConfirmation();
    void failedSaveChangesNothing();
    void loadFailureClosesTheWindow();

private:
    // Opens the window as the menu does and waits for the list.
    TFrmCangYonCiGuanLi *open(const QString &table);
    void click(const char *button);
    QList<QString> shown();  // the words in the window, top to bottom
    QList<Row> stored(const QString &table = QStringLiteral("khmc"));
    // True while the pnl2 frame is painted red. The tests expect it red after an add, move or
    // delete, and back to normal after a successful save.
    bool red() const;

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    // A QPointer, so it reads null instead of dangling once the window is deleted, as
    // closingWithChangesAsks does before reopening.
    QPointer<TFrmCangYonCiGuanLi> m_w;
};

void TestCangYonCi::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
}

void TestCangYonCi::cleanup()
{
    if (m_w) {
        // Prepended so that this yes is the next answer consumed, even if a test left answers
        // unused. An edited window asks before closing, and closingWithChangesAsks shows that a no
        // keeps it open.
        m_host->answers.prepend(true); // leave without saving
        m_w->close();
        delete m_w;
    }
    delete m_env;
    delete m_host;
}

TFrmCangYonCiGuanLi *TestCangYonCi::open(const QString &table)
{
    // The title and Lbzd setup procedure for each table, keyed by the table name the tests pass.
    static const QHash<QString, std::pair<QString, TLbzdSetProcedure>> menu{
        {QStringLiteral("khmc"), {QStringLiteral("客户名称管理"), KhmcLbzdSetPro}},
        {QStringLiteral("spmc"), {QStringLiteral("商品名称管理"), SpmcLbzdSetPro}},
        {QStringLiteral("xhgg"), {QStringLiteral("型号规格管理"), XhggLbzdSetPro}},
        {QStringLiteral("cydw"), {QStringLiteral("计量单位管理"), CydwLbzdSetPro}},
    };
    m_w = new TFrmCangYonCiGuanLi;
    // The table name serves as field name, table name and both parts of fsql. For example, "cydw"
    // gives "select xh, cydw from cydw order by xh asc".
    m_w->fFieldName = table;
    m_w->fTbName = table;
    m_w->fIsShowModal = true;
    m_w->setWindowTitle(menu.value(table).first);
    m_w->fsql = QStringLiteral("select xh, ") + table + QStringLiteral(" from ") + table
        + QStringLiteral(" order by xh asc");
    menu.value(table).second(m_w->Lbzd);
    m_w->show();
    QPointer<TFrmCangYonCiGuanLi> w = m_w;
    // Stops waiting on any of three outcomes: the window is gone, it hid itself after a failed
    // load, or Cds1 became active. A timeout only warns, so the test's own checks report what went
    // wrong.
    if (!QTest::qWaitFor([&] { return !w || !w->isVisible() || w->Cds1->isActive(); }, 2000))
        qWarning("the list did not load");
    return m_w;
}

void TestCangYonCi::click(const char *button)
{
    // Finds the button by object name; btn1 moves up, btn2 deletes, btn3 adds, btn4 moves down and
    // btn5 saves, as the tests use them.
    QTest::mouseClick(m_w->findChild<QPushButton *>(QLatin1StringView(button)), Qt::LeftButton);
}

QList<QString> TestCangYonCi::shown()
{
    QList<QString> out;
    // Reads grid column 1 for each dataset row; column 0 holds the 1-based row number, as
    // opensAsTheMenuOpensIt checks.
    for (int r = 0; r < m_w->Cds1->rowCount(); ++r)
        out << m_w->DbGrd1->cellText(r, 1);
    return out;
}

QList<Row> TestCangYonCi::stored(const QString &table)
{
    DataPacket p;
    // Queries Dm1's connection directly, bypassing the window, so unsaved edits in the window
    // never show up here.
    Dm1->SqlCon1.query(QStringLiteral("select xh, ") + table + QStringLiteral(" from ") + table
                           + QStringLiteral(" order by xh"),
                       &p);
    QList<Row> out;
    for (const QVariantList &r : std::as_const(p.rows))
        out << Row{r.value(0).toLongLong(), r.value(1).toString()};
    return out;
}

bool TestCangYonCi::red() const
{
    return m_w->findChild<QFrame *>(QStringLiteral("pnl2"))->palette().color(QPalette::Window) == QColor(Qt::red);
}

void TestCangYonCi::opensAsTheMenuOpensIt()
{
    // Inserted with xh 7 first and 3 second. The window shows 个 then 米, numbered 1 and 2, so it
    // orders by xh but renumbers from 1.
    m_env->exec({QStringLiteral("insert into cydw(xh, cydw) values (7, '米')"),
                 QStringLiteral("insert into cydw(xh, cydw) values (3, '个')")});
    open(QStringLiteral("cydw"));
    QCOMPARE(m_w->findChild<QLabel *>(QStringLiteral("lbl1"))->text(), QStringLiteral("计量单位管理"));
    QCOMPARE(m_w->DbGrd1->columnCount(), 2);
    QCOMPARE(m_w->DbGrd1->columnTitle(1), QStringLiteral("常用单位"));
    QCOMPARE(m_w->DbGrd1->columnWidth(0), 40);
    // The working copy keeps the loaded order, numbered from 1.
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("个"), QStringLiteral("米")}));
    QCOMPARE(m_w->DbGrd1->cellText(0, 0), QStringLiteral("1"));
    QCOMPARE(m_w->DbGrd1->cellText(1, 0), QStringLiteral("2"));
    QVERIFY(!red());
    QVERIFY(!m_w->hasUnsavedChanges());
}

void TestCangYonCi::addTrimsAndAppends()
{
    m_env->exec(QStringLiteral("insert into khmc(khmc) values ('甲')"));
    open(QStringLiteral("khmc"));
    // Blank and cancelled input add nothing.
    m_host->inputs << QStringLiteral("   ") << std::nullopt << QStringLiteral("  钢管  ") << QStringLiteral("甲");
    click("btn3");
    click("btn3");
    QVERIFY(!m_w->hasUnsavedChanges());
    click("btn3");
    // Every add uses the same prompt, so checking only the first prompt is enough.
    QCOMPARE(m_host->prompts().first(), QStringLiteral("请输入新记录"));
    QCOMPARE(m_host->lastMaxLength, 0);
    QVERIFY(red());
    // recNo is zero-based (moving row 1 up below gives 0), so 1 here is the appended row, which
    // becomes the current one.
    QCOMPARE(m_w->Cds1->recNo(), 1);
    // An equal word is not refused here; the table takes it.
    click("btn3");
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("甲"), QStringLiteral("钢管"), QStringLiteral("甲")}));
    QCOMPARE(m_w->DbGrd1->cellText(2, 0), QStringLiteral("3"));
    // Nothing reaches the database before saving.
    QCOMPARE(stored().size(), 1);

    // Answers yes to the save question, which warns that saving may take a while.
    m_host->answers << true;
    click("btn5");
    QCOMPARE(m_host->questions().last(), QStringLiteral("此操作视当前数据量大小, 可能会费时较久，请耐心等待!"));
    QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功!"));
    QVERIFY(!red());
    // The saved rows are numbered 1 to 3 in window order, duplicates included.
    QCOMPARE(stored(), (QList<Row>{{1, QStringLiteral("甲")}, {2, QStringLiteral("钢管")}, {3, QStringLiteral("甲")}}));
}

void TestCangYonCi::moveAtTheEndsChangesNothing()
{
    m_env->exec({QStringLiteral("insert into khmc(khmc) values ('A')"),
                 QStringLiteral("insert into khmc(khmc) values ('B')")});
    open(QStringLiteral("khmc"));
    // Moving the first row up and the last row down are both ignored, and nothing is marked as
    // changed.
    m_w->DbGrd1->setCurrentRow(0);
    click("btn1");
    m_w->DbGrd1->setCurrentRow(1);
    click("btn4");
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(!m_w->hasUnsavedChanges());
    QVERIFY(!red());

    // In between they swap, and the moved word stays selected.
    click("btn1");
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(m_w->Cds1->recNo(), 0);
    QVERIFY(red());
    click("btn4");
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(m_w->Cds1->recNo(), 1);
}

void TestCangYonCi::moveSwapsTheTwoRowsEvenWithEqualWords()
{
    for (const char *w : {"A", "C", "B", "A"})
        m_env->exec(QStringLiteral("insert into khmc(khmc) values ('") + QLatin1StringView(w) + QStringLiteral("')"));
    open(QStringLiteral("khmc"));
    // The last A moves above B; the first A stays where it is.
    m_w->DbGrd1->setCurrentRow(3);
    click("btn1");
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    m_w->DbGrd1->setCurrentRow(0);
    // Moving row 0 (A) down swaps it with C.
    click("btn4");
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}));
    m_host->answers << true;
    click("btn5");
    QCOMPARE(stored(), (QList<Row>{{1, QStringLiteral("C")}, {2, QStringLiteral("A")}, {3, QStringLiteral("A")},
                                   {4, QStringLiteral("B")}}));
}

void TestCangYonCi::emptyListIgnoresMoveAndDelete()
{
    // The xhgg table is left empty.
    open(QStringLiteral("xhgg"));
    QCOMPARE(m_w->Cds1->rowCount(), 0);
    click("btn1");
    click("btn4");
    click("btn2");
    // No dialog at all is raised for the three clicks, not even the delete confirmation.
    QVERIFY(m_host->shown.isEmpty());
    QVERIFY(!m_w->hasUnsavedChanges());
}

void TestCangYonCi::deletingRenumbersOnSave()
{
    for (int i = 1; i <= 5; ++i)
        m_env->exec(QStringLiteral("insert into spmc(spmc) values ('P%1')").arg(i));
    // Deleting P1 after the inserts leaves four rows, P2 to P5.
    m_env->exec(QStringLiteral("delete from spmc where spmc = 'P1'"));
    open(QStringLiteral("spmc"));
    m_w->DbGrd1->setCurrentRow(1); // P3
    // A no to the delete confirmation leaves all four rows and no pending change.
    m_host->answers << false;
    click("btn2");
    QCOMPARE(m_host->questions().last(), QStringLiteral("确定要删除本条记录吗?"));
    QCOMPARE(m_w->Cds1->rowCount(), 4);
    QVERIFY(!m_w->hasUnsavedChanges());
    m_host->answers << true;
    click("btn2");
    // After P3 is deleted the list is P2, P4, P5, so row 2 is now P5.
    m_w->DbGrd1->setCurrentRow(2); // P5
    m_host->answers << true;
    click("btn2");
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("P2"), QStringLiteral("P4")}));
    m_host->answers << true;
    click("btn5");
    // The save renumbers the two survivors 1 and 2, whatever their earlier xh values.
    QCOMPARE(stored(QStringLiteral("spmc")), (QList<Row>{{1, QStringLiteral("P2")}, {2, QStringLiteral("P4")}}));
}

void TestCangYonCi::closingWithChangesAsks()
{
    open(QStringLiteral("khmc"));
    m_host->inputs << QStringLiteral("钢管");
    click("btn3");
    // A no to the leave-without-saving question keeps the window open with the added word.
    m_host->answers << false;
    m_w->close();
    QCOMPARE(m_host->questions().last(), QStringLiteral("当前已经了修改，确认不保存所修改的内容直接退出吗？"));
    QVERIFY(m_w->isVisible());
    QCOMPARE(shown(), QList<QString>{QStringLiteral("钢管")});
    // Escape asks as well; Yes leaves without saving.
    m_host->answers << true;
    QTest::keyClick(m_w, Qt::Key_Escape);
    QVERIFY(!m_w->isVisible());
    // Escape raised the same question as close, which makes two questions in all.
    QCOMPARE(m_host->questions().size(), 2);
    QVERIFY(stored().isEmpty());

    // Without changes there is no question.
    m_host->clear();
    delete m_w;
    open(QStringLiteral("khmc"));
    m_w->close();
    QVERIFY(!m_w->isVisible());
    QVERIFY(m_host->questions().isEmpty());
}

void TestCangYonCi::saveNeedsChangesAndConfirmation()
{
    m_env->exec(QStringLiteral("insert into khmc(khmc) values ('甲')"));
    open(QStringLiteral("khmc"));
    // Saving with nothing changed shows a message and asks no question.
    click("btn5");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前未作任何更改！"));
    QVERIFY(m_host->questions().isEmpty());
    m_host->inputs << QStringLiteral("乙");
    click("btn3");
    // Declining the save question keeps the edits pending and leaves the table as it was.
    m_host->answers << false;
    click("btn5");
    QVERIFY(red());
    QCOMPARE(stored(), (QList<Row>{{1, QStringLiteral("甲")}}));
}

void TestCangYonCi::failedSaveChangesNothing()
{
    m_env->exec({QStringLiteral("insert into cydw(cydw) values ('米')"),
                 QStringLiteral("insert into cydw(cydw) values ('个')")});
    const QList<Row> before = stored(QStringLiteral("cydw"));
    open(QStringLiteral("cydw"));
    // After loading, row 0 is 米, so the deletion leaves 个 followed by the new word.
    m_w->DbGrd1->setCurrentRow(0);
    m_host->answers << true;
    click("btn2");
    // Longer than the column holds: the engine refuses the insert.
    m_host->inputs << QString(80, u'长');
    click("btn3");
    m_host->answers << true;
    click("btn5");
    // The failure message carries this fixed prefix, followed by the engine's text.
    QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("保存失败!201101261431")), qPrintable(m_host->lastMessage()));
    // The earlier deletion did not reach the table either; the test expects the stored rows to be
    // unchanged after the failed save.
    QCOMPARE(stored(QStringLiteral("cydw")), before);
    // The edits stay in the window.
    QVERIFY(red());
    QCOMPARE(shown(), (QList<QString>{QStringLiteral("个"), QString(80, u'长')}));
}

void TestCangYonCi::loadFailureClosesTheWindow()
{
    // Takes the signed-in operator's rights away in the database after sign-in. The window then
    // closes while loading and shows no message.
    m_env->exec(QStringLiteral("update czy set qx = '0000' where ygxm = '管理员'"));
    open(QStringLiteral("khmc"));
    QTRY_VERIFY(!m_w->isVisible());
    QVERIFY(m_host->shown.isEmpty());
}

QTEST_MAIN(TestCangYonCi)
#include "tst_cangyonci.moc"
