/*
 * Implements the sort settings dialog. Each show started by the program checks the radio button
 * matching SortType, fills lst1 with captions of columns other than lxsBiYin ones, and writes
 * SortFields and SortValues into StrGrd1 as a caption and a direction text. m_sortRows counts the
 * real sort rows; the add, remove and move buttons keep it in step with the grid. ApplyLayout
 * enables the multi-column panel, resizes the window and recentres it whenever the sort type
 * changes. btn5Click maps captions back to field names and writes the layout only when every row
 * resolves.
 */
#include "PaiXuSeZhi.h"

#include "controls/MyStringGrid.h"
#include "data/My_DlgBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The window always has a fixed size, with one height per sort type; ApplyLayout switches between
// the two heights.
constexpr int kWidth = 500;
constexpr int kSingleHeight = 275;
constexpr int kMultiHeight = 540;

enum : int { colLieMing = 0, colFangShi = 1 };

// Direction texts of the grid; btn5Click turns kAsc into "asc" and any other text into "desc".
const QString kAsc = QStringLiteral("升");
const QString kDesc = QStringLiteral("降");

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1StringView(name));
    // Not auto-default, so a focused button does not become the dialog's default button for the
    // Enter key.
    b->setAutoDefault(false);
    return b;
}

QLabel *makeNote(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1StringView(name));
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0)); // maroon
    l->setPalette(p);
    // Notes are drawn in maroon and indented 20 pixels under their radio button.
    l->setContentsMargins(20, 0, 0, 0);
    return l;
}

// Returns the first visible top-level QMainWindow, or nullptr, in which case ApplyLayout leaves
// the vertical position unchanged.
QWidget *mainWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

TFrmPaiXuSeZhi::TFrmPaiXuSeZhi(QWidget *parent)
    : TFrmBase(parent), pnl1(new QFrame(this)), lbl1(new QLabel(QStringLiteral("排序设置"), pnl1)),
      RBtnDanLie(new QRadioButton(QStringLiteral("单列排序"), this)),
      lbl2(makeNote(this, "lbl2",
                    QStringLiteral("选择此排序方式时，只需要在列标题上点击，就会根据所点击的列进行排序。"))),
      RBtnDuoLie(new QRadioButton(QStringLiteral("多列排序"), this)),
      lbl3(makeNote(this, "lbl3",
                    QStringLiteral("此排序方式会根据排序列的先后顺序各自排序，点击标题栏仅对参与排序的列有效。"))),
      pnl2(new QFrame(this)), lst1(new QListWidget(pnl2)), btn1(makeButton(pnl2, "btn1", QStringLiteral(">>"))),
      btn2(makeButton(pnl2, "btn2", QStringLiteral("<<"))), StrGrd1(new TMyStringGrid(pnl2)),
      btn3(makeButton(pnl2, "btn3", QStringLiteral("上移"))), btn4(makeButton(pnl2, "btn4", QStringLiteral("下移"))),
      btn5(makeButton(this, "btn5", QStringLiteral("保存"))), btn6(makeButton(this, "btn6", QStringLiteral("取消")))
{
    setWindowTitle(QStringLiteral("排序设置"));

    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameShape(QFrame::StyledPanel);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont heading = lbl1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    heading.setBold(true);
    lbl1->setFont(heading);
    auto *headingLayout = new QHBoxLayout(pnl1);
    headingLayout->addWidget(lbl1);

    RBtnDanLie->setObjectName(QStringLiteral("RBtnDanLie"));
    RBtnDuoLie->setObjectName(QStringLiteral("RBtnDuoLie"));

    pnl2->setObjectName(QStringLiteral("pnl2"));
    // Below the notes the panel takes whatever height the window has left.
    pnl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    lst1->setObjectName(QStringLiteral("lst1"));
    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->setColCount(2);
    StrGrd1->setRowCount(2);
    StrGrd1->setFixedCols(0);
    StrGrd1->setFixedRows(1);
    StrGrd1->setOptions(TCustomGridMy::goFixedVertLine | TCustomGridMy::goFixedHorzLine | TCustomGridMy::goVertLine
                        | TCustomGridMy::goHorzLine);
    StrGrd1->setColWidth(colLieMing, 131);
    StrGrd1->setColWidth(colFangShi, 91);
    StrGrd1->setRowStrings(0, {QStringLiteral("列名"), QStringLiteral("排序方式")});
    StrGrd1->setMinimumWidth(131 + 91 + 30);
    // Only the direction is edited, through its pick list.
    StrGrd1->OnSelectCell = [this](int col, int, bool &) {
        StrGrd1->setOptions(StrGrd1->options().setFlag(TCustomGridMy::goEditing, col == colFangShi));
    };
    StrGrd1->OnGetEditStyle = [](int col, int, EditStyle &style) {
        if (col == colFangShi)
            style = EditStyle::PickList;
    };
    // The pick list always offers exactly the two direction texts.
    StrGrd1->OnGetPickListitems = [](int, int, QStringList &items) { items = QStringList{kAsc, kDesc}; };
    for (QPushButton *b : {btn1, btn2})
        b->setFixedWidth(40);

    auto *addRemove = new QVBoxLayout;
    addRemove->addStretch(1);
    addRemove->addWidget(btn1);
    addRemove->addWidget(btn2);
    addRemove->addStretch(1);
    auto *upDown = new QVBoxLayout;
    upDown->addStretch(1);
    upDown->addWidget(btn3);
    upDown->addWidget(btn4);
    upDown->addStretch(1);
    auto *panelLayout = new QHBoxLayout(pnl2);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(lst1, 1);
    panelLayout->addLayout(addRemove);
    panelLayout->addWidget(StrGrd1, 2);
    panelLayout->addLayout(upDown);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btn5);
    bottom->addWidget(btn6);

    auto *top = new QVBoxLayout(this);
    top->addWidget(pnl1);
    top->addWidget(RBtnDanLie);
    top->addWidget(lbl2);
    top->addWidget(RBtnDuoLie);
    top->addWidget(lbl3);
    top->addWidget(pnl2, 1);
    top->addLayout(bottom);
    setFixedSize(kWidth, kSingleHeight);

    // toggled fires for the button turned off as well as the one turned on; acting only on true
    // runs ApplyLayout once per change.
    connect(RBtnDanLie, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ApplyLayout();
    });
    connect(RBtnDuoLie, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ApplyLayout();
    });
    connect(btn1, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::btn3Click);
    connect(btn4, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::btn4Click);
    connect(btn5, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::btn5Click);
    connect(btn6, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPaiXuSeZhi::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmPaiXuSeZhi::FormShow()
{
    if (!Lbzd) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    {
        // Blocked so that checking a button here does not run ApplyLayout before the lists are
        // filled; it runs once at the end instead. The blockers end at the closing brace.
        const QSignalBlocker blockSingle(RBtnDanLie);
        const QSignalBlocker blockMulti(RBtnDuoLie);
        if (Lbzd->SortType == SingleFieldSort) {
            RBtnDanLie->setChecked(true);
        } else if (Lbzd->SortType == MuiltFieldSort) {
            RBtnDuoLie->setChecked(true);
        } else {
            ShowTip(QStringLiteral("传入类型错误！"));
            // Closing from inside the show would leave exec() waiting.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
    }

    lst1->clear();
    for (const TColInfo_zo &c : std::as_const(Lbzd->ColInfos)) {
        // Hidden (lxsYinCang) columns are still offered; only lxsBiYin ones are left out.
        if (c.XSFS != lxsBiYin)
            lst1->addItem(c.CxXsm);
    }
    setSortRowCount(int(Lbzd->SortFields.size()));
    for (int i = 0; i < Lbzd->SortFields.size(); ++i) {
        // A stored field that is no longer in the layout shows with an empty caption.
        const int c = Lbzd->IndexOfDbZdm(Lbzd->SortFields.at(i));
        // value(i) gives an empty text when SortValues is shorter than SortFields, so a missing
        // direction shows as descending; only "asc", in any letter case, shows as ascending.
        const bool asc = Lbzd->SortValues.value(i).compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0;
        StrGrd1->setRowStrings(i + 1, {c >= 0 ? Lbzd->ColInfos.at(c).CxXsm : QString(), asc ? kAsc : kDesc});
    }
    if (lst1->count() > 0)
        lst1->setCurrentRow(0);
    StrGrd1->setCurrentCell(colLieMing, 1);
    ApplyLayout();
}

void TFrmPaiXuSeZhi::ApplyLayout()
{
    const bool multi = RBtnDuoLie->isChecked();
    pnl2->setEnabled(multi);
    const int height = multi ? kMultiHeight : kSingleHeight;
    // The title bar, where there is one, counts in the window's outer height.
    const int frame = frameGeometry().height() - this->height();
    setFixedSize(kWidth, height);
    if (QWidget *main = mainWindow()) {
        const QRect m = main->frameGeometry();
        move(x(), m.top() + (m.height() - (height + frame)) / 2);
    }
}

void TFrmPaiXuSeZhi::setSortRowCount(int count)
{
    // m_sortRows may be 0 while the grid still has two rows; that spare row is blanked.
    m_sortRows = count;
    StrGrd1->setRowCount(1 + std::max(1, count));
    if (count == 0)
        StrGrd1->setRowStrings(1, {QString(), QString()});
}

void TFrmPaiXuSeZhi::moveSortRow(int from, int to)
{
    const QStringList cells = StrGrd1->rowStrings(from);
    StrGrd1->setRowStrings(from, StrGrd1->rowStrings(to));
    StrGrd1->setRowStrings(to, cells);
    // Keeps the current column and moves the selection with the row, so repeated clicks keep
    // moving it.
    StrGrd1->setCurrentCell(StrGrd1->col(), to);
}

void TFrmPaiXuSeZhi::btn1Click()
{
    const QListWidgetItem *item = lst1->currentItem();
    if (!item)
        return;
    const QString caption = item->text();
    // Duplicates are found by caption, so two layout columns sharing a caption cannot both be
    // added.
    for (int r = 1; r <= m_sortRows; ++r) {
        if (StrGrd1->cell(colLieMing, r) == caption) {
            ShowTip(QStringLiteral("此列已在排序列中，不可重复添加！"));
            return;
        }
    }
    // The grid grows first so that row m_sortRows exists; a new row is appended last and starts
    // descending.
    setSortRowCount(m_sortRows + 1);
    StrGrd1->setRowStrings(m_sortRows, {caption, kDesc});
    StrGrd1->setCurrentCell(colLieMing, m_sortRows);
}

void TFrmPaiXuSeZhi::btn2Click()
{
    const int r = StrGrd1->row();
    // Also keeps the blank row from being removed when there are no sort rows.
    if (r < 1 || r > m_sortRows)
        return;
    StrGrd1->hideEditor();
    // Rows below r shift up one each, and setSortRowCount then drops the last row. For example,
    // removing row 3 of 3 selects clamp(3, 1, 2) = 2.
    for (int i = r; i < m_sortRows; ++i)
        StrGrd1->setRowStrings(i, StrGrd1->rowStrings(i + 1));
    setSortRowCount(m_sortRows - 1);
    StrGrd1->setCurrentCell(StrGrd1->col(), std::clamp(r, 1, std::max(1, m_sortRows)));
}

void TFrmPaiXuSeZhi::btn3Click()
{
    const int r = StrGrd1->row();
    // Row 1 cannot move up; rows past m_sortRows are not sort rows.
    if (r > 1 && r <= m_sortRows)
        moveSortRow(r, r - 1);
}

void TFrmPaiXuSeZhi::btn4Click()
{
    const int r = StrGrd1->row();
    // The last sort row cannot move down.
    if (r >= 1 && r < m_sortRows)
        moveSortRow(r, r + 1);
}

void TFrmPaiXuSeZhi::btn5Click()
{
    if (!Lbzd)
        return;
    TStrArr_zo fields;
    TStrArr_zo values;
    for (int r = 1; r <= m_sortRows; ++r) {
        const int c = Lbzd->IndexOfCxXsm(StrGrd1->cell(colLieMing, r));
        // A caption that no longer maps to a column stops the save with a tip naming the 1-based
        // row, and the layout is left unchanged.
        if (c < 0) {
            ShowTip(QStringLiteral("第") + QString::number(r) + QStringLiteral("行的列不存在！"));
            return;
        }
        fields << Lbzd->ColInfos.at(c).DbZdm;
        values << (StrGrd1->cell(colFangShi, r) == kAsc ? QStringLiteral("asc") : QStringLiteral("desc"));
    }
    // Single-column sorting saves the list even when it is empty; multi-column sorting needs at
    // least one row.
    TSortType type;
    if (RBtnDanLie->isChecked()) {
        type = SingleFieldSort;
    } else if (RBtnDuoLie->isChecked()) {
        type = MuiltFieldSort;
        if (m_sortRows == 0) {
            ShowTip(QStringLiteral("多列排序时，至少有一个列参与排序！"));
            return;
        }
    } else {
        ShowTip(QStringLiteral("请指定排序方式！"));
        return;
    }
    // The three members are assigned together, only after every check has passed.
    Lbzd->SortFields = fields;
    Lbzd->SortValues = values;
    Lbzd->SortType = type;
    // HadSave becomes true only on this path, just before accept.
    HadSave = true;
    accept();
}
