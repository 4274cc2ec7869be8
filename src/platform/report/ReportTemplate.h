#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The template model: plain value types, so a template can be copied,
// compared and kept as an undo snapshot. All lengths are millimetres, font
// sizes are points. Every property a file or a designer can change is
// described once in ReportProperties.h.

enum class ObjectKind : quint8 { Text, Line, Rect, Picture };
enum class HAlign : quint8 { Left, Center, Right };
enum class VAlign : quint8 { Top, Center, Bottom };
// What a text does when it does not fit its box: cut off, or shrink the font.
enum class TextFit : quint8 { Clip, Shrink };
// How an object follows a stretching band: not at all, grow to fit its own
// text, or grow to fit its text and reach down to the band's final bottom
// (table cells and the vertical lines between them).
enum class StretchMode : quint8 { Fixed, Grow, BandBottom };

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double left = 0, top = 0, width = 30, height = 6;

    // Text
    QString text; // literal text with [expressions] in brackets
    QStringList fontFamilies = defaultFontFamilies();
    double fontSize = 10;
    bool bold = false, italic = false, underline = false;
    QColor textColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    TextFit fit = TextFit::Clip;
    // Frame of a text or rectangle; a line draws with the same pen.
    bool frameLeft = false, frameTop = false, frameRight = false, frameBottom = false;
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;
    QColor fillColor; // invalid: transparent
    StretchMode stretch = StretchMode::Fixed;

    // Picture: the image file's bytes as they were given (PNG, JPEG, BMP).
    QByteArray image;
    bool keepAspect = true;

    static QStringList defaultFontFamilies();
    friend bool operator==(const ReportObject &, const ReportObject &) = default;
};

enum class BandKind : quint8 {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    MasterFooter,
    ReportSummary,
    PageFooter,
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 8;
    bool stretch = false;  // grows with word-wrapped text
    QString dataSet;       // master data: the dataset's user name
    QString minRows;       // master data: expression for the least number of rows, padded with empty ones
    QList<ReportObject> objects;

    friend bool operator==(const ReportBand &, const ReportBand &) = default;
};

enum class PageOrientation : quint8 { Portrait, Landscape };

struct ReportPage
{
    QString name;
    QString paper = QStringLiteral("A4"); // a named size, or "Custom"
    double paperWidth = 210, paperHeight = 297; // portrait size; follows a named paper
    PageOrientation orientation = PageOrientation::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<ReportBand> bands;
    // An image file's bytes the designer shows under the page (a scan of a
    // pre-printed form, say) to place fields by; never laid out or printed.
    QByteArray designBackground;

    // Paper size as printed, orientation applied.
    QSizeF size() const;
    // Sets a named paper ("A4", "A5", …) and its size; false for an unknown name.
    bool setPaper(const QString &paperName);
    friend bool operator==(const ReportPage &, const ReportPage &) = default;
};

struct ReportTemplate
{
    QString name;
    QList<ReportPage> pages;

    // A new template: one A4 portrait page with 10 mm margins and no bands.
    static ReportTemplate createDefault();
    friend bool operator==(const ReportTemplate &, const ReportTemplate &) = default;
};

// Named paper sizes in portrait millimetres (A3, A4, A5, A6, B4, B5, Letter, Legal).
QStringList namedPapers();
bool namedPaperSize(const QString &name, QSizeF *portraitMm);
QString bandKindName(BandKind kind);
bool bandKindFromName(QStringView name, BandKind *kind);
QString objectKindName(ObjectKind kind);
bool objectKindFromName(QStringView name, ObjectKind *kind);
