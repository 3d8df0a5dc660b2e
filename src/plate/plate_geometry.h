#pragma once
// Where the plate and its strips go, without a painter: the numbers that the drawing
// uses and that the pointer test compares with. Kept free of pixels so that the
// rounding rules can be checked on their own.
#include "plan/project.h"
#include "plan/recalc.h"

#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plate {

inline constexpr int kPlateSide = 400;
inline constexpr int kLabelThreshold = 12;       // a strip needs more pixels than this for a label
inline constexpr int kStripPenWidth = 1;
inline constexpr int kHoveredPenWidth = 3;
inline constexpr int kFramePenWidth = 5;
inline constexpr int kFrameCornerEllipse = 16;   // width and height of the corner ellipse
inline constexpr int kFontPointSize = 12;
inline constexpr int kPeriodLabelDx = 8;         // silver (or green) copy
inline constexpr int kPeriodLabelRedDx = 9;      // red copy, over the silver one
inline constexpr int kPeriodLabelDy = 4;

// Nearest integer with halves to the even neighbour, on a value held in extended
// precision. Non-finite values give 0 and finite ones are saturated to +-2^60, so
// that no conversion to an integer is ever undefined (a capacity of 0 makes the
// scale infinite before the first recalculation).
std::int64_t roundHalfEven(long double value);

// Saturating narrowing to the 32-bit coordinates of a strip rectangle.
int toCoordinate(std::int64_t value);

// Integer division truncating toward zero ("div").
constexpr std::int64_t div2(std::int64_t value) { return value / 2; }

// A strip's rectangle in canvas coordinates, as left/top/right/bottom integers
// (right and bottom are the far edges, not width-1 as in QRect).
struct StripRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    // Strictly inside: a point on an edge is outside, and a rectangle without width
    // or height (or turned over by negative hours) holds no point.
    bool holds(int x, int y) const { return left < x && x < right && top < y && y < bottom; }
    bool operator==(const StripRect&) const = default;
};

struct StripGeometry {
    std::int64_t stripTop = 0;     // from the block's top edge
    std::int64_t stripBottom = 0;  // may lie above stripTop (negative hours)
    StripRect rect;                // canvas coordinates, what the pointer is tested against
    bool labelled = false;         // taller than kLabelThreshold pixels
    std::int64_t height() const { return stripBottom - stripTop; }
};

struct PlateGeometry {
    int plateLeft = 0;
    int plateTop = 0;
    double scale = 0.0;            // pixels per hour (infinite while the capacity is 0)
    std::int64_t areaLeft = 0;     // the strip block: grows around the plate when over capacity
    std::int64_t areaTop = 0;
    std::int64_t areaSize = kPlateSide;
    bool overCapacity = false;     // free percentage below zero: red frame
    bool hoursBooked = false;      // total hours not zero: red period label
    std::vector<StripGeometry> strips; // one per project, in list order
};

// Lays out the plate centred in a canvas of `canvasSize` pixels. `projects` may be
// null (no strips).
PlateGeometry computePlate(QSize canvasSize, const ProjectList* projects, const PortfolioFigures& figures);

// Indexes into the project list, ascending, of the strips under the pointer; the
// drawing shows them in the hovered look.
using HoveredStrips = std::vector<std::size_t>;

// The strips of `plate` that hold the point (x, y), in list order. The strips lie
// one below the other, so this is normally one strip or none; only overlapping
// rectangles (after a strip of negative hours) give several.
HoveredStrips stripsAt(const PlateGeometry& plate, int x, int y);

// Whether strip `index` is among `hovered` (null: none is).
bool isHovered(const HoveredStrips* hovered, std::size_t index);

struct LabelPosition {
    std::int64_t left = 0;
    std::int64_t top = 0;
};

// Top-left corner of a strip's label of the given measured size, centred on the strip.
LabelPosition labelPosition(const PlateGeometry& plate, const StripGeometry& strip, int textWidth, int textHeight);

} // namespace plate
