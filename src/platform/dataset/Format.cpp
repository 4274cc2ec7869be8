/*
 * Turns numbers and date-times into text using FormatFloat / FormatDateTime style patterns. A
 * number pattern is split at semicolons outside quotes into sections. Each section is parsed into
 * a NumberPattern (literal prefix and suffix, digit counts, grouping), and applyPattern renders a
 * non-negative Decimal magnitude through it. formatNumber picks the section and adds a minus sign
 * when no negative section is given. Date patterns are read in one pass over runs of the same
 * letter.
 */
#include "Format.h"

#include <QList>

#include <cmath>

namespace {

// Quotes stay inside the sections so that parseSection can still see literals; only semicolons
// inside quotes fail to split. There is always at least one section, so sections[0] exists even
// for empty text.
QList<QString> splitSections(QStringView pattern)
{
    QList<QString> sections(1);
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// prefix is the literal text before the first placeholder or point, and suffix the literal text
// after the last placeholder. minDecimals is the position of the last 0 after the point, so "0.0#"
// gives min 1 and max 2.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasPlaceholder = false;
};

NumberPattern parseSection(QStringView section)
{
    NumberPattern p;
    bool afterPoint = false;
    bool placeholderSeen = false;
    QString pendingLiteral;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                pendingLiteral += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!placeholderSeen) {
                p.prefix = pendingLiteral;
                placeholderSeen = true;
            }
            // Literal text between placeholders is dropped, because pendingLiteral is cleared at
            // each placeholder; only the run after the last placeholder survives as suffix.
            pendingLiteral.clear();
            if (afterPoint) {
                ++p.maxDecimals;
                if (c == u'0')
                    p.minDecimals = p.maxDecimals;
            } else if (c == u'0') {
                ++p.minIntegerDigits;
            }
            continue;
        }
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
            if (!placeholderSeen) {
                p.prefix = pendingLiteral;
                placeholderSeen = true;
                pendingLiteral.clear();
            }
            continue;
        }
        // A comma means grouping only after the first placeholder and before the point, so "#,##0"
        // groups. A comma before the first placeholder or after the point stays literal text.
        if (c == u',' && placeholderSeen && !afterPoint) {
            p.thousands = true;
            continue;
        }
        pendingLiteral += c;
    }
    p.hasPlaceholder = placeholderSeen;
    // A section with no placeholders is pure literal text, which applyPattern returns as it is.
    if (placeholderSeen)
        p.suffix = pendingLiteral;
    else
        p.prefix = pendingLiteral;
    return p;
}

// Puts a comma before each group of three counted from the right: "1234567" has n = 7, so commas
// go before indexes 1 and 4, giving "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString applyPattern(const NumberPattern &p, Decimal magnitude)
{
    if (!p.hasPlaceholder)
        return p.prefix;
    // Rounds once to maxDecimals, then trims zeros the pattern does not require. For 1234.5 with
    // "#,##0.00", this gives "1234.50", keeps both decimals and groups to "1,234.50".
    QString text = magnitude.toString(p.maxDecimals);
    QString integer = text;
    QString fraction;
    if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
        integer = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    while (fraction.size() > p.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // The lone integer zero is dropped when no 0 placeholder asks for it: 0.5 with "#.##" becomes
    // ".5".
    if (integer == u"0" && p.minIntegerDigits == 0)
        integer.clear();
    if (integer.size() < p.minIntegerDigits)
        integer = integer.rightJustified(p.minIntegerDigits, u'0');
    if (p.thousands)
        integer = groupThousands(integer);
    QString out = p.prefix + integer;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    // When both parts are empty, as for 0 with "#.##", a single 0 is written so that the number
    // never disappears.
    if (integer.isEmpty() && fraction.isEmpty())
        out += u'0';
    return out + p.suffix;
}

} // namespace

namespace {

// Picks the section that shows the value and lets magnitudeAt(places) give
// the value's magnitude for that section's decimals, so that a value with
// more places than a Decimal holds is rounded only once, for the places shown.
template<typename MagnitudeAt>
QString formatNumber(QStringView pattern, bool negative, MagnitudeAt magnitudeAt)
{
    const QList<QString> sections = splitSections(pattern);
    const NumberPattern positive = parseSection(sections[0]);
    // Zero is judged at the positive section's decimals, so -0.004 with "0.00" counts as zero and
    // prints "0.00" without a minus sign.
    const bool zeroAfterRounding = magnitudeAt(positive.maxDecimals).rounded(positive.maxDecimals).isZero();
    auto show = [&](const NumberPattern &p) { return applyPattern(p, magnitudeAt(p.maxDecimals)); };

    // Empty sections count as absent: with "0.00;;nil", a negative value uses the positive section
    // with a minus sign.
    if (zeroAfterRounding && sections.size() >= 3 && !sections[2].isEmpty())
        return show(parseSection(sections[2]));
    if (negative && !zeroAfterRounding) {
        // The negative section receives the magnitude, so it must write any sign itself, e.g.
        // "0.00;(0.00)".
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return show(parseSection(sections[1]));
        return u'-' + show(positive);
    }
    return show(positive);
}

} // namespace

QString formatFloat(QStringView pattern, Decimal value)
{
    if (pattern.trimmed().isEmpty())
        return value.toString();
    const Decimal magnitude = value.isNegative() ? -value : value;
    // The places argument is ignored: a Decimal already holds the full value, and the single
    // rounding happens in applyPattern.
    return formatNumber(pattern, value.isNegative(), [magnitude](int) { return magnitude; });
}

QString formatFloat(QStringView pattern, double value)
{
    // A value that is not finite or is beyond Decimal's range ignores the pattern and prints with
    // 15 significant digits.
    const std::optional<Decimal> exact = Decimal::fromDouble(value);
    if (!exact)
        return QString::number(value, 'g', 15);
    if (pattern.trimmed().isEmpty())
        return exact->toString();
    const double magnitude = std::fabs(value);
    // fromDouble is called with the exact decimals each section shows. The four-place value is
    // used only if that call gives nullopt.
    return formatNumber(pattern, value < 0, [&](int places) {
        return Decimal::fromDouble(magnitude, places).value_or(exact->isNegative() ? -*exact : *exact);
    });
}

QString formatDateTime(QStringView pattern, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool lastWasHour = false;
    const qsizetype n = pattern.size();
    // Case is ignored when counting a run, so "HH" acts as "hh" and "MM" as "mm".
    auto runLength = [&](qsizetype i) {
        qsizetype k = i;
        const QChar c = pattern[i].toLower();
        while (k < n && pattern[k].toLower() == c)
            ++k;
        return k - i;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            // A quote with no partner makes the rest of the pattern literal text.
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const qsizetype len = runLength(i);
        bool hourToken = false;
        // One or two y's give the year's last two digits; three or more give the full year, padded
        // to four.
        if (lc == u'y') {
            out += len <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                            : QString::number(date.year()).rightJustified(4, u'0');
        } else if (lc == u'm' || lc == u'n') {
            // "hh:mm" prints minutes because ':' keeps lastWasHour set, while "yyyy-mm" prints the
            // month because '-' clears it. Any letter token other than h also clears it.
            const bool minutes = lc == u'n' || lastWasHour;
            const int v = minutes ? time.minute() : date.month();
            out += len >= 2 ? QString::number(v).rightJustified(2, u'0') : QString::number(v);
        } else if (lc == u'd') {
            out += len >= 2 ? QString::number(date.day()).rightJustified(2, u'0')
                            : QString::number(date.day());
        } else if (lc == u'h') {
            out += len >= 2 ? QString::number(time.hour()).rightJustified(2, u'0')
                            : QString::number(time.hour());
            hourToken = true;
        } else if (lc == u's') {
            out += len >= 2 ? QString::number(time.second()).rightJustified(2, u'0')
                            : QString::number(time.second());
        } else if (lc == u'z') {
            // With three or more z's the milliseconds are padded to three digits; otherwise they
            // print unpadded.
            out += len >= 3 ? QString::number(time.msec()).rightJustified(3, u'0')
                            : QString::number(time.msec());
        } else {
            // A run of characters that are not pattern letters is copied as a whole.
            out += pattern.mid(i, len);
            i += len;
            // Separators keep "h:m" meaning minutes.
            if (!(c == u':' || c == u' '))
                lastWasHour = false;
            continue;
        }
        lastWasHour = hourToken;
        i += len;
    }
    return out;
}

QString formatDate(QStringView pattern, QDate value)
{
    // The date is formatted as midnight, so time tokens print zeros; an invalid date gives empty
    // text.
    return value.isValid() ? formatDateTime(pattern, QDateTime(value, QTime(0, 0))) : QString();
}
