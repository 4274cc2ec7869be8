/*
 * Exercises the operator window over a real account set, where init adds operator 小王 beside the
 * signed-in 管理员. open keeps a QPointer to each window in m_windows so that cleanup can delete
 * them. Tests drive each window by clicking its buttons by object name, while ScriptedDialogHost
 * supplies the typed names, passwords and answers. Rows added or removed elsewhere reach a window
 * through commands queued in Dm1, so dispatched waits for that queue to drain before a test reads
 * the grid. Other checks call the data module directly, through sign-in verification, dmExcSql and
 * dmGetSj1, to see effects beyond the window.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "admin/CaoZuoYuanGuanLi.h"
#include "admin/CaoZuoYuanQuanXianGuanLi.h"
#include "controls/DataGrid.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The operator window over a real account set.
class TestCaoZuoYuan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void addsOperators();
    void newOperatorHasNoPermissions();
    void deleting();
    void cannotDeleteOneselfSignedInWithTrailingBlank();
    void ownPasswordChangeIsSilent();
    void otherOperatorsPassword();
    void changesFromElsewhereKeepTheSelection();
    void permissionButtonOpensTheOperatorsWindow();

private:
    TFrmCaoZuoYuanGuanLi *open();
    void click(TFrmCaoZuoYuanGuanLi *w, const char *button);
    bool select(TFrmCaoZuoYuanGuanLi *w, const QString &name);
    QStringList names(TFrmCaoZuoYuanGuanLi *w);
    // Waits until the queued commands have reached the windows.
    void dispatched();

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    // QPointers, so cleanup's delete becomes a no-op for any window that was already destroyed.
    QList<QPointer<TFrmCaoZuoYuanGuanLi>> m_windows;
};

void TestCaoZuoYuan::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // 小王 starts with an empty password and qx "0001".
    m_env->exec(QStringLiteral("insert into czy(ygxm, mm, qx) values ('小王', '', '0001')"));
}

void TestCaoZuoYuan::cleanup()
{
    for (const QPointer<TFrmCaoZuoYuanGuanLi> &w : std::as_const(m_windows))
        delete w;
    m_windows.clear();
    delete m_env;
    delete m_host;
}

TFrmCaoZuoYuanGuanLi *TestCaoZuoYuan::open()
{
    QPointer<TFrmCaoZuoYuanGuanLi> w = new TFrmCaoZuoYuanGuanLi;
    m_windows << w;
    w->show();
    if (!QTest::qWaitFor([&] { return !w->isVisible() || w->Cds1->isActive(); }, 2000))
        qWarning("the list did not load");
    return w;
}

void TestCaoZuoYuan::click(TFrmCaoZuoYuanGuanLi *w, const char *button)
{
    QTest::mouseClick(w->findChild<QPushButton *>(QLatin1StringView(button)), Qt::LeftButton);
}

// Selects the first row whose column 0 equals the name exactly. It returns false if there is none,
// so callers can QVERIFY it.
bool TestCaoZuoYuan::select(TFrmCaoZuoYuanGuanLi *w, const QString &name)
{
    for (int r = 0; r < w->Cds1->rowCount(); ++r) {
        if (w->DbGrd1->cellText(r, 0) == name) {
            w->DbGrd1->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QStringList TestCaoZuoYuan::names(TFrmCaoZuoYuanGuanLi *w)
{
    QStringList out;
    for (int r = 0; r < w->Cds1->rowCount(); ++r)
        out << w->DbGrd1->cellText(r, 0);
    return out;
}

void TestCaoZuoYuan::dispatched()
{
    // Waits up to five seconds for Dm1's command list to become empty.
    QTRY_COMPARE_WITH_TIMEOUT(Dm1->commandList().Count(), 0, 5000);
}

void TestCaoZuoYuan::addsOperators()
{
    TFrmCaoZuoYuanGuanLi *w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("操作员管理"));
    QCOMPARE(w->DbGrd1->columnTitle(0), QStringLiteral("操作员名"));
    QCOMPARE(names(w), (QStringList{QStringLiteral("小王"), QStringLiteral("管理员")}));

    // Three inputs for three btn1 clicks: a padded name (stored trimmed), a blank one and a
    // duplicate of 小王.
    m_host->inputs << QStringLiteral("  小李 ") << QStringLiteral("   ") << QStringLiteral("小王");
    click(w, "btn1");
    QCOMPARE(m_host->prompts().last(), QStringLiteral("请输入新的操作员名："));
    // No echo mask is set for the name; the password test below expects '*'.
    QCOMPARE(m_host->lastMask, QChar());
    QVERIFY(m_host->messages().isEmpty());
    // The row arrives with the command and is selected in the window that added it.
    dispatched();
    QCOMPARE(names(w).last(), QStringLiteral("小李"));
    QCOMPARE(w->Cds1->fieldValue(u"ygxm").toString(), QStringLiteral("小李"));
    // The new operator is stored with an empty mm and a null qx.
    QCOMPARE(m_env->count(QStringLiteral("czy"), QStringLiteral("where ygxm = '小李' and mm = '' and qx is null")), 1);

    click(w, "btn1");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("操作员名不能为空！"));
    click(w, "btn1");
    // The duplicate is refused with a message, and the row count stays at 3.
    QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("操作员添加失败!")), qPrintable(m_host->lastMessage()));
    QCOMPARE(m_env->count(QStringLiteral("czy")), 3);
}

void TestCaoZuoYuan::newOperatorHasNoPermissions()
{
    TFrmCaoZuoYuanGuanLi *w = open();
    m_host->inputs << QStringLiteral("新人");
    click(w, "btn1");
    dispatched();

    QString reason;
    // Signs in as the new operator with the empty password. From here on, CurrentUser is 新人 for
    // the rest of the test.
    QVERIFY2(Dm1->dmDenLuYanZen(QStringLiteral("新人"), Md5Str(QString()), reason), qPrintable(reason));
    QVERIFY(CurrentUser.GetQuanXian(2));
    // Of the positions up to 22, only position 2 is granted to a new operator.
    for (int n = 3; n <= 22; ++n)
        QVERIFY2(!CurrentUser.GetQuanXian(n), qPrintable(QString::number(n)));
    // The data module refuses as well, whatever a window would do.
    QString err;
    // The refusal comes from dmExcSql itself and names the right that is missing.
    QVERIFY(!Dm1->dmExcSql({QStringLiteral("delete from khmc")}, std::nullopt, err, TCommandInfo(-1), 10));
    QCOMPARE(err, QStringLiteral("该操作需要：常用词管理 权限"));
    Dm1->Ztbf();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前用户没有“数据备份”权限！"));

    // The window still open refuses to add for the new operator ...
    m_host->clear();
    m_host->inputs << QStringLiteral("再来一个");
    click(w, "btn1");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("此操作需要\"操作员管理\"权限"));
    QVERIFY(m_host->prompts().isEmpty());
    // ... and a new one cannot even read the list: it closes without a word.
    m_host->clear();
    // This second window is opened under 新人; it hides itself and raises no dialog.
    TFrmCaoZuoYuanGuanLi *other = open();
    QTRY_VERIFY(!other->isVisible());
    QVERIFY(m_host->shown.isEmpty());
}

void TestCaoZuoYuan::deleting()
{
    TFrmCaoZuoYuanGuanLi *w = open();
    // The signed-in operator's own row is refused, and the table keeps both operators.
    QVERIFY(select(w, QStringLiteral("管理员")));
    click(w, "btn2");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前登录操作员不能被删除!"));
    QCOMPARE(m_env->count(QStringLiteral("czy")), 2);

    // Another operator goes without a question.
    m_host->clear();
    QVERIFY(select(w, QStringLiteral("小王")));
    click(w, "btn2");
    QVERIFY(m_host->questions().isEmpty());
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("操作员删除成功！")});
    QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
    dispatched();
    QCOMPARE(names(w), QStringList{QStringLiteral("管理员")});
}

void TestCaoZuoYuan::cannotDeleteOneselfSignedInWithTrailingBlank()
{
    // Signs in again with trailing blanks in the name; CurrentUser.Name is expected without them.
    QVERIFY(m_env->openAccountSet(QStringLiteral("test"), QStringLiteral("测试账套"), QStringLiteral("管理员  ")));
    QCOMPARE(CurrentUser.Name, QStringLiteral("管理员"));
    TFrmCaoZuoYuanGuanLi *w = open();
    QVERIFY(select(w, QStringLiteral("管理员")));
    click(w, "btn2");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("当前登录操作员不能被删除!"));
    QCOMPARE(m_env->count(QStringLiteral("czy")), 2);
}

void TestCaoZuoYuan::ownPasswordChangeIsSilent()
{
    TFrmCaoZuoYuanGuanLi *w = open();
    QVERIFY(select(w, QStringLiteral("管理员")));
    // Wrong old password, then two different new ones, then right.
    m_host->inputs << QStringLiteral("x");
    click(w, "btn4");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("旧密码输入错误!"));
    // The seeded 管理员 password is empty, so an empty old password passes. The two new passwords
    // differ, so the change is refused.
    m_host->inputs << QString() << QStringLiteral("abc") << QStringLiteral("abd");
    click(w, "btn4");
    QCOMPARE(m_host->lastMessage(), QStringLiteral("两次所输入的密码不相同!"));
    m_host->clear();
    m_host->inputs << QString() << QStringLiteral("abc") << QStringLiteral("abc");
    click(w, "btn4");
    QCOMPARE(m_host->prompts(), (QStringList{QStringLiteral("此为当前登录用户需要先输入旧密码!"),
                                             QStringLiteral("请输入当前操作员新密码!"),
                                             QStringLiteral("请确认您的新密码!")}));
    // The password prompts mask input with '*'.
    QCOMPARE(m_host->lastMask, QChar(u'*'));
    QVERIFY(m_host->messages().isEmpty());
    // Changing one's own password shows no message and updates both CurrentUser.Pass and the
    // stored mm to Md5Str of the new text.
    QCOMPARE(CurrentUser.Pass, Md5Str(QStringLiteral("abc")));
    QCOMPARE(m_env->scalar(QStringLiteral("select mm from czy where ygxm = '管理员'")).toString(),
             Md5Str(QStringLiteral("abc")));
    // The data module still knows the operator.
    QList<DataPacket> data;
    // After the change the data module still answers a query for this operator.
    QVERIFY(Dm1->dmGetSj1({QStringLiteral("select * from czy")}, data, 4));
}

void TestCaoZuoYuan::otherOperatorsPassword()
{
    TFrmCaoZuoYuanGuanLi *w = open();
    QVERIFY(select(w, QStringLiteral("小王")));
    // For another operator only a new password is asked. A cancelled input changes nothing and
    // shows no message.
    m_host->inputs << std::nullopt;
    click(w, "btn4");
    QVERIFY(m_host->messages().isEmpty());
    m_host->inputs << QStringLiteral("xyz");
    click(w, "btn4");
    QCOMPARE(m_host->prompts().last(), QStringLiteral("请输入新密码!"));
    QCOMPARE(m_host->lastMessage(), QStringLiteral("密码修改成功!"));
    QString reason;
    QVERIFY(!Dm1->dmDenLuYanZen(QStringLiteral("小王"), Md5Str(QString()), reason));
    QVERIFY2(Dm1->dmDenLuYanZen(QStringLiteral("小王"), Md5Str(QStringLiteral("xyz")), reason), qPrintable(reason));
}

void TestCaoZuoYuan::changesFromElsewhereKeepTheSelection()
{
    // A mixed-case name, used by the case-insensitive deletion check below.
    m_env->exec(QStringLiteral("insert into czy(ygxm, mm, qx) values ('Abc', '', '')"));
    TFrmCaoZuoYuanGuanLi *a = open();
    TFrmCaoZuoYuanGuanLi *b = open();
    QVERIFY(select(b, QStringLiteral("小王")));
    m_host->inputs << QStringLiteral("小李");
    // Adding through a moves the selection in a to the new row, while b keeps 小王 selected.
    click(a, "btn1");
    dispatched();
    QCOMPARE(names(b).last(), QStringLiteral("小李"));
    QCOMPARE(b->Cds1->fieldValue(u"ygxm").toString(), QStringLiteral("小王"));
    QCOMPARE(a->Cds1->fieldValue(u"ygxm").toString(), QStringLiteral("小李"));

    // A deletion is matched without regard to case.
    TCommandInfo cmd(1141, QStringLiteral("ABC"));
    b->ExecuteCmd(cmd);
    QVERIFY(!names(b).contains(QStringLiteral("Abc")));
    QCOMPARE(b->Cds1->fieldValue(u"ygxm").toString(), QStringLiteral("小王"));
}

void TestCaoZuoYuan::permissionButtonOpensTheOperatorsWindow()
{
    TFrmCaoZuoYuanGuanLi *w = open();
    QVERIFY(select(w, QStringLiteral("小王")));
    QString seen;
    // The click does not return while the permission dialog runs modally. A 10 ms timer therefore
    // runs inside the dialog's event loop, records which operator the dialog was opened for, and
    // rejects it.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *p = qobject_cast<TFrmCaoZuoYuanQuanXianGuanLi *>(QApplication::activeModalWidget())) {
            seen = p->CtrlMemberName;
            p->reject();
        }
    });
    poll.start(10);
    click(w, "btn3");
    QCOMPARE(seen, QStringLiteral("小王"));
}

QTEST_MAIN(TestCaoZuoYuan)
#include "tst_caozuoyuan.moc"
