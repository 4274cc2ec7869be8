#pragma once

#include "ReportTemplate.h"

#include <QVariant>

// The one description of every template property. The file reader and
// writer walk these lists; a designer's property panel shows the same list
// and changes values through setTemplateProperty(), which checks them the same way
// the reader does.

enum class PropertyType : quint8 {
    String,       // one line
    Text,         // several lines; [expressions] in brackets
    Expression,   // one expression without brackets
    Length,       // millimetres
    Number,       // a plain number (font size in points)
    Boolean,
    Choice,       // one of `choices`
    Color,        // "#rrggbb" / "#aarrggbb"; empty for none
    FontFamilies, // families in order of preference
    Image,        // bytes of an image file
};

struct PropertyInfo
{
    QString name;
    PropertyType type = PropertyType::String;
    QStringList choices; // for Choice
    double minimum = 0;  // for Length and Number
    double maximum = 0;
};

// Properties of an object of the given kind, of a band of the given kind, of a page.
const QList<PropertyInfo> &objectProperties(ObjectKind kind);
const QList<PropertyInfo> &bandProperties(BandKind kind);
const QList<PropertyInfo> &pageProperties();

// Values travel as QVariant: QString, double, bool, QColor, QStringList,
// QByteArray; a Choice as its name (QString). setTemplateProperty() refuses an
// unknown name, a value of the wrong type or out of range, with a reason.
QVariant templateProperty(const ReportObject &object, QStringView name);
bool setTemplateProperty(ReportObject &object, QStringView name, const QVariant &value, QString *error = nullptr);
QVariant templateProperty(const ReportBand &band, QStringView name);
bool setTemplateProperty(ReportBand &band, QStringView name, const QVariant &value, QString *error = nullptr);
QVariant templateProperty(const ReportPage &page, QStringView name);
bool setTemplateProperty(ReportPage &page, QStringView name, const QVariant &value, QString *error = nullptr);

// Text form of a value as the template file stores it, and back.
QString propertyToText(const PropertyInfo &info, const QVariant &value);
bool propertyFromText(const PropertyInfo &info, QStringView text, QVariant *value, QString *error);
