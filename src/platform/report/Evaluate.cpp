/*
 * Evaluates parsed report expressions over a variant Value that holds nothing, a bool, an integer,
 * a Decimal, a double, text, a date, a time or a date-time. evaluate walks the Node tree
 * recursively. It asks the Context for fields, system values, aggregates and functions it does not
 * know, and it routes operators through compare and arithmetic and calls through builtin.
 * Arithmetic promotes operands by rank, so integer and Decimal results stay exact and only a
 * double operand makes the result a double; text that reads as a number takes part as that number.
 * Each routine reports failure by returning false, with a message when an error pointer is given.
 */
#include "Expression_p.h"

#include "platform/dataset/Format.h"

#include <cmath>
#include <limits>

namespace Expr {

namespace {

// Stores the message only when the caller asked for one and always returns false, so callers can
// write return fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Numbers by rank: Integer < Decimal < Float. Money stays exact until a
// Float field is involved.
enum Rank { NotNumber, IntegerRank, DecimalRank, FloatRank };

// Text, booleans, dates and empty values are all NotNumber here; callers run numeric() first when
// text should count as a number.
Rank rankOf(const Value &v)
{
    if (std::holds_alternative<qint64>(v.v))
        return IntegerRank;
    if (std::holds_alternative<Decimal>(v.v))
        return DecimalRank;
    if (std::holds_alternative<double>(v.v))
        return FloatRank;
    return NotNumber;
}

// Widens any numeric kind, or text that Decimal::parse accepts, to a Decimal; other kinds give no
// result, and arithmetic reports a missing result as overflow.
std::optional<Decimal> asDecimal(const Value &v)
{
    if (const auto *i = std::get_if<qint64>(&v.v))
        return Decimal::fromInteger(*i);
    if (const auto *d = std::get_if<Decimal>(&v.v))
        return *d;
    if (const auto *f = std::get_if<double>(&v.v))
        return Decimal::fromDouble(*f);
    if (const auto *s = std::get_if<QString>(&v.v))
        return Decimal::parse(*s);
    return std::nullopt;
}

double asDouble(const Value &v)
{
    if (const auto *i = std::get_if<qint64>(&v.v))
        return double(*i);
    if (const auto *d = std::get_if<Decimal>(&v.v))
        return d->toDouble();
    if (const auto *f = std::get_if<double>(&v.v))
        return *f;
    if (const auto *s = std::get_if<QString>(&v.v))
        return s->trimmed().toDouble();
    return 0;
}

// A string that holds a number takes part in arithmetic as that number.
Value numeric(const Value &v)
{
    // Integer text wins over Decimal, so " 12 " becomes the integer 12 and other text that
    // Decimal::parse accepts becomes a Decimal; all other text, and every non-text value, comes
    // back unchanged.
    if (const auto *s = std::get_if<QString>(&v.v)) {
        bool ok = false;
        const qint64 i = s->trimmed().toLongLong(&ok);
        if (ok)
            return Value(i);
        if (const auto d = Decimal::parse(*s))
            return Value(*d);
    }
    return v;
}

bool overflow(QString *error)
{
    return fail(error, QStringLiteral("数值溢出"));
}

// Handles +, -, *, /, div and mod at the higher rank of the two operands after numeric(). For
// example, 2 + "3" is the integer 5, while 2 plus a double 0.5 is the double 2.5.
bool arithmetic(const QString &op, const Value &a0, const Value &b0, Value *out, QString *error)
{
    const Value a = numeric(a0);
    const Value b = numeric(b0);
    const Rank ra = rankOf(a), rb = rankOf(b);
    if (ra == NotNumber || rb == NotNumber)
        return fail(error, QStringLiteral("运算 %1 的操作数不是数字").arg(op));
    const Rank r = std::max(ra, rb);
    // div and mod first truncate each operand toward zero, so 7.9 div 2 is 7 div 2 = 3; mod
    // rejects a double operand but accepts a Decimal one.
    if (op == u"div" || op == u"mod") {
        if (r == FloatRank && op == u"mod")
            return fail(error, QStringLiteral("mod 需要整数"));
        const qint64 x = ra == IntegerRank ? std::get<qint64>(a.v) : qint64(std::trunc(asDouble(a)));
        const qint64 y = rb == IntegerRank ? std::get<qint64>(b.v) : qint64(std::trunc(asDouble(b)));
        if (y == 0)
            return fail(error, QStringLiteral("除数为零"));
        // The minimum qint64 divided by -1 is the only pair whose quotient does not fit in 64
        // bits, and % on that pair is undefined in C++.
        if (x == std::numeric_limits<qint64>::min() && y == -1)
            return overflow(error);
        *out = Value(op == u"div" ? x / y : x % y);
        return true;
    }
    if (r == FloatRank) {
        const double x = asDouble(a), y = asDouble(b);
        double result = 0;
        if (op == u"+")
            result = x + y;
        else if (op == u"-")
            result = x - y;
        else if (op == u"*")
            result = x * y;
        else {
            if (y == 0)
                return fail(error, QStringLiteral("除数为零"));
            result = x / y;
        }
        // Finite operands can still give infinity, e.g. 1e308 * 10, and that result is reported
        // instead of returned.
        if (!std::isfinite(result))
            return overflow(error);
        *out = Value(result);
        return true;
    }
    // Integer +, - and * are checked with the compiler builtins; / falls through to the Decimal
    // branch, so 7 / 2 gives the Decimal 3.5 rather than 3.
    if (r == IntegerRank && op != u"/") {
        const qint64 x = std::get<qint64>(a.v), y = std::get<qint64>(b.v);
        qint64 result = 0;
        const bool bad = op == u"+"   ? __builtin_add_overflow(x, y, &result)
                         : op == u"-" ? __builtin_sub_overflow(x, y, &result)
                                      : __builtin_mul_overflow(x, y, &result);
        if (bad)
            return overflow(error);
        *out = Value(result);
        return true;
    }
    // This point is reached when the higher rank is Decimal, or when both operands are integers
    // under /.
    const auto x = asDecimal(a), y = asDecimal(b);
    if (!x || !y)
        return overflow(error);
    std::optional<Decimal> result;
    if (op == u"+")
        result = x->plus(*y);
    else if (op == u"-")
        result = x->minus(*y);
    else if (op == u"*")
        result = x->times(*y);
    else {
        if (y->isZero())
            return fail(error, QStringLiteral("除数为零"));
        // Exact quotient rounded to four places, halves away from zero.
        const __int128 num = __int128(x->units()) * Decimal::One * 2;
        __int128 q = num / y->units();
        // The doubled quotient in units was truncated toward zero. Adding one and halving then
        // rounds halves outward: a doubled quotient of 5 (2.5 units) gives 3, -5 gives -3, and 4
        // (anything from 2.0 to just under 2.5 units) gives 2.
        q = q >= 0 ? (q + 1) / 2 : -((-q + 1) / 2);
        // A quotient beyond 64 bits, such as a large amount divided by a tiny one, is reported as
        // overflow.
        if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
            return overflow(error);
        result = Decimal::fromUnits(qint64(q));
    }
    if (!result)
        return overflow(error);
    *out = Value(*result);
    return true;
}

// A date becomes its midnight, and a bare time is placed on 1899-12-30 so that times compare by
// clock value. Text is read first as an ISO date-time and then as an ISO date at midnight;
// anything else gives an invalid QDateTime.
QDateTime asDateTime(const Value &v)
{
    if (const auto *d = std::get_if<QDate>(&v.v))
        return QDateTime(*d, QTime(0, 0));
    if (const auto *t = std::get_if<QTime>(&v.v))
        return QDateTime(QDate(1899, 12, 30), *t);
    if (const auto *dt = std::get_if<QDateTime>(&v.v))
        return *dt;
    if (const auto *s = std::get_if<QString>(&v.v)) {
        QDateTime dt = QDateTime::fromString(s->trimmed(), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s->trimmed(), Qt::ISODate), QTime(0, 0));
        return dt;
    }
    return QDateTime();
}

// Both bounds are inclusive, and the message names the function as it was written.
bool argCount(const Node &n, qsizetype min, qsizetype max, QString *error)
{
    if (qsizetype(n.args.size()) < min || qsizetype(n.args.size()) > max)
        return fail(error, QStringLiteral("%1 的参数个数不对").arg(n.name));
    return true;
}

// Evaluates arguments left to right and stops at the first failure; results evaluated before the
// failure stay appended to values.
bool evalArgs(const Node &n, Context &ctx, QList<Value> *values, QString *error)
{
    for (const NodePtr &a : n.args) {
        Value v;
        if (!evaluate(*a, ctx, &v, error))
            return false;
        values->append(std::move(v));
    }
    return true;
}

// For names outside its list, it sets *handled to false without evaluating anything, so evaluate
// can pass the call to the host. Names match in any letter case, and the return value only says
// whether evaluation failed.
bool builtin(const Node &n, Context &ctx, Value *out, QString *error, bool *handled)
{
    *handled = true;
    const QString name = n.name.toLower();
    // iif evaluates its condition and then only the chosen branch, so the other branch may hold an
    // expression that would fail without causing an error.
    if (name == u"iif") {
        if (!argCount(n, 3, 3, error))
            return false;
        Value c;
        if (!evaluate(*n.args[0], ctx, &c, error))
            return false;
        return evaluate(*n.args[c.truthy() ? 1 : 2], ctx, out, error);
    }
    static const QStringList known = {
        QStringLiteral("formatfloat"), QStringLiteral("formatdatetime"), QStringLiteral("inttostr"),
        QStringLiteral("floattostr"),  QStringLiteral("round"),          QStringLiteral("trunc"),
        QStringLiteral("abs"),         QStringLiteral("trim"),           QStringLiteral("length"),
        QStringLiteral("copy"),        QStringLiteral("uppercase"),      QStringLiteral("lowercase"),
        QStringLiteral("datetostr"),   QStringLiteral("timetostr"),      QStringLiteral("now")};
    if (!known.contains(name)) {
        *handled = false;
        return true;
    }
    // Arguments are evaluated before their count is checked, so an error inside an argument is
    // reported ahead of a wrong argument count.
    QList<Value> a;
    if (!evalArgs(n, ctx, &a, error))
        return false;
    // FormatFloat(pattern, value): an empty value or blank text formats as empty text. A double
    // uses the double overload, while integers and Decimals use the Decimal overload, so money
    // keeps its exact digits.
    if (name == u"formatfloat") {
        if (!argCount(n, 2, 2, error))
            return false;
        const Value v = numeric(a[1]);
        if (v.isNull() || (v.isString() && std::get<QString>(v.v).trimmed().isEmpty())) {
            *out = Value(QString());
        } else if (rankOf(v) == FloatRank) {
            *out = Value(formatFloat(a[0].toText(), std::get<double>(v.v)));
        } else if (const auto d = asDecimal(v); d && rankOf(v) != NotNumber) {
            *out = Value(formatFloat(a[0].toText(), *d));
        } else {
            return fail(error, QStringLiteral("FormatFloat 的值不是数字"));
        }
        return true;
    }
    // FormatDateTime takes the pattern first; DateToStr and TimeToStr take only the value and use
    // fixed patterns. An empty value gives empty text, and a value that is not a valid date is an
    // error.
    if (name == u"formatdatetime" || name == u"datetostr" || name == u"timetostr") {
        const bool general = name == u"formatdatetime";
        if (!argCount(n, general ? 2 : 1, general ? 2 : 1, error))
            return false;
        const Value &v = a[general ? 1 : 0];
        const QString pattern = general ? a[0].toText()
                                : name == u"datetostr" ? QStringLiteral("yyyy-mm-dd")
                                                       : QStringLiteral("hh:nn:ss");
        if (v.isNull()) {
            *out = Value(QString());
            return true;
        }
        const QDateTime dt = asDateTime(v);
        if (!dt.isValid())
            return fail(error, n.name + QStringLiteral(" 的值不是日期"));
        *out = Value(formatDateTime(pattern, dt));
        return true;
    }
    // Combines the context's Date and Time system values into one date-time; it reads them as a
    // QDate and a QTime.
    if (name == u"now") {
        if (!argCount(n, 0, 0, error))
            return false;
        *out = ctx.system(SystemValue::Date); // replaced below by date and time together
        const Value t = ctx.system(SystemValue::Time);
        *out = Value(QDateTime(std::get<QDate>(out->v), std::get<QTime>(t.v)));
        return true;
    }
    // Both names return the text of the value after numeric(), so IntToStr(" 12 ") is "12", and a
    // double prints with up to 15 significant digits.
    if (name == u"inttostr" || name == u"floattostr") {
        if (!argCount(n, 1, 1, error))
            return false;
        *out = Value(numeric(a[0]).toText());
        return true;
    }
    // Round takes an optional number of places, while Trunc and Abs take exactly one argument; an
    // empty value passes through as empty.
    if (name == u"round" || name == u"trunc" || name == u"abs") {
        if (!argCount(n, 1, name == u"round" ? 2 : 1, error))
            return false;
        const Value v = numeric(a[0]);
        if (v.isNull()) {
            *out = Value();
            return true;
        }
        const Rank r = rankOf(v);
        if (r == NotNumber)
            return fail(error, n.name + QStringLiteral(" 的值不是数字"));
        if (name == u"abs") {
            if (r == IntegerRank) {
                const qint64 i = std::get<qint64>(v.v);
                // Negating the minimum qint64 does not fit in 64 bits.
                if (i == std::numeric_limits<qint64>::min())
                    return overflow(error);
                *out = Value(i < 0 ? -i : i);
            } else if (r == DecimalRank) {
                const Decimal d = std::get<Decimal>(v.v);
                *out = Value(d.isNegative() ? -d : d);
            } else {
                *out = Value(std::fabs(std::get<double>(v.v)));
            }
            return true;
        }
        int places = 0;
        // After numeric(), the places must be an integer from 0 to 4, so the text "2" is accepted
        // but the double 2.0 is not.
        if (a.size() == 2) {
            const Value p = numeric(a[1]);
            if (rankOf(p) != IntegerRank || std::get<qint64>(p.v) < 0 || std::get<qint64>(p.v) > 4)
                return fail(error, QStringLiteral("Round 的位数应为 0 至 4"));
            places = int(std::get<qint64>(p.v));
        }
        // Integers are already whole, so Round(5, 2) and Trunc(5) both return 5.
        if (r == IntegerRank) {
            *out = v;
            return true;
        }
        // Trunc ignores the places. Round scales, rounds halves away from zero and scales back, so
        // Round(2.5) is 3 and Round(-2.5) is -3.
        if (r == FloatRank) {
            const double f = std::get<double>(v.v);
            const double scale = std::pow(10.0, places);
            const double x = name == u"trunc" ? std::trunc(f) : std::round(f * scale) / scale;
            // With no places, a result below 9.2e18 in size stays under the qint64 limit of about
            // 9.22e18, so it is cast to an integer and Round(2.5) yields the integer 3, not 3.0.
            if (places == 0 && std::fabs(x) < 9.2e18)
                *out = Value(qint64(x));
            else
                *out = Value(x);
            return true;
        }
        const Decimal d = std::get<Decimal>(v.v);
        // Decimal Trunc divides the unit count by One, which in C++ truncates toward zero, and
        // always returns an integer.
        if (name == u"trunc") {
            *out = Value(qint64(d.units() / Decimal::One));
            return true;
        }
        // With no places, the rounded Decimal becomes an integer; otherwise it stays a Decimal.
        const Decimal rounded = d.rounded(places);
        if (places == 0)
            *out = Value(qint64(rounded.units() / Decimal::One));
        else
            *out = Value(rounded);
        return true;
    }
    // The remaining string functions read their first argument as text, and an empty value reads
    // as empty text.
    const QString s = a.isEmpty() ? QString() : a[0].toText();
    if (name == u"trim") {
        if (!argCount(n, 1, 1, error))
            return false;
        *out = Value(s.trimmed());
        return true;
    }
    if (name == u"length") {
        if (!argCount(n, 1, 1, error))
            return false;
        *out = Value(qint64(s.size()));
        return true;
    }
    if (name == u"uppercase" || name == u"lowercase") {
        if (!argCount(n, 1, 1, error))
            return false;
        *out = Value(name == u"uppercase" ? s.toUpper() : s.toLower());
        return true;
    }
    // copy(s, start, count), counting from 1 as Pascal does.
    if (!argCount(n, 3, 3, error))
        return false;
    const Value start = numeric(a[1]), count = numeric(a[2]);
    if (rankOf(start) != IntegerRank || rankOf(count) != IntegerRank)
        return fail(error, QStringLiteral("Copy 的位置应为整数"));
    // A start below 1 counts as 1 and a negative count as 0. Copy("abcdef", 2, 3) gives from = 1
    // and len = 3, so "bcd"; Copy("abc", 0, 2) gives "ab"; a start past the end gives empty text.
    const qint64 from = std::max<qint64>(1, std::get<qint64>(start.v)) - 1;
    const qint64 len = std::max<qint64>(0, std::get<qint64>(count.v));
    *out = Value(from >= s.size() ? QString() : s.mid(qsizetype(from), qsizetype(std::min<qint64>(len, s.size()))));
    return true;
}

} // namespace

// Text is false only when it is empty, "0" or "false" in any letter case, so " 0" and "no" are
// true. An empty value is false, and dates and times are true.
bool Value::truthy() const
{
    if (const auto *b = std::get_if<bool>(&v))
        return *b;
    if (const auto *i = std::get_if<qint64>(&v))
        return *i != 0;
    if (const auto *d = std::get_if<Decimal>(&v))
        return !d->isZero();
    if (const auto *f = std::get_if<double>(&v))
        return *f != 0;
    if (const auto *s = std::get_if<QString>(&v))
        return !s->isEmpty() && s->compare(u"false", Qt::CaseInsensitive) != 0 && *s != u"0";
    return !isNull();
}

// The cases follow the variant's alternatives in order. An empty value gives empty text, a time is
// formatted on a placeholder date, and a date-time at exactly midnight prints as a date only.
QString Value::toText() const
{
    switch (v.index()) {
    case 1:
        return std::get<bool>(v) ? QStringLiteral("True") : QStringLiteral("False");
    case 2:
        return QString::number(std::get<qint64>(v));
    case 3:
        return std::get<Decimal>(v).toString();
    case 4:
        return QString::number(std::get<double>(v), 'g', 15);
    case 5:
        return std::get<QString>(v);
    case 6:
        return formatDate(u"yyyy-mm-dd", std::get<QDate>(v));
    case 7:
        return formatDateTime(u"hh:nn:ss", QDateTime(QDate(2000, 1, 1), std::get<QTime>(v)));
    case 8: {
        const QDateTime &dt = std::get<QDateTime>(v);
        return formatDateTime(dt.time() == QTime(0, 0) ? u"yyyy-mm-dd" : u"yyyy-mm-dd hh:nn:ss", dt);
    }
    default:
        return QString();
    }
}

// The empty alternative becomes an invalid QVariant; every other alternative, Decimal included, is
// wrapped as its own type.
QVariant Value::toVariant() const
{
    return std::visit(
        [](const auto &x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else
                return QVariant::fromValue(x);
        },
        v);
}

// Signed and small unsigned integer types become qint64, and an unsigned 64-bit value above the
// qint64 maximum becomes a double. Byte arrays become empty text, a stored Decimal stays a
// Decimal, and any other type goes through toString.
Value Value::fromVariant(const QVariant &q)
{
    if (!q.isValid() || q.isNull())
        return Value();
    switch (q.typeId()) {
    case QMetaType::Bool:
        return Value(q.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return Value(q.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong u = q.toULongLong();
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? Value(double(u)) : Value(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(q.toDouble());
    case QMetaType::QDate:
        return Value(q.toDate());
    case QMetaType::QTime:
        return Value(q.toTime());
    case QMetaType::QDateTime:
        return Value(q.toDateTime());
    case QMetaType::QByteArray:
        return Value(QString());
    default:
        break;
    }
    if (q.metaType() == QMetaType::fromType<Decimal>())
        return Value(q.value<Decimal>());
    return Value(q.toString());
}

// Exposes + for other code with the same promotion rules as the operator.
bool add(const Value &a, const Value &b, Value *out, QString *error)
{
    return arithmetic(QStringLiteral("+"), a, b, out, error);
}

// As in arithmetic, dividing two integers gives a Decimal, and a zero divisor is an error.
bool divide(const Value &a, const Value &b, Value *out, QString *error)
{
    return arithmetic(QStringLiteral("/"), a, b, out, error);
}

// Returns false only when either side is empty, and then leaves *result unset; otherwise it writes
// -1, 0 or 1. Two texts compare as text, so "10" sorts before "9", while "10" against the integer
// 9 compares as numbers and gives 1.
bool compare(const Value &a0, const Value &b0, int *result)
{
    if (a0.isNull() || b0.isNull())
        return false;
    const bool bothText = a0.isString() && b0.isString();
    const Value a = bothText ? a0 : numeric(a0);
    const Value b = bothText ? b0 : numeric(b0);
    const Rank ra = rankOf(a), rb = rankOf(b);
    if (ra != NotNumber && rb != NotNumber) {
        // A double on either side makes this a double comparison; integers and Decimals otherwise
        // compare exactly as Decimals.
        if (ra == FloatRank || rb == FloatRank) {
            const double x = asDouble(a), y = asDouble(b);
            *result = x < y ? -1 : x > y ? 1 : 0;
            return true;
        }
        const auto x = asDecimal(a), y = asDecimal(b);
        if (x && y) {
            *result = *x < *y ? -1 : *x > *y ? 1 : 0;
            return true;
        }
        // Reached only when widening one side to a Decimal gives no result.
        const double dx = asDouble(a), dy = asDouble(b);
        *result = dx < dy ? -1 : dx > dy ? 1 : 0;
        return true;
    }
    // Two booleans compare with false before true.
    if (const auto *x = std::get_if<bool>(&a.v)) {
        if (const auto *y = std::get_if<bool>(&b.v)) {
            *result = int(*x) - int(*y);
            return true;
        }
    }
    const QDateTime da = asDateTime(a), db = asDateTime(b);
    // Alternatives 6 to 8 are the date, time and date-time ones, so text is read as a date only
    // against one of these, and only when it parses as ISO.
    const bool dateLike = (a.v.index() >= 6 || b.v.index() >= 6);
    if (dateLike && da.isValid() && db.isValid()) {
        *result = da < db ? -1 : da > db ? 1 : 0;
        return true;
    }
    *result = a.toText().compare(b.toText());
    *result = *result < 0 ? -1 : *result > 0 ? 1 : 0;
    return true;
}

// Dispatches on the node kind. Fields, aggregates and unknown calls are left to the context, which
// decides their values and failures.
bool evaluate(const Node &n, Context &ctx, Value *out, QString *error)
{
    switch (n.kind) {
    case Node::Literal:
        *out = n.literal;
        return true;
    case Node::Field:
        return ctx.field(n.name, n.field, out, error);
    case Node::System:
        *out = ctx.system(n.system);
        return true;
    case Node::Aggregate:
        return ctx.aggregate(n, out, error);
    case Node::Unary: {
        Value v;
        if (!evaluate(*n.args[0], ctx, &v, error))
            return false;
        // not keeps an empty value empty. Unary + only converts numeric text, and unary minus is
        // computed as 0 - v so the overflow checks apply; negating the minimum qint64 fails.
        if (n.name == u"not") {
            *out = v.isNull() ? Value() : Value(!v.truthy());
            return true;
        }
        if (v.isNull()) {
            *out = Value();
            return true;
        }
        if (n.name == u"+") {
            *out = numeric(v);
            return true;
        }
        return arithmetic(QStringLiteral("-"), Value(qint64(0)), v, out, error);
    }
    case Node::Binary: {
        const QString &op = n.name;
        Value a;
        if (!evaluate(*n.args[0], ctx, &a, error))
            return false;
        // and stops only at a left side that is present and false, so empty and true gives true;
        // or stops at any truthy left side.
        if (op == u"and" && !a.isNull() && !a.truthy()) {
            *out = Value(false);
            return true;
        }
        if (op == u"or" && a.truthy()) {
            *out = Value(true);
            return true;
        }
        Value b;
        if (!evaluate(*n.args[1], ctx, &b, error))
            return false;
        // When the left side did not decide the result, the truthiness of the right side is the
        // result.
        if (op == u"and" || op == u"or") {
            *out = Value(b.truthy());
            return true;
        }
        if (op == u"xor") {
            *out = Value(a.truthy() != b.truthy());
            return true;
        }
        if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
            int c = 0;
            if (!compare(a, b, &c)) {
                // Nothing equals an empty value but another empty value.
                const bool bothNull = a.isNull() && b.isNull();
                *out = Value(op == u"=" ? bothNull : op == u"<>" ? !bothNull : false);
                return true;
            }
            const bool r = op == u"=" ? c == 0 : op == u"<>" ? c != 0 : op == u"<" ? c < 0
                         : op == u">" ? c > 0 : op == u"<=" ? c <= 0 : c >= 0;
            *out = Value(r);
            return true;
        }
        // Joining is checked before arithmetic, so "1" + 2 gives the text "12", while "1" - 2
        // gives -1 through numeric().
        if (op == u"+" && (a.isString() || b.isString())) {
            // Text joins with anything; an empty value joins as nothing.
            QString joined = a.toText();
            joined += b.toText();
            *out = Value(joined);
            return true;
        }
        // Any other operator with an empty side gives an empty result instead of an error.
        if (a.isNull() || b.isNull()) {
            *out = Value();
            return true;
        }
        return arithmetic(op, a, b, out, error);
    }
    // Builtins are tried first, so the host never receives a call that has a builtin name; the
    // host's arguments are evaluated here exactly once.
    case Node::Call: {
        bool handled = false;
        if (!builtin(n, ctx, out, error, &handled))
            return false;
        if (handled)
            return true;
        QList<Value> args;
        if (!evalArgs(n, ctx, &args, error))
            return false;
        *out = ctx.callHost(n.name, args);
        return true;
    }
    }
    // Reached only for a node kind outside the switch.
    return fail(error, QStringLiteral("无法计算"));
}

} // namespace Expr
