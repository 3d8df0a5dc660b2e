#include "plate/plate_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plate {

namespace {
// 2^60: differences and sums of a few saturated values stay inside int64.
constexpr long double kSaturation = 1152921504606846976.0L;
}

std::int64_t roundHalfEven(long double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= kSaturation)
        return static_cast<std::int64_t>(kSaturation);
    if (value <= -kSaturation)
        return -static_cast<std::int64_t>(kSaturation);
    // llrintl follows the current rounding mode, which the program never changes
    // from round-to-nearest-even.
    return std::llrintl(value);
}

int toCoordinate(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

namespace {

// Sums of saturated values stay far inside int64; keep every partial sum saturated
// as well so that a long list of huge strips cannot overflow.
std::int64_t saturatedAdd(std::int64_t a, std::int64_t b)
{
    constexpr auto limit = static_cast<std::int64_t>(kSaturation);
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return a > 0 ? limit : -limit;
    return std::clamp(sum, -limit, limit);
}

} // namespace

namespace {

// Everything of the layout but the strips.
PlateGeometry layOutBlock(QSize canvasSize, const PortfolioFigures& figures)
{
    PlateGeometry g;
    g.plateLeft = (canvasSize.width() - kPlateSide) / 2;
    g.plateTop = (canvasSize.height() - kPlateSide) / 2;

    // 400 pixels for the whole capacity; both divisions in extended precision, the
    // result kept as a double. A capacity of 0 gives an infinite scale, harmless
    // because roundHalfEven maps non-finite products to 0.
    const long double capacity = figures.capacity;
    g.scale = static_cast<double>(10.0L / (capacity / 40.0L));

    g.areaLeft = g.plateLeft;
    g.areaTop = g.plateTop;
    g.areaSize = kPlateSide;
    g.overCapacity = figures.freePercent < 0.0;
    g.hoursBooked = figures.totalHours != 0.0;
    if (g.overCapacity) {
        const long double growth = static_cast<long double>(figures.freePercent) / 100.0L * 400.0L;
        g.areaSize = saturatedAdd(kPlateSide, -roundHalfEven(growth));
        // An odd growth leaves the extra pixel on the right and at the bottom.
        const std::int64_t shift = div2(g.areaSize - kPlateSide);
        g.areaLeft = g.plateLeft - shift;
        g.areaTop = g.plateTop - shift;
    }
    return g;
}

// The strip of a project of `hours` whose top lies `stripTop` below the block's.
StripGeometry layOutStrip(const PlateGeometry& g, std::int64_t stripTop, double hours)
{
    StripGeometry s;
    s.stripTop = stripTop;
    // The product is rounded straight from extended precision: rounding it to a
    // double first would turn 10 x 0.05 into an exact half and lose the pixel.
    const long double height = static_cast<long double>(g.scale) * static_cast<long double>(hours);
    s.stripBottom = saturatedAdd(stripTop, roundHalfEven(height));
    s.rect.left = toCoordinate(g.areaLeft);
    s.rect.top = toCoordinate(saturatedAdd(g.areaTop, s.stripTop));
    s.rect.right = toCoordinate(saturatedAdd(g.areaLeft, g.areaSize));
    s.rect.bottom = toCoordinate(saturatedAdd(g.areaTop, s.stripBottom));
    s.labelled = s.height() > kLabelThreshold;
    return s;
}

} // namespace

PlateGeometry computePlate(QSize canvasSize, const ProjectList* projects, const PortfolioFigures& figures)
{
    PlateGeometry g = layOutBlock(canvasSize, figures);
    if (!projects)
        return g;
    g.strips.reserve(projects->size());
    std::int64_t stripTop = 0;
    for (const Project& project : *projects) {
        g.strips.push_back(layOutStrip(g, stripTop, project.hours));
        stripTop = g.strips.back().stripBottom;
    }
    return g;
}

HoveredStrips stripsAt(const PlateGeometry& plate, int x, int y)
{
    HoveredStrips hit;
    for (std::size_t i = 0; i < plate.strips.size(); ++i) {
        if (plate.strips[i].rect.holds(x, y))
            hit.push_back(i);
    }
    return hit;
}

bool isHovered(const HoveredStrips* hovered, std::size_t index)
{
    return hovered && std::binary_search(hovered->begin(), hovered->end(), index);
}

LabelPosition labelPosition(const PlateGeometry& plate, const StripGeometry& strip, int textWidth, int textHeight)
{
    LabelPosition p;
    p.left = plate.areaLeft + div2(plate.areaSize) - textWidth / 2;
    p.top = plate.areaTop + strip.stripTop + div2(strip.height()) - textHeight / 2;
    return p;
}

} // namespace plate
