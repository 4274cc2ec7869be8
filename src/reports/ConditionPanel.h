#pragma once

#include "reports/TonJiTiaoJian.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
struct DateRange;

// The condition panel of the statement and chart windows, one row each
// (top to bottom): the date range with its preset list, the document
// status, customer, handler, product name and model. Ticking a row's check
// box enables its controls. A window may hide whole rows; a hidden row stays
// unticked and so never filters.
//
// Object names (found from the window, the panel is inside it):
//   pnlRiQi     dtpQ "开始日期", dtpZ "结束日期", cbb3 "日期范围" (presets)
//   pnlZuangTai ChkDanJuZuangTai "单据状态", CbbDanJuZuangTai ("已入账", "未入账")
//   pnlWldw     chkWldw "客户名称", cbbWldwGx (relation), cbbWldw (value)
//   pnlYwy      ChkYwy "经手人", CbbYeWuYuanGx, CbbYeWuYuan
//   pnlSpmc     ChkSpMc "商品名称", CbbSpmcGx, CbbSpmc
//   pnlXhgg     ChkXhgg "型号规格", CbbXhggGx, CbbXhgg
// Relation lists hold "包含", "不包含", "等于", "不等于" and start on "等于";
// value boxes are editable: pick from the list or type any text.
class ConditionPanel : public QWidget
{
    Q_OBJECT
public:
    enum Row { DateRow, StatusRow, CustomerRow, HandlerRow, ProductRow, ModelRow };

    explicit ConditionPanel(QWidget *parent = nullptr);

    QWidget *row(Row which) const;
    // Hiding a row unticks it.
    void setRowVisible(Row which, bool visible);

    // The conditions as they stand (texts as typed; trim them first).
    TTonJiTiaoJian conditions() const;
    void setDateRange(const DateRange &range);

    // The check before a generation: the window's texts trimmed, then the
    // conditions checked; a failed check is shown and gives false.
    bool checkBeforeGeneration(QWidget *window) const;
    // The filter clause of the conditions; each ticked row whose relation is
    // not one of the four is reported with "关系错误！" and left out.
    QString sqlClause() const;

    // Fills the handler, customer, product and model boxes from the word
    // lists in one read; on failure says "取常用词列表失败！" and leaves them.
    bool loadWordLists();

    QDateEdit *dtpQ;
    QDateEdit *dtpZ;
    QComboBox *cbb3;
    QCheckBox *ChkDanJuZuangTai;
    QComboBox *CbbDanJuZuangTai;
    QCheckBox *chkWldw;
    QComboBox *cbbWldwGx;
    QComboBox *cbbWldw;
    QCheckBox *ChkYwy;
    QComboBox *CbbYeWuYuanGx;
    QComboBox *CbbYeWuYuan;
    QCheckBox *ChkSpMc;
    QComboBox *CbbSpmcGx;
    QComboBox *CbbSpmc;
    QCheckBox *ChkXhgg;
    QComboBox *CbbXhggGx;
    QComboBox *CbbXhgg;

private:
    void ChkDanJuZuangTaiClick();
    void chkWldwClick();
    void ChkYwyClick();
    void ChkSpMcClick();
    void ChkXhggClick();

    QWidget *m_rows[6] = {};
};
