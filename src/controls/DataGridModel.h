#pragma once

#include "controls/DataGrid.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

class DataSetModel;

// The table model a DataGrid shows: one model column per grid column, each
// reading its field from the client dataset, one model row per visible
// dataset row. Structural changes come from the dataset's own model.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataGridModel(QObject *parent = nullptr);

    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const;

    void setColumns(const QList<DataGridColumn> &columns);
    const QList<DataGridColumn> &columns() const { return m_columns; }
    DataGridColumn &column(int index) { return m_columns[index]; }
    void setColumnTitle(int index, const QString &title);
    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }
    bool isCheckBox(int column) const;
    int fieldOf(int column) const; // dataset field index, -1 when the dataset lacks it

    // Called with true before rows are inserted, removed or reset, and with
    // false afterwards, so that the grid can tell these moves of the current
    // row from the user's.
    std::function<void(bool)> structureChanging;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resolveFields();
    void changing(bool on);

    DataSetModel *m_source;
    QPointer<ClientDataSet> m_dataSet;
    QList<DataGridColumn> m_columns;
    QList<int> m_fields;
    bool m_checkBoxes = true;
};
