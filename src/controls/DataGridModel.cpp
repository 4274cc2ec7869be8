/*
 * Adapts a DataSetModel, which it creates as its own child, into a table whose columns are the
 * grid's DataGridColumn list rather than the dataset's fields. m_fields maps each grid column to a
 * dataset field index; resolveFields rebuilds it whenever the columns or the source are reset, and
 * data() and the dataChanged relay both read through it. Each structural signal of the source is
 * forwarded as the matching begin/end call on this model. Each of these is wrapped in
 * changing(true) and changing(false), so the structureChanging callback sees every insert, remove
 * and reset.
 */
#include "controls/DataGridModel.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent), m_source(new DataSetModel(this))
{
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        changing(true);
        beginResetModel();
    });
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        // The field map is rebuilt only here, after the source already holds its new dataset and
        // before endResetModel, so views never read m_fields out of step with the rows.
        resolveFields();
        endResetModel();
        changing(false);
    });
    // Rows are flat, so the source's parent is dropped and the same first/last range is announced
    // under the root; rows here match the source's one for one.
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first, int last) {
        changing(true);
        beginInsertRows({}, first, last);
    });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] {
        endInsertRows();
        changing(false);
    });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        changing(true);
        beginRemoveRows({}, first, last);
    });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        changing(false);
    });
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // Source columns are dataset fields, so the changed range is turned into the span
                // of grid columns whose fields fall inside it. Example: fields [3, -1, 5, 2] and
                // source columns 2 to 3 changed: grid columns 0 and 3 match, so first is 0 and
                // last is 3, taking 1 and 2 along. If no column matches, nothing is emitted.
                int first = -1;
                int last = -1;
                for (int c = 0; c < m_fields.size(); ++c) {
                    const int f = m_fields.at(c);
                    if (f >= topLeft.column() && f <= bottomRight.column()) {
                        if (first < 0)
                            first = c;
                        last = c;
                    }
                }
                if (first >= 0)
                    Q_EMIT dataChanged(index(topLeft.row(), first), index(bottomRight.row(), last));
            });
}

void DataGridModel::changing(bool on)
{
    // The callback is optional; an empty std::function is skipped, so the model also works with no
    // grid listening.
    if (structureChanging)
        structureChanging(on);
}

void DataGridModel::setDataSet(ClientDataSet *dataSet)
{
    // m_dataSet has to be set before the source is, because the source's reset reaches
    // resolveFields, which looks the field names up in m_dataSet.
    m_dataSet = dataSet;
    m_source->setDataSet(dataSet); // resets through the source's signals
}

ClientDataSet *DataGridModel::dataSet() const
{
    return m_dataSet;
}

void DataGridModel::setColumns(const QList<DataGridColumn> &columns)
{
    // A new column list changes the column count, so a full reset is used, wrapped in the same
    // structureChanging bracket as a reset from the source.
    changing(true);
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
    changing(false);
}

void DataGridModel::setColumnTitle(int index, const QString &title)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_columns[index].title = title;
    // Only the title changes, so refreshing that one header section is enough; an out-of-range
    // index is ignored and emits nothing.
    Q_EMIT headerDataChanged(Qt::Horizontal, index, index);
}

void DataGridModel::setCheckBoxes(bool on)
{
    if (on == m_checkBoxes)
        return;
    m_checkBoxes = on;
    // The switch changes both DisplayRole and CheckStateRole of check-box columns, so every cell
    // is announced; with no rows or no columns there is no valid index to emit.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DataGridModel::isCheckBox(int column) const
{
    // A cell shows a box only when the model-wide switch is on and its own column asks for one; a
    // column out of range gives false.
    return m_checkBoxes && column >= 0 && column < m_columns.size() && m_columns.at(column).checkBox;
}

int DataGridModel::fieldOf(int column) const
{
    // QList::value gives -1 for a column outside the map, the same answer as for a field the
    // dataset lacks.
    return m_fields.value(column, -1);
}

void DataGridModel::resolveFields()
{
    // Rebuilt from scratch in column order, so afterwards m_fields has one entry per column; with
    // no dataset every entry is -1.
    m_fields.clear();
    for (const DataGridColumn &c : std::as_const(m_columns))
        m_fields << (m_dataSet ? m_dataSet->fieldIndex(c.fieldName) : -1);
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children. The count comes from the source, so it follows the dataset's
    // visible rows.
    return parent.isValid() ? 0 : m_source->rowCount();
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

namespace {

// Any alignment other than Right or Center becomes left; all of them are vertically centred.
Qt::Alignment toQt(DataGridColumn::Alignment a)
{
    switch (a) {
    case DataGridColumn::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case DataGridColumn::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// 1 checked, 0 unchecked, anything else (NULL included) undecided.
Qt::CheckState checkState(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Qt::PartiallyChecked;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? Qt::Checked : Qt::Unchecked;
    // A Decimal is checked only when its units equal Decimal::One and unchecked only when it is
    // zero; any other value is undecided.
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        if (d.units() == Decimal::One)
            return Qt::Checked;
        return d.isZero() ? Qt::Unchecked : Qt::PartiallyChecked;
    }
    // Other types go through their text: " 0 " trims to 0 and gives Unchecked, while "2" or "yes"
    // gives PartiallyChecked.
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (ok && n == 1)
        return Qt::Checked;
    if (ok && n == 0)
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

} // namespace

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    // Bounding the column by m_columns also bounds m_fields, since resolveFields keeps the two the
    // same length.
    if (!index.isValid() || !m_dataSet || index.column() >= m_columns.size())
        return {};
    const int field = m_fields.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Check-box cells leave DisplayRole empty, so only the box is painted, not the value's
        // text.
        if (field < 0 || isCheckBox(index.column()))
            return {};
        return m_dataSet->displayText(index.row(), field);
    case Qt::EditRole:
        // EditRole gives the raw dataset value, not its display text.
        return field < 0 ? QVariant() : m_dataSet->value(index.row(), field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(toQt(m_columns.at(index.column()).alignment));
    case Qt::CheckStateRole:
        if (field < 0 || !isCheckBox(index.column()))
            return {};
        // The state goes out as an int; CheckBoxDelegate turns it back into a Qt::CheckState with
        // toInt.
        return int(checkState(m_dataSet->value(index.row(), field)));
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    // Headers are always centred, whatever the alignment of the column's cells.
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    // Cells can be selected but are never editable or user-checkable through this model.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
