/*
 * Turns amounts into Chinese capital-numeral text, formats numbers, splits and repeats strings,
 * hashes text and files with MD5, and trims, clears or locks every editor on a form. Each
 * AmountToChinese overload reduces its input to a sign and a whole count of cents. amountFromCents
 * then spells that count digit by digit from the lowest place up, prepending each part. The form
 * functions walk the form's child widgets by type, and they handle the line edit inside a combo
 * box through its combo.
 */
#include "My_WenBenCuLi.h"

#include "platform/dataset/Format.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTextEdit>
#include <QWidget>

namespace {

constexpr char16_t kDigits[] = u"零壹贰叁肆伍陆柒捌玖";
// Place units of cent positions 0.. (分 角 元 拾 佰 仟 万 拾 佰 仟 亿 拾 佰 仟 万 拾 佰 仟).
constexpr char16_t kUnits[] = u"分角元拾佰仟万拾佰仟亿拾佰仟万拾佰仟";
// The unit literal has 18 characters, so the spelling loop covers cent positions 0 to 17 and stops
// there.
constexpr int kUnitCount = int(std::size(kUnits)) - 1;

// True when every digit at positions from to to-1, counted from the right, is '0'; an empty range
// gives true.
bool zerosBetween(const QString &digits, int from, int to)
{
    // digits are stored with position 0 at the end of the string
    const int n = int(digits.size());
    for (int p = from; p < to; ++p) {
        if (digits[n - 1 - p] != u'0')
            return false;
    }
    return true;
}

QString amountFromCents(quint64 cents, bool negative)
{
    if (cents == 0)
        return QStringLiteral("零元整");
    const QString s = QString::number(cents);
    const int n = int(s.size());
    QString r;
    // Starting as true when the cents digit is 0 means zeros below the lowest non-zero digit add
    // no 零.
    bool lastWasZero = s[n - 1] == u'0';
    for (int p = 0; p < n && p < kUnitCount; ++p) {
        const int d = s[n - 1 - p].unicode() - u'0';
        if (d == 0) {
            // A run of zeros between non-zero digits yields a single 零, prepended at the run's
            // lowest zero.
            if (!lastWasZero)
                r.prepend(QChar(kDigits[0]));
            lastWasZero = true;
            continue;
        }
        QString part = QChar(kDigits[d]) + QChar(kUnits[p]);
        // The group names follow the lowest non-zero digit of their group.
        if (((p >= 7 && p <= 9) && zerosBetween(s, 6, p)) || ((p >= 15 && p <= 17) && zerosBetween(s, 14, p)))
            part += u'万';
        if (p >= 11 && zerosBetween(s, 10, p))
            part += u'亿';
        // Position 2 already carries 元 as its unit, so 元 is appended only for a higher digit whose
        // lower yuan places are all zero.
        if (p >= 3 && zerosBetween(s, 2, p))
            part += u'元';
        r.prepend(part);
        lastWasZero = false;
    }
    r += u'整';
    if (negative)
        r.prepend(u'负');
    return r;
}

} // namespace

QString AmountToChinese(Decimal amount)
{
    // Units are ten-thousandths; cents are hundredths, rounded ties to even.
    const qint64 units = amount.units();
    const bool negative = units < 0;
    // The magnitude is taken as -(units+1)+1 in unsigned arithmetic, so the most negative qint64
    // does not overflow.
    const quint64 magnitude = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    quint64 cents = magnitude / 100;
    const quint64 rest = magnitude % 100;
    // Ties go to even: 12350 units gives 123 cents with rest 50, which is odd, so the result is
    // 124, while 12250 stays at 122.
    if (rest > 50 || (rest == 50 && (cents % 2) == 1))
        ++cents;
    return amountFromCents(cents, negative);
}

QString AmountToChinese(double amount)
{
    // Straight to cents from the full value: through four places first,
    // 0.01499 would become 0.0150 and then 2 cents.
    if (const auto d = Decimal::fromDouble(amount, 2, Decimal::Ties::ToEven))
        return AmountToChinese(*d);
    // When fromDouble yields no value, the result is an empty text rather than 零元整.
    return QString();
}

QString AmountToChinese(QStringView amount)
{
    return AmountToChinese(Decimal::parse(amount, 2, Decimal::Ties::ToEven).value_or(Decimal()));
}

QString DigitToChinese(qint64 digit)
{
    // Unsigned, so that the most negative value cannot overflow on the way.
    const quint64 d = digit < 0 ? 0 - quint64(digit) : quint64(digit);
    if (d > 9)
        return QString();
    return QString(QChar(kDigits[d]));
}

QString FormatNum(int decimals, Decimal value)
{
    // With decimals 2 the pattern is "0.00"; a negative count is clamped to 0.
    return formatFloat(QString(u"0." + QString(std::max(decimals, 0), u'0')), value);
}

QString FormatNum(int decimals, double value)
{
    return formatFloat(QString(u"0." + QString(std::max(decimals, 0), u'0')), value);
}

TStrArr_zo SplitStr(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    // Empty text gives no parts, and an empty or absent separator gives the whole text as the only
    // part.
    if (separator.isEmpty() || !text.contains(separator))
        return {text};
    TStrArr_zo parts = text.split(separator);
    // Only one trailing empty part is dropped, so "a,," gives a and "".
    if (parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

QString RepeatStr(const QString &text, int n)
{
    return n <= 0 ? QString() : text.repeated(n);
}

QString Md5Str(const QString &text)
{
    QStringEncoder encoder("GB18030");
    // When the GB18030 encoder is unavailable the bytes are UTF-8, and the digest of non-ASCII
    // text then differs.
    const QByteArray bytes = encoder.isValid() ? QByteArray(encoder(text)) : text.toUtf8();
    // The result is 32 lowercase hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString Md5File(const QString &path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

void TrimAllText(QWidget *form)
{
    // findChildren searches recursively, so editors inside nested layouts and group boxes are
    // included.
    for (QLineEdit *e : form->findChildren<QLineEdit *>()) {
        // The line edit inside an editable combo box is handled with the combo.
        if (qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        e->setText(e->text().trimmed());
    }
    for (QComboBox *c : form->findChildren<QComboBox *>()) {
        // Non-editable combos keep their selection.
        if (c->isEditable())
            c->setEditText(c->currentText().trimmed());
    }
}

void ClearAllText(QWidget *form)
{
    for (QLineEdit *e : form->findChildren<QLineEdit *>()) {
        if (!qobject_cast<QComboBox *>(e->parentWidget()))
            e->clear();
    }
    for (QComboBox *c : form->findChildren<QComboBox *>()) {
        if (c->isEditable())
            c->setEditText(QString());
    }
    // QPlainTextEdit does not derive from QTextEdit, so each type needs its own loop.
    for (QPlainTextEdit *e : form->findChildren<QPlainTextEdit *>())
        e->clear();
    for (QTextEdit *e : form->findChildren<QTextEdit *>())
        e->clear();
}

void SetAllReadOnly(QWidget *form)
{
    for (QLineEdit *e : form->findChildren<QLineEdit *>())
        e->setReadOnly(true);
    for (QPlainTextEdit *e : form->findChildren<QPlainTextEdit *>())
        e->setReadOnly(true);
    for (QTextEdit *e : form->findChildren<QTextEdit *>())
        e->setReadOnly(true);
    // QAbstractSpinBox covers spin boxes as well as date and time editors.
    for (QAbstractSpinBox *e : form->findChildren<QAbstractSpinBox *>())
        e->setReadOnly(true);
}
