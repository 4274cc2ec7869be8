// Building grids from a layout, and reading them back into it.

#include "ZoCols.h"

#include "controls/DataGrid.h"
#include "controls/MyStringGrid2.h"

#include <QFontMetrics>

namespace {
constexpr int kRowNumberWidth = 51;
// Room around a cell's or a title's text.
constexpr int kTextPadding = 16;
}

void TCols_zo::FitWidthsToContent(const QFontMetrics &fm)
{
    for (TColInfo_zo &c : ColInfos) {
        // The longest the column usually holds: the default numbering rule's
        // "No." and up to twelve digits, a date, a date and time.
        QString sample;
        if (c.DbZdm.compare(QStringLiteral("DJBH"), Qt::CaseInsensitive) == 0)
            sample = QStringLiteral("No.000000000000");
        else if (c.Sjlx == sjlxRq)
            sample = QStringLiteral("0000-00-00");
        else if (c.Sjlx == sjlxRqsj)
            sample = QStringLiteral("0000-00-00 00:00:00");
        const int text = std::max(fm.horizontalAdvance(sample), fm.horizontalAdvance(c.CxXsm + u'↓'));
        c.Lk = std::max(c.Lk, text + kTextPadding);
    }
}

void TCols_zo::FillDbgrdCol(DataGrid *DbGrd) const
{
    QList<DataGridColumn> columns;
    for (const TColInfo_zo &c : ColInfos) {
        DataGridColumn g;
        g.fieldName = c.DbZdm;
        g.title = c.CxXsm;
        g.width = c.Lk;
        g.alignment = DataGridColumn::Alignment(c.Dqfs);
        g.checkBox = c.Sjlx == sjlxLj;
        g.visible = c.XSFS == lxsXianShi || c.XSFS == lxsBiXian;
        columns << g;
    }
    DbGrd->setColumns(columns);
    DbGrd->setFrozenColumnCount(FSuoDinLieSu);
}

void TCols_zo::SetColSortandWidthFromDbGrd(const DataGrid *aDbGrd)
{
    QStringList order;
    for (const DataGridColumn &g : aDbGrd->columnsInDisplayOrder()) {
        order << g.fieldName;
        const int c = IndexOfDbZdm(g.fieldName);
        if (c >= 0)
            ColInfos[c].Lk = g.width;
    }
    SetSortFromStrLst(order);
}

void TCols_zo::FillStrGrdCol(TMyStringGrid2 *StrGrd1) const
{
    const bool wasVisible = StrGrd1->isVisible();
    StrGrd1->setVisible(false);
    QList<const TColInfo_zo *> shown;
    for (const TColInfo_zo &c : ColInfos) {
        if (c.TXfs == ltxTianXie || c.TXfs == ltxBiTian)
            shown << &c;
    }
    // The grid keeps at least two columns: the row numbers and one more.
    StrGrd1->setColCount(std::max<int>(2, int(shown.size()) + 1));
    StrGrd1->setColWidth(0, kRowNumberWidth);
    for (int i = 0; i < shown.size(); ++i) {
        const int col = i + 1;
        StrGrd1->setCell(col, 0, shown[i]->CxXsm);
        StrGrd1->setColWidth(col, shown[i]->Lk);
        StrGrd1->setColAlignment(col, shown[i]->Dqfs);
    }
    if (shown.isEmpty())
        StrGrd1->setCell(1, 0, QString());
    StrGrd1->setVisible(wasVisible);
}

void TCols_zo::SetColSortAndWidthFromStrGrd(const TMyStringGrid2 *aStrGrd)
{
    for (int col = 0; col < aStrGrd->colCount(); ++col) {
        const int c = IndexOfCxXsm(aStrGrd->cell(col, 0));
        if (c >= 0)
            ColInfos[c].Lk = aStrGrd->colWidth(col);
    }
}
