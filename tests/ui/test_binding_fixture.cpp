#include "test_binding_fixture.h"

#include "data/project_table.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace editing_tests {

bool StoredRow::operator==(const StoredRow& o) const
{
    return priority == o.priority && title == o.title && hours == o.hours && complexity == o.complexity && stress == o.stress
        && notes == o.notes && (id.isEmpty() || o.id.isEmpty() || id == o.id);
}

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
    DataSet reader;
    setupProjectTable(reader);
    reader.setTableName(path);
    reader.open();
    std::vector<StoredRow> rows;
    for (reader.first(); !reader.eof(); reader.next()) {
        StoredRow row;
        row.priority = reader.fieldByName(QStringLiteral("PRIORITY")).asInteger();
        row.title = reader.fieldByName(QStringLiteral("TITLE")).asString();
        row.hours = reader.fieldByName(QStringLiteral("HOURS")).asString();
        row.complexity = reader.fieldByName(QStringLiteral("COMPL")).asInteger();
        row.stress = reader.fieldByName(QStringLiteral("STRESS")).asInteger();
        row.notes = reader.fieldByName(QStringLiteral("NOTES")).asString();
        row.id = reader.fieldByName(QStringLiteral("ID")).asString();
        rows.push_back(row);
    }
    reader.close();
    return rows;
}

void clickRadio(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void appendRows(DataSet& table, const std::vector<NewRow>& rows)
{
    for (const NewRow& row : rows) {
        table.append();
        table.fieldByName(QStringLiteral("PRIORITY")).setAsInteger(row.priority);
        table.fieldByName(QStringLiteral("TITLE")).setAsString(row.title);
        table.fieldByName(QStringLiteral("HOURS")).setAsFloat(row.hours);
        table.fieldByName(QStringLiteral("COMPL")).setAsInteger(row.complexity);
        table.fieldByName(QStringLiteral("STRESS")).setAsInteger(row.stress);
        table.fieldByName(QStringLiteral("NOTES")).setAsString(row.notes);
        table.post();
    }
}

ProjectTable::ProjectTable(const std::vector<NewRow>& rows)
{
    EXPECT_TRUE(m_dir.isValid());
    path = m_dir.filePath(QStringLiteral("projects.dbf"));
    createTableFile(path);
    setupProjectTable(table);
    table.setTableName(path);
    table.open();
    appendRows(table, rows);
    source.setDataSet(&table);
}

ProjectTable::~ProjectTable()
{
    source.setDataSet(nullptr);
    if (table.active()) {
        if (table.state() != DataSetState::dsBrowse)
            table.cancel();
        table.close();
    }
}

QStringList ProjectTable::titles()
{
    QStringList result;
    for (int row = 0; row < table.recordCount(); ++row)
        result << table.displayTextAt(row, QStringLiteral("TITLE"));
    return result;
}

} // namespace editing_tests
