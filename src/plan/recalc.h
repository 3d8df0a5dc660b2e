#pragma once
// The recalculation: table -> project list and the three figures.
#include "plan/project.h"

#include <QString>

class DataSet;

struct PortfolioFigures {
    double totalHours = 0.0;   // FTotalHours
    double capacity = 0.0;     // FCapacity
    double freePercent = 0.0;  // FFreePercent
};

// Result texts for the two figure controls.
struct FigureTexts {
    QString workLoad;          // FTotalHours with "0.#"
    QString capacity;          // FFreePercent with "0.#%"
    bool capacityNegative = false; // red when true, green otherwise
};

// Walks the table from first to last (leaving the last record current), rebuilds
// `projects` with new objects, sums the hours in extended precision, computes the
// free percentage against `period` (1..10000) and sorts the list with CompareProjects.
// On an error in the walk (e.g. the table is closed) it throws after step 1 has run:
// the list holds the projects read so far, figures.totalHours covers them, and the
// other figures keep their previous values.
FigureTexts RecalcPortfolio(DataSet& table, int period, ProjectList& projects, PortfolioFigures& figures);
