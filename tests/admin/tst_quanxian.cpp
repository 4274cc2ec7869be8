/*
 * Tests the permission window of one operator, where each of twenty check boxes maps to one
 * position of the operator's qx string in czy, as kBoxes lists. open sets the operator name, shows
 * the window with WA_DeleteOnClose and waits until lbl2 shows that name or the window deletes
 * itself. Tests then toggle boxes, click btn1 to save or btn2 to cancel, and read the stored
 * string back through qx. Saving or closing destroys the window, so tests hold it in a QPointer
 * and wait for it to become null. init gives 小王 a 25-character qx, which exercises positions
 * beyond the table.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "admin/CaoZuoYuanQuanXianGuanLi.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Every box with its permission position.
const QList<std::pair<const char *, int>> kBoxes = {
    {"ChkXtsz1", 3},  {"ChkCzygl", 4},           {"ChkDjbhgzsz1", 5},       {"ChkSjbf1", 6},
    {"ChkSjhf1", 7},  {"ChkDaYinMoBanGuanLi", 8}, {"ChkQinCuSuoYouSuJu", 9}, {"ChkCycgl1", 10},
    {"ChkXiaoSouTonJi", 11}, {"ChkShdTj1", 12},  {"ChkShdXg1", 13},         {"ChkShdSc1", 14},
    {"ChkShddy1", 15}, {"ChkZwdy", 16},          {"ChkShdZf1", 17},         {"ChkShdHf1", 18},
    {"ChkRz", 19},    {"ChkCz", 20},             {"ChkPiLiangJieZang", 21}, {"ChkDuiZang", 22},
};

// Looks up a box by object name; a name the window lacks yields null.
QCheckBox *box(QWidget *w, const char *name)
{
    return w->findChild<QCheckBox *>(QLatin1StringView(name));
}

} // namespace

// The permission window of one operator.
class TestQuanXian : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void boxesFollowThePermissionString();
    void savesTwentyThreeCharacters();
    void ownOperatorManagementCannotBeRemoved();
    void ownChangeTakesEffectWithoutSigningInAgain();
    void unknownOperator();
    void operatorDeletedMeanwhile();
    void signedInWithTrailingBlank();
    void cancelSavesNothing();

private:
    // Opens the window for an operator and waits for its data.
    TFrmCaoZuoYuanQuanXianGuanLi *open(const QString &name);
    // Reads the operator's stored qx straight from czy, independently of the window.
    QString qx(const QString &name);
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestQuanXian::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    m_env->exec(QStringLiteral("insert into czy(ygxm, mm, qx) values ('小王', '', '0001000000010000000000001')"));
}

void TestQuanXian::cleanup()
{
    delete m_env;
    delete m_host;
}

TFrmCaoZuoYuanQuanXianGuanLi *TestQuanXian::open(const QString &name)
{
    auto *w = new TFrmCaoZuoYuanQuanXianGuanLi;
    // With this attribute, a successful save or a close deletes the window, which is why callers
    // hold it in a QPointer.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->CtrlMemberName = name;
    w->show();
    // The data arrives on the window's first timer tick; a window that finds
    // nothing closes itself.
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> guard = w;
    // A QPointer, so the wait also ends when the window deletes itself, for example for an unknown
    // operator.
    QPointer<QLabel> label = w->findChild<QLabel *>(QStringLiteral("lbl2"));
    if (!QTest::qWaitFor([&] { return !label || label->text() == name; }, 2000))
        qWarning("the window did not load");
    // Processes events a little longer after the name appears, before the test touches the boxes.
    QTest::qWait(10);
    return guard;
}

QString TestQuanXian::qx(const QString &name)
{
    return m_env->scalar(QStringLiteral("select qx from czy where ygxm = '") + name + u'\'').toString();
}

void TestQuanXian::boxesFollowThePermissionString()
{
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("小王"));
    QCOMPARE(w->windowTitle(), QStringLiteral("操作员权限设置"));
    // "0001000000010000000000001": positions 4 and 12; 25 lies beyond the table.
    for (const auto &[name, position] : kBoxes)
        QVERIFY2(box(w, name)->isChecked() == (position == 4 || position == 12), name);
    w->close();

    // A short string counts as zeros at the end.
    m_env->exec(QStringLiteral("update czy set qx = '0011' where ygxm = '小王'"));
    w = open(QStringLiteral("小王"));
    QVERIFY(box(w, "ChkXtsz1")->isChecked());
    QVERIFY(box(w, "ChkCzygl")->isChecked());
    QVERIFY(!box(w, "ChkDuiZang")->isChecked());
    w->close();
}

void TestQuanXian::savesTwentyThreeCharacters()
{
    // 管理员 holds 268 "1"; the window writes back exactly the 20 boxes.
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("管理员"));
    for (const auto &[name, position] : kBoxes)
        QVERIFY2(box(w, name)->isChecked(), name);
    // Clears positions 7 and 22. Positions 1, 2 and 23 have no box and come out as 0, giving
    // 0011110, then fourteen 1s for positions 8 to 21, then 00.
    box(w, "ChkSjhf1")->setChecked(false);
    box(w, "ChkDuiZang")->setChecked(false);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QCOMPARE(m_host->lastMessage(), QStringLiteral("权限修改成功！"));
    QTRY_VERIFY(w.isNull());
    QCOMPARE(qx(QStringLiteral("管理员")), QStringLiteral("00111101111111111111100"));

    // Every box lands on its own position.
    for (const auto &[name, position] : kBoxes) {
        m_host->clear();
        w = open(QStringLiteral("小王"));
        for (const auto &[other, p] : kBoxes)
            box(w, other)->setChecked(false);
        box(w, name)->setChecked(true);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
        // Positions are 1-based, so position 3 sets index 2 of the 23 zeros.
        QString expected(23, u'0');
        expected[position - 1] = u'1';
        QCOMPARE(qx(QStringLiteral("小王")), expected);
    }
    // The test expects positions with no box (1, 2, 23, 24) to be dropped, so only position 3
    // survives, in a string that is still 23 long.
    QCOMPARE(permissionStringFor({1, 2, 3, 23, 24}), QStringLiteral("00100000000000000000000"));
}

void TestQuanXian::ownOperatorManagementCannotBeRemoved()
{
    const QString before = qx(QStringLiteral("管理员"));
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("管理员"));
    // Clearing operator management for oneself is refused with a message. The window stays open
    // and the stored string is unchanged.
    box(w, "ChkCzygl")->setChecked(false);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QCOMPARE(m_host->lastMessage(), QStringLiteral("不能取消当前登录用户的“操作员管理”权限!"));
    QVERIFY(w->isVisible());
    QCOMPARE(qx(QStringLiteral("管理员")), before);
    // The window still holds the refused change, so closing it asks to discard, and the queued yes
    // lets it close.
    m_host->answers = {true}; // the refused change is thrown away
    w->close();

    // Another operator may lose it.
    w = open(QStringLiteral("小王"));
    box(w, "ChkCzygl")->setChecked(false);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    // From 小王's 25-character string, position 4 is cleared, position 12 kept and position 25
    // dropped, leaving 23 characters.
    QCOMPARE(qx(QStringLiteral("小王")), QStringLiteral("00000000000100000000000"));
}

void TestQuanXian::ownChangeTakesEffectWithoutSigningInAgain()
{
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("管理员"));
    box(w, "ChkXtsz1")->setChecked(false);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    // The stored change reaches CurrentUser only when the queued command is dispatched; after
    // that, position 3 is cleared and position 4 kept.
    QVERIFY(CurrentUser.GetQuanXian(3)); // until the command is dispatched
    QTRY_VERIFY_WITH_TIMEOUT(!CurrentUser.GetQuanXian(3), 3000);
    QVERIFY(CurrentUser.GetQuanXian(4));
}

void TestQuanXian::unknownOperator()
{
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("没有这个人"));
    // A window for a missing operator shows one message and deletes itself.
    QTRY_VERIFY(w.isNull());
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("此操作员不存在！")});
}

void TestQuanXian::operatorDeletedMeanwhile()
{
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("小王"));
    // Removes the operator after the window has loaded, so the save finds no row.
    m_env->exec(QStringLiteral("delete from czy where ygxm = '小王'"));
    box(w, "ChkXtsz1")->setChecked(true);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("修改权限出错！此操作员不存在！")});
    QVERIFY(w->isVisible());
    // No window hears of a change that did not happen.
    QCOMPARE(Dm1->commandList().Count(), 0);
    QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
    // Answers yes to the discard question, so the window can close with the unsaved box.
    m_host->answers = {true};
    w->close();
}

void TestQuanXian::signedInWithTrailingBlank()
{
    // The engine finds 管理员 for "管理员 "; the guard must still know it is oneself.
    QVERIFY(m_env->openAccountSet(QStringLiteral("test"), QStringLiteral("测试账套"), QStringLiteral("管理员 ")));
    QCOMPARE(CurrentUser.Name, QStringLiteral("管理员"));
    const QString before = qx(QStringLiteral("管理员"));
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("管理员"));
    box(w, "ChkCzygl")->setChecked(false);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QCOMPARE(m_host->lastMessage(), QStringLiteral("不能取消当前登录用户的“操作员管理”权限!"));
    QCOMPARE(qx(QStringLiteral("管理员")), before);
    w->close();
}

void TestQuanXian::cancelSavesNothing()
{
    QPointer<TFrmCaoZuoYuanQuanXianGuanLi> w = open(QStringLiteral("小王"));
    box(w, "ChkXtsz1")->setChecked(true);
    // A yes to the one discard question that cancel raises; the stored string keeps all 25
    // characters.
    m_host->answers = {true};
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn2")), Qt::LeftButton);
    QCOMPARE(m_host->questions(), QStringList{DiscardInputQuestion()});
    QTRY_VERIFY(w.isNull());
    QCOMPARE(qx(QStringLiteral("小王")), QStringLiteral("0001000000010000000000001"));
    QVERIFY(m_host->messages().isEmpty());
}

QTEST_MAIN(TestQuanXian)
#include "tst_quanxian.moc"
