// The editing commands of the main window on a table that another dBase program
// changed while it was open: the user is told, the project typed into the details
// dialog stays pending with its values, the list shows the table as it now is,
// and a later OK saves the project after the other program's records.
#include "data/outside_writer.h"
#include "test_editing_fixture.h"

#include "controller/project_table_model.h"
#include "data/project_table.h"
#include "ui/project_grid.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// The list and its selection agree with the table: as many rows, the current
// record's row current and selected, and the marker on it.
void expectListFollowsTable(ProgramFixture& program)
{
    auto* grid = findByRole(program.main(), role::grid);
    ASSERT_TRUE(grid);
    const QAbstractItemModel* model = grid->model();
    ProjectTable& table = program.table();
    EXPECT_EQ(model->rowCount(), table.rowCount());
    const int row = table.currentRow();
    EXPECT_EQ(grid->currentIndex().row(), row);
    if (row >= 0) {
        EXPECT_TRUE(grid->selectionModel()->isSelected(grid->currentIndex()));
        QString marker = ProjectTableModel::browseMarker();
        if (table.pending() == ProjectTable::Pending::Insert)
            marker = ProjectTableModel::insertMarker();
        else if (table.pending() == ProjectTable::Pending::Change)
            marker = ProjectTableModel::editMarker();
        EXPECT_EQ(model->headerData(row, Qt::Vertical).toString(), marker);
    }
    // Every row reads as the table does (the pending record with its values).
    for (int r = 0; r < table.rowCount(); ++r) {
        const ProjectRecord record = r == table.pendingRow() ? table.pendingRecord() : table.record(r);
        EXPECT_EQ(model->index(r, 1).data().toString(), record.text(ProjectColumn::Title)) << "row " << r;
    }
}

} // namespace

TEST(SharedTableEditing, ANewProjectOnATableChangedElsewhereStaysPendingUntilSavedAgain)
{
    ProgramFixture program({{2, "Alpha", 10, "a", 2, 3}});
    outside_writer::appendRecord(program.path(), "Outside");

    program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "Mine"); });
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_TRUE(program.errors[0].contains("was changed by another program")) << program.errors[0].toStdString();
    EXPECT_TRUE(program.errors[0].contains("keeps its values")) << program.errors[0].toStdString();
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Outside"}));
    EXPECT_EQ(findByRole(program.main(), role::grid)->model()->rowCount(), 3); // with the pending one
    expectListFollowsTable(program);
    // The dialog's box still holds what was typed.
    EXPECT_EQ(findByRole(program.dialog(), role::title)->text(), "Mine");

    // Change opens the pending project with what was typed; OK saves it.
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Mine");
        pressOk(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Outside", "Mine"}));
    expectListFollowsTable(program);
    EXPECT_TRUE(program.allDialogActionsRan());
}

TEST(SharedTableEditing, AChangeOfAProjectChangedElsewhereIsNotWrittenOver)
{
    ProgramFixture program({{2, "Alpha", 10, "a", 2, 3}, {1, "Beta", 6, "", 1, 1}});
    program.whenDialogShows([&](ProjectDialog& d) {
        // Meanwhile another program renames the same project.
        outside_writer::retitleRecord(program.path(), program.table().currentRow(), "Renamed outside");
        typeTitleAndOk(d, "Mine too");
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_TRUE(program.errors[0].contains("was changed by another program")) << program.errors[0].toStdString();
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::Change);
    EXPECT_EQ(program.storedTitles().filter("Renamed outside").size(), 1);
    expectListFollowsTable(program);
    EXPECT_EQ(findByRole(program.dialog(), role::title)->text(), "Mine too");
    EXPECT_EQ(program.table().pendingRecord().text(ProjectColumn::Title), "Mine too");
}

TEST(SharedTableEditing, ADeleteOnATableChangedElsewhereDeletesNothingAndShowsTheTableAfresh)
{
    ProgramFixture program({{2, "Alpha", 10, "a", 2, 3}, {1, "Beta", 6, "", 1, 1}});
    program.resetCounters();
    outside_writer::appendRecord(program.path(), "Outside");

    QTest::mouseClick(findByRole(program.main(), role::deleteButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_TRUE(program.errors[0].contains("was changed by another program")) << program.errors[0].toStdString();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "Outside"}));
    EXPECT_EQ(findByRole(program.main(), role::grid)->model()->rowCount(), 3);
    EXPECT_EQ(program.recalculations(), 1); // the figures and the plate take it in
    expectListFollowsTable(program);

    // The delete, given again, removes the current project.
    const QString current = program.table().currentRecord().text(ProjectColumn::Title);
    QTest::mouseClick(findByRole(program.main(), role::deleteButton), Qt::LeftButton);
    EXPECT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.storedTitles().size(), 2);
    EXPECT_FALSE(program.storedTitles().contains(current));
    expectListFollowsTable(program);
}
