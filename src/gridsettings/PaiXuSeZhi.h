#pragma once

#include "base/BaseForm.h"
#include "data/ZoCols.h"

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TMyStringGrid;

// The sort settings window: single-column sorting by title clicks, or
// multi-column sorting by an ordered list of columns with a direction each.
// The caller sets Lbzd, shows the window modally and reloads its data when
// HadSave is true. Columns are shown by caption and stored by field name;
// "保存" replaces SortType, SortFields and SortValues of the layout in place
// (SortField and SortValue belong to title clicks and are left alone).
//
// The window is 275 pixels high with single-column sorting and 540 with
// multi-column sorting, centred vertically over the main window each time.
//
// Object names:
//   pnl1        heading panel, lbl1 "排序设置"
//   RBtnDanLie  "单列排序", lbl2 its note
//   RBtnDuoLie  "多列排序", lbl3 its note
//   pnl2        the multi-column panel, enabled only with "多列排序":
//     lst1      the available columns (captions; never lxsBiYin columns)
//     btn1 ">>" adds the selected column, btn2 "<<" removes the selected sort row
//     StrGrd1   the sort list (TMyStringGrid): row 0 titles "列名", "排序方式";
//               rows 1.. caption and "升"/"降" (a pick list edits the direction)
//     btn3 "上移", btn4 "下移" move the selected sort row
//   btn5 "保存", btn6 "取消"
class TFrmPaiXuSeZhi : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmPaiXuSeZhi(QWidget *parent = nullptr);

    TCols_zo *Lbzd = nullptr; // the caller's layout, changed in place by "保存"
    bool HadSave = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // Panel enabled, height and vertical place follow the chosen sort type.
    void ApplyLayout();
    // Real rows of the sort list; the grid keeps one empty row when there are none.
    void setSortRowCount(int count);
    void moveSortRow(int from, int to);
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();

    QFrame *pnl1;
    QLabel *lbl1;
    QRadioButton *RBtnDanLie;
    QLabel *lbl2;
    QRadioButton *RBtnDuoLie;
    QLabel *lbl3;
    QFrame *pnl2;
    QListWidget *lst1;
    QPushButton *btn1;
    QPushButton *btn2;
    TMyStringGrid *StrGrd1;
    QPushButton *btn3;
    QPushButton *btn4;
    QPushButton *btn5;
    QPushButton *btn6;
    int m_sortRows = 0;
};
