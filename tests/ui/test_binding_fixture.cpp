/*
 * Helpers behind the mapping tests. StoredRow gets the equality and printing that gtest assertions
 * use. readStoredRows reads a table file through a ProjectTable of its own, so it shows only what
 * was written to disk, whatever the open table still has pending. appendRows puts rows in through
 * the table's own append and submit. TableOnDisk writes the starting rows into a temporary folder
 * and opens them, and on destruction drops any pending record before closing.
 */
#include "test_binding_fixture.h"

#include "data/project_table_layout.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace editing_tests {

bool StoredRow::operator==(const StoredRow& o) const
{
    // The ids are compared only when both rows have one, so an expected row with no id matches
    // whatever id the file generated.
    return priority == o.priority && title == o.title && hours == o.hours && complexity == o.complexity && stress == o.stress
        && notes == o.notes && (id.isEmpty() || o.id.isEmpty() || id == o.id);
}

// Used by gtest to print both rows when an EXPECT_EQ on StoredRow fails.
std::ostream& operator<<(std::ostream& out, const StoredRow& r)
{
    return out << "{" << r.priority << ", \"" << r.title.toStdString() << "\", " << r.hours.toStdString() << ", "
               << r.complexity << ", " << r.stress << ", \"" << r.notes.toStdString() << "\", " << r.id.toStdString() << "}";
}

void createTableFile(const QString& path)
{
    ::createProjectTableFile(path);
}

std::vector<StoredRow> readStoredRows(const QString& path)
{
    ProjectTable reader;
    reader.open(path);
    std::vector<StoredRow> rows;
    // Reads records 0 to storedRowCount() - 1 of this separate reader.
    for (int r = 0; r < reader.storedRowCount(); ++r) {
        const ProjectRecord record = reader.record(r);
        StoredRow row;
        row.priority = record.integer(ProjectColumn::Priority);
        row.title = record.text(ProjectColumn::Title);
        row.hours = record.text(ProjectColumn::Hours);
        row.complexity = record.integer(ProjectColumn::Complexity);
        row.stress = record.integer(ProjectColumn::Stress);
        row.notes = record.text(ProjectColumn::Notes);
        row.id = record.text(ProjectColumn::Id);
        rows.push_back(row);
    }
    // The reader is closed before the rows are returned.
    reader.close();
    return rows;
}

void clickRadio(QAbstractButton* button)
{
    // Clicks 6 pixels from the left edge, halfway down the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void appendRows(ProjectTable& table, const std::vector<ProjectRow>& rows)
{
    for (const ProjectRow& row : rows) {
        table.append();
        // A row with no priority is stored as 0 and a row with no hours as 0.0.
        table.setInteger(ProjectColumn::Priority, row.priority.value_or(0));
        table.setText(ProjectColumn::Title, row.title);
        table.setNumber(ProjectColumn::Hours, row.hours.value_or(0.0));
        table.setInteger(ProjectColumn::Complexity, row.complexity);
        table.setInteger(ProjectColumn::Stress, row.stress);
        table.setText(ProjectColumn::Notes, row.notes);
        // Each row is posted before the next append, and the last row written stays current.
        table.submit();
    }
}

TableOnDisk::TableOnDisk(const std::vector<ProjectRow>& rows)
{
    EXPECT_TRUE(m_dir.isValid());
    path = m_dir.filePath(QStringLiteral("projects.dbf"));
    EXPECT_TRUE(testing_support::writeProjectTable(path, rows));
    table.open(path);
}

TableOnDisk::~TableOnDisk()
{
    // Drops any record a test left pending, so it is not kept when the table closes.
    table.revert();
    table.close();
}

QStringList TableOnDisk::titles()
{
    QStringList result;
    // Reads the title cell of each model row through its list section.
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row, listSection(ProjectColumn::Title)).data().toString();
    return result;
}

} // namespace editing_tests
