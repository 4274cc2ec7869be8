/*
 * Fixed-point arithmetic and text conversion for Decimal, whose value is a qint64 count of
 * ten-thousandths. Every intermediate that could leave that range is computed in __int128 and
 * checked with fitsInUnits before it is narrowed back to units. Text input goes through parse,
 * which rounds once from all of its digits, and fromDouble reaches parse through the double's
 * shortest text. rounded, toString and times share divRound for rounding halves away from zero.
 */
#include "Decimal.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Indexed by a place count from 0 to Scale; kPow10[Scale - places] is the unit step of the last
// kept place, e.g. 100 for two places.
constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};

bool fitsInUnits(__int128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

// Divides by a power of ten, rounding halves away from zero.
__int128 divRound(__int128 value, __int128 divisor)
{
    const __int128 half = divisor / 2;
    // Negatives are rounded on their magnitude and the sign is put back afterwards: divRound(-15,
    // 10) is -((15 + 5) / 10) = -2, matching 15 giving 2.
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

} // namespace

std::optional<Decimal> Decimal::fromInteger(qint64 value)
{
    const __int128 units = static_cast<__int128>(value) * One;
    if (!fitsInUnits(units))
        return std::nullopt;
    return fromUnits(static_cast<qint64>(units));
}

std::optional<Decimal> Decimal::fromDouble(double value, int places, Ties ties)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = value * One;
    // Rejects values whose units would not fit in qint64 (about 9.22e18) before any text is built,
    // giving nullopt as for infinities and NaN.
    if (std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    // The shortest text that reads back as the same double: 0.1 becomes
    // exactly 0.1 rather than the nearest binary neighbour times 10^4.
    return parse(QString::number(value, 'f', QLocale::FloatingPointShortest), places, ties);
}

std::optional<Decimal> Decimal::parse(QStringView text, int places, Ties ties)
{
    // Clamping keeps both kPow10 indexes below in range.
    places = std::clamp(places, 0, Scale);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    __int128 kept = 0;     // the fraction's first `places` digits
    int keptDigits = 0;
    int firstDropped = 0;  // the digit right after them
    bool restNonZero = false; // any non-zero digit after that one
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        if (!seenPoint) {
            whole = whole * 10 + digit;
            // Stops as soon as the integer part alone exceeds qint64, so a long run of digits
            // cannot overflow the __int128 accumulator.
            if (whole > std::numeric_limits<qint64>::max())
                return std::nullopt;
        } else if (keptDigits < places) {
            kept = kept * 10 + digit;
            ++keptDigits;
        } else if (keptDigits == places) {
            firstDropped = digit;
            ++keptDigits;
        } else if (digit != 0) {
            restNonZero = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Pads a short fraction: "1.5" at four places has kept 5, which becomes 5000.
    for (int k = std::min(keptDigits, places); k < places; ++k)
        kept *= 10;
    __int128 value = whole * kPow10[places] + kept;
    const bool aboveHalf = firstDropped > 5 || (firstDropped == 5 && restNonZero);
    const bool half = firstDropped == 5 && !restNonZero;
    // For "2.345" at two places, value is 234 and the dropped 5 with nothing after it is a tie.
    // AwayFromZero makes 235, while ToEven keeps 234 because it is even. The sign is applied
    // afterwards, so both modes are symmetric around zero.
    if (aboveHalf || (half && (ties == Ties::AwayFromZero || value % 2 == 1)))
        ++value;
    // Scales back to units: 235 times 100 is 23500, which is 2.35.
    __int128 units = value * kPow10[Scale - places];
    if (negative)
        units = -units;
    if (!fitsInUnits(units))
        return std::nullopt;
    return fromUnits(static_cast<qint64>(units));
}

Decimal Decimal::rounded(int places) const
{
    places = std::clamp(places, 0, Scale);
    const qint64 step = kPow10[Scale - places];
    const __int128 r = divRound(m_units, step) * step;
    // If rounding up would leave the qint64 range, the unrounded value is returned.
    return fitsInUnits(r) ? fromUnits(static_cast<qint64>(r)) : *this;
}

QString Decimal::toString(int places) const
{
    places = std::clamp(places, 0, Scale);
    // Rounding happens before the sign is read, so -4 units (-0.0004) at three places becomes 0
    // and prints "0.000", not "-0.000".
    const __int128 scaled = divRound(m_units, kPow10[Scale - places]);
    const bool negative = scaled < 0;
    const unsigned __int128 magnitude = negative ? -scaled : scaled;
    const qint64 div = kPow10[places];
    const auto whole = static_cast<quint64>(magnitude / div);
    const auto frac = static_cast<quint64>(magnitude % div);
    QString s;
    if (negative)
        s += u'-';
    s += QString::number(whole);
    if (places > 0)
        s += u'.' + QString::number(frac).rightJustified(places, u'0');
    return s;
}

QString Decimal::toString() const
{
    int places = Scale;
    qint64 u = m_units;
    // Drops trailing zero places one at a time: 125000 units stop at 12500 with one place, giving
    // "12.5". Zero ends with no places and prints "0".
    while (places > 0 && u % 10 == 0) {
        u /= 10;
        --places;
    }
    return toString(places);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / One;
}

std::optional<Decimal> Decimal::plus(Decimal other) const
{
    const __int128 r = static_cast<__int128>(m_units) + other.m_units;
    if (!fitsInUnits(r))
        return std::nullopt;
    return fromUnits(static_cast<qint64>(r));
}

std::optional<Decimal> Decimal::minus(Decimal other) const
{
    return plus(-other);
}

std::optional<Decimal> Decimal::times(Decimal other) const
{
    // The product of two unit counts carries One squared, so one rounded division by One restores
    // the scale: 1.5 times 2 is 15000 × 20000 / 10000 = 30000, which is 3.
    const __int128 r = divRound(static_cast<__int128>(m_units) * other.m_units, One);
    if (!fitsInUnits(r))
        return std::nullopt;
    return fromUnits(static_cast<qint64>(r));
}
