// Bad input driven through the windows: one table of hostile texts typed into
// every place a person types text, each read back from the database and found
// again through the program's own search or lookup; then texts longer than
// their place, numbers that are not numbers, and dates at month and year ends.

#include "../notes/EntryTestUtil.h"
#include "../notes/PrintTestUtil.h"
#include "PdfPrinterHost.h"
#include "ReliabilityUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "admin/CangYonCiGuanLI.h"
#include "admin/CaoZuoYuanGuanLi.h"
#include "admin/XiTonSeZhi.h"
#include "app/DenLu.h"
#include "app/ZangTaoXinXi.h"
#include "app/ZangTaoXuanZe.h"
#include "controls/DataGrid.h"
#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid2.h"
#include "data/LbzdSetPro.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "manage/SonHuoDanGuanLi.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanXinXi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "reports/ConditionPanel.h"
#include "reports/SonHuoDanJuDuiZang.h"
#include "reports/SonHuoMinXiDuiZang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using Reliability::hostileTextOfLength;
using Reliability::retype;
using Reliability::typeText;

namespace {

// Where a person types text: the limit is the control's, or for a place
// without one the size of its column; whether the window trims the text
// before storing it.
struct Place
{
    const char16_t *name;
    // UTF-16 units the control accepts, or for a place without a control limit the column's size.
    // hostileText_data types exactly this many units in its at-limit row.
    int limit;
    // When true, the expected stored value is typed.trimmed(); the operator password and the
    // template name are expected back with their blanks.
    bool trims;
};

// The name is the key that the data functions, hostileText and overLongText all dispatch on. The
// smallest limit, 10, is why every hostile text fits every place.
constexpr Place kPlaces[] = {
    {u"订单号", 20, true},      {u"经手人", 10, true},     {u"客户名称", 20, true},   {u"备注", 100, true},
    {u"商品名称", 100, true},   {u"型号规格", 100, true},  {u"单位", 50, true},       {u"行备注", 200, true},
    {u"常用词", 100, true},     {u"公司名称", 50, true},   {u"联系人", 10, true},     {u"操作员名", 50, true},
    {u"操作员密码", 100, false}, {u"账套名", 50, true},     {u"账套备注", 200, true},  {u"模板名", 10, false},
    {u"管理密码", 100, true},
};

// Linear search by name; an unknown name gives nullptr, which hostileText turns into a failed
// QVERIFY.
const Place *placeNamed(const QString &name)
{
    for (const Place &p : kPlaces) {
        if (name == QStringView(p.name))
            return &p;
    }
    return nullptr;
}

// The hostile texts. Each fits the smallest limit (10 UTF-16 units), so every
// place takes every one of them whole.
struct Hostile
{
    // Used as the tag of the test row.
    const char *name;
    QString text;
};

QList<Hostile> hostileTexts()
{
    // The texts aim at quoting, LIKE wildcards, comment syntax, backslashes and surrogate pairs.
    // "all at once" is exactly 10 UTF-16 units: six single-unit signs plus two pairs. "blanks
    // around" is the only text whose stored form changes where a place trims.
    return {
        {"single quote", QStringLiteral("O'Brien")},
        {"double quotes", QStringLiteral("\"甲\"乙\"")},
        {"percent and underscore", QStringLiteral("50%_折")},
        {"semicolon and line comment", QStringLiteral("a;--b")},
        {"block comment", QStringLiteral("/*c*/d")},
        {"backslashes", QStringLiteral("C:\\x\\")},
        {"a condition in quotes", QStringLiteral("'or'1'='1")},
        {"emoji", QStringLiteral("😀👍")},
        {"rare CJK outside the BMP", QStringLiteral("𠀀𪚥")},
        {"blanks around", QStringLiteral("  钢 管  ")},
        {"all at once", QStringLiteral("'\"%_;\\𠀀😀")},
    };
}

// The places typed in the delivery-note entry window; these go through saveNote and inEntryWindow.
const QString kEntryPlaces[] = {QStringLiteral("订单号"),   QStringLiteral("经手人"),   QStringLiteral("客户名称"),
                                QStringLiteral("备注"),     QStringLiteral("商品名称"), QStringLiteral("型号规格"),
                                QStringLiteral("单位"),     QStringLiteral("行备注")};

bool isEntryPlace(const QString &place)
{
    for (const QString &p : kEntryPlaces) {
        if (p == place)
            return true;
    }
    return false;
}

// Finds a named child of type T and logs the name when there is none, so a later failure can be
// traced to the missing control.
template <typename T>
T *child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1StringView(name));
    if (!c)
        qWarning("missing %s", name);
    return c;
}

// Sorted, so comparisons do not depend on the order in which the dataset returns rows.
QStringList column(const ClientDataSet *cds, QStringView field)
{
    QStringList out;
    for (int r = 0; r < cds->rowCount(); ++r)
        out << cds->value(r, field).toString();
    out.sort();
    return out;
}

// The hostile note is saved on this day; the decoy beside it never matches.
const QDate kDay(2024, 3, 15);
// The decoy note's serial and document number. They differ from what the entry window gives the
// saved note, so any search that returns the decoy matched text it should not have.
const QString kDecoyLsh = QStringLiteral("20240315000000001");
const QString kDecoyNumber = QStringLiteral("DECOY");

} // namespace

// Every row gets a fresh dialog host and environment from init and a clock fixed on kDay. The
// helpers build windows, type into them, and return what the program then shows, so each test
// compares plain lists and strings.
class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void hostileText_data();
    void hostileText();
    void overLongText_data();
    void overLongText();
    void badNumber_data();
    void badNumber();
    void monthAndYearEnds_data();
    void monthAndYearEnds();

private:
    // The places.
    void inEntryWindow(const QString &place, const QString &typed, const QString &stored);
    void inWordList(const QString &typed, const QString &stored);
    void inSettings(const QString &place, const QString &typed, const QString &stored);
    void inOperatorName(const QString &typed, const QString &stored);
    void inOperatorPassword(const QString &typed);
    void inAccountSet(const QString &place, const QString &typed, const QString &stored);
    void inTemplateName(const QString &typed);
    void inManagementPassword(const QString &typed, const QString &stored);

    // The entry window in a mode, started and numbered.
    std::unique_ptr<TFrmSonHuoDanXinXi> openEntry(quint8 mode = 2, const QString &lsh = QString());
    // Forwards to the shared entry-window helper; the text is put into the cell rather than typed
    // key by key.
    void putCell(TFrmSonHuoDanXinXi *w, const QString &title, int row, const QString &text);
    // A new note through the entry window: customer 客户甲, one line 钢管 2 x 3,
    // with one place typed instead; returns the message the save showed.
    QString saveNote(const QString &place, const QString &typed, QString *lsh = nullptr);
    // Adds a note on kDay for 客户甲 with one line 钢管 2 x 3 worth 6, matching the note saveNote
    // builds, so only the typed text tells them apart.
    void insertDecoy();
    // The list window's searches: the serial numbers it then shows.
    QStringList quickSearch(const QString &caption, const QString &relation, const QString &value);
    QStringList multiSearch(const QString &row, const QString &relation, const QString &value);
    // A statement (by line or by document) on kDay with one condition row: the
    // document numbers it lists.
    QStringList statement(bool byLine, const QString &row, const QString &relation, const QString &value);
    // The sign-in window: whether name and password get in.
    bool signIn(const QString &name, const QString &password);
    // The window is kept in m_chooser so it stays open after the call; returns nullptr when its
    // list is still empty after 5 seconds.
    TFrmZangTaoXuanZe *openChooser();
    // The first value of the first row of sql, as a string.
    QString one(const QString &sql) { return m_env->scalar(sql).toString(); }

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    // Owned here so the chooser outlives the helper that opened it. cleanup resets it before the
    // environment is deleted.
    std::unique_ptr<TFrmZangTaoXuanZe> m_chooser;
    QString m_heldByControl; // what the header control held when the note was saved
};

// The clock is fixed at kDay 10:00, so notes saved by the tests fall on kDay. That is what the
// statements and the expected document number rely on.
void TestBadInput::init()
{
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->isValid());
    Clock::setFixed(QDateTime(kDay, QTime(10, 0)));
}

// The chooser goes first, while the environment it was opened in still exists.
void TestBadInput::cleanup()
{
    m_chooser.reset();
    delete m_env;
    delete m_host;
    Clock::setFixed(QDateTime());
}

// --- the hostile texts -------------------------------------------------------

void TestBadInput::hostileText_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("typed");
    // Each place gets every hostile text plus one text exactly at its limit. For 经手人 (limit 10),
    // hostileTextOfLength(10) gives two 4-unit groups of quote, surrogate pair and percent, then
    // "__".
    for (const Place &p : kPlaces) {
        const QString place = QString::fromUtf16(p.name);
        for (const Hostile &h : hostileTexts())
            QTest::addRow("%s / %s", qPrintable(place), h.name) << place << h.text;
        QTest::addRow("%s / exactly at its limit of %d", qPrintable(place), p.limit)
            << place << hostileTextOfLength(p.limit);
    }
}

void TestBadInput::hostileText()
{
    QFETCH(QString, place);
    QFETCH(QString, typed);
    const Place *p = placeNamed(place);
    QVERIFY(p);
    // The trimmed form is what every check after saving compares against.
    const QString stored = p->trims ? typed.trimmed() : typed;
    // For the four header controls, m_heldByControl must equal the untrimmed text: the control
    // took all of it, and only the save trimmed it.
    if (isEntryPlace(place)) {
        inEntryWindow(place, typed, stored);
        // A header control took the whole text.
        if (place == u"订单号" || place == u"经手人" || place == u"客户名称" || place == u"备注")
            QCOMPARE(m_heldByControl, typed);
    } else if (place == u"常用词")
        inWordList(typed, stored);
    else if (place == u"公司名称" || place == u"联系人")
        inSettings(place, typed, stored);
    else if (place == u"操作员名")
        inOperatorName(typed, stored);
    else if (place == u"操作员密码")
        inOperatorPassword(typed);
    else if (place == u"账套名" || place == u"账套备注")
        inAccountSet(place, typed, stored);
    else if (place == u"模板名")
        inTemplateName(typed);
    else if (place == u"管理密码")
        inManagementPassword(typed, stored);
    else
        QFAIL("unknown place");
}

// Sets the four XtszInfo switches before saving. The remembered-word checks at the end expect the
// text in khmc, spmc, xhgg or cydw, and the decoy goes in first.
void TestBadInput::inEntryWindow(const QString &place, const QString &typed, const QString &stored)
{
    QVERIFY(m_env->openAccountSet());
    XtszInfo.ZiDonJiKeHu = XtszInfo.ZiDonJiPinMin = XtszInfo.ZiDonJiXinHao = XtszInfo.ZiDonJiDanWei = true;
    insertDecoy();
    QString lsh;
    QCOMPARE(saveNote(place, typed, &lsh), QStringLiteral("保存成功！"));
    // A failed check inside a called helper returns only from that helper, so failure is checked
    // here before lsh is used.
    if (QTest::currentTestFailed())
        return;

    // Stored exactly.
    struct Where
    {
        const char16_t *table;
        const char16_t *column;
        const char16_t *caption; // in the list's quick search; empty: none
    };
    // Place to table and column of the stored value; an empty caption marks the line fields, for
    // which no quick search is run.
    static const QHash<QString, Where> where{
        {QStringLiteral("订单号"), {u"shdzb", u"ddh", u"订单号"}},  {QStringLiteral("经手人"), {u"shdzb", u"jsr", u"经手人"}},
        {QStringLiteral("客户名称"), {u"shdzb", u"khmc", u"客户名称"}}, {QStringLiteral("备注"), {u"shdzb", u"bz", u"备注"}},
        {QStringLiteral("商品名称"), {u"shdcb", u"spmc", u""}},       {QStringLiteral("型号规格"), {u"shdcb", u"xhgg", u""}},
        {QStringLiteral("单位"), {u"shdcb", u"dw", u""}},            {QStringLiteral("行备注"), {u"shdcb", u"bz", u""}},
    };
    const Where w = where.value(place);
    // The serial is quoted with QuotedStr, so only the new note's row is read.
    const QString select = QStringLiteral("select ") + QString::fromUtf16(w.column) + QStringLiteral(" from ")
        + QString::fromUtf16(w.table) + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
    QCOMPARE(one(select), stored);
    // Two notes, the decoy and the new one, and one line each: nothing extra was written.
    QCOMPARE(m_env->count(QStringLiteral("shdzb")), 2);
    QCOMPARE(m_env->count(QStringLiteral("shdcb")), 2);

    // Shown exactly when the note is viewed again.
    {
        // Mode 1 with the serial opens the saved note again.
        auto view = openEntry(1, lsh);
        QString shown;
        if (place == u"订单号")
            shown = view->EdtDinDanHao->text();
        else if (place == u"经手人")
            shown = view->CbbJinSouRen->currentText();
        else if (place == u"客户名称")
            shown = view->CbbKeHuMinCen->currentText();
        else if (place == u"备注")
            shown = view->EdtBeiZu->text();
        else
            shown = view->StrGrd1->cell(entryGridColumn(view->StrGrd1, place == u"行备注" ? QStringLiteral("备注") : place), 1);
        QCOMPARE(shown, stored);
    }

    // Found through the list's quick search, and only it: the decoy beside it
    // would turn up if the text changed what the statement does.
    const QStringList only{lsh};
    const QString caption = QString::fromUtf16(w.caption);
    if (!caption.isEmpty()) {
        // Both the equal and the contains relation must return the new note alone. If the text
        // altered the statement or acted as a wildcard, the decoy would also show.
        QCOMPARE(quickSearch(caption, QStringLiteral("等于"), stored), only);
        QCOMPARE(quickSearch(caption, QStringLiteral("包含"), stored), only);
    }
    // The multi-condition search and the statements.
    const QStringList number{QStringLiteral("No.20240315001")};
    // The multi-condition search and the by-document statement cover customer and handler; the
    // by-line statement covers product name and model.
    if (place == u"客户名称" || place == u"经手人") {
        QCOMPARE(multiSearch(place, QStringLiteral("等于"), stored), only);
        QCOMPARE(statement(false, place, QStringLiteral("等于"), stored), number);
        QCOMPARE(statement(false, place, QStringLiteral("包含"), stored), number);
    }
    if (place == u"商品名称" || place == u"型号规格") {
        QCOMPARE(statement(true, place, QStringLiteral("等于"), stored), number);
        QCOMPARE(statement(true, place, QStringLiteral("包含"), stored), number);
    }
    // Remembered words come back exactly in the next note's lists.
    const struct
    {
        const char16_t *place;
        const char16_t *table;
    } remembered[] = {{u"客户名称", u"khmc"}, {u"商品名称", u"spmc"}, {u"型号规格", u"xhgg"}, {u"单位", u"cydw"}};
    // Only the row whose place matches is checked: one row in its table, and the next new note's
    // combo offers the word exactly.
    for (const auto &r : remembered) {
        if (place != QStringView(r.place))
            continue;
        const QString table = QString::fromUtf16(r.table);
        // Exactly one row with the stored text: the word was remembered once and unchanged.
        QCOMPARE(m_env->count(table, QStringLiteral("where ") + table + QStringLiteral(" = ") + QuotedStr(stored)), 1);
        auto next = openEntry();
        QComboBox *list = place == u"客户名称" ? next->CbbKeHuMinCen
            : place == u"商品名称"            ? next->CbbSangPinMinCen
            : place == u"型号规格"            ? next->CbbXinHaoGuiGe
                                              : next->CbbDanWei;
        QVERIFY2(list->findText(stored) >= 0, qPrintable(stored));
    }
}

// Queued answers must be in place before each click, because the dialog reads them during it:
// first the text for btn3's input, then yes for the question btn5 asks.
void TestBadInput::inWordList(const QString &typed, const QString &stored)
{
    QVERIFY(m_env->openAccountSet());
    {
        TFrmCangYonCiGuanLi w;
        w.fTbName = w.fFieldName = QStringLiteral("khmc");
        w.fsql = QStringLiteral("select xh, khmc from khmc order by xh asc");
        w.setWindowTitle(QStringLiteral("客户名称管理"));
        KhmcLbzdSetPro(w.Lbzd);
        w.show();
        QTRY_VERIFY(w.Cds1->isActive());
        m_host->inputs << typed;
        child<QPushButton>(&w, "btn3")->click();
        m_host->answers << true;
        child<QPushButton>(&w, "btn5")->click();
        QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功!"));
        w.close();
    }
    // The table starts empty, so the one row is the typed word.
    QCOMPARE(m_env->count(QStringLiteral("khmc")), 1);
    QCOMPARE(one(QStringLiteral("select khmc from khmc")), stored);
    // The entry window offers it as it is.
    auto entry = openEntry();
    QVERIFY2(entry->CbbKeHuMinCen->findText(stored) >= 0, qPrintable(stored));
}

// Types into the company or contact edit of the settings dialog, saves, and checks the xtsz
// column.
void TestBadInput::inSettings(const QString &place, const QString &typed, const QString &stored)
{
    QVERIFY(m_env->openAccountSet());
    const char *edit = place == u"公司名称" ? "edtGsmc" : "edtLxr";
    const QString col = place == u"公司名称" ? QStringLiteral("gsm") : QStringLiteral("lxr");
    {
        TFrmXiTonSeZhi w;
        w.show();
        auto *e = child<QLineEdit>(&w, edit);
        retype(e, typed);
        QCOMPARE(e->text(), typed);
        child<QPushButton>(&w, "btn1")->click();
        // On failure, the dialog's last message explains why HasSave stayed false.
        QVERIFY2(w.HasSave, qPrintable(m_host->lastMessage()));
    }
    QCOMPARE(one(QStringLiteral("select ") + col + QStringLiteral(" from xtsz")), stored);
    // Read back as at sign-in, and shown again by the dialog.
    XtszInfo = TXtszInfo();
    QList<DataPacket> data;
    QVERIFY(Dm1->dmGetSj1({QStringLiteral("select * from xtsz")}, data, 2));
    QVERIFY(LoadXtszFromPacket(data.first()));
    QCOMPARE(place == u"公司名称" ? XtszInfo.GonSiMin : XtszInfo.LianXiRen, stored);
    TFrmXiTonSeZhi again;
    again.show();
    QCOMPARE(child<QLineEdit>(&again, edit)->text(), stored);
}

// The environment starts with one operator, 管理员, so the new one makes two rows.
void TestBadInput::inOperatorName(const QString &typed, const QString &stored)
{
    QVERIFY(m_env->openAccountSet());
    {
        TFrmCaoZuoYuanGuanLi w;
        w.show();
        QTRY_VERIFY(w.Cds1->isActive());
        m_host->inputs << typed;
        child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(m_host->messages(), QStringList());
        // The window lists the new operator once the command comes round.
        QTRY_COMPARE_WITH_TIMEOUT(w.Cds1->rowCount(), 2, 5000);
        QVERIFY(column(w.Cds1, u"ygxm").contains(stored));
    }
    QCOMPARE(m_env->count(QStringLiteral("czy")), 2);
    QCOMPARE(m_env->count(QStringLiteral("czy"), QStringLiteral("where ygxm = ") + QuotedStr(stored)), 1);
    QCOMPARE(one(QStringLiteral("select ygxm from czy where ygxm <> '管理员'")), stored);
    // The operator signs in by that name, and the next sign-in fills it in.
    QVERIFY(signIn(stored, QString()));
    QCOMPARE(CurrentUser.Name, stored);
    TFrmDenLu next;
    next.show();
    QTRY_COMPARE(child<QComboBox>(&next, "cbb1")->count(), 2);
    QCOMPARE(child<QComboBox>(&next, "cbb1")->currentText(), stored);
}

// Adds operator 小王 with an empty password, then changes it through btn4 using the queued text.
void TestBadInput::inOperatorPassword(const QString &typed)
{
    QVERIFY(m_env->openAccountSet());
    m_env->exec(QStringLiteral("insert into czy(ygxm, mm, qx) values ('小王', '', '')"));
    {
        TFrmCaoZuoYuanGuanLi w;
        w.show();
        QTRY_COMPARE(w.Cds1->rowCount(), 2);
        QVERIFY(w.Cds1->locate(u"ygxm", {QStringLiteral("小王")}));
        m_host->inputs << typed;
        child<QPushButton>(&w, "btn4")->click();
        QCOMPARE(m_host->lastMessage(), QStringLiteral("密码修改成功!"));
    }
    // Passwords are kept as typed, blanks included.
    QCOMPARE(one(QStringLiteral("select mm from czy where ygxm = '小王'")), Md5Str(typed));
    // Where the typed password has blanks, the trimmed form must not sign in.
    if (typed.trimmed() != typed)
        QVERIFY(!signIn(QStringLiteral("小王"), typed.trimmed()));
    QVERIFY(signIn(QStringLiteral("小王"), typed));
}

// whenModal is set before btnXinJian is clicked so the handler fills the dialog when it opens. The
// typed text goes into the name or the note, and the other field gets a fixed value; "888" is
// queued for the prompt the creation shows.
void TestBadInput::inAccountSet(const QString &place, const QString &typed, const QString &stored)
{
    const bool isName = place == u"账套名";
    TFrmZangTaoXuanZe *chooser = openChooser();
    QVERIFY(chooser);
    Reliability::whenModal<TFrmZangTaoXinXi>([&](TFrmZangTaoXinXi *d) {
        retype(d->Edtztm, isName ? typed : QStringLiteral("新账套"));
        retype(d->EdtZtwjj, QStringLiteral("zt1"));
        retype(d->EdtBeiZu, isName ? QStringLiteral("备注") : typed);
        d->findChild<QPushButton *>(QStringLiteral("btnQueDing"))->click();
    });
    m_host->inputs << QStringLiteral("888");
    child<QPushButton>(chooser, "btnXinJian")->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("创建成功！"));

    DataPacket row;
    QVERIFY(Dm1->SqlConZangTaoLieBiao.query(QStringLiteral("select ztm, bz from ztlb where ztdir = 'zt1'"), &row));
    QCOMPARE(row.rows.size(), 1);
    // Read straight from the account-set list, not from the window.
    QCOMPARE(row.value(0, isName ? u"ztm" : u"bz").toString(), stored);
    // Listed as it is, entered by it, and chosen first the next time.
    const QString name = isName ? stored : QStringLiteral("新账套");
    QVERIFY(chooser->Cds1->locate(u"ztm", {name}));
    child<QPushButton>(chooser, "btnJinRu")->click();
    QVERIFY(chooser->HadSelect);
    QCOMPARE(ZtInfo.Name, name);
    QCOMPARE(ZtInfo.DirName, QStringLiteral("zt1"));
    QString reason;
    // Entering the account set is completed by signing in as 管理员 with the Md5Str of an empty
    // password.
    QVERIFY2(Dm1->dmDenLuYanZen(QStringLiteral("管理员"), Md5Str(QString()), reason), qPrintable(reason));
    // The first chooser is destroyed before another is made. The new one must then start on the
    // account set just entered.
    m_chooser.reset();
    TFrmZangTaoXuanZe *next = openChooser();
    QVERIFY(next);
    QCOMPARE(next->Cds1->fieldValue(u"ztm").toString(), name);
}

// All templates are deleted first, so the list holds exactly one, named 旧名, which is then renamed
// to the typed text.
void TestBadInput::inTemplateName(const QString &typed)
{
    QVERIFY(m_env->openAccountSet());
    // A printer of its own, so the window has one whatever the machine offers.
    QTemporaryDir pdfs;
    PdfPrinterHost printers(pdfs.path());
    const QString kind = QStringLiteral("ShdMb");
    QString error;
    FbError fbError;
    QVERIFY(Dm1->SqlConXiangGuanSeZhi.execute(QStringLiteral("delete from dymb"), &fbError));
    Report report;
    report.setReportTemplate(ReportTemplate::createDefault());
    QVERIFY2(MuBanKu::add(Dm1->SqlConXiangGuanSeZhi, kind, QStringLiteral("旧名"), report.saveToData(), &error),
             qPrintable(error));
    {
        TfrmDanJuMuBanXuanZe w;
        w.MuBanLeiXin = kind;
        w.show();
        QTRY_COMPARE(w.LstMuBan->count(), 1);
        w.LstMuBan->setCurrentRow(0);
        m_host->inputs << typed;
        w.btnXiuGai->click();
        // No message: the rename was accepted.
        QCOMPARE(m_host->messages(), QStringList());
    }
    // Template names are kept as typed.
    QCOMPARE(PrintTest::templateNames(kind), QStringList{typed});
    // Listed again, chosen by it (the template is read by its name), and
    // offered first the next time.
    {
        TfrmDanJuMuBanXuanZe w;
        w.MuBanLeiXin = kind;
        w.show();
        QTRY_COMPARE(w.LstMuBan->count(), 1);
        QCOMPARE(w.LstMuBan->item(0)->text(), typed);
        w.LstMuBan->setCurrentRow(0);
        // Preview needs the template read by its new name. MbXzYl and an existing MubanFileName
        // show that the read succeeded.
        w.btnYuLan->click();
        QCOMPARE(m_host->messages(), QStringList());
        QCOMPARE(w.XuanZeJieGuo, MbXzYl);
        QVERIFY(QFile::exists(w.MubanFileName));
    }
    // A new window starts on the template used last, now under the typed name.
    TfrmDanJuMuBanXuanZe next;
    next.MuBanLeiXin = kind;
    next.show();
    QTRY_COMPARE(next.LstMuBan->count(), 1);
    QVERIFY(next.LstMuBan->currentItem());
    QCOMPARE(next.LstMuBan->currentItem()->text(), typed);
}

// Three queued inputs: "888" for the first prompt, then the new password twice.
void TestBadInput::inManagementPassword(const QString &typed, const QString &stored)
{
    TFrmZangTaoXuanZe *chooser = openChooser();
    QVERIFY(chooser);
    m_host->inputs << QStringLiteral("888") << typed << typed;
    child<QPushButton>(chooser, "btnMiMa")->click();
    QCOMPARE(m_host->lastMessage(), QStringLiteral("密码修改成功！"));
    // Checked exactly as typed against what was stored.
    m_host->inputs << stored;
    // The stored form must pass. If trimming changed it, the untrimmed typed text must fail.
    QVERIFY(Dm1->ZangTaoGuanLiMiMaYanZen());
    if (stored != typed) {
        m_host->inputs << typed;
        QVERIFY(!Dm1->ZangTaoGuanLiMiMaYanZen());
    }
}

// --- texts longer than their place ---------------------------------------------

void TestBadInput::overLongText_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused with a message, nothing stored
    // For limit 10, typed is hostileTextOfLength(14): three 4-unit groups plus "__". keptByLimit
    // takes ', the pair, %, ', the pair, %, ' (9 units), refuses the next pair (11), takes % (10)
    // and refuses both underscores. So "'𠀀%'𠀀%'%" is expected.
    auto cut = [](const char *name, const QString &place, int limit) {
        const QString typed = hostileTextOfLength(limit + 4);
        const QString kept = Reliability::keptByLimit(typed, limit);
        QTest::addRow("%s / beyond its limit of %d", name, limit) << place << typed << kept;
        // A character outside the BMP whose second half would pass the limit
        // is refused whole, never stored half.
        const QString before(limit - 1, u'x');
        QTest::addRow("%s / a character outside the BMP across the limit", name)
            << place << QString(before + QStringLiteral("😀")) << before;
    };
    cut("订单号", QStringLiteral("订单号"), 20);
    cut("经手人", QStringLiteral("经手人"), 10);
    cut("客户名称", QStringLiteral("客户名称"), 20);
    cut("备注", QStringLiteral("备注"), 100);
    cut("公司名称", QStringLiteral("公司名称"), 50);
    cut("联系人", QStringLiteral("联系人"), 10);
    cut("账套名", QStringLiteral("账套名"), 50);
    cut("账套备注", QStringLiteral("账套备注"), 200);
    // The grid's cells are held to their columns in the database.
    cut("商品名称", QStringLiteral("商品名称"), 100);
    cut("型号规格", QStringLiteral("型号规格"), 100);
    cut("单位", QStringLiteral("单位"), 50);
    cut("行备注", QStringLiteral("行备注"), 200);
    // No control limit: the database refuses, the program says so, nothing changes.
    auto refused = [](const char *name, const QString &place, int column) {
        QTest::addRow("%s / one beyond its column of %d", name, column)
            << place << Reliability::hostileTextOfCharacters(column + 1) << QString();
    };
    refused("常用词", QStringLiteral("常用词"), 100);
    refused("操作员名", QStringLiteral("操作员名"), 50);
    // A search value longer than any stored text finds nothing and harms nothing.
    QTest::newRow("quick search / a value longer than its column")
        << QStringLiteral("查找") << hostileTextOfLength(300) << QString();
    QTest::newRow("statement / a value longer than its column")
        << QStringLiteral("对账") << hostileTextOfLength(300) << QString();
}

void TestBadInput::overLongText()
{
    QFETCH(QString, place);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Controls with a limit keep what fits, and exactly that is stored.
    if (place == u"订单号" || place == u"经手人" || place == u"客户名称" || place == u"备注" || isEntryPlace(place)) {
        inEntryWindow(place, typed, stored);
        QCOMPARE(m_heldByControl, stored);
        return;
    }
    if (place == u"账套名" || place == u"账套备注") {
        inAccountSet(place, typed, stored);
        return;
    }
    QVERIFY(m_env->openAccountSet());
    XtszInfo.ZiDonJiKeHu = XtszInfo.ZiDonJiPinMin = XtszInfo.ZiDonJiXinHao = XtszInfo.ZiDonJiDanWei = true;
    if (place == u"公司名称" || place == u"联系人") {
        const bool company = place == u"公司名称";
        TFrmXiTonSeZhi w;
        w.show();
        auto *e = child<QLineEdit>(&w, company ? "edtGsmc" : "edtLxr");
        retype(e, typed);
        // The limited edit already holds only what fits, and exactly that is saved.
        QCOMPARE(e->text(), stored);
        child<QPushButton>(&w, "btn1")->click();
        QVERIFY2(w.HasSave, qPrintable(m_host->lastMessage()));
        QCOMPARE(one(company ? QStringLiteral("select gsm from xtsz") : QStringLiteral("select lxr from xtsz")), stored);
        return;
    }
    if (place == u"常用词") {
        // 老客户 is there first so the failed save can be shown to leave it alone: list(khmc) joins
        // all rows, so any extra row would show.
        m_env->exec(QStringLiteral("insert into khmc(xh, khmc) values (1, '老客户')"));
        TFrmCangYonCiGuanLi w;
        w.fTbName = w.fFieldName = QStringLiteral("khmc");
        w.fsql = QStringLiteral("select xh, khmc from khmc order by xh asc");
        KhmcLbzdSetPro(w.Lbzd);
        w.show();
        QTRY_VERIFY(w.Cds1->isActive());
        m_host->inputs << typed;
        child<QPushButton>(&w, "btn3")->click();
        m_host->answers << true;
        child<QPushButton>(&w, "btn5")->click();
        QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("保存失败!")), qPrintable(m_host->lastMessage()));
        QCOMPARE(one(QStringLiteral("select list(khmc) from khmc")), QStringLiteral("老客户"));
        // The refused word stays as an unsaved change; the queued yes answers the question that
        // closing then asks.
        QVERIFY(w.hasUnsavedChanges());
        m_host->answers << true;
        w.close();
        return;
    }
    if (place == u"操作员名") {
        TFrmCaoZuoYuanGuanLi w;
        w.show();
        QTRY_VERIFY(w.Cds1->isActive());
        m_host->inputs << typed;
        child<QPushButton>(&w, "btn1")->click();
        QVERIFY2(m_host->lastMessage().startsWith(QStringLiteral("操作员添加失败!")), qPrintable(m_host->lastMessage()));
        // Only 管理员 remains, so the refused operator was not added.
        QCOMPARE(m_env->count(QStringLiteral("czy")), 1);
        return;
    }
    // With the decoy in place, a search value that matched too much would return a row.
    insertDecoy();
    if (place == u"查找") {
        QCOMPARE(quickSearch(QStringLiteral("客户名称"), QStringLiteral("等于"), typed), QStringList());
        QCOMPARE(quickSearch(QStringLiteral("客户名称"), QStringLiteral("包含"), typed), QStringList());
        QCOMPARE(m_host->messages(), QStringList());
        return;
    }
    QCOMPARE(statement(false, QStringLiteral("客户名称"), QStringLiteral("等于"), typed), QStringList());
    QCOMPARE(statement(true, QStringLiteral("商品名称"), QStringLiteral("包含"), typed), QStringList());
    QCOMPARE(m_host->messages(), QStringList());
}

// --- numbers -------------------------------------------------------------------

void TestBadInput::badNumber_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("typed");
    // An empty message means the input is accepted, and the stored column gives the price read
    // back.
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("stored");  // what is stored when accepted
    const QString price = QStringLiteral("单价");
    const QString quantity = QStringLiteral("数量");
    const QString notAPrice = QStringLiteral("单价应该为数字!");
    const QString notAQuantity = QStringLiteral("数量应该为大于0的数字!");
    // Price and quantity typed into the line grid (the other one is 1 and 3).
    QTest::newRow("price / letters after digits") << price << "12a" << notAPrice << "";
    QTest::newRow("price / two points") << price << "1.2.3" << notAPrice << "";
    QTest::newRow("price / a thousands separator") << price << "1,000" << notAPrice << "";
    QTest::newRow("price / full-width digits") << price << "１２" << notAPrice << "";
    QTest::newRow("price / an exponent") << price << "1e3" << notAPrice << "";
    QTest::newRow("price / a currency sign") << price << "¥12" << notAPrice << "";
    QTest::newRow("price / more digits than any amount")
        << price << "123456789012345678901234567890" << notAPrice << "";
    // Blanks around a number are accepted and dropped.
    QTest::newRow("price / blanks around") << price << "  12.5  " << "" << "12.5";
    QTest::newRow("price / negative") << price << "-2.5" << "" << "-2.5";
    // With quantity 3 this price makes a line amount of 99999999999999.99; the next row,
    // 99999999999999 x 3 = 299999999999997, is refused as beyond the column.
    QTest::newRow("price / the largest the amount column holds")
        << price << "33333333333333.33" << "" << "33333333333333.33";
    QTest::newRow("price / an amount beyond the column") << price << "99999999999999" << "金额超出范围!" << "";
    QTest::newRow("quantity / letters") << quantity << "abc" << notAQuantity << "";
    QTest::newRow("quantity / two points") << quantity << "2..5" << notAQuantity << "";
    QTest::newRow("quantity / negative") << quantity << "-3" << notAQuantity << "";
    QTest::newRow("quantity / huge") << quantity << "99999999999999999999" << notAQuantity << "";
    // Two lines of 60000000000000 x 1: each line alone is accepted, and only their sum,
    // 120000000000000, gets the note-total message.
    QTest::newRow("note total / lines beyond the column together") << QStringLiteral("合计") << "60000000000000"
                                                                   << "单据金额超出范围!"
                                                                   << "";
    // The quick search on the note amount: a value that is no number is refused
    // before any statement; one the database cannot hold is its matter, reported.
    const QString notANumber = QStringLiteral("请输入正确的“数字”");
    QTest::newRow("search amount / two points") << QStringLiteral("查找金额") << "1.2.3" << notANumber << "";
    QTest::newRow("search amount / a comma") << QStringLiteral("查找金额") << "12,5" << notANumber << "";
    QTest::newRow("search amount / letters and blanks") << QStringLiteral("查找金额") << "1 2" << notANumber << "";
    QTest::newRow("search amount / SQL after the number") << QStringLiteral("查找金额") << "1 or 1=1" << notANumber
                                                          << "";
    // No message expected: the value either finds nothing or is reported by the database, and
    // badNumber accepts both.
    QTest::newRow("search amount / huge") << QStringLiteral("查找金额") << "99999999999999999999999999"
                                          << "" << "";
    QTest::newRow("search amount / an exponent beyond any number") << QStringLiteral("查找金额") << "1e999" << ""
                                                                   << "";
    // Page size and page number are whole numbers.
    const QString notAPageSize = QStringLiteral("输入的值应该为大于0的整数!");
    QTest::newRow("page size / beyond 32 bits") << QStringLiteral("每页记录数") << "2147483648" << notAPageSize << "";
    QTest::newRow("page size / beyond 64 bits") << QStringLiteral("每页记录数") << "99999999999999999999"
                                               << notAPageSize << "";
    QTest::newRow("page size / a fraction") << QStringLiteral("每页记录数") << "1.5" << notAPageSize << "";
    QTest::newRow("page size / Arabic-Indic digits") << QStringLiteral("每页记录数") << "٣٠" << notAPageSize << "";
    // 2147483647 is the largest 32-bit int and is taken; one more, in the row above, is refused.
    QTest::newRow("page size / the largest") << QStringLiteral("每页记录数") << "2147483647" << "" << "2147483647";
    QTest::newRow("page number / negative") << QStringLiteral("到指定页") << "-1"
                                           << "输入的值应该为1到总页数之间!"
                                           << "";
    QTest::newRow("page number / beyond 64 bits") << QStringLiteral("到指定页") << "99999999999999999999"
                                                 << "输入的值应该为1到总页数之间!"
                                                 << "";
    // Decimal places are spin boxes from 0 to 4: what lies beyond cannot be typed.
    QTest::newRow("decimal places / beyond the range") << QStringLiteral("金额小数位") << "9" << "" << "2";
    QTest::newRow("decimal places / letters") << QStringLiteral("金额小数位") << "x" << "" << "2";
}

void TestBadInput::badNumber()
{
    QFETCH(QString, place);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QVERIFY(m_env->openAccountSet());
    // Two decimal places for price, quantity and amount in every row.
    XtszInfo.DanJiaXiaoSu = XtszInfo.SuLiangXiaoSu = XtszInfo.JinEXiaoSu = 2;
    if (place == u"单价" || place == u"数量" || place == u"合计") {
        auto w = openEntry();
        w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
        retype(w->CbbKeHuMinCen->lineEdit(), QStringLiteral("客户甲"));
        putCell(w.get(), QStringLiteral("商品名称"), 1, QStringLiteral("钢管"));
        // Typed text goes into price for 单价 and 合计, otherwise 1. Quantity is the typed text for
        // 数量, 1 for 合计 and 3 otherwise.
        putCell(w.get(), QStringLiteral("单价"), 1, place == u"单价" || place == u"合计" ? typed : QStringLiteral("1"));
        const QString otherQuantity = place == u"合计" ? QStringLiteral("1") : QStringLiteral("3");
        putCell(w.get(), QStringLiteral("数量"), 1, place == u"数量" ? typed : otherQuantity);
        if (place == u"合计") {
            putCell(w.get(), QStringLiteral("商品名称"), 2, QStringLiteral("钢管"));
            putCell(w.get(), QStringLiteral("单价"), 2, typed);
            putCell(w.get(), QStringLiteral("数量"), 2, QStringLiteral("1"));
        }
        m_host->clear();
        w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
        if (!message.isEmpty()) {
            QCOMPARE(m_host->lastMessage(), message);
            // A refused note keeps its window open and writes no row.
            QVERIFY(w->isVisible());
            QCOMPARE(m_env->count(QStringLiteral("shdzb")), 0);
            return;
        }
        QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
        QCOMPARE(m_env->scalar(QStringLiteral("select dj from shdcb")).value<Decimal>().toString(), stored);
        const Decimal amount = m_env->scalar(QStringLiteral("select je from shdcb")).value<Decimal>();
        // The note total must equal the one line's amount.
        QCOMPARE(m_env->scalar(QStringLiteral("select djje from shdzb")).value<Decimal>(), amount);
        return;
    }
    if (place == u"金额小数位") {
        TFrmXiTonSeZhi w;
        w.show();
        auto *spin = child<QSpinBox>(&w, "seJexs");
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        // interpretText commits the keys typed, as leaving the box would.
        spin->interpretText();
        QCOMPARE(QString::number(spin->value()), stored);
        return;
    }
    // The list window, over 120 notes.
    for (int i = 1; i <= 120; ++i)
        m_env->exec(QStringLiteral("insert into shdzb(lsh, djbh, khmc, jsr, djje, ywrq) values ('%1', 'No.%1', '客户', "
                                   "'管理员', %2, '2024-3-1')")
                        .arg(i, 17, 10, QLatin1Char('0'))
                        .arg(i));
    auto w = std::make_unique<TFrmSonHuoDanGuanLi>();
    w->ChuShiZhi();
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return !w->IsSouCixianShi; }, 5000));
    m_host->clear();
    if (place == u"查找金额") {
        child<QComboBox>(w.get(), "cbb1")->setCurrentText(QStringLiteral("单据金额"));
        child<QComboBox>(w.get(), "cbb2")->setCurrentText(QStringLiteral("="));
        retype(child<QLineEdit>(w.get(), "Edt1"), typed);
        child<QPushButton>(w.get(), "btn12")->click();
        if (!message.isEmpty()) {
            QCOMPARE(m_host->messages(), QStringList{message});
            // No search condition was built, so no statement ran.
            QVERIFY(w->fSqlTiaoJian.isEmpty());
        } else {
            // Either no note has that amount, or the database refused the
            // number and said so; the list keeps working either way.
            QVERIFY2(m_host->messages().isEmpty() || w->fSqlTiaoJian.isEmpty() || !w->isSearching(),
                     qPrintable(m_host->messages().join(u'|')));
            // With no message, the search ran and must have found nothing.
            if (m_host->messages().isEmpty())
                QCOMPARE(w->findChild<ClientDataSet *>(QStringLiteral("Cds1"))->rowCount(), 0);
        }
        // And the list still searches.
        retype(child<QLineEdit>(w.get(), "Edt1"), QStringLiteral("7"));
        child<QPushButton>(w.get(), "btn12")->click();
        QCOMPARE(w->findChild<ClientDataSet *>(QStringLiteral("Cds1"))->rowCount(), 1);
        return;
    }
    m_host->inputs << typed;
    child<QPushButton>(w.get(), place == u"每页记录数" ? "btnMeiYeJiLu" : "btnZhiDingYe")->click();
    if (!message.isEmpty()) {
        QCOMPARE(m_host->messages(), QStringList{message});
        // A refused value leaves the page size at 50 and the page at 1.
        QCOMPARE(w->fRecordInAPage, 50);
        QCOMPARE(w->fCurrentPage, 1);
        return;
    }
    QCOMPARE(QString::number(w->fRecordInAPage), stored);
    // All 120 notes are on one page.
    QCOMPARE(w->findChild<ClientDataSet *>(QStringLiteral("Cds1"))->rowCount(), 120);
}

// --- dates at month and year ends ------------------------------------------------

void TestBadInput::monthAndYearEnds_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("within"); // a period of both lists that holds the date
    QTest::addColumn<QString>("outside"); // one next to it that does not
    // For example, 2024-02-29 seen on 2024-03-31 lies in the previous month (前1月), not in this
    // month (本月).
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 3, 31) << "前1月" << "本月";
    QTest::newRow("last of February") << QDate(2023, 2, 28) << QDate(2023, 3, 31) << "前1月" << "本月";
    QTest::newRow("last of a 31-day month") << QDate(2024, 1, 31) << QDate(2024, 2, 29) << "前1月" << "本月";
    QTest::newRow("last of a 30-day month") << QDate(2024, 4, 30) << QDate(2024, 5, 31) << "前1月" << "本月";
    QTest::newRow("first of a month") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << "本月" << "前1月";
    QTest::newRow("last of the year, seen in January") << QDate(2024, 12, 31) << QDate(2025, 1, 1) << "前1年"
                                                       << "今年";
    QTest::newRow("last of the year, a month back") << QDate(2024, 12, 31) << QDate(2025, 1, 31) << "前1月"
                                                    << "本月";
    QTest::newRow("first of the year") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << "今年" << "前1年";
    QTest::newRow("last of a leap year") << QDate(2024, 12, 31) << QDate(2024, 12, 31) << "今天" << "昨天";
}

void TestBadInput::monthAndYearEnds()
{
    QFETCH(QDate, date);
    QFETCH(QDate, today);
    QFETCH(QString, within);
    QFETCH(QString, outside);
    QVERIFY(m_env->openAccountSet());
    // Today is pinned at its last second, so period ends computed from the clock are tested at a
    // day's edge.
    Clock::setFixed(QDateTime(today, QTime(23, 59, 59)));
    QString lsh;
    {
        auto w = openEntry();
        w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
        w->DtpYeWuRiQi->setDate(date);
        retype(w->CbbKeHuMinCen->lineEdit(), QStringLiteral("客户甲"));
        putCell(w.get(), QStringLiteral("商品名称"), 1, QStringLiteral("钢管"));
        putCell(w.get(), QStringLiteral("单价"), 1, QStringLiteral("2"));
        putCell(w.get(), QStringLiteral("数量"), 1, QStringLiteral("3"));
        w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
        QCOMPARE(m_host->lastMessage(), QStringLiteral("保存成功！"));
        lsh = w->fLSH;
    }
    // The date was stored as set, not shifted by the clock.
    QCOMPARE(m_env->scalar(QStringLiteral("select ywrq from shdzb")).toDate(), date);

    // The list's period search.
    auto list = std::make_unique<TFrmSonHuoDanGuanLi>();
    list->ChuShiZhi();
    list->show();
    QVERIFY(QTest::qWaitFor([&] { return !list->IsSouCixianShi; }, 5000));
    // Ticks the business-date box, picks the period and searches, returning the sorted serials.
    auto periodSearch = [&](const QString &period) {
        child<QCheckBox>(list.get(), "ChkYeWuRiQi")->setChecked(true);
        child<QComboBox>(list.get(), "CbbRiQiDuan")->setCurrentText(period);
        child<QPushButton>(list.get(), "btn18")->click();
        return column(list->findChild<ClientDataSet *>(QStringLiteral("Cds1")), u"lsh");
    };
    QCOMPARE(periodSearch(within), QStringList{lsh});
    QCOMPARE(periodSearch(outside), QStringList());

    // The statement's period.
    auto statementFor = [&](const QString &period) {
        TFrmSonHuoDanJuDuiZang s;
        s.show();
        s.TiaoJian->cbb3->setCurrentText(period);
        s.btn5->click();
        return column(s.ClientDataSetZb, u"DJBH").size();
    };
    QCOMPARE(statementFor(within), 1);
    QCOMPARE(statementFor(outside), 0);
    // The save's message is the only one: neither search nor statement reported anything.
    QCOMPARE(m_host->messages(), QStringList{QStringLiteral("保存成功！")});
}

// --- helpers -----------------------------------------------------------------------

std::unique_ptr<TFrmSonHuoDanXinXi> TestBadInput::openEntry(quint8 mode, const QString &lsh)
{
    // Forwards to the shared helper that opens the entry window in the given mode.
    return openEntryWindow(mode, lsh);
}

void TestBadInput::putCell(TFrmSonHuoDanXinXi *w, const QString &title, int row, const QString &text)
{
    putEntryCell(w, title, row, text);
}

QString TestBadInput::saveNote(const QString &place, const QString &typed, QString *lsh)
{
    // A new note in the default mode. Unless the place is the customer, it gets customer 客户甲 and
    // one line 钢管, price 2, quantity 3; the typed text replaces one of these or fills an otherwise
    // empty field.
    auto w = openEntry();
    w->findChild<QCheckBox *>(QStringLiteral("chkAfterSaveAdd"))->setChecked(false);
    // Types the text into the place, or the default otherwise, and records what the control then
    // holds, which shows whether its limit cut the text.
    auto header = [&](QLineEdit *edit, const QString &name, const QString &otherwise) {
        retype(edit, place == name ? typed : otherwise);
        if (place == name)
            m_heldByControl = edit->text();
    };
    header(w->CbbKeHuMinCen->lineEdit(), QStringLiteral("客户名称"), QStringLiteral("客户甲"));
    if (place == u"经手人")
        header(w->CbbJinSouRen->lineEdit(), place, QString());
    if (place == u"订单号")
        header(w->EdtDinDanHao, place, QString());
    if (place == u"备注")
        header(w->EdtBeiZu, place, QString());
    putCell(w.get(), QStringLiteral("商品名称"), 1, QStringLiteral("钢管"));
    putCell(w.get(), QStringLiteral("单价"), 1, QStringLiteral("2"));
    putCell(w.get(), QStringLiteral("数量"), 1, QStringLiteral("3"));
    if (place == u"商品名称" || place == u"型号规格" || place == u"单位" || place == u"行备注") {
        const QString title = place == u"行备注" ? QStringLiteral("备注") : place;
        // Typed key by key into the cell so the column's limit applies; the cell's content
        // afterwards is what the control held.
        typeIntoEntryCell(w.get(), title, 1, typed);
        m_heldByControl = w->StrGrd1->cell(entryGridColumn(w->StrGrd1, title), 1);
    }
    m_host->clear();
    w->findChild<QPushButton *>(QStringLiteral("btnBaoCun"))->click();
    // Read after the click, so it is the serial the save gave the note.
    if (lsh)
        *lsh = w->fLSH;
    const QString message = m_host->lastMessage();
    // A refused note keeps its window with everything typed.
    if (message != u"保存成功！" && !w->isVisible())
        qWarning("the window closed after: %s", qPrintable(message));
    return message;
}

void TestBadInput::insertDecoy()
{
    // Both rows in one exec call. The line is 2 x 3 = 6 like saveNote's default line, with an
    // empty order number and notes, so only the hostile text tells the two notes apart.
    m_env->exec({QStringLiteral("insert into shdzb(lsh, djbh, ddh, khmc, jsr, djje, ywrq, lry, bz) values ('")
                     + kDecoyLsh + QStringLiteral("', '") + kDecoyNumber
                     + QStringLiteral("', '', '客户甲', '管理员', 6, '2024-3-15', '管理员', '')"),
                 QStringLiteral("insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values ('") + kDecoyLsh
                     + QStringLiteral("', 1, '钢管', '', '个', 2, 3, 6, '')")});
}

QStringList TestBadInput::quickSearch(const QString &caption, const QString &relation, const QString &value)
{
    TFrmSonHuoDanGuanLi w;
    w.ChuShiZhi();
    w.show();
    // A readable marker instead of an empty list, so a list that did not load is not mistaken for
    // "found nothing".
    if (!QTest::qWaitFor([&] { return !w.IsSouCixianShi; }, 5000))
        return {QStringLiteral("<the list did not load>")};
    child<QComboBox>(&w, "cbb1")->setCurrentText(caption);
    child<QComboBox>(&w, "cbb2")->setCurrentText(relation);
    retype(child<QLineEdit>(&w, "Edt1"), value);
    child<QPushButton>(&w, "btn12")->click();
    return column(w.findChild<ClientDataSet *>(QStringLiteral("Cds1")), u"lsh");
}

QStringList TestBadInput::multiSearch(const QString &row, const QString &relation, const QString &value)
{
    TFrmSonHuoDanGuanLi w;
    w.ChuShiZhi();
    w.show();
    if (!QTest::qWaitFor([&] { return !w.IsSouCixianShi; }, 5000))
        return {QStringLiteral("<the list did not load>")};
    const bool customer = row == u"客户名称";
    // Anything but 客户名称 drives the handler controls.
    child<QCheckBox>(&w, customer ? "ChkKeHuMin" : "ChkJinSouRen")->setChecked(true);
    child<QComboBox>(&w, customer ? "CbbKhHuTj" : "CbbJinSouRenTj")->setCurrentText(relation);
    auto *box = child<QComboBox>(&w, customer ? "CbbKeHuMin" : "CbbJinSouRen");
    retype(box->lineEdit(), value);
    child<QPushButton>(&w, "btn18")->click();
    return column(w.findChild<ClientDataSet *>(QStringLiteral("Cds1")), u"lsh");
}

QStringList TestBadInput::statement(bool byLine, const QString &row, const QString &relation, const QString &value)
{
    // Both statements share TFrmDanJuTonJiBase, so the same condition panel and button are driven.
    std::unique_ptr<TFrmDanJuTonJiBase> w;
    if (byLine)
        w = std::make_unique<TFrmSonHuoMinXiDuiZang>();
    else
        w = std::make_unique<TFrmSonHuoDanJuDuiZang>();
    w->show();
    ConditionPanel *c = w->TiaoJian;
    // From and to are both kDay, so only notes of that day can be listed.
    c->dtpQ->setDate(kDay);
    c->dtpZ->setDate(kDay);
    // A row that is none of the first three falls to the model controls.
    QCheckBox *tick = row == u"客户名称" ? c->chkWldw : row == u"经手人" ? c->ChkYwy : row == u"商品名称" ? c->ChkSpMc : c->ChkXhgg;
    QComboBox *rel = row == u"客户名称" ? c->cbbWldwGx
        : row == u"经手人"             ? c->CbbYeWuYuanGx
        : row == u"商品名称"           ? c->CbbSpmcGx
                                       : c->CbbXhggGx;
    QComboBox *box = row == u"客户名称" ? c->cbbWldw
        : row == u"经手人"             ? c->CbbYeWuYuan
        : row == u"商品名称"           ? c->CbbSpmc
                                       : c->CbbXhgg;
    tick->setChecked(true);
    rel->setCurrentText(relation);
    retype(box->lineEdit(), value);
    w->btn5->click();
    return column(w->ClientDataSetZb, u"DJBH");
}

bool TestBadInput::signIn(const QString &name, const QString &password)
{
    TFrmDenLu d;
    d.show();
    auto *names = child<QComboBox>(&d, "cbb1");
    // Waits up to 5 seconds for the names to load; false if they do not.
    if (!QTest::qWaitFor([&] { return names->count() > 0; }, 5000))
        return false;
    if (names->findText(name) < 0)
        qWarning("the sign-in list does not hold %s", qPrintable(name));
    names->setEditText(name);
    retype(child<QLineEdit>(&d, "edt2"), password);
    child<QPushButton>(&d, "btnQueDing")->click();
    // Whether the window accepted the name and password.
    return d.CanLogin;
}

TFrmZangTaoXuanZe *TestBadInput::openChooser()
{
    m_chooser = std::make_unique<TFrmZangTaoXuanZe>();
    m_chooser->ChuShiZhi();
    m_chooser->show();
    // An empty list after 5 seconds gives nullptr, and the callers' QVERIFY then fails.
    if (!QTest::qWaitFor([&] { return m_chooser->Cds1->rowCount() > 0; }, 5000))
        return nullptr;
    return m_chooser.get();
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
