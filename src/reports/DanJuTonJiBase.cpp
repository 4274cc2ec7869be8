/*
 * Attaches a ConditionPanel to the TFrmTonJiBase flow. When the window is shown, the current
 * preset is applied and the word lists are loaded. A generation runs BeforetonJiCheck, then
 * SetSqlTiaoJian (fSqlTiaoJian and the condition record), then OpenDb, which runs tonJiSelectSql
 * and loads the packet into ClientDataSetZb. The sort state lives in Zbzd: a title click changes
 * it and reloads, and RefreshSortArrows redraws the arrows after each load or column change.
 */
#include "DanJuTonJiBase.h"

#include "controls/DataGrid.h"
#include "data/IniCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "gridsettings/ColInfoSet.h"
#include "notes/DanJuXinXiBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"
#include "reports/ConditionPanel.h"
#include "reports/DatePresets.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

TFrmDanJuTonJiBase::TFrmDanJuTonJiBase(QWidget *parent) : TFrmTonJiBase(parent)
{
    setWindowTitle(QStringLiteral("单据统计基础窗口"));
    btn9 = addToolButton("btn9", QStringLiteral("查看单据"));
    btn2 = addToolButton("btn2", QStringLiteral("置列显示"));
    btn1->show();
    lblZu->setText(QStringLiteral("注：\n    已作废的单据不列入统计；"));

    TiaoJian = new ConditionPanel(this);
    // The presets are added before connect, so filling the list does not call Cbb3Change;
    // AfterFormShow applies the first preset itself.
    TiaoJian->cbb3->addItems(statementDatePresets());
    setConditionPanel(TiaoJian);

    connect(TiaoJian->cbb3, &QComboBox::currentTextChanged, this, &TFrmDanJuTonJiBase::Cbb3Change);
    connect(btn9, &QToolButton::clicked, this, &TFrmDanJuTonJiBase::btn9Click);
    connect(btn2, &QToolButton::clicked, this, &TFrmDanJuTonJiBase::btn2Click);
    connect(DbGrdEh1, &DataGrid::titleClicked, this, &TFrmDanJuTonJiBase::DbGrdEh1TitleBtnClick);
}

TFrmDanJuTonJiBase::~TFrmDanJuTonJiBase() = default;

void TFrmDanJuTonJiBase::AfterFormShow()
{
    Cbb3Change();
    TiaoJian->loadWordLists();
}

// A name datePresetRange does not know leaves both date pickers as they are.
void TFrmDanJuTonJiBase::Cbb3Change()
{
    DateRange range;
    if (datePresetRange(TiaoJian->cbb3->currentText(), Clock::today(), range))
        TiaoJian->setDateRange(range);
}

bool TFrmDanJuTonJiBase::BeforetonJiCheck()
{
    return TiaoJian->checkBeforeGeneration(this);
}

// Always succeeds; bad relations are only shown by sqlClause and left out of the clause.
bool TFrmDanJuTonJiBase::SetSqlTiaoJian()
{
    fSqlTiaoJian = TiaoJian->sqlClause();
    SetTonJiTiaoJianCds();
    return true;
}

void TFrmDanJuTonJiBase::SetTonJiTiaoJianCds()
{
    fillTiaoJianRecord(*CdsTonJiTiaoJian, TiaoJian->conditions(), tiaoJianFieldsA());
}

// Fails without touching the loaded result if Dm1 is missing, the read fails or it returns
// anything but exactly one packet.
bool TFrmDanJuTonJiBase::OpenDb()
{
    QList<DataPacket> result;
    if (!Dm1 || !Dm1->dmGetSj1({tonJiSelectSql(Zbzd, Zst, fSqlTiaoJian)}, result, TonJiQx) || result.size() != 1)
        return false;
    ClientDataSetZb->close();
    ClientDataSetZb->setData(result.constFirst());
    Zbzd.FormatCds(ClientDataSetZb);
    RefreshSortArrows();
    return true;
}

// Both arrows are stripped first, so repeated calls never stack them. Example: with
// MuiltFieldSort, SortFields [a, b] and SortValues ["asc", "DESC"], a gets "↓" and b gets "↑". The
// direction is compared without letter case, and a missing value counts as not "asc".
void TFrmDanJuTonJiBase::RefreshSortArrows()
{
    for (int i = 0; i < DbGrdEh1->columnCount(); ++i) {
        QString title = DbGrdEh1->columnTitle(i);
        title.remove(u'↑');
        title.remove(u'↓');
        const QString field = DbGrdEh1->column(i).fieldName;
        QString direction;
        bool sorted = false;
        if (Zbzd.SortType == MuiltFieldSort) {
            const int k = Zbzd.SortFields.indexOf(field);
            if (k >= 0) {
                sorted = true;
                direction = Zbzd.SortValues.value(k);
            }
        } else if (field == Zbzd.SortField) {
            sorted = true;
            direction = Zbzd.SortValue;
        }
        if (sorted)
            title += direction.toLower() == u"asc" ? u'↓' : u'↑';
        DbGrdEh1->setColumnTitle(i, title);
    }
}

// Reloads only when the sort actually changed and a result is loaded.
void TFrmDanJuTonJiBase::DbGrdEh1TitleBtnClick(const QString &fieldName)
{
    if (Zbzd.SetSort(fieldName) && hasResult())
        OpenDb();
}

void TFrmDanJuTonJiBase::btn2Click()
{
    // Copies the grid's current column order and widths into Zbzd first, so the dialog starts from
    // what is on screen.
    Zbzd.SetColSortandWidthFromDbGrd(DbGrdEh1);
    TFrmColInfoSet dialog(this);
    dialog.Lbzd = &Zbzd;
    dialog.ShowType = Xs;
    dialog.exec();
    if (!dialog.HasSave)
        return;
    Zbzd.FillDbgrdCol(DbGrdEh1);
    RefreshSortArrows();
    // New columns have no footers: put the totals back on the loaded result.
    if (hasResult())
        SetJieGuoCap();
}

void TFrmDanJuTonJiBase::btn9Click()
{
    // Does nothing without a row. A window opens only if the class makes a TFrmDanJuXinXiBase;
    // unique_ptr deletes it after ShowModal returns. lsh is read from the current row.
    if (!requireRows())
        return;
    const bool isShowModal = IniReadBool(QStringLiteral("IsShowModal"), DanJuXinXiSname, fIniFile, true);
    if (DanJuXinXiClass) {
        std::unique_ptr<QObject> made(DanJuXinXiClass->newInstance(Q_ARG(QWidget *, this)));
        if (auto *window = qobject_cast<TFrmDanJuXinXiBase *>(made.get())) {
            window->DanJuXianShiFangShi = djxsChaKan;
            window->fLSH = ClientDataSetZb->fieldValue(u"lsh").toString();
            window->CmdFormHwnd = handle();
            window->fIsShowModal = true;
            window->ChuShiZhi();
            window->ShowModal();
        }
    }
    // Whatever the entry window did to the setting, it keeps its old value.
    IniWriteBool(QStringLiteral("IsShowModal"), DanJuXinXiSname, isShowModal, fIniFile);
}
