/*
 * Tests the numbering-rule window for delivery notes (rule "shdzb") against a fresh account set,
 * with the clock fixed at 10:00 on 2011-03-05. Each test seeds bhgz rows with addRule and opens
 * the window through open(), which waits for the window's load timer. It then drives the prefix
 * edit and the four lists by object name. It checks the sample field, the note label, the messages
 * and questions recorded by the scripted dialog host, and the bhgz table as read by rules().
 */
#include "ChildByName.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "notes/BianHaoGuiZe.h"
#include "platform/host/Clock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using TestUi::child;

class TestBianHaoGuiZe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsStoredRule_data();
    void showsStoredRule();
    void sampleFollowsEveryChange();
    void savesRuleThatTheGeneratorUses_data();
    void savesRuleThatTheGeneratorUses();
    void prefixUsedByAnotherRule();
    void saveNeedsPermission();
    void cancelAndEscapeWriteNothing();
    void failedQueryClosesWindow();
    void warnsWhenABusyPeriodNeedsMoreDigits();

private:
    // Opens the window for the delivery-note rule and waits for it to load.
    std::unique_ptr<TFrmBianHaoBuiZe> open();
    void addRule(const QString &stm, const QString &qz, const QString &bhw);
    QString rules();

    // Joins the prefix, the four list texts and the sample in the order of showsStoredRule's
    // expected column, e.g. "No.|4|2|0|3|No.201103001".
    QString fields(QWidget *w)
    {
        QStringList texts{child<QLineEdit>(w, "edtBhqz")->text()};
        for (const char *name : {"cbbNws", "cbbYws", "cbbRws", "cbbSxhws"})
            texts << child<QComboBox>(w, name)->currentText();
        texts << child<QLineEdit>(w, "edtSl")->text();
        return texts.join(u'|');
    }
    // findText gives -1 for a text the list lacks, and setCurrentIndex(-1) then leaves no item
    // chosen.
    void choose(QWidget *w, const char *name, const QString &text)
    {
        QComboBox *list = child<QComboBox>(w, name);
        list->setCurrentIndex(list->findText(text));
    }

    // Both are created afresh in init and deleted in cleanup, so no rule row, operator change or
    // answer outlives one test function.
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestBianHaoGuiZe::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
    // Every expected sample is built from this date, e.g. year 4, month 2 and sequence 3 give
    // "2011" + "03" + "001".
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(10, 0)));
}

void TestBianHaoGuiZe::cleanup()
{
    delete m_env;
    delete m_host;
}

std::unique_ptr<TFrmBianHaoBuiZe> TestBianHaoGuiZe::open()
{
    auto w = std::make_unique<TFrmBianHaoBuiZe>();
    w->RuleName = QStringLiteral("shdzb");
    w->show();
    // The window loads from its timer tmr1; once it stops, the fields hold the stored rule. A
    // missing timer, or one still running after qWaitFor's default 5 s, aborts the run.
    QTimer *timer = w->findChild<QTimer *>(QStringLiteral("tmr1"));
    if (!timer || !QTest::qWaitFor([&] { return !timer->isActive(); }))
        qFatal("the rule window did not load");
    return w;
}

void TestBianHaoGuiZe::addRule(const QString &stm, const QString &qz, const QString &bhw)
{
    m_env->exec(QStringLiteral("insert into bhgz (stm, qz, bhw) values (") + QuotedStr(stm) + u',' + QuotedStr(qz)
                + u',' + QuotedStr(bhw) + u')');
}

QString TestBianHaoGuiZe::rules()
{
    DataPacket p;
    // Reads through the application's own connection, so it sees what the window saved. Ordering
    // by stm puts "other" before "shdzb", and no rows give an empty string.
    Dm1->SqlCon1.query(QStringLiteral("select stm, qz, bhw from bhgz order by stm"), &p);
    QStringList out;
    for (const QVariantList &row : std::as_const(p.rows))
        out << row[0].toString() + u'|' + row[1].toString() + u'|' + row[2].toString();
    return out.join(u';');
}

void TestBianHaoGuiZe::showsStoredRule_data()
{
    // bhw holds four digits: year, month, day and sequence lengths, in that order.
    QTest::addColumn<QString>("qz"); // empty: no rule row
    QTest::addColumn<QString>("bhw");
    QTest::addColumn<QString>("expected"); // prefix|year|month|day|sequence|sample

    // The defaults 4, 2, 0, 3 give "No." + "2011" + "03" + "001".
    QTest::newRow("no row: the window's defaults, without the day")
        << QString() << QString() << QStringLiteral("No.|4|2|0|3|No.201103001");
    QTest::newRow("2003") << QStringLiteral("SH") << QStringLiteral("2003") << QStringLiteral("SH|2|0|0|3|SH11001");
    // The lists cannot show 9: the first items, and the third for the sequence.
    QTest::newRow("9999") << QStringLiteral("X") << QStringLiteral("9999") << QStringLiteral("X|2|0|0|3|X11001");
    QTest::newRow("shorter than four: 4203")
        << QStringLiteral("Q") << QStringLiteral("42") << QStringLiteral("Q|4|2|0|3|Q201103001");
    QTest::newRow("longer than four: 4203")
        << QStringLiteral("Q") << QStringLiteral("22226") << QStringLiteral("Q|4|2|0|3|Q201103001");
    QTest::newRow("letters fall back to 4, 2, 0, 3")
        << QStringLiteral("P") << QStringLiteral("a2bx") << QStringLiteral("P|4|2|0|3|P201103001");
    // 2, 2, 2, 6 trace to "P" + "11" + "03" + "05" + "000001".
    QTest::newRow("2226") << QStringLiteral("P") << QStringLiteral("2226")
                          << QStringLiteral("P|2|2|2|6|P110305000001");
    QTest::newRow("4221") << QStringLiteral("P") << QStringLiteral("4221") << QStringLiteral("P|4|2|2|1|P201103051");
    // A sequence length of 0 is shown as 3, so the sample ends in "001" after "20110305".
    QTest::newRow("sequence 0: third item")
        << QStringLiteral("P") << QStringLiteral("4220") << QStringLiteral("P|4|2|2|3|P20110305001");
}

void TestBianHaoGuiZe::showsStoredRule()
{
    QFETCH(QString, qz);
    QFETCH(QString, bhw);
    QFETCH(QString, expected);
    // An unrelated rule is always present, so the window must pick its row by stm rather than take
    // the first row.
    addRule(QStringLiteral("other"), QStringLiteral("OT"), QStringLiteral("2226"));
    if (!qz.isEmpty())
        addRule(QStringLiteral("shdzb"), qz, bhw);
    auto w = open();
    QCOMPARE(fields(w.get()), expected);
    QCOMPARE(w->windowTitle(), QStringLiteral("编号规则设置"));
}

void TestBianHaoGuiZe::sampleFollowsEveryChange()
{
    auto w = open();
    QLineEdit *prefix = child<QLineEdit>(w.get(), "edtBhqz");
    QLineEdit *sample = child<QLineEdit>(w.get(), "edtSl");
    QVERIFY(sample->isReadOnly());
    choose(w.get(), "cbbNws", QStringLiteral("2"));
    // A two-digit year gives "No." + "11" + "03" + "001".
    QCOMPARE(sample->text(), QStringLiteral("No.1103001"));
    choose(w.get(), "cbbYws", QStringLiteral("0"));
    choose(w.get(), "cbbRws", QStringLiteral("2"));
    choose(w.get(), "cbbSxhws", QStringLiteral("4"));
    // Year 2, month 0, day 2 and sequence 4 give "No." + "11" + "05" + "0001".
    QCOMPARE(sample->text(), QStringLiteral("No.11050001"));
    // At most six characters are typed into the prefix.
    prefix->clear();
    QTest::keyClicks(prefix, QStringLiteral("ABCDEFGH"));
    QCOMPARE(prefix->text(), QStringLiteral("ABCDEF"));
    QCOMPARE(sample->text(), QStringLiteral("ABCDEF11050001"));
    // The sequence list takes only its listed lengths, never typed text.
    QVERIFY(!child<QComboBox>(w.get(), "cbbSxhws")->isEditable());
}

void TestBianHaoGuiZe::savesRuleThatTheGeneratorUses_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("first rule") << false;
    QTest::newRow("replacing the stored rule") << true;
}

void TestBianHaoGuiZe::savesRuleThatTheGeneratorUses()
{
    QFETCH(bool, existing);
    if (existing)
        addRule(QStringLiteral("shdzb"), QStringLiteral("SH"), QStringLiteral("4223"));
    addRule(QStringLiteral("other"), QStringLiteral("OT"), QStringLiteral("2226"));
    auto w = open();
    QLineEdit *prefix = child<QLineEdit>(w.get(), "edtBhqz");
    // The apostrophe has to survive the save and the number generator unchanged.
    prefix->setText(QStringLiteral("S'H"));
    choose(w.get(), "cbbNws", QStringLiteral("2"));
    choose(w.get(), "cbbYws", QStringLiteral("2"));
    choose(w.get(), "cbbRws", QStringLiteral("0"));
    choose(w.get(), "cbbSxhws", QStringLiteral("5"));
    const QString sample = child<QLineEdit>(w.get(), "edtSl")->text();
    // "S'H" + "11" + "03" + "00001".
    QCOMPARE(sample, QStringLiteral("S'H110300001"));
    QTest::mouseClick(child<QPushButton>(w.get(), "btn1"), Qt::LeftButton);
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("单据编号规则修改成功！")});
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    // Both rows end with the same table: the earlier "4223" row is replaced, not joined by a
    // second shdzb row, and "2205" records the four chosen lengths.
    QCOMPARE(rules(), QStringLiteral("other|OT|2226;shdzb|S'H|2205"));
    // The first number under the saved rule is the sample.
    QCOMPARE(Dm1->dmGetNewBianHao(QStringLiteral("shdzb")), sample);
}

void TestBianHaoGuiZe::prefixUsedByAnotherRule()
{
    addRule(QStringLiteral("other"), QStringLiteral("SH"), QStringLiteral("2003"));
    addRule(QStringLiteral("shdzb"), QStringLiteral("No."), QStringLiteral("4223"));
    const QString before = rules();
    auto w = open();
    child<QLineEdit>(w.get(), "edtBhqz")->setText(QStringLiteral("SH"));
    QTest::mouseClick(child<QPushButton>(w.get(), "btn1"), Qt::LeftButton);
    // The prefix clashes with the "other" rule, so the save is refused, the window stays open and
    // the table keeps its rows.
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("已经有其他单据使用了该前缀！单据前缀不可相同！")});
    QVERIFY(w->isVisible());
    QCOMPARE(rules(), before);
}

void TestBianHaoGuiZe::saveNeedsPermission()
{
    // Twenty-three '1' flags with position 4 set to '0' take away only the numbering-rule
    // permission for the operator the test runs as.
    QString permissions(23, u'1');
    permissions[4] = u'0'; // 编号规则设置
    m_env->exec(QStringLiteral("update czy set qx = ") + QuotedStr(permissions) + QStringLiteral(" where ygxm = '管理员'"));
    auto w = open();
    QTest::mouseClick(child<QPushButton>(w.get(), "btn1"), Qt::LeftButton);
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("修改单据编号规则失败！该操作需要：编号规则设置 权限")});
    QVERIFY(w->isVisible());
    // An empty result means no rule row was written by the refused save.
    QCOMPARE(rules(), QString());
}

void TestBianHaoGuiZe::cancelAndEscapeWriteNothing()
{
    // Both ways ask before the typed prefix is thrown away.
    m_host->answers = {true, true};
    {
        auto w = open();
        child<QLineEdit>(w.get(), "edtBhqz")->setText(QStringLiteral("SH"));
        QTest::mouseClick(child<QPushButton>(w.get(), "btn2"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
    {
        // Opened the way the main menu opens it.
        TFrmBianHaoBuiZe w;
        w.RuleName = QStringLiteral("shdzb");
        QTimer *timer = w.findChild<QTimer *>(QStringLiteral("tmr1"));
        // A zero-delay single shot runs inside ShowModal's event loop, so the load is awaited and
        // Escape is sent while the modal window is showing.
        QTimer::singleShot(0, &w, [&] {
            if (!QTest::qWaitFor([&] { return !timer->isActive(); }))
                qWarning("the rule window did not load");
            child<QLineEdit>(&w, "edtBhqz")->setText(QStringLiteral("SH"));
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        QCOMPARE(w.ShowModal(), int(QDialog::Rejected));
    }
    QCOMPARE(rules(), QString());
    QVERIFY(m_host->messages().isEmpty());
    // Each way of closing asks exactly once, and no message box is shown.
    QCOMPARE(m_host->questions(), QStringList(2, DiscardInputQuestion()));
}

void TestBianHaoGuiZe::failedQueryClosesWindow()
{
    // An operator removed elsewhere fails the query; the window gives up.
    m_env->exec(QStringLiteral("delete from czy"));
    auto w = std::make_unique<TFrmBianHaoBuiZe>();
    w->RuleName = QStringLiteral("shdzb");
    w->show();
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

void TestBianHaoGuiZe::warnsWhenABusyPeriodNeedsMoreDigits()
{
    // Twelve notes were entered on 4 March, three on 5 March (the serial
    // number carries the day the number was made).
    for (int i = 0; i < 15; ++i) {
        // The serial number starts with the day: i = 0 to 11 give "20110304" + nine digits, and i
        // = 12 to 14 give "20110305".
        const QString lsh = (i < 12 ? QStringLiteral("20110304") : QStringLiteral("20110305"))
            + QString::number(i).rightJustified(9, u'0');
        m_env->exec(QStringLiteral("insert into shdzb (lsh, djbh) values ('%1', 'N%2')").arg(lsh).arg(i));
    }
    addRule(QStringLiteral("shdzb"), QStringLiteral("No."), QStringLiteral("4221"));
    std::unique_ptr<TFrmBianHaoBuiZe> w = open();
    QLabel *note = child<QLabel>(w.get(), "lblRongLiang");
    // Rule 4221 allows one sequence digit, so 9 numbers a day, and the busiest day, 4 March, had
    // 12.
    QCOMPARE(note->text(), QStringLiteral("注意：本账套曾有一天录入 12 张单据，多于每天可编的 9 个号"
                                          "（再多时编号自动加长一位），建议增加顺序号位数。"));
    QVERIFY(note->styleSheet().contains(u"red"));
    // Two digits allow 99 a day, which covers 12, so the note turns plain and loses its red style.
    choose(w.get(), "cbbSxhws", QStringLiteral("2"));
    QCOMPARE(note->text(), QStringLiteral("每天可编 99 个号，再多时编号自动加长一位。"));
    QVERIFY(note->styleSheet().isEmpty());
    // Without the day a month is one period: fifteen notes.
    choose(w.get(), "cbbRws", QStringLiteral("0"));
    choose(w.get(), "cbbSxhws", QStringLiteral("1"));
    QVERIFY(note->text().startsWith(QStringLiteral("注意：本账套曾有一个月录入 15 张单据，多于每月可编的 9 个号")));
    // With no month digits either, the period becomes the year, still 15 notes.
    choose(w.get(), "cbbYws", QStringLiteral("0"));
    QVERIFY(note->text().startsWith(QStringLiteral("注意：本账套曾有一年录入 15 张单据，多于每年可编的 9 个号")));
    // Three digits allow 999 a year, so the warning gives way to the plain capacity note.
    choose(w.get(), "cbbSxhws", QStringLiteral("3"));
    QCOMPARE(note->text(), QStringLiteral("每年可编 999 个号，再多时编号自动加长一位。"));
}

QTEST_MAIN(TestBianHaoGuiZe)
#include "tst_bianhaoguize.moc"
