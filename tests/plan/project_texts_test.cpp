// The texts of a listed project, read from its row of the table.
#include "plan/project_texts.h"
#include "plan/recalc.h"
#include "data/dataset.h"
#include "project_table_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using plan_test::ProjectRow;
using plan_test::writeProjectTable;

namespace {

class ProjectTexts : public ::testing::Test {
protected:
    QTemporaryDir dir;
    DataSet table;
    ProjectList projects;
    PortfolioFigures figures;

    void SetUp() override
    {
        std::vector<ProjectRow> rows(3);
        const char* titles[] = {"Kitchen shelves", "Tax return", "Garden"};
        for (int i = 0; i < 3; ++i) {
            rows[i].priority = 3 - i;
            rows[i].title = titles[i];
            rows[i].notes = QString("note %1").arg(i);
            rows[i].id = QString("{00000000-0000-0000-0000-00000000000%1}").arg(i);
        }
        ASSERT_TRUE(writeProjectTable(dir.filePath("projects.dbf"), rows));
        setupProjectTable(table);
        table.setFilePath(dir.path() + "/");
        table.setTableName("projects.dbf");
        table.open();
        recalculatePortfolio(table, 40, projects, figures);
    }
};

} // namespace

TEST_F(ProjectTexts, AreThoseOfTheProjectsRowAndLeaveTheCurrentRecord)
{
    ASSERT_EQ(projects.size(), 3u);
    table.setRecNo(1);
    // The list is Garden (row 2), Tax return (row 1), Kitchen shelves (row 0).
    EXPECT_EQ(projectTitle(table, projects[0]), "Garden");
    EXPECT_EQ(projectTitle(table, projects[2]), "Kitchen shelves");
    EXPECT_EQ(projectId(table, projects[1]), "{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(projectNotes(table, projects[0]), "note 2");
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.fieldByName("TITLE").asString(), "Tax return");
}

TEST_F(ProjectTexts, RecordBeingEditedReadsAsStored)
{
    table.setRecNo(2);
    table.edit();
    table.fieldByName("TITLE").setAsString("Allotment");
    EXPECT_EQ(projectTitle(table, projects[0]), "Garden");
    EXPECT_EQ(table.fieldByName("TITLE").asString(), "Allotment");
    table.cancel();
}

TEST_F(ProjectTexts, RowTheTableNoLongerHoldsOrAClosedTableReadEmpty)
{
    Project gone = projects[0];
    gone.row = 3;
    EXPECT_EQ(projectTitle(table, gone), "");
    gone.row = -1;
    EXPECT_EQ(projectId(table, gone), "");
    table.close();
    EXPECT_EQ(projectTitle(table, projects[0]), "");
}

TEST_F(ProjectTexts, CalculatedColumnIsReadByRowToo)
{
    // The priority name is computed for the row read, not taken from the current one.
    table.setRecNo(0);
    const Field& name = table.fieldByName("PRIORITY_NAME");
    EXPECT_EQ(table.textAt(2, name), "High");
    EXPECT_EQ(table.textAt(0, name), "Low");
    EXPECT_EQ(table.integerAt(2, table.fieldByName("PRIORITY")), 1);
    EXPECT_EQ(table.floatAt(1, table.fieldByName("HOURS")), 8.0);
    EXPECT_EQ(table.storedRecordCount(), 3);
}
