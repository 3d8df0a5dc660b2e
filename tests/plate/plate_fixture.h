#pragma once
// Building blocks of the plate tests: a project list and the figures that the
// recalculation would derive from it.
#include "plan/project.h"
#include "plan/recalc.h"

#include "plate/plate.h"

#include <QPainter>
#include <QSize>
#include <QString>

#include <initializer_list>
#include <vector>

namespace plate_test {

// One project of a test's list: what the plate draws of it.
struct PlannedProject {
    int priority;
    double hours;
    const char* title = "Project";
    bool hovered = false;
};

inline ProjectList makeProjects(const std::vector<PlannedProject>& planned)
{
    ProjectList list;
    for (const PlannedProject& s : planned) {
        auto p = std::make_unique<TProject>();
        p->Priority = s.priority;
        p->Hours = s.hours;
        p->Title = QString::fromUtf8(s.title);
        p->Selected = s.hovered;
        list.push_back(std::move(p));
    }
    return list;
}

inline ProjectList makeProjects(std::initializer_list<PlannedProject> planned)
{
    return makeProjects(std::vector<PlannedProject>(planned));
}

// A list with its hovered strips, ready to draw.
struct PlateProjects {
    ProjectList list;
};

inline PlateProjects makePlannedProjects(const std::vector<PlannedProject>& planned)
{
    return PlateProjects{makeProjects(planned)};
}

inline void drawPlanned(QPainter& painter, QSize canvas, const PlateProjects& projects,
                        const PortfolioFigures& figures, const QString& periodText, bool fillBackground)
{
    PlateInput input;
    input.projects = &projects.list;
    input.figures = figures;
    input.periodText = periodText;
    DrawPortfolio(painter, canvas, input, fillBackground);
}

// The figures as the recalculation computes them (extended precision, stored as doubles).
inline PortfolioFigures figuresFor(double capacity, double totalHours)
{
    PortfolioFigures f;
    f.capacity = capacity;
    f.totalHours = totalHours;
    if (capacity != 0.0) {
        const long double c = capacity;
        f.freePercent = static_cast<double>((c - static_cast<long double>(totalHours)) / c * 100.0L);
    }
    return f;
}

inline double sumHours(const ProjectList& list)
{
    long double sum = 0;
    for (const auto& p : list)
        sum = static_cast<double>(sum + p->Hours);
    return static_cast<double>(sum);
}

} // namespace plate_test
