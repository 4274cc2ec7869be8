/*
 * Turns a report template and its bound datasets into prepared pages. Engine::compile parses each
 * text object's expressions and the master-data band's minimum-rows expression once, indexes each
 * page's bands by kind, and maps lower-case dataset names and aliases to field indices.
 * Engine::run then walks each template page: title, page header, column header, one master-data
 * band per row (plus padding rows up to the minimum), master footer and summary, ending the page
 * whenever a band would cross into the page footer's space. The Engine is also the expression
 * Context, so field, system value, aggregate and host-call lookups read its current page, row and
 * padding state.
 */
#include "Report_p.h"

#include "Expression_p.h"
#include "TextMeasure_p.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/host/Clock.h"

#include <QHash>

#include <array>
#include <cmath>

namespace {

// kMaxPages bounds startPage across all template pages of one pass; kMaxMinRows is the ceiling to
// which an evaluated minimum row count is clamped.
constexpr int kMaxPages = 10000;
constexpr int kMaxMinRows = 10000;

// One template object, prepared once per compile so every row and every pass reuses it: a text's
// parsed parts, or a picture's decoded image.
struct CompiledObject
{
    const ReportObject *object = nullptr;
    QList<Expr::TextPart> parts;
    QImage image;
};

// minRows stays null unless the band is master data and its minimum-rows text is not blank.
struct CompiledBand
{
    const ReportBand *band = nullptr;
    QList<CompiledObject> objects;
    Expr::NodePtr minRows;
};

// byKind points into bands, one entry per BandKind value, null where the page has no band of that
// kind; compile rejects a page holding two bands of one kind.
struct CompiledPage
{
    const ReportPage *page = nullptr;
    std::array<const CompiledBand *, 7> byKind{};
    QList<CompiledBand> bands;
    const CompiledBand *band(BandKind kind) const { return byKind[size_t(kind)]; }
};

// A bound dataset with its lookup keys; an alias and a field name can both map to the same index.
struct Source
{
    const ClientDataSet *dataSet = nullptr;
    QHash<QString, int> fieldByKey; // lower-case alias or field name
};

// Depth-first search over the whole tree; compile uses it to find any text that needs TotalPages
// and therefore a counting pass.
bool refersTo(const Expr::Node &node, Expr::SystemValue which)
{
    if (node.kind == Expr::Node::System && node.system == which)
        return true;
    for (const Expr::NodePtr &a : node.args) {
        if (refersTo(*a, which))
            return true;
    }
    return false;
}

// One Engine serves one layoutReport call: compile must succeed before run, and run may be called
// several times, reusing the compiled pages, sources and measurement cache.
class Engine : public Expr::Context
{
public:
    explicit Engine(const ReportPrivate &report) : m_report(report) {}

    bool compile(QString *error);
    // countOnly: lay out just enough to count the pages (texts that do not
    // change a band's height are neither computed nor measured).
    bool run(int totalPages, bool countOnly, QList<PreparedPage> *out, QString *error);
    bool usesTotalPages() const { return m_usesTotalPages; }

    bool field(const QString &dataSet, const QString &field, Expr::Value *out, QString *error) override;
    Expr::Value system(Expr::SystemValue which) override;
    Expr::Value callHost(const QString &name, const QList<Expr::Value> &args) override;
    bool aggregate(const Expr::Node &node, Expr::Value *out, QString *error) override;

private:
    // Stores the reason only when the caller passed a place for it, and always returns false so
    // callers can write return fail(...).
    bool fail(QString *error, const QString &text)
    {
        if (error)
            *error = text;
        return false;
    }
    TextMeasure::Block measure(const QString &text, const ReportObject &o, double pointSize, double width);
    bool renderBand(const CompiledBand &band, double top, QList<PreparedItem> *items, double *height, QString *error);
    bool textOf(const CompiledObject &object, QString *text, QString *error);
    bool place(const CompiledBand *band, QString *error);
    bool startPage(bool first, QString *error);
    bool endPage(QString *error);

    // Held by reference: the compiled pages keep pointers into this report's template, so the
    // Engine must not outlive it.
    const ReportPrivate &m_report;
    QList<CompiledPage> m_pages;
    bool m_usesTotalPages = false;
    // Measurements of this preparation: the second pass finds nearly every
    // text of the first.
    QHash<QString, TextMeasure::Block> m_measured;
    bool m_countOnly = false;
    QHash<QString, Source> m_sources; // by lower-case user name

    // Evaluation state.
    QDateTime m_now;
    // 1-based number of the page being built, counted across every template page; 0 before the
    // first startPage.
    int m_page = 0;
    // The value TotalPages yields; 0 in a single pass and in the counting pass.
    int m_totalPages = 0;
    // Template page being laid out; null outside run, in which case aggregate fails.
    const CompiledPage *m_cp = nullptr;
    // Source of the current page's master-data band; null when the page has none or its dataset
    // name is not bound.
    const Source *m_master = nullptr;
    int m_masterRows = 0;
    // Current master row, -1 before the first row is placed.
    int m_row = -1;
    // True for rows added only to reach the minimum row count: master fields and Line then read
    // null.
    bool m_padding = false;
    // Makes aggregates cover only the rows printed on the current page.
    bool m_inPageFooter = false;
    // First and last real master rows placed on the current page, both -1 while none is.
    int m_pageFirstRow = -1, m_pageLastRow = -1;

    // Output state.
    QList<PreparedPage> *m_out = nullptr;
    // Page under construction; endPage moves it into *m_out.
    PreparedPage m_current;
    // m_y is the next free vertical position; m_bottom is the lowest position a band may reach,
    // above the space kept for the page footer.
    double m_y = 0, m_bottom = 0;
    // Set once a band other than the page or column header lands on the page; only then may place
    // break to a new page.
    bool m_bodyPlaced = false;
    // Whether startPage repeats the column header; run sets it only while master rows are being
    // placed.
    bool m_columnHeaderRepeats = false;
};

bool Engine::compile(QString *error)
{
    // Bindings without a dataset are skipped, so expressions naming them fail in field.
    for (const DataBinding &b : m_report.dataSets) {
        if (!b.dataSet)
            continue;
        Source s;
        s.dataSet = b.dataSet.data();
        for (int i = 0; i < s.dataSet->fieldCount(); ++i)
            s.fieldByKey.insert(s.dataSet->field(i).name.toLower(), i);
        // Aliases win over field names.
        for (const QString &line : b.aliases) {
            // Alias lines read "field=alias": a line without '=' or starting with it, an unknown
            // field or an empty alias is ignored. For example "Price = Cost" makes "cost" find the
            // Price column.
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            const int index = s.dataSet->fieldIndex(QStringView(line).left(eq).trimmed());
            const QString alias = line.mid(eq + 1).trimmed();
            if (index >= 0 && !alias.isEmpty())
                s.fieldByKey.insert(alias.toLower(), index);
        }
        // Names are case-insensitive; a later binding with the same lower-cased name replaces the
        // earlier one.
        m_sources.insert(b.userName.toLower(), s);
    }
    m_pages.reserve(m_report.reportTemplate.pages.size());
    for (const ReportPage &page : m_report.reportTemplate.pages) {
        CompiledPage cp;
        cp.page = &page;
        cp.bands.reserve(page.bands.size());
        for (const ReportBand &band : page.bands) {
            // A second band of the same kind is an error, so that band(kind) has a single answer.
            if (cp.byKind[size_t(band.kind)])
                return fail(error, QStringLiteral("页面 %1 有两个 %2 带区").arg(page.name, bandKindName(band.kind)));
            CompiledBand cb;
            cb.band = &band;
            // Only a master-data band's minimum row count is parsed; on other bands the text is
            // ignored.
            if (band.kind == BandKind::MasterData && !band.minRows.trimmed().isEmpty()) {
                QString reason;
                cb.minRows = Expr::parse(band.minRows, &reason);
                if (!cb.minRows)
                    return fail(error, QStringLiteral("%1 的最少行数：%2").arg(band.name, reason));
            }
            for (const ReportObject &object : band.objects) {
                CompiledObject co;
                co.object = &object;
                if (object.kind == ObjectKind::Text) {
                    QString reason;
                    if (!Expr::parseText(object.text, &co.parts, &reason))
                        return fail(error, object.name + QStringLiteral("：") + reason);
                    // One reference anywhere in any text switches layoutReport to several passes.
                    for (const Expr::TextPart &part : co.parts) {
                        if (part.expression && refersTo(*part.expression, Expr::SystemValue::TotalPages))
                            m_usesTotalPages = true;
                    }
                } else if (object.kind == ObjectKind::Picture) {
                    // Decoded once here; renderBand hands the same image to every item of this
                    // object.
                    co.image = decodeImage(object.image);
                }
                cb.objects.append(std::move(co));
            }
            cp.bands.append(std::move(cb));
        }
        m_pages.append(std::move(cp));
    }
    // Pointers into the lists are taken once the lists stop growing.
    for (CompiledPage &cp : m_pages) {
        for (const CompiledBand &cb : cp.bands)
            cp.byKind[size_t(cb.band->kind)] = &cb;
    }
    return true;
}

// Resolves a Field node. The master dataset is read at the current row (-1 counts as row 0) and
// reads null on padding rows; any other dataset is always read at row 0. A row past the end,
// including any row of an empty dataset, yields null rather than an error.
bool Engine::field(const QString &dataSet, const QString &fieldName, Expr::Value *out, QString *error)
{
    const auto it = m_sources.constFind(dataSet.toLower());
    if (it == m_sources.constEnd())
        return fail(error, QStringLiteral("没有名为“%1”的数据集").arg(dataSet));
    const Source &s = *it;
    const int index = s.fieldByKey.value(fieldName.toLower(), -1);
    if (index < 0)
        return fail(error, QStringLiteral("数据集“%1”没有字段“%2”").arg(dataSet, fieldName));
    int row = 0;
    if (&s == m_master) {
        if (m_padding) {
            *out = Expr::Value();
            return true;
        }
        row = std::max(0, m_row);
    }
    if (row >= s.dataSet->rowCount()) {
        *out = Expr::Value();
        return true;
    }
    *out = Expr::Value::fromVariant(s.dataSet->value(row, index));
    return true;
}

// Date and Time come from m_now, taken once per run, so every page of a pass shows the same
// moment.
Expr::Value Engine::system(Expr::SystemValue which)
{
    switch (which) {
    case Expr::SystemValue::Page:
        return Expr::Value(qint64(m_page));
    case Expr::SystemValue::TotalPages:
        return Expr::Value(qint64(m_totalPages));
    case Expr::SystemValue::Date:
        return Expr::Value(m_now.date());
    case Expr::SystemValue::Time:
        return Expr::Value(m_now.time());
    // Line is 1-based: row 0 prints 1; null with no master, on padding rows, or before the first
    // row.
    case Expr::SystemValue::Line:
        if (!m_master || m_padding || m_row < 0)
            return Expr::Value();
        return Expr::Value(qint64(m_row + 1));
    }
    return Expr::Value();
}

// Calls a function the evaluator does not know. Arguments are converted by the declared parameter
// types, matched exactly, so a type written in another case is passed unconverted, as is any
// argument of an undeclared function or beyond its declared parameters. Without a handler every
// call yields 0.
Expr::Value Engine::callHost(const QString &name, const QList<Expr::Value> &args)
{
    const ReportFunction *declared = nullptr;
    for (const ReportFunction &f : m_report.functions) {
        // Function names match case-insensitively; with duplicates the last declaration wins.
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            declared = &f;
    }
    if (!m_report.handler)
        return Expr::Value(qint64(0));
    QVariantList values;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const Expr::Value &a = args[i];
        const QString type = declared && i < declared->parameterTypes.size() ? declared->parameterTypes[i] : QString();
        static const QStringList integers = {QStringLiteral("integer"),  QStringLiteral("int64"),
                                             QStringLiteral("longint"),  QStringLiteral("cardinal"),
                                             QStringLiteral("smallint"), QStringLiteral("word"),
                                             QStringLiteral("byte")};
        static const QStringList reals = {QStringLiteral("extended"), QStringLiteral("double"),
                                          QStringLiteral("real"), QStringLiteral("single"),
                                          QStringLiteral("currency")};
        Expr::Value converted = a;
        QString ignored;
        if (integers.contains(type) || reals.contains(type)) {
            // Through +0 a numeric text becomes its number; money stays exact.
            Expr::Value zero(qint64(0));
            // A null argument stays null; one that cannot be added to 0 becomes 0.
            if (!a.isNull() && !Expr::add(a, zero, &converted, &ignored))
                converted = Expr::Value(qint64(0));
            // Integer parameters get a whole number: a Decimal is rounded and its scaled units
            // divided by Decimal::One; a double such as 3.6 gives 4, and any magnitude from 9e18
            // up gives 0.
            if (integers.contains(type)) {
                if (const auto *d = std::get_if<Decimal>(&converted.v))
                    converted = Expr::Value(qint64(d->rounded(0).units() / Decimal::One));
                else if (const auto *f = std::get_if<double>(&converted.v))
                    converted = Expr::Value(std::fabs(*f) < 9e18 ? qint64(std::llround(*f)) : qint64(0));
            } else if (const auto *i = std::get_if<qint64>(&converted.v)) {
                if (const auto d = Decimal::fromInteger(*i))
                    converted = Expr::Value(*d);
            }
        } else if (type == u"string") {
            converted = Expr::Value(a.toText());
        } else if (type == u"boolean") {
            converted = Expr::Value(a.truthy());
        }
        values << converted.toVariant();
    }
    return Expr::Value::fromVariant(m_report.handler(name, values));
}

// Computes SUM, COUNT, AVG, MIN or MAX over master rows by evaluating the argument at each row in
// turn. It needs the current page's master-data band, and a named band must be that one. Padding
// rows are outside m_masterRows and never counted. Null values are skipped and not counted; COUNT
// without an argument counts rows. For values 2, null, 4: COUNT 2, SUM 6, AVG 6/2 = 3, MIN 2, MAX
// 4.
bool Engine::aggregate(const Expr::Node &node, Expr::Value *out, QString *error)
{
    const CompiledBand *data = m_cp ? m_cp->band(BandKind::MasterData) : nullptr;
    if (!data)
        return fail(error, node.name + QStringLiteral(" 需要主数据带区"));
    if (!node.field.isEmpty() && node.field.compare(data->band->name, Qt::CaseInsensitive) != 0)
        return fail(error, QStringLiteral("没有名为“%1”的主数据带区").arg(node.field));
    int first = 0, last = m_masterRows - 1;
    // With no real row on the page, the range becomes empty.
    if (m_inPageFooter) {
        // In the page footer: the rows printed on this page.
        first = m_pageFirstRow;
        last = m_pageLastRow;
        if (first < 0) {
            first = 0;
            last = -1;
        }
    }
    // The argument's fields read m_row, so the caller's row and padding state is saved here and
    // restored after the loop, also when evaluation fails.
    const int savedRow = m_row;
    const bool savedPadding = m_padding;
    m_padding = false;
    Expr::Value acc;
    qint64 count = 0;
    bool ok = true;
    for (int r = first; r <= last && ok; ++r) {
        m_row = r;
        if (node.args.empty()) {
            ++count;
            continue;
        }
        Expr::Value v;
        ok = Expr::evaluate(*node.args[0], *this, &v, error);
        if (!ok || v.isNull())
            continue;
        ++count;
        // The first non-null value seeds the accumulator; MIN and MAX ignore values compare cannot
        // order against it.
        if (acc.isNull()) {
            acc = v;
        } else if (node.name == u"SUM" || node.name == u"AVG") {
            ok = Expr::add(acc, v, &acc, error);
        } else if (node.name == u"MIN" || node.name == u"MAX") {
            int c = 0;
            if (Expr::compare(v, acc, &c) && ((node.name == u"MIN") ? c < 0 : c > 0))
                acc = v;
        }
    }
    m_row = savedRow;
    m_padding = savedPadding;
    if (!ok)
        return false;
    // Over no values SUM gives 0, AVG null, and MIN and MAX null.
    if (node.name == u"COUNT") {
        *out = Expr::Value(count);
    } else if (node.name == u"SUM") {
        *out = acc.isNull() ? Expr::Value(qint64(0)) : acc;
    } else if (node.name == u"AVG") {
        if (count == 0)
            *out = Expr::Value();
        else
            return Expr::divide(acc, Expr::Value(count), out, error);
    } else {
        *out = acc;
    }
    return true;
}

// Concatenates literal parts and each expression's default text; the error names the object and
// the first 80 characters of the failing expression.
bool Engine::textOf(const CompiledObject &object, QString *text, QString *error)
{
    text->clear();
    for (const Expr::TextPart &part : object.parts) {
        if (!part.expression) {
            *text += part.literal;
            continue;
        }
        Expr::Value v;
        QString reason;
        if (!Expr::evaluate(*part.expression, *this, &v, &reason))
            return fail(error, QStringLiteral("%1：[%2] %3").arg(object.object->name, part.source.left(80), reason));
        *text += v.toText();
    }
    return true;
}

// Memoises layouts keyed by the text, a unit separator, and every setting that affects the result:
// font families, size, wrap width and the three style flags. The cache lives as long as the
// Engine, so the printing pass reuses the counting pass's measurements.
TextMeasure::Block Engine::measure(const QString &text, const ReportObject &o, double pointSize, double width)
{
    QString key = text;
    key += QStringLiteral("\x1f%1|%2|%3|%4%5%6")
               .arg(o.fontFamilies.join(u';'))
               .arg(pointSize)
               .arg(width)
               .arg(o.bold)
               .arg(o.italic)
               .arg(o.underline);
    const auto it = m_measured.constFind(key);
    if (it != m_measured.constEnd())
        return *it;
    TextMeasure::Block block = TextMeasure::layout(text, o, pointSize, width);
    m_measured.insert(key, block);
    return block;
}

// Lays a band out at `top`: texts computed and measured, stretching applied.
bool Engine::renderBand(const CompiledBand &cb, double top, QList<PreparedItem> *items, double *height, QString *error)
{
    const ReportBand &band = *cb.band;
    const double left = m_cp->page->marginLeft;
    // The band starts at its designed height and only grows.
    double bandHeight = band.height;
    QList<PreparedItem> local;
    local.reserve(cb.objects.size());
    QList<TextMeasure::Block> blocks;
    for (const CompiledObject &co : cb.objects) {
        const ReportObject &o = *co.object;
        PreparedItem item;
        item.object = o;
        item.object.image.clear(); // the decoded image travels instead
        TextMeasure::Block block;
        // An object stretches only when its band allows stretching and the object is not Fixed.
        const bool grows = band.stretch && o.stretch != StretchMode::Fixed;
        // In the counting pass, texts that cannot change the band's height are neither evaluated
        // nor measured; their item keeps the template text.
        if (o.kind == ObjectKind::Text && (grows || !m_countOnly)) {
            QString text;
            if (!textOf(co, &text, error))
                return false;
            item.object.text = text;
            // The inner width excludes padding on both sides and is kept at least 0.01 so wrapping
            // always has room; 0 means no wrapping.
            const double innerWidth = o.width - 2 * TextMeasure::PadX;
            const double wrapWidth = o.wordWrap ? std::max(0.01, innerWidth) : 0;
            block = measure(text, o, o.fontSize, wrapWidth);
            if (grows) {
                // A grown text is the measured block plus vertical padding, never shorter than
                // designed.
                item.object.height = std::max(o.height, block.height() + 2 * TextMeasure::PadY);
            } else if (o.fit == TextFit::Shrink) {
                // Shrinking applies only to texts that do not grow; shrinkToFit updates the block
                // through the pointer and measures through the cache.
                item.object.fontSize = TextMeasure::shrinkToFit(
                    o, &block, [&](double size) { return measure(text, o, size, wrapWidth); });
            }
            // The band reaches the grown object's bottom: an object at top 5 with height 12 lifts
            // a 15 band to 17.
            if (grows)
                bandHeight = std::max(bandHeight, o.top + item.object.height);
        } else if (o.kind == ObjectKind::Picture) {
            item.image = co.image;
        }
        local.append(std::move(item));
        blocks.append(std::move(block));
    }
    // BandBottom objects extend only after every object has grown, so they reach the band's final
    // bottom.
    if (band.stretch) {
        for (PreparedItem &item : local) {
            if (item.object.stretch == StretchMode::BandBottom)
                item.object.height = std::max(item.object.height, bandHeight - item.object.top);
        }
    }
    // Converts band-relative positions to page positions; blocks[i] belongs to local[i] because
    // both lists were appended together.
    for (qsizetype i = 0; i < local.size(); ++i) {
        PreparedItem &item = local[i];
        item.object.left += left;
        item.object.top += top;
        if (item.object.kind != ObjectKind::Text)
            continue;
        TextMeasure::setLines(&item, blocks[i]);
    }
    *items = std::move(local);
    *height = bandHeight;
    return true;
}

bool Engine::startPage(bool first, QString *error)
{
    // The limit is checked before counting, so a pass produces at most kMaxPages pages.
    if (m_page >= kMaxPages)
        return fail(error, QStringLiteral("报表超过 %1 页").arg(kMaxPages));
    ++m_page;
    const ReportPage &page = *m_cp->page;
    m_current = PreparedPage();
    m_current.paper = page.paper;
    m_current.size = page.size();
    m_current.orientation = page.orientation;
    m_y = page.marginTop;
    const CompiledBand *footer = m_cp->band(BandKind::PageFooter);
    // Space for the page footer is reserved at its designed height whether or not the footer later
    // stretches.
    m_bottom = m_current.size.height() - page.marginBottom - (footer ? footer->band->height : 0);
    m_bodyPlaced = false;
    m_pageFirstRow = m_pageLastRow = -1;
    // The title goes only on a template page's first page.
    if (first && !place(m_cp->band(BandKind::ReportTitle), error))
        return false;
    if (!place(m_cp->band(BandKind::PageHeader), error))
        return false;
    if (m_columnHeaderRepeats && !place(m_cp->band(BandKind::ColumnHeader), error))
        return false;
    // Reset after the headers so the first band below them stays on this page even when it does
    // not fit, instead of breaking again.
    m_bodyPlaced = false;
    return true;
}

// Renders the page footer at a fixed position above the bottom margin, then hands the page to the
// output. The footer reads the page's last real row with padding cleared, and its aggregates cover
// this page's rows; with no real row on the page the row is left as it was. Every piece of state
// it changes is restored, because place calls this in the middle of a row.
bool Engine::endPage(QString *error)
{
    if (const CompiledBand *footer = m_cp->band(BandKind::PageFooter)) {
        // The footer sees the last row printed on its page.
        const int savedRow = m_row;
        const bool savedPadding = m_padding;
        if (m_pageLastRow >= 0) {
            m_row = m_pageLastRow;
            m_padding = false;
        }
        m_inPageFooter = true;
        QList<PreparedItem> items;
        double height = 0;
        const double top = m_current.size.height() - m_cp->page->marginBottom - footer->band->height;
        const bool ok = renderBand(*footer, top, &items, &height, error);
        m_inPageFooter = false;
        m_row = savedRow;
        m_padding = savedPadding;
        if (!ok)
            return false;
        m_current.items += items;
    }
    m_out->append(std::move(m_current));
    m_current = PreparedPage();
    return true;
}

// Places a band at m_y, breaking to a new page first when needed; a null band does nothing.
bool Engine::place(const CompiledBand *band, QString *error)
{
    if (!band)
        return true;
    QList<PreparedItem> items;
    double height = 0;
    if (!renderBand(*band, m_y, &items, &height, error))
        return false;
    const bool isData = band->band->kind == BandKind::MasterData;
    // A band that does not fit goes to a new page, unless the page holds no
    // body yet: then it stays, cut at the bottom, rather than loop forever.
    if (m_y + height > m_bottom + 1e-6 && m_bodyPlaced) {
        if (!endPage(error) || !startPage(false, error))
            return false;
        // Rendered again after the break because the band now sits at the new page's top and its
        // page-dependent values (such as Page) have changed.
        if (!renderBand(*band, m_y, &items, &height, error))
            return false;
    }
    m_current.items += items;
    m_y += height;
    const BandKind kind = band->band->kind;
    if (kind != BandKind::PageHeader && kind != BandKind::ColumnHeader)
        m_bodyPlaced = true;
    // Only real rows set the page's row range for footer aggregates.
    if (isData && !m_padding) {
        if (m_pageFirstRow < 0)
            m_pageFirstRow = m_row;
        m_pageLastRow = m_row;
    }
    return true;
}

// Lays out every template page in order, appending to *out. Page numbering continues from one
// template page into the next.
bool Engine::run(int totalPages, bool countOnly, QList<PreparedPage> *out, QString *error)
{
    m_countOnly = countOnly;
    m_out = out;
    m_totalPages = totalPages;
    m_page = 0;
    m_now = Clock::now();
    for (const CompiledPage &cp : m_pages) {
        m_cp = &cp;
        const CompiledBand *data = cp.band(BandKind::MasterData);
        m_master = nullptr;
        m_masterRows = 0;
        m_row = -1;
        m_padding = false;
        // An unbound dataset name leaves no master: the band then prints only the padding rows the
        // minimum asks for.
        if (data) {
            const auto it = m_sources.constFind(data->band->dataSet.toLower());
            if (it != m_sources.constEnd()) {
                m_master = &*it;
                m_masterRows = it->dataSet->rowCount();
            }
        }
        int rows = m_masterRows;
        // The minimum is evaluated once, before any row is placed, so master fields read row 0. It
        // is coerced through +0 and clamped to 0..kMaxMinRows, then truncated: with 3 rows, 5.7
        // gives 5 rows, the last two padding. A null or non-numeric result leaves the count
        // unchanged.
        if (data && data->minRows) {
            Expr::Value v;
            QString reason;
            if (!Expr::evaluate(*data->minRows, *this, &v, &reason))
                return fail(error, QStringLiteral("%1 的最少行数：%2").arg(data->band->name, reason));
            Expr::Value n;
            if (!v.isNull() && Expr::add(v, Expr::Value(qint64(0)), &n, &reason)) {
                double wanted = 0;
                if (const auto *i = std::get_if<qint64>(&n.v))
                    wanted = double(*i);
                else if (const auto *d = std::get_if<Decimal>(&n.v))
                    wanted = d->toDouble();
                else if (const auto *f = std::get_if<double>(&n.v))
                    wanted = *f;
                rows = std::max(rows, int(std::clamp(wanted, 0.0, double(kMaxMinRows))));
            }
        }
        m_columnHeaderRepeats = false;
        if (!startPage(true, error))
            return false;
        // The column header is placed once here; only afterwards is it set to repeat on the
        // following pages, and only when there are master rows.
        if (!place(cp.band(BandKind::ColumnHeader), error))
            return false;
        m_columnHeaderRepeats = data != nullptr;
        if (data) {
            for (int r = 0; r < rows; ++r) {
                m_row = r;
                m_padding = r >= m_masterRows;
                if (!place(data, error))
                    return false;
            }
        }
        m_columnHeaderRepeats = false;
        // The master footer and summary see the last real row, or -1 with an empty dataset.
        m_row = m_masterRows - 1;
        m_padding = false;
        if (!place(cp.band(BandKind::MasterFooter), error) || !place(cp.band(BandKind::ReportSummary), error))
            return false;
        if (!endPage(error))
            return false;
    }
    m_cp = nullptr;
    return true;
}

} // namespace

// Without [TotalPages] one pass does. Otherwise pass 0 only counts; later passes print with the
// previous count and stop once a pass reproduces it, for example 12 counted then 12 printed. After
// four passes the last result is kept, settled or not.
bool layoutReport(const ReportPrivate &report, QList<PreparedPage> *pages, QString *error)
{
    Engine engine(report);
    if (!engine.compile(error))
        return false;
    // Without [TotalPages] one pass does. With it, a first pass counts the
    // pages and the next prints "page N of M"; a different count after a
    // pass (a wider number changing a wrap) takes another pass.
    if (!engine.usesTotalPages())
        return engine.run(0, false, pages, error);
    int total = 0;
    for (int pass = 0; pass < 4; ++pass) {
        QList<PreparedPage> out;
        if (!engine.run(total, pass == 0, &out, error))
            return false;
        const bool stable = pass > 0 && out.size() == total;
        total = int(out.size());
        *pages = std::move(out);
        if (stable)
            break;
    }
    return true;
}

// Prepares one object for the designer: the text is drawn as written, unevaluated, at its template
// position, with no stretching and no cache; Shrink still applies.
PreparedItem Report::designItem(const ReportObject &o)
{
    PreparedItem item;
    item.object = o;
    item.object.image.clear();
    if (o.kind == ObjectKind::Picture) {
        item.image = decodeImage(o.image);
    } else if (o.kind == ObjectKind::Text) {
        const double innerWidth = o.width - 2 * TextMeasure::PadX;
        const double wrapWidth = o.wordWrap ? std::max(0.01, innerWidth) : 0;
        TextMeasure::Block block = TextMeasure::layout(o.text, o, o.fontSize, wrapWidth);
        if (o.fit == TextFit::Shrink) {
            item.object.fontSize = TextMeasure::shrinkToFit(
                o, &block, [&](double size) { return TextMeasure::layout(o.text, o, size, wrapWidth); });
        }
        TextMeasure::setLines(&item, block);
    }
    return item;
}
