// The plate drawn onto an image: colours, outlines, labels, frame and background,
// sampled at a few pixels that the layout rules fix exactly.
#include "plate/plate.h"
#include "plate/plate_colors.h"
#include "plate/plate_geometry.h"
#include "pinned_colors.h"
#include "plate_fixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace plate;
using plate_test::figuresFor;
using plate_test::kColors;
using plate_test::makePlannedProjects;
using plate_test::PlateProjects;
using plate_test::sumHours;

namespace {

// The image has the window's layout size; a 400-pixel plate centred by truncating division sits at
// x 309..708 and y 112..511, the numbers the samples below use.
class PlateDrawing : public ::testing::Test {
protected:
    QImage image{1018, 625, QImage::Format_RGB32};
    PlateInput input;

    // Black is none of the pinned colours, so a pixel that is still black was never painted.
    void SetUp() override { image.fill(Qt::black); }

    // Draws on the test's image and returns the geometry drawn.
    PlateGeometry draw(const PlateProjects* projects, PortfolioFigures figures, bool fill = true,
                       QString period = "40")
    {
        // Writes the fixture's input, which later drawPlate calls in the same test reuse; a null
        // list also leaves the hovered strips and the titles null.
        input.projects = projects ? &projects->list : nullptr;
        input.hovered = projects ? &projects->hovered : nullptr;
        input.titles = projects;
        input.figures = figures;
        input.periodText = period;
        QPainter painter(&image);
        // Aliased text keeps the label colours pure, so they can be counted.
        QFont font = painter.font();
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        // The painter ends when this function returns, so the pixels are complete before any test
        // reads them.
        return drawPlate(painter, image.size(), input, fill);
    }

    // Format_RGB32 pixels carry 0xFF in the alpha byte; masking it leaves 0xRRGGBB to compare with
    // the pinned values.
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }

    int count(QRect area, const std::function<bool(QRgb)>& match) const
    {
        int n = 0;
        // Clipped first, so areas lying partly off the image can be passed; the loops run to
        // bottom() and right() inclusive.
        area = area.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += match(at(x, y)) ? 1 : 0;
        return n;
    }
    int countColor(QRect area, QRgb color) const
    {
        return count(area, [color](QRgb c) { return c == (color & 0xFFFFFF); });
    }
};

constexpr QRgb rgb(QRgb c) { return c & 0xFFFFFF; }

// Where the period label's glyphs sit: right of and below the frame's lines.
QRect periodArea(int plateLeft, int plateTop) { return QRect(plateLeft + 8, plateTop + 5, 120, 22); }

} // namespace

TEST_F(PlateDrawing, EmptyPlateShowsGreenFrameAndGreenPeriodLabelOnCream)
{
    // With no list and no hours, the background stays cream across the plate, and both the frame
    // and the period label are green.
    draw(nullptr, figuresFor(40, 0));
    EXPECT_EQ(at(0, 0), rgb(kColors.cream));
    EXPECT_EQ(at(509, 312), rgb(kColors.cream)); // the plate's middle
    EXPECT_GT(countColor(QRect(309, 112, 400, 5), kColors.green), 100);
    EXPECT_GT(countColor(periodArea(309, 112), kColors.green), 10);
    EXPECT_EQ(countColor(periodArea(309, 112), kColors.red), 0);
}

TEST_F(PlateDrawing, FrameIsDashedAndCoversTheFivePixelsInsideThePlate)
{
    draw(nullptr, figuresFor(40, 0));
    // Along the top edge, away from the corners: dashes and gaps.
    const int dashed = countColor(QRect(330, 114, 360, 1), kColors.green);
    // Row 114 lies inside the top band; a solid line would colour all 360 pixels, so a count
    // between 150 and 360 means dashes with gaps.
    EXPECT_GT(dashed, 150);
    EXPECT_LT(dashed, 360);
    // The frame lies on the plate's own pixels: nothing above row 112 or below 511.
    EXPECT_EQ(countColor(QRect(309, 111, 400, 1), kColors.green), 0);
    EXPECT_EQ(countColor(QRect(309, 512, 400, 1), kColors.green), 0);
    // Row 117 is the first row below the five-row band 112..116.
    EXPECT_EQ(countColor(QRect(330, 117, 360, 1), kColors.green), 0);
    // The right column of the frame is 704..708.
    EXPECT_GT(countColor(QRect(706, 140, 1, 340), kColors.green), 100);
    EXPECT_EQ(countColor(QRect(709, 140, 1, 340), kColors.green), 0);
}

TEST_F(PlateDrawing, StripColoursFollowPriority)
{
    const PlateProjects list = makePlannedProjects({{1, 8}, {2, 8}, {3, 8}, {7, 8}});
    // At a capacity of 40 hours the scale is 10 pixels per hour, so each 8-hour strip is 80 rows:
    // 112..192, 192..272, 272..352 and 352..432; priority 7 draws cream.
    draw(&list, figuresFor(40, 32));
    // Each strip is 80 pixels; sample left of any label.
    EXPECT_EQ(at(340, 112 + 40), rgb(kColors.high));
    EXPECT_EQ(at(340, 112 + 120), rgb(kColors.medium));
    EXPECT_EQ(at(340, 112 + 200), rgb(kColors.low));
    EXPECT_EQ(at(340, 112 + 280), rgb(kColors.cream));
    // Silver outline on the shared edges, one pixel wide.
    EXPECT_EQ(at(340, 112 + 80), rgb(kColors.silver));
    EXPECT_EQ(at(340, 112 + 79), rgb(kColors.silver));   // bottom row of the first strip
    EXPECT_EQ(at(340, 112 + 81), rgb(kColors.medium));
    EXPECT_EQ(at(340, 112 + 78), rgb(kColors.high));
    // x 702 lies left of the frame's column 704..708, so the strip colour still shows there.
    EXPECT_EQ(at(708 - 6, 112 + 120), rgb(kColors.medium));
    // Below the last strip the background shows.
    EXPECT_EQ(at(340, 112 + 330), rgb(kColors.cream));
    EXPECT_EQ(at(340, 112 + 319), rgb(kColors.silver));
}

TEST_F(PlateDrawing, HoveredStripHasAThreePixelOutline)
{
    const PlateProjects planned = makePlannedProjects({{1, 8}, {2, 8, "Hovered", true}, {3, 8}});
    draw(&planned, figuresFor(40, 24));
    // The hovered strip spans rows 192..271; its outline takes three rows at each edge, 192..194
    // and 269..271, inside its own rectangle.
    const int top = 112 + 80;
    EXPECT_EQ(at(340, top), rgb(kColors.silver));
    EXPECT_EQ(at(340, top + 1), rgb(kColors.silver));
    EXPECT_EQ(at(340, top + 2), rgb(kColors.silver));
    EXPECT_EQ(at(340, top + 3), rgb(kColors.medium));
    EXPECT_EQ(at(340, top + 77), rgb(kColors.silver));
    EXPECT_EQ(at(340, top + 76), rgb(kColors.medium));
    // The next strip, not hovered, starts on the row after: its own one-pixel edge.
    EXPECT_EQ(at(340, top + 80), rgb(kColors.silver));
    EXPECT_EQ(at(340, top + 81), rgb(kColors.low));
}

TEST_F(PlateDrawing, LabelNeedsThirteenPixels)
{
    // 1.25 h = 12 px, 1.3 h = 13 px; both are blue strips with room below them.
    const auto whitePixels = [this](const StripRect& r) {
        // Inset by 6 pixels sideways and 1 vertically; red and green both above 200 pass the white
        // label but neither silver, whose channels are 192, nor the blue strip.
        return count(QRect(r.left + 6, r.top + 1, r.right - r.left - 12, r.bottom - r.top - 2),
                     [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200; });
    };
    const PlateProjects twelve = makePlannedProjects({{1, 1.25, "A label long enough to be seen"}});
    const PlateGeometry g12 = draw(&twelve, figuresFor(40, 1.25));
    EXPECT_EQ(whitePixels(g12.strips[0].rect), 0);

    // Cleared so that the first drawing's pixels are not counted again.
    image.fill(Qt::black);
    const PlateProjects thirteen = makePlannedProjects({{1, 1.3, "A label long enough to be seen"}});
    const StripRect r13 = draw(&thirteen, figuresFor(40, 1.3)).strips[0].rect;
    // 1.3 hours times 10 give 13 pixels, the least height that carries a label, while the 12-pixel
    // strip above carried none.
    EXPECT_EQ(r13.bottom - r13.top, 13);
    EXPECT_GT(whitePixels(r13), 20);
}

TEST_F(PlateDrawing, LabelIsCentredAndItsShadowSideFollowsTheHover)
{
    struct Centroid { double x = 0, y = 0; int n = 0; };
    const auto centroid = [this](QRect area, const std::function<bool(QRgb)>& match) {
        Centroid c;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (match(at(x, y))) { c.x += x; c.y += y; ++c.n; }
        if (c.n) { c.x /= c.n; c.y /= c.n; }
        return c;
    };
    const auto isWhite = [](QRgb c) { return c == 0xFFFFFF; };
    const auto isBlack = [](QRgb c) { return c == 0; };
    // The single 6-hour strip fills rows 112..172; inside this area the frame is green, the strip
    // blue and the outline silver, so the black pixels come from the label's shadow.
    const QRect strip(320, 112 + 1, 378, 58);

    for (bool hovered : {false, true}) {
        image.fill(Qt::black);
        const PlateProjects planned = makePlannedProjects({{1, 6, "Quarterly report", hovered}});
        draw(&planned, figuresFor(40, 6));
        const Centroid white = centroid(strip, isWhite);
        const Centroid black = centroid(strip, isBlack);
        ASSERT_GT(white.n, 20);
        ASSERT_GT(black.n, 5);
        EXPECT_NEAR(white.x, 509, 8); // centred on the block
        EXPECT_NEAR(white.y, 112 + 30, 6);
        if (hovered) {    // black copy up and to the right
            EXPECT_GT(black.x, white.x);
            EXPECT_LT(black.y, white.y);
        } else {          // black copy down and to the left
            EXPECT_LT(black.x, white.x);
            EXPECT_GT(black.y, white.y);
        }
    }
}

TEST_F(PlateDrawing, OverCapacityBlockReachesTwentyPixelsBeyondThePlate)
{
    const PlateProjects list = makePlannedProjects({{1, 44}});
    const PlateGeometry g = draw(&list, figuresFor(40, 44));
    // 44 hours leave -10 % free; 10 % of 400 is 40 pixels, 20 beyond each side, so the block spans
    // 289..729 and 92..532, with right and bottom exclusive.
    EXPECT_EQ(g.strips[0].rect, (StripRect{289, 92, 729, 532}));
    EXPECT_EQ(at(289, 300), rgb(kColors.silver));
    EXPECT_EQ(at(288, 300), rgb(kColors.cream));
    EXPECT_EQ(at(728, 300), rgb(kColors.silver));
    EXPECT_EQ(at(729, 300), rgb(kColors.cream));
    EXPECT_EQ(at(500, 92), rgb(kColors.silver));
    EXPECT_EQ(at(500, 91), rgb(kColors.cream));
    EXPECT_EQ(at(500, 531), rgb(kColors.silver));
    EXPECT_EQ(at(500, 532), rgb(kColors.cream));
    // Red frame over the strip, red period label with its silver edge.
    EXPECT_GT(countColor(QRect(330, 114, 360, 1), kColors.red), 150);
    // Over capacity the frame is red throughout, so no green pixel is left on the plate.
    EXPECT_EQ(countColor(QRect(309, 112, 400, 400), kColors.green), 0);
    EXPECT_GT(countColor(periodArea(309, 112), kColors.red), 10);
    EXPECT_GT(countColor(periodArea(309, 112), kColors.silver), 3);
}

TEST_F(PlateDrawing, GrowthRoundsHalvesToEven)
{
    struct Case { double total, capacity; StripRect rect; };
    // 801 of 800 hours leave -0.125 % free, a growth of -0.5 that rounds to 0; 401 of 400 give 1
    // pixel, added on the right and at the bottom only; 161 of 160 give 2.5, rounded to 2, one
    // pixel on each side.
    const Case cases[] = {
        {801, 800, {309, 112, 709, 512}},
        {401, 400, {309, 112, 710, 513}},
        {161, 160, {308, 111, 710, 513}},
    };
    for (const Case& c : cases) {
        image.fill(Qt::black);
        const PlateProjects list = makePlannedProjects({{1, c.total}});
        const PlateGeometry g = draw(&list, figuresFor(c.capacity, c.total));
        EXPECT_EQ(g.strips[0].rect, c.rect) << c.total;
        // In the 801-hour case the last column, 708, lies in the red frame's column, so silver is
        // only looked for beyond it.
        if (c.rect.right - 1 > 708) { // right of the frame's column
            EXPECT_EQ(at(c.rect.right - 1, 300), rgb(kColors.silver)) << c.total;
        }
        EXPECT_EQ(at(c.rect.right, 300), rgb(kColors.cream)) << c.total;
        // Being over capacity turns the frame red even when the block does not grow.
        EXPECT_GT(countColor(QRect(330, 114, 360, 1), kColors.red), 150) << c.total; // red in every case
    }
}

TEST_F(PlateDrawing, WithinCapacityWithHoursHasGreenFrameAndRedLabel)
{
    const PlateProjects list = makePlannedProjects({{3, 20}});
    // 20 of 40 hours: staying within capacity keeps the frame green, while booked hours turn the
    // period label red.
    draw(&list, figuresFor(40, 20));
    EXPECT_GT(countColor(QRect(330, 114, 360, 1), kColors.green), 150);
    EXPECT_GT(countColor(periodArea(309, 112), kColors.red), 10);
    EXPECT_EQ(countColor(periodArea(309, 112), kColors.green), 0);
}

TEST_F(PlateDrawing, ZeroHourProjectsDrawNothingButKeepTheGreenLabel)
{
    const PlateProjects list = makePlannedProjects({{1, 0}, {2, 0}});
    // Zero hours give strips of no height at the plate's top, so no outline is drawn anywhere
    // inside the plate.
    const PlateGeometry g = draw(&list, figuresFor(40, 0));
    for (const StripGeometry& s : g.strips)
        EXPECT_EQ(s.rect, (StripRect{309, 112, 709, 112}));
    EXPECT_EQ(countColor(QRect(320, 120, 380, 380), kColors.silver), 0);
    EXPECT_GT(countColor(periodArea(309, 112), kColors.green), 10);
}

TEST_F(PlateDrawing, NegativeHoursDrawBetweenTheRowsOverTheStripAbove)
{
    const PlateProjects list = makePlannedProjects({{1, 10}, {2, -3}});
    const PlateGeometry g = draw(&list, figuresFor(40, 7));
    // The first strip ends at row 212; -3 hours times 10 give -30 pixels, so the second strip's
    // bottom, 182, lies above its top.
    EXPECT_EQ(g.strips[1].rect, (StripRect{309, 212, 709, 182}));
    // The second strip is painted over rows 182..211 of the first, silver at both ends; below row
    // 212 only the background shows.
    EXPECT_EQ(at(400, 112 + 50), rgb(kColors.high));
    EXPECT_EQ(at(400, 112 + 70), rgb(kColors.silver));
    EXPECT_EQ(at(400, 112 + 85), rgb(kColors.medium));
    EXPECT_EQ(at(400, 112 + 99), rgb(kColors.silver));
    EXPECT_EQ(at(400, 112 + 101), rgb(kColors.cream));
}

TEST_F(PlateDrawing, EveryRectangleIsReturnedInThisDrawingsCoordinates)
{
    const PlateProjects list = makePlannedProjects({{1, 5}, {2, 7.5}, {3, 0.25}});
    const ProjectList before = list.list;
    const PlateGeometry g = draw(&list, figuresFor(40, sumHours(list.list)));
    // 5 hours give 50 pixels and 7.5 give 75; 0.25 hours give 2.5, rounded half to even to 2.
    EXPECT_EQ(g.strips[0].rect, (StripRect{309, 112, 709, 162}));
    EXPECT_EQ(g.strips[1].rect, (StripRect{309, 162, 709, 237}));
    EXPECT_EQ(g.strips[2].rect, (StripRect{309, 237, 709, 239}));

    // A report picture of 200 by 100 holds the plate's middle.
    QImage small(200, 100, QImage::Format_RGB32);
    QPainter painter(&small);
    // Reuses the input from draw; on 200 by 100 the plate's corner is at (-100, -150), so the
    // first strip lies wholly above the picture.
    EXPECT_EQ(drawPlate(painter, small.size(), input, true).strips[0].rect, (StripRect{-100, -150, 300, -100}));

    // Drawing is pure: the list is the same as before either drawing.
    ASSERT_EQ(list.list.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(list.list[i].row, before[i].row);
        EXPECT_EQ(list.list[i].hours, before[i].hours);
        EXPECT_EQ(list.list[i].priority, before[i].priority);
    }
}

TEST_F(PlateDrawing, NarrowCanvasesCutThePlate)
{
    // 397 pixels centre the plate at (397 - 400) / 2 = -1 under truncating division, so the
    // 200-pixel strip spans -1..199.
    QImage narrow(397, 397, QImage::Format_RGB32);
    narrow.fill(Qt::black);
    const PlateProjects list = makePlannedProjects({{1, 20}});
    input.projects = &list.list;
    input.figures = figuresFor(40, 20);
    input.periodText = "40";
    StripRect drawn;
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&narrow);
        drawn = drawPlate(painter, narrow.size(), input, true).strips[0].rect;
    }
    EXPECT_EQ(drawn, (StripRect{-1, -1, 399, 199}));
    EXPECT_EQ(narrow.pixel(50, 100) & 0xFFFFFF, rgb(kColors.high));
    // Row 198 is the strip's last row and holds its outline; row 199 is past the exclusive bottom.
    EXPECT_EQ(narrow.pixel(50, 197) & 0xFFFFFF, rgb(kColors.high));
    EXPECT_EQ(narrow.pixel(50, 198) & 0xFFFFFF, rgb(kColors.silver));
    EXPECT_EQ(narrow.pixel(50, 199) & 0xFFFFFF, rgb(kColors.cream));

    QImage corner(399, 399, QImage::Format_RGB32);
    QPainter painter(&corner);
    // At 399 pixels, -1 / 2 truncates to 0, so the plate starts at the canvas corner.
    EXPECT_EQ(drawPlate(painter, corner.size(), input, true).strips[0].rect, (StripRect{0, 0, 400, 200}));
}

TEST_F(PlateDrawing, BackgroundIsFilledOnlyWhenAskedAndOnlyInsideTheClip)
{
    // With fill off, the black from SetUp stays, even in the plate's middle.
    draw(nullptr, figuresFor(40, 0), false);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(509, 312), 0u);

    image.fill(Qt::black);
    {
        QPainter painter(&image);
        // The clip covers x 10..39 and y 20..59; the background is painted only there, and nothing
        // of the plate reaches the middle.
        painter.setClipRect(QRect(10, 20, 30, 40));
        input.projects = nullptr;
        drawPlate(painter, image.size(), input, true);
    }
    EXPECT_EQ(at(10, 20), rgb(kColors.cream));
    EXPECT_EQ(at(39, 59), rgb(kColors.cream));
    EXPECT_EQ(at(40, 59), 0u);
    EXPECT_EQ(at(509, 312), 0u);
}

TEST_F(PlateDrawing, ZeroCapacityBeforeTheFirstRecalculationDrawsNoStrips)
{
    const PlateProjects list = makePlannedProjects({{1, 5}, {2, 3}});
    PortfolioFigures figures; // all zero
    // With capacity 0 every strip has zero height at the plate's top, no strip colour appears, and
    // the frame and label stay green.
    const PlateGeometry g = draw(&list, figures, true, "");
    EXPECT_EQ(g.strips[0].rect, (StripRect{309, 112, 709, 112}));
    EXPECT_EQ(countColor(QRect(320, 120, 380, 380), kColors.high), 0);
    EXPECT_GT(countColor(QRect(330, 114, 360, 1), kColors.green), 150);
    EXPECT_GT(countColor(periodArea(309, 112), kColors.green), 5); // " hours"
}

TEST_F(PlateDrawing, HugeStripsAreCutByTheCanvas)
{
    // Far beyond the 32-bit range: the strips are cut at the canvas, nothing overflows.
    const PlateProjects list = makePlannedProjects({{2, 1e300}, {1, 1e12}});
    // 1e300 hours at 10 pixels per hour give coordinates far beyond int; they saturate, and the
    // medium strip covers the whole canvas, while the strip after it starts beyond the canvas.
    draw(&list, figuresFor(40, 1e300));
    EXPECT_EQ(at(5, 5), rgb(kColors.medium));
    EXPECT_EQ(at(1010, 600), rgb(kColors.medium));

    // An equally huge negative strip comes back over the whole block.
    const PlateProjects back = makePlannedProjects({{2, 1e300}, {3, -1e300}});
    draw(&back, figuresFor(40, 1e300));
    // The low strip is drawn after the medium one, so its colour is on top at the corner.
    EXPECT_EQ(at(5, 5), rgb(kColors.low));
}

TEST_F(PlateDrawing, PainterSettingsSurviveTheDrawing)
{
    QPainter painter(&image);
    painter.setPen(QPen(Qt::yellow, 7));
    painter.setBrush(Qt::magenta);
    QFont font = painter.font();
    font.setPointSize(21);
    painter.setFont(font);
    input.figures = figuresFor(40, 0);
    // After drawPlate, the pen, brush and font set here are still the painter's.
    drawPlate(painter, image.size(), input, true);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::yellow));
    EXPECT_EQ(painter.pen().width(), 7);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::magenta));
    EXPECT_EQ(painter.font().pointSize(), 21);
}

TEST_F(PlateDrawing, TitlesAreAskedOnlyForTheLabelsThatCanBeSeen)
{
    // A thousand strips of 50 pixels overflow the canvas by far; only the dozen or
    // so that cross it are labelled, and only their titles are read.
    std::vector<plate_test::PlannedProject> planned(1000, {1, 5, "Title"});
    const PlateProjects list = makePlannedProjects(planned);
    // Records each row whose title is read; the vector is mutable because titleOf is const.
    struct CountedTitles : ProjectTitles {
        QString titleOf(const Project& p) const override
        {
            asked.push_back(p.row);
            return QStringLiteral("Title");
        }
        mutable std::vector<int> asked;
    } titles;
    const std::vector<int>& asked = titles.asked;
    input.titles = &titles;
    input.projects = &list.list;
    input.hovered = nullptr;
    input.figures = figuresFor(40, sumHours(list.list));
    input.periodText = "40";
    QPainter painter(&image);
    const PlateGeometry g = drawPlate(painter, image.size(), input, true);
    // Rectangles are computed for all strips, and only the title reads are limited; 50-pixel
    // strips on a 625-pixel image give about 12 or 13 that cross it.
    ASSERT_EQ(g.strips.size(), 1000u); // every strip has its rectangle
    EXPECT_GE(asked.size(), 10u);
    EXPECT_LE(asked.size(), 16u);
    for (int row : asked) {
        const StripRect r = g.strips[std::size_t(row)].rect;
        // Every title that is read belongs to a strip lying within 30 pixels of the canvas.
        EXPECT_GT(r.bottom, -30) << row;
        EXPECT_LT(r.top, image.height() + 30) << row;
    }
}

TEST(PlateColours, StripColoursFollowPriorityAsPinned)
{
    struct Case { int priority; QRgb expected; };
    const Case cases[] = {
        {1, kColors.high}, {2, kColors.medium}, {3, kColors.low}, {0, kColors.cream}, {4, kColors.cream}, {-1, kColors.cream},
    };
    // stripColor gives the three priority colours for 1 to 3, and cream for 0, 4 and -1.
    for (const Case& c : cases)
        EXPECT_EQ(stripColor(c.priority) & 0xFFFFFF, c.expected) << c.priority;
}
