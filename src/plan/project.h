#pragma once
// The in-memory project list that the recalculation builds from the table and the
// plate draws: one Project per record, ordered by priority. A project holds the
// numbers of its record and the record's row; its texts (identifier, title, notes)
// stay in the table and are read by row where they are shown (plan/project_texts.h).
// Where a strip lies and whether the pointer is over it are not part of a project
// either: they belong to a drawing (plate::PlateGeometry) and to the pointer.
#include <vector>

struct Project {
    int row = -1;        // the record's row in the table (0-based, table order)
    double hours = 0.0;  // level of effort per period
    int priority = 0;    // 1 High, 2 Medium, 3 Low; other values kept as read
    int complexity = 0;
    int stress = 0;
};

// Contiguous and ordered: ascending priority, table order kept within a priority.
using ProjectList = std::vector<Project>;

// First's priority minus second's, saturated to int (negative: first goes first).
int compareProjects(const Project& a, const Project& b);
