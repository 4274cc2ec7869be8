#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// An exact decimal with four places, held as a 64-bit count of ten-thousandths.
// Prices, quantities and amounts travel as Decimal from the keyboard to the
// database (NUMERIC(18,4)) and back, so nothing is lost to binary fractions.
class Decimal
{
public:
    static constexpr int Scale = 4;
    static constexpr qint64 One = 10000;

    constexpr Decimal() = default;

    static constexpr Decimal fromUnits(qint64 units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }
    // How a value exactly halfway between two neighbours is rounded.
    enum class Ties { AwayFromZero, ToEven };

    static std::optional<Decimal> fromInteger(qint64 value);
    // The double's shortest decimal text (0.1 is 0.1, not its binary
    // neighbour), rounded once to `places` (0..4); nullopt when out of range.
    // A caller that shows fewer places asks for them here instead of rounding
    // the result again: 0.01499 is 0.01 to the cent, not 0.0150 and then 0.02.
    static std::optional<Decimal> fromDouble(double value, int places = Scale, Ties ties = Ties::AwayFromZero);
    // Plain decimal text: optional sign, digits, optional point and digits,
    // surrounding blanks allowed. Rounded once, from all its digits, to
    // `places` (0..4). Anything else (letters, two points, out of range)
    // gives nullopt.
    static std::optional<Decimal> parse(QStringView text, int places = Scale, Ties ties = Ties::AwayFromZero);

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // Rounded to the given number of places (0..4), halves away from zero.
    Decimal rounded(int places) const;
    // Exactly `places` decimals (0..4), rounded halves away from zero, no
    // thousands separator, never "-0".
    QString toString(int places) const;
    // Shortest exact text: "12.5", "3", "-0.0001".
    QString toString() const;
    double toDouble() const;

    // Checked arithmetic; nullopt on overflow. The product is rounded to four
    // places, halves away from zero.
    std::optional<Decimal> plus(Decimal other) const;
    std::optional<Decimal> minus(Decimal other) const;
    std::optional<Decimal> times(Decimal other) const;

    constexpr Decimal operator-() const { return fromUnits(-m_units); }
    friend constexpr auto operator<=>(Decimal, Decimal) = default;
    friend constexpr bool operator==(Decimal, Decimal) = default;

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)
