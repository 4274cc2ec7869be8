#pragma once

#include "base/BaseForm.h"
#include "data/ZoCols.h"

class ClientDataSet;
class DataGrid;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

// The base of every statement and chart window (caption "统计基础窗口"):
// a condition page on the left, the result grid on the right, a toolbar
// with "保存Excel" and "打印报表", the "生成报表" action with its permission
// check and busy panel, and the window's column layout file
// (fConfigPath + sName + "_db1.db"). It only reads: the result is shown
// read-only.
//
// A window below it sets its configuration in ChuShiZhi, puts its
// conditions on the condition page (setConditionPanel) and fills the four
// steps of a generation: BeforetonJiCheck, SetSqlTiaoJian, OpenDb,
// SetJieGuoCap. AfterFormShow runs once the base has shown the window.
//
// Object names:
//   PgcTiaoJian   the condition pages, one page "查询条件" (TsTiaoJian) with
//                 the scroll box ScbTiaoJian, btn5 "生成报表" and lblZu (note)
//   pnlSplitter   the splitter strip (not draggable) with btn12 "<" / ">"
//   PgcJieGuo     the result pages, first page "报表" (TsBaoBiao) with DbGrdEh1
//   pnlToolBar    btn4 "保存Excel", btn3 "打印报表" (later bases add theirs)
//   pnlBiaoTi     the title over the toolbar, centred above the result pages
//   btn1          sort-mode button ("单列排序" / "多列排序"), hidden here
//   pnlMang       busy panel "正在取得数据。。。。。。", shown only while generating
class TFrmTonJiBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmTonJiBase(QWidget *parent = nullptr);
    ~TFrmTonJiBase() override;

    // Configuration, set by the concrete window's ChuShiZhi.
    TLbzdSetProcedure ZbzdSetPro = nullptr;
    TCols_zo Zbzd;
    quint8 TonJiQx = 0;                        // permission needed to generate
    QString DanJuMuBanName;                    // template kind of "打印报表"
    TFrmBaseClass BaoBiaoDaYinClass = nullptr; // its print window class
    QString Zst;                               // table or view read
    QString fSqlTiaoJian;                      // filter clause, " where …"

    // Builds fSqlTiaoJian and the condition record; false stops.
    virtual bool SetSqlTiaoJian() = 0;
    // Decorates the grid after a successful load (footers).
    virtual void SetJieGuoCap() = 0;
    // Runs the query into ClientDataSetZb; false leaves the old result.
    virtual bool OpenDb() = 0;
    // Checks the conditions; false (message shown) stops.
    virtual bool BeforetonJiCheck() = 0;

    // The result, its condition record.
    ClientDataSet *ClientDataSetZb;
    ClientDataSet *CdsTonJiTiaoJian;

    // Whether a result has been loaded (possibly without rows).
    bool hasResult() const;

    void btn5Click();  // 生成报表
    void btn4Click();  // 保存Excel
    void btn3Click();  // 打印报表
    void btn1Click();  // sort settings
    void btn12Click(); // hide / show the conditions

    QTabWidget *PgcTiaoJian;
    QScrollArea *ScbTiaoJian;
    QPushButton *btn5;
    QLabel *lblZu;
    QWidget *pnlSplitter;
    QPushButton *btn12;
    QTabWidget *PgcJieGuo;
    DataGrid *DbGrdEh1;
    QWidget *pnlToolBar;
    QToolButton *btn4;
    QToolButton *btn3;
    QLabel *pnlBiaoTi;
    QPushButton *btn1;
    QLabel *pnlMang;

protected:
    // Runs once after the base has shown the window (layout, grid columns).
    virtual void AfterFormShow() {}

    // The conditions go onto the condition page, above "生成报表".
    void setConditionPanel(QWidget *panel);
    // Toolbar buttons of later bases go after the base's.
    QToolButton *addToolButton(const char *name, const QString &caption);
    // The row under the toolbar, at the right: btn1, and room for more.
    QHBoxLayout *optionsLayout() const { return m_options; }
    // "多列排序" or "单列排序" from the layout.
    void RefreshSortCaption();
    // Footer: sums on the columns of these fields (upper-case names), the
    // static "合计" on the first visible other column, in display order.
    void SetFooterTotals(const QStringList &sumFields);
    // The message when there is nothing to export, print or view; true when there is a row.
    bool requireRows() const;
    QString layoutFile() const;

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void FormShowSelf();
    void placeTitle();
    void placeBusyPanel();

    QHBoxLayout *m_toolBar;
    QHBoxLayout *m_options;
    QWidget *m_conditionHolder;
    bool m_shown = false;
    bool m_closed = false;
};
