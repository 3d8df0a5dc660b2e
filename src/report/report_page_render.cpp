/*
 * Draws one page of a prepared document into a QImage with KReport's screen renderer.
 * reportPageSize converts the layout's page size in points to layout pixels. renderReportPage
 * sizes the image to that size times `scale` and gives it the layout's resolution so text sizes
 * match the layout. It then scales the painter, so primitives in layout pixels land at `scale`.
 */
#include "report/report_page_render.h"

#include "report/report.h"
#include "report/report_errors.h"

#include <KReportRenderObjects>
#include <KReportRendererBase>

#include <QPainter>

#include <cmath>
#include <memory>

QSizeF reportPageSize(const ORODocument& document)
{
    const QPageLayout layout = document.pageLayout();
    // An invalid layout falls back to A4 portrait in points.
    const QSizeF points = layout.isValid() ? layout.fullRectPoints().size() : QSizeF(595.0, 842.0); // A4
    // A4 at 96 per inch: 595 by 842 points times 96/72 gives about 793.3 by 1122.7 pixels.
    return points * (kreportPixelsPerInch() / 72.0);
}

QImage renderReportPage(const ORODocument& document, int index, double scale)
{
    const QSizeF size = reportPageSize(document) * scale;
    // Rounded up and never below 1 pixel, so a zero or tiny scale still gives a valid 1 by 1
    // image.
    QImage image(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    // Point sizes of the texts turn into pixels at the layout's resolution.
    const int dotsPerMeter = int(std::lround(kreportPixelsPerInch() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An index out of range yields the blank white page rather than an error.
    if (index < 0 || index >= document.pageCount())
        return image;

    KReportRendererFactory factory;
    std::unique_ptr<KReportRendererBase> renderer(factory.createInstance(QStringLiteral("screen")));
    if (!renderer)
        throw ReportPrintError(QStringLiteral("The report's screen renderer is not available"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Primitives are in layout pixels; the painter's scale maps them onto the scaled image.
    painter.scale(scale, scale);
    KReportRendererContext context;
    context.setPainter(&painter);
    // The screen renderer only reads the page it draws.
    renderer->render(context, const_cast<ORODocument*>(&document), index);
    painter.end();
    return image;
}
