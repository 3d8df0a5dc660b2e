#pragma once
// A temporary folder with a project table in it, and a dataset over that table.
#include "data/dataset.h"
#include "data/project_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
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

    std::unique_ptr<DataSet> makeTable()
    {
        auto t = std::make_unique<DataSet>();
        setupProjectTable(*t);
        t->setTableName(path);
        return t;
    }

    Field& f(const char* name) { return table->fieldByName(QString::fromLatin1(name)); }

    // Appends and posts one project; returns its identifier.
    QString addProject(int priority = 1, const QString& title = {}, double hours = 8, int complexity = 1,
                       int stress = 1, const QString& notes = {})
    {
        table->append();
        f("PRIORITY").setAsInteger(priority);
        f("TITLE").setAsString(title);
        f("HOURS").setAsFloat(hours);
        f("COMPL").setAsInteger(complexity);
        f("STRESS").setAsInteger(stress);
        f("NOTES").setAsString(notes);
        const QString id = f("ID").asString();
        table->post();
        return id;
    }

    void addTitles(std::initializer_list<const char*> titles)
    {
        for (const char* t : titles)
            addProject(1, QString::fromUtf8(t));
    }

    // The titles in walk order (leaves the last record current).
    QStringList walkTitles(DataSet& t)
    {
        QStringList titles;
        for (t.first(); !t.eof(); t.next())
            titles << t.fieldByName(QStringLiteral("TITLE")).asString();
        return titles;
    }
    QStringList walkTitles() { return walkTitles(*table); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DataSet> table;
};
