#pragma once

#include "base/BaseForm.h"
#include "data/ZoCols.h"

#include <QStringList>

class ClientDataSet;
class DataGrid;
class QFrame;
class QLabel;
class QTimer;

// Whether a table is one of the four word lists (khmc, spmc, xhgg, cydw).
bool isWordTable(const QString &table);
// Replaces a word list as a whole: the words in order, numbered 1, 2, 3 …
QStringList wordsSaveStatements(const QString &table, const QString &column, const QStringList &words);

// The editor of one common-word list (customer names, product names,
// models (型号规格) or units). The opener sets fTbName, fFieldName,
// fsql, the caption and Lbzd. The list is edited in a working copy and
// written back as a whole by "保存修改".
class TFrmCangYonCiGuanLi : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmCangYonCiGuanLi(QWidget *parent = nullptr);
    ~TFrmCangYonCiGuanLi() override;

    QString fTbName;    // the word table
    QString fFieldName; // its word column (named like the table)
    QString fsql;       // the load query
    TCols_zo Lbzd;      // the grid's columns

    ClientDataSet *Cds1; // the working copy
    DataGrid *DbGrd1;

    bool hasUnsavedChanges() const { return FHandChange; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void tmr1Timer();
    void btnUpClick();
    void btnDownClick();
    void btnDeleteClick();
    void btnAddClick();
    void btnSaveClick();
    // Exchanges the positions of two neighbouring rows.
    void SwapRows(int row, int other);
    void SetHandChange(bool changed);

    bool FHandChange = false;
    QLabel *lbl1;
    QFrame *pnl2;
    QTimer *tmr1;
};
