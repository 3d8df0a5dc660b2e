#pragma once
// The few canvas operations the plate is drawn with, mapped onto QPainter with the
// pixel coverage below:
// - rectangle(x1, y1, x2, y2) covers the columns x1..x2-1 and rows y1..y2-1 (the far
//   edges are exclusive), is filled with the brush, and its outline of the given pen
//   width lies inside that area. Corners may come in either order; a rectangle without
//   width or height draws nothing.
// - rounded frame: the same area, a dashed outline inside it whose outer corners are
//   quarters of an ellipse of the given size.
// - text at (x, y): (x, y) is the top-left corner of the text box; the baseline lies
//   the font's ascent below it. Nothing is painted behind the glyphs.
// Coordinates are 64-bit so that a strip far outside the canvas is cut here rather
// than overflowing inside the painter.
#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

namespace plate {

// The painter's font is set before the canvas is made and not changed while it
// is in use: the canvas measures text with that font.
class PlateCanvas {
public:
    PlateCanvas(QPainter& painter, QSize canvasSize);

    void rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                   QColor brush, QColor pen, int penWidth);
    void roundedFrame(int x1, int y1, int x2, int y2, int ellipseSize, QColor pen, int penWidth);
    void writeText(std::int64_t x, std::int64_t y, const QString& text, QColor color);
    // The same with the text's width already measured by textWidth().
    void writeText(std::int64_t x, std::int64_t y, const QString& text, int width, QColor color);
    int textHeight() const;
    int textWidth(const QString& text) const;

    // Whether anything drawn within the rows top..bottom-1 can reach the canvas.
    bool reachesRows(std::int64_t top, std::int64_t bottom) const;

private:
    QPainter& m_painter;
    QRect m_limit; // the canvas with a margin wider than any pen
    QFontMetrics m_metrics; // of the painter's font when the canvas was made
};

} // namespace plate
