#pragma once

#include <QDate>
#include <QString>

// The one way text goes into SQL: single quotes around it, inner single
// quotes doubled.
QString QuotedStr(const QString &text);
// A date as SQL conditions and inserts write it: "yyyy-m-d" in quotes.
QString QuotedDate(QDate date);
