/*
 * Edits one common-word list in a working copy, Cds1, and writes the whole list back at once. Each
 * show the application asks for starts a one-shot timer. Its handler checks the table name, loads
 * the words and numbers them 1, 2, 3 in their loaded order. Move, delete and add change only the
 * copy and call SetHandChange(true), which also turns the save panel red. Saving replaces the
 * table's rows with the copy's order, renumbers the copy and clears the flag; closing with unsaved
 * changes asks first.
 */
#include "CangYonCiGuanLI.h"

#include "controls/DataGrid.h"
#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Permission number handed to the data module with both the load and the save.
constexpr int kPermissionCangYonCi = 10; // 常用词管理
constexpr int kXhField = 0;
constexpr int kWordField = 1;
// Pixel width of the xh column; tmr1Timer also subtracts it from the grid width before sharing out
// the rest.
constexpr int kXhWidth = 40;

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1StringView(name));
    return b;
}

} // namespace

// Exact, case-sensitive match against the four names; anything else, an empty string included,
// returns false, and tmr1Timer then closes the window.
bool isWordTable(const QString &table)
{
    // Table and column names go into SQL text: only the four lists may.
    static const QStringList tables{QStringLiteral("khmc"), QStringLiteral("spmc"), QStringLiteral("xhgg"),
                                    QStringLiteral("cydw")};
    return tables.contains(table);
}

// The first statement empties the table; each word then gets an insert with its 1-based position
// as xh. Example: words {"个", "箱"} give the delete plus inserts numbered 1 and 2; an empty list
// gives the delete alone. Words pass through QuotedStr, while table and column go in as written.
QStringList wordsSaveStatements(const QString &table, const QString &column, const QStringList &words)
{
    QStringList list{QStringLiteral("delete from ") + table};
    for (int i = 0; i < words.size(); ++i) {
        list << QStringLiteral("insert into ") + table + QStringLiteral("(xh, ") + column + QStringLiteral(") values (")
                + QString::number(i + 1) + u',' + QuotedStr(words.at(i)) + u')';
    }
    return list;
}

TFrmCangYonCiGuanLi::TFrmCangYonCiGuanLi(QWidget *parent)
    : TFrmBase(parent), Cds1(new ClientDataSet(this)), DbGrd1(new DataGrid(this)), tmr1(new QTimer(this))
{
    setWindowTitle(QStringLiteral("常用词管理"));

    auto *pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameShape(QFrame::StyledPanel);
    lbl1 = new QLabel(pnl1);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont heading = lbl1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lbl1->setFont(heading);
    auto *headingLayout = new QHBoxLayout(pnl1);
    headingLayout->addWidget(lbl1);

    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->setOptions({});
    DbGrd1->setDataSet(Cds1);

    auto *up = button(this, "btn1", QStringLiteral("向上移动"));
    auto *remove = button(this, "btn2", QStringLiteral("删除记录"));
    auto *add = button(this, "btn3", QStringLiteral("添加记录"));
    auto *down = button(this, "btn4", QStringLiteral("向下移动"));
    // The save button sits on a panel whose colour shows unsaved changes.
    pnl2 = new QFrame(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl2->setAutoFillBackground(true);
    auto *save = button(pnl2, "btn5", QStringLiteral("保存修改"));
    auto *saveLayout = new QHBoxLayout(pnl2);
    saveLayout->setContentsMargins(4, 4, 4, 4);
    saveLayout->addWidget(save);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {up, remove, add, down})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(pnl2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnl1);
    layout->addWidget(DbGrd1, 1);
    layout->addLayout(buttons);
    resize(520, 480);

    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setSingleShot(true);
    tmr1->setInterval(1);
    connect(tmr1, &QTimer::timeout, this, &TFrmCangYonCiGuanLi::tmr1Timer);
    connect(up, &QPushButton::clicked, this, &TFrmCangYonCiGuanLi::btnUpClick);
    connect(down, &QPushButton::clicked, this, &TFrmCangYonCiGuanLi::btnDownClick);
    connect(remove, &QPushButton::clicked, this, &TFrmCangYonCiGuanLi::btnDeleteClick);
    connect(add, &QPushButton::clicked, this, &TFrmCangYonCiGuanLi::btnAddClick);
    connect(save, &QPushButton::clicked, this, &TFrmCangYonCiGuanLi::btnSaveClick);
    SetHandChange(false);
}

TFrmCangYonCiGuanLi::~TFrmCangYonCiGuanLi() = default;

void TFrmCangYonCiGuanLi::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the application asks for reload, so edits in the copy are not thrown away.
    if (!event->spontaneous()) {
        lbl1->setText(windowTitle());
        Lbzd.FillDbgrdCol(DbGrd1);
        // Load once the window is on screen.
        tmr1->start();
    }
}

void TFrmCangYonCiGuanLi::tmr1Timer()
{
    tmr1->stop();
    // Both names go into SQL text, so the table must be one of the four lists and the column must
    // carry the same name: "spmc"/"spmc" loads, "spmc"/"mc" closes the window.
    if (!isWordTable(fTbName) || fFieldName != fTbName) {
        reject();
        return;
    }
    const QString sql = fsql.isEmpty() ? QStringLiteral("select xh, ") + fFieldName + QStringLiteral(" from ")
                                             + fTbName + QStringLiteral(" order by xh asc")
                                       : fsql;
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1({sql}, data, kPermissionCangYonCi)) {
        reject();
        return;
    }
    // The working copy: the loaded order, numbered 1, 2, 3 …
    const DataPacket &loaded = data.first();
    Cds1->createDataSet({FieldDef(QStringLiteral("xh"), FieldType::Integer), FieldDef(fFieldName, FieldType::String)});
    // Stored xh values are not copied: rows are renumbered by position, so stored numbers 3, 7, 7
    // become 1, 2, 3.
    for (int r = 0; r < loaded.rows.size(); ++r)
        Cds1->appendRow({qint64(r + 1), loaded.value(r, fFieldName)});
    Cds1->first();
    SetHandChange(false);

    // xh gets 40 and each other column gets an equal share of the rest less 50, with a minimum of
    // 40; the columns > 1 test keeps the divisor non-zero. Example: 500 wide with two columns
    // gives (500 - 40) / 1 - 50 = 410.
    const int columns = DbGrd1->columnCount();
    for (int i = 0; i < columns; ++i) {
        if (DbGrd1->column(i).fieldName.compare(u"xh", Qt::CaseInsensitive) == 0)
            DbGrd1->setColumnWidth(i, kXhWidth);
        else if (columns > 1)
            DbGrd1->setColumnWidth(i, std::max(40, (DbGrd1->width() - kXhWidth) / (columns - 1) - 50));
    }
}

// Stores the flag and recolours pnl2: red while there are unsaved changes, otherwise the window's
// button colour; pnl2 fills its background, so the Window role is what shows.
void TFrmCangYonCiGuanLi::SetHandChange(bool changed)
{
    FHandChange = changed;
    QPalette p = pnl2->palette();
    p.setColor(QPalette::Window, changed ? QColor(Qt::red) : palette().color(QPalette::Button));
    pnl2->setPalette(p);
}

// Swapping the xh values and re-sorting by xh moves the rows, and the selection follows to other,
// where the moved record now is. Example: "a" xh 1, "b" xh 2 and SwapRows(1, 0) give "b" 1, "a" 2
// with row 0 selected. This needs distinct xh values, which loading and adding keep.
void TFrmCangYonCiGuanLi::SwapRows(int row, int other)
{
    // Exchange by position: equal words elsewhere in the list are not touched.
    const QVariant xh = Cds1->value(row, kXhField);
    Cds1->setValue(row, kXhField, Cds1->value(other, kXhField));
    Cds1->setValue(other, kXhField, xh);
    Cds1->sortRows([](const QVariantList &a, const QVariantList &b) {
        return a.value(kXhField).toLongLong() < b.value(kXhField).toLongLong();
    });
    Cds1->setRecNo(other);
    SetHandChange(true);
}

void TFrmCangYonCiGuanLi::btnUpClick()
{
    // recNo is used as a zero-based row, negative with no selection; row 0 cannot move up.
    const int row = Cds1->recNo();
    if (row <= 0)
        return;
    SwapRows(row, row - 1);
}

void TFrmCangYonCiGuanLi::btnDownClick()
{
    const int row = Cds1->recNo();
    if (row < 0 || row >= Cds1->rowCount() - 1)
        return;
    SwapRows(row, row + 1);
}

void TFrmCangYonCiGuanLi::btnDeleteClick()
{
    const int row = Cds1->recNo();
    if (row < 0)
        return;
    if (!AskYesNo(QStringLiteral("确定要删除本条记录吗?")))
        return;
    Cds1->removeRow(row);
    SetHandChange(true);
}

void TFrmCangYonCiGuanLi::btnAddClick()
{
    QString word;
    if (!InputText(QStringLiteral("请输入新记录"), word))
        return;
    word = word.trimmed();
    if (word.isEmpty())
        return;
    // The copy stays sorted by xh, so last + 1 puts the new word at the end: last xh 5 gives 6; an
    // empty copy starts at 1.
    const qint64 xh = Cds1->isEmpty() ? 1 : Cds1->value(Cds1->rowCount() - 1, kXhField).toLongLong() + 1;
    const int row = Cds1->appendRow({xh, word});
    Cds1->setRecNo(row);
    SetHandChange(true);
}

void TFrmCangYonCiGuanLi::btnSaveClick()
{
    if (!FHandChange) {
        ShowTip(QStringLiteral("当前未作任何更改！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("此操作视当前数据量大小, 可能会费时较久，请耐心等待!")))
        return;
    QStringList words;
    for (int r = 0; r < Cds1->rowCount(); ++r)
        words << Cds1->value(r, kWordField).toString();
    QString err;
    // The whole list goes in one call; on failure the copy and the red panel stay, so saving can
    // be tried again.
    if (!Dm1->dmExcSql(wordsSaveStatements(fTbName, fFieldName, words), std::nullopt, err, TCommandInfo(0),
                       kPermissionCangYonCi)) {
        ShowTip(QStringLiteral("保存失败!") + err);
        return;
    }
    // The copy now matches the table, numbers included.
    for (int r = 0; r < Cds1->rowCount(); ++r)
        Cds1->setValue(r, kXhField, qint64(r + 1));
    SetHandChange(false);
    ShowTip(QStringLiteral("保存成功!"));
}

void TFrmCangYonCiGuanLi::done(int result)
{
    // accept and reject both end in done, so this covers the close button too; answering no keeps
    // the window open.
    if (FHandChange && !AskYesNo(QStringLiteral("当前已经了修改，确认不保存所修改的内容直接退出吗？")))
        return;
    TFrmBase::done(result);
}
