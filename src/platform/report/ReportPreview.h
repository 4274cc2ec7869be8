#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class Report;
class PreviewArea;

// The embedded preview: the prepared pages one below the other on a grey
// desk, with zoom and page navigation. It follows the report: when the
// report is prepared anew the preview shows the new pages.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };
    static constexpr double MinZoom = 0.05;
    static constexpr double MaxZoom = 10;

    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setReport(Report *report); // not owned
    Report *report() const;

    // 1.0 shows the paper at its real size on the screen.
    double zoom() const;
    void setZoom(double factor); // clamped to MinZoom..MaxZoom; switches to ZoomMode::Factor
    ZoomMode zoomMode() const;
    void setZoomMode(ZoomMode mode);
    // "250%", " 75 % " → 2.5, 0.75; nullopt for text that is not a percentage.
    static std::optional<double> zoomFromText(QStringView text);
    // Sets the zoom from such a text; false (and no change) when unreadable.
    bool setZoomText(QStringView text);

    int pageCount() const;
    int currentPage() const; // 0-based; -1 without pages
    void setCurrentPage(int index);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

Q_SIGNALS:
    void zoomChanged(double factor);
    void currentPageChanged(int index);
    void pagesChanged(int count);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class PreviewArea;
    void relayout();
    void updateCurrentFromScroll();
    double effectiveZoom() const;

    QPointer<Report> m_report;
    PreviewArea *m_area = nullptr;
    double m_zoom = 1;
    ZoomMode m_mode = ZoomMode::Factor;
    int m_current = -1;
    int m_shownCount = 0;
    QMetaObject::Connection m_reportConnection;
};
