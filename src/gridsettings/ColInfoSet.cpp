/*
 * Implements the column settings dialog. Each show started by the program lists the layout columns
 * allowed in the current mode, one grid row each. m_rowSource records which layout index each row
 * came from. The move buttons swap grid rows together with their m_rowSource entries, while the
 * alignment and mode buttons change only cell texts. Nothing reaches the layout until btn5Click
 * rebuilds ColInfos from the rows in their new order, appends the unlisted columns, and in Xs mode
 * stores the locked-column count.
 */
#include "ColInfoSet.h"

#include "controls/MyStringGrid.h"
#include "data/My_DlgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Column indexes of StrGrd1; colXuHao holds the 1-based row number, which moveRow rewrites after a
// swap.
enum : int { colXuHao = 0, colLieMing = 1, colDuiQi = 2, colFangShi = 3 };

// Texts by value: alignment, display mode (Xs) and fill mode (Tx).
const QStringList &alignTexts()
{
    // The list index equals the Dqfs value (0 left, 1 right, 2 centre), so indexOf on a cell's
    // text gives back the value to store.
    static const QStringList texts{QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("中间对齐")};
    return texts;
}

// Both lists are indexed by the enum value. Index 0 and 1 are the modes the user may switch
// between, and index 2 is the fixed "must" mode. The fourth value needs no text because isListed
// never lists those columns.
const QStringList &modeTexts(TSetType type)
{
    static const QStringList xs{QStringLiteral("显示"), QStringLiteral("隐藏"), QStringLiteral("必显")};
    static const QStringList tx{QStringLiteral("填写"), QStringLiteral("不填"), QStringLiteral("必填")};
    return type == Xs ? xs : tx;
}

// A value outside the known ones shows as an empty cell.
QString textOf(const QStringList &texts, int value)
{
    // For example, a Dqfs of 3 read from a layout file shows as "".
    return value >= 0 && value < texts.size() ? texts.at(value) : QString();
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1StringView(name));
    // Not auto-default, so a focused button does not become the dialog's default button for the
    // Enter key.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmColInfoSet::TFrmColInfoSet(QWidget *parent)
    : QDialog(parent), StrGrd1(new TMyStringGrid(this)), lbl1(new QLabel(QStringLiteral("列显示设置"), this)),
      lbl2(new QLabel(QStringLiteral("左侧锁定列"), this)), se1(new QSpinBox(this)),
      btn1(makeButton(this, "btn1", QStringLiteral("向上移动"))),
      btn2(makeButton(this, "btn2", QStringLiteral("向下移动"))),
      btn3(makeButton(this, "btn3", QStringLiteral("切换对齐方式"))),
      btn4(makeButton(this, "btn4", QStringLiteral("切换是否显示"))),
      btn5(makeButton(this, "btn5", QStringLiteral("保存当前设置"))),
      btn6(makeButton(this, "btn6", QStringLiteral("取消不作保存")))
{
    setWindowTitle(QStringLiteral("列设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont heading = lbl1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    heading.setBold(true);
    lbl1->setFont(heading);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    se1->setObjectName(QStringLiteral("se1"));
    // QSpinBox clamps setValue to this range, so a layout holding 6 locked columns shows 4 and is
    // saved as 4.
    se1->setRange(0, 4);

    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->setColCount(4);
    StrGrd1->setRowCount(2);
    StrGrd1->setFixedCols(1);
    StrGrd1->setFixedRows(1);
    // With goRowSelect, clicks select whole rows, and row() is the row that the buttons act on.
    StrGrd1->setOptions(TCustomGridMy::goFixedVertLine | TCustomGridMy::goFixedHorzLine | TCustomGridMy::goVertLine
                        | TCustomGridMy::goHorzLine | TCustomGridMy::goRowSelect);
    const int widths[] = {25, 105, 70, 70};
    for (int c = 0; c < 4; ++c)
        StrGrd1->setColWidth(c, widths[c]);
    StrGrd1->setRowStrings(0, {QStringLiteral("序号"), QStringLiteral("列名"), QStringLiteral("对齐方式"),
                               QStringLiteral("是否显示")});
    // The minimum width is the four column widths plus 30 pixels.
    StrGrd1->setMinimumWidth(25 + 105 + 70 + 70 + 30);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btn1, btn2, btn3, btn4})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *locked = new QHBoxLayout;
    locked->addWidget(lbl2);
    locked->addWidget(se1);
    buttons->addLayout(locked);
    buttons->addSpacing(12);
    buttons->addWidget(btn5);
    buttons->addWidget(btn6);

    auto *body = new QHBoxLayout;
    body->addWidget(StrGrd1, 1);
    body->addLayout(buttons);
    auto *top = new QVBoxLayout(this);
    top->addWidget(lbl1);
    top->addLayout(body, 1);
    resize(460, 400);

    connect(btn1, &QPushButton::clicked, this, &TFrmColInfoSet::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TFrmColInfoSet::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TFrmColInfoSet::btn3Click);
    connect(btn4, &QPushButton::clicked, this, &TFrmColInfoSet::btn4Click);
    connect(btn5, &QPushButton::clicked, this, &TFrmColInfoSet::btn5Click);
    // Cancel rejects directly, so the layout and HasSave stay as the caller left them.
    connect(btn6, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmColInfoSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows requested by the program reload the list. A spontaneous show from the window
    // system, such as a restore after minimising, keeps the user's unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

bool TFrmColInfoSet::isListed(const TColInfo_zo &col) const
{
    // Xs mode lists every column except lxsBiYin ones, and Tx mode every column except ltxBiBuTian
    // ones.
    return ShowType == Xs ? col.XSFS != lxsBiYin : col.TXfs != ltxBiBuTian;
}

void TFrmColInfoSet::FormShow()
{
    const bool xs = ShowType == Xs;
    StrGrd1->setCell(colFangShi, 0, xs ? QStringLiteral("是否显示") : QStringLiteral("是否填写"));
    btn4->setText(xs ? QStringLiteral("切换是否显示") : QStringLiteral("切换是否填写"));
    lbl2->setVisible(xs);
    se1->setVisible(xs);

    // Cleared first so that row sources from an earlier show cannot remain.
    m_rowSource.clear();
    if (!Lbzd) {
        // Nothing to edit: close unsaved once the dialog has started.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    for (int i = 0; i < Lbzd->ColInfos.size(); ++i) {
        if (isListed(Lbzd->ColInfos.at(i)))
            m_rowSource << i;
    }
    // The grid keeps one empty row below the titles when nothing is listed.
    StrGrd1->setRowCount(1 + std::max(1, int(m_rowSource.size())));
    // Row 1 is blanked first: when nothing is listed it stays as the empty row, otherwise the loop
    // overwrites it.
    StrGrd1->setRowStrings(1, QStringList(4, QString()));
    for (int r = 1; r <= m_rowSource.size(); ++r) {
        const TColInfo_zo &c = Lbzd->ColInfos.at(m_rowSource.at(r - 1));
        const int mode = xs ? int(c.XSFS) : int(c.TXfs);
        StrGrd1->setRowStrings(r, {QString::number(r), c.CxXsm, textOf(alignTexts(), c.Dqfs),
                                   textOf(modeTexts(ShowType), mode)});
    }
    StrGrd1->setCurrentCell(StrGrd1->fixedCols(), 1, false);
    StrGrd1->setTopRow(1);
    // Out-of-range counts are clamped by the spin box, as noted at its range.
    se1->setValue(Lbzd->FSuoDinLieSu);
}

int TFrmColInfoSet::selectedRow() const
{
    const int r = StrGrd1->row();
    // Returns 0 for row 0, for rows past the listed columns, and for the blank row shown when
    // nothing is listed; every button treats 0 as no selection.
    return r >= 1 && r <= m_rowSource.size() ? r : 0;
}

void TFrmColInfoSet::moveRow(int from, int to)
{
    // The from row's cells are copied before being overwritten. The number column travels with the
    // cells and is rewritten afterwards. Row r maps to m_rowSource index r - 1.
    const QStringList cells = StrGrd1->rowStrings(from);
    StrGrd1->setRowStrings(from, StrGrd1->rowStrings(to));
    StrGrd1->setRowStrings(to, cells);
    StrGrd1->setCell(colXuHao, from, QString::number(from));
    StrGrd1->setCell(colXuHao, to, QString::number(to));
    m_rowSource.swapItemsAt(from - 1, to - 1);
    // The selection follows the moved row, so repeated clicks keep moving the same column.
    StrGrd1->setRow(to);
}

void TFrmColInfoSet::btn1Click()
{
    const int r = selectedRow();
    // Row 1 cannot move up; 0 means no selection.
    if (r > 1)
        moveRow(r, r - 1);
}

void TFrmColInfoSet::btn2Click()
{
    const int r = selectedRow();
    // The last listed row cannot move down.
    if (r >= 1 && r < m_rowSource.size())
        moveRow(r, r + 1);
}

void TFrmColInfoSet::btn3Click()
{
    const int r = selectedRow();
    if (r == 0) {
        ShowTip(QStringLiteral("没有选择的列！"));
        return;
    }
    const QStringList &texts = alignTexts();
    const int now = texts.indexOf(StrGrd1->cell(colDuiQi, r));
    // An unknown text starts the cycle again at the left.
    StrGrd1->setCell(colDuiQi, r, now < 0 ? texts.at(0) : texts.at((now + 1) % texts.size()));
}

void TFrmColInfoSet::btn4Click()
{
    const int r = selectedRow();
    if (r == 0) {
        ShowTip(QStringLiteral("没有选择的列！"));
        return;
    }
    const QStringList &texts = modeTexts(ShowType);
    const QString now = StrGrd1->cell(colFangShi, r);
    // Only the two switchable texts toggle. The third, fixed text refuses the change with a
    // message.
    if (now == texts.at(0)) {
        StrGrd1->setCell(colFangShi, r, texts.at(1));
    } else if (now == texts.at(1)) {
        StrGrd1->setCell(colFangShi, r, texts.at(0));
    } else {
        ShowMessage(ShowType == Xs ? QStringLiteral("该列为“必显”或者“必隐”列不能更改显示方式！")
                                   : QStringLiteral("该列为“必填”或者“必不填”列不能更改显示方式！"));
    }
}

void TFrmColInfoSet::btn5Click()
{
    if (!Lbzd)
        return;
    const bool xs = ShowType == Xs;
    const QStringList &modes = modeTexts(ShowType);
    TColinfos_zo cols;
    // Marks which layout indexes had a row, so the rest can be appended afterwards.
    QList<bool> listed(Lbzd->ColInfos.size(), false);
    for (int r = 1; r <= m_rowSource.size(); ++r) {
        const int source = m_rowSource.at(r - 1);
        listed[source] = true;
        // Starts from a copy of the layout column, so width, type, field name and the mode not
        // being edited are kept.
        TColInfo_zo c = Lbzd->ColInfos.at(source);
        // A column shown with an unknown alignment keeps it.
        const int align = alignTexts().indexOf(StrGrd1->cell(colDuiQi, r));
        if (align >= 0)
            c.Dqfs = quint8(align);
        const bool first = StrGrd1->cell(colFangShi, r) == modes.at(0);
        // Only switchable columns take the cell's choice; a "must" column keeps its mode whatever
        // the cell says.
        if (xs && (c.XSFS == lxsXianShi || c.XSFS == lxsYinCang))
            c.XSFS = first ? lxsXianShi : lxsYinCang;
        if (!xs && (c.TXfs == ltxTianXie || c.TXfs == ltxBuTian))
            c.TXfs = first ? ltxTianXie : ltxBuTian;
        cols << c;
    }
    // Unlisted columns go behind the listed ones in their old relative order, so no column is
    // lost. For example, with five columns where index 2 is lxsBiYin, the reordered rows come
    // first and index 2 ends last.
    for (int i = 0; i < Lbzd->ColInfos.size(); ++i) {
        if (!listed.at(i))
            cols << Lbzd->ColInfos.at(i);
    }
    Lbzd->ColInfos = cols;
    // The entry grid has no locked columns and its window hides the box:
    // a value the user could not see is not changed.
    if (xs)
        Lbzd->SetSuoDinLieSu(se1->value());
    // HasSave becomes true only on this path, just before accept.
    HasSave = true;
    accept();
}
