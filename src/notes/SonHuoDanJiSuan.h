#pragma once

#include "platform/dataset/Decimal.h"

#include <QString>
#include <QStringList>

#include <optional>

// The arithmetic of the delivery-note lines as the entry grid shows them.
// Prices, quantities and amounts are exact decimals from the typed text to
// the shown text; each value is rounded once, halves away from zero.

// The number a cell holds: an empty cell counts as zero; nullopt when the
// text is not a plain decimal number (letters, two points) or has more than the
// fourteen digits before the point that the columns hold.
std::optional<Decimal> CellNumber(const QString &text);

// The typed text rounded to `places` (0..4) straight from its digits, so
// 12.344999 with two places gives 12.34 (not 12.35 through an intermediate
// rounding to four places). nullopt when the text is not a number; an empty text gives 0.
std::optional<Decimal> RoundedCellNumber(const QString &text, int places);

// What a price or quantity cell shows once it is left: the number with
// exactly `places` decimals. A text that is not a number is kept as typed
// (trimmed), so nothing typed is silently replaced; saving refuses it.
QString FormatCellNumber(const QString &text, int places);

// The amount of a line from the price and quantity texts as shown: their
// exact product rounded once to `places`. nullopt when either text is not a
// number or the amount leaves the range of the database column.
std::optional<Decimal> LineAmount(const QString &price, const QString &quantity, int places);

// The texts of one line after its cells were left.
struct TShdLineTexts
{
    QString Dj; // 单价
    QString Sl; // 数量
    QString Je; // 金额; empty when it cannot be computed
};
TShdLineTexts FormatLine(const QString &price, const QString &quantity, int priceDecimals, int quantityDecimals,
                         int amountDecimals);

// The note amount: the exact sum of the amount cells (empty cells count as
// zero). nullopt when a cell is not a number or the sum leaves the range.
std::optional<Decimal> SumAmounts(const QStringList &amounts);
