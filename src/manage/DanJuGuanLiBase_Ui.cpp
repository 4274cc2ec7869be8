// Building the controls of the document list.

#include "DanJuGuanLiBase.h"

#include "DanJuSouSuo.h"
#include "GuanLiKongJian.h"
#include "SplitBar.h"
#include "controls/DataGrid.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed width of the multi-condition panel on the left.
constexpr int kLeftPanelWidth = 200;

QStringList relationItems()
{
    // relationPart and multiSearchFilter match these exact strings. An entry outside them sets
    // badRelation.
    return {QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"), QStringLiteral("不等于")};
}

QComboBox *relationList(QWidget *parent, const char *name)
{
    auto *box = named(new QComboBox(parent), name);
    box->addItems(relationItems());
    // All three relation lists share this fixed width, so their name boxes line up.
    box->setFixedWidth(62);
    return box;
}

// A row of two radio buttons; the row's own widget keeps them exclusive.
QWidget *radioRow(QWidget *parent, QRadioButton **a, const QString &aText, const char *aName, QRadioButton **b,
                  const QString &bText, const char *bName)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    // The 18-pixel left margin indents the row under the check box it belongs to.
    layout->setContentsMargins(18, 0, 0, 0);
    *a = named(new QRadioButton(aText, row), aName);
    *b = named(new QRadioButton(bText, row), bName);
    layout->addWidget(*a);
    layout->addWidget(*b);
    layout->addStretch(1);
    (*a)->setChecked(true);
    return row;
}

QWidget *pairRow(QWidget *parent, QWidget *first, QWidget *second)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(18, 0, 0, 0);
    layout->addWidget(first);
    // The second widget takes all the width the first leaves.
    layout->addWidget(second, 1);
    return row;
}

} // namespace

void TFrmDanJuGuanLiBase::buildToolbar(QWidget *bar)
{
    // The constructor always passes a QToolBar, which this cast relies on.
    auto *tlb1 = static_cast<QToolBar *>(bar);
    auto tool = [&](const QString &text, const char *name) {
        auto *b = named(new QToolButton(tlb1), name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        tlb1->addWidget(b);
        return b;
    };
    btnChaKan = tool(QStringLiteral("查看"), "btnChaKan");
    btnTianJia = tool(QStringLiteral("添加"), "btnTianJia");
    btnXiuGai = tool(QStringLiteral("修改"), "btnXiuGai");
    tlb1->addSeparator();
    btnShuaXin = tool(QStringLiteral("刷新"), "btnShuaXin");
    btnZuoFei = tool(QStringLiteral("作废"), "btnZuoFei");
    btnHuiFu = tool(QStringLiteral("恢复"), "btnHuiFu");
    btnShanChu = tool(QStringLiteral("删除"), "btnShanChu");
    tlb1->addSeparator();
    btnPiLiangJieZang = tool(QStringLiteral("批量结账"), "btnPiLiangJieZang");
    tlb1->addSeparator();
    btnDaYin = tool(QStringLiteral("打印"), "btnDaYin");
    btnZhiWeiDaYin = tool(QStringLiteral("置未打印"), "btnZhiWeiDaYin");
    btnSheZhi = tool(QStringLiteral("设置"), "btnSheZhi");
    // The button opens the menu that buildMenus attaches to it at once, with no separate click
    // action.
    btnSheZhi->setPopupMode(QToolButton::InstantPopup);
    tlb1->addSeparator();

    // This is the quick-search panel. Its width is fixed and recomputed by searchPanelWidth
    // whenever the close-search button shows or hides.
    pnlChaZhao = named(new QWidget(tlb1), "pnlChaZhao");
    auto *search = new QHBoxLayout(pnlChaZhao);
    search->setContentsMargins(0, 0, 0, 0);
    search->setSpacing(2);
    cbb1 = named(new QComboBox(pnlChaZhao), "cbb1");
    cbb1->setFixedWidth(72);
    cbb2 = named(new QComboBox(pnlChaZhao), "cbb2");
    cbb2->setFixedWidth(56);
    Edt1 = named(new QLineEdit(pnlChaZhao), "Edt1");
    dtp1 = named(new QDateTimeEdit(pnlChaZhao), "dtp1");
    dtp1->setCalendarPopup(true);
    // The date box starts hidden. cbb1Change swaps it with Edt1 according to the chosen field's
    // type.
    dtp1->hide();
    btn12 = named(new QPushButton(QStringLiteral("查找"), pnlChaZhao), "btn12");
    btn12->setFixedWidth(40);
    btnGuanBiChaZhao = named(new QPushButton(QStringLiteral("关闭查找"), pnlChaZhao), "btnGuanBiChaZhao");
    btnGuanBiChaZhao->setFixedWidth(48);
    // SetSearching(true) shows this button once a search has loaded.
    btnGuanBiChaZhao->hide();
    search->addWidget(cbb1);
    search->addWidget(cbb2);
    // Edt1 and dtp1 share the stretch, and only one of them is visible at a time.
    search->addWidget(Edt1, 1);
    search->addWidget(dtp1, 1);
    search->addWidget(btn12);
    search->addWidget(btnGuanBiChaZhao);
    // The other widgets sum to 72 + 56 + 40 + 3 × 2 = 174. The panel is 233 wide unless 174 plus
    // dtp1's minimum width is more.
    pnlChaZhao->setFixedWidth(searchPanelWidth(false));
    tlb1->addWidget(pnlChaZhao);
}

QWidget *TFrmDanJuGuanLiBase::buildLeftPanel()
{
    pnlDuoTiaoJian = named(new QFrame(this), "pnlDuoTiaoJian");
    pnlDuoTiaoJian->setFixedWidth(kLeftPanelWidth);
    auto *layout = new QVBoxLayout(pnlDuoTiaoJian);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *title = new QLabel(QStringLiteral("多条件查找"), pnlDuoTiaoJian);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto check = [&](const QString &text, const char *name) {
        auto *c = named(new QCheckBox(text, pnlDuoTiaoJian), name);
        layout->addWidget(c);
        return c;
    };
    ChkDaYinZhuangTai = check(QStringLiteral("打印状态"), "ChkDaYinZhuangTai");
    layout->addWidget(radioRow(pnlDuoTiaoJian, &RBtnYiDaYin, QStringLiteral("已打印"), "RBtnYiDaYin", &RBtnWeiDaYin,
                               QStringLiteral("未打印"), "RBtnWeiDaYin"));
    ChkYouXiaoZhuangTai = check(QStringLiteral("有效状态"), "ChkYouXiaoZhuangTai");
    layout->addWidget(radioRow(pnlDuoTiaoJian, &RBtnYiZuoFei, QStringLiteral("已作废"), "RBtnYiZuoFei",
                               &RBtnWeiZuoFei, QStringLiteral("未作废"), "RBtnWeiZuoFei"));
    // This overrides radioRow's default, so the valid-notes choice ("未作废") starts selected.
    RBtnWeiZuoFei->setChecked(true);
    ChkRuZangZuangTai = check(QStringLiteral("入账状态"), "ChkRuZangZuangTai");
    layout->addWidget(radioRow(pnlDuoTiaoJian, &RBtnYiRuZang, QStringLiteral("已入账"), "RBtnYiRuZang",
                               &RBtnWeiRuZang, QStringLiteral("未入账"), "RBtnWeiRuZang"));

    ChkKeHuMin = check(QStringLiteral("客户名称"), "ChkKeHuMin");
    CbbKhHuTj = relationList(pnlDuoTiaoJian, "CbbKhHuTj");
    CbbKeHuMin = nameBox(pnlDuoTiaoJian, "CbbKeHuMin");
    layout->addWidget(pairRow(pnlDuoTiaoJian, CbbKhHuTj, CbbKeHuMin));
    ChkJinSouRen = check(QStringLiteral("经手人"), "ChkJinSouRen");
    CbbJinSouRenTj = relationList(pnlDuoTiaoJian, "CbbJinSouRenTj");
    CbbJinSouRen = nameBox(pnlDuoTiaoJian, "CbbJinSouRen");
    layout->addWidget(pairRow(pnlDuoTiaoJian, CbbJinSouRenTj, CbbJinSouRen));
    ChkLuRuYuan = check(QStringLiteral("录入员"), "ChkLuRuYuan");
    CbbLuRuYuanTj = relationList(pnlDuoTiaoJian, "CbbLuRuYuanTj");
    CbbLuRuYuan = nameBox(pnlDuoTiaoJian, "CbbLuRuYuan");
    layout->addWidget(pairRow(pnlDuoTiaoJian, CbbLuRuYuanTj, CbbLuRuYuan));

    ChkYeWuRiQi = check(QStringLiteral("业务日期"), "ChkYeWuRiQi");
    CbbRiQiDuan = named(new QComboBox(pnlDuoTiaoJian), "CbbRiQiDuan");
    CbbRiQiDuan->addItems(listPeriodNames());
    // The period list starts on the current month. CbbRiQiDuanChange fills DtpQ and DtpZ from the
    // entry.
    CbbRiQiDuan->setCurrentText(QStringLiteral("本月"));
    DtpQ = named(new QDateEdit(pnlDuoTiaoJian), "DtpQ");
    DtpZ = named(new QDateEdit(pnlDuoTiaoJian), "DtpZ");
    for (QDateEdit *d : {DtpQ, DtpZ}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *dates = new QWidget(pnlDuoTiaoJian);
    auto *grid = new QVBoxLayout(dates);
    grid->setContentsMargins(18, 0, 0, 0);
    grid->addWidget(CbbRiQiDuan);
    // Each date box gets its own labelled row under the period list.
    for (auto [text, edit] : {std::pair{QStringLiteral("起日"), DtpQ}, std::pair{QStringLiteral("止日"), DtpZ}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(text, dates));
        row->addWidget(edit, 1);
        grid->addLayout(row);
    }
    layout->addWidget(dates);

    btn18 = named(new QPushButton(QStringLiteral("查找"), pnlDuoTiaoJian), "btn18");
    layout->addWidget(btn18);
    layout->addStretch(1);
    return pnlDuoTiaoJian;
}

QWidget *TFrmDanJuGuanLiBase::buildRightArea()
{
    pnlYou = named(new QWidget(this), "pnlYou");
    auto *layout = new QVBoxLayout(pnlYou);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The paging bar holds the page buttons, the status line written by WriteStatusLine and the
    // sort button.
    pnlFenYe = named(new QFrame(pnlYou), "pnlFenYe");
    auto *paging = new QHBoxLayout(pnlFenYe);
    paging->setContentsMargins(2, 2, 2, 2);
    auto button = [&](const QString &text, const char *name) {
        auto *b = named(new QPushButton(text, pnlFenYe), name);
        paging->addWidget(b);
        return b;
    };
    btnShangYiYe = button(QStringLiteral("上一页"), "btnShangYiYe");
    btnXiaYiYe = button(QStringLiteral("下一页"), "btnXiaYiYe");
    btnShouYe = button(QStringLiteral("到首页"), "btnShouYe");
    btnWeiYe = button(QStringLiteral("到尾页"), "btnWeiYe");
    btnZhiDingYe = button(QStringLiteral("到指定页"), "btnZhiDingYe");
    btnMeiYeJiLu = button(QStringLiteral("修改每页记录数"), "btnMeiYeJiLu");
    lblZhuangTai = named(new QLabel(pnlFenYe), "lblZhuangTai");
    // Rich text lets the status line show its numbers in bold.
    lblZhuangTai->setTextFormat(Qt::RichText);
    lblZhuangTai->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paging->addWidget(lblZhuangTai, 1);
    btnPaiXu = button(QStringLiteral("单列排序"), "btnPaiXu");
    btnPaiXu->setToolTip(QStringLiteral("排序方式设置"));
    layout->addWidget(pnlFenYe);

    // The window owns both data sets; each grid only shows one.
    Cds1 = new ClientDataSet(this);
    Cds1->setObjectName(QStringLiteral("Cds1"));
    DbGrd1 = named(new DataGrid(pnlYou), "DbGrd1");
    DbGrd1->setDataSet(Cds1);
    // The header grid asks for its menu through a signal instead of a default menu.
    DbGrd1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DbGrd1, 1);

    splCb = named(new TSplitBar(Qt::Horizontal, true, pnlYou), "splCb");
    btnCb = named(splCb->button(), "btnCb");
    btnCb->setText(QStringLiteral("∨"));
    layout->addWidget(splCb);

    CdsCb = new ClientDataSet(this);
    CdsCb->setObjectName(QStringLiteral("CdsCb"));
    DbGrdCb = named(new DataGrid(pnlYou), "DbGrdCb");
    DbGrdCb->setDataSet(CdsCb);
    // Only the lines grid shows a footer row.
    DbGrdCb->setFooterVisible(true);
    DbGrdCb->setMinimumHeight(49);
    layout->addWidget(DbGrdCb);
    // The window's own eventFilter receives pnlYou's events.
    pnlYou->installEventFilter(this);
    return pnlYou;
}

void TFrmDanJuGuanLiBase::buildMenus()
{
    pmSheZhi = named(new QMenu(this), "pmSheZhi");
    // The two entries open column settings for the header grid and for the lines grid.
    NZhuBiaoLie = pmSheZhi->addAction(QStringLiteral("主表列显示设置"));
    NZhuBiaoLie->setObjectName(QStringLiteral("NZhuBiaoLie"));
    NMingXiLie = pmSheZhi->addAction(QStringLiteral("明细列显示设置"));
    NMingXiLie->setObjectName(QStringLiteral("NMingXiLie"));
    // This needs btnSheZhi, so buildMenus runs only after buildToolbar.
    btnSheZhi->setMenu(pmSheZhi);

    // pm1 is a menu of note actions.
    pm1 = named(new QMenu(this), "pm1");
    auto item = [&](const QString &text, const char *name) {
        QAction *a = pm1->addAction(text);
        a->setObjectName(QLatin1StringView(name));
        return a;
    };
    NChaKanDanJu = item(QStringLiteral("查看单据"), "NChaKanDanJu");
    NDaYinDanJu = item(QStringLiteral("打印单据"), "NDaYinDanJu");
    pm1->addSeparator();
    NTianJiaDanJu = item(QStringLiteral("添加单据"), "NTianJiaDanJu");
    NXiuGaiDanJu = item(QStringLiteral("修改单据"), "NXiuGaiDanJu");
    pm1->addSeparator();
    NZuoFeiDanJu = item(QStringLiteral("作废单据"), "NZuoFeiDanJu");
    NHuiFuDanJu = item(QStringLiteral("恢复单据"), "NHuiFuDanJu");
    pm1->addSeparator();
    NShanChuDanJu = item(QStringLiteral("删除单据"), "NShanChuDanJu");
    pm1->addSeparator();
    NDanJuRuZang = item(QStringLiteral("单据入账"), "NDanJuRuZang");
    NDanJuChuZang = item(QStringLiteral("单据出账"), "NDanJuChuZang");
}

TFrmDanJuGuanLiBase::TFrmDanJuGuanLiBase(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("单据管理"));
    setMinimumSize(1024, 600);
    // The list is a working window, not a dialog: Escape does not close it.
    setClosesOnEscape(false);
    // Settings file and path are copied from ZtInfo when the window is built.
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;

    auto *tlb1 = named(new QToolBar(this), "tlb1");
    buildToolbar(tlb1);

    splZuo = named(new TSplitBar(Qt::Vertical, false, this), "splZuo");
    btnZuo = named(splZuo->button(), "btnZuo");
    btnZuo->setText(QStringLiteral("<"));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildLeftPanel());
    body->addWidget(splZuo);
    // The right area takes all width left by the fixed left panel and the splitter.
    body->addWidget(buildRightArea(), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlb1);
    layout->addLayout(body, 1);

    buildMenus();
    // Enter belongs to the fields (the quick search); no button is pressed by it.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    // This timer fires once, 2 ms after it is started, and only when something starts it.
    tmr1->setSingleShot(true);
    tmr1->setInterval(2);

    // Row states are set and signals connected only after every control above exists.
    UpdateRowStates();
    connectAll();
}
