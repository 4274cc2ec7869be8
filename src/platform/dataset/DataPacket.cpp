/*
 * Converts result-set packets to and from XML text and gives the text form each value type takes
 * in it. toXml writes a FIELDS list with name, type, size and scale. It then writes one ROW per
 * row, whose attributes are c<i> holding plain text or b<i> holding base64 of UTF-8 when the text
 * cannot sit in XML; NULL cells are left out. fromXml reads the same shape back, checks every
 * field definition and cell against its type, and rejects the whole text at the first problem.
 * valueToText and valueFromText are the shared pair that fix the text of each type.
 */
#include "DataPacket.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// fieldTypeName indexes this table by the numeric value of FieldType, so each name's position must
// equal its type's value. The names are also the XML 'type' attribute.
constexpr QStringView kFieldTypeNames[] = {
    u"string", u"integer", u"decimal", u"float", u"boolean",
    u"date", u"time", u"datetime", u"blob",
};

// XML 1.0 cannot carry most control characters or unpaired surrogates; such
// texts travel base64-encoded in a "b" attribute instead of a "c" one.
bool isXmlSafe(const QString &s)
{
    // Any C0 control other than tab, LF and CR is refused, as are U+FFFE, U+FFFF and any surrogate
    // outside a high-low pair. For example "a" followed by U+0001 goes out as b0, not c0. A valid
    // pair is stepped over in one go.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Upper bound on FIELD elements fromXml accepts, so a text cannot make it build an unbounded field
// list.
constexpr int kMaxFields = 4096;

} // namespace

QString fieldTypeName(FieldType type)
{
    return kFieldTypeNames[static_cast<int>(type)].toString();
}

bool fieldTypeFromName(QStringView name, FieldType *type)
{
    // Exact, case-sensitive match; *type is written only on success.
    for (int i = 0; i < int(std::size(kFieldTypeNames)); ++i) {
        if (kFieldTypeNames[i] == name) {
            *type = static_cast<FieldType>(i);
            return true;
        }
    }
    return false;
}

bool isNumericField(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Decimal || type == FieldType::Float;
}

QString valueToText(FieldType type, const QVariant &value)
{
    // NULL becomes empty text for every type. toXml skips NULL cells, so in XML an empty attribute
    // always means an empty value, not NULL.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case FieldType::String:
        return value.toString();
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Decimal:
        // A Decimal is written with its own toString. Any other variant goes through double, and
        // one Decimal cannot hold becomes the text of Decimal().
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value.value<Decimal>().toString();
        return Decimal::fromDouble(value.toDouble()).value_or(Decimal()).toString();
    case FieldType::Float:
        // 17 significant digits are enough for a double to read back to the same value.
        return QString::number(value.toDouble(), 'g', 17);
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        // Milliseconds are kept so times and timestamps read back exactly through the matching
        // formats in valueFromText.
        return value.toTime().toString(u"HH:mm:ss.zzz");
    case FieldType::DateTime:
        return value.toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz");
    case FieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toBase64());
    }
    return QString();
}

QVariant valueFromText(FieldType type, QStringView text, bool *ok)
{
    *ok = true;
    // ok must be non-null. It is set true first and then replaced by each branch's own result; a
    // failure returns an invalid QVariant.
    switch (type) {
    case FieldType::String:
        return text.toString();
    case FieldType::Integer: {
        const qlonglong v = text.toLongLong(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case FieldType::Decimal: {
        const auto d = Decimal::parse(text);
        *ok = d.has_value();
        return d ? QVariant::fromValue(*d) : QVariant();
    }
    case FieldType::Float: {
        const double v = text.toDouble(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case FieldType::Boolean:
        *ok = text == u"1" || text == u"0";
        return *ok ? QVariant(text == u"1") : QVariant();
    case FieldType::Date: {
        const QDate d = QDate::fromString(text.toString(), Qt::ISODate);
        *ok = d.isValid();
        return *ok ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        const QTime t = QTime::fromString(text.toString(), u"HH:mm:ss.zzz");
        *ok = t.isValid();
        return *ok ? QVariant(t) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime t = QDateTime::fromString(text.toString(), u"yyyy-MM-ddTHH:mm:ss.zzz");
        *ok = t.isValid();
        return *ok ? QVariant(t) : QVariant();
    }
    case FieldType::Blob: {
        // Abort mode turns any character outside the base64 alphabet into a failure instead of
        // skipping it.
        const auto r = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        *ok = bool(r);
        return *ok ? QVariant(*r) : QVariant();
    }
    }
    *ok = false;
    return QVariant();
}

int DataPacket::fieldIndex(QStringView name) const
{
    // Linear and case-insensitive; when two names differ only in case, the first field wins.
    for (int i = 0; i < fields.size(); ++i) {
        if (QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant DataPacket::value(int row, QStringView fieldName) const
{
    const int f = fieldIndex(fieldName);
    if (f < 0 || row < 0 || row >= rows.size())
        return QVariant();
    // A row stored with fewer values than fields gives NULL for the missing ones through
    // QList::value.
    return rows[row].value(f);
}

QString DataPacket::toXml() const
{
    QString out;
    // Reserves about twelve characters per cell to cut reallocations; the writer still grows the
    // string when the guess is short.
    out.reserve(256 + int(rows.size()) * int(fields.size()) * 12);
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef &f : fields) {
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("name"), f.name);
        w.writeAttribute(QStringLiteral("type"), fieldTypeName(f.type));
        // size and scale are written only when positive.
        if (f.size > 0)
            w.writeAttribute(QStringLiteral("size"), QString::number(f.size));
        if (f.scale > 0)
            w.writeAttribute(QStringLiteral("scale"), QString::number(f.scale));
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("ROWDATA"));
    QList<QString> plainNames, encodedNames;
    // Attribute names are built once per field rather than once per cell.
    for (int i = 0; i < fields.size(); ++i) {
        plainNames << u'c' + QString::number(i);
        encodedNames << u'b' + QString::number(i);
    }
    for (const QVariantList &row : rows) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        // Values past the field count are not written, and a short row writes only what it has;
        // missing cells read back as NULL.
        for (int i = 0; i < fields.size() && i < row.size(); ++i) {
            const QVariant &v = row[i];
            if (!v.isValid() || v.isNull())
                continue;
            const QString text = valueToText(fields[i].type, v);
            if (isXmlSafe(text))
                w.writeAttribute(plainNames[i], text);
            else
                w.writeAttribute(encodedNames[i], QString::fromLatin1(text.toUtf8().toBase64()));
        }
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

std::optional<DataPacket> DataPacket::fromXml(const QString &xml, QString *error)
{
    // Stores the reason when the caller asked for one and gives nullopt, so each check can fail in
    // one line.
    auto fail = [error](const QString &why) -> std::optional<DataPacket> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QXmlStreamReader r(xml);
    DataPacket packet;
    // The root must be DATAPACKET. Inside it FIELDS must come before ROWDATA, and any other
    // element is skipped whole.
    if (!r.readNextStartElement() || r.name() != u"DATAPACKET")
        return fail(QStringLiteral("not a data packet"));
    bool sawFields = false;
    while (r.readNextStartElement()) {
        if (r.name() == u"FIELDS") {
            sawFields = true;
            while (r.readNextStartElement()) {
                if (r.name() != u"FIELD")
                    return fail(QStringLiteral("unexpected element in FIELDS"));
                if (packet.fields.size() >= kMaxFields)
                    return fail(QStringLiteral("too many fields"));
                const auto a = r.attributes();
                FieldDef f;
                f.name = a.value(QLatin1StringView("name")).toString();
                if (!fieldTypeFromName(a.value(QLatin1StringView("type")), &f.type))
                    return fail(QStringLiteral("unknown field type"));
                bool ok = true;
                if (a.hasAttribute(QLatin1StringView("size")))
                    f.size = a.value(QLatin1StringView("size")).toInt(&ok);
                if (ok && a.hasAttribute(QLatin1StringView("scale")))
                    f.scale = a.value(QLatin1StringView("scale")).toInt(&ok);
                // The scale is parsed only when the size parsed. A non-integer, a negative size or
                // scale, or a scale above Decimal::Scale rejects the packet.
                if (!ok || f.size < 0 || f.scale < 0 || f.scale > Decimal::Scale)
                    return fail(QStringLiteral("bad field size"));
                packet.fields.append(f);
                // A FIELD carries everything in attributes; skipping moves the reader past its end
                // tag so the next call finds the next sibling.
                r.skipCurrentElement();
            }
        } else if (r.name() == u"ROWDATA") {
            if (!sawFields)
                return fail(QStringLiteral("rows before fields"));
            const int n = int(packet.fields.size());
            while (r.readNextStartElement()) {
                if (r.name() != u"ROW")
                    return fail(QStringLiteral("unexpected element in ROWDATA"));
                // Each row starts as n NULLs, so any cell the element leaves out stays NULL.
                QVariantList row(n);
                for (const QXmlStreamAttribute &attr : r.attributes()) {
                    const QStringView name = attr.name();
                    // Attributes not shaped like c<i> or b<i> are ignored. One that is, but has a
                    // non-number or an index outside the fields, fails the parse, e.g. c5 with
                    // three fields.
                    if (name.size() < 2 || (name[0] != u'c' && name[0] != u'b'))
                        continue;
                    bool ok = false;
                    const int index = name.mid(1).toInt(&ok);
                    if (!ok || index < 0 || index >= n)
                        return fail(QStringLiteral("bad column reference"));
                    QString text = attr.value().toString();
                    // Reverses toXml: base64 to bytes, then bytes as UTF-8.
                    if (name[0] == u'b') {
                        const auto raw = QByteArray::fromBase64Encoding(
                            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                        if (!raw)
                            return fail(QStringLiteral("bad encoded value"));
                        text = QString::fromUtf8(*raw);
                    }
                    const QVariant v = valueFromText(packet.fields[index].type, text, &ok);
                    if (!ok)
                        return fail(QStringLiteral("bad value for field %1").arg(packet.fields[index].name));
                    // When both c<i> and b<i> appear for one index, the later attribute overwrites
                    // the earlier.
                    row[index] = v;
                }
                packet.rows.append(std::move(row));
                r.skipCurrentElement();
            }
        } else {
            r.skipCurrentElement();
        }
    }
    // Malformed XML ends the loops early; the reader's error is reported here, so a cut-off text
    // is not taken for a shorter packet.
    if (r.hasError())
        return fail(r.errorString());
    // A text without a FIELDS element is refused even when the XML itself is well formed.
    if (!sawFields)
        return fail(QStringLiteral("no fields"));
    return packet;
}
