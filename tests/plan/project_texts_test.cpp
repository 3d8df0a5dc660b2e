// The texts of a listed project, read from its row of the table.
#include "plan/project_texts.h"
#include "plan/recalc.h"
#include "data/project_table.h"
#include "common/project_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::ProjectRow;
using testing_support::writeProjectTable;

namespace {

// Three rows with priorities 3, 2 and 1 in table order, so the recalculated list runs in reverse
// table order.
class ProjectTexts : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ProjectTable table;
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
            // Identifiers end in the row number, which lets a test tell which row a text came
            // from.
            rows[i].id = QString("{00000000-0000-0000-0000-00000000000%1}").arg(i);
        }
        ASSERT_TRUE(writeProjectTable(dir.filePath("projects.dbf"), rows));
        table.open(dir.filePath("projects.dbf"));
        recalculatePortfolio(table, 40, projects, figures);
    }
};

} // namespace

TEST_F(ProjectTexts, AreThoseOfTheProjectsRowAndLeaveTheCurrentRecord)
{
    ASSERT_EQ(projects.size(), 3u);
    // A current row other than the ones read shows that reading by row leaves the cursor and its
    // record where they were.
    table.setCurrentRow(1);
    // The list is Garden (row 2), Tax return (row 1), Kitchen shelves (row 0).
    EXPECT_EQ(projectTitle(table, projects[0]), "Garden");
    EXPECT_EQ(projectTitle(table, projects[2]), "Kitchen shelves");
    EXPECT_EQ(projectId(table, projects[1]), "{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(table.currentRecord().text(ProjectColumn::Title), "Tax return");
}

TEST_F(ProjectTexts, RecordBeingEditedReadsAsStored)
{
    table.setCurrentRow(2);
    table.beginChange();
    table.setText(ProjectColumn::Title, "Allotment");
    // The pending title of row 2 is visible only through the current record; projectTitle reads
    // the stored value.
    EXPECT_EQ(projectTitle(table, projects[0]), "Garden");
    EXPECT_EQ(table.currentRecord().text(ProjectColumn::Title), "Allotment");
    // Discards the pending change so the test leaves no edit behind.
    table.revert();
}

TEST_F(ProjectTexts, RowTheTableNoLongerHoldsOrAClosedTableReadEmpty)
{
    Project gone = projects[0];
    // Row 3 is past the three stored rows and -1 is no row at all; both read as empty text, as
    // does any row once the table is closed.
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
    table.setCurrentRow(0);
    // Row 2 holds priority 1 and row 0 priority 3, so the names differ from what the current row 0
    // alone would give.
    EXPECT_EQ(table.record(2).text(ProjectColumn::PriorityName), "High");
    EXPECT_EQ(table.record(0).text(ProjectColumn::PriorityName), "Low");
    EXPECT_EQ(table.record(2).integer(ProjectColumn::Priority), 1);
    EXPECT_EQ(table.record(1).number(ProjectColumn::Hours), 8.0);
    EXPECT_EQ(table.storedRowCount(), 3);
}
