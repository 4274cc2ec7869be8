#include "DesignDocument.h"

#include "platform/report/Report.h"
#include "platform/report/ReportProperties.h"

#include "DesignerTexts.h"

#include <QLineF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Positions are kept to a ten-thousandth of a millimetre, so that steps of
// half a millimetre do not leave 10.499999999 in the file.
double tidy(double mm)
{
    return std::round(mm * 10000) / 10000;
}

QSizeF defaultSize(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return {30, 6};
    case ObjectKind::Line:
        return {30, 0};
    case ObjectKind::Rect:
        return {30, 10};
    case ObjectKind::Picture:
        return {30, 20};
    }
    return {30, 6};
}

double defaultBandHeight(BandKind kind)
{
    return kind == BandKind::ReportTitle || kind == BandKind::PageHeader ? 20 : 8;
}

bool hits(const ReportObject &o, const QRectF &r, QPointF pos, double tolerance)
{
    if (o.kind == ObjectKind::Line) {
        // A line is hit near its stroke, not anywhere in its box.
        const QLineF line(r.topLeft(), r.bottomRight());
        const QPointF d = line.p2() - line.p1();
        const double len2 = d.x() * d.x() + d.y() * d.y();
        double t = 0;
        if (len2 > 0)
            t = std::clamp(QPointF::dotProduct(pos - line.p1(), d) / len2, 0.0, 1.0);
        const QPointF nearest = line.p1() + t * d;
        return QLineF(nearest, pos).length() <= tolerance;
    }
    return r.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(pos);
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

DesignDocument::DesignDocument(const ReportTemplate &reportTemplate, QObject *parent)
    : QObject(parent), m_template(reportTemplate)
{
    // A template always has a page; one without (never from a file) gets the new-report page.
    if (m_template.pages.isEmpty())
        m_template.pages = ReportTemplate::createDefault().pages;
    m_saved = m_template;
}

DesignDocument::~DesignDocument() = default;

void DesignDocument::setPageIndex(int index)
{
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_page)
        return;
    if (m_gesture)
        endGesture(QString());
    m_page = index;
    m_selection = Selection();
    Q_EMIT changed();
    Q_EMIT selectionChanged();
}

// ---- geometry -------------------------------------------------------------

QList<int> DesignDocument::bandOrder() const
{
    QList<int> order;
    for (int i = 0; i < page().bands.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return int(page().bands[a].kind) < int(page().bands[b].kind); });
    return order;
}

QRectF DesignDocument::bandRect(int band) const
{
    const ReportPage &p = page();
    if (band < 0 || band >= p.bands.size())
        return {};
    double y = p.marginTop;
    double top = y;
    const QList<int> order = bandOrder();
    for (int i : order) {
        const ReportBand &b = p.bands[i];
        double t = y;
        if (b.kind == BandKind::PageFooter)
            t = std::max(y, p.size().height() - p.marginBottom - b.height);
        else
            y += b.height;
        if (i == band)
            top = t;
    }
    const double width = p.size().width() - p.marginLeft - p.marginRight;
    return QRectF(p.marginLeft, top, width, p.bands[band].height);
}

QRectF DesignDocument::objectRect(ObjectRef ref) const
{
    const ReportObject &o = object(ref);
    const QRectF band = bandRect(ref.band);
    return QRectF(band.left() + o.left, band.top() + o.top, o.width, o.height);
}

QSizeF DesignDocument::canvasSize() const
{
    QSizeF size = page().size();
    for (int b = 0; b < page().bands.size(); ++b) {
        size.setHeight(std::max(size.height(), bandRect(b).bottom() + 5));
        for (int o = 0; o < page().bands[b].objects.size(); ++o) {
            const QRectF r = objectRect({b, o});
            size.setWidth(std::max(size.width(), r.right() + 5));
            size.setHeight(std::max(size.height(), r.bottom() + 5));
        }
    }
    return size;
}

int DesignDocument::bandAt(QPointF pos) const
{
    for (int b : bandOrder()) {
        const QRectF r = bandRect(b);
        if (pos.y() >= r.top() && pos.y() < r.bottom())
            return b;
    }
    return -1;
}

std::optional<ObjectRef> DesignDocument::objectAt(QPointF pos, double tolerance) const
{
    // The last painted is on top: later bands, later objects.
    const QList<int> order = bandOrder();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const ReportBand &band = page().bands[*it];
        for (int o = int(band.objects.size()) - 1; o >= 0; --o) {
            const ObjectRef ref{*it, o};
            if (hits(band.objects[o], objectRect(ref), pos, tolerance))
                return ref;
        }
    }
    return std::nullopt;
}

int DesignDocument::bandEdgeAt(QPointF pos, double tolerance) const
{
    int found = -1;
    double best = tolerance;
    // On a tie the later band wins, so a band of no height can still be pulled open.
    for (int b : bandOrder()) {
        const double distance = std::abs(pos.y() - bandRect(b).bottom());
        if (distance <= best) {
            best = distance;
            found = b;
        }
    }
    return found;
}

// ---- grid -------------------------------------------------------------------

void DesignDocument::setGridSize(double mm)
{
    m_grid = std::clamp(mm, 0.1, 50.0);
}

double DesignDocument::snapped(double mm) const
{
    if (!m_snap || m_grid <= 0)
        return mm;
    return tidy(std::round(mm / m_grid) * m_grid);
}

// ---- selection ------------------------------------------------------------

DesignDocument::SelectionKind DesignDocument::selectionKind() const
{
    if (!m_selection.objects.isEmpty())
        return SelectionKind::Objects;
    return m_selection.band >= 0 ? SelectionKind::Band : SelectionKind::Page;
}

void DesignDocument::setSelection(const Selection &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void DesignDocument::selectPage()
{
    setSelection(Selection());
}

void DesignDocument::selectBand(int band)
{
    Selection s;
    if (band >= 0 && band < page().bands.size())
        s.band = band;
    setSelection(s);
}

void DesignDocument::selectObject(ObjectRef ref, bool extend)
{
    Selection s;
    if (extend) {
        s.objects = m_selection.objects;
        if (s.objects.contains(ref))
            s.objects.removeAll(ref);
        else
            s.objects.append(ref);
    } else {
        s.objects = {ref};
    }
    setSelection(s);
}

void DesignDocument::setSelectedObjects(const QList<ObjectRef> &refs)
{
    Selection s;
    for (const ObjectRef &r : refs) {
        if (r.band >= 0 && r.band < page().bands.size() && r.object >= 0 &&
            r.object < page().bands[r.band].objects.size() && !s.objects.contains(r))
            s.objects.append(r);
    }
    setSelection(s);
}

void DesignDocument::selectInRect(const QRectF &rect, bool extend)
{
    Selection s;
    if (extend)
        s.objects = m_selection.objects;
    const QRectF area = rect.normalized();
    for (int b : bandOrder()) {
        for (int o = 0; o < page().bands[b].objects.size(); ++o) {
            const ObjectRef ref{b, o};
            // Lines have no height or width: give them a hair of each.
            const QRectF r = objectRect(ref).normalized().adjusted(-0.01, -0.01, 0.01, 0.01);
            if (area.intersects(r) && !s.objects.contains(ref))
                s.objects.append(ref);
        }
    }
    setSelection(s);
}

void DesignDocument::selectAll()
{
    QList<ObjectRef> refs;
    for (int b : bandOrder()) {
        for (int o = 0; o < page().bands[b].objects.size(); ++o)
            refs.append({b, o});
    }
    setSelectedObjects(refs);
}

// ---- the undo machinery ---------------------------------------------------

bool DesignDocument::apply(const QString &label, const std::function<bool()> &change)
{
    if (m_gesture)
        endGesture(QStringLiteral("移动"));
    Snapshot before{m_template, m_page, m_selection, label};
    if (!change()) {
        m_template = before.reportTemplate;
        m_selection = before.selection;
        return false;
    }
    const bool selectionMoved = !(m_selection == before.selection);
    if (!(m_template == before.reportTemplate)) {
        m_undo.append(std::move(before));
        if (m_undo.size() > MaxUndo)
            m_undo.removeFirst();
        m_redo.clear();
        Q_EMIT changed();
        Q_EMIT undoStateChanged();
    }
    if (selectionMoved)
        Q_EMIT selectionChanged();
    return true;
}

void DesignDocument::restore(const Snapshot &snapshot)
{
    m_template = snapshot.reportTemplate;
    m_page = std::clamp(snapshot.page, 0, int(m_template.pages.size()) - 1);
    m_selection = snapshot.selection;
    Q_EMIT changed();
    Q_EMIT selectionChanged();
    Q_EMIT undoStateChanged();
}

QString DesignDocument::undoText() const
{
    return m_undo.isEmpty() ? QString() : m_undo.last().label;
}

QString DesignDocument::redoText() const
{
    return m_redo.isEmpty() ? QString() : m_redo.last().label;
}

void DesignDocument::undo()
{
    if (m_gesture || m_undo.isEmpty())
        return;
    const Snapshot step = m_undo.takeLast();
    m_redo.append(Snapshot{m_template, m_page, m_selection, step.label});
    restore(step);
}

void DesignDocument::redo()
{
    if (m_gesture || m_redo.isEmpty())
        return;
    const Snapshot step = m_redo.takeLast();
    m_undo.append(Snapshot{m_template, m_page, m_selection, step.label});
    restore(step);
}

// ---- placing objects ------------------------------------------------------

QList<QRectF> DesignDocument::selectedRects() const
{
    QList<QRectF> rects;
    for (const ObjectRef &ref : m_selection.objects)
        rects << objectRect(ref);
    return rects;
}

void DesignDocument::placeObjects(const QList<QRectF> &rects, bool moveBands)
{
    ReportPage &p = mutablePage();
    const QList<ObjectRef> selected = m_selection.objects;
    QList<int> target(selected.size());
    QList<ReportObject> placed;
    for (int i = 0; i < selected.size(); ++i) {
        const ObjectRef ref = selected[i];
        int band = ref.band;
        if (moveBands) {
            const int under = bandAt(QPointF(rects[i].left(), rects[i].top()));
            if (under >= 0)
                band = under;
        }
        const QRectF bandArea = bandRect(band);
        ReportObject o = p.bands[ref.band].objects[ref.object];
        o.left = tidy(rects[i].left() - bandArea.left());
        o.top = tidy(rects[i].top() - bandArea.top());
        o.width = tidy(std::max(0.0, rects[i].width()));
        o.height = tidy(std::max(0.0, rects[i].height()));
        target[i] = band;
        placed << o;
    }
    // Build each band's new list: objects that stay keep their order; those
    // that change band go to the end of their new band, on top.
    auto selectedIndex = [&](int band, int object) {
        for (int i = 0; i < selected.size(); ++i) {
            if (selected[i].band == band && selected[i].object == object)
                return i;
        }
        return -1;
    };
    QList<QList<ReportObject>> lists(p.bands.size());
    QList<QList<int>> newIndex(p.bands.size());
    for (int b = 0; b < p.bands.size(); ++b) {
        for (int o = 0; o < p.bands[b].objects.size(); ++o) {
            const int i = selectedIndex(b, o);
            if (i >= 0 && target[i] != b) {
                newIndex[b] << -1;
                continue;
            }
            newIndex[b] << int(lists[b].size());
            lists[b] << (i >= 0 ? placed[i] : p.bands[b].objects[o]);
        }
    }
    QList<ObjectRef> refs;
    for (int i = 0; i < selected.size(); ++i) {
        const ObjectRef ref = selected[i];
        if (target[i] == ref.band) {
            refs.append({ref.band, newIndex[ref.band][ref.object]});
        } else {
            lists[target[i]] << placed[i];
            refs.append({target[i], int(lists[target[i]].size()) - 1});
        }
    }
    for (int b = 0; b < p.bands.size(); ++b)
        p.bands[b].objects = lists[b];
    m_selection.objects = refs;
}

QString DesignDocument::newObjectName(ObjectKind kind) const
{
    QSet<QString> names;
    for (const ReportPage &p : m_template.pages) {
        for (const ReportBand &b : p.bands) {
            for (const ReportObject &o : b.objects)
                names.insert(o.name);
        }
    }
    const QString base = objectKindName(kind);
    for (int n = 1;; ++n) {
        QString name = base + QString::number(n);
        if (!names.contains(name))
            return name;
    }
}

QString DesignDocument::fieldExpression(const QString &dataSet, const QString &field)
{
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("[") + dataSet + QStringLiteral(".\"") + quoted + QStringLiteral("\"]");
}

std::optional<ObjectRef> DesignDocument::addObject(ObjectKind kind, QPointF pos, QString *error)
{
    const int band = bandAt(pos);
    if (band < 0) {
        fail(error, QStringLiteral("请把对象放在带区内"));
        return std::nullopt;
    }
    std::optional<ObjectRef> added;
    apply(QStringLiteral("添加%1").arg(DesignerTexts::objectKindCaption(kind)), [&] {
        const QRectF area = bandRect(band);
        const QSizeF size = defaultSize(kind);
        ReportObject o;
        o.kind = kind;
        o.name = newObjectName(kind);
        o.width = size.width();
        o.height = size.height();
        o.left = tidy(snapped(pos.x()) - area.left());
        double top = snapped(pos.y()) - area.top();
        // A box as high as the band or lower stays inside it.
        if (size.height() <= area.height())
            top = std::clamp(top, 0.0, area.height() - size.height());
        o.top = tidy(top);
        ReportBand &b = mutablePage().bands[band];
        b.objects.append(o);
        added = ObjectRef{band, int(b.objects.size()) - 1};
        m_selection = Selection();
        m_selection.objects = {*added};
        return true;
    });
    return added;
}

std::optional<ObjectRef> DesignDocument::dropText(QPointF pos, const QString &text, QString *error)
{
    QString reason;
    if (!Report::checkText(text, &reason)) {
        fail(error, reason);
        return std::nullopt;
    }
    const int band = bandAt(pos);
    if (band < 0) {
        fail(error, QStringLiteral("请把字段拖到带区内"));
        return std::nullopt;
    }
    std::optional<ObjectRef> added;
    apply(QStringLiteral("添加字段"), [&] {
        const QRectF area = bandRect(band);
        ReportObject o;
        o.kind = ObjectKind::Text;
        o.name = newObjectName(ObjectKind::Text);
        o.text = text;
        // In a row-sized band (a table row) the text takes the row's height.
        o.height = area.height() >= 3 && area.height() <= 10 ? area.height() : 6;
        o.left = tidy(snapped(pos.x()) - area.left());
        double top = snapped(pos.y()) - area.top();
        if (o.height <= area.height())
            top = std::clamp(top, 0.0, area.height() - o.height);
        o.top = tidy(top);
        ReportBand &b = mutablePage().bands[band];
        b.objects.append(o);
        added = ObjectRef{band, int(b.objects.size()) - 1};
        m_selection = Selection();
        m_selection.objects = {*added};
        return true;
    });
    return added;
}

bool DesignDocument::moveSelection(double dx, double dy)
{
    if (m_selection.objects.isEmpty())
        return false;
    return apply(QStringLiteral("移动"), [&] {
        QList<QRectF> rects = selectedRects();
        for (QRectF &r : rects)
            r.translate(dx, dy);
        placeObjects(rects, true);
        return true;
    });
}

bool DesignDocument::resizeSelection(double dw, double dh)
{
    if (m_selection.objects.isEmpty())
        return false;
    return apply(QStringLiteral("改变大小"), [&] {
        QList<QRectF> rects = selectedRects();
        for (QRectF &r : rects) {
            r.setWidth(std::max(0.0, r.width() + dw));
            r.setHeight(std::max(0.0, r.height() + dh));
        }
        placeObjects(rects, false);
        return true;
    });
}

bool DesignDocument::alignSelection(AlignMode mode)
{
    if (m_selection.objects.size() < 2)
        return false;
    return apply(QStringLiteral("对齐"), [&] {
        QList<QRectF> rects = selectedRects();
        const QRectF anchor = rects.first();
        for (QRectF &r : rects) {
            switch (mode) {
            case AlignMode::Left:
                r.moveLeft(anchor.left());
                break;
            case AlignMode::HCenter:
                r.moveLeft(anchor.center().x() - r.width() / 2);
                break;
            case AlignMode::Right:
                r.moveLeft(anchor.right() - r.width());
                break;
            case AlignMode::Top:
                r.moveTop(anchor.top());
                break;
            case AlignMode::VCenter:
                r.moveTop(anchor.center().y() - r.height() / 2);
                break;
            case AlignMode::Bottom:
                r.moveTop(anchor.bottom() - r.height());
                break;
            }
        }
        placeObjects(rects, true);
        return true;
    });
}

bool DesignDocument::equaliseSelection(SizeMode mode)
{
    if (m_selection.objects.size() < 2)
        return false;
    return apply(QStringLiteral("等大小"), [&] {
        QList<QRectF> rects = selectedRects();
        const QRectF anchor = rects.first();
        for (QRectF &r : rects) {
            if (mode != SizeMode::Height)
                r.setWidth(anchor.width());
            if (mode != SizeMode::Width)
                r.setHeight(anchor.height());
        }
        placeObjects(rects, false);
        return true;
    });
}

bool DesignDocument::spaceSelection(Qt::Orientation orientation)
{
    if (m_selection.objects.size() < 3)
        return false;
    return apply(QStringLiteral("等间距"), [&] {
        QList<QRectF> rects = selectedRects();
        const bool horizontal = orientation == Qt::Horizontal;
        QList<int> order;
        for (int i = 0; i < rects.size(); ++i)
            order << i;
        auto start = [&](const QRectF &r) { return horizontal ? r.left() : r.top(); };
        auto extent = [&](const QRectF &r) { return horizontal ? r.width() : r.height(); };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return start(rects[a]) < start(rects[b]); });
        const QRectF &first = rects[order.first()];
        double end = 0;
        double sum = 0;
        for (int i : order) {
            end = std::max(end, start(rects[i]) + extent(rects[i]));
            sum += extent(rects[i]);
        }
        const double gap = (end - start(first) - sum) / (rects.size() - 1);
        double at = start(first);
        for (int i : order) {
            if (horizontal)
                rects[i].moveLeft(at);
            else
                rects[i].moveTop(at);
            at += extent(rects[i]) + gap;
        }
        placeObjects(rects, true);
        return true;
    });
}

bool DesignDocument::deleteSelection()
{
    if (selectionKind() == SelectionKind::Band)
        return removeBand(m_selection.band);
    if (m_selection.objects.isEmpty())
        return false;
    return apply(QStringLiteral("删除"), [&] {
        QList<ObjectRef> refs = m_selection.objects;
        std::sort(refs.begin(), refs.end(), [](const ObjectRef &a, const ObjectRef &b) {
            return a.band != b.band ? a.band > b.band : a.object > b.object;
        });
        for (const ObjectRef &r : refs)
            mutablePage().bands[r.band].objects.removeAt(r.object);
        m_selection = Selection();
        return true;
    });
}

// ---- bands ------------------------------------------------------------------

bool DesignDocument::addBand(BandKind kind, QString *error)
{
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
    return setBandProperty(band, QStringLiteral("height"), tidy(height));
}

bool DesignDocument::setBandKind(int band, BandKind kind, QString *error)
{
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
    if (p.marginLeft + p.marginRight >= size.width() || p.marginTop + p.marginBottom >= size.height())
        return fail(error, QStringLiteral("边距之和须小于纸张的宽度和高度"));
    return true;
}

bool DesignDocument::setPageProperties(const QList<std::pair<QString, QVariant>> &values, QString *error)
{
    if (values.isEmpty())
        return true;
    QString reason;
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

// ---- clipboard ------------------------------------------------------------------

QString DesignDocument::clipboardMimeType()
{
    return QStringLiteral("application/x-orvane-report-objects");
}

QByteArray DesignDocument::copySelection() const
{
    if (m_selection.objects.isEmpty())
        return {};
    ReportTemplate t = ReportTemplate::createDefault();
    ReportPage &p = t.pages[0];
    for (const ObjectRef &r : m_selection.objects) {
        const ReportBand &source = page().bands[r.band];
        auto it = std::find_if(p.bands.begin(), p.bands.end(), [&](const ReportBand &b) { return b.kind == source.kind; });
        if (it == p.bands.end()) {
            ReportBand b;
            b.kind = source.kind;
            b.name = source.name;
            b.height = source.height;
            p.bands.append(b);
            it = p.bands.end() - 1;
        }
        it->objects.append(object(r));
    }
    Report writer;
    writer.setReportTemplate(t);
    return writer.saveToData();
}

bool DesignDocument::paste(const QByteArray &data, QString *error)
{
    // Clipboard content comes from anywhere: it goes through the file reader's checks.
    Report reader;
    if (data.isEmpty() || !reader.loadFromData(data) || reader.reportTemplate().pages.isEmpty())
        return fail(error, QStringLiteral("剪贴板中没有可粘贴的报表对象"));
    if (page().bands.isEmpty())
        return fail(error, QStringLiteral("页面没有带区，请先添加带区"));
    const QList<ReportBand> &sources = reader.reportTemplate().pages.first().bands;
    // A selected band takes everything; objects from one band go to the band
    // of the selected objects; otherwise each to the band of its own kind.
    int explicitTarget = m_selection.band;
    if (!m_selection.objects.isEmpty() && sources.size() == 1)
        explicitTarget = m_selection.objects.first().band;
    auto targetFor = [&](BandKind kind) {
        if (explicitTarget >= 0)
            return explicitTarget;
        for (int b = 0; b < page().bands.size(); ++b) {
            if (page().bands[b].kind == kind)
                return b;
        }
        return bandOrder().first();
    };
    QList<std::pair<int, ReportObject>> incoming;
    for (const ReportBand &b : sources) {
        for (const ReportObject &o : b.objects)
            incoming.append({targetFor(b.kind), o});
    }
    if (incoming.isEmpty())
        return fail(error, QStringLiteral("剪贴板中没有可粘贴的报表对象"));
    // Pasted onto the very place it came from, the copy moves aside to be seen.
    bool collides = false;
    for (const auto &[band, o] : incoming) {
        for (const ReportObject &existing : page().bands[band].objects) {
            if (existing.kind == o.kind && existing.left == o.left && existing.top == o.top &&
                existing.width == o.width && existing.height == o.height)
                collides = true;
        }
    }
    return apply(QStringLiteral("粘贴"), [&] {
        Selection s;
        for (auto [band, o] : incoming) {
            if (collides) {
                o.left = tidy(o.left + LargeStep);
                o.top = tidy(o.top + LargeStep);
            }
            o.name = newObjectName(o.kind);
            ReportBand &b = mutablePage().bands[band];
            b.objects.append(o);
            s.objects.append({band, int(b.objects.size()) - 1});
        }
        m_selection = s;
        return true;
    });
}

// ---- gestures -----------------------------------------------------------------

void DesignDocument::beginGesture()
{
    if (m_gesture)
        endGesture(QString());
    m_gesture = Gesture{m_template, m_selection};
}

void DesignDocument::gestureMove(double dx, double dy)
{
    if (!m_gesture || m_gesture->selection.objects.isEmpty())
        return;
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    QList<QRectF> rects = selectedRects();
    // The anchor's corner lands on the grid; the others keep their distance to it.
    const QRectF anchor = rects.first();
    const double sx = snapped(anchor.left() + dx) - anchor.left();
    const double sy = snapped(anchor.top() + dy) - anchor.top();
    for (QRectF &r : rects)
        r.translate(sx, sy);
    placeObjects(rects, true);
    Q_EMIT changed();
    if (!(m_selection == m_gesture->selection))
        Q_EMIT selectionChanged();
}

void DesignDocument::gestureResize(ObjectRef grabbed, Handle handle, double dx, double dy)
{
    if (!m_gesture || m_gesture->selection.objects.isEmpty())
        return;
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    const QRectF g = objectRect(grabbed);
    const bool left = handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
    const bool right = handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
    const bool top = handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
    const bool bottom = handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
    // The grabbed edge lands on the grid; every selected object's edge moves alike.
    const double dLeft = left ? std::min(snapped(g.left() + dx), g.right()) - g.left() : 0;
    const double dRight = right ? std::max(snapped(g.right() + dx), g.left()) - g.right() : 0;
    const double dTop = top ? std::min(snapped(g.top() + dy), g.bottom()) - g.top() : 0;
    const double dBottom = bottom ? std::max(snapped(g.bottom() + dy), g.top()) - g.bottom() : 0;
    QList<QRectF> rects = selectedRects();
    for (QRectF &r : rects) {
        const double l = std::min(r.left() + dLeft, r.right());
        const double t = std::min(r.top() + dTop, r.bottom());
        const double rr = std::max(r.right() + dRight, l);
        const double b = std::max(r.bottom() + dBottom, t);
        r = QRectF(QPointF(l, t), QPointF(rr, b));
    }
    placeObjects(rects, false);
    Q_EMIT changed();
}

void DesignDocument::gestureBandHeight(int band, double dy)
{
    if (!m_gesture || band < 0 || band >= m_gesture->start.pages[m_page].bands.size())
        return;
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    const QRectF r = bandRect(band);
    const double height = std::clamp(snapped(r.bottom() + dy) - r.top(), 0.0, 2000.0);
    mutablePage().bands[band].height = tidy(height);
    Q_EMIT changed();
}

void DesignDocument::endGesture(const QString &label)
{
    if (!m_gesture)
        return;
    Gesture g = std::move(*m_gesture);
    m_gesture.reset();
    if (m_template == g.start)
        return;
    m_undo.append(Snapshot{std::move(g.start), m_page, g.selection, label});
    if (m_undo.size() > MaxUndo)
        m_undo.removeFirst();
    m_redo.clear();
    Q_EMIT undoStateChanged();
}

void DesignDocument::cancelGesture()
{
    if (!m_gesture)
        return;
    m_template = m_gesture->start;
    m_selection = m_gesture->selection;
    m_gesture.reset();
    Q_EMIT changed();
    Q_EMIT selectionChanged();
}

// ---- saving ---------------------------------------------------------------------

bool DesignDocument::save(Report &report, const QString &path, QString *error)
{
    if (m_gesture)
        endGesture(QStringLiteral("移动"));
    Report writer;
    writer.setReportTemplate(m_template);
    // What is written must load again: the file reader has the last word.
    Report check;
    if (!check.loadFromData(writer.saveToData()))
        return fail(error, check.errorString());
    if (!writer.saveToFile(path))
        return fail(error, writer.errorString());
    report.setReportTemplate(m_template);
    m_saved = m_template;
    Q_EMIT undoStateChanged();
    return true;
}
