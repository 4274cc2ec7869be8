#pragma once

#include <QDate>
#include <QMap>
#include <QString>

class FbConnection;

// A numbering rule: prefix, date stamp and a zero-padded running sequence,
// for example No.20110305001. Stored in bhgz, one row per document kind,
// keyed by the kind's header table name.
struct TBianHaoGuiZeInfo
{
    QString MinCen;  // rule key (bhgz.stm)
    QString QianZui; // prefix
    qint32 Nian = 4; // year digits: 2 for two, anything else four
    qint32 Yue = 2;  // 2: month as two digits; 0: no month
    qint32 Ri = 2;   // 2: day as two digits; 0: no day
    qint32 Sun = 3;  // sequence digits
};

// The rule the generator uses when bhgz holds no row (or several) for a key.
TBianHaoGuiZeInfo defaultNumberingRule(const QString &key);

// Reads the four layout digits of bhw into the rule, with the generator's
// fall-backs for digits out of range (year 4, month 2, day 2, sequence 4); a
// text shorter than four characters counts as "4223". False, rule untouched,
// when one of the four characters is not a digit.
bool readRuleDigits(const QString &bhw, TBianHaoGuiZeInfo &rule);

// Prefix and date stamp: the part of a number before the sequence.
QString numberBase(const TBianHaoGuiZeInfo &rule, QDate date);
// The base followed by the sequence padded with zeros to the rule's width.
QString numberWithSequence(const TBianHaoGuiZeInfo &rule, QDate date, qint64 sequence);

// The query of the rule stored for key: "select * from bhgz where stm = '<key>'".
QString numberingRuleSql(const QString &key);
// The query of the highest number under the rule for date in the djbh column
// of table: numbers that start with the date's base and have the full width.
QString lastNumberSql(const TBianHaoGuiZeInfo &rule, const QString &table, QDate date);

// Fills the rule for key from bhgz on con (the default rule when there is not
// exactly one row). False, logged, when the query fails or the stored layout
// is not made of digits.
bool GetBianHaoGuiZe(FbConnection &Con, const QString &StName, TBianHaoGuiZeInfo &Info);

// The query of the longer numbers under the rule for date (those made once
// the sequence width was used up), highest first.
QString longerNumbersSql(const TBianHaoGuiZeInfo &rule, const QString &table, QDate date);

// The next number under the rule for today (Clock), searching the djbh column
// of table TbName; empty, logged, when the search fails. Numbers of the full
// width that start with today's base are seen; once the width is used up
// (999 for three digits) the numbers grow by a digit and the longer ones are
// seen too.
QString MakeNewBianHao(FbConnection &Con, const TBianHaoGuiZeInfo &Info, const QString &TbName);

// The highest sequence the rule's width holds: 10^Sun - 1.
qint64 sequenceCapacity(const TBianHaoGuiZeInfo &rule);
// The most notes that fell into one numbering period (the rule's date stamp:
// a day, a month, a year …), given the notes of each day.
qint64 busiestPeriod(const TBianHaoGuiZeInfo &rule, const QMap<QDate, qint64> &notesPerDay);
