#pragma once

#include "notes/DanJuXinXiBase.h"
#include "notes/SonHuoDanSql.h"

class QAction;
class QComboBox;
class QDateEdit;
class QMenu;
class TMyStringGrid2;
enum class EditStyle : int;

// The delivery-note entry window (caption "送货单据信息"): header fields, the
// line grid with its rounding and sums, the checks and the statements that
// store a note.
//
// Object names: EdtDanJuBianHao (21), EdtDinDanHao (20), DtpYeWuRiQi,
// CbbJinSouRen (10), CbbKeHuMinCen (20), EdtDanJuJinE, ChkYiRuZang,
// EdtBeiZu (100), StrGrd1; the hidden word lists CbbSangPinMinCen,
// CbbXinHaoGuiGe, CbbDanWei; the buttons btnLieSeZhi ">", btnJiaHang "+",
// btnJianHang "-"; the grid's popup menu pm1 with N1 "删除当前行" and
// N2 "追加一行". The base adds the buttons and check boxes of every
// document window (see TFrmDanJuXinXiBase).
class TFrmSonHuoDanXinXi : public TFrmDanJuXinXiBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmSonHuoDanXinXi(QWidget *parent = nullptr);
    ~TFrmSonHuoDanXinXi() override;

    void ChuShiZhi() override;
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    bool SetSaveSql(QStringList &SqlArr) override;
    void SetCmdSql(QStringList &SqlArr) override;
    void ChuShiUi() override;
    void SetSelfReadOnly() override;
    void DelSelfText() override;

    QString TooLongText() const override;

protected:
    void FormCloseSelf() override;
    void AfterDeferredStart() override;
    // The note's content: header fields and the grid's cells, not the
    // window's own settings (next start, keep adding).
    QStringList inputState() const override;

private:
    // The grid column whose title (row 0) is the text; -1 when none.
    int GridCol(const QString &title) const;
    // Builds the grid's columns from the line layout, each text column held
    // to the length of its database column.
    void FillGridColumns();
    // The header as it will be stored, and the texts of the lines with
    // their grid rows (numbers left out).
    TShdZbSql HeaderForSave() const;
    QList<TShdCbSql> LineTextsForSave(QList<int> *rows) const;
    // Cell logic when the current cell is about to move to column ACol.
    void StrGrd1SelectCell(int ACol, int ARow, bool &CanSelect);
    void CellLogic(int ACol);
    // Rounds price and quantity of a row and computes its amount; a row
    // without a product name loses its numbers.
    void FormatRow(int row);
    void UpdateTotal();
    // Leaving the grid: the current row is finished and the total current.
    void StrGrd1Exit();
    void MoveToJinE();
    void StrGrd1KeyPress(int &key, Qt::KeyboardModifiers modifiers);
    void StrGrd1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void StrGrd1GetEditStyle(int ACol, int ARow, EditStyle &style);
    void StrGrd1GetPickListitems(int ACol, int ARow, QStringList &items);
    void FocusCell(int col, int row);

    void btnLieSeZhiClick();
    void btnJiaHangClick();
    void btnJianHangClick();
    void N1Click(); // 删除当前行
    void N2Click(); // 追加一行

    bool isViewMode() const;

public:
    QLineEdit *EdtDanJuBianHao;
    QLineEdit *EdtDinDanHao;
    QDateEdit *DtpYeWuRiQi;
    QComboBox *CbbJinSouRen;
    QComboBox *CbbKeHuMinCen;
    QLineEdit *EdtDanJuJinE;
    QCheckBox *ChkYiRuZang;
    QLineEdit *EdtBeiZu;
    TMyStringGrid2 *StrGrd1;
    QComboBox *CbbSangPinMinCen;
    QComboBox *CbbXinHaoGuiGe;
    QComboBox *CbbDanWei;
    QPushButton *btnLieSeZhi;
    QPushButton *btnJiaHang;
    QPushButton *btnJianHang;
    QMenu *pm1;
    QAction *N1;
    QAction *N2;

private:
    // Off while the column settings window is open.
    bool m_cellLogicOn = true;
};

// Whether the entry window should open as a dialog next time (the
// "IsShowModal" setting of the open account set, default true).
bool ShdXxIsShowModal();

// Opens the entry window for the note with serial number lsh (empty for a
// new note) in a display mode (1 view, 2 add, 3 add from a copy, 4 change),
// telling the window `opener` (a TFrmBase handle, 0 for none) about changes.
// Modal: returns after the window closed, with its result. As a tab: the
// window becomes a tabbed child of the main window (shown alone when there
// is none), deletes itself when closed, and is returned at once.
int ShowSonHuoDanXinXiModal(quint8 mode, const QString &lsh, quintptr opener, QWidget *parent = nullptr);
TFrmSonHuoDanXinXi *OpenSonHuoDanXinXiTab(quint8 mode, const QString &lsh, quintptr opener);
