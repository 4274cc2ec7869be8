/*
 * Keeps one DataPacket as the store of rows and maps visible positions onto it. When filtering is
 * on and an expression is parsed, m_view lists the source indexes of matching rows; otherwise
 * positions are source indexes directly. Every read and write goes through sourceRow, so callers
 * only deal in visible positions. Replacing data, sorting or changing the filter rebuilds m_view,
 * resets or clamps the cursor and emits modelReset before currentChanged. Smaller edits emit
 * rowsAppended, rowRemoved or valueChanged so DataSetModel can update piece by piece.
 */
#include "ClientDataSet.h"

#include "FilterExpression.h"
#include "Format.h"

ClientDataSet::ClientDataSet(QObject *parent) : QObject(parent) {}

ClientDataSet::~ClientDataSet() = default;

// The stored filter text is parsed again against the new fields. The cursor then goes to the first
// visible row, or -1 when none is visible. Listeners get modelReset before currentChanged, so a
// view is reset before it hears of the cursor.
void ClientDataSet::setData(const DataPacket &packet)
{
    m_data = packet;
    m_active = true;
    // A filter that no longer fits the fields is dropped rather than kept half-valid.
    if (!m_filterText.isEmpty()) {
        m_filterExpr = FilterExpression::parse(m_filterText, m_data.fields, nullptr);
        if (!m_filterExpr)
            m_filterText.clear();
    }
    rebuildView();
    m_current = rowCount() > 0 ? 0 : -1;
    m_eof = m_current < 0;
    Q_EMIT modelReset();
    Q_EMIT currentChanged(m_current);
}

bool ClientDataSet::setXmlData(const QString &xml, QString *error)
{
    // A text that does not parse leaves the current data, filter and cursor as they were; error
    // carries the reason.
    auto packet = DataPacket::fromXml(xml, error);
    if (!packet)
        return false;
    setData(*packet);
    return true;
}

void ClientDataSet::close()
{
    // Unlike emptyDataSet this also drops the fields and marks the set inactive; the filter text
    // and the filtered flag stay stored.
    m_data = DataPacket();
    m_active = false;
    m_view.clear();
    m_current = -1;
    m_eof = true;
    Q_EMIT modelReset();
    Q_EMIT currentChanged(-1);
}

int ClientDataSet::fieldIndex(QStringView name) const
{
    return m_data.fieldIndex(name);
}

void ClientDataSet::setDisplayFormat(int field, const QString &format)
{
    // Field indexes out of range are ignored and emit nothing.
    if (field < 0 || field >= fieldCount())
        return;
    m_data.fields[field].displayFormat = format;
    Q_EMIT fieldsChanged();
}

void ClientDataSet::setDisplayLabel(int field, const QString &label)
{
    if (field < 0 || field >= fieldCount())
        return;
    m_data.fields[field].displayLabel = label;
    Q_EMIT fieldsChanged();
}

void ClientDataSet::setFieldVisible(int field, bool visible)
{
    if (field < 0 || field >= fieldCount())
        return;
    m_data.fields[field].visible = visible;
    Q_EMIT fieldsChanged();
}

void ClientDataSet::createDataSet(const QList<FieldDef> &fields)
{
    DataPacket p;
    p.fields = fields;
    setData(p);
}

int ClientDataSet::rowCount() const
{
    // Filtering switched on without a parsed expression shows every row, the same as filtering
    // switched off.
    return m_filtered && m_filterExpr ? int(m_view.size()) : int(m_data.rows.size());
}

int ClientDataSet::sourceRow(int row) const
{
    // Maps a visible position to its index in m_data.rows. With view [1,3,4], position 2 gives
    // source row 4. Any position outside 0..rowCount()-1 gives -1, which callers use as their
    // bounds check.
    if (row < 0 || row >= rowCount())
        return -1;
    return m_filtered && m_filterExpr ? m_view[row] : row;
}

QVariant ClientDataSet::value(int row, int field) const
{
    const int src = sourceRow(row);
    if (src < 0 || field < 0 || field >= fieldCount())
        return QVariant();
    // QList::value gives an invalid QVariant, read as NULL, when a stored row has fewer values
    // than there are fields.
    return m_data.rows[src].value(field);
}

QVariant ClientDataSet::value(int row, QStringView fieldName) const
{
    return value(row, fieldIndex(fieldName));
}

QString ClientDataSet::displayText(int row, int field) const
{
    const QVariant v = value(row, field);
    // NULL shows as empty text for every type. Getting past this check also means field is in
    // range, because value() returns an invalid QVariant for a bad index.
    if (!v.isValid() || v.isNull())
        return QString();
    const FieldDef &f = m_data.fields[field];
    switch (f.type) {
    case FieldType::Decimal:
        return formatFloat(f.displayFormat, v.value<Decimal>());
    case FieldType::Integer:
        // Without a format an Integer shows plain digits; with one it goes through the decimal
        // formatter, and a value Decimal cannot hold is formatted as Decimal().
        if (f.displayFormat.isEmpty())
            return QString::number(v.toLongLong());
        return formatFloat(f.displayFormat, Decimal::fromInteger(v.toLongLong()).value_or(Decimal()));
    case FieldType::Float:
        return f.displayFormat.isEmpty() ? QString::number(v.toDouble(), 'g', 15)
                                         : formatFloat(f.displayFormat, v.toDouble());
    case FieldType::Date:
        return formatDate(f.displayFormat.isEmpty() ? u"yyyy-mm-dd" : QStringView(f.displayFormat), v.toDate());
    case FieldType::DateTime:
        return formatDateTime(f.displayFormat.isEmpty() ? u"yyyy-mm-dd hh:nn:ss" : QStringView(f.displayFormat),
                              v.toDateTime());
    case FieldType::Time:
        return v.toTime().toString(u"HH:mm:ss");
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::String:
        break;
    }
    return v.toString();
}

void ClientDataSet::setValue(int row, int field, const QVariant &value)
{
    const int src = sourceRow(row);
    if (src < 0 || field < 0 || field >= fieldCount())
        return;
    QVariantList &r = m_data.rows[src];
    // A stored row shorter than the field list is padded with NULLs first so the write lands in
    // range. The signal reports the visible position, not the source index.
    if (r.size() < fieldCount())
        r.resize(fieldCount());
    r[field] = value;
    Q_EMIT valueChanged(row, field);
}

int ClientDataSet::appendRow(const QVariantList &values)
{
    // The row is padded or cut to fieldCount() and is always stored. When the filter rejects it,
    // it stays in m_data but not in m_view, and -1 is returned with no signal and no cursor move.
    QVariantList row = values;
    row.resize(fieldCount());
    m_data.rows.append(row);
    m_active = true;
    // Without a filter the position is the source index. With one it is the new last entry of
    // m_view, which stays ascending because source rows are appended at the end.
    int position = int(m_data.rows.size()) - 1;
    if (m_filtered && m_filterExpr) {
        if (!m_filterExpr->matches(row))
            return -1;
        m_view.append(position);
        position = int(m_view.size()) - 1;
    }
    Q_EMIT rowsAppended(position, position);
    setRecNo(position);
    return position;
}

void ClientDataSet::removeRow(int row)
{
    const int src = sourceRow(row);
    if (src < 0)
        return;
    m_data.rows.removeAt(src);
    if (m_filtered && m_filterExpr) {
        // Source indexes above the removed one shift down by one, so m_view follows. With view
        // [1,3,4], removing position 1 (source 3) leaves [1,4], then [1,3].
        m_view.removeAt(row);
        for (int &v : m_view) {
            if (v > src)
                --v;
        }
    }
    Q_EMIT rowRemoved(row);
    // Removing the current last row moves the cursor to the new last row, or to -1 when none is
    // left.
    clampCurrent();
}

void ClientDataSet::emptyDataSet()
{
    // Fields and filter are kept; only rows and the cursor are cleared.
    m_data.rows.clear();
    m_view.clear();
    m_current = -1;
    m_eof = true;
    Q_EMIT modelReset();
    Q_EMIT currentChanged(-1);
}

void ClientDataSet::sortRows(const std::function<bool(const QVariantList &, const QVariantList &)> &less)
{
    // Filtered-out rows are sorted as well, so their source indexes move and the view must be
    // rebuilt. Rows the comparator treats as equal keep their previous order. The cursor returns
    // to the first row and does not follow the record it was on.
    std::stable_sort(m_data.rows.begin(), m_data.rows.end(), less);
    rebuildView();
    m_current = rowCount() > 0 ? 0 : -1;
    m_eof = m_current < 0;
    Q_EMIT modelReset();
    Q_EMIT currentChanged(m_current);
}

Decimal ClientDataSet::sum(int field) const
{
    Decimal total;
    if (field < 0 || field >= fieldCount())
        return total;
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant v = value(row, field);
        if (!v.isValid() || v.isNull())
            continue;
        // A Decimal is taken as is, a double is converted, and any other type is read as an
        // integer.
        std::optional<Decimal> d;
        if (v.metaType() == QMetaType::fromType<Decimal>())
            d = v.value<Decimal>();
        else if (v.typeId() == QMetaType::Double)
            d = Decimal::fromDouble(v.toDouble());
        else
            d = Decimal::fromInteger(v.toLongLong());
        // A conversion or addition that yields no value leaves total as it was.
        if (d)
            total = total.plus(*d).value_or(total);
    }
    return total;
}

void ClientDataSet::setRecNo(int row)
{
    // Requests out of range are clamped rather than refused: with 5 visible rows, 9 becomes 4 and
    // -3 becomes 0. m_eof is set before the equality check so it is right even when no signal is
    // sent.
    if (rowCount() == 0) {
        row = -1;
    } else {
        row = std::clamp(row, 0, rowCount() - 1);
    }
    m_eof = row < 0;
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentChanged(m_current);
}

bool ClientDataSet::next()
{
    // At the last row, or with no current row, the cursor stays put and only m_eof becomes true.
    // So first() followed by a loop on next() visits each visible row once.
    if (m_current < 0 || m_current + 1 >= rowCount()) {
        m_eof = true;
        return false;
    }
    setRecNo(m_current + 1);
    return true;
}

QVariant ClientDataSet::fieldValue(QStringView fieldName) const
{
    return value(m_current, fieldName);
}

void ClientDataSet::setFieldValue(QStringView fieldName, const QVariant &v)
{
    setValue(m_current, fieldIndex(fieldName), v);
}

bool ClientDataSet::setFilter(const QString &expression, QString *error)
{
    // Blank text clears the filter. A parse failure returns before anything changes, so the
    // previous filter stays in force. Signals go out only when filtering is on, because otherwise
    // the visible rows do not depend on the expression.
    if (expression.trimmed().isEmpty()) {
        m_filterText.clear();
        m_filterExpr.reset();
    } else {
        auto parsed = FilterExpression::parse(expression, m_data.fields, error);
        if (!parsed)
            return false;
        m_filterText = expression;
        m_filterExpr = std::move(parsed);
    }
    rebuildView();
    if (m_filtered) {
        Q_EMIT modelReset();
        clampCurrent();
        Q_EMIT currentChanged(m_current);
    }
    return true;
}

void ClientDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    // Switching changes which rows are visible, so the model is reset and the cursor is clamped
    // into the new range. Its position number is kept if it still fits.
    m_filtered = on;
    rebuildView();
    Q_EMIT modelReset();
    clampCurrent();
    Q_EMIT currentChanged(m_current);
}

bool ClientDataSet::locate(QStringView fieldNames, const QVariantList &values, LocateOptions options)
{
    QList<int> indexes;
    // Each name in the ';'-separated list must resolve, and the numbers of names and values must
    // agree, or locate fails without moving the cursor. Rows are tried in visible order, and the
    // first whose every key matches becomes current.
    for (QStringView name : fieldNames.split(u';')) {
        const int f = fieldIndex(name.trimmed());
        if (f < 0)
            return false;
        indexes << f;
    }
    if (indexes.size() != values.size())
        return false;
    const Qt::CaseSensitivity cs = options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < rowCount(); ++row) {
        bool all = true;
        for (int k = 0; k < indexes.size() && all; ++k) {
            const QVariant have = value(row, indexes[k]);
            const QVariant want = values[k];
            const bool haveNull = !have.isValid() || have.isNull();
            const bool wantNull = !want.isValid() || want.isNull();
            // NULL matches only NULL.
            if (haveNull || wantNull) {
                all = haveNull && wantNull;
                continue;
            }
            const FieldType type = m_data.fields[indexes[k]].type;
            // PartialKey and CaseInsensitive apply to String fields only: 'ab' partially matches
            // 'Abc' only with CaseInsensitive. Other types are compared through their canonical
            // text, so on an Integer field the number 5 and the string "5" are equal.
            if (type == FieldType::String) {
                const QString h = have.toString();
                const QString w = want.toString();
                all = options & PartialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                all = valueToText(type, have) == valueToText(type, want);
            }
        }
        if (all) {
            setRecNo(row);
            return true;
        }
    }
    return false;
}

void ClientDataSet::rebuildView()
{
    // m_view is left empty when filtering is off or no expression is set, which rowCount and
    // sourceRow read as every row visible. Otherwise it holds the matching source indexes in
    // ascending order.
    m_view.clear();
    if (!m_filtered || !m_filterExpr)
        return;
    for (int i = 0; i < m_data.rows.size(); ++i) {
        if (m_filterExpr->matches(m_data.rows[i]))
            m_view.append(i);
    }
}

void ClientDataSet::clampCurrent()
{
    const int n = rowCount();
    // currentChanged is emitted only when the row number actually moves; setFilter and setFiltered
    // emit it once more after this call in any case.
    const int wanted = n == 0 ? -1 : std::clamp(m_current, 0, n - 1);
    m_eof = wanted < 0;
    if (wanted != m_current) {
        m_current = wanted;
        Q_EMIT currentChanged(m_current);
    }
}
