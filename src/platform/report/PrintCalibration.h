#pragma once

#include <QString>

#include <functional>

// How a printer's output is moved and stretched so that it lands where the
// paper expects it: each dot-matrix printer and each pre-printed form sits a
// little differently. Offsets are in millimetres (positive: right, down),
// scales are factors; the page is stretched from the paper's top-left corner
// first, then moved.
struct PrintCalibration
{
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 1;
    double scaleY = 1;

    static constexpr double MaxOffsetMm = 30;
    static constexpr double MinScale = 0.9;
    static constexpr double MaxScale = 1.1;

    bool isIdentity() const { return offsetX == 0 && offsetY == 0 && scaleX == 1 && scaleY == 1; }
    // The values held to their ranges (offsets ±30 mm, scales 90 % to 110 %).
    PrintCalibration bounded() const;
    bool operator==(const PrintCalibration &) const = default;
};

// Where the report engine finds a printer's calibration when it prints to a
// printer by name. The program installs its settings; without a source, or
// for a printer it does not know, nothing is moved. Previews, exports and
// PDF files never use it.
using PrintCalibrationSource = std::function<PrintCalibration(const QString &printerName)>;
void setPrintCalibrationSource(PrintCalibrationSource source);
PrintCalibration printCalibrationFor(const QString &printerName);
