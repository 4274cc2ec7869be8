#pragma once

#include "data/My_Classes.h"
#include "platform/dataset/Decimal.h"

class QWidget;

// The amount in Chinese capital numerals as printed on delivery notes:
// 1.05 → 壹元零伍分整, 1000100 → 壹佰万零壹佰元整, 0 → 零元整, −12.3 → 负壹拾贰元叁角整.
// Cents are rounded to the nearest, ties to even.
QString AmountToChinese(Decimal amount);
QString AmountToChinese(double amount);
// An amount written as text, rounded to cents from all its digits; a text
// that is no number counts as 0.
QString AmountToChinese(QStringView amount);
// 0..9 (sign dropped) → 零 壹 贰 叁 肆 伍 陆 柒 捌 玖; other values give an empty text.
QString DigitToChinese(qint64 digit);
// The number with exactly `decimals` places, no thousands separator.
QString FormatNum(int decimals, Decimal value);
QString FormatNum(int decimals, double value);

// "a,,b," split at "," gives a, "", b: a trailing separator adds no part.
TStrArr_zo SplitStr(const QString &text, const QString &separator);
QString RepeatStr(const QString &text, int n);
// MD5 of the text in the GB18030 code page of Chinese Windows, so operator
// passwords in databases restored from existing backups keep working.
QString Md5Str(const QString &text);
// MD5 of a file's bytes; a file that cannot be read gives the digest of no bytes.
QString Md5File(const QString &path);

// Form-wide text functions, over every child widget of the form.
void TrimAllText(QWidget *form);
void ClearAllText(QWidget *form);
void SetAllReadOnly(QWidget *form);
