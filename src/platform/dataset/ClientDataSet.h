#pragma once

#include "DataPacket.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>

class FilterExpression;

// An in-memory result set: typed fields, rows of values, a current row, an
// optional filter, and display formats. Windows load the packets the data
// module returns into one of these and show it through DataSetModel.
//
// Row numbers in this interface are positions among the visible rows (the
// rows that pass the filter), 0-based. NULL is an invalid QVariant.
class ClientDataSet : public QObject
{
    Q_OBJECT
public:
    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    // The data as a packet; copying a packet is cheap (shared until written).
    DataPacket data() const { return m_data; }
    void setData(const DataPacket &packet);
    bool setXmlData(const QString &xml, QString *error = nullptr);
    QString xmlData() const { return m_data.toXml(); }
    void close(); // drops fields and rows
    bool isActive() const { return m_active; }

    // Structure.
    const QList<FieldDef> &fields() const { return m_data.fields; }
    int fieldCount() const { return int(m_data.fields.size()); }
    int fieldIndex(QStringView name) const; // without regard to case; -1 if none
    const FieldDef &field(int index) const { return m_data.fields.at(index); }
    void setDisplayFormat(int field, const QString &format);
    void setDisplayLabel(int field, const QString &label);
    void setFieldVisible(int field, bool visible);
    // Replaces the fields and empties the rows (an empty dataset of that shape).
    void createDataSet(const QList<FieldDef> &fields);

    // Rows.
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    QVariant value(int row, int field) const;
    QVariant value(int row, QStringView fieldName) const;
    QString displayText(int row, int field) const;
    void setValue(int row, int field, const QVariant &value);
    int appendRow(const QVariantList &values); // returns the new row's position, -1 if filtered out
    void removeRow(int row);
    void emptyDataSet();
    // Orders all rows (filtered out ones too) with a strict weak ordering.
    void sortRows(const std::function<bool(const QVariantList &, const QVariantList &)> &less);
    // Sum of a numeric field over the visible rows, exact for Decimal and Integer.
    Decimal sum(int field) const;

    // Cursor.
    int recNo() const { return m_current; } // -1 when empty
    void setRecNo(int row);
    void first() { setRecNo(0); }
    void last() { setRecNo(rowCount() - 1); }
    bool next();  // false at the end
    bool eof() const { return m_eof; }
    QVariant fieldValue(QStringView fieldName) const; // of the current row
    void setFieldValue(QStringView fieldName, const QVariant &value);

    // Filter: comparisons of fields with literals joined by and/or/not, e.g.
    // "xsje <> 0", "khmc = 'x' and yx = 1". An invalid text gives false and
    // leaves the filter as it was.
    bool setFilter(const QString &expression, QString *error = nullptr);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    enum LocateOption { NoOption = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    // Fields separated by ";"; moves the cursor to the first match.
    bool locate(QStringView fieldNames, const QVariantList &values, LocateOptions options = NoOption);

Q_SIGNALS:
    void modelReset();              // data, fields or filter replaced
    void rowsAppended(int first, int last);
    void rowRemoved(int row);
    void valueChanged(int row, int field);
    void fieldsChanged();           // display formats, labels, visibility
    void currentChanged(int row);

private:
    int sourceRow(int row) const;
    void rebuildView();
    void clampCurrent();

    DataPacket m_data;
    bool m_active = false;
    QString m_filterText;
    std::shared_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    QList<int> m_view; // visible source rows when filtered
    int m_current = -1;
    bool m_eof = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClientDataSet::LocateOptions)
