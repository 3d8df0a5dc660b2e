// The editing commands of the main window on a table that another dBase program
// changed while it was open: the user is told, the project typed into the details
// dialog stays pending with its values, the list shows the table as it now is,
// and a later OK saves the project after the other program's records.
#include "data/outside_writer.h"
#include "test_editing_fixture.h"

#include "data/dataset.h"
#include "ui/project_grid.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;

TEST(SharedTableEditing, ANewProjectOnATableChangedElsewhereStaysPendingUntilSavedAgain)
{
    ProgramFixture program({{2, "Alpha", 10, 2, 3, "a"}});
    outside_writer::appendRecord(program.tablePath(), "Outside");

    program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "Mine"); });
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_TRUE(program.errors[0].contains("was changed by another program")) << program.errors[0].toStdString();
    EXPECT_TRUE(program.errors[0].contains("keeps its values")) << program.errors[0].toStdString();
    EXPECT_EQ(program.table().state(), DataSetState::dsInsert);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Outside"}));
    EXPECT_EQ(findByRole(program.main(), role::grid)->model()->rowCount(), 3); // with the pending one

    // Change opens the pending project with what was typed; OK saves it.
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Mine");
        pressOk(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Outside", "Mine"}));
    EXPECT_TRUE(program.allDialogActionsRan());
}

TEST(SharedTableEditing, AChangeOfAProjectChangedElsewhereIsNotWrittenOver)
{
    ProgramFixture program({{2, "Alpha", 10, 2, 3, "a"}, {1, "Beta", 6, 1, 1, ""}});
    program.whenDialogShows([&](ProjectDialog& d) {
        // Meanwhile another program renames the same project.
        outside_writer::retitleRecord(program.tablePath(), program.table().recNo(), "Renamed outside");
        typeTitleAndOk(d, "Mine too");
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_TRUE(program.errors[0].contains("was changed by another program")) << program.errors[0].toStdString();
    EXPECT_EQ(program.table().state(), DataSetState::dsEdit);
    EXPECT_EQ(program.storedTitles().filter("Renamed outside").size(), 1);
}

TEST(SharedTableEditing, ADeleteOnATableChangedElsewhereDeletesNothingAndShowsTheTableAfresh)
{
    ProgramFixture program({{2, "Alpha", 10, 2, 3, "a"}, {1, "Beta", 6, 1, 1, ""}});
    program.resetCounters();
    outside_writer::appendRecord(program.tablePath(), "Outside");

    QTest::mouseClick(findByRole(program.main(), role::deleteButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_TRUE(program.errors[0].contains("was changed by another program")) << program.errors[0].toStdString();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "Outside"}));
    EXPECT_EQ(findByRole(program.main(), role::grid)->model()->rowCount(), 3);
    EXPECT_EQ(program.recalculations(), 1); // the figures and the plate take it in

    // The delete, given again, removes the current project.
    const QString current = program.table().textAt(program.table().recNo(), program.table().fieldByName("TITLE"));
    QTest::mouseClick(findByRole(program.main(), role::deleteButton), Qt::LeftButton);
    EXPECT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.storedTitles().size(), 2);
    EXPECT_FALSE(program.storedTitles().contains(current));
}
