/*
 * Tests the system settings dialog, which edits the single xtsz row, the in-process XtszInfo
 * record, and a window switch kept under key dk in the ini file named by ZtInfo.IniFile. Tests
 * fill its line edits, spin boxes and check boxes by object name, then click btn1 to save or btn2
 * to cancel. They then compare the table, XtszInfo, the ini file and the command the data module
 * delivers to a Listener window after a save. textLimits runs once per row of textLimits_data,
 * pairing each edit with its maxLength.
 */
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "admin/XiTonSeZhi.h"
#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Records the commands the data module hands to the windows.
class Listener : public TFrmBase
{
public:
    // Only records each command delivered to this window, so a test can count and inspect what a
    // save sent out.
    void ExecuteCmd(const TCommandInfo &cmd) override { received << cmd; }
    QList<TCommandInfo> received;
};

template <typename T>
T *child(QWidget *w, const char *name)
{
    // Logs the missing name before returning null, so a renamed widget is named in the output.
    T *c = w->findChild<T *>(QLatin1StringView(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

void type(QWidget *w, const char *name, const QString &text)
{
    // Typed as an input method delivers it: the whole text at once.
    child<QLineEdit>(w, name)->setText(text);
}

} // namespace

class TestXiTonSeZhi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void emptyTableShowsTheDefaults();
    void saveStoresTrimmedTextsAndQuotes();
    void savedDecimalsReachOtherWindows();
    void cancelChangesNothing();
    void failedSaveKeepsTheDialog();
    void textLimits_data();
    void textLimits();

private:
    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
};

void TestXiTonSeZhi::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->openAccountSet());
}

void TestXiTonSeZhi::cleanup()
{
    delete m_env;
    delete m_host;
}

void TestXiTonSeZhi::emptyTableShowsTheDefaults()
{
    // Sign-in with an empty xtsz: the defaults, and "dk" missing counts as on.
    m_env->exec(QStringLiteral("delete from xtsz"));
    QList<DataPacket> data;
    QVERIFY(Dm1->dmGetSj1({QStringLiteral("select * from xtsz")}, data, 2));
    XtszInfo.DanJiaXiaoSu = 4;
    // An empty packet loads nothing and returns false. The two lines after it repeat the fallback
    // that sign-in applies: defaults, then dk read from the ini file with true when the key is
    // missing.
    QVERIFY(!LoadXtszFromPacket(data.first()));
    XtszInfo = defaultXtszInfo();
    XtszInfo.YxDk = IniReadBool(QStringLiteral("dk"), QStringLiteral("XiTonSeZhi"), ZtInfo.IniFile, true);

    TFrmXiTonSeZhi w;
    // Tab 2 is chosen before show, and showing the dialog returns it to tab 0.
    child<QTabWidget>(&w, "Pgc1")->setCurrentIndex(2);
    w.show();
    QCOMPARE(child<QTabWidget>(&w, "Pgc1")->currentIndex(), 0);
    QVERIFY(!w.HasSave);
    for (const char *spin : {"seSlxs", "seDjxsw", "seJexs"}) {
        QCOMPARE(child<QSpinBox>(&w, spin)->value(), 2);
        QCOMPARE(child<QSpinBox>(&w, spin)->minimum(), 0);
        QCOMPARE(child<QSpinBox>(&w, spin)->maximum(), 4);
    }
    for (const char *box : {"ChkDanWei", "ChkKeHuMinCen", "ChkSangPinMin", "ChkXinHao", "ChkCuangKouDuoKai"})
        QVERIFY2(child<QCheckBox>(&w, box)->isChecked(), box);

    // Saving them writes the one row.
    QTest::mouseClick(child<QPushButton>(&w, "btn1"), Qt::LeftButton);
    QVERIFY(w.HasSave);
    QCOMPARE(m_env->count(QStringLiteral("xtsz")), 1);
    // All three decimal settings default to 2, so their sum is 6.
    QCOMPARE(m_env->scalar(QStringLiteral("select djxsw + slxsw + jexsw from xtsz")).toInt(), 6);
    // The four flags are all stored as 1 by default, so they sum to 4.
    QCOMPARE(m_env->scalar(QStringLiteral("select zdjxsp + zdjxkh + zdjxxh + zdjxdw from xtsz")).toInt(), 4);
}

void TestXiTonSeZhi::saveStoresTrimmedTextsAndQuotes()
{
    TFrmXiTonSeZhi w;
    w.show();
    // Leading and trailing blanks and an apostrophe, to check trimming and quoting on save.
    type(&w, "edtGsmc", QStringLiteral("  O'Brien 贸易公司 "));
    type(&w, "edtLxr", QStringLiteral(" 张三"));
    type(&w, "edtLxdz", QStringLiteral("北京路 1 号"));
    type(&w, "edtYb", QStringLiteral("510000"));
    type(&w, "edtLxdh", QStringLiteral("020-1234"));
    type(&w, "edtCz", QStringLiteral("020-5678"));
    type(&w, "edtDzyx", QStringLiteral("a@b.cn "));
    type(&w, "EdtWangZan", QStringLiteral("www.b.cn"));
    child<QSpinBox>(&w, "seDjxsw")->setValue(3);
    child<QSpinBox>(&w, "seSlxs")->setValue(1);
    child<QSpinBox>(&w, "seJexs")->setValue(4);
    child<QCheckBox>(&w, "ChkXinHao")->setChecked(false);
    child<QCheckBox>(&w, "ChkKeHuMinCen")->setChecked(true);
    child<QCheckBox>(&w, "ChkCuangKouDuoKai")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(&w, "btn1"), Qt::LeftButton);

    QVERIFY(w.HasSave);
    QVERIFY(!w.isVisible());
    QVERIFY(m_host->messages().isEmpty());
    QCOMPARE(m_env->count(QStringLiteral("xtsz")), 1);
    DataPacket row;
    QVERIFY(Dm1->SqlCon1.query(QStringLiteral("select * from xtsz"), &row));
    QCOMPARE(row.value(0, u"gsm").toString(), QStringLiteral("O'Brien 贸易公司"));
    QCOMPARE(row.value(0, u"lxr").toString(), QStringLiteral("张三"));
    QCOMPARE(row.value(0, u"gsdz").toString(), QStringLiteral("北京路 1 号"));
    QCOMPARE(row.value(0, u"yj").toString(), QStringLiteral("a@b.cn"));
    QCOMPARE(row.value(0, u"wz").toString(), QStringLiteral("www.b.cn"));
    QCOMPARE(row.value(0, u"cz").toString(), QStringLiteral("020-5678"));
    QCOMPARE(row.value(0, u"djxsw").toInt(), 3);
    QCOMPARE(row.value(0, u"slxsw").toInt(), 1);
    QCOMPARE(row.value(0, u"jexsw").toInt(), 4);
    // ChkXinHao cleared gives zdjxxh 0; ChkKeHuMinCen checked gives zdjxkh 1.
    QCOMPARE(row.value(0, u"zdjxxh").toInt(), 0);
    QCOMPARE(row.value(0, u"zdjxkh").toInt(), 1);

    // The record of this process changes at once, the window switch goes to Set.Ini.
    QCOMPARE(XtszInfo.GonSiMin, QStringLiteral("O'Brien 贸易公司"));
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 3);
    QVERIFY(!XtszInfo.ZiDonJiXinHao);
    QVERIFY(!XtszInfo.YxDk);
    // The window switch is written to the ini file as "0" rather than to xtsz.
    QCOMPARE(IniReadStr(QStringLiteral("dk"), QStringLiteral("XiTonSeZhi"), ZtInfo.IniFile, QString()),
             QStringLiteral("0"));

    // The quote is doubled in the statement text.
    TXtszInfo info;
    info.GonSiMin = QStringLiteral("O'Brien");
    // The apostrophe appears doubled inside the last statement that xtszSaveStatements builds.
    QVERIFY(xtszSaveStatements(info).last().contains(QStringLiteral("'O''Brien'")));
}

void TestXiTonSeZhi::savedDecimalsReachOtherWindows()
{
    Listener other;
    TFrmXiTonSeZhi w;
    w.show();
    child<QSpinBox>(&w, "seJexs")->setValue(0);
    child<QSpinBox>(&w, "seDjxsw")->setValue(4);
    QTest::mouseClick(child<QPushButton>(&w, "btn1"), Qt::LeftButton);
    QVERIFY(w.HasSave);

    // Another process's view of the settings is refreshed through the command.
    XtszInfo.JinEXiaoSu = 2;
    XtszInfo.DanJiaXiaoSu = 2;
    QTRY_COMPARE_WITH_TIMEOUT(other.received.size(), 1, 3000);
    const TCommandInfo cmd = other.received.first();
    QCOMPARE(cmd.MessageID, 1138);
    // The command carries the saving window's handle and the saved row in NeiRon.
    QCOMPARE(cmd.CtrlFormHandle, w.handle());
    QVERIFY(cmd.NeiRon.has_value());
    QCOMPARE(cmd.NeiRon->first().value(0, u"jexsw").toInt(), 0);
    QCOMPARE(XtszInfo.JinEXiaoSu, 0);
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 4);
}

void TestXiTonSeZhi::cancelChangesNothing()
{
    const QString before = XtszInfo.GonSiMin;
    const int rows = m_env->count(QStringLiteral("xtsz"));
    const QVariant gsm = m_env->scalar(QStringLiteral("select gsm from xtsz"));
    TFrmXiTonSeZhi w;
    w.show();
    type(&w, "edtGsmc", QStringLiteral("不要保存"));
    child<QSpinBox>(&w, "seSlxs")->setValue(4);
    child<QCheckBox>(&w, "ChkCuangKouDuoKai")->setChecked(!XtszInfo.YxDk);
    // The changes are thrown away only when the person says so.
    QTest::mouseClick(child<QPushButton>(&w, "btn2"), Qt::LeftButton);
    QVERIFY(w.isVisible());
    m_host->answers = {true};
    QTest::mouseClick(child<QPushButton>(&w, "btn2"), Qt::LeftButton);
    QCOMPARE(m_host->questions(), QStringList(2, DiscardInputQuestion()));
    QVERIFY(!w.isVisible());
    QVERIFY(!w.HasSave);
    QCOMPARE(XtszInfo.GonSiMin, before);
    // The spin box was set to 4, but XtszInfo keeps its value of 2.
    QCOMPARE(XtszInfo.SuLiangXiaoSu, 2);
    QCOMPARE(m_env->count(QStringLiteral("xtsz")), rows);
    QCOMPARE(m_env->scalar(QStringLiteral("select gsm from xtsz")), gsm);
    // The ini file either does not exist or has no dk key, so the "x" default comes back.
    QVERIFY(!QFile::exists(ZtInfo.IniFile)
            || IniReadStr(QStringLiteral("dk"), QStringLiteral("XiTonSeZhi"), ZtInfo.IniFile, QStringLiteral("x"))
                == u"x");
    // Gives any queued command time to appear, then confirms that none was queued.
    QTest::qWait(400);
    QCOMPARE(Dm1->commandList().Count(), 0);
}

void TestXiTonSeZhi::failedSaveKeepsTheDialog()
{
    // The right was taken away in the database after sign-in.
    m_env->exec(QStringLiteral("update czy set qx = '0000' where ygxm = '管理员'"));
    const QString before = XtszInfo.GonSiMin;
    TFrmXiTonSeZhi w;
    w.show();
    type(&w, "edtGsmc", QStringLiteral("新名字"));
    QTest::mouseClick(child<QPushButton>(&w, "btn1"), Qt::LeftButton);
    QCOMPARE(m_host->lastMessage(), QStringLiteral("系统设置保存失败!该操作需要：系统设置 权限"));
    QVERIFY(w.isVisible());
    QVERIFY(!w.HasSave);
    QCOMPARE(XtszInfo.GonSiMin, before);
    // When the database refuses the save, neither XtszInfo nor the ini file changes, and the
    // dialog stays open.
    QVERIFY(!QFile::exists(ZtInfo.IniFile));
}

void TestXiTonSeZhi::textLimits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("limit");
    QTest::newRow("公司名称") << QStringLiteral("edtGsmc") << 50;
    QTest::newRow("联系人") << QStringLiteral("edtLxr") << 10;
    QTest::newRow("联系地址") << QStringLiteral("edtLxdz") << 60;
    QTest::newRow("邮编") << QStringLiteral("edtYb") << 6;
    QTest::newRow("联系电话") << QStringLiteral("edtLxdh") << 30;
    QTest::newRow("传真") << QStringLiteral("edtCz") << 20;
    QTest::newRow("电子邮件") << QStringLiteral("edtDzyx") << 30;
    QTest::newRow("公司网站") << QStringLiteral("EdtWangZan") << 50;
}

void TestXiTonSeZhi::textLimits()
{
    QFETCH(QString, edit);
    QFETCH(int, limit);
    TFrmXiTonSeZhi w;
    w.show();
    QLineEdit *e = w.findChild<QLineEdit *>(edit);
    QVERIFY(e);
    QCOMPARE(e->maxLength(), limit);
    // The longest text the window accepts fits the table.
    e->setText(QString(limit, u'字'));
    QTest::mouseClick(child<QPushButton>(&w, "btn1"), Qt::LeftButton);
    QVERIFY2(w.HasSave, qPrintable(m_host->lastMessage()));
}

QTEST_MAIN(TestXiTonSeZhi)
#include "tst_xitonsezhi.moc"
