/*
 * Builds the condition panel as six row widgets stacked top to bottom and kept in m_rows by Row,
 * so row() and setRowVisible can reach each one. Every filter control starts disabled, and each
 * row's check box turns its relation and value boxes on or off through toggled. conditions() reads
 * all controls into one TTonJiTiaoJian. checkBeforeGeneration passes that record to
 * checkTonJiTiaoJian, and sqlClause passes it to sqlTiaoJian. loadWordLists fills the four value
 * lists through Dm1 in a single read.
 */
#include "ConditionPanel.h"

#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "reports/DatePresets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPermissionNone = 2;

// Starts on index 2 ("等于") and disabled; only ticking the row's check box enables it.
QComboBox *relationBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1StringView(name));
    box->addItems({QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"), QStringLiteral("不等于")});
    box->setCurrentIndex(2);
    box->setToolTip(QStringLiteral("查询条件"));
    box->setEnabled(false);
    return box;
}

// Disabled until its row is ticked, like the relation box.
QComboBox *valueBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setEditable(true);
    // Typed text filters; it does not become an entry of the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setEnabled(false);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1StringView(name));
    return box;
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *dtp = new QDateEdit(parent);
    dtp->setObjectName(QLatin1StringView(name));
    dtp->setCalendarPopup(true);
    dtp->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return dtp;
}

// Takes column 0 of each row as text; an empty packet gives an empty list, and a row with no
// columns gives "" because QList::value returns a default value past the end.
QStringList firstColumn(const DataPacket &packet)
{
    QStringList out;
    out.reserve(packet.rows.size());
    for (const QVariantList &row : packet.rows)
        out << row.value(0).toString();
    return out;
}

// The text is read before clear(), which would otherwise drop what the user typed; e.g. a typed
// "张" is still in the box after the list is refilled.
void setItems(QComboBox *box, const QStringList &items)
{
    // The typed text survives a refill of the list.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

} // namespace

// Creates the controls first and connects them last, so each connect below finds its member
// already set.
ConditionPanel::ConditionPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConditionPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(6);

    // Date range.
    auto *dates = new QWidget(this);
    dates->setObjectName(QStringLiteral("pnlRiQi"));
    dtpQ = datePicker(dates, "dtpQ");
    dtpZ = datePicker(dates, "dtpZ");
    cbb3 = new QComboBox(dates);
    cbb3->setObjectName(QStringLiteral("cbb3"));
    cbb3->setMaxVisibleItems(12);
    auto *grid = new QGridLayout(dates);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("开始日期"), dates), 0, 0);
    grid->addWidget(dtpQ, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("结束日期"), dates), 1, 0);
    grid->addWidget(dtpZ, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("日期范围"), dates), 2, 0);
    grid->addWidget(cbb3, 2, 1);
    grid->setColumnStretch(1, 1);

    // Document status.
    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("pnlZuangTai"));
    ChkDanJuZuangTai = checkBox(status, "ChkDanJuZuangTai", QStringLiteral("单据状态"));
    CbbDanJuZuangTai = new QComboBox(status);
    CbbDanJuZuangTai->setObjectName(QStringLiteral("CbbDanJuZuangTai"));
    CbbDanJuZuangTai->addItems({QStringLiteral("已入账"), QStringLiteral("未入账")});
    CbbDanJuZuangTai->setEnabled(false);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(ChkDanJuZuangTai);
    statusLayout->addWidget(CbbDanJuZuangTai, 1);

    // The four rows of check box, relation and value.
    auto filterRow = [this](const char *panelName, QCheckBox *&chk, const char *chkName, const QString &caption,
                            QComboBox *&relation, const char *relationName, QComboBox *&value,
                            const char *valueName) -> QWidget * {
        auto *panel = new QWidget(this);
        panel->setObjectName(QLatin1StringView(panelName));
        chk = checkBox(panel, chkName, caption);
        relation = relationBox(panel, relationName);
        value = valueBox(panel, valueName);
        auto *rowLayout = new QGridLayout(panel);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(chk, 0, 0);
        rowLayout->addWidget(relation, 0, 1);
        rowLayout->addWidget(value, 1, 0, 1, 2);
        return panel;
    };
    // filterRow assigns the members through its reference parameters, so chkWldw, cbbWldwGx and
    // cbbWldw are set as soon as this call returns.
    QWidget *customer = filterRow("pnlWldw", chkWldw, "chkWldw", QStringLiteral("客户名称"), cbbWldwGx, "cbbWldwGx",
                                  cbbWldw, "cbbWldw");
    QWidget *handler = filterRow("pnlYwy", ChkYwy, "ChkYwy", QStringLiteral("经手人"), CbbYeWuYuanGx, "CbbYeWuYuanGx",
                                 CbbYeWuYuan, "CbbYeWuYuan");
    QWidget *product = filterRow("pnlSpmc", ChkSpMc, "ChkSpMc", QStringLiteral("商品名称"), CbbSpmcGx, "CbbSpmcGx",
                                 CbbSpmc, "CbbSpmc");
    QWidget *model = filterRow("pnlXhgg", ChkXhgg, "ChkXhgg", QStringLiteral("型号规格"), CbbXhggGx, "CbbXhggGx",
                               CbbXhgg, "CbbXhgg");

    // Slots follow the Row enum, and the loop below adds them in index order, so the enum order is
    // also the order on screen.
    m_rows[DateRow] = dates;
    m_rows[StatusRow] = status;
    m_rows[CustomerRow] = customer;
    m_rows[HandlerRow] = handler;
    m_rows[ProductRow] = product;
    m_rows[ModelRow] = model;
    for (QWidget *w : m_rows)
        layout->addWidget(w);
    layout->addStretch(1);

    // toggled also fires on setChecked from code, so the unticking done by setRowVisible disables
    // that row's boxes too.
    connect(ChkDanJuZuangTai, &QCheckBox::toggled, this, &ConditionPanel::ChkDanJuZuangTaiClick);
    connect(chkWldw, &QCheckBox::toggled, this, &ConditionPanel::chkWldwClick);
    connect(ChkYwy, &QCheckBox::toggled, this, &ConditionPanel::ChkYwyClick);
    connect(ChkSpMc, &QCheckBox::toggled, this, &ConditionPanel::ChkSpMcClick);
    connect(ChkXhgg, &QCheckBox::toggled, this, &ConditionPanel::ChkXhggClick);
}

QWidget *ConditionPanel::row(Row which) const
{
    return m_rows[which];
}

// Unticking comes before hiding, so conditions() reads a hidden row as unticked. Showing the row
// again does not tick it back.
void ConditionPanel::setRowVisible(Row which, bool visible)
{
    if (!visible) {
        for (QCheckBox *chk : m_rows[which]->findChildren<QCheckBox *>())
            chk->setChecked(false);
    }
    m_rows[which]->setVisible(visible);
}

// Reads the texts as they stand, without trimming. A disabled row still gives its texts, but its
// ticked flag is false.
TTonJiTiaoJian ConditionPanel::conditions() const
{
    auto rowOf = [](const QCheckBox *chk, const QComboBox *relation, const QComboBox *value) {
        return TTonJiTiaoJian::Row{chk->isChecked(), relation->currentText(), value->currentText()};
    };
    TTonJiTiaoJian c;
    c.start = dtpQ->date();
    c.end = dtpZ->date();
    c.statusTicked = ChkDanJuZuangTai->isChecked();
    c.status = CbbDanJuZuangTai->currentText();
    c.customer = rowOf(chkWldw, cbbWldwGx, cbbWldw);
    c.handler = rowOf(ChkYwy, CbbYeWuYuanGx, CbbYeWuYuan);
    c.product = rowOf(ChkSpMc, CbbSpmcGx, CbbSpmc);
    c.model = rowOf(ChkXhgg, CbbXhggGx, CbbXhgg);
    return c;
}

void ConditionPanel::setDateRange(const DateRange &range)
{
    dtpQ->setDate(range.start);
    dtpZ->setDate(range.end);
}

// All four statements go in one call; the results map by index: 0 handlers, 1 customers, 2
// products, 3 models. A missing Dm1, a failed read or any count other than four stops the method
// before any list is touched.
bool ConditionPanel::loadWordLists()
{
    QList<DataPacket> lists;
    if (!Dm1 ||
        !Dm1->dmGetSj1({QStringLiteral("select ygxm from czy order by ygxm"),
                        QStringLiteral("select khmc from khmc order by xh asc"),
                        QStringLiteral("select spmc from spmc order by xh asc"),
                        QStringLiteral("select xhgg from xhgg order by xh asc")},
                       lists, kPermissionNone) ||
        lists.size() != 4) {
        ShowTip(QStringLiteral("取常用词列表失败！"));
        return false;
    }
    setItems(CbbYeWuYuan, firstColumn(lists[0]));
    setItems(cbbWldw, firstColumn(lists[1]));
    setItems(CbbSpmc, firstColumn(lists[2]));
    setItems(CbbXhgg, firstColumn(lists[3]));
    return true;
}

// Each of these slots copies its check box's state to the enabled state of that row's controls.
void ConditionPanel::ChkDanJuZuangTaiClick()
{
    CbbDanJuZuangTai->setEnabled(ChkDanJuZuangTai->isChecked());
}

void ConditionPanel::chkWldwClick()
{
    cbbWldwGx->setEnabled(chkWldw->isChecked());
    cbbWldw->setEnabled(chkWldw->isChecked());
}

void ConditionPanel::ChkYwyClick()
{
    CbbYeWuYuanGx->setEnabled(ChkYwy->isChecked());
    CbbYeWuYuan->setEnabled(ChkYwy->isChecked());
}

void ConditionPanel::ChkSpMcClick()
{
    CbbSpmcGx->setEnabled(ChkSpMc->isChecked());
    CbbSpmc->setEnabled(ChkSpMc->isChecked());
}

void ConditionPanel::ChkXhggClick()
{
    CbbXhgg->setEnabled(ChkXhgg->isChecked());
    CbbXhggGx->setEnabled(ChkXhgg->isChecked());
}

// Trims before reading the conditions, so the check sees the trimmed text. An empty message means
// the conditions pass.
bool ConditionPanel::checkBeforeGeneration(QWidget *window) const
{
    TrimAllText(window);
    const QString message = checkTonJiTiaoJian(conditions());
    if (message.isEmpty())
        return true;
    ShowTip(message);
    return false;
}

// sqlTiaoJian counts bad relations through the pointer, and one tip is shown per bad row; two bad
// rows give two tips, and the clause is still returned.
QString ConditionPanel::sqlClause() const
{
    int badRelations = 0;
    const QString clause = sqlTiaoJian(conditions(), &badRelations);
    for (int i = 0; i < badRelations; ++i)
        ShowTip(QStringLiteral("关系错误！"));
    return clause;
}
