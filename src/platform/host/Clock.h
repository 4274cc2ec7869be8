#pragma once

#include <QDateTime>

// The program's one source of "now". Numbering, serial numbers, date presets
// and report dates read it; tests pin it to a moment of their choosing.
namespace Clock {

QDateTime now();
QDate today();
// Pins the clock; an invalid QDateTime lets it run with the system time again.
void setFixed(const QDateTime &moment);

} // namespace Clock
