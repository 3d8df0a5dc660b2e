#pragma once
// The in-memory project list that the recalculation builds from the table and the
// plate draws: one Project per record, ordered by priority. Where a strip lies and
// whether the pointer is over it are not part of a project: they belong to a
// drawing (plate::PlateGeometry) and to the pointer handling.
#include <QString>

#include <vector>

struct Project {
    QString id;          // the record's identifier, a GUID in braces
    QString title;
    double hours = 0.0;  // level of effort per period
    int priority = 0;    // 1 High, 2 Medium, 3 Low; other values kept as read
    int complexity = 0;
    int stress = 0;
    QString notes;
};

// Contiguous and ordered: ascending priority, table order kept within a priority.
using ProjectList = std::vector<Project>;

// First's priority minus second's, saturated to int (negative: first goes first).
int compareProjects(const Project& a, const Project& b);
