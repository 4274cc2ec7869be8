// The document list: opening, closing, the splitters and the wiring of the
// controls. Loading and paging, searching, operations and commands live in
// the files beside this one.

#include "DanJuGuanLiBase.h"

#include "DanJuSouSuo.h"
#include "GuanLiKongJian.h"
#include "SplitBar.h"
#include "controls/DataGrid.h"
#include "data/IniCaoZuo.h"
#include "data/My_DlgBox.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// SetCbHeight treats a line grid shorter than this as too small and falls back to half of the
// right area.
constexpr int kMinLineHeight = 50;
// Height of the line grid used when the settings file has no DbGrdCbHeight entry.
constexpr int kDesignedLineHeight = 150;
// Page size used when fRecordInAPage is missing from the settings or is not positive.
constexpr int kDefaultPageSize = 50;
// Error number written to the log when saving layouts or settings fails during close.
constexpr qint64 kErrCloseLog = 33333;

const QString kCloseError = QStringLiteral("窗口关闭时出错，请将此错误报告给我们。错误号：201010140742");

} // namespace

TFrmDanJuGuanLiBase::~TFrmDanJuGuanLiBase()
{
    // The grids let go of the datasets before either goes.
    DbGrd1->setDataSet(nullptr);
    DbGrdCb->setDataSet(nullptr);
}

// The refresh button and the two column-setting actions go through lambdas because LoadPage
// returns a value and ColumnSettings takes an argument. The popup menu and double click on the
// header grid reuse the toolbar handlers, so each operation has a single implementation.
void TFrmDanJuGuanLiBase::connectAll()
{
    connect(tmr1, &QTimer::timeout, this, &TFrmDanJuGuanLiBase::tmr1Timer);
    // Every move of the current header row goes to Cds1CurrentChanged.
    connect(Cds1, &ClientDataSet::currentChanged, this, &TFrmDanJuGuanLiBase::Cds1CurrentChanged);

    connect(btnChaKan, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnChaKanClick);
    connect(btnTianJia, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnTianJiaClick);
    connect(btnXiuGai, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnXiuGaiClick);
    connect(btnShuaXin, &QToolButton::clicked, this, [this] { LoadPage(); });
    connect(btnZuoFei, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnZuoFeiClick);
    connect(btnHuiFu, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnHuiFuClick);
    connect(btnShanChu, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnShanChuClick);
    connect(btnPiLiangJieZang, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnPiLiangJieZangClick);
    connect(btnDaYin, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnDaYinClick);
    connect(btnZhiWeiDaYin, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnZhiWeiDaYinClick);
    connect(NZhuBiaoLie, &QAction::triggered, this, [this] { ColumnSettings(true); });
    connect(NMingXiLie, &QAction::triggered, this, [this] { ColumnSettings(false); });

    connect(cbb1, &QComboBox::currentIndexChanged, this, &TFrmDanJuGuanLiBase::cbb1Change);
    // Pressing Return in the value box runs the same quick search as the 查找 button.
    connect(Edt1, &QLineEdit::returnPressed, this, &TFrmDanJuGuanLiBase::btn12Click);
    connect(btn12, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btn12Click);
    connect(btnGuanBiChaZhao, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnGuanBiChaZhaoClick);
    connect(CbbRiQiDuan, &QComboBox::currentIndexChanged, this, &TFrmDanJuGuanLiBase::CbbRiQiDuanChange);
    connect(btn18, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btn18Click);
    // All seven condition check boxes share UpdateRowStates, which recomputes every group's
    // enabled state, not only the toggled one.
    for (QCheckBox *c : {ChkDaYinZhuangTai, ChkYouXiaoZhuangTai, ChkRuZangZuangTai, ChkKeHuMin, ChkJinSouRen,
                         ChkLuRuYuan, ChkYeWuRiQi})
        connect(c, &QCheckBox::toggled, this, &TFrmDanJuGuanLiBase::UpdateRowStates);

    connect(btnShangYiYe, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnShangYiYeClick);
    connect(btnXiaYiYe, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnXiaYiYeClick);
    connect(btnShouYe, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnShouYeClick);
    connect(btnWeiYe, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnWeiYeClick);
    connect(btnZhiDingYe, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnZhiDingYeClick);
    connect(btnMeiYeJiLu, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnMeiYeJiLuClick);
    connect(btnPaiXu, &QPushButton::clicked, this, &TFrmDanJuGuanLiBase::btnPaiXuClick);
    connect(DbGrd1, &DataGrid::titleClicked, this, &TFrmDanJuGuanLiBase::DbGrd1TitleClick);
    connect(DbGrd1, &DataGrid::rowDoubleClicked, this, &TFrmDanJuGuanLiBase::btnChaKanClick);
    // The grid gives the position in its own coordinates; the menu needs global ones.
    connect(DbGrd1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm1->popup(DbGrd1->mapToGlobal(pos)); });

    connect(btnZuo, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnZuoClick);
    connect(btnCb, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::btnCbClick);
    // The drag deltas accumulate in DragCb, and only the release in DragCbFinished applies the
    // height rule.
    connect(splCb, &TSplitBar::dragged, this, &TFrmDanJuGuanLiBase::DragCb);
    connect(splCb, &TSplitBar::dragFinished, this, &TFrmDanJuGuanLiBase::DragCbFinished);

    connect(NChaKanDanJu, &QAction::triggered, this, &TFrmDanJuGuanLiBase::btnChaKanClick);
    connect(NDaYinDanJu, &QAction::triggered, this, &TFrmDanJuGuanLiBase::btnDaYinClick);
    connect(NTianJiaDanJu, &QAction::triggered, this, &TFrmDanJuGuanLiBase::btnTianJiaClick);
    connect(NXiuGaiDanJu, &QAction::triggered, this, &TFrmDanJuGuanLiBase::btnXiuGaiClick);
    connect(NZuoFeiDanJu, &QAction::triggered, this, &TFrmDanJuGuanLiBase::btnZuoFeiClick);
    connect(NHuiFuDanJu, &QAction::triggered, this, &TFrmDanJuGuanLiBase::btnHuiFuClick);
    connect(NShanChuDanJu, &QAction::triggered, this, &TFrmDanJuGuanLiBase::btnShanChuClick);
    connect(NDanJuRuZang, &QAction::triggered, this, &TFrmDanJuGuanLiBase::NDanJuRuZangClick);
    connect(NDanJuChuZang, &QAction::triggered, this, &TFrmDanJuGuanLiBase::NDanJuChuZangClick);
}

// The header grid's layout file, per document kind: with sName "Sales" it is fConfigPath +
// "Sales_db1.db".
QString TFrmDanJuGuanLiBase::zbzdFile() const
{
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

// The line grid's layout file, named like zbzdFile but ending in "_db2.db".
QString TFrmDanJuGuanLiBase::cbzdFile() const
{
    return fConfigPath + sName + QStringLiteral("_db2.db");
}

void TFrmDanJuGuanLiBase::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Runs only on the first show the program itself causes, not one the window system sends when
    // restoring; m_shown also lets done and eventFilter act only after the layouts exist.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShowSelf();
    }
}

void TFrmDanJuGuanLiBase::FormShowSelf()
{
    // 1. The layouts, their files and the grids.
    if (ZbzdSetPro)
        ZbzdSetPro(Zbzd);
    if (!Zbzd.SetFromFile(zbzdFile()))
        Zbzd.FitWidthsToContent(DbGrd1->fontMetrics());
    Zbzd.FillDbgrdCol(DbGrd1);
    SetSortCaption();
    // An empty CSt means the kind has no lines, so its layout, footer and controls are skipped and
    // hidden below.
    const bool hasLines = !CSt.isEmpty();
    if (hasLines) {
        if (CbzdSetPro)
            CbzdSetPro(Cbzd);
        if (!Cbzd.SetFromFile(cbzdFile()))
            Cbzd.FitWidthsToContent(DbGrdCb->fontMetrics());
        Cbzd.FillDbgrdCol(DbGrdCb);
        SetHeJiRow();
    }
    fRecordInAPage = IniReadInt(QStringLiteral("fRecordInAPage"), sName, fIniFile, kDefaultPageSize);
    // Guards against a zero or negative value in the settings file, so paging always has a
    // positive page size.
    if (fRecordInAPage <= 0)
        fRecordInAPage = kDefaultPageSize;

    // 2. The quick search's fields: every column the person may see.
    dtp1->setDateTime(Clock::now());
    fitSearchPanel();
    cbb1->clear();
    for (const TColInfo_zo &c : std::as_const(Zbzd.ColInfos)) {
        if (c.XSFS != lxsBiYin)
            cbb1->addItem(c.CxXsm);
    }
    // Restores the last chosen field by its caption; when that caption is gone, for example after
    // a column was hidden, the first field is used.
    const int last = cbb1->findText(IniReadStr(QStringLiteral("Cbb1Text"), sName, fIniFile, QString()));
    cbb1->setCurrentIndex(last >= 0 ? last : 0);
    // Called directly because setCurrentIndex emits nothing when the index does not change, as
    // with index 0 right after the first addItem.
    cbb1Change();

    // 3, 4.
    CbbRiQiDuanChange();
    (Edt1->isHidden() ? static_cast<QWidget *>(dtp1) : Edt1)->setFocus();

    // 5. The line grid.
    SetCbHeight(IniReadInt(QStringLiteral("DbGrdCbHeight"), sName, fIniFile, kDesignedLineHeight));
    // The height is set above before these become visible, so the grid appears at its final size.
    splCb->setVisible(hasLines);
    DbGrdCb->setVisible(hasLines);
    NMingXiLie->setVisible(hasLines);

    // 6, 7.
    FillNameLists();
    // The first page loads on the timer, after the show finishes, and tmr1Timer stops the timer on
    // its first tick.
    tmr1->start();
}

void TFrmDanJuGuanLiBase::FillNameLists()
{
    DataPacket operators;
    DataPacket customers;
    // When either list cannot be read, none of the three boxes is filled; the window still opens,
    // and the person only sees a tip.
    if (!readNameLists(operators, customers)) {
        ShowTip(QStringLiteral("取常用词列表失败！"));
        return;
    }
    fillNames(CbbJinSouRen, operators);
    fillNames(CbbLuRuYuan, operators);
    fillNames(CbbKeHuMin, customers);
}

void TFrmDanJuGuanLiBase::tmr1Timer()
{
    tmr1->stop();
    fSqlTiaoJian.clear();
    fCurrentPage = 1;
    // The filter and page are reset first, so the first load always shows page 1 of the whole
    // list.
    if (!LoadPage()) {
        // Closed once the show has finished.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Cleared only after a successful load; until then ExecuteCmd ignores every change command for
    // this table.
    IsSouCixianShi = false;
}

void TFrmDanJuGuanLiBase::done(int result)
{
    // m_closed keeps a second done call from saving twice; a window never shown skips saving,
    // because its layouts were never read from file.
    if (m_shown && !m_closed) {
        m_closed = true;
        // Stopped so that a first load still pending cannot run on a closing window.
        tmr1->stop();
        QString error;
        // A failed save is logged and reported but does not stop the close: TFrmBase::done still
        // runs.
        if (!FormCloseSelf(error)) {
            WriteLog(error, AppInfo.LogFile, kErrCloseLog);
            ShowTip(kCloseError);
        }
    }
    TFrmBase::done(result);
}

bool TFrmDanJuGuanLiBase::FormCloseSelf(QString &error)
{
    // Every save is attempted even after one fails; ok turns false on any failure, and error keeps
    // only the first message.
    bool ok = true;
    auto fail = [&](const QString &what) {
        ok = false;
        if (error.isEmpty())
            error = what;
    };
    // Copies the column order and widths the person set in the grid into the layout before it is
    // written.
    Zbzd.SetColSortandWidthFromDbGrd(DbGrd1);
    QString reason;
    if (!Zbzd.SaveToFile(zbzdFile(), &reason))
        fail(reason);
    if (!CSt.isEmpty()) {
        Cbzd.SetColSortandWidthFromDbGrd(DbGrdCb);
        if (!Cbzd.SaveToFile(cbzdFile(), &reason))
            fail(reason);
        // The height is stored only while the line grid is visible, so a hidden grid leaves the
        // previously stored height in place.
        if (!DbGrdCb->isHidden()
            && !IniWriteInt(QStringLiteral("DbGrdCbHeight"), sName, m_cbHeight, fIniFile))
            fail(QStringLiteral("DbGrdCbHeight: ") + fIniFile);
    }
    if (!IniWriteInt(QStringLiteral("fRecordInAPage"), sName, fRecordInAPage, fIniFile))
        fail(QStringLiteral("fRecordInAPage: ") + fIniFile);
    // Stored as text, matched again with findText when the window next opens.
    if (!IniWriteStr(QStringLiteral("Cbb1Text"), sName, cbb1->currentText(), fIniFile))
        fail(QStringLiteral("Cbb1Text: ") + fIniFile);
    return ok;
}

bool TFrmDanJuGuanLiBase::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the right area re-applies the height rule so the line grid keeps within it; it
    // is skipped before the first show, while the layouts are not yet set.
    if (watched == pnlYou && event->type() == QEvent::Resize && m_shown)
        ApplyCbHeightRule();
    return TFrmBase::eventFilter(watched, event);
}

// Splitters.

void TFrmDanJuGuanLiBase::btnZuoClick()
{
    // "<" is shown while the panel is open (click to hide) and ">" while it is hidden.
    const bool show = pnlDuoTiaoJian->isHidden();
    pnlDuoTiaoJian->setVisible(show);
    btnZuo->setText(show ? QStringLiteral("<") : QStringLiteral(">"));
}

void TFrmDanJuGuanLiBase::btnCbClick()
{
    const bool show = DbGrdCb->isHidden();
    DbGrdCb->setVisible(show);
    btnCb->setText(show ? QStringLiteral("∨") : QStringLiteral("∧"));
    if (show) {
        // The right area may have been resized while the grid was hidden, since ApplyCbHeightRule
        // does nothing for a hidden grid.
        ApplyCbHeightRule();
        // Lines may have changed while the grid was hidden.
        ShowLines(true);
    }
}

void TFrmDanJuGuanLiBase::SetCbHeight(int height)
{
    // Shorter than 50 or taller than the area minus 100: half the area.
    const int area = pnlYou->height();
    // With an area of 400, a height of 320 (over 300) or 30 (under 50) becomes 200, while 150
    // stays. An area of 0, before layout, keeps the requested height unchanged.
    if (area > 0 && (height < kMinLineHeight || height > area - 100))
        height = area / 2;
    // The corrected value is what FormCloseSelf stores.
    m_cbHeight = height;
    // The floor matters only for small areas: with an area of 80 the height becomes 40, and the
    // grid shows at 49 while m_cbHeight keeps 40.
    DbGrdCb->setFixedHeight(std::max(height, 49));
}

void TFrmDanJuGuanLiBase::ApplyCbHeightRule()
{
    // A hidden grid keeps m_cbHeight unchanged, so it returns at its former height.
    if (!DbGrdCb->isHidden())
        SetCbHeight(m_cbHeight);
}

void TFrmDanJuGuanLiBase::DragCb(int dy)
{
    // The first step of a drag snapshots the current height; the later deltas add up in
    // m_dragHeight.
    if (!m_dragging) {
        m_dragging = true;
        m_dragHeight = m_cbHeight;
    }
    // The bar sits above the line grid: dragging down makes the grid shorter.
    // While dragging the grid follows within the area; the rule applies on release.
    m_dragHeight -= dy;
    // With an area of 400 the grid follows between 49 and 300; with 120 it stays at 49.
    // m_dragHeight itself is not clamped, so after dragging past a limit, the pointer must travel
    // back the excess before the grid moves again.
    const int most = std::max(49, pnlYou->height() - 100);
    DbGrdCb->setFixedHeight(std::clamp(m_dragHeight, 49, most));
}

void TFrmDanJuGuanLiBase::DragCbFinished()
{
    // A release without any drag step, such as a plain click on the bar, changes nothing.
    if (!m_dragging)
        return;
    m_dragging = false;
    // The rule applies on release: a drag to 40 within an area of 400 snaps the grid to 200.
    SetCbHeight(m_dragHeight);
}

void TFrmDanJuGuanLiBase::UpdateRowStates()
{
    // Each check box enables only its own group of controls, so an unchecked condition cannot be
    // edited.
    RBtnYiDaYin->setEnabled(ChkDaYinZhuangTai->isChecked());
    RBtnWeiDaYin->setEnabled(ChkDaYinZhuangTai->isChecked());
    RBtnYiZuoFei->setEnabled(ChkYouXiaoZhuangTai->isChecked());
    RBtnWeiZuoFei->setEnabled(ChkYouXiaoZhuangTai->isChecked());
    RBtnYiRuZang->setEnabled(ChkRuZangZuangTai->isChecked());
    RBtnWeiRuZang->setEnabled(ChkRuZangZuangTai->isChecked());
    CbbKhHuTj->setEnabled(ChkKeHuMin->isChecked());
    CbbKeHuMin->setEnabled(ChkKeHuMin->isChecked());
    CbbJinSouRenTj->setEnabled(ChkJinSouRen->isChecked());
    CbbJinSouRen->setEnabled(ChkJinSouRen->isChecked());
    CbbLuRuYuanTj->setEnabled(ChkLuRuYuan->isChecked());
    CbbLuRuYuan->setEnabled(ChkLuRuYuan->isChecked());
    CbbRiQiDuan->setEnabled(ChkYeWuRiQi->isChecked());
    DtpQ->setEnabled(ChkYeWuRiQi->isChecked());
    DtpZ->setEnabled(ChkYeWuRiQi->isChecked());
}
