/*
 * A scroll area that stacks the pages vertically with gaps, deriving every position from one
 * scaled page size. updateScrollBars chooses the factor from the zoom mode, empties the page cache
 * when the factor changes, sets the scroll ranges and keeps the same current page. paintEvent
 * draws only pages that meet the dirty rectangle, through pageImage, which caches rendered images
 * in m_drawn at a cost in kilobytes. currentPage is derived from the scroll value, and
 * noteCurrentPage emits currentPageChanged only when it changes.
 */
#include "report/report_page_view.h"

#include "report/report_page_render.h"

#include <KReportRenderObjects>

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr int kGap = 12;              // view pixels around and between pages
// The cache's total cost in kilobytes, 65536, about 64 MB of page images.
constexpr int kKeptKilobytes = 64 * 1024; // drawn pages kept for scrolling back
// The factor limits apply to every mode, fitted ones included.
constexpr double kMinFactor = 0.1;
constexpr double kMaxFactor = 8.0;
constexpr double kZoomStep = 1.25;

} // namespace

ReportPageView::ReportPageView(const ORODocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document), m_drawn(kKeptKilobytes)
{
    setObjectName(QStringLiteral("reportPageView"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

int ReportPageView::pageCount() const
{
    return m_document.pageCount();
}

double ReportPageView::zoomFactor() const
{
    return m_factor;
}

QSize ReportPageView::scaledPageSize() const
{
    const QSizeF size = reportPageSize(m_document) * m_factor;
    return QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
}

double ReportPageView::pageStep() const
{
    return scaledPageSize().height() + kGap;
}

void ReportPageView::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    updateScrollBars();
}

void ReportPageView::setZoomFactor(double factor)
{
    // The clamped factor is stored as the custom one; setZoomMode then applies it through
    // updateScrollBars.
    m_customFactor = std::clamp(factor, kMinFactor, kMaxFactor);
    setZoomMode(ZoomMode::Custom);
}

void ReportPageView::zoomIn()
{
    // Steps from the factor in use, so zooming in from a fitted mode starts at the fitted factor;
    // 1.0 becomes 1.25, then 1.5625.
    setZoomFactor(m_factor * kZoomStep);
}

void ReportPageView::zoomOut()
{
    setZoomFactor(m_factor / kZoomStep);
}

void ReportPageView::updateScrollBars()
{
    // Read before the factor changes, so the same page stays in view after a zoom or resize.
    const int page = currentPage();
    const QSizeF layoutSize = reportPageSize(m_document);
    const QSize area = viewport()->size();
    double factor = m_customFactor;
    if (m_mode == ZoomMode::FitWidth)
        factor = (area.width() - 2.0 * kGap) / layoutSize.width();
    else if (m_mode == ZoomMode::FitPage)
        factor = std::min((area.width() - 2.0 * kGap) / layoutSize.width(),
                          (area.height() - 2.0 * kGap) / layoutSize.height());
    factor = std::clamp(factor, kMinFactor, kMaxFactor);
    // Images at the old scale are dropped only when the factor really changes.
    if (factor != m_factor) {
        m_factor = factor;
        m_drawn.clear();
    }
    const QSize pageSize = scaledPageSize();
    // One gap above the first page, then each page takes its height plus a gap.
    const double contentHeight = kGap + pageCount() * pageStep();
    // Scroll positions are ints; the content of a very long report stays far below that.
    verticalScrollBar()->setPageStep(area.height());
    // Zero when everything fits; capped at INT_MAX / 2 because scroll values are ints.
    verticalScrollBar()->setRange(0, int(std::min<double>(INT_MAX / 2, std::max(0.0, contentHeight - area.height()))));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, std::max(0, pageSize.width() + 2 * kGap - area.width()));
    setCurrentPage(std::max(0, page));
    viewport()->update();
}

int ReportPageView::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    // A page becomes current once the scroll passes half its step: with a 1135-pixel step, a value
    // of 600 gives (600 + 567.5) / 1135, page 1.
    const int page = int((verticalScrollBar()->value() + pageStep() / 2.0) / pageStep());
    return std::clamp(page, 0, pageCount() - 1);
}

void ReportPageView::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    // The page's top gap sits at the viewport's top; noteCurrentPage runs even when the value did
    // not change.
    verticalScrollBar()->setValue(int(page * pageStep()));
    noteCurrentPage();
}

void ReportPageView::noteCurrentPage()
{
    const int page = currentPage();
    if (page != m_lastCurrent) {
        m_lastCurrent = page;
        emit currentPageChanged(page);
    }
}

const QImage& ReportPageView::pageImage(int page)
{
    if (QImage* kept = m_drawn.object(page))
        return *kept;
    QImage image = renderReportPage(m_document, page, m_factor);
    ++m_drawnPages;
    // Cost in kilobytes, at least 1: an 800 by 1130 ARGB32 image is 3,616,000 bytes, 3531
    // kilobytes.
    const int kilobytes = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    // QCache refuses an object costing more than its whole room, so such an image is held here
    // instead.
    if (kilobytes > m_drawn.maxCost()) {
        // Larger than all the room for kept pages: kept only until the next one.
        m_oversized = std::move(image);
        return m_oversized;
    }
    auto* kept = new QImage(std::move(image));
    m_drawn.insert(page, kept, kilobytes);
    return *kept;
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (pageCount() == 0)
        return;
    const QSize pageSize = scaledPageSize();
    const int top = verticalScrollBar()->value();
    // Centred when the page is narrower than the viewport, otherwise one gap in and shifted by the
    // horizontal scroll.
    const int left = std::max(kGap, (viewport()->width() - pageSize.width()) / 2) - horizontalScrollBar()->value();
    const QRect dirty = event->rect();
    // Starts at the first page whose step can reach the dirty area, so a long report draws no
    // pages above it.
    const int first = std::max(0, int((top + dirty.top() - kGap) / pageStep()));
    for (int page = first; page < pageCount(); ++page) {
        const int y = int(kGap + page * pageStep()) - top;
        // Pages below the dirty area end the loop.
        if (y > dirty.bottom())
            break;
        const QRect target(QPoint(left, y), pageSize);
        if (!target.intersects(dirty))
            continue;
        // A shadow offset 3 pixels down and right behind the page.
        painter.fillRect(target.translated(3, 3), palette().shadow());
        painter.drawImage(target.topLeft(), pageImage(page));
    }
}

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fitted factors depend on the viewport's size.
    updateScrollBars();
}

void ReportPageView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    // Each scroll, by bar or wheel, may change the current page.
    noteCurrentPage();
}
