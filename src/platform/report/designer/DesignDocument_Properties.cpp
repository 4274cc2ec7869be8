// The document: bands and the properties of objects, bands and the page.
#include "DesignDocument_p.h"

#include "platform/report/Report.h"
#include "platform/report/ReportProperties.h"

#include "DesignerTexts.h"

#include <algorithm>

namespace {

double defaultBandHeight(BandKind kind)
{
    // Report title and page header bands start 20 high, and every other kind starts 8 high.
    return kind == BandKind::ReportTitle || kind == BandKind::PageHeader ? 20 : 8;
}

} // namespace

using namespace DesignDetail;

bool DesignDocument::addBand(BandKind kind, QString *error)
{
    // A page holds at most one band of each kind. A duplicate fails with the caption in the
    // message and records nothing.
    for (const ReportBand &b : page().bands) {
        if (b.kind == kind)
            return fail(error, QStringLiteral("页面已有“%1”带区").arg(DesignerTexts::bandKindCaption(kind)));
    }
    return apply(QStringLiteral("添加带区"), [&] {
        ReportBand band;
        band.kind = kind;
        band.name = bandKindName(kind) + QStringLiteral("1");
        band.height = defaultBandHeight(kind);
        mutablePage().bands.append(band);
        m_selection = Selection();
        // The new band is last in the list and becomes the only selection.
        m_selection.band = int(page().bands.size()) - 1;
        return true;
    });
}

bool DesignDocument::removeBand(int band)
{
    if (band < 0 || band >= page().bands.size())
        return false;
    return apply(QStringLiteral("删除带区"), [&] {
        mutablePage().bands.removeAt(band);
        m_selection = Selection();
        return true;
    });
}

bool DesignDocument::setBandHeight(int band, double height)
{
    // The height is tidied and then routed through setBandProperty, so it uses the same range
    // check, undo caption and error path as the property editor.
    return setBandProperty(band, QStringLiteral("height"), tidy(height));
}

bool DesignDocument::setBandKind(int band, BandKind kind, QString *error)
{
    // An out-of-range index fails without setting any error text. Choosing the kind the band
    // already has succeeds without an undo step.
    if (band < 0 || band >= page().bands.size())
        return false;
    if (page().bands[band].kind == kind)
        return true;
    for (const ReportBand &b : page().bands) {
        if (b.kind == kind)
            return fail(error, QStringLiteral("页面已有“%1”带区").arg(DesignerTexts::bandKindCaption(kind)));
    }
    return apply(QStringLiteral("带区类型"), [&] {
        ReportBand &b = mutablePage().bands[band];
        // A name is renamed only if it starts with the old kind's name, and its suffix is kept.
        // For example, old-kind name plus "2" becomes new-kind name plus "2".
        if (b.name.startsWith(bandKindName(b.kind)))
            b.name = bandKindName(kind) + b.name.mid(bandKindName(b.kind).size());
        b.kind = kind;
        // Only master data binds rows; a kept name would silently vanish on saving.
        if (kind != BandKind::MasterData) {
            b.dataSet.clear();
            b.minRows.clear();
        }
        return true;
    });
}

// ---- properties ---------------------------------------------------------------

namespace {

bool hasProperty(const QList<PropertyInfo> &infos, const QString &name)
{
    return std::any_of(infos.begin(), infos.end(), [&](const PropertyInfo &i) { return i.name == name; });
}

} // namespace

bool DesignDocument::setObjectProperty(const QString &name, const QVariant &value, QString *error)
{
    if (m_selection.objects.isEmpty())
        return fail(error, QStringLiteral("没有选中对象"));
    // Text is checked before anything else, because the value would be written into every selected
    // object.
    if (name == u"text" && !Report::checkText(value.toString(), error))
        return false;
    bool any = false;
    for (const ObjectRef &r : m_selection.objects)
        any = any || hasProperty(objectProperties(object(r).kind), name);
    if (!any)
        return fail(error, QStringLiteral("所选对象没有属性“%1”").arg(DesignerTexts::propertyCaption(name)));
    QString reason;
    const bool ok = apply(DesignerTexts::propertyCaption(name), [&] {
        for (const ObjectRef &r : m_selection.objects) {
            ReportObject &o = mutablePage().bands[r.band].objects[r.object];
            // The first object that rejects the value ends the loop with false, and its reason
            // becomes the error text.
            if (hasProperty(objectProperties(o.kind), name) && !setTemplateProperty(o, name, value, &reason))
                return false;
        }
        return true;
    });
    if (!ok)
        fail(error, reason);
    return ok;
}

bool DesignDocument::setBandProperty(int band, const QString &name, const QVariant &value, QString *error)
{
    if (band < 0 || band >= page().bands.size())
        return fail(error, QStringLiteral("没有这个带区"));
    // An empty or blank minRows value is accepted; anything else must pass Report's expression
    // check.
    if (name == u"minRows" && !value.toString().trimmed().isEmpty() && !Report::checkExpression(value.toString(), error))
        return false;
    QString reason;
    const bool ok = apply(DesignerTexts::propertyCaption(name), [&] {
        return setTemplateProperty(mutablePage().bands[band], name, value, &reason);
    });
    if (!ok)
        fail(error, reason);
    return ok;
}

bool DesignDocument::checkPage(const ReportPage &p, QString *error) const
{
    // The file reader refuses such a page: it must not be saved.
    const QSizeF size = p.size();
    // For example, paper 210 wide with left and right margins of 100 and 110 fails, because the
    // sum reaches the width.
    if (p.marginLeft + p.marginRight >= size.width() || p.marginTop + p.marginBottom >= size.height())
        return fail(error, QStringLiteral("边距之和须小于纸张的宽度和高度"));
    return true;
}

bool DesignDocument::setPageProperties(const QList<std::pair<QString, QVariant>> &values, QString *error)
{
    if (values.isEmpty())
        return true;
    QString reason;
    // All values are set inside one apply, with the first name's caption as the undo label. The
    // page is checked only after every value is set, so a change of paper and margins together is
    // judged as a whole.
    const bool ok = apply(DesignerTexts::propertyCaption(values.first().first), [&] {
        ReportPage &p = mutablePage();
        for (const auto &[name, value] : values) {
            if (!setTemplateProperty(p, name, value, &reason))
                return false;
        }
        return checkPage(p, &reason);
    });
    if (!ok)
        fail(error, reason);
    return ok;
}
