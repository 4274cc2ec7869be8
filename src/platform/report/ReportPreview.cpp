/*
 * Shows a Report's prepared pages stacked vertically on a grey desk inside PreviewArea, a scroll
 * area that keeps one pixel rectangle per page and maps scroll bar values onto them itself.
 * ReportPreview holds the zoom and the current page; the zoom is either a fixed factor or a fit
 * computed from the current page and the viewport. When the report signals preparedChanged or the
 * zoom changes, relayout rebuilds the rectangles, clamps the current page and scrolls it into
 * place. Manual scrolling works the other way: the page a third of the way down the viewport
 * becomes current. Navigation methods and keys all go through setCurrentPage.
 */
#include "ReportPreview.h"

#include "Report.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kGap = 12; // pixels of desk around and between pages

} // namespace

// The scrolling desk with the pages one below the other. It scrolls by its
// own arithmetic rather than through a child widget as tall as all pages,
// so a long report at a large zoom is not cut off at the widget size limit.
class PreviewArea : public QAbstractScrollArea
{
public:
    explicit PreviewArea(ReportPreview *preview) : QAbstractScrollArea(preview), m_preview(preview)
    {
        setObjectName(QStringLiteral("previewArea"));
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(40);
        horizontalScrollBar()->setSingleStep(40);
    }

    // At zoom 1 and 96 logical dpi this is about 3.78 pixels per mm, so a 210 mm page is 794
    // pixels wide.
    double pixelsPerMm() const { return m_preview->effectiveZoom() * logicalDpiX() / 25.4; }

    QRect pageRect(int index) const
    {
        return index >= 0 && index < m_rects.size() ? m_rects[index] : QRect();
    }

    // A y in the gap below page i still counts as page i; a y past the last page gives the last
    // page, and -1 when there are no pages.
    int pageAt(int y) const
    {
        for (int i = 0; i < m_rects.size(); ++i) {
            if (y < m_rects[i].bottom() + kGap)
                return i;
        }
        return int(m_rects.size()) - 1;
    }

    void relayout()
    {
        // Rectangles are kept in desk coordinates with x at 0; horizontal centring and scrolling
        // are applied when painting.
        m_rects.clear();
        const Report *report = m_preview->report();
        const double scale = pixelsPerMm();
        // y accumulates in qint64 so that summing many tall pages cannot overflow before the check
        // against half of the int maximum.
        qint64 y = kGap;
        m_width = 0;
        if (report) {
            for (const PreparedPage &page : report->preparedPages()) {
                const QSize size(int(std::lround(page.size.width() * scale)), int(std::lround(page.size.height() * scale)));
                if (y + size.height() > std::numeric_limits<int>::max() / 2)
                    break; // far beyond anything a person scrolls through
                m_rects << QRect(QPoint(0, int(y)), size);
                y += size.height() + kGap;
                // The desk is as wide as the widest page plus one gap on each side.
                m_width = std::max(m_width, size.width() + 2 * kGap);
            }
        }
        m_height = int(y);
        updateScrollBars();
        viewport()->update();
    }

    // Top-left of the desk in viewport coordinates: centred when narrower.
    QPoint origin() const
    {
        // A desk narrower than the viewport is centred and ignores the horizontal scroll bar;
        // otherwise it shifts left by the scroll value. kGap adds the left margin.
        const int x = m_width < viewport()->width() ? (viewport()->width() - m_width) / 2 : -horizontalScrollBar()->value();
        return QPoint(x + kGap, -verticalScrollBar()->value());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(viewport());
        p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
        const Report *report = m_preview->report();
        if (!report)
            return;
        const double scale = pixelsPerMm();
        const QPoint o = origin();
        // Bounded by both counts, because relayout may stop adding rectangles before the last
        // page.
        for (int i = 0; i < m_rects.size() && i < report->pageCount(); ++i) {
            // Narrower pages are centred within the widest page: with a 794-pixel widest page, a
            // 562-pixel page moves right by 116.
            const QRect r = m_rects[i].translated(o.x() + (m_width - 2 * kGap - m_rects[i].width()) / 2, o.y());
            // A page whose rectangle, widened by 4 pixels to cover the 3-pixel shadow, misses the
            // damaged area is skipped.
            if (!r.adjusted(-4, -4, 4, 4).intersects(event->rect()))
                continue;
            p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
            p.fillRect(r, Qt::white);
            p.save();
            // The clip keeps text that overflows the paper off the desk; the translate and scale
            // then let paintPage draw in millimetres from the page corner.
            p.setClipRect(r);
            p.translate(r.topLeft());
            p.scale(scale, scale);
            report->paintPage(i, p);
            p.restore();
        }
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // A fitted zoom follows the window, keeping the current page in view.
        if (m_preview->zoomMode() != ReportPreview::ZoomMode::Factor)
            m_preview->relayout();
        else
            updateScrollBars();
    }

    void scrollContentsBy(int, int) override
    {
        // The deltas are ignored: paintEvent derives every position from the scroll bar values, so
        // the whole viewport is repainted.
        viewport()->update();
        m_preview->updateCurrentFromScroll();
    }

private:
    void updateScrollBars()
    {
        const QSize view = viewport()->size();
        // The range drops to 0 when the content fits; the page step of one viewport makes a click
        // on the bar's track move one screen.
        horizontalScrollBar()->setRange(0, std::max(0, m_width - view.width()));
        horizontalScrollBar()->setPageStep(view.width());
        verticalScrollBar()->setRange(0, std::max(0, m_height - view.height()));
        verticalScrollBar()->setPageStep(view.height());
    }

    ReportPreview *m_preview;
    QList<QRect> m_rects;
    int m_width = 0;
    int m_height = 0;
};

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent)
{
    m_area = new PreviewArea(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the preview is passed on to the scroll area.
    setFocusProxy(m_area);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(Report *report)
{
    // The previous report's connection is dropped so it no longer triggers relayouts here.
    disconnect(m_reportConnection);
    m_report = report;
    if (report)
        m_reportConnection = connect(report, &Report::preparedChanged, this, [this] { relayout(); });
    relayout();
}

Report *ReportPreview::report() const
{
    return m_report.data();
}

double ReportPreview::zoom() const
{
    return effectiveZoom();
}

double ReportPreview::effectiveZoom() const
{
    // A fixed factor, or nothing to fit, returns the stored m_zoom.
    if (m_mode == ZoomMode::Factor || !m_report || m_report->pageCount() == 0)
        return m_zoom;
    // m_current is -1 when no page is current, so the first page's size is used; an index past the
    // list gives an empty size and falls back to m_zoom.
    const int index = std::max(0, m_current);
    const QSizeF mm = m_report->preparedPages().value(index).size;
    if (mm.isEmpty())
        return m_zoom;
    const double dotsPerMm = logicalDpiX() / 25.4;
    const QSize view = m_area->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // For a viewport of 818 × 600 (794 × 576 after the gaps) and an A4 page at 96 dpi, the width
    // fit is about 1.0; the whole-page fit takes min(1.0, 576 / 1122.5) ≈ 0.51; then both are
    // clamped.
    double z = view.width() / (mm.width() * dotsPerMm);
    if (m_mode == ZoomMode::WholePage)
        z = std::min(z, view.height() / (mm.height() * dotsPerMm));
    return std::clamp(z, MinZoom, MaxZoom);
}

void ReportPreview::setZoom(double factor)
{
    // Non-finite input is rejected before clamping, since clamping NaN would return NaN.
    if (!std::isfinite(factor))
        return;
    const double z = std::clamp(factor, MinZoom, MaxZoom);
    // Leaving a fit mode counts as a change even when the factor is the same, because the
    // effective zoom may differ.
    const bool changed = m_mode != ZoomMode::Factor || z != m_zoom;
    m_mode = ZoomMode::Factor;
    m_zoom = z;
    if (changed) {
        relayout();
        Q_EMIT zoomChanged(m_zoom);
    }
}

ReportPreview::ZoomMode ReportPreview::zoomMode() const
{
    return m_mode;
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    relayout();
    Q_EMIT zoomChanged(effectiveZoom());
}

std::optional<double> ReportPreview::zoomFromText(QStringView text)
{
    QString t = text.trimmed().toString();
    if (t.endsWith(u'%'))
        t.chop(1);
    bool ok = false;
    const double percent = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(percent) || percent <= 0)
        return std::nullopt;
    // "150%" gives 1.5 and " 75 % " gives 0.75. Zero, negative and non-numeric text give nullopt;
    // range limits are left to setZoom.
    return percent / 100;
}

bool ReportPreview::setZoomText(QStringView text)
{
    const auto z = zoomFromText(text);
    if (!z)
        return false;
    setZoom(*z);
    return true;
}

int ReportPreview::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

int ReportPreview::currentPage() const
{
    return m_current;
}

void ReportPreview::setCurrentPage(int index)
{
    const int count = pageCount();
    if (count == 0)
        return;
    // Clamping keeps previousPage on the first page and nextPage on the last page where they are.
    index = std::clamp(index, 0, count - 1);
    const QRect r = m_area->pageRect(index);
    {
        // Blocking the scroll bar's signals keeps this move from reaching scrollContentsBy and
        // updateCurrentFromScroll, which could pick a different page; the viewport is therefore
        // repainted by hand below.
        const QSignalBlocker blocker(m_area->verticalScrollBar());
        // The first page's top is at kGap, so page 0 scrolls to 0 and the desk margin stays
        // visible above each page.
        m_area->verticalScrollBar()->setValue(r.top() - kGap);
    }
    m_area->viewport()->update();
    if (index != m_current) {
        m_current = index;
        Q_EMIT currentPageChanged(m_current);
    }
}

void ReportPreview::firstPage()
{
    setCurrentPage(0);
}

void ReportPreview::previousPage()
{
    setCurrentPage(m_current - 1);
}

void ReportPreview::nextPage()
{
    setCurrentPage(m_current + 1);
}

void ReportPreview::lastPage()
{
    setCurrentPage(pageCount() - 1);
}

void ReportPreview::relayout()
{
    const int count = pageCount();
    // With no pages the range is [-1, -1], so the current page becomes -1; otherwise the current
    // page is clamped into the new count.
    const int keep = std::clamp(m_current, count > 0 ? 0 : -1, count - 1);
    // The area must be rebuilt first, because setCurrentPage below reads the new page rectangles.
    m_area->relayout();
    if (keep != m_current || count == 0) {
        m_current = keep;
        Q_EMIT currentPageChanged(m_current);
    }
    if (count > 0)
        setCurrentPage(std::max(0, m_current));
    // pagesChanged fires only when the count differs from the one last announced.
    if (count != m_shownCount) {
        m_shownCount = count;
        Q_EMIT pagesChanged(count);
    }
}

void ReportPreview::updateCurrentFromScroll()
{
    if (pageCount() == 0)
        return;
    // The probe point is a third of the way down the viewport: with a 600-pixel viewport scrolled
    // to 1000, the page under y = 1200 becomes current.
    const int y = m_area->verticalScrollBar()->value() + m_area->viewport()->height() / 3;
    const int index = m_area->pageAt(y);
    if (index != m_current) {
        m_current = index;
        Q_EMIT currentPageChanged(m_current);
    }
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // The paging keys move one page at a time through setCurrentPage; all other keys go to
    // QWidget.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        previousPage();
        break;
    case Qt::Key_Home:
        firstPage();
        break;
    case Qt::Key_End:
        lastPage();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
