#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class ClientDataSet;

// A read-only table model over a client dataset: one model column per field,
// one model row per visible dataset row. Qt::DisplayRole gives the text as
// the field's display format shows it, Qt::EditRole the raw value.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<ClientDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
};
