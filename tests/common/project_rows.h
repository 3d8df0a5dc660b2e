#pragma once
// Project tables for tests, written straight from rows in the program's own
// column layout (projectTableColumns()), the way a submitted record is stored.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace testing_support {

struct ProjectRow {
    ProjectRow() = default;
    // The usual rows, written as {priority, title, hours, notes, complexity, stress}.
    ProjectRow(std::optional<int> priority, QString title, std::optional<double> hours = 8.0, QString notes = {},
               int complexity = 1, int stress = 1)
        : priority(priority), title(std::move(title)), hours(hours), notes(std::move(notes)),
          complexity(complexity), stress(stress)
    {
    }

    std::optional<int> priority = 1;    // nullopt: the column has no value
    QString title;
    std::optional<double> hours = 8.0;  // nullopt: the column has no value
    QString notes;
    int complexity = 1;
    int stress = 1;
    QString id;                         // empty: a made-up braced identifier
    bool deleted = false;               // the record carries the deletion mark
};

// Writes the table file at `path` (replacing any file there) holding the rows in
// their order. Returns false when the file cannot be written.
bool writeProjectTable(const QString& path, const std::vector<ProjectRow>& rows);

} // namespace testing_support
