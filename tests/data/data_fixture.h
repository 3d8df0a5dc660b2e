#pragma once
// A temporary folder with a project table file in it, and a table over that file
// (named, not open).
#include "data/project_table.h"
#include "data/project_table_layout.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The message of the DataSetError that `action` throws, or "" when none.
template <typename F>
QString errorOf(F&& action)
{
    try {
        action();
    } catch (const DataSetError& e) {
        return e.message();
    }
    return {};
}

class ProjectTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("table.dbf"));
        createProjectTableFile(path);
        table = makeTable();
    }

    std::unique_ptr<ProjectTable> makeTable()
    {
        auto t = std::make_unique<ProjectTable>();
        t->setPath(path);
        return t;
    }

    void open() { table->open(path); }

    // The current record as the list shows it.
    ProjectRecord cur() const { return table->currentRecord(); }

    // Appends and submits one project; returns its identifier.
    QString addProject(int priority = 1, const QString& title = {}, double hours = 8, int complexity = 1,
                       int stress = 1, const QString& notes = {})
    {
        table->append();
        table->setInteger(ProjectColumn::Priority, priority);
        table->setText(ProjectColumn::Title, title);
        table->setNumber(ProjectColumn::Hours, hours);
        table->setInteger(ProjectColumn::Complexity, complexity);
        table->setInteger(ProjectColumn::Stress, stress);
        table->setText(ProjectColumn::Notes, notes);
        const QString id = cur().text(ProjectColumn::Id);
        table->submit();
        return id;
    }

    void addTitles(std::initializer_list<const char*> titles)
    {
        for (const char* t : titles)
            addProject(1, QString::fromUtf8(t));
    }

    // The titles of the stored rows, in table order.
    static QStringList walkTitles(const ProjectTable& t)
    {
        QStringList titles;
        for (int row = 0; row < t.storedRowCount(); ++row)
            titles << t.record(row).text(ProjectColumn::Title);
        return titles;
    }
    QStringList walkTitles() const { return walkTitles(*table); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ProjectTable> table;
};

// Settles a pending record, then makes the first row whose column reads `text`
// current, as the program finds the project under the pointer; false (and nothing
// moved) when no row has it.
inline bool makeCurrent(ProjectTable& t, ProjectColumn column, const QString& text)
{
    if (!t.isOpen())
        return false;
    t.settle();
    const int row = t.findRow(column, text);
    if (row < 0)
        return false;
    t.setCurrentRow(row);
    return true;
}

// A cell of `row` as the list shows it: the pending record for its row; a cell
// that cannot be read shows nothing.
inline QString shownText(const ProjectTable& t, int row, ProjectColumn column)
{
    try {
        return (row == t.pendingRow() ? t.pendingRecord() : t.record(row)).displayText(column);
    } catch (const DataSetError&) {
        return {};
    }
}
