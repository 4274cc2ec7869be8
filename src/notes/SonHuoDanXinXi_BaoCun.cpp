// The save path of the delivery-note entry window: the checks, remembering
// new words, and the statements that store the note.

#include "SonHuoDanXinXi.h"

#include "controls/MyStringGrid2.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "notes/SonHuoDanJiSuan.h"
#include "notes/SonHuoDanSql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

constexpr int kPermissionNone = 2;

const QString kSpmc = QStringLiteral("商品名称");
const QString kXhgg = QStringLiteral("型号规格");
const QString kDw = QStringLiteral("单位");
const QString kDj = QStringLiteral("单价");
const QString kSl = QStringLiteral("数量");
const QString kJe = QStringLiteral("金额");
const QString kBz = QStringLiteral("备注");

// A column of -1 (no such title, as GridCol returns) or 0 (the fixed column) reads as an empty
// text, so a line layout without a column behaves as if its cells were blank.
QString cellOf(const TMyStringGrid2 *grid, int col, int row)
{
    return col > 0 ? grid->cell(col, row) : QString();
}

} // namespace

// Checks run in order (header, then each line, then the total), and the first failure shows a tip,
// focuses the field and returns false; remembered words are written only once every check has
// passed.
bool TFrmSonHuoDanXinXi::BeforeSaveCheck()
{
    TrimAllText(this);
    // The row being edited is rounded and the total made current.
    StrGrd1Exit();
    // Spaces are removed anywhere in the number, not only at its ends: "SH 001" becomes "SH001".
    QString number = EdtDanJuBianHao->text();
    number.removeIf([](QChar c) { return c.isSpace(); });
    EdtDanJuBianHao->setText(number);
    // Row 0 holds the titles and column 0 is fixed, so both loops start at 1; a cell of only
    // spaces becomes empty here, which can turn its row into an empty row below.
    for (int row = 1; row < StrGrd1->rowCount(); ++row) {
        for (int col = 1; col < StrGrd1->colCount(); ++col) {
            const QString text = StrGrd1->cell(col, row);
            if (text != text.trimmed())
                StrGrd1->setCell(col, row, text.trimmed());
        }
    }

    if (EdtDanJuBianHao->text().isEmpty()) {
        ShowTip(QStringLiteral("单据编号不能为空！"));
        return false;
    }
    if (CbbJinSouRen->currentText().isEmpty()) {
        ShowTip(QStringLiteral("经手人不能为空！"));
        CbbJinSouRen->setFocus();
        return false;
    }
    if (CbbKeHuMinCen->currentText().isEmpty()) {
        ShowTip(QStringLiteral("客户名称不能为空！"));
        CbbKeHuMinCen->setFocus();
        return false;
    }

    QStringList words;
    if (XtszInfo.ZiDonJiKeHu)
        words << RememberWordSql(QStringLiteral("khmc"), CbbKeHuMinCen->currentText());

    const int spmcCol = GridCol(kSpmc);
    const int xhggCol = GridCol(kXhgg);
    const int dwCol = GridCol(kDw);
    const int djCol = GridCol(kDj);
    const int slCol = GridCol(kSl);
    const int jeCol = GridCol(kJe);
    bool anyLine = false;
    // A row is skipped only when every cell from column 1 on is empty; a row holding just a unit
    // or a remark must still have a product name.
    for (int row = 1; row < StrGrd1->rowCount(); ++row) {
        bool empty = true;
        for (int col = 1; col < StrGrd1->colCount() && empty; ++col)
            empty = StrGrd1->cell(col, row).isEmpty();
        if (empty)
            continue;
        anyLine = true;
        if (cellOf(StrGrd1, spmcCol, row).isEmpty()) {
            ShowTip(QStringLiteral("商品名称不能为空!"));
            FocusCell(spmcCol, row);
            return false;
        }
        // An empty or non-numeric quantity gives no value; "0" and "-2" are numbers but are
        // refused too.
        const std::optional<Decimal> sl = CellNumber(cellOf(StrGrd1, slCol, row));
        if (!sl || *sl <= Decimal()) {
            ShowTip(QStringLiteral("数量应该为大于0的数字!"));
            FocusCell(slCol, row);
            return false;
        }
        // A price that is not a number was kept as typed; it must not be
        // stored as 0.
        if (!CellNumber(cellOf(StrGrd1, djCol, row))) {
            ShowTip(QStringLiteral("单价应该为数字!"));
            FocusCell(djCol, row);
            return false;
        }
        // The amount is worked out again from price and quantity; if that fails, or if the row's
        // logic left the amount cell empty, the line is out of range, and focus goes to the price.
        if (!LineAmount(cellOf(StrGrd1, djCol, row), cellOf(StrGrd1, slCol, row), XtszInfo.JinEXiaoSu) ||
            cellOf(StrGrd1, jeCol, row).isEmpty()) {
            ShowTip(QStringLiteral("金额超出范围!"));
            FocusCell(djCol, row);
            return false;
        }
        if (XtszInfo.ZiDonJiPinMin)
            words << RememberWordSql(QStringLiteral("spmc"), cellOf(StrGrd1, spmcCol, row));
        if (XtszInfo.ZiDonJiXinHao)
            words << RememberWordSql(QStringLiteral("xhgg"), cellOf(StrGrd1, xhggCol, row));
        if (XtszInfo.ZiDonJiDanWei)
            words << RememberWordSql(QStringLiteral("cydw"), cellOf(StrGrd1, dwCol, row));
    }
    // Reached when every data row was empty, so no checked line exists.
    if (!anyLine) {
        StrGrd1->setFocus();
        ShowTip(QStringLiteral("至少有一条送货记录!"));
        return false;
    }
    // UpdateTotal leaves this field empty when the sum is beyond the range, which is refused here.
    if (!CellNumber(EdtDanJuJinE->text()) || EdtDanJuJinE->text().isEmpty()) {
        ShowTip(QStringLiteral("单据金额超出范围!"));
        return false;
    }

    // Words the lists refuse are left out; the outcome does not stop the
    // save, and the words stay remembered even if the save then fails.
    words.removeAll(QString());
    if (!words.isEmpty()) {
        QString ignored;
        // The error text lands in a local that is dropped.
        Dm1->dmExcSql2(words, std::nullopt, ignored, TCommandInfo(-1), kPermissionNone);
    }
    return true;
}

bool TFrmSonHuoDanXinXi::SetSaveSql(QStringList &SqlArr)
{
    // Cleared first, so every failure below returns an empty list.
    SqlArr.clear();
    const quint8 mode = DanJuXianShiFangShi;
    if (mode != djxsTianJia && mode != djxsFuZhiTianJia && mode != djxsXiuGai) {
        ShowTip(QStringLiteral("传入参数错误，无法获得sql！"));
        return false;
    }

    // The header texts and the line texts come from the same helpers TooLongText uses; only the
    // numbers are read here, from the cells that BeforeSaveCheck already rounded.
    TShdZbSql zb = HeaderForSave();
    const std::optional<Decimal> djje = CellNumber(EdtDanJuJinE->text());
    // Nothing that is not an exact number reaches a statement: a note that
    // cannot be written whole is not written at all.
    if (!djje) {
        ShowTip(QStringLiteral("设置sql语句失败！") + QStringLiteral("单据金额不是数字：") + EdtDanJuJinE->text());
        return false;
    }
    zb.Djje = *djje;

    const int djCol = GridCol(kDj);
    const int slCol = GridCol(kSl);
    const int jeCol = GridCol(kJe);
    QList<int> rows;
    // lines and rows stay parallel: rows.at(i) is the grid row of lines[i]. With names in rows 1
    // and 3 only, rows is {1, 3}, and a bad number in the second line is reported as row 3.
    QList<TShdCbSql> lines = LineTextsForSave(&rows);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TShdCbSql &line = lines[i];
        const int row = rows.at(i);
        const std::optional<Decimal> dj = CellNumber(cellOf(StrGrd1, djCol, row));
        const std::optional<Decimal> sl = CellNumber(cellOf(StrGrd1, slCol, row));
        const std::optional<Decimal> je = CellNumber(cellOf(StrGrd1, jeCol, row));
        if (!dj || !sl || !je) {
            ShowTip(QStringLiteral("设置sql语句失败！") + QStringLiteral("第") + QString::number(row) +
                    QStringLiteral("行的单价、数量或金额不是数字。"));
            return false;
        }
        line.Dj = *dj;
        line.Sl = *sl;
        line.Je = *je;
    }

    const TShdXiaoSu xiaoSu{XtszInfo.DanJiaXiaoSu, XtszInfo.SuLiangXiaoSu, XtszInfo.JinEXiaoSu};
    // The first argument is true for both add modes and false for a change, which stores under the
    // note's serial fLSH.
    SqlArr = ShdSaveSql(mode != djxsXiuGai, zTbName, cTbName, fLSH, zb, lines, xiaoSu);
    return true;
}

TShdZbSql TFrmSonHuoDanXinXi::HeaderForSave() const
{
    // Djje is left unset here; SetSaveSql fills it from the total field.
    TShdZbSql zb;
    zb.Djbh = EdtDanJuBianHao->text();
    zb.Ddh = EdtDinDanHao->text();
    zb.Khmc = CbbKeHuMinCen->currentText();
    zb.Jsr = CbbJinSouRen->currentText();
    zb.Ywrq = DtpYeWuRiQi->date();
    // The recorder is the signed-in user, not a field of the window.
    zb.Lry = CurrentUser.Name;
    zb.Bz = EdtBeiZu->text();
    return zb;
}

QList<TShdCbSql> TFrmSonHuoDanXinXi::LineTextsForSave(QList<int> *rows) const
{
    const int spmcCol = GridCol(kSpmc);
    const int xhggCol = GridCol(kXhgg);
    const int dwCol = GridCol(kDw);
    const int bzCol = GridCol(kBz);
    QList<TShdCbSql> lines;
    for (int row = 1; row < StrGrd1->rowCount(); ++row) {
        TShdCbSql line;
        line.Spmc = cellOf(StrGrd1, spmcCol, row);
        // Rows without a product name are dropped whatever else they hold; rows must not be null,
        // as each kept line appends its grid row to it.
        if (line.Spmc.isEmpty())
            continue;
        line.Xhgg = cellOf(StrGrd1, xhggCol, row);
        line.Dw = cellOf(StrGrd1, dwCol, row);
        line.Bz = cellOf(StrGrd1, bzCol, row);
        lines << line;
        *rows << row;
    }
    return lines;
}

QString TFrmSonHuoDanXinXi::TooLongText() const
{
    QList<int> rows;
    const QList<TShdCbSql> lines = LineTextsForSave(&rows);
    // The tip's row numbers come from the same rows list as the save, so they match the grid.
    return ShdTooLongText(HeaderForSave(), lines, rows);
}

void TFrmSonHuoDanXinXi::SetCmdSql(QStringList &SqlArr)
{
    // In change mode the refresh uses the note's own serial; in both add modes LshPlaceholder() is
    // passed instead.
    SqlArr = {ShdRefreshSql(Zbzd.GetSql(), zStName, DanJuXianShiFangShi == djxsXiuGai ? fLSH : LshPlaceholder())};
}
