/*
 * The base window of the sales charts: it builds the condition panel, the zero-row box Chk2 and
 * the line-chart page, and a concrete chart's ChuShiZhi picks the kind through SetTuBiaoLeiXin. A
 * generation goes through BeforetonJiCheck, SetSqlTiaoJian and OpenDb. SetSqlTiaoJian stores the
 * filter clause and fills the condition record. OpenDb then depends on both: selectSql reads the
 * stored clause, and addMissingRows reads the record's dates. A load ends with the zero filter and
 * SetIns, so the grid, footer and chart all see the same visible rows.
 */
#include "TonJiTuBiaoBase.h"

#include "controls/DataGrid.h"
#include "data/My_DlgBox.h"
#include "data/SuJuMuKuai.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "reports/ConditionPanel.h"
#include "reports/DatePresets.h"
#include "reports/SalesLineChart.h"
#include "reports/TonJiTiaoJian.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

// SetTuBiaoLeiXin stores this in TonJiQx, which OpenDb passes to dmGetSj1 with the statement.
constexpr quint8 kSalesStatistics = 11; // 销售统计

// Copies every item text in index order; an empty box gives an empty list, so fillNames gets no
// names from it.
QStringList itemsOf(const QComboBox *box)
{
    QStringList out;
    out.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

TFrmTonJiTuBiaoBase::TFrmTonJiTuBiaoBase(QWidget *parent) : TFrmTonJiBase(parent)
{
    setWindowTitle(QStringLiteral("统计图表基础窗口"));
    lblZu->setText(QStringLiteral("注：\n    已作废的单据不列入统计；"));
    // The order comes from the chart's own statement: no title-click sorting.
    DbGrdEh1->setOptions(DbGrdEh1->options() & ~DataGrid::Options(DataGrid::TitleButtons));

    // SetTuBiaoLeiXin uses the panel and Chk2. It runs from the concrete window's ChuShiZhi, after
    // this constructor, so both must exist by then.
    TiaoJian = new ConditionPanel(this);
    setConditionPanel(TiaoJian);

    // Starts ticked, so zero rows are shown until the person unticks it.
    Chk2 = new QCheckBox(QStringLiteral("显示销售额为0的记录"), this);
    Chk2->setObjectName(QStringLiteral("Chk2"));
    Chk2->setChecked(true);
    optionsLayout()->addWidget(Chk2);

    TuBiao = new SalesLineChart;
    TuBiao->setObjectName(QStringLiteral("TsZheXianTu"));
    PgcJieGuo->addTab(TuBiao, QStringLiteral("折线图"));
    // These point into the chart page; the page gets its parent from addTab, and they stay valid
    // while it lives.
    DbChart1 = TuBiao->DbChart1;
    Ins1 = TuBiao->Ins1;
    Chk1 = TuBiao->Chk1;

    connect(Chk2, &QCheckBox::toggled, this, &TFrmTonJiTuBiaoBase::Chk2Click);
}

TFrmTonJiTuBiaoBase::~TFrmTonJiTuBiaoBase() = default;

void TFrmTonJiTuBiaoBase::SetTuBiaoLeiXin(ChartKind kind)
{
    // Set first: hasZeroFilter at the end of this method and every later load read it.
    TuBiaoLeiXin = kind;
    fConfigPath = ZtInfo.Path;
    TonJiQx = kSalesStatistics;
    Zst = QStringLiteral("shdMxSt");

    // Filled without the change handler: it is hooked after the show.
    const QSignalBlocker blocker(TiaoJian->cbb3);
    TiaoJian->cbb3->clear();
    TiaoJian->cbb3->addItems(chartDatePresets(kind));
    TiaoJian->cbb3->setCurrentText(chartInitialPreset(kind));

    // A chart by a name does not filter on that name.
    TiaoJian->setRowVisible(ConditionPanel::HandlerRow, kind != ChartKind::Handler);
    TiaoJian->setRowVisible(ConditionPanel::CustomerRow, kind != ChartKind::Customer);
    TiaoJian->setRowVisible(ConditionPanel::ProductRow,
                            kind != ChartKind::ProductName && kind != ChartKind::Product);
    TiaoJian->setRowVisible(ConditionPanel::ModelRow, kind != ChartKind::Product);
    Chk2->setVisible(hasZeroFilter());
}

void TFrmTonJiTuBiaoBase::AfterFormShow()
{
    // Applies the first preset to the pickers before the change handler is connected.
    // UniqueConnection stops a second AfterFormShow from connecting it twice.
    cbb3Change();
    connect(TiaoJian->cbb3, &QComboBox::currentTextChanged, this, &TFrmTonJiTuBiaoBase::cbb3Change,
            Qt::UniqueConnection);
    TiaoJian->loadWordLists();
}

void TFrmTonJiTuBiaoBase::cbb3Change()
{
    DateRange range;
    // A text that is not a known preset returns false, and the pickers keep their dates.
    if (chartDatePresetRange(TuBiaoLeiXin, TiaoJian->cbb3->currentText(), Clock::today(), range))
        TiaoJian->setDateRange(range);
}

bool TFrmTonJiTuBiaoBase::BeforetonJiCheck()
{
    // The panel's own checks run first; the range refusal for this kind is only asked when they
    // pass.
    if (!TiaoJian->checkBeforeGeneration(this))
        return false;
    const TTonJiTiaoJian c = TiaoJian->conditions();
    const QString refusal = chartRangeRefusal(TuBiaoLeiXin, c.start, c.end);
    if (refusal.isEmpty())
        return true;
    // A non-empty refusal is shown and stops the generation.
    ShowTip(refusal);
    return false;
}

bool TFrmTonJiTuBiaoBase::SetSqlTiaoJian()
{
    // Never fails. The stored clause is what selectSql uses on the next load, and the record
    // filled here is what addMissingRows reads its dates from.
    fSqlTiaoJian = TiaoJian->sqlClause();
    SetTonJiTiaoJianCds();
    return true;
}

void TFrmTonJiTuBiaoBase::SetTonJiTiaoJianCds()
{
    fillTiaoJianRecord(*CdsTonJiTiaoJian, TiaoJian->conditions(), tiaoJianFieldsB());
}

QString TFrmTonJiTuBiaoBase::selectSql() const
{
    return chartSelectSql(Zbzd, TuBiaoLeiXin, Zst, fSqlTiaoJian);
}

bool TFrmTonJiTuBiaoBase::OpenDb()
{
    QList<DataPacket> result;
    // With no Dm1, a failed read or other than exactly one packet, it returns before closing the
    // dataset, so the old result stays shown.
    if (!Dm1 || !Dm1->dmGetSj1({selectSql()}, result, TonJiQx) || result.size() != 1)
        return false;
    DataPacket rows = result.constFirst();
    // The missing periods or names go into the packet before setData, so FormatCds and the filter
    // treat them like real rows.
    addMissingRows(rows);
    ClientDataSetZb->close();
    ClientDataSetZb->setData(rows);
    Zbzd.FormatCds(ClientDataSetZb);
    // After formatting and before SetIns, so the chart draws only the rows the filter leaves.
    applyZeroFilter();
    SetIns();
    return true;
}

void TFrmTonJiTuBiaoBase::addMissingRows(DataPacket &rows) const
{
    switch (TuBiaoLeiXin) {
    case ChartKind::Day:
    case ChartKind::Month:
    case ChartKind::Year:
        // The range of the result's own conditions (a failed read puts the old ones back).
        fillPeriods(rows, TuBiaoLeiXin, CdsTonJiTiaoJian->value(0, u"QiRi").toDate(),
                    CdsTonJiTiaoJian->value(0, u"ZhiRi").toDate());
        break;
    case ChartKind::Handler:
        fillNames(rows, itemsOf(TiaoJian->CbbYeWuYuan), chartQuery(TuBiaoLeiXin).labelField);
        break;
    case ChartKind::Customer:
        fillNames(rows, itemsOf(TiaoJian->cbbWldw), chartQuery(TuBiaoLeiXin).labelField);
        break;
    case ChartKind::ProductName:
        fillNames(rows, itemsOf(TiaoJian->CbbSpmc), chartQuery(TuBiaoLeiXin).labelField);
        break;
    case ChartKind::Product:
        // 商品报表 adds nothing: it lists only what was sold.
        break;
    }
}

void TFrmTonJiTuBiaoBase::applyZeroFilter()
{
    // Hides only when the chart has the filter and Chk2 is unticked. Otherwise setFiltered(false)
    // below shows every row again.
    const bool hideZeros = hasZeroFilter() && !Chk2->isChecked();
    // Without a result there is no field to filter on yet; the load applies it again.
    if (hideZeros && ClientDataSetZb->isActive())
        ClientDataSetZb->setFilter(QStringLiteral("xsje <> 0"));
    ClientDataSetZb->setFiltered(hideZeros);
}

void TFrmTonJiTuBiaoBase::Chk2Click()
{
    applyZeroFilter();
    SetIns();
}

void TFrmTonJiTuBiaoBase::SetIns()
{
    QStringList labels;
    QList<double> values;
    const int labelField = ClientDataSetZb->fieldIndex(chartQuery(TuBiaoLeiXin).labelField);
    const int amountField = ClientDataSetZb->fieldIndex(u"xsje");
    // An inactive dataset counts as zero rows, so the chart is cleared rather than read.
    const int rows = ClientDataSetZb->isActive() ? ClientDataSetZb->rowCount() : 0;
    labels.reserve(rows);
    values.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        labels << ClientDataSetZb->displayText(r, labelField);
        // Only drawn: a double is exact enough for a point's height.
        const QVariant v = ClientDataSetZb->value(r, amountField);
        values << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble());
    }
    TuBiao->setPoints(labels, values);
}

void TFrmTonJiTuBiaoBase::SetJieGuoCap()
{
    // The footer sums the XSJE column.
    SetFooterTotals({QStringLiteral("XSJE")});
}
