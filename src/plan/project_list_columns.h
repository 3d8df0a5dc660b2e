#pragma once
// The project list's six columns, declared once: the list model shows them and the
// clipboard text is made of them, in this order, under these titles.
#include "data/project_columns.h"

#include <QString>

#include <array>

struct ListColumn {
    ProjectColumn column;   // the record's column shown
    const char* title;      // the column's title
    int width;              // in pixels
};

inline constexpr std::array<ListColumn, 6> kProjectListColumns{{
    {ProjectColumn::PriorityName, "Priority", 60},
    {ProjectColumn::Title, "Project Title", 250},
    {ProjectColumn::Hours, "Level of Effort (hours)", 170},
    {ProjectColumn::Complexity, "Complexity Factor", 140},
    {ProjectColumn::Stress, "Stress Level", 98},
    {ProjectColumn::Notes, "Notes", 250},
}};

inline constexpr int kProjectListColumnCount = int(kProjectListColumns.size());

inline QString listColumnTitle(int section)
{
    return QString::fromLatin1(kProjectListColumns[std::size_t(section)].title);
}

// The list column that shows a record's column, -1 for none.
inline constexpr int listSection(ProjectColumn column)
{
    for (std::size_t i = 0; i < kProjectListColumns.size(); ++i)
        if (kProjectListColumns[i].column == column)
            return int(i);
    return -1;
}
