/*
 * Builds the window shared by every statement: toolbar, a condition page whose scroll holder takes
 * the subclass panel above "生成报表", a fixed splitter strip, and the result grid bound to
 * ClientDataSetZb. The title and the busy panel float over the layout and are placed by hand. On
 * the first non-spontaneous show, FormShowSelf loads the column layout and calls AfterFormShow.
 * done writes the layout back once. btn5Click runs a generation through the permission check,
 * BeforetonJiCheck, SetSqlTiaoJian, OpenDb and SetJieGuoCap, and puts the previous conditions back
 * when OpenDb fails.
 */
#include "TonJiBase.h"

#include "controls/DataGrid.h"
#include "controls/GridExport.h"
#include "data/My_DlgBox.h"
#include "gridsettings/PaiXuSeZhi.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/DialogHost.h"
#include "reports/BaoBiaoDaYinBase.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// Code passed to WriteLog when done cannot save the layout file.
constexpr qint64 kErrSaveLayout = 201105101530;

// Puts the grid back on its dataset and hides the busy panel however a
// generation ends.
class GenerationGuard
{
public:
    GenerationGuard(DataGrid *grid, ClientDataSet *data, QWidget *busy) : m_grid(grid), m_data(data), m_busy(busy) {}
    // Runs on every early return of btn5Click, on success and after a caught exception. The grid
    // detached at the start of the generation gets the result dataset back each time.
    ~GenerationGuard()
    {
        m_grid->setDataSet(m_data);
        m_busy->hide();
    }
    // Copying is disabled so the restore and hide happen only once.
    GenerationGuard(const GenerationGuard &) = delete;
    GenerationGuard &operator=(const GenerationGuard &) = delete;

private:
    DataGrid *m_grid;
    ClientDataSet *m_data;
    QWidget *m_busy;
};

} // namespace

TFrmTonJiBase::TFrmTonJiBase(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("统计基础窗口"));
    setMinimumSize(1024, 600);
    // Statements and charts are working windows: Escape does not close them.
    setClosesOnEscape(false);
    resize(1024, 600);
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;

    // The window owns both datasets: the result rows and the one-row record of the conditions
    // used, which print windows receive together with the result.
    ClientDataSetZb = new ClientDataSet(this);
    ClientDataSetZb->setObjectName(QStringLiteral("ClientDataSetZb"));
    CdsTonJiTiaoJian = new ClientDataSet(this);
    CdsTonJiTiaoJian->setObjectName(QStringLiteral("CdsTonJiTiaoJian"));

    // Toolbar.
    pnlToolBar = new QWidget(this);
    pnlToolBar->setObjectName(QStringLiteral("pnlToolBar"));
    m_toolBar = new QHBoxLayout(pnlToolBar);
    m_toolBar->setContentsMargins(2, 2, 2, 2);
    // The stretch comes first and addToolButton inserts each button before it. Buttons therefore
    // line up from the left in the order they are added, and later bases' buttons follow btn4 and
    // btn3.
    m_toolBar->addStretch(1);
    btn4 = addToolButton("btn4", QStringLiteral("保存Excel"));
    btn3 = addToolButton("btn3", QStringLiteral("打印报表"));

    // Under the toolbar, at the right.
    m_options = new QHBoxLayout;
    m_options->setContentsMargins(2, 0, 2, 0);
    // The leading stretch pushes btn1 and anything added through optionsLayout to the right.
    m_options->addStretch(1);
    btn1 = new QPushButton(QStringLiteral("单列排序"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAutoDefault(false);
    btn1->hide();
    m_options->addWidget(btn1);

    // Condition pages.
    PgcTiaoJian = new QTabWidget(this);
    PgcTiaoJian->setObjectName(QStringLiteral("PgcTiaoJian"));
    PgcTiaoJian->setMinimumWidth(200);
    PgcTiaoJian->setFixedWidth(240);
    auto *tsTiaoJian = new QWidget;
    tsTiaoJian->setObjectName(QStringLiteral("TsTiaoJian"));
    PgcTiaoJian->addTab(tsTiaoJian, QStringLiteral("查询条件"));
    ScbTiaoJian = new QScrollArea(tsTiaoJian);
    ScbTiaoJian->setObjectName(QStringLiteral("ScbTiaoJian"));
    ScbTiaoJian->setWidgetResizable(true);
    ScbTiaoJian->setFrameShape(QFrame::NoFrame);
    // The holder's layout is the one setConditionPanel casts to QVBoxLayout. Its order is the
    // inserted panel, then btn5, then a stretch that keeps them at the top.
    m_conditionHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(m_conditionHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    btn5 = new QPushButton(QStringLiteral("生成报表"), m_conditionHolder);
    btn5->setObjectName(QStringLiteral("btn5"));
    btn5->setAutoDefault(false);
    holderLayout->addWidget(btn5);
    holderLayout->addStretch(1);
    ScbTiaoJian->setWidget(m_conditionHolder);
    // lblZu sits on the page, outside the scroll area, so the note stays visible however far the
    // conditions scroll.
    lblZu = new QLabel(QStringLiteral("已作废的单据不列入统计"), tsTiaoJian);
    lblZu->setObjectName(QStringLiteral("lblZu"));
    lblZu->setWordWrap(true);
    lblZu->setStyleSheet(QStringLiteral("color: red;"));
    auto *pageLayout = new QVBoxLayout(tsTiaoJian);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(ScbTiaoJian, 1);
    pageLayout->addWidget(lblZu);

    // The splitter strip: it cannot be dragged; its button hides the conditions.
    pnlSplitter = new QWidget(this);
    pnlSplitter->setObjectName(QStringLiteral("pnlSplitter"));
    pnlSplitter->setFixedWidth(12);
    btn12 = new QPushButton(QStringLiteral("<"), pnlSplitter);
    btn12->setObjectName(QStringLiteral("btn12"));
    btn12->setAutoDefault(false);
    btn12->setFixedSize(12, 60);
    auto *splitterLayout = new QVBoxLayout(pnlSplitter);
    splitterLayout->setContentsMargins(0, 0, 0, 0);
    splitterLayout->addStretch(1);
    splitterLayout->addWidget(btn12);
    splitterLayout->addStretch(1);

    // Result pages.
    PgcJieGuo = new QTabWidget(this);
    PgcJieGuo->setObjectName(QStringLiteral("PgcJieGuo"));
    auto *tsBaoBiao = new QWidget;
    tsBaoBiao->setObjectName(QStringLiteral("TsBaoBiao"));
    PgcJieGuo->addTab(tsBaoBiao, QStringLiteral("报表"));
    DbGrdEh1 = new DataGrid(tsBaoBiao);
    DbGrdEh1->setObjectName(QStringLiteral("DbGrdEh1"));
    DbGrdEh1->setDataSet(ClientDataSetZb);
    auto *gridLayout = new QVBoxLayout(tsBaoBiao);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(DbGrdEh1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(PgcTiaoJian);
    body->addWidget(pnlSplitter);
    // Only the result pages get a stretch factor, so they take all width left by the condition
    // pages and the 12-pixel strip.
    body->addWidget(PgcJieGuo, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(pnlToolBar);
    layout->addLayout(m_options);
    layout->addLayout(body, 1);

    // The title lies over the toolbar, centred above the result pages.
    pnlBiaoTi = new QLabel(this);
    pnlBiaoTi->setObjectName(QStringLiteral("pnlBiaoTi"));
    pnlBiaoTi->setAlignment(Qt::AlignCenter);
    // The title covers part of the toolbar; passing mouse events through keeps the toolbar buttons
    // beneath it clickable.
    pnlBiaoTi->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont titleFont = pnlBiaoTi->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    pnlBiaoTi->setFont(titleFont);
    // These filters let placeTitle follow the result pages and the toolbar whenever either moves,
    // resizes, shows or hides.
    PgcJieGuo->installEventFilter(this);
    pnlToolBar->installEventFilter(this);

    pnlMang = new QLabel(QStringLiteral("正在取得数据。。。。。。"), this);
    pnlMang->setObjectName(QStringLiteral("pnlMang"));
    pnlMang->setAlignment(Qt::AlignCenter);
    pnlMang->setFrameShape(QFrame::Panel);
    pnlMang->setAutoFillBackground(true);
    pnlMang->setStyleSheet(QStringLiteral("color: red; background: palette(window);"));
    QFont busyFont = pnlMang->font();
    busyFont.setBold(true);
    busyFont.setPixelSize(20);
    pnlMang->setFont(busyFont);
    // The panel is sized once here, 60 by 30 pixels larger than its text needs.
    pnlMang->resize(pnlMang->sizeHint() + QSize(60, 30));
    pnlMang->hide();

    connect(btn5, &QPushButton::clicked, this, &TFrmTonJiBase::btn5Click);
    connect(btn4, &QToolButton::clicked, this, &TFrmTonJiBase::btn4Click);
    connect(btn3, &QToolButton::clicked, this, &TFrmTonJiBase::btn3Click);
    connect(btn1, &QPushButton::clicked, this, &TFrmTonJiBase::btn1Click);
    connect(btn12, &QPushButton::clicked, this, &TFrmTonJiBase::btn12Click);
}

TFrmTonJiBase::~TFrmTonJiBase()
{
    // The grid must not outlive its dataset's connections.
    DbGrdEh1->setDataSet(nullptr);
}

QToolButton *TFrmTonJiBase::addToolButton(const char *name, const QString &caption)
{
    auto *button = new QToolButton(pnlToolBar);
    button->setObjectName(QLatin1StringView(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // Before the stretch that closes the row.
    m_toolBar->insertWidget(m_toolBar->count() - 1, button);
    return button;
}

void TFrmTonJiBase::setConditionPanel(QWidget *panel)
{
    // The static_cast holds because the constructor gave m_conditionHolder a QVBoxLayout.
    auto *holderLayout = static_cast<QVBoxLayout *>(m_conditionHolder->layout());
    panel->setParent(m_conditionHolder);
    // Index 0 puts the panel above btn5. A second call would place its panel above the first.
    holderLayout->insertWidget(0, panel);
}

QString TFrmTonJiBase::layoutFile() const
{
    // The parts are joined with no separator, so fConfigPath must end in one. Example: "cfg/" and
    // "ShdMxDzSName" give "cfg/ShdMxDzSName_db1.db".
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

bool TFrmTonJiBase::hasResult() const
{
    // An active dataset with zero rows still counts, so btn1Click reloads after a generation that
    // found nothing.
    return ClientDataSetZb->isActive();
}

bool TFrmTonJiBase::requireRows() const
{
    if (ClientDataSetZb->isActive() && !ClientDataSetZb->isEmpty())
        return true;
    ShowTip(QStringLiteral("当前没有可供操作的记录！"));
    return false;
}

void TFrmTonJiBase::RefreshSortCaption()
{
    btn1->setText(Zbzd.SortType == MuiltFieldSort ? QStringLiteral("多列排序") : QStringLiteral("单列排序"));
}

void TFrmTonJiBase::SetFooterTotals(const QStringList &sumFields)
{
    DbGrdEh1->clearFooters();
    bool labelled = false;
    // Walks display positions, so the label lands on the leftmost visible column as shown.
    // columnAt maps a position to a column index, and negative results are skipped.
    for (int position = 0; position < DbGrdEh1->columnCount(); ++position) {
        const int index = DbGrdEh1->columnAt(position);
        if (index < 0)
            continue;
        // Only the field name is upper-cased. A field "je" matches "JE", but a lower-case entry in
        // sumFields never matches.
        if (sumFields.contains(DbGrdEh1->column(index).fieldName.toUpper())) {
            DbGrdEh1->setFooterSum(index);
        } else if (!labelled && DbGrdEh1->isColumnVisible(index)) {
            DbGrdEh1->setFooterText(index, QStringLiteral("合计"));
            labelled = true;
        }
    }
    DbGrdEh1->setFooterVisible(true);
}

void TFrmTonJiBase::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Shows the window system sends, such as restoring from minimised, do not count. m_shown
    // limits FormShowSelf to the first shown by the program.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShowSelf();
    }
    placeTitle();
}

void TFrmTonJiBase::FormShowSelf()
{
    // The layout procedure fills the defaults first; a saved layout file then overrides them. Only
    // when no file loads are widths fitted to the grid's font.
    if (ZbzdSetPro)
        ZbzdSetPro(Zbzd);
    if (!Zbzd.SetFromFile(layoutFile()))
        Zbzd.FitWidthsToContent(DbGrdEh1->fontMetrics());
    Zbzd.FillDbgrdCol(DbGrdEh1);
    PgcTiaoJian->setFocus();
    RefreshSortCaption();
    PgcJieGuo->setCurrentIndex(0);
    pnlBiaoTi->setText(windowTitle());
    AfterFormShow();
}

void TFrmTonJiBase::resizeEvent(QResizeEvent *event)
{
    TFrmBase::resizeEvent(event);
    placeTitle();
}

bool TFrmTonJiBase::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == PgcJieGuo || watched == pnlToolBar) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide))
        placeTitle();
    return TFrmBase::eventFilter(watched, event);
}

void TFrmTonJiBase::placeTitle()
{
    // Centred above the result pages, with the toolbar's top and height.
    const QRect pages = PgcJieGuo->geometry();
    const QRect bar = pnlToolBar->geometry();
    // Text width plus 20 pixels of padding, capped at the result pages' width. Example: pages at
    // x=250, 700 wide, hint 180 gives width 200 and left edge 250 + 250 = 500.
    const int width = std::min(pages.width(), pnlBiaoTi->sizeHint().width() + 20);
    pnlBiaoTi->setGeometry(pages.left() + (pages.width() - width) / 2, bar.top(), width, bar.height());
    // Raised because widgets created later would otherwise stack above it.
    pnlBiaoTi->raise();
}

void TFrmTonJiBase::placeBusyPanel()
{
    // Horizontally in the client area, vertically in the outer height.
    const int x = (width() - pnlMang->width()) / 2;
    // Example: window 800 wide with a 300-wide panel gives x = 250; outer height 640 with a
    // 70-high panel gives y = 285.
    const int y = (frameGeometry().height() - pnlMang->height()) / 2;
    // Clamped so a panel larger than the window starts at the top-left corner and not off-screen.
    pnlMang->move(std::max(0, x), std::max(0, y));
}

void TFrmTonJiBase::btn5Click()
{
    placeBusyPanel();
    pnlMang->show();
    pnlMang->raise();
    // The read is synchronous: paint the panel before it starts.
    pnlMang->repaint();
    // The grid is detached for the whole generation. The guard created next reattaches it after
    // every outcome, so SetJieGuoCap runs while it is still detached.
    DbGrdEh1->setDataSet(nullptr);
    GenerationGuard guard(DbGrdEh1, ClientDataSetZb, pnlMang);
    try {
        if (!CurrentUser.GetQuanXian(TonJiQx)) {
            // QuanXianNames is read at TonJiQx - 1. For TonJiQx 22 the name is entry 21, and an
            // index past the list yields an empty name.
            ShowTip(QStringLiteral("当前用户没有“") + QuanXianNames.value(TonJiQx - 1) + QStringLiteral("”的权限"));
            return;
        }
        if (!BeforetonJiCheck())
            return;
        // A failed read keeps the old result; it keeps the conditions it was made with too.
        const QString oldTiaoJian = fSqlTiaoJian;
        const bool hadRecord = CdsTonJiTiaoJian->isActive();
        // Snapshot of the condition record's data. It is written back only if the dataset was
        // active before.
        const DataPacket oldRecord = CdsTonJiTiaoJian->data();
        if (!SetSqlTiaoJian())
            return;
        if (OpenDb()) {
            SetJieGuoCap();
            return;
        }
        // Only a failed OpenDb reaches here. A false SetSqlTiaoJian returns above and leaves
        // whatever it already changed.
        fSqlTiaoJian = oldTiaoJian;
        if (hadRecord)
            CdsTonJiTiaoJian->setData(oldRecord);
        else
            CdsTonJiTiaoJian->close();
    } catch (const std::exception &e) {
        // Exceptions not derived from std::exception are not caught here.
        ShowTip(QString::fromLocal8Bit(e.what()));
    }
}

void TFrmTonJiBase::btn4Click()
{
    if (!requireRows())
        return;
    QString file = dialogHost().saveFileName(QStringLiteral("保存Excel"), datedFileName(windowTitle(), QStringLiteral("xls")),
                                             QStringLiteral("Excel文件(*.xls)|*.xls"));
    if (file.isEmpty())
        return;
    // The extension becomes .xls whatever was typed.
    const QFileInfo chosen(file);
    // The suffix is replaced, not appended. "report.txt" and "report" both become "report.xls",
    // and "a.b.c" becomes "a.b.xls".
    const QString base = chosen.suffix().isEmpty() ? chosen.fileName() : chosen.completeBaseName();
    file = chosen.dir().filePath(base + QStringLiteral(".xls"));
    if (QFileInfo::exists(file) && !AskYesNo(QStringLiteral("目标文件已存在，确认覆盖目标文件吗？")))
        return;
    QString error;
    if (!exportGridToXls(*DbGrdEh1, file, &error))
        ShowTip(error.isEmpty() ? QStringLiteral("保存Excel文件失败！") : error);
}

void TFrmTonJiBase::btn3Click()
{
    if (!requireRows())
        return;
    // Defaults to cancel. The chooser's choice, name and file are copied out before the block
    // destroys it.
    TMuBanXuanZeJieGuo outcome = MbXzQx;
    QString name;
    QString file;
    {
        TfrmDanJuMuBanXuanZe chooser(this);
        chooser.MuBanLeiXin = DanJuMuBanName;
        chooser.ShowModal();
        outcome = chooser.XuanZeJieGuo;
        name = chooser.MuBanMin;
        file = chooser.MubanFileName;
    }
    if (outcome == MbXzQx || !BaoBiaoDaYinClass)
        return;
    // Freed on every path once made.
    std::unique_ptr<QObject> made(BaoBiaoDaYinClass->newInstance(Q_ARG(QWidget *, this)));
    // If the created object is not a print window, the unique_ptr deletes it on return.
    auto *window = qobject_cast<TFrmBaoBiaoDaYinBase *>(made.get());
    if (!window)
        return;
    // The window is made complete before its template and data fields are set.
    window->ensureCreated();
    window->MuBanLeiXin = DanJuMuBanName;
    window->MuBanMin = name;
    window->MuBanFile = file;
    window->SetTonJiShuJu(*ClientDataSetZb, *CdsTonJiTiaoJian);
    window->SetOtherCds();
    // MbXzYl opens the print window modally; any other non-cancel choice prints directly.
    if (outcome == MbXzYl)
        window->ShowModal();
    else
        window->ZhiJieDaYin();
}

void TFrmTonJiBase::btn1Click()
{
    TFrmPaiXuSeZhi dialog(this);
    dialog.Lbzd = &Zbzd;
    dialog.ShowModal();
    // Reloads only when the sort dialog saved and a result is loaded, so the new order applies at
    // once. OpenDb's return value is ignored.
    if (dialog.HadSave && hasResult())
        OpenDb();
    RefreshSortCaption();
}

void TFrmTonJiBase::btn12Click()
{
    // The same button hides and shows; "<" means the conditions are visible, ">" that they are
    // hidden.
    const bool show = PgcTiaoJian->isHidden();
    PgcTiaoJian->setVisible(show);
    btn12->setText(show ? QStringLiteral("<") : QStringLiteral(">"));
}

void TFrmTonJiBase::done(int result)
{
    // m_closed keeps the save to one per window. m_shown skips it when FormShowSelf never loaded a
    // layout, so the file is not overwritten.
    if (!m_closed && m_shown) {
        m_closed = true;
        // Column order and widths are read from the grid as the user left them.
        Zbzd.SetColSortandWidthFromDbGrd(DbGrdEh1);
        QString reason;
        if (!Zbzd.SaveToFile(layoutFile(), &reason))
            WriteLog(reason, AppInfo.LogFile, kErrSaveLayout);
    }
    TFrmBase::done(result);
}
