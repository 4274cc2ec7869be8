// The document list: loading a page and the lines of the current document,
// paging, sorting and the column settings.

#include "DanJuGuanLiBase.h"

#include "DanJuGuanLiSql.h"
#include "controls/DataGrid.h"
#include "data/My_DlgBox.h"
#include "data/SuJuMuKuai.h"
#include "gridsettings/ColInfoSet.h"
#include "gridsettings/PaiXuSeZhi.h"
#include "platform/dataset/ClientDataSet.h"

#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {

// Tips shared by two buttons each: first page and home page, next page and last page.
const QString kFirstPage = QStringLiteral("当前已是第一页!");
const QString kLastPage = QStringLiteral("当前已是最后一页!");

// Whole numbers only: "3", not "3.0" or " 3x".
bool readWholeNumber(const QString &text, qint64 *value)
{
    // ok stays false unless the trimmed text is a whole base-10 number that fits a qint64. Callers
    // test the flag before they use the value.
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

bool TFrmDanJuGuanLiBase::LoadPage()
{
    // An empty key means no row is looked up again, so the cursor stays wherever setData leaves
    // it.
    return LoadPageKeeping(QString());
}

bool TFrmDanJuGuanLiBase::LoadPageKeeping(const QString &keepLsh)
{
    if (!Dm1)
        return false;
    // Both statements use the same filter, fSqlTiaoJian. The first gives the total of matching
    // records. The second gives the fRecordInAPage rows of page fCurrentPage.
    const QStringList sql{listCountSql(ZSt, fSqlTiaoJian),
                          listPageSql(Zbzd, ZSt, fSqlTiaoJian, fCurrentPage, fRecordInAPage)};
    QList<DataPacket> data;
    // On failure nothing here has changed yet. The paging buttons put fCurrentPage back, so the
    // page number still matches the shown rows.
    if (!Dm1->dmGetSj1(sql, data, 2) || data.size() != 2)
        return false;
    fRecordCount = qint32(data[0].value(0, u"jls").toLongLong());
    // This blocks Cds1CurrentChanged while rows are replaced and relocated, so no lines are
    // fetched for in-between rows. ShowLines(true) below loads them once.
    m_rowChangesOff = true;
    Cds1->setData(data[1]);
    Zbzd.FormatCds(Cds1);
    // After a refresh, the same note is selected again if it is still on this page.
    if (!keepLsh.isEmpty())
        Cds1->locate(u"lsh", {keepLsh});
    m_rowChangesOff = false;
    // The count comes first. For example, 120 records at 50 per page gives 3 pages for the status
    // line and the paging buttons.
    fPagesCount = listPageCount(fRecordCount, fRecordInAPage);
    WriteStatusLine();
    MarkTitles();
    ShowLines(true);
    return true;
}

void TFrmDanJuGuanLiBase::WriteStatusLine()
{
    lblZhuangTai->setText(
        listStatusLine(fRecordCount, fRecordInAPage, fPagesCount, fCurrentPage, Cds1->rowCount(), true));
}

void TFrmDanJuGuanLiBase::MarkTitles()
{
    const QString down = QStringLiteral("↓");
    const QString up = QStringLiteral("↑");
    auto arrow = [&](const QString &direction) {
        // Ascending gets the down arrow. Any other direction text, including an empty one, gets
        // the up arrow.
        return direction.compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0 ? down : up;
    };
    for (int i = 0; i < DbGrd1->columnCount(); ++i) {
        QString title = DbGrd1->columnTitle(i);
        // Old arrows are stripped first, so repeated calls never stack marks on a title.
        title.remove(down).remove(up);
        // Field names are compared with their letter case here.
        const QString field = DbGrd1->column(i).fieldName;
        if (Zbzd.SortType == SingleFieldSort) {
            if (field == Zbzd.SortField)
                title += arrow(Zbzd.SortValue);
        } else if (Zbzd.SortType == MuiltFieldSort) {
            // SortFields and SortValues are parallel lists: the position k of a field picks its
            // direction.
            const int k = int(Zbzd.SortFields.indexOf(field));
            if (k >= 0)
                title += arrow(Zbzd.SortValues.value(k));
        }
        DbGrd1->setColumnTitle(i, title);
    }
}

QString TFrmDanJuGuanLiBase::currentLsh() const
{
    // A negative record number means there is no current row, so no key is given.
    if (!Cds1->isActive() || Cds1->recNo() < 0)
        return QString();
    return Cds1->fieldValue(u"lsh").toString();
}

void TFrmDanJuGuanLiBase::Cds1CurrentChanged()
{
    if (!m_rowChangesOff)
        ShowLines(false);
}

void TFrmDanJuGuanLiBase::ShowLines(bool force)
{
    // With no lines table, a hidden lines grid or no data module, the lines and their cached key
    // are left as they are.
    if (CSt.isEmpty() || DbGrdCb->isHidden() || !Dm1)
        return;
    if (!Cds1->isActive() || Cds1->isEmpty()) {
        // No document, no lines: the lines of one that left the page go too.
        if (CdsCb->isActive())
            CdsCb->emptyDataSet();
        m_linesLsh.clear();
        m_linesLoaded = false;
        return;
    }
    const QString lsh = currentLsh();
    // Lines for the same note are fetched only once. LoadPage passes force to refetch even when
    // the key is unchanged.
    if (!force && m_linesLoaded && lsh == m_linesLsh)
        return;
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1({noteLinesSql(Cbzd, CSt, lsh)}, data, 2) || data.isEmpty()) {
        // Never leave another note's lines under this one.
        if (CdsCb->isActive())
            CdsCb->emptyDataSet();
        m_linesLsh.clear();
        m_linesLoaded = false;
        ShowTip(QStringLiteral("取得单据详情时出错！"));
        return;
    }
    CdsCb->setData(data.first());
    Cbzd.FormatCds(CdsCb);
    // The key and the flag are set only after a successful load, so a failed fetch is retried next
    // time.
    m_linesLsh = lsh;
    m_linesLoaded = true;
    SetHeJiRow();
}

// Paging.

void TFrmDanJuGuanLiBase::btnShangYiYeClick()
{
    if (fCurrentPage <= 1) {
        ShowTip(kFirstPage);
        return;
    }
    // LoadPage reads fCurrentPage, so the new page is set first and the old one is restored on
    // failure.
    --fCurrentPage;
    if (!LoadPage())
        ++fCurrentPage;
}

void TFrmDanJuGuanLiBase::btnXiaYiYeClick()
{
    // Without documents page 1 is the last one too.
    if (fCurrentPage >= fPagesCount) {
        ShowTip(kLastPage);
        return;
    }
    ++fCurrentPage;
    if (!LoadPage())
        --fCurrentPage;
}

void TFrmDanJuGuanLiBase::btnShouYeClick()
{
    if (fCurrentPage <= 1) {
        ShowTip(kFirstPage);
        return;
    }
    const qint32 old = fCurrentPage;
    fCurrentPage = 1;
    if (!LoadPage())
        fCurrentPage = old;
}

void TFrmDanJuGuanLiBase::btnWeiYeClick()
{
    if (fCurrentPage >= fPagesCount) {
        ShowTip(kLastPage);
        return;
    }
    const qint32 old = fCurrentPage;
    fCurrentPage = fPagesCount;
    if (!LoadPage())
        fCurrentPage = old;
}

void TFrmDanJuGuanLiBase::btnZhiDingYeClick()
{
    // With 0 pages this check does not apply, but the range check below then rejects every page.
    if (fPagesCount == 1) {
        ShowTip(QStringLiteral("共计仅有一页!"));
        return;
    }
    QString text;
    if (!InputText(QStringLiteral("请输入欲跳转的页"), text))
        return;
    qint64 page = 0;
    // For example, with 3 pages "2" passes, while "0", "4" and "2.5" get the tip.
    if (!readWholeNumber(text, &page) || page < 1 || page > fPagesCount) {
        ShowTip(QStringLiteral("输入的值应该为1到总页数之间!"));
        return;
    }
    const qint32 old = fCurrentPage;
    fCurrentPage = qint32(page);
    if (!LoadPage())
        fCurrentPage = old;
}

void TFrmDanJuGuanLiBase::btnMeiYeJiLuClick()
{
    QString text = QString::number(fRecordInAPage);
    if (!InputText(QStringLiteral("请输入每页欲显示记录数。")
                       + QStringLiteral("视电脑配置情况，建议取值1000以下。此值不宜过大，以免造成载入缓慢。"),
                   text))
        return;
    qint64 size = 0;
    // The upper bound keeps the qint32 cast below from wrapping.
    if (!readWholeNumber(text, &size) || size <= 0 || size > std::numeric_limits<qint32>::max()) {
        ShowTip(QStringLiteral("输入的值应该为大于0的整数!"));
        return;
    }
    fRecordInAPage = qint32(size);
    // The current page could lie past the new page count. For example, page 3 at 50 per page
    // becomes page 1 of 1 at 1000 per page.
    fCurrentPage = 1;
    LoadPage();
}

// Sorting.

void TFrmDanJuGuanLiBase::DbGrd1TitleClick(const QString &fieldName)
{
    switch (Zbzd.SortType) {
    case SingleFieldSort:
        // Single-field sort reloads whatever SetSort returns.
        Zbzd.SetSort(fieldName);
        LoadPage();
        break;
    case MuiltFieldSort:
        // Columns outside the sort list do nothing.
        if (Zbzd.SetSort(fieldName))
            LoadPage();
        break;
    default:
        // For an unknown sort type the tip shows and the page still reloads.
        ShowTip(QStringLiteral("出现程序错误，请和厂商联系。错误号：201010091033"));
        LoadPage();
        break;
    }
}

void TFrmDanJuGuanLiBase::btnPaiXuClick()
{
    TFrmPaiXuSeZhi dialog(this);
    // The dialog edits Zbzd through this pointer. The page reloads only when the dialog saved.
    dialog.Lbzd = &Zbzd;
    dialog.ShowModal();
    if (dialog.HadSave)
        LoadPage();
    // The caption is refreshed even without a save, matching whatever SortType Zbzd now holds.
    SetSortCaption();
}

void TFrmDanJuGuanLiBase::SetSortCaption()
{
    btnPaiXu->setText(Zbzd.SortType == MuiltFieldSort ? QStringLiteral("多列排序") : QStringLiteral("单列排序"));
}

void TFrmDanJuGuanLiBase::ColumnSettings(bool header)
{
    // true selects the header grid and its layout; false selects the lines grid and its layout.
    TCols_zo &layout = header ? Zbzd : Cbzd;
    DataGrid *grid = header ? DbGrd1 : DbGrdCb;
    // The layout takes the grid's current column order and widths first, so the dialog opens on
    // what is shown.
    layout.SetColSortandWidthFromDbGrd(grid);
    TFrmColInfoSet dialog(this);
    dialog.Lbzd = &layout;
    dialog.ShowType = Xs;
    dialog.exec();
    if (!dialog.HasSave)
        return;
    layout.FillDbgrdCol(grid);
    // The header grid gets its sort arrows marked again; the lines grid gets its total row set
    // again.
    if (header)
        MarkTitles();
    else
        SetHeJiRow();
}
