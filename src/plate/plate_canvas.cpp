#include "plate/plate_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace plate {

namespace {

constexpr int kMargin = 16;

struct Span {
    std::int64_t left, top, right, bottom; // right and bottom exclusive
    bool empty() const { return left >= right || top >= bottom; }
};

// The part of a span inside the limit, as a QRect; the limit keeps it in int range.
QRect clipped(const Span& s, const QRect& limit)
{
    const std::int64_t l = std::max<std::int64_t>(s.left, limit.left());
    const std::int64_t t = std::max<std::int64_t>(s.top, limit.top());
    const std::int64_t r = std::min<std::int64_t>(s.right, std::int64_t(limit.right()) + 1);
    const std::int64_t b = std::min<std::int64_t>(s.bottom, std::int64_t(limit.bottom()) + 1);
    if (l >= r || t >= b)
        return {};
    return QRect(int(l), int(t), int(r - l), int(b - t));
}

} // namespace

PlateCanvas::PlateCanvas(QPainter& painter, QSize canvasSize)
    : m_painter(painter),
      m_limit(-kMargin, -kMargin, std::max(0, canvasSize.width()) + 2 * kMargin,
              std::max(0, canvasSize.height()) + 2 * kMargin),
      m_metrics(painter.fontMetrics())
{
}

bool PlateCanvas::reachesRows(std::int64_t top, std::int64_t bottom) const
{
    return top < std::int64_t(m_limit.bottom()) + 1 && bottom > m_limit.top() && top < bottom;
}

void PlateCanvas::rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                            QColor brush, QColor pen, int penWidth)
{
    const Span outer{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (outer.empty())
        return;
    // The outline is the outer area minus the inner one: four bands in the pen's
    // colour around the inside in the brush's, every pixel painted once and exactly,
    // without antialiasing. A rectangle too small for an inside is all outline.
    const Span inner{outer.left + penWidth, outer.top + penWidth, outer.right - penWidth, outer.bottom - penWidth};
    if (inner.empty()) {
        m_painter.fillRect(clipped(outer, m_limit), pen);
        return;
    }
    const Span bands[] = {
        {outer.left, outer.top, outer.right, inner.top},       // top
        {outer.left, inner.bottom, outer.right, outer.bottom}, // bottom
        {outer.left, inner.top, inner.left, inner.bottom},     // left
        {inner.right, inner.top, outer.right, inner.bottom},   // right
    };
    for (const Span& band : bands) {
        const QRect r = clipped(band, m_limit);
        if (!r.isEmpty())
            m_painter.fillRect(r, pen);
    }
    m_painter.fillRect(clipped(inner, m_limit), brush);
}

void PlateCanvas::roundedFrame(int x1, int y1, int x2, int y2, int ellipseSize, QColor pen, int penWidth)
{
    if (x1 == x2 || y1 == y2)
        return;
    // Qt strokes along the path's centre: move the path half a pen inwards so the
    // stroke covers exactly the rectangle's own pixels, and shrink the corner radius
    // by the same amount so the outer edge keeps the ellipse's radius.
    const qreal half = penWidth / 2.0;
    const QRectF path(std::min(x1, x2) + half, std::min(y1, y2) + half,
                      std::abs(x2 - x1) - penWidth, std::abs(y2 - y1) - penWidth);
    const qreal radius = std::max<qreal>(0.0, ellipseSize / 2.0 - half);
    QPen framePen(pen, penWidth, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(framePen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRoundedRect(path, radius, radius);
    m_painter.restore();
}

void PlateCanvas::writeText(std::int64_t x, std::int64_t y, const QString& text, QColor color)
{
    writeText(x, y, text, m_metrics.horizontalAdvance(text), color);
}

void PlateCanvas::writeText(std::int64_t x, std::int64_t y, const QString& text, int width, QColor color)
{
    const Span box{x, y, x + width, y + m_metrics.height()};
    // Text that cannot reach the canvas is skipped, which also keeps far-away
    // positions out of the painter's int coordinates.
    if (clipped(box, m_limit).isEmpty())
        return;
    m_painter.setPen(color);
    m_painter.drawText(QPoint(int(x), int(y) + m_metrics.ascent()), text);
}

int PlateCanvas::textHeight() const
{
    return m_metrics.height();
}

int PlateCanvas::textWidth(const QString& text) const
{
    return m_metrics.horizontalAdvance(text);
}

} // namespace plate
