/*
 * Holds the name tables behind the template model: the named paper sizes in portrait millimetres,
 * and the file names of band and object kinds, with lookups both ways. ReportPage uses the paper
 * table to keep its size in step with a named paper, and createDefault() builds a one-page
 * template from the member defaults.
 */
#include "ReportTemplate.h"

namespace {

struct Paper
{
    const char16_t *name;
    double width, height;
};

// Portrait width and height in millimetres; this order is the order namedPapers() returns.
constexpr Paper kPapers[] = {
    {u"A3", 297, 420},   {u"A4", 210, 297},     {u"A5", 148, 210},     {u"A6", 105, 148},
    {u"B4", 250, 353},   {u"B5", 176, 250},     {u"Letter", 215.9, 279.4}, {u"Legal", 215.9, 355.6},
};

// Indexed by enum value, so each order must match BandKind and ObjectKind; the reverse lookups
// return the index as the enum.
constexpr const char16_t *kBandNames[] = {u"ReportTitle",  u"PageHeader",    u"ColumnHeader", u"MasterData",
                                          u"MasterFooter", u"ReportSummary", u"PageFooter"};
constexpr const char16_t *kObjectNames[] = {u"Text", u"Line", u"Rect", u"Picture"};

} // namespace

QStringList ReportObject::defaultFontFamilies()
{
    // A Latin family first keeps digits and ASCII in the PDF text layer;
    // Chinese falls through to the CJK family.
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
}

// Swaps width and height for landscape, so A4 landscape is 297×210.
QSizeF ReportPage::size() const
{
    return orientation == PageOrientation::Portrait ? QSizeF(paperWidth, paperHeight)
                                                    : QSizeF(paperHeight, paperWidth);
}

// "Custom" keeps the current width and height. An unknown name leaves the page unchanged and
// returns false.
bool ReportPage::setPaper(const QString &paperName)
{
    if (paperName == u"Custom") {
        paper = paperName;
        return true;
    }
    QSizeF size;
    if (!namedPaperSize(paperName, &size))
        return false;
    paper = paperName;
    paperWidth = size.width();
    paperHeight = size.height();
    return true;
}

ReportTemplate ReportTemplate::createDefault()
{
    ReportTemplate t;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    t.pages.append(page);
    return t;
}

QStringList namedPapers()
{
    QStringList out;
    for (const Paper &p : kPapers)
        out << QString::fromUtf16(p.name);
    return out;
}

bool namedPaperSize(const QString &name, QSizeF *portraitMm)
{
    for (const Paper &p : kPapers) {
        if (name == QStringView(p.name)) {
            *portraitMm = QSizeF(p.width, p.height);
            return true;
        }
    }
    return false;
}

QString bandKindName(BandKind kind)
{
    return QString::fromUtf16(kBandNames[int(kind)]);
}

bool bandKindFromName(QStringView name, BandKind *kind)
{
    // An exact, case-sensitive match; an unknown name leaves *kind untouched.
    for (int i = 0; i < int(std::size(kBandNames)); ++i) {
        if (name == QStringView(kBandNames[i])) {
            *kind = BandKind(i);
            return true;
        }
    }
    return false;
}

QString objectKindName(ObjectKind kind)
{
    return QString::fromUtf16(kObjectNames[int(kind)]);
}

bool objectKindFromName(QStringView name, ObjectKind *kind)
{
    for (int i = 0; i < int(std::size(kObjectNames)); ++i) {
        if (name == QStringView(kObjectNames[i])) {
            *kind = ObjectKind(i);
            return true;
        }
    }
    return false;
}
