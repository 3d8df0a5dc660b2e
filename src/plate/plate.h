#pragma once
// The plate: a 400x400 dashed frame standing for the capacity, one strip per
// project stacked from the top. Drawn on any QPainter with a pixel size (the screen
// image, a report picture, a test QImage). Drawing is pure: it reads the list and
// the hovered strips and changes nothing but the canvas.
#include "plan/project.h"
#include "plan/recalc.h"
#include "plate/plate_geometry.h"

#include <QSize>
#include <QString>

class QPainter;

namespace plate {

// The titles of the listed projects, asked only for the labels that can be seen.
class ProjectTitles {
public:
    virtual ~ProjectTitles() = default;
    virtual QString titleOf(const Project& project) const = 0;
};

struct PlateInput {
    const ProjectList* projects = nullptr;   // may be null (list freed): draws no strips
    const HoveredStrips* hovered = nullptr;  // strips in the hovered look; null: none
    const ProjectTitles* titles = nullptr;   // null: labels without titles
    PortfolioFigures figures;
    QString periodText;                      // the period box's text as displayed
};

// Lays the plate out in a canvas of `canvasSize` pixels, draws it and returns the
// geometry drawn (every strip's rectangle in that canvas's coordinates).
// `fillBackground` paints the cream background over the clip rectangle first (the
// first drawing on a canvas).
PlateGeometry drawPlate(QPainter& painter, QSize canvasSize, const PlateInput& input, bool fillBackground);

} // namespace plate
