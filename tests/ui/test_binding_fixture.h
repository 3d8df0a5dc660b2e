#pragma once
// A project table in a temporary folder, opened, with the list model over it and
// a record mapper over the model, for the mapping, grid and dialog tests; and a
// reader that looks at the table file on disk independently of the open table.
#include "common/project_rows.h"
#include "controller/project_table_model.h"
#include "data/project_table.h"
#include "ui/record_mapper.h"

#include <QString>

class QAbstractButton;
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <vector>

namespace editing_tests {

// One record as the file holds it (HOURS as text in its general form, empty when
// the column has no value).
struct StoredRow {
    StoredRow() = default;
    StoredRow(int priority, QString title, QString hours, int complexity, int stress, QString notes)
        : priority(priority), title(std::move(title)), hours(std::move(hours)), complexity(complexity),
          stress(stress), notes(std::move(notes))
    {
    }
    int priority = 1;
    QString title;
    QString hours = QStringLiteral("8");
    int complexity = 1;
    int stress = 1;
    QString notes;
    QString id;
    bool operator==(const StoredRow& other) const;
};
std::ostream& operator<<(std::ostream& out, const StoredRow& row);

// A record to put into a new table (HOURS as a double).
using testing_support::ProjectRow;

// Creates an empty project table file.
void createTableFile(const QString& path);
// Reads every visible record of a table file with a table of its own.
std::vector<StoredRow> readStoredRows(const QString& path);

class TableOnDisk {
public:
    explicit TableOnDisk(const std::vector<ProjectRow>& rows = {});
    ~TableOnDisk();

    ProjectTable table;
    ProjectTableModel model{table};
    RecordMapper mapper{model};
    QString path;

    std::vector<StoredRow> stored() const { return readStoredRows(path); }
    // Titles of the records the open table shows, in table order.
    QStringList titles();

private:
    QTemporaryDir m_dir;
};

// Clicks a radio button on its indicator (a click right of its label misses it).
void clickRadio(QAbstractButton* button);

// Writes the rows into an open table through append and submit.
void appendRows(ProjectTable& table, const std::vector<ProjectRow>& rows);

} // namespace editing_tests
