#pragma once

#include <QString>
#include <QStringView>

enum class FieldType : quint8 {
    String,
    Integer,  // 64-bit whole number (qint64 in the QVariant)
    Decimal,  // exact, four places (Decimal in the QVariant)
    Float,    // double
    Boolean,
    Date,     // QDate
    Time,     // QTime
    DateTime, // QDateTime, local time
    Blob,     // QByteArray
};

QString fieldTypeName(FieldType type);
bool fieldTypeFromName(QStringView name, FieldType *type);
bool isNumericField(FieldType type);

// One column of a client dataset: its name and type as the query gave them,
// and how grids and reports show it.
struct FieldDef
{
    FieldDef() = default;
    FieldDef(const QString &name, FieldType type, int size = 0, int scale = 0)
        : name(name), type(type), size(size), scale(scale)
    {
    }

    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // characters, for String
    int scale = 0; // decimal places the database keeps, for Decimal

    QString displayLabel;  // empty: the name
    QString displayFormat; // formatFloat / formatDateTime pattern; empty: default
    bool visible = true;

    QString label() const { return displayLabel.isEmpty() ? name : displayLabel; }
    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};
