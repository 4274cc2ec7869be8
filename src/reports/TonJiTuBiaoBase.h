#pragma once

#include "reports/ChartRows.h"
#include "reports/TonJiBase.h"

class ConditionPanel;
class SalesLineChart;
QT_BEGIN_NAMESPACE
class QChartView;
class QCheckBox;
class QLineSeries;
QT_END_NAMESPACE

// The base of the sales charts (caption "统计图表基础窗口"). Each chart
// totals the line amounts of valid notes in the line view over a date range
// by day, month, year, handler, customer, product name or product, and shows
// the totals in the grid with a sum footer and on the page "折线图".
//
// The conditions are the statements' panel with the chart's own presets; the
// condition record has seven fields (起日 … 型号规格). A load adds the
// periods or names without sales as rows of 0 and puts the periods in
// calendar order. "显示销售额为0的记录" (Chk2, not in 商品报表) hides the
// zero rows from grid, footer and chart alike; printing still gets them.
//
// A concrete window sets its caption, sName, layout set-up, template kind
// and print window in ChuShiZhi and calls SetTuBiaoLeiXin.
//
// Object names besides the base's: the condition panel's (cbb3, dtpQ …),
// Chk2, the page TsZheXianTu "折线图" with DbChart1, its line Ins1 and the
// "3D" box Chk1.
class TFrmTonJiTuBiaoBase : public TFrmTonJiBase
{
    Q_OBJECT
public:
    explicit TFrmTonJiTuBiaoBase(QWidget *parent = nullptr);
    ~TFrmTonJiTuBiaoBase() override;

    ChartKind TuBiaoLeiXin = ChartKind::Day;

    bool BeforetonJiCheck() override;
    bool SetSqlTiaoJian() override;
    bool OpenDb() override;
    void SetJieGuoCap() override;
    // Fills the two pickers from the preset list; other texts leave them.
    virtual void cbb3Change();
    // The condition record: the dates, then customer, handler, status,
    // product name and model (each "不限" when its row is not ticked).
    void SetTonJiTiaoJianCds();
    // The chart shows the visible rows of the result, in their order.
    void SetIns();
    // Hides the zero rows when Chk2 is unticked, shows them when ticked; then SetIns.
    void Chk2Click();
    // Whether this chart has the zero filter (all but 商品报表).
    bool hasZeroFilter() const { return TuBiaoLeiXin != ChartKind::Product; }
    // The statement of a load with the conditions of the last generation.
    QString selectSql() const;

    ConditionPanel *TiaoJian;
    QCheckBox *Chk2;
    SalesLineChart *TuBiao;
    QChartView *DbChart1;
    QLineSeries *Ins1;
    QCheckBox *Chk1;

protected:
    // What the chart totals by: its presets and first preset, the condition
    // rows it hides, the zero filter; with the settings every chart shares.
    void SetTuBiaoLeiXin(ChartKind kind);
    void AfterFormShow() override;

private:
    void applyZeroFilter();
    // The periods or names without sales, as rows of 0.
    void addMissingRows(DataPacket &rows) const;
};
