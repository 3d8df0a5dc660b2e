// Layout numbers of the plate: position, scale, strip heights and the growth of the
// strip block, checked without drawing.
#include "plate/plate_geometry.h"
#include "plate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plate;
using plate_test::figuresFor;
using plate_test::makeProjects;

TEST(PlateRounding, HalvesGoToTheEvenNeighbour)
{
    // Values exactly halfway go to the even neighbour, so 2.5 gives 2 and -1.5 gives -2; values
    // just off the half, such as 0.5000000000000001L, go to the nearer integer.
    struct Case { long double value; std::int64_t expected; };
    const Case cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {12.5L, 12}, {0.5000000000000001L, 1}, {1.4999999999999999L, 1}, {-40.0L, -40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << static_cast<double>(c.value);
}

TEST(PlateRounding, NonFiniteAndHugeValuesStayDefined)
{
    // Infinities and NaN give 0, and ±1e300 stop at ±2^60; toCoordinate then clamps 64-bit values
    // to the int range.
    EXPECT_EQ(roundHalfEven(std::numeric_limits<long double>::infinity()), 0);
    EXPECT_EQ(roundHalfEven(-std::numeric_limits<long double>::infinity()), 0);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(roundHalfEven(1e300L), std::int64_t(1) << 60);
    EXPECT_EQ(roundHalfEven(-1e300L), -(std::int64_t(1) << 60));
    EXPECT_EQ(toCoordinate(std::int64_t(1) << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(toCoordinate(-(std::int64_t(1) << 40)), std::numeric_limits<int>::min());
}

TEST(PlateGeometry, PlateIsCentredWithTruncatingDivision)
{
    struct Case { int w, h, left, top; };
    // Left is (w - 400) / 2 and top is (h - 400) / 2, using C++'s truncating division; 1018 by 625
    // gives 309 and 112.
    const Case cases[] = {
        {1018, 625, 309, 112}, // the window's image at its layout size
        {400, 400, 0, 0},
        {399, 399, 0, 0},      // -1 div 2 = 0
        {397, 398, -1, -1},    // -3 div 2 = -1, -2 div 2 = -1
        {200, 100, -100, -150},
        {600, 600, 100, 100},
        {0, 0, -200, -200},
    };
    const PortfolioFigures f = figuresFor(40, 0);
    for (const Case& c : cases) {
        const PlateGeometry g = computePlate(QSize(c.w, c.h), nullptr, f);
        EXPECT_EQ(g.plateLeft, c.left) << c.w;
        EXPECT_EQ(g.plateTop, c.top) << c.h;
        EXPECT_EQ(g.areaLeft, c.left);
        EXPECT_EQ(g.areaTop, c.top);
        // With no list there is nothing to grow, so the strip area is the 400-pixel plate itself.
        EXPECT_EQ(g.areaSize, 400);
    }
}

TEST(PlateGeometry, ScaleIsFourHundredPixelsForTheCapacity)
{
    // The scale maps the capacity onto 400 pixels: 40 hours give 10 pixels per hour and 160 give
    // 2.5, and the values are compared exactly.
    EXPECT_EQ(computePlate(QSize(400, 400), nullptr, figuresFor(40, 0)).scale, 10.0);
    EXPECT_EQ(computePlate(QSize(400, 400), nullptr, figuresFor(160, 0)).scale, 2.5);
    EXPECT_EQ(computePlate(QSize(400, 400), nullptr, figuresFor(2080, 0)).scale, 10.0 / (2080.0 / 40.0));
}

TEST(PlateGeometry, StripHeightsRoundTheExtendedProduct)
{
    struct Case { double capacity, hours; std::int64_t height; bool labelled; };
    // The height is hours times scale, rounded half to even; a label needs at least 13 pixels.
    const Case cases[] = {
        {40, 0.25, 2, false},  // 2.5 -> 2
        {40, 1.25, 12, false}, // 12.5 -> 12: exactly 12 pixels carry no label
        {40, 1.3, 13, true},   // 13 pixels: labelled
        {40, 0.05, 1, false},  // 10 x 0.05 lies just above one half in extended precision
        {160, 0.6, 1, false},  // 2.5 x 0.6 lies just below 1.5
        {40, 10, 100, true},
        {40, 0, 0, false},
    };
    for (const Case& c : cases) {
        const ProjectList list = makeProjects({{1, c.hours}});
        const PlateGeometry g = computePlate(QSize(400, 400), &list, figuresFor(c.capacity, c.hours));
        ASSERT_EQ(g.strips.size(), 1u);
        EXPECT_EQ(g.strips[0].height(), c.height) << c.capacity << " " << c.hours;
        EXPECT_EQ(g.strips[0].labelled, c.labelled) << c.capacity << " " << c.hours;
    }
}

TEST(PlateGeometry, StripsStackFromTheTopWithEachHeightRoundedAlone)
{
    // Three strips of 2.5 pixels each round to 2: the stack is 6 pixels, not 7 or 8.
    const ProjectList list = makeProjects({{1, 0.25}, {2, 0.25}, {3, 0.25}, {3, 30}});
    // Each height is rounded before it is added, so the tops step 112, 114, 116, 118, and the 30
    // hours then add 300 rows.
    const PlateGeometry g = computePlate(QSize(1018, 625), &list, figuresFor(40, 30.75));
    ASSERT_EQ(g.strips.size(), 4u);
    const StripRect expected[] = {
        {309, 112, 709, 114}, {309, 114, 709, 116}, {309, 116, 709, 118}, {309, 118, 709, 418},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.strips[i].rect, expected[i]) << i;
    // 30.75 of 40 hours is under capacity, and with hours in the list hoursBooked holds.
    EXPECT_FALSE(g.overCapacity);
    EXPECT_TRUE(g.hoursBooked);
}

TEST(PlateGeometry, OverCapacityGrowsTheBlockAroundThePlate)
{
    struct Case { double total, capacity; std::int64_t size, shift; };
    // The block grows by 400 times the missing share, rounded half to even; 44 of 40 hours lack 10
    // %, which is 40 pixels, 20 on each side.
    const Case cases[] = {
        {44, 40, 440, 20},    // -10 %: 20 pixels beyond every side
        {801, 800, 400, 0},   // growth -0.5 rounds to 0: red frame, plate-sized block
        {401, 400, 401, 0},   // odd growth: the extra pixel on the right and at the bottom
        {161, 160, 402, 1},   // -2.5 rounds to -2
        {80, 40, 800, 200},
    };
    for (const Case& c : cases) {
        const PortfolioFigures f = figuresFor(c.capacity, c.total);
        const ProjectList list = makeProjects({{1, c.total}});
        const PlateGeometry g = computePlate(QSize(1018, 625), &list, f);
        EXPECT_TRUE(g.overCapacity) << c.total;
        EXPECT_EQ(g.areaSize, c.size) << c.total;
        // Half the growth, truncated, goes left and up, so a growth of 1 shifts nothing and a
        // growth of 2 shifts by 1.
        EXPECT_EQ(g.areaLeft, 309 - c.shift) << c.total;
        EXPECT_EQ(g.areaTop, 112 - c.shift) << c.total;
        EXPECT_EQ(g.strips[0].rect.left, 309 - c.shift);
        EXPECT_EQ(g.strips[0].rect.right, 309 - c.shift + c.size);
    }
    // figuresFor computes in long double before storing, and 801 of 800 gives exactly -0.125 %,
    // the value whose growth is the tie -0.5.
    EXPECT_EQ(figuresFor(800, 801).freePercent, -0.125);
}

TEST(PlateGeometry, FullCapacityIsNotOver)
{
    // Exactly full leaves 0 % free, which is not over capacity and keeps the plate's size.
    const PlateGeometry g = computePlate(QSize(400, 400), nullptr, figuresFor(40, 40));
    EXPECT_FALSE(g.overCapacity);
    EXPECT_EQ(g.areaSize, 400);
}

TEST(PlateGeometry, FortyFourHoursFillAFourHundredFortyPixelBlock)
{
    const ProjectList list = makeProjects({{1, 20}, {2, 14}, {3, 10}});
    // The strips together fill the grown block down to its bottom edge at row 532.
    const PlateGeometry g = computePlate(QSize(1018, 625), &list, figuresFor(40, 44));
    EXPECT_EQ(g.areaSize, 440);
    EXPECT_EQ(g.strips.back().rect.bottom, 112 - 20 + 440);
}

TEST(PlateGeometry, NegativeHoursGiveAnUpsideDownStrip)
{
    const ProjectList list = makeProjects({{1, 10}, {2, -3}, {3, 5}});
    const PlateGeometry g = computePlate(QSize(400, 400), &list, figuresFor(40, 12));
    ASSERT_EQ(g.strips.size(), 3u);
    // The first strip is 0..100; -3 hours give -30 pixels, so the second runs from 100 back to 70
    // and gets no label.
    EXPECT_EQ(g.strips[1].rect, (StripRect{0, 100, 400, 70}));  // stored as computed
    EXPECT_FALSE(g.strips[1].labelled);
    // The next strip starts at the previous bottom, 70, and its 5 hours add 50 rows.
    EXPECT_EQ(g.strips[2].rect, (StripRect{0, 70, 400, 120}));  // the next one starts higher
}

TEST(PlateGeometry, ZeroCapacityDrawsNoStripHeight)
{
    // Before the first completed recalculation the capacity is 0: an infinite scale
    // must size nothing rather than overflow.
    const ProjectList list = makeProjects({{1, 5}, {2, 0}, {3, -2}});
    PortfolioFigures f;
    f.totalHours = 3;
    // Default figures with capacity 0 give an infinite scale; no height comes from it, and every
    // strip stays on the plate's top row.
    const PlateGeometry g = computePlate(QSize(1018, 625), &list, f);
    EXPECT_TRUE(std::isinf(g.scale));
    EXPECT_FALSE(g.overCapacity);
    for (const StripGeometry& s : g.strips) {
        EXPECT_EQ(s.height(), 0);
        EXPECT_EQ(s.rect, (StripRect{309, 112, 709, 112}));
    }
}

TEST(PlateGeometry, HugeHoursSaturateInsteadOfOverflowing)
{
    const ProjectList list = makeProjects({{1, 1e300}, {2, 1e300}, {3, -1e300}});
    // With three saturated strips the block's growth saturates too, so the first strip's rectangle
    // spans the whole int range on every side.
    const PlateGeometry g = computePlate(QSize(400, 400), &list, figuresFor(40, 1e300));
    EXPECT_TRUE(g.overCapacity);
    EXPECT_EQ(g.strips[0].rect.top, std::numeric_limits<int>::min());
    EXPECT_EQ(g.strips[0].rect.bottom, std::numeric_limits<int>::max());
    EXPECT_EQ(g.strips[0].rect.left, std::numeric_limits<int>::min());
    EXPECT_EQ(g.strips[0].rect.right, std::numeric_limits<int>::max());
}

TEST(PlateGeometry, LabelIsCentredOnItsStrip)
{
    const ProjectList list = makeProjects({{1, 2}, {2, 3.3}});
    const PlateGeometry g = computePlate(QSize(1018, 625), &list, figuresFor(40, 5.3));
    // Second strip: rows 20..53 from the top, 33 high.
    const LabelPosition at = labelPosition(g, g.strips[1], 101, 17);
    EXPECT_EQ(at.left, 309 + 200 - 50);
    EXPECT_EQ(at.top, 112 + 20 + 16 - 8);
}

TEST(PlatePointerTest, StripsAtHoldsOnlyPointsStrictlyInside)
{
    // Strips of 100 and 50 pixels on a 400-pixel canvas, then one of no height.
    const ProjectList list = makeProjects({{1, 10}, {2, 5}, {3, 0}});
    // stripsAt returns the indices of the strips whose rectangle strictly contains the point, so
    // points on any edge, and every point of a strip of no height, hit nothing.
    const PlateGeometry g = computePlate(QSize(400, 400), &list, figuresFor(40, 15));
    struct Case { const char* name; int x, y; HoveredStrips expected; };
    const Case cases[] = {
        {"inside the first", 200, 50, {0}},
        {"inside the second", 200, 120, {1}},
        {"on the line between them", 200, 100, {}},
        {"on the left edge", 0, 50, {}},
        {"on the right edge", 400, 50, {}},
        {"on the top edge", 200, 0, {}},
        {"just inside the corner", 1, 1, {0}},
        {"on the strip of no height", 200, 150, {}},
        {"below every strip", 200, 300, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stripsAt(g, c.x, c.y), c.expected) << c.name;
}

TEST(PlatePointerTest, OverlappingStripsAreAllHitInListOrder)
{
    // The strip after one of negative hours starts higher, over the first one; the
    // turned-over strip itself is never hit.
    const ProjectList list = makeProjects({{1, 10}, {2, -3}, {3, 5}});
    const PlateGeometry g = computePlate(QSize(400, 400), &list, figuresFor(40, 12));
    // The third strip spans 70..120 and overlaps the first, 0..100, so y 85 hits both in list
    // order; the reversed second strip, 100..70, contains no point.
    EXPECT_EQ(stripsAt(g, 200, 85), (HoveredStrips{0, 2}));
    EXPECT_EQ(stripsAt(g, 200, 110), (HoveredStrips{2}));
    EXPECT_EQ(stripsAt(g, 200, 50), (HoveredStrips{0}));
}

TEST(PlatePointerTest, HoveredLooksUpAnIndexAmongTheHoveredOnes)
{
    const HoveredStrips hovered{2, 5};
    // isHovered looks for the strip index in the hovered list; a null list counts as no strip
    // hovered.
    EXPECT_TRUE(isHovered(&hovered, 2));
    EXPECT_TRUE(isHovered(&hovered, 5));
    EXPECT_FALSE(isHovered(&hovered, 3));
    EXPECT_FALSE(isHovered(nullptr, 0));
}

