// The line grid of the delivery-note entry window: rounding and sums as
// cells are left, rows, pick lists, keys and the right click.

#include "SonHuoDanXinXi.h"

#include "controls/InplaceEditListMy.h"
#include "controls/MyStringGrid2.h"
#include "data/My_WenBenCuLi.h"
#include "notes/SonHuoDanJiSuan.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kSpmc = QStringLiteral("商品名称");
const QString kXhgg = QStringLiteral("型号规格");
const QString kDw = QStringLiteral("单位");
const QString kDj = QStringLiteral("单价");
const QString kSl = QStringLiteral("数量");
const QString kJe = QStringLiteral("金额");

QStringList items(const QComboBox *box)
{
    QStringList list;
    list.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Writes a cell only when its text changes, so the editor is not reloaded for nothing.
void putCell(TMyStringGrid2 *grid, int col, int row, const QString &text)
{
    if (col >= 1 && grid->cell(col, row) != text)
        grid->setCell(col, row, text);
}

} // namespace

int TFrmSonHuoDanXinXi::GridCol(const QString &title) const
{
    for (int col = 1; col < StrGrd1->colCount(); ++col) {
        if (StrGrd1->cell(col, 0) == title)
            return col;
    }
    return -1;
}

void TFrmSonHuoDanXinXi::FillGridColumns()
{
    Cbzd.FillStrGrdCol(StrGrd1);
    for (int col = 1; col < StrGrd1->colCount(); ++col) {
        const int li = Cbzd.IndexOfCxXsm(StrGrd1->cell(col, 0));
        StrGrd1->setColMaxLength(col, li >= 0 ? ShdFieldLength(Cbzd.ColInfos[li].DbZdm) : 0);
    }
}

void TFrmSonHuoDanXinXi::StrGrd1SelectCell(int ACol, int, bool &CanSelect)
{
    CanSelect = true;
    if (m_cellLogicOn)
        CellLogic(ACol);
}

void TFrmSonHuoDanXinXi::CellLogic(int ACol)
{
    // Editing follows the target column: read-only columns (the amount) take no editor.
    bool editable = !isViewMode();
    if (editable) {
        const int li = Cbzd.IndexOfCxXsm(StrGrd1->cell(ACol, 0));
        if (li >= 0 && Cbzd.ColInfos[li].SFZD)
            editable = false;
    }
    TCustomGridMy::Options options = StrGrd1->options();
    options.setFlag(TCustomGridMy::goEditing, editable);
    if (options != StrGrd1->options())
        StrGrd1->setOptions(options);

    const int col = StrGrd1->col();
    const int row = StrGrd1->row();
    putCell(StrGrd1, col, row, StrGrd1->cell(col, row).trimmed());
    FormatRow(row);
    UpdateTotal();
}

void TFrmSonHuoDanXinXi::FormatRow(int row)
{
    const int djCol = GridCol(kDj);
    const int slCol = GridCol(kSl);
    const int jeCol = GridCol(kJe);
    const int spmcCol = GridCol(kSpmc);
    if (spmcCol < 0 || StrGrd1->cell(spmcCol, row).trimmed().isEmpty()) {
        putCell(StrGrd1, djCol, row, QString());
        putCell(StrGrd1, slCol, row, QString());
        putCell(StrGrd1, jeCol, row, QString());
        return;
    }
    const TShdLineTexts line =
        FormatLine(djCol > 0 ? StrGrd1->cell(djCol, row) : QString(), slCol > 0 ? StrGrd1->cell(slCol, row) : QString(),
                   XtszInfo.DanJiaXiaoSu, XtszInfo.SuLiangXiaoSu, XtszInfo.JinEXiaoSu);
    putCell(StrGrd1, djCol, row, line.Dj);
    putCell(StrGrd1, slCol, row, line.Sl);
    putCell(StrGrd1, jeCol, row, line.Je);
}

void TFrmSonHuoDanXinXi::UpdateTotal()
{
    const int jeCol = GridCol(kJe);
    QStringList amounts;
    if (jeCol > 0) {
        for (int row = 1; row < StrGrd1->rowCount(); ++row)
            amounts << StrGrd1->cell(jeCol, row);
    }
    // A total beyond the range shows nothing rather than a wrong number;
    // saving then refuses the note.
    const std::optional<Decimal> total = SumAmounts(amounts);
    EdtDanJuJinE->setText(total ? FormatNum(XtszInfo.JinEXiaoSu, *total) : QString());
}

void TFrmSonHuoDanXinXi::StrGrd1Exit()
{
    // A viewed note stays exactly as stored.
    if (isViewMode())
        return;
    CellLogic(StrGrd1->col());
    StrGrd1->setOptions(StrGrd1->options() & ~TCustomGridMy::Options(TCustomGridMy::goAlwaysShowEditor));
    MoveToJinE();
}

void TFrmSonHuoDanXinXi::MoveToJinE()
{
    const int jeCol = GridCol(kJe);
    if (jeCol > 0)
        StrGrd1->setCurrentCell(jeCol, StrGrd1->row(), false);
}

void TFrmSonHuoDanXinXi::StrGrd1KeyPress(int &key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        key = Qt::Key_Tab;
}

void TFrmSonHuoDanXinXi::StrGrd1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    // The popup menu acts on the row under the mouse: select its cell first,
    // as a left click there would.
    if (button != Qt::RightButton)
        return;
    const QPoint cell = StrGrd1->mouseToCell(QPoint(x, y));
    if (cell.x() >= StrGrd1->fixedCols() && cell.y() >= StrGrd1->fixedRows())
        StrGrd1->setCurrentCell(cell.x(), cell.y());
}

void TFrmSonHuoDanXinXi::StrGrd1GetEditStyle(int ACol, int, EditStyle &style)
{
    const QString title = StrGrd1->cell(ACol, 0);
    style = (title == kSpmc || title == kXhgg || title == kDw) ? EditStyle::PickList : EditStyle::Simple;
}

void TFrmSonHuoDanXinXi::StrGrd1GetPickListitems(int ACol, int, QStringList &list)
{
    const QString title = StrGrd1->cell(ACol, 0);
    if (title == kSpmc)
        list = items(CbbSangPinMinCen);
    else if (title == kXhgg)
        list = items(CbbXinHaoGuiGe);
    else if (title == kDw)
        list = items(CbbDanWei);
}

void TFrmSonHuoDanXinXi::FocusCell(int col, int row)
{
    // The refused cell is selected with its editor open, so typing goes
    // straight into it: the cell logic sets editing for its column, and the
    // editor, dropped when the save left the grid, is shown again.
    StrGrd1->setFocus();
    if (col > 0)
        StrGrd1->setCurrentCell(col, row);
    StrGrd1->setOptions(StrGrd1->options() | TCustomGridMy::goAlwaysShowEditor);
    StrGrd1->showEditor();
    if (TInplaceEditListMy *editor = StrGrd1->inplaceEditor(); editor && editor->isVisible()) {
        editor->setFocus();
        editor->selectAll();
    }
}

void TFrmSonHuoDanXinXi::btnJiaHangClick()
{
    if (!isViewMode())
        StrGrd1->setRowCount(StrGrd1->rowCount() + 1);
}

void TFrmSonHuoDanXinXi::N2Click()
{
    StrGrd1->setRowCount(StrGrd1->rowCount() + 1);
}

void TFrmSonHuoDanXinXi::btnJianHangClick()
{
    if (isViewMode() || StrGrd1->rowCount() <= 3)
        return;
    StrGrd1->setRowCount(StrGrd1->rowCount() - 1);
    UpdateTotal();
}

void TFrmSonHuoDanXinXi::N1Click()
{
    const int last = StrGrd1->rowCount() - 1;
    const int current = StrGrd1->row();
    if (last <= 1) {
        // The only line is emptied: the grid keeps its title row and one line.
        for (int col = 1; col < StrGrd1->colCount(); ++col)
            putCell(StrGrd1, col, 1, QString());
    } else {
        for (int row = current; row < last; ++row)
            StrGrd1->setRowStrings(row, StrGrd1->rowStrings(row + 1));
        StrGrd1->setRowCount(last);
    }
    UpdateTotal();
}
