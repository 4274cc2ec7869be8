#pragma once

#include "base/BaseForm.h"
#include "data/ZoCols.h"
#include "notes/DanJuDaYin.h"

class ClientDataSet;
class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class QWidget;
class TSplitBar;
struct DataPacket;
struct TDuoTiaoJian;

// The list of one document kind with header and lines: one page of headers at
// a time, the lines of the current document, the quick search and the
// multi-condition search, sorting, paging, the column settings, and every
// operation on a document (view, add, modify, the status operations, batch
// settlement, print). A document kind derives from it and fills the fields in
// ChuShiZhi. The window changes documents only through the data module and
// follows every change through the commands it broadcasts (ExecuteCmd).
//
// Object names:
//   toolbar tlb1: btnChaKan "查看", btnTianJia "添加", btnXiuGai "修改",
//     btnShuaXin "刷新", btnZuoFei "作废", btnHuiFu "恢复", btnShanChu "删除",
//     btnPiLiangJieZang "批量结账", btnDaYin "打印", btnZhiWeiDaYin "置未打印",
//     btnSheZhi "设置" (menu pmSheZhi: NZhuBiaoLie "主表列显示设置", NMingXiLie "明细列显示设置");
//   quick search pnlChaZhao (233 pixels, 283 with "关闭查找"): cbb1 field,
//     cbb2 relation, Edt1 value or dtp1 date, btn12 "查找", btnGuanBiChaZhao "关闭查找";
//   left panel pnlDuoTiaoJian "多条件查找" (200 pixels): ChkDaYinZhuangTai
//     (RBtnYiDaYin, RBtnWeiDaYin), ChkYouXiaoZhuangTai (RBtnYiZuoFei,
//     RBtnWeiZuoFei), ChkRuZangZuangTai (RBtnYiRuZang, RBtnWeiRuZang),
//     ChkKeHuMin (CbbKhHuTj, CbbKeHuMin), ChkJinSouRen (CbbJinSouRenTj,
//     CbbJinSouRen), ChkLuRuYuan (CbbLuRuYuanTj, CbbLuRuYuan), ChkYeWuRiQi
//     (CbbRiQiDuan, DtpQ, DtpZ), btn18 "查找"; its splitter splZuo with btnZuo "<"/">";
//   paging bar pnlFenYe: btnShangYiYe "上一页", btnXiaYiYe "下一页",
//     btnShouYe "到首页", btnWeiYe "到尾页", btnZhiDingYe "到指定页",
//     btnMeiYeJiLu "修改每页记录数", lblZhuangTai (status line), btnPaiXu (sort mode);
//   DbGrd1 the header grid over Cds1, popup menu pm1: NChaKanDanJu "查看单据",
//     NDaYinDanJu "打印单据",
//     NTianJiaDanJu "添加单据", NXiuGaiDanJu "修改单据", NZuoFeiDanJu "作废单据",
//     NHuiFuDanJu "恢复单据", NShanChuDanJu "删除单据",
//     NDanJuRuZang "单据入账", NDanJuChuZang "单据出账";
//   splCb the splitter with btnCb "∨"/"∧"; DbGrdCb the line grid over CdsCb;
//   tmr1 the deferred first load.
class TFrmDanJuGuanLiBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmDanJuGuanLiBase(QWidget *parent = nullptr);
    ~TFrmDanJuGuanLiBase() override;

    void ExecuteCmd(const TCommandInfo &Cmd) override;
    // Sets up the footer of the line grid; called after the lines are loaded
    // and after the line grid's columns are rebuilt.
    virtual void SetHeJiRow() = 0;

    TCols_zo Zbzd;
    TCols_zo Cbzd;
    QString fSqlTiaoJian; // empty, or " where …"
    qint32 fCurrentPage = 1;
    qint32 fPagesCount = 0;
    qint32 fRecordCount = 0;
    qint32 fRecordInAPage = 50;
    bool IsSouCixianShi = true; // until the first page has loaded
    QString ZTb; // header and line tables of update statements
    QString CTb;
    QString ZSt; // header and line tables of queries and commands; empty CSt: no lines
    QString CSt;
    TLbzdSetProcedure ZbzdSetPro = nullptr;
    TLbzdSetProcedure CbzdSetPro = nullptr;
    quint8 DjTjQx = 0;
    quint8 DjXgQx = 0;
    quint8 DjZfQx = 0;
    quint8 DjHfQx = 0;
    quint8 DjScQx = 0;
    quint8 DjRzQx = 0;
    quint8 DjCzQx = 0;
    quint8 DjDyQx = 0;
    quint8 DjZwdy = 0;
    quint8 DjPlCzQx = 0;
    QString DanJuXinXiSname; // settings section of the entry window
    // Printing: the template kind, the print window class, the tables and
    // the print permission of the kind's print flow.
    TDanJuDaYinCanShu DaYinCanShu;

    // Loads page fCurrentPage with the current filter and order; false when
    // the data module refused (it has reported why) and the page stays as it was.
    bool LoadPage();
    // Whether a search result is shown ("关闭查找" shows).
    bool isSearching() const { return m_searching; }

protected:
    // Opens the kind's entry window (1 view, 2 add, 4 modify) for the
    // document lsh, as a dialog or as a tabbed child, telling it this
    // window's handle.
    virtual void OpenDanJuXinXi(quint8 mode, const QString &lsh, bool modal) = 0;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ClientDataSet *Cds1;
    ClientDataSet *CdsCb;
    DataGrid *DbGrd1;
    DataGrid *DbGrdCb;

private:
    void buildToolbar(QWidget *bar);
    QWidget *buildLeftPanel();
    QWidget *buildRightArea();
    void buildMenus();
    void connectAll();

    // Opening and closing.
    void FormShowSelf();
    void tmr1Timer();
    void FillNameLists();
    bool FormCloseSelf(QString &error);
    QString zbzdFile() const;
    QString cbzdFile() const;

    // Loading.
    bool LoadPageKeeping(const QString &keepLsh);
    void WriteStatusLine();
    void MarkTitles();
    // Loads the lines of the current header row when they are shown; with
    // force also when they were loaded for that document already.
    void ShowLines(bool force);
    void Cds1CurrentChanged();
    QString currentLsh() const;

    // Paging and sorting.
    void btnShangYiYeClick();
    void btnXiaYiYeClick();
    void btnShouYeClick();
    void btnWeiYeClick();
    void btnZhiDingYeClick();
    void btnMeiYeJiLuClick();
    void DbGrd1TitleClick(const QString &fieldName);
    void btnPaiXuClick();
    void SetSortCaption();
    void ColumnSettings(bool header);

    // Splitters.
    void btnZuoClick();
    void btnCbClick();
    void SetCbHeight(int height);
    void ApplyCbHeightRule();
    void DragCb(int dy);
    void DragCbFinished();

    // Search.
    void cbb1Change();
    void CbbRiQiDuanChange();
    void btn12Click();
    void btn18Click();
    void btnGuanBiChaZhaoClick();
    bool RunSearch(const QString &filter);
    void SetSearching(bool on);
    // The quick search panel's width, with or without "关闭查找", and its
    // fitting to the date box once the window has its font.
    int searchPanelWidth(bool ending) const;
    void fitSearchPanel();
    TDuoTiaoJian MultiConditions() const;
    void UpdateRowStates();

    // Operations.
    bool CheckCurrent() const;
    bool CheckQx(int index) const;
    QString RefreshSql(const QString &lsh) const;
    bool IsShowModal() const;
    void btnChaKanClick();
    void btnTianJiaClick();
    void btnXiuGaiClick();
    void btnZuoFeiClick();
    void btnHuiFuClick();
    // Void (false) or restore (true) through the note store.
    void ZfHf(bool HuiFu);
    void btnShanChuClick();
    void btnZhiWeiDaYinClick();
    void NDanJuRuZangClick(); // 单据入账
    void NDanJuChuZangClick(); // 单据出账
    void btnDaYinClick();
    void btnPiLiangJieZangClick();
    // A flag statement through dmExcSql with the refresh query and command 1135.
    void SetFlag(int qx, const QString &assignment, const QString &ok, const QString &failed);

    // Commands.
    void CmdAdded(const TCommandInfo &Cmd);
    void CmdChanged(const TCommandInfo &Cmd);
    void CmdDeleted(const TCommandInfo &Cmd);
    void CmdSeveralChanged();
    void CmdSettingsSaved();
    // The first row of the command's first refresh result; logs errorNumber without one.
    bool CmdRow(const TCommandInfo &Cmd, DataPacket &packet, qint64 errorNumber) const;
    // Puts the previously current document back as current.
    void Recall(const QString &lsh);

    // Toolbar.
    QToolButton *btnChaKan;
    QToolButton *btnTianJia;
    QToolButton *btnXiuGai;
    QToolButton *btnShuaXin;
    QToolButton *btnZuoFei;
    QToolButton *btnHuiFu;
    QToolButton *btnShanChu;
    QToolButton *btnPiLiangJieZang;
    QToolButton *btnDaYin;
    QToolButton *btnZhiWeiDaYin;
    QToolButton *btnSheZhi;
    QMenu *pmSheZhi;
    QAction *NZhuBiaoLie;
    QAction *NMingXiLie;
    QWidget *pnlChaZhao;
    QComboBox *cbb1;
    QComboBox *cbb2;
    QLineEdit *Edt1;
    QDateTimeEdit *dtp1;
    QPushButton *btn12;
    QPushButton *btnGuanBiChaZhao;

    // Left panel.
    QWidget *pnlDuoTiaoJian;
    QCheckBox *ChkDaYinZhuangTai;
    QRadioButton *RBtnYiDaYin;
    QRadioButton *RBtnWeiDaYin;
    QCheckBox *ChkYouXiaoZhuangTai;
    QRadioButton *RBtnYiZuoFei;
    QRadioButton *RBtnWeiZuoFei;
    QCheckBox *ChkRuZangZuangTai;
    QRadioButton *RBtnYiRuZang;
    QRadioButton *RBtnWeiRuZang;
    QCheckBox *ChkKeHuMin;
    QComboBox *CbbKhHuTj;
    QComboBox *CbbKeHuMin;
    QCheckBox *ChkJinSouRen;
    QComboBox *CbbJinSouRenTj;
    QComboBox *CbbJinSouRen;
    QCheckBox *ChkLuRuYuan;
    QComboBox *CbbLuRuYuanTj;
    QComboBox *CbbLuRuYuan;
    QCheckBox *ChkYeWuRiQi;
    QComboBox *CbbRiQiDuan;
    QDateEdit *DtpQ;
    QDateEdit *DtpZ;
    QPushButton *btn18;
    TSplitBar *splZuo;
    QToolButton *btnZuo;

    // Right area.
    QWidget *pnlYou;
    QFrame *pnlFenYe;
    QPushButton *btnShangYiYe;
    QPushButton *btnXiaYiYe;
    QPushButton *btnShouYe;
    QPushButton *btnWeiYe;
    QPushButton *btnZhiDingYe;
    QPushButton *btnMeiYeJiLu;
    QLabel *lblZhuangTai;
    QPushButton *btnPaiXu;
    TSplitBar *splCb;
    QToolButton *btnCb;
    QMenu *pm1;
    QAction *NChaKanDanJu;
    QAction *NDaYinDanJu;
    QAction *NTianJiaDanJu;
    QAction *NXiuGaiDanJu;
    QAction *NZuoFeiDanJu;
    QAction *NHuiFuDanJu;
    QAction *NShanChuDanJu;
    QAction *NDanJuRuZang;
    QAction *NDanJuChuZang;
    QTimer *tmr1;

    int m_cbHeight = 0;          // height of the line grid while it shows
    int m_dragHeight = 0;        // the height the splitter is being dragged to
    bool m_dragging = false;
    bool m_searching = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_rowChangesOff = false; // while rows are replaced, appended or removed
    QString m_linesLsh;           // the document whose lines are loaded
    bool m_linesLoaded = false;
};
