#pragma once

#include "data/ZoCols.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QSpinBox;
class TMyStringGrid;

// Which mode of a column the window edits: Tx the fill mode of the entry
// grid, Xs the display mode of a data grid.
enum TSetType { Tx, Xs };

// The column settings window: reorder the columns of one layout, change their
// alignment, switch them shown/hidden (Xs) or filled/not filled (Tx), and set
// the number of locked columns (Xs). The caller sets Lbzd, ShowType and
// HasSave, calls exec(), and rebuilds its grid when HasSave is true; the
// layout is changed in place only by "保存当前设置".
//
// Object names:
//   lbl1     heading "列显示设置"
//   StrGrd1  the list (TMyStringGrid): 序号, 列名, 对齐方式, 是否显示/是否填写;
//            row 0 holds the titles, rows 1.. the listed columns
//   lbl2     "左侧锁定列"      se1  its number box (QSpinBox, 0 to 4); both Xs only
//   btn1     "向上移动"        btn2  "向下移动"
//   btn3     "切换对齐方式"    btn4  "切换是否显示" / "切换是否填写"
//   btn5     "保存当前设置"    btn6  "取消不作保存"
class TFrmColInfoSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmColInfoSet(QWidget *parent = nullptr);

    TCols_zo *Lbzd = nullptr; // the caller's layout, edited in place
    TSetType ShowType = Xs;
    bool HasSave = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // Whether the layout column takes part in the list in the current mode.
    bool isListed(const TColInfo_zo &col) const;
    // Row of the grid that is selected and holds a column; 0 when none.
    int selectedRow() const;
    void moveRow(int from, int to);
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();

    TMyStringGrid *StrGrd1;
    QLabel *lbl1;
    QLabel *lbl2;
    QSpinBox *se1;
    QPushButton *btn1;
    QPushButton *btn2;
    QPushButton *btn3;
    QPushButton *btn4;
    QPushButton *btn5;
    QPushButton *btn6;
    // For each list row (index 0 is row 1) the layout column it came from,
    // so that rows stay tied to their columns even when captions repeat.
    QList<int> m_rowSource;
};
