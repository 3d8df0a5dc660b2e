// The File menu's portfolio commands through their menu items and the real file
// dialogs: New Portfolio, Open..., Save and Save as..., with the files on disk.
#include "plan/project_texts.h"
#include "test_commands_support.h"
#include "test_startup_support.h"

#include "text/date_format.h"
#include "text/today.h"
#include "ui/file_commands.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using commands_testing::answerNextFileDialog;
using commands_testing::tableTitles;
using commands_testing::typeIntoNextFileDialog;
using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

// Each test writes its files into the fixture's folder before the window starts. Afterwards it
// reads them back through readFile and tableTitles, so every check covers both what the window
// shows and what lies on disk.
class FileCommands : public StartupTest {
protected:
    // The default portfolio with two projects, and a second portfolio "work.prt".
    MainWindow& startWithTwoPortfolios()
    {
        // The default portfolio's period 80 and date 03/07/24 differ from the New Portfolio reset
        // (40 and today) and from work.prt (160 and 12/24/23). That lets each test tell which
        // source the boxes were filled from.
        writeDefaultPortfolio({{1, "Default A", 10}, {2, "Default B", 5}},
                              "[Portfolio]\nTitle=Default\nPeriod=80\nDate=03/07/24\nView=0\n");
        writeFile("work.prt", "[Portfolio]\nTitle=Work\nPeriod=160\nDate=12/24/23\nView=0\n");
        // work.dbf has the same base name as work.prt. The tests rely on a portfolio's table being
        // found beside it under that name, as the refused Open of lost.prt without lost.dbf shows.
        writeTable("work.dbf", {{3, "Work X", 20}});
        return startAndShow();
    }

    // Builds the expected window title: the fixed program name, then the full path of the current
    // portfolio file in brackets, built through path() so it matches the fixture's folder.
    QString caption(const QString& name) const { return QStringLiteral("Quillon [") + path(name) + "]"; }

    // The answer is set up before the menu item is triggered, since the dialog comes up during the
    // trigger. An empty typed name answers with Cancel, as the cancelled tests use it. seen proves
    // a dialog appeared, and stayedOpen false proves the answer closed it.
    void openThroughMenu(MainWindow& window, const QString& typed)
    {
        const auto answer = answerNextFileDialog(folder, typed);
        findByRole(window, role::open)->trigger();
        ASSERT_TRUE(answer->seen);
        ASSERT_FALSE(answer->stayedOpen);
    }

    // Same as openThroughMenu, for Save as. A failing ASSERT here only ends this helper, so
    // callers go on checking the window state afterwards.
    void saveAsThroughMenu(MainWindow& window, const QString& typed)
    {
        const auto answer = answerNextFileDialog(folder, typed);
        findByRole(window, role::saveAs)->trigger();
        ASSERT_TRUE(answer->seen);
        ASSERT_FALSE(answer->stayedOpen);
    }

    // Reads the titles through the controller's current project list and its open table. They are
    // sorted, so comparisons don't depend on record order.
    QStringList shownTitles(MainWindow& window) const
    {
        QStringList titles;
        for (const auto& project : *window.portfolio().projects())
            titles << projectTitle(window.portfolio().table(), project);
        titles.sort();
        return titles;
    }
};

// --- the dialogs ---------------------------------------------------------------------

TEST_F(FileCommands, TheDialogsAreTitledFilteredAndTheSaveDialogDoesNotAskBeforeReplacing)
{
    // An empty default portfolio is enough here. Each dialog is only inspected and answered with
    // an empty name, so neither command changes the portfolio.
    writeDefaultPortfolio({});
    MainWindow& window = startAndShow();

    auto answer = answerNextFileDialog(folder, QString());
    findByRole(window, role::open)->trigger();
    ASSERT_TRUE(answer->seen);
    EXPECT_EQ(answer->title, "Open Portfolio File");
    EXPECT_EQ(answer->nameFilters, QStringList{"Portfolio files (*.prt)"});
    EXPECT_EQ(answer->acceptMode, QFileDialog::AcceptOpen);

    answer = answerNextFileDialog(folder, QString());
    findByRole(window, role::saveAs)->trigger();
    ASSERT_TRUE(answer->seen);
    EXPECT_EQ(answer->title, "Save Portfolio File as");
    EXPECT_EQ(answer->nameFilters, QStringList{"Portfolio files (*.prt)"});
    EXPECT_EQ(answer->acceptMode, QFileDialog::AcceptSave);
    // Save as must not ask before replacing.
    // SaveAsOntoAnExistingPortfolioReplacesItsFileAndItsTable writes over work.prt and counts on
    // no question coming up.
    EXPECT_FALSE(answer->confirmsOverwrite);
    // Nothing of a dialog outlives its command.
    EXPECT_TRUE(window.findChildren<QFileDialog*>().isEmpty());
}

// Tested on bare paths in a temporary folder, without a window. By the cases, ".prt" is added only
// when the last path component has no extension of its own and no file of that name exists. A
// trailing dot or a leading dot counts as having one.
TEST(DefaultExtension, IsAppendedOnlyToANameWithoutExtensionAndWithoutAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + "/";
    // A folder whose name holds a dot. The "my.plans/Work" case shows that only the dot in the
    // last component decides, so Work there still gets ".prt".
    ASSERT_TRUE(QDir(d).mkdir("my.plans"));
    // An existing file without an extension. Its path must come back unchanged, because it names a
    // real file.
    ASSERT_TRUE(testing_support::writeFileBytes(d + "plain", "x"));
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {d + "Work", d + "Work.prt"},
        {d + "Work.prt", d + "Work.prt"},
        {d + "Work.v2", d + "Work.v2"},
        {d + "Work.", d + "Work."},
        {d + "my.plans/Work", d + "my.plans/Work.prt"},
        {d + "plain", d + "plain"},   // a file of that name exists
        {d + ".hidden", d + ".hidden"},
    };
    // The path is streamed into the failure message, so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultExtension(c.path, ".prt"), c.expected) << c.path.toStdString();
}

// --- New Portfolio -------------------------------------------------------------------

TEST_F(FileCommands, NewPortfolioEmptiesTheDefaultTableAndResetsTheBoxes)
{
    // work.prt is opened first, so New Portfolio has to switch back to default.prt and not just
    // clear the current portfolio in place.
    MainWindow& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    ASSERT_EQ(window.windowTitle(), caption("work.prt"));
    // Snapshots taken before the command. They let the test show afterwards that New Portfolio
    // wrote neither default.prt nor the other portfolio's table.
    const QByteArray defaultPrt = readFile("default.prt");
    const QByteArray workDbf = readFile("work.dbf");

    // Today is pinned so the date box's reset value can be compared exactly. ScopedToday holds it
    // until the end of the test's scope.
    const ScopedToday today(QDate(2031, 5, 17));
    findByRole(window, role::newPortfolio)->trigger();

    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(window.portfolio().fileName(), path("default.prt"));
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), "");
    // The period box comes back at 40, not at the 80 stored in default.prt.
    EXPECT_EQ(findByRole(window, role::period)->value(), 40);
    EXPECT_EQ(findByRole(window, role::date)->date(), QDate(2031, 5, 17));
    EXPECT_TRUE(window.portfolio().projects()->empty());
    // With the list emptied, the workload shows 0 and the capacity shows 100%.
    EXPECT_EQ(findByRole(window, role::workload)->text(), "0");
    EXPECT_EQ(findByRole(window, role::capacity)->text(), "100%");
    // The recalculation ran at the reopening with the period of "default.prt"; the
    // 40 set afterwards raised no change event.
    EXPECT_EQ(window.portfolio().figures().capacity, 80.0);
    // The default table stays open after being emptied, so later commands work on default.dbf.
    EXPECT_TRUE(window.portfolio().table().isOpen());
    EXPECT_EQ(window.portfolio().table().path(), path("default.dbf"));
    // On disk: the default table is empty, its settings file and the other
    // portfolio are untouched.
    EXPECT_TRUE(tableTitles(path("default.dbf")).isEmpty());
    EXPECT_EQ(readFile("default.prt"), defaultPrt);
    EXPECT_EQ(readFile("work.dbf"), workDbf);
}

TEST_F(FileCommands, NewPortfolioWhileTheDefaultIsCurrentRemovesItsProjectsToo)
{
    MainWindow& window = startWithTwoPortfolios();
    // Unsaved edits to the default portfolio's own boxes must be discarded too, just as after
    // switching from work.prt.
    findByRole(window, role::portfolioTitle)->setText("Changed");
    findByRole(window, role::period)->setValue(300);

    findByRole(window, role::newPortfolio)->trigger();

    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), "");
    EXPECT_EQ(findByRole(window, role::period)->value(), 40);
    EXPECT_TRUE(window.portfolio().projects()->empty());
    EXPECT_TRUE(tableTitles(path("default.dbf")).isEmpty());
}

TEST_F(FileCommands, NewPortfolioThenCloseWritesTheResetValuesIntoDefaultPrt)
{
    MainWindow& window = startWithTwoPortfolios();
    const ScopedToday today(QDate(2031, 5, 17));
    findByRole(window, role::newPortfolio)->trigger();
    // Closing saves the current portfolio, and closedSignals counts the closed signal once.
    window.close();
    EXPECT_EQ(closedSignals, 1);
    // The empty title leaves no Title line. The period is 40, and the date is the pinned day in
    // the portfolio date format, so the file holds exactly the reset values.
    EXPECT_EQ(readFile("default.prt"),
              "[Portfolio]\nPeriod=40\nDate=" + formatPortfolioDate(QDate(2031, 5, 17)).toUtf8() + "\nView=0\n");
}

TEST_F(FileCommands, NewPortfolioWithoutDefaultDbfIsRefusedAndChangesNothing)
{
    MainWindow& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    findByRole(window, role::portfolioTitle)->setText("Edited title");
    const QDate date = findByRole(window, role::date)->date();
    // default.dbf is removed after work.prt is open. New Portfolio has to check for that table
    // before changing anything in the window.
    ASSERT_TRUE(QFile::remove(path("default.dbf")));

    findByRole(window, role::newPortfolio)->trigger();

    ASSERT_EQ(messages.size(), 1u);
    // The message names the missing table by its full path.
    EXPECT_EQ(messages[0], "File " + path("default.dbf") + " not exists");
    EXPECT_EQ(window.windowTitle(), caption("work.prt"));
    EXPECT_EQ(window.portfolio().fileName(), path("work.prt"));
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), "Edited title");
    // The period is still work.prt's 160 and not the reset 40, so the refusal came before any box
    // was reset.
    EXPECT_EQ(findByRole(window, role::period)->value(), 160);
    EXPECT_EQ(findByRole(window, role::date)->date(), date);
    EXPECT_EQ(window.portfolio().table().path(), path("work.dbf"));
    EXPECT_EQ(shownTitles(window), QStringList{"Work X"});
    EXPECT_EQ(tableTitles(path("work.dbf")), QStringList{"Work X"});
}

TEST_F(FileCommands, NewPortfolioWhoseLoadFailsLeavesDefaultDbfAsItWas)
{
    MainWindow& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    // default.dbf exists but is not a table. Loading it has to fail with one error rather than a
    // message, and the file must not be emptied.
    writeFile("default.dbf", "this is no table");

    findByRole(window, role::newPortfolio)->trigger();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile("default.dbf"), "this is no table");
    EXPECT_EQ(tableTitles(path("work.dbf")), QStringList{"Work X"});
}

// --- Open... ---------------------------------------------------------------------------

TEST_F(FileCommands, OpenLoadsTheChosenPortfolioWithTheDefaultExtension)
{
    MainWindow& window = startWithTwoPortfolios();
    // "work" becomes work.prt through the default-extension rule tested in DefaultExtension.
    openThroughMenu(window, "work");   // typed without extension

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window.portfolio().fileName(), path("work.prt"));
    EXPECT_EQ(window.windowTitle(), caption("work.prt"));
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), "Work");
    EXPECT_EQ(findByRole(window, role::period)->value(), 160);
    // The stored date 12/24/23 reads as month, day and two-digit year.
    EXPECT_EQ(findByRole(window, role::date)->date(), QDate(2023, 12, 24));
    EXPECT_EQ(window.portfolio().table().path(), path("work.dbf"));
    EXPECT_EQ(shownTitles(window), QStringList{"Work X"});
    // The previous portfolio was not saved.
    EXPECT_EQ(readFile("default.prt"), "[Portfolio]\nTitle=Default\nPeriod=80\nDate=03/07/24\nView=0\n");
}

TEST_F(FileCommands, OpenCancelledChangesNothing)
{
    MainWindow& window = startWithTwoPortfolios();
    findByRole(window, role::portfolioTitle)->setText("Unsaved");
    // An empty answer cancels the dialog. The unsaved title and the current file must stay as they
    // were.
    openThroughMenu(window, QString());
    EXPECT_EQ(window.portfolio().fileName(), path("default.prt"));
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), "Unsaved");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileCommands, OpenOfAPortfolioWithoutTableIsRefusedAndSaveStillWritesThePreviousOne)
{
    MainWindow& window = startWithTwoPortfolios();
    // lost.prt holds only a title, and no lost.dbf is written beside it.
    writeFile("lost.prt", "[Portfolio]\nTitle=Lost\n");
    findByRole(window, role::portfolioTitle)->setText("Kept");

    openThroughMenu(window, "lost.prt");

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File " + path("lost.dbf") + " not exists");
    EXPECT_EQ(window.portfolio().fileName(), path("default.prt"));
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), "Kept");

    // Save after the refused Open still goes to default.prt with the edited title. This shows that
    // the failed load left the current file name in place, and that neither lost.prt nor its table
    // was touched.
    findByRole(window, role::save)->trigger();
    EXPECT_TRUE(readFile("default.prt").startsWith("[Portfolio]\nTitle=Kept\n"));
    EXPECT_EQ(readFile("lost.prt"), "[Portfolio]\nTitle=Lost\n");
    EXPECT_FALSE(QFile::exists(path("lost.dbf")));
}

TEST_F(FileCommands, OpenOfTheCurrentFileReReadsIt)
{
    MainWindow& window = startWithTwoPortfolios();
    findByRole(window, role::portfolioTitle)->setText("Changed");
    findByRole(window, role::period)->setValue(500);
    // Opening the file that is already open reloads it from disk. The unsaved edits are lost and
    // the stored title and period come back.
    openThroughMenu(window, "default.prt");
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), "Default");
    EXPECT_EQ(findByRole(window, role::period)->value(), 80);
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
}

// --- Save ------------------------------------------------------------------------------

TEST_F(FileCommands, SaveWritesTheBoxesIntoTheCurrentFile)
{
    MainWindow& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    findByRole(window, role::portfolioTitle)->setText("Work, revised");
    // 2080 and 2024-05-06 are saved as "Period=2080" and "Date=05/06/24", the same month/day/year
    // form read back by Open.
    findByRole(window, role::period)->setValue(2080);
    findByRole(window, role::date)->setDate(QDate(2024, 5, 6));
    const QByteArray workDbf = readFile("work.dbf");

    // Save writes only the .prt file. The table's bytes must stay as they were snapshotted before.
    findByRole(window, role::save)->trigger();

    EXPECT_EQ(readFile("work.prt"), "[Portfolio]\nTitle=Work, revised\nPeriod=2080\nDate=05/06/24\nView=0\n");
    EXPECT_EQ(readFile("work.dbf"), workDbf);
    EXPECT_EQ(window.windowTitle(), caption("work.prt"));
    EXPECT_TRUE(errors.empty());
}

// --- Save as... -----------------------------------------------------------------------

TEST_F(FileCommands, SaveAsWithoutExtensionWritesPrtAndCopiesTheTableBesideIt)
{
    MainWindow& window = startWithTwoPortfolios();
    findByRole(window, role::portfolioTitle)->setText("Fresh");
    const QByteArray defaultDbf = readFile("default.dbf");

    // "newone" becomes newone.prt. The current table is copied to newone.dbf beside it, and no
    // file named plain "newone" is made.
    saveAsThroughMenu(window, "newone");

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.portfolio().fileName(), path("newone.prt"));
    EXPECT_EQ(window.windowTitle(), caption("newone.prt"));
    // The period and date are default.prt's, since only the title was edited before the save.
    EXPECT_EQ(readFile("newone.prt"), "[Portfolio]\nTitle=Fresh\nPeriod=80\nDate=03/07/24\nView=0\n");
    EXPECT_EQ(readFile("newone.dbf"), defaultDbf);
    EXPECT_EQ(window.portfolio().table().path(), path("newone.dbf"));
    EXPECT_FALSE(QFile::exists(path("newone")));

    // The window goes on with the copy; the previous pair keeps its state.
    window.deleteProject();
    // deleteProject removed one of the two projects from the copy, so newone.dbf holds one.
    // default.dbf and default.prt keep their earlier bytes.
    EXPECT_EQ(tableTitles(path("newone.dbf")).size(), 1);
    EXPECT_EQ(readFile("default.dbf"), defaultDbf);
    EXPECT_EQ(readFile("default.prt"), "[Portfolio]\nTitle=Default\nPeriod=80\nDate=03/07/24\nView=0\n");
}

TEST_F(FileCommands, SaveAsOntoAnExistingPortfolioReplacesItsFileAndItsTable)
{
    MainWindow& window = startWithTwoPortfolios();
    // work.prt is rewritten with a comment line and a second section. The expected file shows that
    // only [Portfolio] keys change or are added (Date and View), and the rest of the file is kept
    // in place.
    writeFile("work.prt", "; kept comment\n[Portfolio]\nTitle=Work\nPeriod=160\n\n[Other]\nKey=1\n");
    findByRole(window, role::portfolioTitle)->setText("Replacing");

    saveAsThroughMenu(window, "work.prt");

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(readFile("work.prt"),
              "; kept comment\n[Portfolio]\nTitle=Replacing\nPeriod=80\nDate=03/07/24\nView=0\n\n[Other]\nKey=1\n");
    // The target's table is replaced by a copy of the current one, and the window goes on showing
    // that copy under work.dbf.
    EXPECT_EQ(readFile("work.dbf"), readFile("default.dbf"));
    EXPECT_EQ(shownTitles(window), (QStringList{"Default A", "Default B"}));
    EXPECT_EQ(window.portfolio().table().path(), path("work.dbf"));
}

TEST_F(FileCommands, SaveAsCancelledChangesNothing)
{
    MainWindow& window = startWithTwoPortfolios();
    const QByteArray defaultPrt = readFile("default.prt");
    saveAsThroughMenu(window, QString());
    EXPECT_EQ(window.portfolio().fileName(), path("default.prt"));
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(readFile("default.prt"), defaultPrt);
    // The folder still holds only four files, the two portfolios and their tables, so a cancelled
    // Save as created nothing.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
}

// Linux volumes tell letter case apart, so the same file under another name is
// reached through a link: the table stays open and nothing is copied.
TEST_F(FileCommands, SaveAsOntoTheSameTableUnderAnotherNameCopiesNothing)
{
    MainWindow& window = startWithTwoPortfolios();
    // A hard link and a symbolic link both reach default.dbf under other names. ::link returns 0
    // on success.
    ASSERT_EQ(::link(path("default.dbf").toLocal8Bit().constData(), path("hard.dbf").toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QFile::link(path("default.dbf"), path("soft.dbf")));

    // default.prt is the current file itself. hard.prt and soft.prt have tables named hard.dbf and
    // soft.dbf that are the same file as the open table.
    for (const QString& name : {QStringLiteral("default.prt"), QStringLiteral("hard.prt"), QStringLiteral("soft.prt")}) {
        SCOPED_TRACE(name.toStdString());
        // A fresh spy each round, so counts don't carry over from the previous name.
        QSignalSpy recalculations(&window.portfolio(), &PortfolioController::recalculated);
        saveAsThroughMenu(window, name);
        EXPECT_EQ(recalculations.count(), 0);   // the table was not reopened
        EXPECT_EQ(window.portfolio().fileName(), path(name));
        EXPECT_EQ(window.windowTitle(), caption(name));
        EXPECT_EQ(window.portfolio().table().path(), path("default.dbf"));
        EXPECT_TRUE(readFile(name).startsWith("[Portfolio]\nTitle=Default\n"));
    }
    // soft.dbf is still a symbolic link, so it was not replaced by a copy.
    EXPECT_TRUE(QFileInfo(path("soft.dbf")).isSymLink());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileCommands, ASaveAsThatFailsLeavesTheCurrentPortfolioSoTheCaptionAndTheNextSaveAgree)
{
    MainWindow& window = startWithTwoPortfolios();
    // A folder named locked.dbf stands where locked.prt's table would be copied, so that copy
    // cannot be made.
    ASSERT_TRUE(QDir(folder).mkdir("locked.dbf")); // a table that cannot be written
    writeFile("plain.txt", "x");
    const QString refused[] = {
        "missing-folder/x.prt", // no such folder
        "plain.txt/x.prt",      // below a file
        "default.dbf",          // the open table itself
        "locked.prt",           // its table cannot be written
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        // Errors are cleared for each case, so each refusal must add exactly one.
        errors.clear();
        saveAsThroughMenu(window, name);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith("Unable to create file")) << errors[0].toStdString();
        EXPECT_EQ(window.portfolio().fileName(), path("default.prt"));
        EXPECT_EQ(window.windowTitle(), caption("default.prt"));
        EXPECT_EQ(window.portfolio().table().path(), path("default.dbf"));
    }

    // Save and the close go where the caption says.
    errors.clear();
    // selectAll and then typing replace the title through the box's own key handling, not through
    // setText.
    findByRole(window, role::portfolioTitle)->selectAll();
    QTest::keyClicks(findByRole(window, role::portfolioTitle), "After");
    findByRole(window, role::save)->trigger();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(readFile("default.prt").startsWith("[Portfolio]\nTitle=After\n"));
    // Closing saves, and that save too must go to default.prt, the file the caption shows.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(closedSignals, 1);
    // None of the refused targets left a file or folder behind.
    EXPECT_FALSE(QFile::exists(path("locked.prt")));
    EXPECT_FALSE(QFile::exists(path("missing-folder")));
}

} // namespace

// --- the dialogs come up fresh every time ---------------------------------------------

TEST_F(FileCommands, EachSaveAsAndOpenStartsWithAnEmptyNameAndLeavesNothingBehind)
{
    MainWindow& window = startWithTwoPortfolios();

    // typeIntoNextFileDialog types into the dialog's name box rather than setting it. That way it
    // shows whether text from an earlier dialog would be joined to the new name.
    auto typed = typeIntoNextFileDialog(folder, "good");
    findByRole(window, role::saveAs)->trigger();
    ASSERT_TRUE(typed->seen);
    ASSERT_FALSE(typed->stayedOpen);
    EXPECT_EQ(window.portfolio().fileName(), path("good.prt"));

    // The next Save as: typing replaces whatever the box holds.
    typed = typeIntoNextFileDialog(folder, "plan2");
    findByRole(window, role::saveAs)->trigger();
    ASSERT_TRUE(typed->seen);
    // When the dialog is shown, the name box must be empty or hold selected text, so typing
    // replaces it. "good.prtplan2" would be the result had the typing been appended.
    EXPECT_TRUE(typed->nameAtShow.isEmpty() || typed->nameAtShowSelected) << typed->nameAtShow.toStdString();
    EXPECT_EQ(window.portfolio().fileName(), path("plan2.prt"));
    EXPECT_TRUE(QFile::exists(path("plan2.prt")));
    EXPECT_TRUE(QFile::exists(path("plan2.dbf")));
    EXPECT_FALSE(QFile::exists(path("good.prtplan2")));

    // And Open after them.
    typed = typeIntoNextFileDialog(folder, "work");
    findByRole(window, role::open)->trigger();
    ASSERT_TRUE(typed->seen);
    EXPECT_TRUE(typed->nameAtShow.isEmpty() || typed->nameAtShowSelected) << typed->nameAtShow.toStdString();
    EXPECT_EQ(window.portfolio().fileName(), path("work.prt"));

    // No dialog and no completion pop-up of one is left anywhere.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.findChildren<QFileDialog*>().isEmpty());
    // Every other top-level widget must be hidden. That covers any completion pop-up the name box
    // opened.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_TRUE(!top->isVisible() || top == &window) << top->metaObject()->className();
    EXPECT_TRUE(errors.empty());
}
