#pragma once
// The pages of a prepared report, one under the other in a scrolled area. Only the
// pages in sight are drawn, when they come into sight, and a few drawn pages are kept
// for scrolling back; a report of any length opens as fast as one of a page.
#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>

class ORODocument;

class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Custom };

    // `document` must outlive the view.
    explicit ReportPageView(const ORODocument& document, QWidget* parent = nullptr);

    int pageCount() const;
    // The page at the top of the view (0-based).
    int currentPage() const;
    // Scrolls so that `page` starts at the top of the view.
    void setCurrentPage(int page);

    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);
    // Screen pixels per layout pixel.
    double zoomFactor() const;
    void setZoomFactor(double factor); // Custom mode
    void zoomIn();
    void zoomOut();

    // How many pages have been drawn since the view was made (a page drawn again
    // after it left the kept ones counts again).
    int drawnPages() const { return m_drawnPages; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Height of one page with the gap below it, in view pixels.
    double pageStep() const;
    QSize scaledPageSize() const;
    const QImage& pageImage(int page);
    void updateScrollBars();
    void noteCurrentPage();

    const ORODocument& m_document;
    ZoomMode m_mode = ZoomMode::FitWidth;
    double m_customFactor = 1.0;
    double m_factor = 1.0;
    int m_drawnPages = 0;
    int m_lastCurrent = -1;
    // Drawn pages at m_factor, by page index; cost in kilobytes.
    QCache<int, QImage> m_drawn;
    QImage m_oversized;
};
