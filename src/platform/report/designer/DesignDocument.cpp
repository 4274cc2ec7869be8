// The document: geometry, grid, selection, undo and saving.
#include "DesignDocument_p.h"

#include "platform/report/Report.h"

#include "DesignerTexts.h"

#include <QLineF>

#include <algorithm>

namespace {

// For a line, the box's top-left to bottom-right diagonal is the stroke. Pos is projected onto it
// with t clamped to 0..1, so points beyond an end measure to that end; a zero-length line measures
// to its start. Line (0,0)-(10,0), pos (5,1), tolerance 1.5: t is 0.5, nearest is (5,0), distance
// 1, a hit. Other kinds use their box grown by the tolerance on each side.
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

} // namespace

using namespace DesignDetail;

DesignDocument::DesignDocument(const ReportTemplate &reportTemplate, QObject *parent)
    : QObject(parent), m_template(reportTemplate)
{
    // A template always has a page; one without (never from a file) gets the new-report page.
    if (m_template.pages.isEmpty())
        m_template.pages = ReportTemplate::createDefault().pages;
    // The saved state is taken after any default page is added, so isModified starts false even
    // then.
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
    // The selection holds band and object indices of the old page, so it is cleared.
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
    // Sorting by the BandKind value orders bands by kind. The stable sort keeps bands of one kind
    // in their template order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return int(page().bands[a].kind) < int(page().bands[b].kind); });
    return order;
}

QRectF DesignDocument::bandRect(int band) const
{
    const ReportPage &p = page();
    if (band < 0 || band >= p.bands.size())
        return {};
    // Bands are stacked from the top margin in bandOrder. A page footer does not advance y; it
    // sits on the bottom margin, or just under the stack if the stack reaches lower. On a 297 mm
    // page with a 10 mm bottom margin, a 15 mm footer tops at 272 unless y is already past that. A
    // bad index gives an empty rect.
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
    // Objects are stored band-relative, so the band's top-left is added to reach page mm.
    return QRectF(band.left() + o.left, band.top() + o.top, o.width, o.height);
}

QSizeF DesignDocument::canvasSize() const
{
    QSizeF size = page().size();
    for (int b = 0; b < page().bands.size(); ++b) {
        // A 5 mm slack past the lowest band and past any object's right or bottom edge keeps
        // overflowing content reachable.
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
        // The test is half-open: a shared edge belongs to the lower band, and a band of zero
        // height is never returned.
        if (pos.y() >= r.top() && pos.y() < r.bottom())
            return b;
    }
    return -1;
}

std::optional<ObjectRef> DesignDocument::objectAt(QPointF pos, double tolerance) const
{
    // The last painted is on top: later bands, later objects.
    const QList<int> order = bandOrder();
    // Searching in reverse paint order returns the object drawn on top, matching rebuildItems.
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
    // Starting best at the tolerance ignores any edge farther away; with none close enough the
    // result is -1.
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
    // With a 2.5 mm grid, 6.3 becomes round(2.52) × 2.5 = 7.5 before tidy. Snapping off returns
    // the value unchanged.
    return tidy(std::round(mm / m_grid) * m_grid);
}

// ---- selection ------------------------------------------------------------

DesignDocument::SelectionKind DesignDocument::selectionKind() const
{
    if (!m_selection.objects.isEmpty())
        return SelectionKind::Objects;
    // Selected objects take precedence over a band; no band (-1) means the page.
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
    // An out-of-range band leaves the selection empty, that is, the page.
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
        // Out-of-range and duplicate refs are dropped; the rest keep their order, so the first
        // valid ref becomes the anchor.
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
            // With extend, the earlier selection is kept and objects are only added, never toggled
            // out.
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
    // Refs go in band order, so the first object of the topmost band becomes the anchor.
    setSelectedObjects(refs);
}

// ---- the undo machinery ---------------------------------------------------

bool DesignDocument::apply(const QString &label, const std::function<bool()> &change)
{
    // A gesture still under way is ended first as its own step, so it is not merged into this
    // change.
    if (m_gesture)
        endGesture(QStringLiteral("移动"));
    // If change refuses, the template and selection are put back from this snapshot; the page
    // index is not touched.
    Snapshot before{m_template, m_page, m_selection, label};
    if (!change()) {
        m_template = before.reportTemplate;
        m_selection = before.selection;
        return false;
    }
    const bool selectionMoved = !(m_selection == before.selection);
    // An undo step is recorded only when the template differs; a selection-only change makes no
    // step but still signals. At most MaxUndo steps are kept, the oldest dropped first, and any
    // new step clears redo.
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
    // The page index is clamped to the restored template's page count.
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
    // Undo and redo are ignored while a gesture is in progress.
    if (m_gesture || m_undo.isEmpty())
        return;
    const Snapshot step = m_undo.takeLast();
    // The current state goes onto the redo list under the same label, so redoText names the change
    // just undone.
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

// ---- saving ---------------------------------------------------------------------

bool DesignDocument::save(Report &report, const QString &path, QString *error)
{
    if (m_gesture)
        endGesture(QStringLiteral("移动"));
    Report writer;
    writer.setReportTemplate(m_template);
    // What is written must load again: the file reader has the last word.
    Report check;
    // The template is serialised and read back; the reader's error refuses the save before
    // anything is written.
    if (!check.loadFromData(writer.saveToData()))
        return fail(error, check.errorString());
    if (!writer.saveToFile(path))
        return fail(error, writer.errorString());
    // The report and the saved state are updated only after the file is written, so a failed save
    // leaves isModified as it was.
    report.setReportTemplate(m_template);
    m_saved = m_template;
    Q_EMIT undoStateChanged();
    return true;
}
