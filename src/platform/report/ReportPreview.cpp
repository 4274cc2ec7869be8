#include "ReportPreview.h"

#include "Report.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 12; // pixels of desk around and between pages

} // namespace

// Paints the pages that are in view, straight from the prepared report.
class PreviewCanvas : public QWidget
{
public:
    explicit PreviewCanvas(ReportPreview *preview) : QWidget(preview), m_preview(preview) {}

    double pixelsPerMm() const { return m_preview->effectiveZoom() * logicalDpiX() / 25.4; }

    QRect pageRect(int index) const
    {
        return index >= 0 && index < m_rects.size() ? m_rects[index] : QRect();
    }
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
        m_rects.clear();
        const Report *report = m_preview->report();
        const double scale = pixelsPerMm();
        int width = 0;
        int y = kGap;
        if (report) {
            for (const PreparedPage &page : report->preparedPages()) {
                const QSize size(qRound(page.size.width() * scale), qRound(page.size.height() * scale));
                m_rects << QRect(QPoint(0, y), size);
                y += size.height() + kGap;
                width = std::max(width, size.width());
            }
        }
        const int total = width + 2 * kGap;
        const int viewport = m_preview->m_scroll->viewport()->width();
        const int canvasWidth = std::max(total, viewport);
        for (QRect &r : m_rects)
            r.moveLeft((canvasWidth - r.width()) / 2);
        setFixedSize(canvasWidth, std::max(y, m_preview->m_scroll->viewport()->height()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
        const Report *report = m_preview->report();
        if (!report)
            return;
        const double scale = pixelsPerMm();
        for (int i = 0; i < m_rects.size() && i < report->pageCount(); ++i) {
            const QRect r = m_rects[i];
            if (!r.adjusted(-4, -4, 4, 4).intersects(event->rect()))
                continue;
            p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
            p.fillRect(r, Qt::white);
            p.save();
            p.setClipRect(r);
            p.translate(r.topLeft());
            p.scale(scale, scale);
            report->paintPage(i, p);
            p.restore();
        }
    }

private:
    ReportPreview *m_preview;
    QList<QRect> m_rects;
};

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("previewScroll"));
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new PreviewCanvas(this);
    m_scroll->setWidget(m_canvas);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateCurrentFromScroll(); });
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(Report *report)
{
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
    if (m_mode == ZoomMode::Factor || !m_report || m_report->pageCount() == 0)
        return m_zoom;
    const int index = std::max(0, m_current);
    const QSizeF mm = m_report->preparedPages().value(index).size;
    if (mm.isEmpty())
        return m_zoom;
    const double dotsPerMm = logicalDpiX() / 25.4;
    const QSize view = m_scroll->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    double z = view.width() / (mm.width() * dotsPerMm);
    if (m_mode == ZoomMode::WholePage)
        z = std::min(z, view.height() / (mm.height() * dotsPerMm));
    return std::clamp(z, MinZoom, MaxZoom);
}

void ReportPreview::setZoom(double factor)
{
    if (!std::isfinite(factor))
        return;
    const double z = std::clamp(factor, MinZoom, MaxZoom);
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
    index = std::clamp(index, 0, count - 1);
    const QRect r = m_canvas->pageRect(index);
    {
        const QSignalBlocker blocker(m_scroll->verticalScrollBar());
        m_scroll->verticalScrollBar()->setValue(r.top() - kGap);
    }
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
    const int keep = std::clamp(m_current, count > 0 ? 0 : -1, count - 1);
    m_canvas->relayout();
    if (keep != m_current || count == 0) {
        m_current = keep;
        Q_EMIT currentPageChanged(m_current);
    }
    if (count > 0)
        setCurrentPage(std::max(0, m_current));
    Q_EMIT pagesChanged(count);
}

void ReportPreview::updateCurrentFromScroll()
{
    if (pageCount() == 0)
        return;
    const int index = m_canvas->pageAt(m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 3);
    if (index != m_current) {
        m_current = index;
        Q_EMIT currentPageChanged(m_current);
    }
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_canvas->relayout();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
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
