#pragma once
// The columns of a project record, declared once: their names in the table file,
// their kinds and sizes. Everything else in the program names a column by its
// ProjectColumn; the names below are only matched against a file's columns (once
// per open) and offered to the report.
#include <QString>

#include <array>

enum class ProjectColumn { Priority, Title, Complexity, Stress, Notes, Id, PriorityName, Hours };

enum class ColumnKind { SmallInt, Text, Float };

struct ProjectColumnSpec {
    ProjectColumn column;
    const char* name;   // in the table file (upper-case ASCII)
    ColumnKind kind;
    int size;           // text columns: bytes
    bool calculated;    // not in the file: computed from the record
};

// In the record's order: PRIORITY, TITLE(100), COMPL, STRESS, NOTES(250), ID(38),
// PRIORITY_NAME(20, calculated), HOURS.
inline constexpr std::array<ProjectColumnSpec, 8> kProjectColumns{{
    {ProjectColumn::Priority, "PRIORITY", ColumnKind::SmallInt, 0, false},
    {ProjectColumn::Title, "TITLE", ColumnKind::Text, 100, false},
    {ProjectColumn::Complexity, "COMPL", ColumnKind::SmallInt, 0, false},
    {ProjectColumn::Stress, "STRESS", ColumnKind::SmallInt, 0, false},
    {ProjectColumn::Notes, "NOTES", ColumnKind::Text, 250, false},
    {ProjectColumn::Id, "ID", ColumnKind::Text, 38, false},
    {ProjectColumn::PriorityName, "PRIORITY_NAME", ColumnKind::Text, 20, true},
    {ProjectColumn::Hours, "HOURS", ColumnKind::Float, 0, false},
}};

inline constexpr int kProjectColumnCount = int(kProjectColumns.size());

inline constexpr const ProjectColumnSpec& columnSpec(ProjectColumn column)
{
    return kProjectColumns[std::size_t(column)];
}

inline QString columnName(ProjectColumn column)
{
    return QString::fromLatin1(columnSpec(column).name);
}

// The name of a priority: 1 "High", 2 "Medium", 3 "Low", anything else "".
inline QString priorityName(int priority)
{
    switch (priority) {
    case 1:
        return QStringLiteral("High");
    case 2:
        return QStringLiteral("Medium");
    case 3:
        return QStringLiteral("Low");
    default:
        return {};
    }
}
