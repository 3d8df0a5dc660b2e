#pragma once
// The in-memory project list that the recalculation builds from the table and the
// plate draws: one TProject per record, sorted by priority.
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

// Strip rectangle of the latest drawing, as left/top/right/bottom integers
// (right and bottom are the far edges, not width-1 as in QRect).
struct ProjectRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ProjectRect&) const = default;
};

struct TProject {
    QString ID;
    QString Title;
    double Hours = 0.0;
    int Priority = 0;
    int Compl = 0;
    int Stress = 0;
    QString Notes;
    ProjectRect Rect;
    bool Selected = false;
};

// Owning, ordered list; clearing it destroys the objects.
using ProjectList = std::vector<std::unique_ptr<TProject>>;

// First's priority minus second's (negative: first goes first).
int CompareProjects(const TProject& a, const TProject& b);
