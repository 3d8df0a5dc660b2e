#pragma once
// Building blocks of the plate tests: a project list and the figures that the
// recalculation would derive from it.
#include "plan/project.h"
#include "plan/recalc.h"

#include <initializer_list>

namespace plate_test {

struct ProjectSpec {
    int priority;
    double hours;
    const char* title = "Project";
    bool selected = false;
};

inline ProjectList makeProjects(std::initializer_list<ProjectSpec> specs)
{
    ProjectList list;
    for (const ProjectSpec& s : specs) {
        auto p = std::make_unique<TProject>();
        p->Priority = s.priority;
        p->Hours = s.hours;
        p->Title = QString::fromUtf8(s.title);
        p->Selected = s.selected;
        list.push_back(std::move(p));
    }
    return list;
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
