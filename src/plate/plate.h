#pragma once
// The plate: a 400x400 dashed frame standing for the capacity, one strip per
// project stacked from the top. Drawn on any QPainter with a pixel size (the screen
// image, a report picture, a test QImage).
#include "plan/project.h"
#include "plan/recalc.h"

#include <QSize>
#include <QString>

class QPainter;

struct PlateInput {
    const ProjectList* projects = nullptr;   // may be null (list freed): draws no strips
    PortfolioFigures figures;
    QString periodText;                      // the period box's text as displayed
};

// Draws the plate centred in a canvas of `canvasSize` pixels and stores every
// project's strip rectangle. `fillBackground` paints the cream background over the
// clip rectangle first (the first drawing on a canvas).
void DrawPortfolio(QPainter& painter, QSize canvasSize, const PlateInput& input, bool fillBackground);
