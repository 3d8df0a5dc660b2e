#pragma once
// Writes small project tables in the dBase IV layout of the program's tables, so
// that the recalculation can be run over a real DataSet.
#include <QString>

#include <optional>
#include <vector>

namespace plan_test {

struct ProjectRow {
    std::optional<int> priority = 1;   // nullopt: the column has no value
    QString title;
    std::optional<double> hours = 8.0;
    int compl_ = 1;
    int stress = 1;
    QString notes;
    QString id;                         // empty: a made-up braced identifier
    bool deleted = false;
};

// Writes the table file with the program's own column layout (projectTableColumns()).
// Returns false on failure.
bool writeProjectTable(const QString& path, const std::vector<ProjectRow>& rows);

} // namespace plan_test
