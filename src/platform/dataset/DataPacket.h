#pragma once

#include "Decimal.h"
#include "FieldDef.h"

#include <QList>
#include <QVariant>

#include <optional>

// The data of a result set: fields and rows. This is what the data module
// hands to windows. Both lists are implicitly shared, so passing a packet
// around in the process costs nothing; the XML text is the form for files
// and for anything that must outlive the process.
struct DataPacket
{
    QList<FieldDef> fields;
    QList<QVariantList> rows;

    int fieldIndex(QStringView name) const; // without regard to case; -1 if none
    QVariant value(int row, QStringView fieldName) const;

    // XML form: field names, types and sizes, then the rows. Decimals, dates,
    // timestamps, NULLs, blobs and any Unicode text round-trip exactly.
    QString toXml() const;
    // A damaged or hostile text gives nullopt and the reason in `error`.
    static std::optional<DataPacket> fromXml(const QString &xml, QString *error = nullptr);

    friend bool operator==(const DataPacket &, const DataPacket &) = default;
};

// Turns a value of the given field type into its canonical text and back;
// used by the XML form and by anything that writes values out as text.
QString valueToText(FieldType type, const QVariant &value);
QVariant valueFromText(FieldType type, QStringView text, bool *ok);
