/*
 * Presents a ClientDataSet as a flat Qt table model: rows are the dataset's visible rows, columns
 * are its fields, and cells come from displayText and value. setDataSet links each dataset signal
 * to the matching model notification, so views follow the dataset without polling it.
 */
#include "DataSetModel.h"

#include "ClientDataSet.h"

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(ClientDataSet *dataSet)
{
    beginResetModel();
    // Connections to a previous dataset are dropped inside the reset, so its signals no longer
    // reach this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_connections << connect(dataSet, &ClientDataSet::modelReset, this, [this] {
            beginResetModel();
            endResetModel();
        });
        m_connections << connect(dataSet, &ClientDataSet::rowsAppended, this, [this](int first, int last) {
            // The rows are already in the dataset; announce them as a whole.
            beginInsertRows({}, first, last);
            endInsertRows();
        });
        m_connections << connect(dataSet, &ClientDataSet::rowRemoved, this, [this](int row) {
            beginRemoveRows({}, row, row);
            endRemoveRows();
        });
        m_connections << connect(dataSet, &ClientDataSet::valueChanged, this, [this](int row, int field) {
            const QModelIndex i = index(row, field);
            Q_EMIT dataChanged(i, i);
        });
        // Formats, labels and visibility change the header text and may change the text of every
        // cell, so all headers and all cells are reported changed.
        m_connections << connect(dataSet, &ClientDataSet::fieldsChanged, this, [this] {
            if (columnCount() > 0) {
                Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
                if (rowCount() > 0)
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            }
        });
        // The reset makes views drop their indexes into the dataset that is going away.
        m_connections << connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_connections.clear();
            endResetModel();
        });
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || !index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->displayText(index.row(), index.column());
    // EditRole gives the raw value, with NULL as an invalid QVariant; any other role gives
    // nothing.
    case Qt::EditRole:
        return m_dataSet->value(index.row(), index.column());
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_dataSet || role != Qt::DisplayRole)
        return {};
    // Vertical headers number the rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_dataSet->fieldCount())
        return {};
    return m_dataSet->field(section).label();
}
