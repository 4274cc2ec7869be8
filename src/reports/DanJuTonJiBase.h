#pragma once

#include "reports/TonJiBase.h"

class ConditionPanel;

// The base of the statement windows (caption "单据统计基础窗口"): the
// condition panel with the statement presets, the filter, the query ordered
// by the layout's sort settings with title-click sorting and sort arrows,
// and the toolbar buttons btn9 "查看单据" (the selected row's document,
// read-only) and btn2 "置列显示" (column settings). The sort-mode button
// btn1 is shown. SetJieGuoCap is left to the concrete window.
class TFrmDanJuTonJiBase : public TFrmTonJiBase
{
    Q_OBJECT
public:
    explicit TFrmDanJuTonJiBase(QWidget *parent = nullptr);
    ~TFrmDanJuTonJiBase() override;

    // The entry window that shows a document (a TFrmDanJuXinXiBase class)
    // and its settings name.
    TFrmBaseClass DanJuXinXiClass = nullptr;
    QString DanJuXinXiSname;

    bool SetSqlTiaoJian() override;
    bool OpenDb() override;
    bool BeforetonJiCheck() override;
    // Rebuilds the condition record: QiRi, ZhiRi, WangLaiDanWei, JinSouRen.
    void SetTonJiTiaoJianCds();

    void Cbb3Change();
    void btn9Click(); // 查看单据
    void btn2Click(); // 置列显示
    void DbGrdEh1TitleBtnClick(const QString &fieldName);
    // Every title loses its arrows; the sort columns get "↓" (asc) or "↑".
    void RefreshSortArrows();

    ConditionPanel *TiaoJian;
    QToolButton *btn9;
    QToolButton *btn2;

protected:
    void AfterFormShow() override;
};
