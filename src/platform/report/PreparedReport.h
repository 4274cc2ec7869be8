#pragma once

#include "ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>

// A prepared report: the pages as they print, every object placed on its
// page with its text computed and broken into lines. The painter, the
// preview, the printer and every exporter read this and nothing else.

struct PreparedItem
{
    // The template object with its final geometry (mm from the paper's
    // top-left corner), its computed text and the font size it prints with.
    ReportObject object;
    // Text as laid out: lines, each line's width, the line pitch, the
    // ascent and the first line's top, all in mm (top relative to the item).
    QStringList lines;
    QList<double> lineWidths;
    double lineHeight = 0;
    double ascent = 0;
    double textTop = 0;
    bool overflows = false; // text larger than its box: painted clipped
    QImage image;           // decoded picture

    QRectF rect() const { return QRectF(object.left, object.top, object.width, object.height); }
};

struct PreparedPage
{
    QString paper; // named paper or "Custom"
    QSizeF size;   // mm, orientation applied
    PageOrientation orientation = PageOrientation::Portrait;
    QList<PreparedItem> items;
};
