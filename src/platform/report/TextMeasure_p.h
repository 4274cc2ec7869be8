#pragma once

#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QFont>
#include <QStringList>

#include <functional>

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

// A text that must fit its box: smaller sizes, half a point at a time down to
// MinShrinkSize, until *block fits. measureAt lays the text out at a size.
// Returns the size taken; *block holds its lines.
double shrinkToFit(const ReportObject &object, Block *block, const std::function<Block(double pointSize)> &measureAt);

// Gives a prepared text item its measured lines, placed in the item's box by
// its vertical alignment, and notes whether they overflow the box.
void setLines(PreparedItem *item, const Block &block);

} // namespace TextMeasure
