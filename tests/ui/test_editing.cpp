// The list's editing commands through the main window: buttons, context menu,
// keys and double-click, with the details dialog driven inside its modal loop and
// the table file checked on disk after each command.
#include "test_editing_fixture.h"
#include "modal_answers.h"

#include "common/test_support.h"

#include "data/project_table.h"
#include "ui/project_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// Two records with 10 and 6 hours. The workload label matches the sum of hours in these tests: 16
// at the start, 24 once "Gamma" adds 8, and 18.5 once Alpha's hours become 12.5.
const std::vector<ProjectRow> kTwoProjects{{2, "Alpha", 10, "a", 2, 3}, {1, "Beta", 6, "", 1, 1}};

// Each test builds the whole program on a fresh table holding the given rows; subclasses choose
// other rows through the constructor.
class Editing : public ::testing::Test {
protected:
    explicit Editing(const std::vector<ProjectRow>& rows = kTwoProjects) : program(rows) {}

    // Switches to the list page before focusing, so that setFocus() can take effect on the grid;
    // processEvents() delivers the focus change before the assertion reads it.
    void focusGrid()
    {
        activateMain();
        findByRole(program.main(), role::pages)->setCurrentWidget(findByRole(program.main(), role::listTab));
        findByRole(program.main(), role::grid)->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), findByRole(program.main(), role::grid))
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no active window")
            << " grid visible " << findByRole(program.main(), role::grid)->isVisible();
    }
    // The offscreen platform does not give the activation back to the main window
    // when a dialog closes, as a desktop does.
    void activateMain()
    {
        program.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.main()));
    }
    // Makes the list page current and lets events run, so the grid is laid out and visualRect()
    // gives the cell's place on screen. The click then lands on column 1 of the row.
    void clickGridRow(int row)
    {
        ProjectGrid* grid = findByRole(program.main(), role::grid);
        findByRole(program.main(), role::pages)->setCurrentWidget(findByRole(program.main(), role::listTab));
        QCoreApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    }
    int currentRow() { return program.table().currentRow(); }

    ProgramFixture program;
};

// The same program, started on a table with no records.
class EmptyList : public Editing {
protected:
    EmptyList() : Editing({}) {}
};

} // namespace

TEST_F(Editing, NewThenOkAddsTheProjectAtTheEnd)
{
    // whenDialogShows registers an action that runs inside the details dialog's modal loop the
    // next time the dialog is shown. The command's click below returns only after the dialog has
    // closed.
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::priority)->checkedIndex(), 0);
        EXPECT_EQ(findByRole(d, role::hours)->text(), "8.0");
        EXPECT_EQ(QApplication::focusWidget(), findByRole(d, role::title));
        typeTitleAndOk(d, "Gamma");
    });
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);

    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.dialog().result(), QDialog::Accepted);
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
    const auto rows = program.stored();
    ASSERT_EQ(rows.size(), 3u);
    // The dialog showed the hours as "8.0", but they are stored as "8". The new record is appended
    // as the third row.
    EXPECT_EQ(rows[2], (StoredRow{1, "Gamma", "8", 1, 1, ""}));
    EXPECT_EQ(rows[2].id.size(), 38);
    EXPECT_EQ(currentRow(), 2);
    // Lets the grid catch up with the table's current row before its current index is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(findByRole(program.main(), role::grid)->currentIndex().row(), 2);
    EXPECT_EQ(findByRole(program.main(), role::workload)->text(), "24");
    EXPECT_TRUE(program.errors.empty());
}

TEST_F(Editing, NewThenCancelLeavesEverythingAsItWas)
{
    // Three ways of abandoning a new record: typing then Cancel, Escape in the notes, and the
    // close box. Each must end Rejected, with no pending record and still two rows.
    for (auto close : std::vector<std::function<void(ProjectDialog&)>>{
             [](ProjectDialog& d) {
                 QTest::keyClicks(findByRole(d, role::title), "dropped");
                 pressCancel(d);
             },
             [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::notes), Qt::Key_Escape); },
             [](ProjectDialog& d) { d.close(); }}) {
        program.whenDialogShows(close);
        program.main().newProject();
        EXPECT_EQ(program.dialog().result(), QDialog::Rejected);
        EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
        EXPECT_EQ(program.table().rowCount(), 2);
    }
    // No recalculation and no change on disk over all three runs.
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
}

TEST_F(EmptyList, ChangeOnAnEmptyListCreatesAProject)
{
    // On an empty list, Change opens the dialog on a new record with the same defaults that New
    // shows.
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::priority)->checkedIndex(), 0);
        EXPECT_EQ(findByRole(d, role::complexity)->currentText(), "1");
        pressCancel(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_TRUE(program.table().isEmpty());
    EXPECT_TRUE(program.stored().empty());

    // OK without typing anything still adds the new record: it is in insert state.
    program.whenDialogShows(pressOk);
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 1);
    const auto rows = program.stored();
    ASSERT_EQ(rows.size(), 1u);
    // The stored defaults: priority 1, hours "8", both lists 1, empty title and notes.
    EXPECT_EQ(rows[0], (StoredRow{1, "", "8", 1, 1, ""}));
}

TEST_F(Editing, ChangeWithAChangeAndOkPostsAndEndsOnTheLastRow)
{
    // The click makes Alpha the current record before Change.
    clickGridRow(0);
    ASSERT_EQ(currentRow(), 0);
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Alpha");
        // Button index 2 is stored as priority 3. The mapping shows in this row's expected stored
        // values.
        clickRadio(findByRole(d, role::priority)->button(2));
        EXPECT_EQ(findByRole(d, role::priority)->checkedIndex(), 2);
        findByRole(d, role::hours)->selectAll();
        QTest::keyClicks(findByRole(d, role::hours), "12.5");
        // Return in the hours box accepts the dialog, just as OK does.
        QTest::keyClick(findByRole(d, role::hours), Qt::Key_Return);
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_EQ(program.stored()[0], (StoredRow{3, "Alpha", "12.5", 2, 3, "a"}));
    // This is why, after a posted change, the current row is 1 even though row 0 was edited.
    EXPECT_EQ(currentRow(), 1); // the recalculation's walk ends on the last record
    EXPECT_EQ(findByRole(program.main(), role::workload)->text(), "18.5");
}

TEST_F(Editing, ChangeThenCancelOrCloseBoxShowsTheStoredValuesAgain)
{
    // No row is clicked here, so the command acts on the program's current record at start, which
    // the checks show to be Beta.
    for (auto close : std::vector<std::function<void(ProjectDialog&)>>{pressCancel, [](ProjectDialog& d) { d.close(); }}) {
        program.whenDialogShows([close](ProjectDialog& d) {
            QTest::keyClicks(findByRole(d, role::title), " changed");
            findByRole(d, role::stress)->setCurrentIndex(2);
            close(d);
        });
        program.main().changeProject();
        EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
        // The dialog still exists after closing, and its controls must show the stored Beta values
        // again, not the typed ones.
        EXPECT_EQ(findByRole(program.dialog(), role::title)->text(), "Beta");
        EXPECT_EQ(findByRole(program.dialog(), role::stress)->currentText(), "1");
    }
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_EQ(program.stored()[1], (StoredRow{1, "Beta", "6", 1, 1, ""}));
}

TEST_F(Editing, ChangeAndOkWithoutAChangePostsNothing)
{
    clickGridRow(0);
    // OK with no change posts nothing. With no recalculation walk, the current row stays on 0,
    // unlike the posted change above.
    program.whenDialogShows(pressOk);
    program.main().changeProject();
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
}

TEST_F(Editing, InvalidHoursShowTheErrorAndKeepTheRecordPending)
{
    program.whenDialogShows([](ProjectDialog& d) {
        QTest::keyClicks(findByRole(d, role::title), "Gamma");
        findByRole(d, role::hours)->selectAll();
        // "1..2" cannot be read as a number. The dialog still closes, but the post fails and the
        // new record stays pending as an insert.
        QTest::keyClicks(findByRole(d, role::hours), "1..2");
        pressOk(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.errors[0], "\"1..2\" is not a valid float");
    EXPECT_FALSE(program.dialog().isVisible());
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(program.stored().size(), 2u);

    // New stops at its append with the same error; the dialog does not open.
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 2u);
    EXPECT_EQ(program.errors[1], "\"1..2\" is not a valid float");
    EXPECT_EQ(program.dialogShows(), 1);

    // Change opens the pending record again; corrected, OK posts it.
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Gamma");
        EXPECT_EQ(findByRole(d, role::hours)->text(), "1..2");
        findByRole(d, role::hours)->selectAll();
        QTest::keyClicks(findByRole(d, role::hours), "1.2");
        pressOk(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    // The corrected post raises no new error; the count stays 2.
    EXPECT_EQ(program.errors.size(), 2u);
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(program.stored()[2].hours, "1.2");
}

TEST_F(Editing, PendingInvalidRecordCanBeCancelledThroughChange)
{
    // Change with no click acts on Beta, row 1. A lone "-" is not a valid number, so the change
    // stays pending.
    program.whenDialogShows([](ProjectDialog& d) {
        findByRole(d, role::hours)->selectAll();
        QTest::keyClicks(findByRole(d, role::hours), "-");
        pressOk(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::Change);
    program.whenDialogShows(pressCancel);
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
    // Cancel on the pending change discards it: the dialog shows the stored 6 hours as "6.0"
    // again, and the file still holds "6".
    EXPECT_EQ(findByRole(program.dialog(), role::hours)->text(), "6.0");
    EXPECT_EQ(program.stored()[1].hours, "6");
}

TEST_F(Editing, DeleteRemovesTheCurrentProjectAtOnce)
{
    clickGridRow(0);
    // Delete asks no question and opens no dialog; the record goes at once and the workload is
    // recalculated.
    QTest::mouseClick(findByRole(program.main(), role::deleteButton), Qt::LeftButton);
    EXPECT_EQ(program.storedTitles(), QStringList{"Beta"});
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_TRUE(program.messages.empty());
    EXPECT_EQ(program.dialogShows(), 0);
}

class OneProject : public Editing {
protected:
    OneProject() : Editing({{1, "Only", 5, "", 1, 1}}) {}
};

TEST_F(OneProject, DeleteOnTheOnlyRecordThenOnTheEmptyList)
{
    program.main().deleteProject();
    EXPECT_TRUE(program.table().isEmpty());
    EXPECT_TRUE(program.stored().empty());
    EXPECT_EQ(findByRole(program.main(), role::grid)->model()->rowCount(), 0);
    EXPECT_EQ(findByRole(program.main(), role::workload)->text(), "0");
    // Zeroes the counters so the checks below count only the second delete.
    program.resetCounters();

    // Delete on the empty list does nothing: no recalculation, no error and no message.
    QTest::mouseClick(findByRole(program.main(), role::deleteButton), Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_TRUE(program.errors.empty());
    EXPECT_TRUE(program.messages.empty());
}

TEST_F(Editing, InsertAndDeleteKeysWorkOnlyWithTheGridFocused)
{
    // focusGrid() is called again before each key, because the dialog's close does not hand
    // activation back to the main window on this platform.
    focusGrid();
    program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "By key"); });
    QTest::keyClick(findByRole(program.main(), role::grid), Qt::Key_Insert);
    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "By key"}));

    // Delete with the grid focused removes the current (last) project.
    focusGrid();
    // After the insert the new record "By key" is current, so Delete removes it.
    QTest::keyClick(findByRole(program.main(), role::grid), Qt::Key_Delete);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));

    // With modifiers nothing happens.
    focusGrid();
    // Keys with modifiers are ignored, so both lists of titles stay the same.
    QTest::keyClick(findByRole(program.main(), role::grid), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(findByRole(program.main(), role::grid), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));

    // A button of the panel with the focus does nothing with either key.
    activateMain();
    // Insert and Delete act only when the grid has the focus; a focused panel button ignores both.
    findByRole(program.main(), role::newButton)->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), findByRole(program.main(), role::newButton));
    QTest::keyClick(findByRole(program.main(), role::newButton), Qt::Key_Insert);
    QTest::keyClick(findByRole(program.main(), role::newButton), Qt::Key_Delete);
    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
    EXPECT_TRUE(program.errors.empty());
}

TEST_F(Editing, DoubleClickOnARowEditsThatRow)
{
    ProjectGrid* grid = findByRole(program.main(), role::grid);
    findByRole(program.main(), role::pages)->setCurrentWidget(findByRole(program.main(), role::listTab));
    QCoreApplication::processEvents();
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Alpha");
        findByRole(d, role::title)->selectAll();
        typeTitleAndOk(d, "Renamed");
    });
    // Column 2 of row 0. The single click makes that row current before the double-click opens it.
    const QPoint row0 = grid->visualRect(grid->model()->index(0, 2)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row0);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row0);
    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Renamed", "Beta"}));
}

TEST_F(EmptyList, DoubleClickAnywhereOnTheGridRunsChange)
{
    // The grid's double-click is the grid's, not a cell's: on the empty area of an
    // empty list and on the title row it runs Change Project as well, which on an
    // empty list creates a project.
    ProjectGrid* grid = findByRole(program.main(), role::grid);
    findByRole(program.main(), role::pages)->setCurrentWidget(findByRole(program.main(), role::listTab));
    QCoreApplication::processEvents();
    struct Place {
        const char* name;
        QWidget* widget;
        QPoint at;
    };
    const std::vector<Place> places{
        {"empty area below the rows", grid->viewport(), grid->viewport()->rect().center()},
        {"title row", grid->horizontalHeader()->viewport(), grid->horizontalHeader()->viewport()->rect().center()},
    };
    // Counts the expected shows, so each place must open the dialog once more. Cancel leaves the
    // list empty every time.
    int shows = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        program.whenDialogShows(pressCancel);
        QTest::mouseDClick(place.widget, Qt::LeftButton, {}, place.at);
        EXPECT_EQ(program.dialogShows(), ++shows);
        EXPECT_TRUE(program.table().isEmpty());
    }
    program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "From the grid"); });
    // OK on the dialog opened from the empty area posts the new record.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->rect().center());
    EXPECT_EQ(program.storedTitles(), (QStringList{"From the grid"}));
    EXPECT_TRUE(program.errors.empty());
}

TEST_F(Editing, ContextMenuItemsRunTheCommands)
{
    // Makes Alpha current, so the menu's Change opens Alpha.
    clickGridRow(0);
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Alpha");
        pressCancel(d);
    });
    findByRole(program.main(), role::changeProject)->trigger();
    program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "From menu"); });
    findByRole(program.main(), role::newProject)->trigger();
    // This removes "From menu", leaving the two original titles.
    findByRole(program.main(), role::deleteProject)->trigger(); // the new, last project is current
    EXPECT_EQ(program.dialogShows(), 2);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
}

TEST_F(Editing, ButtonsOfTheListPanel)
{
    MainWindow& w = program.main();
    EXPECT_EQ(findByRole(w, role::newButton)->text(), "New Project");
    // Change and Delete have two spaces in their captions.
    EXPECT_EQ(findByRole(w, role::changeButton)->text(), "Change  Project");
    EXPECT_EQ(findByRole(w, role::deleteButton)->text(), "Delete  Project");
    EXPECT_EQ(findByRole(w, role::deleteButton)->palette().color(QPalette::Button), QColor(255, 113, 113));
    // The focus chain runs New, then Delete, then Change.
    EXPECT_EQ(findByRole(w, role::newButton)->nextInFocusChain(), findByRole(w, role::deleteButton));
    EXPECT_EQ(findByRole(w, role::deleteButton)->nextInFocusChain(), findByRole(w, role::changeButton));
}

TEST(EditingWithoutTable, NewAndChangeStopAtTheAppend)
{
    // The folder has a portfolio file but no table file, so the program starts with its table
    // inactive.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QFile prt(folder + "default.prt");
    ASSERT_TRUE(prt.open(QIODevice::WriteOnly));
    prt.write("[Portfolio]\nPeriod=40\n");
    prt.close();
    // The real boxes, answered from a timer as a user answers them.
    const ScopedErrorPrompt realErrorBox{nullptr};
    const ScopedMessagePrompt realMessageBox{nullptr};
    MessageBoxAnswerer boxes;
    setProgramFolder(folder);
    PortfolioController portfolio;
    const auto window = createMainWindow(portfolio);
    // Drops any box texts shown while the window was being built, so only the three clicks are
    // counted.
    boxes.texts.clear();
    QTest::mouseClick(findByRole(*window, role::newButton), Qt::LeftButton);
    QTest::mouseClick(findByRole(*window, role::changeButton), Qt::LeftButton);
    QTest::mouseClick(findByRole(*window, role::deleteButton), Qt::LeftButton);
    EXPECT_FALSE(window->projectDialog().isVisible());
    // New and Change each show the inactive-dataset error, while Delete shows nothing, which is
    // why three clicks produce two texts.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Operation cannot be performed on an inactive dataset");
    EXPECT_EQ(boxes.texts[1], "Operation cannot be performed on an inactive dataset");
}

// --- a refused move never leaves another row highlighted -------------------------------

namespace {

class RefusedMove : public Editing {
protected:
    // The real error box, answered from a timer as a user answers it.
    ScopedErrorPrompt realErrorBox{nullptr};
    MessageBoxAnswerer boxes;

    ProjectGrid* grid() { return findByRole(program.main(), role::grid); }
    int highlightedRow()
    {
        const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
        // Returns -1 unless exactly one index is selected, so no selection and a second
        // highlighted cell both fail the checks.
        return selected.size() == 1 ? selected[0].row() : -1;
    }
    // The row the user sees marked is the record the commands act on.
    void expectHighlightOnRecord(int row)
    {
        // The table's current record, the grid's current index and its selection must all name the
        // same row.
        EXPECT_EQ(program.table().currentRow(), row);
        EXPECT_EQ(grid()->currentIndex().row(), row);
        EXPECT_EQ(highlightedRow(), row);
    }
    void typeInvalidHoursAndOk(ProjectDialog& d)
    {
        BoundLineEdit* hours = findByRole(d, role::hours);
        hours->selectAll();
        QTest::keyClicks(hours, "1.2.3");
        // Return in the hours box accepts the dialog, so the invalid text is posted and refused.
        QTest::keyClick(hours, Qt::Key_Return);
    }
};

} // namespace

TEST_F(RefusedMove, AfterAPendingChangeTheHighlightedRowIsTheRecord)
{
    // Alpha becomes current, and its change is left pending with invalid hours.
    clickGridRow(0);
    program.whenDialogShows([this](ProjectDialog& d) { typeInvalidHoursAndOk(d); });
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    ASSERT_EQ(boxes.texts, QStringList{"\"1.2.3\" is not a valid float"});
    ASSERT_EQ(program.table().pending(), ProjectTable::Pending::Change);

    // A click on another row: the move is refused with the same message.
    activateMain();
    // Leaving the row would post Alpha first, so the move is refused with the same message, which
    // makes the second text.
    clickGridRow(1);
    EXPECT_EQ(boxes.texts.size(), 2);
    expectHighlightOnRecord(0);
    // The keyboard takes the same road.
    focusGrid();
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(boxes.texts.size(), 3);
    expectHighlightOnRecord(0);

    // Change opens the highlighted, pending project; cancelled, the list moves again.
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Alpha");
        EXPECT_EQ(findByRole(d, role::hours)->text(), "1.2.3");
        pressCancel(d);
    });
    // The cancelled change is discarded, so the next click moves freely and shows no further
    // message.
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.dialogShows(), 2);
    activateMain();
    clickGridRow(1);
    expectHighlightOnRecord(1);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(boxes.texts.size(), 3);
}

TEST_F(RefusedMove, AfterAPendingNewTheHighlightedRowIsTheNewRecord)
{
    program.whenDialogShows([this](ProjectDialog& d) {
        QTest::keyClicks(findByRole(d, role::title), "Gamma");
        typeInvalidHoursAndOk(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
    ASSERT_EQ(boxes.texts, QStringList{"\"1.2.3\" is not a valid float"});
    ASSERT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    // The pending new record is appended as row 2 and stays highlighted.
    expectHighlightOnRecord(2);

    activateMain();
    clickGridRow(0);
    EXPECT_EQ(boxes.texts.size(), 2);
    expectHighlightOnRecord(2);

    // Delete acts on the highlighted record: the pending new one, not Alpha.
    focusGrid();
    // Delete acts on the pending new record, so the file keeps its two records and the grid stays
    // in step with the table.
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
    EXPECT_EQ(program.table().rowCount(), 2);
    EXPECT_EQ(grid()->currentIndex().row(), program.table().currentRow());
    EXPECT_EQ(highlightedRow(), program.table().currentRow());
}

// --- closing with a project that could not be saved ------------------------------------

namespace {

class ClosingWithPendingProject : public Editing {
protected:
    // New Project whose hours cannot be written: the record stays pending.
    void leavePendingProject()
    {
        program.whenDialogShows([](ProjectDialog& d) {
            QTest::keyClicks(findByRole(d, role::title), "Pending");
            BoundLineEdit* hours = findByRole(d, role::hours);
            hours->selectAll();
            QTest::keyClicks(hours, "1.2.3");
            pressOk(d);
        });
        QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
        ASSERT_EQ(program.errors, std::vector<QString>{"\"1.2.3\" is not a valid float"});
        ASSERT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    }
    // Presses the button of the unsaved-project question with this object name.
    static MessageBoxAnswerer::Choice press(const char* button)
    {
        // Finds the answer button by object name. Texts are compared only in
        // TheQuestionOffersTheThreeChoices.
        return [button](QMessageBox& box) { return box.findChild<QAbstractButton*>(QString::fromLatin1(button)); };
    }
    // The portfolio file sits next to the table file, with ".prt" in place of ".dbf".
    QString prtPath() const { return program.path().replace(".dbf", ".prt"); }
};

} // namespace

TEST_F(ClosingWithPendingProject, APendingProjectThatCanBeSavedNowIsSavedByTheClose)
{
    leavePendingProject();
    // The cause is gone (the value corrected, as a disk freed again would be).
    findByRole(program.dialog(), role::hours)->setText("2.5");
    MessageBoxAnswerer boxes;
    // The close posts the record without a question, and close() returns true.
    EXPECT_TRUE(program.main().close());
    EXPECT_TRUE(boxes.texts.isEmpty()) << "nothing to ask";
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "Pending"}));
    EXPECT_EQ(program.stored()[2].hours, "2.5");
}

TEST_F(ClosingWithPendingProject, KeepOpenLeavesTheWindowAndTheProjectAsTheyWere)
{
    leavePendingProject();
    // The bytes are taken before the close, so the check below can show that Keep Window Open
    // saved nothing.
    const QByteArray prtBefore = testing_support::readFileBytes(prtPath());
    MessageBoxAnswerer boxes(press("keepOpenButton"));
    EXPECT_FALSE(program.main().close());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains("\"1.2.3\" is not a valid float")) << boxes.texts[0].toStdString();
    EXPECT_TRUE(program.main().isVisible());
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    EXPECT_TRUE(program.main().portfolio().projects()) << "the window goes on";
    EXPECT_EQ(testing_support::readFileBytes(prtPath()), prtBefore) << "no save yet";
}

TEST_F(ClosingWithPendingProject, SaveAgainTriesOnceMoreAndDiscardDropsTheProject)
{
    leavePendingProject();
    int asked = 0;
    // The first answer is Save Again, which fails again because the hours are still invalid; the
    // second answer is Discard.
    MessageBoxAnswerer boxes([&asked](QMessageBox& box) {
        return box.findChild<QAbstractButton*>(++asked == 1 ? "saveAgainButton" : "discardButton");
    });
    EXPECT_TRUE(program.main().close());
    EXPECT_EQ(boxes.texts.size(), 2) << "asked again after the second failure";
    EXPECT_FALSE(program.main().isVisible());
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::None);
    // The window closed after the discard, and the portfolio file was written.
    EXPECT_TRUE(testing_support::readFileBytes(prtPath()).startsWith("[Portfolio]\nTitle=Test portfolio\n"));
}

TEST_F(ClosingWithPendingProject, TheQuestionOffersTheThreeChoices)
{
    leavePendingProject();
    QStringList buttons;
    MessageBoxAnswerer boxes([&buttons](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            buttons << b->text();
        return box.findChild<QAbstractButton*>("keepOpenButton");
    });
    program.main().close();
    // Sorting makes the check independent of the order in which the box lays out its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Discard", "Keep Window Open", "Save Again"}));
}

namespace {

// The table file on a disk that can fill up: while `full` is set every write fails
// as a full disk's does.
class FillingDiskIo : public TableIo {
public:
    // Wraps the table file's own I/O. Only writes are affected by the flag. m_full refers to a
    // flag owned by the fixture, so changing that flag mid-test changes every later write, and the
    // flag must outlive this object.
    FillingDiskIo(std::unique_ptr<TableIo> file, QString path, const bool& full)
        : m_file(std::move(file)), m_path(std::move(path)), m_full(full)
    {
    }
    std::int64_t size() override { return m_file->size(); }
    void readAt(std::int64_t offset, char* data, std::int64_t length) override { m_file->readAt(offset, data, length); }
    void writeAt(std::int64_t offset, const char* data, std::int64_t length) override
    {
        if (m_full)
            throw DataSetError(QStringLiteral("Unable to write file \"%1\": No space left on device").arg(m_path));
        m_file->writeAt(offset, data, length);
    }
    void sync() override { m_file->sync(); }
    void truncate(std::int64_t size) override { m_file->truncate(size); }

private:
    std::unique_ptr<TableIo> m_file;
    QString m_path;
    // A reference, not a copy, so the tests can fill and free the disk after the table has opened.
    const bool& m_full;
};

class ClosingOnAFullDisk : public Editing {
protected:
    ClosingOnAFullDisk()
    {
        ProjectTable& table = program.table();
        // The table is closed before the factory is set and reopened on the same path afterwards,
        // so from now on every file it opens goes through FillingDiskIo.
        table.close();
        table.setIoFactory([this](const QString& path) {
            return std::make_unique<FillingDiskIo>(openTableFileIo(path), path, diskFull);
        });
        table.open(table.path());
        // Drops the counts left by the reopen.
        program.resetCounters();
    }

    // New Project while the disk is full: the post fails and the project stays pending.
    void addProjectOnFullDisk()
    {
        // The disk is made full before the dialog's OK, so the post fails with the write error and
        // the new record stays pending.
        diskFull = true;
        program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "On a full disk"); });
        QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
        ASSERT_EQ(program.errors.size(), 1u);
        EXPECT_TRUE(program.errors[0].startsWith("Unable to write file")) << program.errors[0].toStdString();
        ASSERT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    }

    bool diskFull = false;
};

} // namespace

TEST_F(ClosingOnAFullDisk, AfterTheDiskIsFreedTheCloseSavesThePendingProject)
{
    addProjectOnFullDisk();
    diskFull = false;
    MessageBoxAnswerer boxes;
    // With room again, the close posts the pending record without asking.
    EXPECT_TRUE(program.main().close());
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "On a full disk"}));
}

TEST_F(ClosingOnAFullDisk, WhileTheDiskIsStillFullTheUserChooses)
{
    addProjectOnFullDisk();
    int asked = 0;
    // First answer: Keep Window Open. Second: free the disk, then Save Again. Any later call would
    // Discard, but the final checks show that it never happens.
    MessageBoxAnswerer boxes([&](QMessageBox& box) -> QAbstractButton* {
        ++asked;
        if (asked == 1)
            return box.findChild<QAbstractButton*>("keepOpenButton");
        if (asked == 2) {
            diskFull = false; // the user made room, then saves again
            return box.findChild<QAbstractButton*>("saveAgainButton");
        }
        return box.findChild<QAbstractButton*>("discardButton");
    });
    EXPECT_FALSE(program.main().close()) << "kept open";
    EXPECT_TRUE(program.main().isVisible());
    // The disk is full again, so the second close's own save fails and asks once more; the second
    // answer then frees the disk and the save succeeds.
    diskFull = true;
    EXPECT_TRUE(program.main().close()) << "saved again once there was room";
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(boxes.texts[0].contains("Unable to write file")) << boxes.texts[0].toStdString();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "On a full disk"}));
}
