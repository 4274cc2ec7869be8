#pragma once

#include "ReportTemplate.h"

#include <QFont>
#include <QStringList>

// Text is measured and broken into lines once, at layout time, on a fixed
// reference device of 0.01 mm per pixel; the painter then draws the lines as
// measured. Screen, printer, PDF and images therefore show the same lines.
namespace TextMeasure {

constexpr double UnitsPerMm = 100;
constexpr double PadX = 0.5; // mm between a text box's edge and its text
constexpr double PadY = 0.3;
constexpr double MinShrinkSize = 4; // points

// The font of a text object at a given size, in reference pixels.
QFont font(const ReportObject &object, double pointSize);

struct Block
{
    QStringList lines;
    QList<double> widths; // mm
    double lineHeight = 0; // mm
    double ascent = 0;     // mm
    double height() const { return lines.size() * lineHeight; }
    double maxWidth() const;
};

// Breaks the text into lines; width <= 0 means no wrapping (only at line breaks).
Block layout(const QString &text, const ReportObject &object, double pointSize, double width);

} // namespace TextMeasure
