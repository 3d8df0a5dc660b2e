#pragma once
// The recalculation: table -> project list and the three figures.
#include "plan/project.h"

#include <QString>

class ProjectTable;

struct PortfolioFigures {
    double totalHours = 0.0;   // sum of the projects' hours
    double capacity = 0.0;     // hours of the base period, 1..10000 after a recalculation
    double freePercent = 0.0;  // (capacity - totalHours) / capacity * 100
};

// Texts of the two figure controls.
struct FigureTexts {
    QString workLoad;              // totalHours with "0.#"
    QString capacity;              // freePercent with "0.#%"
    bool capacityNegative = false; // red when true, green otherwise
};

// Rebuilds `projects` from every stored record of the table (reusing the list's
// storage), sums the hours in table order in extended precision and computes the
// free percentage against `period` (held within 1..10000). Reads rows; moves
// nothing.
// The list is in ascending priority, table order kept within a priority: High (1),
// Medium (2), Low (3); other priorities take their numeric place (0, a record
// without priority, before High).
// Errors leave as exceptions. A closed table throws the inactive-table error before
// anything is read: the list is empty, figures.totalHours is 0 and the other
// figures keep their previous values.
FigureTexts recalculatePortfolio(const ProjectTable& table, int period, ProjectList& projects, PortfolioFigures& figures);
