#pragma once
// The plate pictures that the reference comparison draws: project lists, period
// texts, canvas sizes, hovered strips, background fill and clipping.
#include "plan/project.h"
#include "plate/plate.h"
#include "plate_fixture.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <vector>

namespace plate_test {

struct ReferenceCase {
    const char* name;                  // also the image's file name
    QSize canvas;
    std::vector<PlannedProject> projects;
    double capacity;                   // 0: the figures before the first recalculation
    const char* periodText;
    bool fillBackground = true;
    bool clipToCanvas = false;         // as a report picture is drawn
    QRgb underlay = 0x000000;          // what the canvas shows before the drawing
};

inline std::vector<PlannedProject> sevenProjects(int hovered = -1)
{
    std::vector<PlannedProject> list = {
        {1, 8, "Kitchen shelves"},  {1, 1.3, "Tax return"}, {2, 6, "Quarterly report"},
        {2, 1.25, "Tiny"},          {3, 9.5, "Garden"},     {3, 0.05, "Sliver"},
        {7, 5, "A title far wider than the plate itself, written across the block and beyond"},
    };
    if (hovered >= 0)
        list[std::size_t(hovered)].hovered = true;
    return list;
}

// Sixty strips of 40 pixels: the block grows far beyond the canvas, most strips and
// labels lie outside it.
inline std::vector<PlannedProject> sixtyProjects()
{
    std::vector<PlannedProject> list;
    for (int i = 0; i < 60; ++i)
        list.push_back({1 + i % 3, 4.0 + (i % 4) * 0.5, i % 2 ? "Odd project" : "Even project", i == 31});
    return list;
}

// A hundred strips of 13 pixels, each just tall enough for a label that overhangs
// it: labels meet the canvas's edges at every offset.
inline std::vector<PlannedProject> hundredThinProjects()
{
    std::vector<PlannedProject> list;
    for (int i = 0; i < 100; ++i)
        list.push_back({1 + i % 3, 1.3, "Thin", i == 40});
    return list;
}

inline std::vector<ReferenceCase> referenceCases()
{
    return {
        {"Empty1020x635", {1020, 635}, {}, 40, "40"},
        {"Seven1020x635", {1020, 635}, sevenProjects(), 40, "40"},
        {"SevenHovered1020x635", {1020, 635}, sevenProjects(2), 40, "40"},
        {"OverCapacity1020x635", {1020, 635},
         {{1, 20, "Big"}, {2, 14, "Middle", true}, {3, 10, "Low"}}, 40, "40"},
        {"SixtyOverTheCanvas1020x635", {1020, 635}, sixtyProjects(), 40, "40"},
        {"Period2080At1018x625", {1018, 625},
         {{1, 700, "Renovation"}, {2, 400, "Course"}, {2, 60, "Thin"}, {3, 900, "Day job"}}, 2080, "2080"},
        {"Period160Narrow397x397", {397, 397},
         {{1, 50, "Fifty"}, {2, 0.6, "Sliver"}, {3, -3, "Negative"}, {3, 100, "Hundred", true}}, 160, "160"},
        {"ReportPicture300x300", {300, 300}, sevenProjects(), 40, "40", true, true},
        {"ReportPictureHovered200x100", {200, 100}, sevenProjects(0), 40, "40", true, true},
        {"ReportPicture600x600", {600, 600}, sevenProjects(4), 40, "40", true, true},
        {"ScreenWithoutFill1020x635", {1020, 635}, sevenProjects(), 40, "", false, false, 0xFFFFFF},
        {"ZeroCapacity1020x635", {1020, 635}, {{1, 5, "Five"}, {2, 3, "Three"}}, 0, ""},
        {"Huge1020x635", {1020, 635}, {{2, 1e300, "Endless"}, {1, 1e12, "Vast"}}, 40, "40"},
        {"HugeNegative1020x635", {1020, 635}, {{2, 1e300, "Endless"}, {3, -1e300, "Back"}}, 40, "40"},
        {"HundredThin1020x635", {1020, 635}, hundredThinProjects(), 40, "40"},
        {"HundredThin1020x600", {1020, 600}, hundredThinProjects(), 40, "40"},
        {"HundredThinReport300x301", {300, 301}, hundredThinProjects(), 40, "40", true, true},
    };
}

inline QImage renderReferenceCase(const ReferenceCase& c, const QFont& font)
{
    QImage image(c.canvas, QImage::Format_RGB32);
    image.fill(QColor(c.underlay));
    const PlateProjects planned = makePlannedProjects(c.projects);
    PortfolioFigures figures;
    if (c.capacity != 0.0)
        figures = figuresFor(c.capacity, sumHours(planned.list));
    QPainter painter(&image);
    painter.setFont(font);
    if (c.clipToCanvas)
        painter.setClipRect(QRect(QPoint(0, 0), c.canvas));
    drawPlanned(painter, c.canvas, planned, figures, QString::fromUtf8(c.periodText), c.fillBackground);
    return image;
}

} // namespace plate_test
