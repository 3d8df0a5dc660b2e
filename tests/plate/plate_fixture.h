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

// A list with its titles (by row) and its hovered strips, ready to draw.
struct PlateProjects : plate::ProjectTitles {
    ProjectList list;
    std::vector<QString> titles;
    plate::HoveredStrips hovered;

    QString titleOf(const Project& p) const override { return titles.at(std::size_t(p.row)); }
};

inline PlateProjects makePlannedProjects(const std::vector<PlannedProject>& planned)
{
    PlateProjects projects;
    for (const PlannedProject& s : planned) {
        Project p;
        p.row = int(projects.list.size());
        p.priority = s.priority;
        p.hours = s.hours;
        if (s.hovered)
            projects.hovered.push_back(projects.list.size());
        projects.list.push_back(p);
        projects.titles.push_back(QString::fromUtf8(s.title));
    }
    return projects;
}

// The list alone, for layouts without labels.
inline ProjectList makeProjects(std::initializer_list<PlannedProject> planned)
{
    return makePlannedProjects(planned).list;
}

inline plate::PlateGeometry drawPlanned(QPainter& painter, QSize canvas, const PlateProjects& projects,
                                        const PortfolioFigures& figures, const QString& periodText,
                                        bool fillBackground)
{
    plate::PlateInput input;
    input.projects = &projects.list;
    input.hovered = &projects.hovered;
    input.titles = &projects;
    input.figures = figures;
    input.periodText = periodText;
    return plate::drawPlate(painter, canvas, input, fillBackground);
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
    for (const Project& p : list)
        sum = static_cast<double>(sum + p.hours);
    return static_cast<double>(sum);
}

} // namespace plate_test
