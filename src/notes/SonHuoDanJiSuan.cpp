#include "SonHuoDanJiSuan.h"

#include "data/My_WenBenCuLi.h"

#include <algorithm>

namespace {

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

int clampPlaces(int places)
{
    return std::clamp(places, 0, Decimal::Scale);
}

// The columns are numeric(18,4): fourteen digits before the point. The
// engine would store more in its 64 bits, but the sums of statements and
// charts must not overflow, so a value beyond that counts as out of range.
constexpr qint64 kColumnUnitsLimit = 1'000'000'000'000'000'000;

bool fitsColumn(__int128 units)
{
    return units < kColumnUnitsLimit && units > -kColumnUnitsLimit;
}

// Divides by a power of ten, halves away from zero.
__int128 divRound(__int128 value, qint64 divisor)
{
    const __int128 half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

} // namespace

std::optional<Decimal> CellNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    const std::optional<Decimal> value = Decimal::parse(t);
    if (!value || !fitsColumn(value->units()))
        return std::nullopt;
    return value;
}

std::optional<Decimal> RoundedCellNumber(const QString &text, int places)
{
    places = clampPlaces(places);
    QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    if (!CellNumber(t))
        return std::nullopt;
    // Halves away from zero depend only on the first digit beyond the
    // place: drop the rest before parsing, so no digit rounds twice.
    const qsizetype point = t.indexOf(u'.');
    if (point >= 0 && t.size() - point - 1 > places + 1)
        t.truncate(point + 1 + places + 1);
    const std::optional<Decimal> value = Decimal::parse(t);
    if (!value)
        return std::nullopt;
    return value->rounded(places);
}

QString FormatCellNumber(const QString &text, int places)
{
    const std::optional<Decimal> value = RoundedCellNumber(text, places);
    return value ? FormatNum(clampPlaces(places), *value) : text.trimmed();
}

std::optional<Decimal> LineAmount(const QString &price, const QString &quantity, int places)
{
    places = clampPlaces(places);
    const std::optional<Decimal> dj = CellNumber(price);
    const std::optional<Decimal> sl = CellNumber(quantity);
    if (!dj || !sl)
        return std::nullopt;
    // The exact product has eight places; round it once to the amount's places.
    const __int128 product = static_cast<__int128>(dj->units()) * sl->units();
    const __int128 units = divRound(product, kPow10[2 * Decimal::Scale - places]) * kPow10[Decimal::Scale - places];
    if (!fitsColumn(units))
        return std::nullopt;
    return Decimal::fromUnits(static_cast<qint64>(units));
}

TShdLineTexts FormatLine(const QString &price, const QString &quantity, int priceDecimals, int quantityDecimals,
                         int amountDecimals)
{
    TShdLineTexts line;
    line.Dj = FormatCellNumber(price, priceDecimals);
    line.Sl = FormatCellNumber(quantity, quantityDecimals);
    // From the texts just made, so the amount uses the rounded price and quantity.
    const std::optional<Decimal> je = LineAmount(line.Dj, line.Sl, amountDecimals);
    if (je)
        line.Je = FormatNum(clampPlaces(amountDecimals), *je);
    return line;
}

std::optional<Decimal> SumAmounts(const QStringList &amounts)
{
    Decimal total;
    for (const QString &text : amounts) {
        const std::optional<Decimal> value = CellNumber(text);
        if (!value)
            return std::nullopt;
        const std::optional<Decimal> sum = total.plus(*value);
        if (!sum || !fitsColumn(sum->units()))
            return std::nullopt;
        total = *sum;
    }
    return total;
}
