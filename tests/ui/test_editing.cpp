// The list's editing commands through the main window: buttons, context menu,
// keys and double-click, with the details dialog driven inside its modal loop and
// the table file checked on disk after each command.
#include "test_editing_fixture.h"

#include "data/dataset.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

const std::vector<NewRow> kTwoProjects{{2, "Alpha", 10, 2, 3, "a"}, {1, "Beta", 6, 1, 1, ""}};

class Editing : public ::testing::Test {
protected:
    explicit Editing(const std::vector<NewRow>& rows = kTwoProjects) : program(rows) {}

    void focusGrid()
    {
        activateMain();
        program.main().PageControl1->setCurrentWidget(program.main().tsProjects);
        program.main().Grid->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), program.main().Grid)
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no active window")
            << " grid visible " << program.main().Grid->isVisible();
    }
    // The offscreen platform does not give the activation back to the main window
    // when a dialog closes, as a desktop does.
    void activateMain()
    {
        program.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.main()));
    }
    void clickGridRow(int row)
    {
        DBGrid* grid = program.main().Grid;
        program.main().PageControl1->setCurrentWidget(program.main().tsProjects);
        QCoreApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    }
    int currentRow() { return program.table().recNo(); }

    ProgramFixture program;
};

class EmptyList : public Editing {
protected:
    EmptyList() : Editing({}) {}
};

} // namespace

TEST_F(Editing, NewThenOkAddsTheProjectAtTheEnd)
{
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.DBRadioGroup1->checkedIndex(), 0);
        EXPECT_EQ(d.DBEdit2->text(), "8.0");
        EXPECT_EQ(QApplication::focusWidget(), d.edTitle);
        typeTitleAndOk(d, "Gamma");
    });
    QTest::mouseClick(program.main().btNew, Qt::LeftButton);

    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.dialog().ModalResult(), 1);
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_EQ(program.table().state(), DataSetState::dsBrowse);
    const auto rows = program.stored();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], (StoredRow{1, "Gamma", "8", 1, 1, ""}));
    EXPECT_EQ(rows[2].id.size(), 38);
    EXPECT_EQ(currentRow(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(program.main().Grid->currentIndex().row(), 2);
    EXPECT_EQ(program.main().lbWorkLoad->text(), "24");
    EXPECT_TRUE(program.errors.empty());
}

TEST_F(Editing, NewThenCancelLeavesEverythingAsItWas)
{
    for (auto close : std::vector<std::function<void(TfrmEdit&)>>{
             [](TfrmEdit& d) {
                 QTest::keyClicks(d.edTitle, "dropped");
                 pressCancel(d);
             },
             [](TfrmEdit& d) { QTest::keyClick(d.DBMemo1, Qt::Key_Escape); },
             [](TfrmEdit& d) { d.close(); }}) {
        program.whenDialogShows(close);
        program.main().btNewClick();
        EXPECT_EQ(program.dialog().ModalResult(), 2);
        EXPECT_EQ(program.table().state(), DataSetState::dsBrowse);
        EXPECT_EQ(program.table().recordCount(), 2);
    }
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
}

TEST_F(EmptyList, ChangeOnAnEmptyListCreatesAProject)
{
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.DBRadioGroup1->checkedIndex(), 0);
        EXPECT_EQ(d.DBComboBox1->currentText(), "1");
        pressCancel(d);
    });
    QTest::mouseClick(program.main().btEdit, Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_TRUE(program.table().isEmpty());
    EXPECT_TRUE(program.stored().empty());

    // OK without typing anything still adds the new record: it is in insert state.
    program.whenDialogShows(pressOk);
    QTest::mouseClick(program.main().btEdit, Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 1);
    const auto rows = program.stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (StoredRow{1, "", "8", 1, 1, ""}));
}

TEST_F(Editing, ChangeWithAChangeAndOkPostsAndEndsOnTheLastRow)
{
    clickGridRow(0);
    ASSERT_EQ(currentRow(), 0);
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.edTitle->text(), "Alpha");
        clickRadio(d.DBRadioGroup1->button(2));
        EXPECT_EQ(d.DBRadioGroup1->checkedIndex(), 2);
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, "12.5");
        QTest::keyClick(d.DBEdit2, Qt::Key_Return);
    });
    QTest::mouseClick(program.main().btEdit, Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_EQ(program.stored()[0], (StoredRow{3, "Alpha", "12.5", 2, 3, "a"}));
    EXPECT_EQ(currentRow(), 1); // the recalculation's walk ends on the last record
    EXPECT_EQ(program.main().lbWorkLoad->text(), "18.5");
}

TEST_F(Editing, ChangeThenCancelOrCloseBoxShowsTheStoredValuesAgain)
{
    for (auto close : std::vector<std::function<void(TfrmEdit&)>>{pressCancel, [](TfrmEdit& d) { d.close(); }}) {
        program.whenDialogShows([close](TfrmEdit& d) {
            QTest::keyClicks(d.edTitle, " changed");
            d.DBComboBox2->setCurrentIndex(2);
            close(d);
        });
        program.main().btEditClick();
        EXPECT_EQ(program.table().state(), DataSetState::dsBrowse);
        EXPECT_EQ(program.dialog().edTitle->text(), "Beta");
        EXPECT_EQ(program.dialog().DBComboBox2->currentText(), "1");
    }
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_EQ(program.stored()[1], (StoredRow{1, "Beta", "6", 1, 1, ""}));
}

TEST_F(Editing, ChangeAndOkWithoutAChangePostsNothing)
{
    clickGridRow(0);
    program.whenDialogShows(pressOk);
    program.main().btEditClick();
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(program.table().state(), DataSetState::dsBrowse);
}

TEST_F(Editing, InvalidHoursShowTheErrorAndKeepTheRecordPending)
{
    program.whenDialogShows([](TfrmEdit& d) {
        QTest::keyClicks(d.edTitle, "Gamma");
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, "1..2");
        pressOk(d);
    });
    QTest::mouseClick(program.main().btNew, Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.errors[0], "\"1..2\" is not a valid float");
    EXPECT_FALSE(program.dialog().isVisible());
    EXPECT_EQ(program.table().state(), DataSetState::dsInsert);
    EXPECT_EQ(program.stored().size(), 2u);

    // New stops at its append with the same error; the dialog does not open.
    QTest::mouseClick(program.main().btNew, Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 2u);
    EXPECT_EQ(program.errors[1], "\"1..2\" is not a valid float");
    EXPECT_EQ(program.dialogShows(), 1);

    // Change opens the pending record again; corrected, OK posts it.
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.edTitle->text(), "Gamma");
        EXPECT_EQ(d.DBEdit2->text(), "1..2");
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, "1.2");
        pressOk(d);
    });
    QTest::mouseClick(program.main().btEdit, Qt::LeftButton);
    EXPECT_EQ(program.errors.size(), 2u);
    EXPECT_EQ(program.table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(program.stored()[2].hours, "1.2");
}

TEST_F(Editing, PendingInvalidRecordCanBeCancelledThroughChange)
{
    program.whenDialogShows([](TfrmEdit& d) {
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, "-");
        pressOk(d);
    });
    QTest::mouseClick(program.main().btEdit, Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.table().state(), DataSetState::dsEdit);
    program.whenDialogShows(pressCancel);
    QTest::mouseClick(program.main().btEdit, Qt::LeftButton);
    EXPECT_EQ(program.table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(program.dialog().DBEdit2->text(), "6.0");
    EXPECT_EQ(program.stored()[1].hours, "6");
}

TEST_F(Editing, DeleteRemovesTheCurrentProjectAtOnce)
{
    clickGridRow(0);
    QTest::mouseClick(program.main().btDel, Qt::LeftButton);
    EXPECT_EQ(program.storedTitles(), QStringList{"Beta"});
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_TRUE(program.messages.empty());
    EXPECT_EQ(program.dialogShows(), 0);
}

class OneProject : public Editing {
protected:
    OneProject() : Editing({{1, "Only", 5, 1, 1, ""}}) {}
};

TEST_F(OneProject, DeleteOnTheOnlyRecordThenOnTheEmptyList)
{
    program.main().btDelClick();
    EXPECT_TRUE(program.table().isEmpty());
    EXPECT_TRUE(program.stored().empty());
    EXPECT_EQ(program.main().Grid->model()->rowCount(), 0);
    EXPECT_EQ(program.main().lbWorkLoad->text(), "0");
    program.resetCounters();

    QTest::mouseClick(program.main().btDel, Qt::LeftButton);
    EXPECT_EQ(program.recalculations(), 0);
    EXPECT_TRUE(program.errors.empty());
    EXPECT_TRUE(program.messages.empty());
}

TEST_F(Editing, InsertAndDeleteKeysWorkOnlyWithTheGridFocused)
{
    focusGrid();
    program.whenDialogShows([](TfrmEdit& d) { typeTitleAndOk(d, "By key"); });
    QTest::keyClick(program.main().Grid, Qt::Key_Insert);
    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "By key"}));

    // Delete with the grid focused removes the current (last) project.
    focusGrid();
    QTest::keyClick(program.main().Grid, Qt::Key_Delete);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));

    // With modifiers nothing happens.
    focusGrid();
    QTest::keyClick(program.main().Grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(program.main().Grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));

    // A button of the panel with the focus does nothing with either key.
    activateMain();
    program.main().btNew->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), program.main().btNew);
    QTest::keyClick(program.main().btNew, Qt::Key_Insert);
    QTest::keyClick(program.main().btNew, Qt::Key_Delete);
    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
    EXPECT_TRUE(program.errors.empty());
}

TEST_F(Editing, DoubleClickOnARowEditsThatRow)
{
    DBGrid* grid = program.main().Grid;
    program.main().PageControl1->setCurrentWidget(program.main().tsProjects);
    QCoreApplication::processEvents();
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.edTitle->text(), "Alpha");
        d.edTitle->selectAll();
        typeTitleAndOk(d, "Renamed");
    });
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
    DBGrid* grid = program.main().Grid;
    program.main().PageControl1->setCurrentWidget(program.main().tsProjects);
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
    int shows = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        program.whenDialogShows(pressCancel);
        QTest::mouseDClick(place.widget, Qt::LeftButton, {}, place.at);
        EXPECT_EQ(program.dialogShows(), ++shows);
        EXPECT_TRUE(program.table().isEmpty());
    }
    program.whenDialogShows([](TfrmEdit& d) { typeTitleAndOk(d, "From the grid"); });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->rect().center());
    EXPECT_EQ(program.storedTitles(), (QStringList{"From the grid"}));
    EXPECT_TRUE(program.errors.empty());
}

TEST_F(Editing, ContextMenuItemsRunTheCommands)
{
    clickGridRow(0);
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.edTitle->text(), "Alpha");
        pressCancel(d);
    });
    program.main().MenuItem9->trigger();
    program.whenDialogShows([](TfrmEdit& d) { typeTitleAndOk(d, "From menu"); });
    program.main().MenuItem8->trigger();
    program.main().MenuItem10->trigger(); // the new, last project is current
    EXPECT_EQ(program.dialogShows(), 2);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
}

TEST_F(Editing, ButtonsOfTheListPanel)
{
    TfrmMain& w = program.main();
    EXPECT_EQ(w.btNew->text(), "New Project");
    EXPECT_EQ(w.btEdit->text(), "Change  Project");
    EXPECT_EQ(w.btDel->text(), "Delete  Project");
    EXPECT_EQ(w.btDel->palette().color(QPalette::Button), QColor(255, 113, 113));
    EXPECT_EQ(w.btNew->nextInFocusChain(), w.btDel);
    EXPECT_EQ(w.btDel->nextInFocusChain(), w.btEdit);
}

TEST(EditingWithoutTable, NewAndChangeStopAtTheAppend)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QFile prt(folder + "default.prt");
    ASSERT_TRUE(prt.open(QIODevice::WriteOnly));
    prt.write("[Portfolio]\nPeriod=40\n");
    prt.close();
    std::vector<QString> errors;
    std::vector<QString> messages;
    ErrorPrompt previousError = setErrorPrompt([&](const QString& m) {
        errors.push_back(m);
        return ErrorChoice::GoOn;
    });
    MessagePrompt previousMessage = setMessagePrompt([&](const QString& m) { messages.push_back(m); });
    setProgramFolder(folder);
    {
        auto windows = createProgramWindows();
        errors.clear();
        QTest::mouseClick(windows->main->btNew, Qt::LeftButton);
        QTest::mouseClick(windows->main->btEdit, Qt::LeftButton);
        QTest::mouseClick(windows->main->btDel, Qt::LeftButton);
        EXPECT_FALSE(windows->edit->isVisible());
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], "Operation cannot be performed on an inactive dataset");
        EXPECT_EQ(errors[1], "Operation cannot be performed on an inactive dataset");
    }
    setErrorPrompt(previousError);
    setMessagePrompt(previousMessage);
}
