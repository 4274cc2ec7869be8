#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

// The program's one number and date formatter. Patterns follow the classic
// FormatFloat / FormatDateTime notation that layouts, display formats and
// report templates are written in:
//   numbers: "0.00", "#,##0.00", "0." (no decimals), sections "pos;neg;zero",
//            quoted literals;
//   dates:   yyyy yy m mm d dd h hh n nn s ss z zzz (m after h means minutes),
//            quoted literals, every other character as written.
// Numbers are rounded halves away from zero, once: a double straight from its
// full value to the places shown.
QString formatFloat(QStringView pattern, Decimal value);
QString formatFloat(QStringView pattern, double value);
QString formatDateTime(QStringView pattern, const QDateTime &value);
QString formatDate(QStringView pattern, QDate value);
