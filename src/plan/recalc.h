#pragma once
// The recalculation: table -> project list and the three figures.
#include "plan/project.h"

#include <QString>

class DataSet;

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

// Walks the table from first to last (leaving the last record current), rebuilds
// `projects`, sums the hours in extended precision, computes the free percentage
// against `period` (held within 1..10000) and orders the list by ascending
// priority, table order kept within a priority.
// On an error in the walk (e.g. the table is closed) it throws: the list holds the
// projects read so far in table order, figures.totalHours covers them, and the
// other figures keep their previous values.
FigureTexts recalculatePortfolio(DataSet& table, int period, ProjectList& projects, PortfolioFigures& figures);
