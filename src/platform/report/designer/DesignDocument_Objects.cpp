// The document: placing, moving, aligning, deleting and pasting objects.
#include "DesignDocument_p.h"

#include "platform/report/Report.h"

#include "DesignerTexts.h"

#include <QSet>

#include <algorithm>

namespace {

QSizeF defaultSize(ObjectKind kind)
{
    // A line has zero height. A kind outside these cases gets the text size.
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

} // namespace

using namespace DesignDetail;

QList<QRectF> DesignDocument::selectedRects() const
{
    // The rects are in the same order as m_selection.objects. Callers rely on this: the first rect
    // is the anchor for snapping and aligning, and placeObjects pairs rects with refs by index.
    QList<QRectF> rects;
    for (const ObjectRef &ref : m_selection.objects)
        rects << objectRect(ref);
    return rects;
}

void DesignDocument::placeObjects(const QList<QRectF> &rects, bool moveBands)
{
    // rects must be parallel to m_selection.objects: one rect per selected object, in page
    // coordinates. Each rect is converted to offsets inside its target band, and on return
    // m_selection.objects holds the objects' new refs.
    ReportPage &p = mutablePage();
    const QList<ObjectRef> selected = m_selection.objects;
    QList<int> target(selected.size());
    QList<ReportObject> placed;
    for (int i = 0; i < selected.size(); ++i) {
        const ObjectRef ref = selected[i];
        int band = ref.band;
        if (moveBands) {
            // The band is chosen by the rect's top-left corner. A corner outside every band keeps
            // the object's current band.
            const int under = bandAt(QPointF(rects[i].left(), rects[i].top()));
            if (under >= 0)
                band = under;
        }
        const QRectF bandArea = bandRect(band);
        // The object is copied from its old place, but its offsets are measured from the target
        // band's area. Width and height are clamped at zero.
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
        // This is a linear search over the selection for every object on the page, so the cost
        // grows with page objects times selected objects.
        for (int i = 0; i < selected.size(); ++i) {
            if (selected[i].band == band && selected[i].object == object)
                return i;
        }
        return -1;
    };
    // Every band's list is rebuilt from scratch. newIndex maps each old index to its position in
    // the rebuilt list, or to -1 for an object that leaves the band.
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
    // Objects that change band are appended in selection order. For example, if band 0 holds A, B,
    // C, band 1 holds D, and only B moves to band 1, the result is band 0 with A, C and band 1
    // with D, B. B's ref becomes {1, 1}.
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
    // The old refs are stale once the lists are swapped in, so the selection must be replaced
    // together with them.
    m_selection.objects = refs;
}

QString DesignDocument::newObjectName(ObjectKind kind) const
{
    // Names are gathered from every page, not only the current one, so a new name is unique across
    // the template.
    QSet<QString> names;
    for (const ReportPage &p : m_template.pages) {
        for (const ReportBand &b : p.bands) {
            for (const ReportObject &o : b.objects)
                names.insert(o.name);
        }
    }
    const QString base = objectKindName(kind);
    // The smallest free number wins. For example, if base1 and base3 exist, base2 is chosen. The
    // loop ends because the set of names is finite.
    for (int n = 1;; ++n) {
        QString name = base + QString::number(n);
        if (!names.contains(name))
            return name;
    }
}

QString DesignDocument::fieldExpression(const QString &dataSet, const QString &field)
{
    QString quoted = field;
    // Inner double quotes are doubled. For example, data set Orders and field a"b give
    // [Orders."a""b"].
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("[") + dataSet + QStringLiteral(".\"") + quoted + QStringLiteral("\"]");
}

std::optional<ObjectRef> DesignDocument::addObject(ObjectKind kind, QPointF pos, QString *error)
{
    // The band is found before apply, so a drop outside every band fails with an error and records
    // nothing.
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
        // Only the vertical position is clamped to the band; the left offset may fall outside it.
        o.left = tidy(snapped(pos.x()) - area.left());
        // For example, with a band 8 high and a text box 6 high, a top of 7 becomes 2. A picture
        // 20 high in that band keeps its top as given.
        double top = snapped(pos.y()) - area.top();
        // A box as high as the band or lower stays inside it.
        if (size.height() <= area.height())
            top = std::clamp(top, 0.0, area.height() - size.height());
        o.top = tidy(top);
        ReportBand &b = mutablePage().bands[band];
        b.objects.append(o);
        added = ObjectRef{band, int(b.objects.size()) - 1};
        // The new object becomes the only selected object, replacing any band or object selection.
        m_selection = Selection();
        m_selection.objects = {*added};
        return true;
    });
    return added;
}

std::optional<ObjectRef> DesignDocument::dropText(QPointF pos, const QString &text, QString *error)
{
    QString reason;
    // The text passes Report's check before any change, so rejected text never reaches the
    // template.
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
        // This is the same clamp as in addObject. For example, in a row 5 high the text is 5 high,
        // so its top is forced to 0.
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
    // The offsets are used as given, without snapping. Objects may move into the band under their
    // new corner.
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
    // The top-left corner stays fixed, sizes stop at zero, and the band never changes.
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
        // The first selected object is the anchor. For HCenter, an anchor at left 10 with width 20
        // has its center at 20, so a rect of width 6 gets left 17.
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
        // Aligning may carry an object into another band, because moveBands is true.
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
            // Width mode sets only widths, Height mode only heights, and any other mode sets both.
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
        // The stable sort keeps selection order among objects that start at the same place.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return start(rects[a]) < start(rects[b]); });
        const QRectF &first = rects[order.first()];
        double end = 0;
        double sum = 0;
        for (int i : order) {
            end = std::max(end, start(rects[i]) + extent(rects[i]));
            sum += extent(rects[i]);
        }
        // The free space is shared out evenly. For example, rects at 0, 15 and 40, each 10 wide,
        // give end 50 and sum 30, so the gap is 10 and the new starts are 0, 20 and 40.
        // Overlapping objects give a negative gap.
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
    // A band selection deletes the band, with its own undo caption.
    if (selectionKind() == SelectionKind::Band)
        return removeBand(m_selection.band);
    if (m_selection.objects.isEmpty())
        return false;
    return apply(QStringLiteral("删除"), [&] {
        QList<ObjectRef> refs = m_selection.objects;
        // Removal goes from the highest band and index down, so each removeAt leaves the indices
        // still to be removed valid.
        std::sort(refs.begin(), refs.end(), [](const ObjectRef &a, const ObjectRef &b) {
            return a.band != b.band ? a.band > b.band : a.object > b.object;
        });
        for (const ObjectRef &r : refs)
            mutablePage().bands[r.band].objects.removeAt(r.object);
        m_selection = Selection();
        return true;
    });
}

// ---- clipboard ------------------------------------------------------------------

QString DesignDocument::clipboardMimeType()
{
    return QStringLiteral("application/x-orvane-report-objects");
}

QByteArray DesignDocument::copySelection() const
{
    // An empty selection yields an empty array, which paste rejects.
    if (m_selection.objects.isEmpty())
        return {};
    ReportTemplate t = ReportTemplate::createDefault();
    ReportPage &p = t.pages[0];
    for (const ObjectRef &r : m_selection.objects) {
        const ReportBand &source = page().bands[r.band];
        // Objects are grouped by band kind. A band of that kind already in the default template is
        // reused; otherwise one is appended with the source's name and height.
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
    // The clipboard bytes are the same format the report file writer produces, so paste can read
    // them back with the file reader.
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
    // When one source band and selected objects are present, everything goes to the first selected
    // object's band. Otherwise a selected band, if its index is not negative, takes everything.
    if (!m_selection.objects.isEmpty() && sources.size() == 1)
        explicitTarget = m_selection.objects.first().band;
    auto targetFor = [&](BandKind kind) {
        if (explicitTarget >= 0)
            return explicitTarget;
        for (int b = 0; b < page().bands.size(); ++b) {
            if (page().bands[b].kind == kind)
                return b;
        }
        // If no band of the same kind exists, the first index from bandOrder() is used.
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
    // A collision needs exact equality of kind and all four geometry values with an object in the
    // target band. One collision shifts every pasted object by LargeStep on both axes, so their
    // layout relative to each other stays the same.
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
            // Pasted objects never keep their copied names; each gets a fresh one from
            // newObjectName.
            o.name = newObjectName(o.kind);
            ReportBand &b = mutablePage().bands[band];
            b.objects.append(o);
            s.objects.append({band, int(b.objects.size()) - 1});
        }
        // The selection becomes exactly the pasted objects, in the order they were read.
        m_selection = s;
        return true;
    });
}
