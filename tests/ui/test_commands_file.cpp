// The File menu's portfolio commands through their menu items and the real file
// dialogs: New Portfolio, Open..., Save and Save as..., with the files on disk.
#include "plan/project_texts.h"
#include "test_commands_support.h"
#include "test_startup_support.h"

#include "text/date_format.h"
#include "ui/file_commands.h"

#include <QDate>
#include <QFile>
#include <QSignalSpy>

#include <unistd.h>

using commands_testing::answerNextFileDialog;
using commands_testing::tableTitles;
using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

class FileCommands : public StartupTest {
protected:
    // The default portfolio with two projects, and a second portfolio "work.prt".
    TfrmMain& startWithTwoPortfolios()
    {
        writeDefaultPortfolio({{1, "Default A", 10}, {2, "Default B", 5}},
                              "[Portfolio]\nTitle=Default\nPeriod=80\nDate=03/07/24\nView=0\n");
        writeFile("work.prt", "[Portfolio]\nTitle=Work\nPeriod=160\nDate=12/24/23\nView=0\n");
        writeTable("work.dbf", {{3, "Work X", 20}});
        return startAndShow();
    }

    QString caption(const QString& name) const { return QStringLiteral("Quillon [") + path(name) + "]"; }

    void openThroughMenu(TfrmMain& window, const QString& typed)
    {
        const auto answer = answerNextFileDialog(folder, typed);
        window.miOpen->trigger();
        ASSERT_TRUE(answer->seen);
        ASSERT_FALSE(answer->stayedOpen);
    }

    void saveAsThroughMenu(TfrmMain& window, const QString& typed)
    {
        const auto answer = answerNextFileDialog(folder, typed);
        window.miSaveAs->trigger();
        ASSERT_TRUE(answer->seen);
        ASSERT_FALSE(answer->stayedOpen);
    }

    QStringList shownTitles(TfrmMain& window) const
    {
        QStringList titles;
        for (const auto& project : *window.FProjects)
            titles << projectTitle(*window.tblProjects, project);
        titles.sort();
        return titles;
    }
};

// --- the dialogs ---------------------------------------------------------------------

TEST_F(FileCommands, TheDialogsAreTitledFilteredAndTheSaveDialogDoesNotAskBeforeReplacing)
{
    writeDefaultPortfolio({});
    TfrmMain& window = startAndShow();

    auto answer = answerNextFileDialog(folder, QString());
    window.miOpen->trigger();
    ASSERT_TRUE(answer->seen);
    EXPECT_EQ(answer->title, "Open Portfolio File");
    EXPECT_EQ(answer->nameFilters, QStringList{"Portfolio files (*.prt)"});
    EXPECT_EQ(answer->acceptMode, QFileDialog::AcceptOpen);

    answer = answerNextFileDialog(folder, QString());
    window.miSaveAs->trigger();
    ASSERT_TRUE(answer->seen);
    EXPECT_EQ(answer->title, "Save Portfolio File as");
    EXPECT_EQ(answer->nameFilters, QStringList{"Portfolio files (*.prt)"});
    EXPECT_EQ(answer->acceptMode, QFileDialog::AcceptSave);
    EXPECT_FALSE(answer->confirmsOverwrite);
    EXPECT_EQ(window.OD->objectName(), "OD");
    EXPECT_EQ(window.SD->objectName(), "SD");
}

TEST(DefaultExtension, IsAppendedOnlyToANameWithoutExtensionAndWithoutAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + "/";
    ASSERT_TRUE(QDir(d).mkdir("my.plans"));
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
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultExtension(c.path, ".prt"), c.expected) << c.path.toStdString();
}

// --- New Portfolio -------------------------------------------------------------------

TEST_F(FileCommands, NewPortfolioEmptiesTheDefaultTableAndResetsTheBoxes)
{
    TfrmMain& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    ASSERT_EQ(window.windowTitle(), caption("work.prt"));
    const QByteArray defaultPrt = readFile("default.prt");
    const QByteArray workDbf = readFile("work.dbf");

    window.miNew->trigger();

    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(window.FFileName, path("default.prt"));
    EXPECT_EQ(window.edTitle->text(), "");
    EXPECT_EQ(window.edHours->value(), 40);
    EXPECT_EQ(window.edDate->date(), QDate::currentDate());
    EXPECT_TRUE(window.FProjects->empty());
    EXPECT_EQ(window.lbWorkLoad->text(), "0");
    EXPECT_EQ(window.lbCapacity->text(), "100%");
    // The recalculation ran at the reopening with the period of "default.prt"; the
    // 40 set afterwards raised no change event.
    EXPECT_EQ(window.FCapacity, 80.0);
    EXPECT_TRUE(window.tblProjects->active());
    EXPECT_EQ(window.tblProjects->tablePath(), path("default.dbf"));
    // On disk: the default table is empty, its settings file and the other
    // portfolio are untouched.
    EXPECT_TRUE(tableTitles(path("default.dbf")).isEmpty());
    EXPECT_EQ(readFile("default.prt"), defaultPrt);
    EXPECT_EQ(readFile("work.dbf"), workDbf);
}

TEST_F(FileCommands, NewPortfolioWhileTheDefaultIsCurrentRemovesItsProjectsToo)
{
    TfrmMain& window = startWithTwoPortfolios();
    window.edTitle->setText("Changed");
    window.edHours->setValue(300);

    window.miNew->trigger();

    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(window.edTitle->text(), "");
    EXPECT_EQ(window.edHours->value(), 40);
    EXPECT_TRUE(window.FProjects->empty());
    EXPECT_TRUE(tableTitles(path("default.dbf")).isEmpty());
}

TEST_F(FileCommands, NewPortfolioThenCloseWritesTheResetValuesIntoDefaultPrt)
{
    TfrmMain& window = startWithTwoPortfolios();
    window.miNew->trigger();
    window.close();
    EXPECT_EQ(closedSignals, 1);
    EXPECT_EQ(readFile("default.prt"),
              "[Portfolio]\nPeriod=40\nDate=" + formatPortfolioDate(QDate::currentDate()).toUtf8() + "\nView=0\n");
}

TEST_F(FileCommands, NewPortfolioWithoutDefaultDbfIsRefusedAndChangesNothing)
{
    TfrmMain& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    window.edTitle->setText("Edited title");
    const QDate date = window.edDate->date();
    ASSERT_TRUE(QFile::remove(path("default.dbf")));

    window.miNew->trigger();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File " + path("default.dbf") + " not exists");
    EXPECT_EQ(window.windowTitle(), caption("work.prt"));
    EXPECT_EQ(window.FFileName, path("work.prt"));
    EXPECT_EQ(window.edTitle->text(), "Edited title");
    EXPECT_EQ(window.edHours->value(), 160);
    EXPECT_EQ(window.edDate->date(), date);
    EXPECT_EQ(window.tblProjects->tablePath(), path("work.dbf"));
    EXPECT_EQ(shownTitles(window), QStringList{"Work X"});
    EXPECT_EQ(tableTitles(path("work.dbf")), QStringList{"Work X"});
}

TEST_F(FileCommands, NewPortfolioWhoseLoadFailsLeavesDefaultDbfAsItWas)
{
    TfrmMain& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    writeFile("default.dbf", "this is no table");

    window.miNew->trigger();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile("default.dbf"), "this is no table");
    EXPECT_EQ(tableTitles(path("work.dbf")), QStringList{"Work X"});
}

// --- Open... ---------------------------------------------------------------------------

TEST_F(FileCommands, OpenLoadsTheChosenPortfolioWithTheDefaultExtension)
{
    TfrmMain& window = startWithTwoPortfolios();
    openThroughMenu(window, "work");   // typed without extension

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window.FFileName, path("work.prt"));
    EXPECT_EQ(window.windowTitle(), caption("work.prt"));
    EXPECT_EQ(window.edTitle->text(), "Work");
    EXPECT_EQ(window.edHours->value(), 160);
    EXPECT_EQ(window.edDate->date(), QDate(2023, 12, 24));
    EXPECT_EQ(window.tblProjects->tablePath(), path("work.dbf"));
    EXPECT_EQ(shownTitles(window), QStringList{"Work X"});
    // The previous portfolio was not saved.
    EXPECT_EQ(readFile("default.prt"), "[Portfolio]\nTitle=Default\nPeriod=80\nDate=03/07/24\nView=0\n");
}

TEST_F(FileCommands, OpenCancelledChangesNothing)
{
    TfrmMain& window = startWithTwoPortfolios();
    window.edTitle->setText("Unsaved");
    openThroughMenu(window, QString());
    EXPECT_EQ(window.FFileName, path("default.prt"));
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(window.edTitle->text(), "Unsaved");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileCommands, OpenOfAPortfolioWithoutTableIsRefusedAndSaveStillWritesThePreviousOne)
{
    TfrmMain& window = startWithTwoPortfolios();
    writeFile("lost.prt", "[Portfolio]\nTitle=Lost\n");
    window.edTitle->setText("Kept");

    openThroughMenu(window, "lost.prt");

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File " + path("lost.dbf") + " not exists");
    EXPECT_EQ(window.FFileName, path("default.prt"));
    EXPECT_EQ(window.edTitle->text(), "Kept");

    window.MenuItem2->trigger();
    EXPECT_TRUE(readFile("default.prt").startsWith("[Portfolio]\nTitle=Kept\n"));
    EXPECT_EQ(readFile("lost.prt"), "[Portfolio]\nTitle=Lost\n");
    EXPECT_FALSE(QFile::exists(path("lost.dbf")));
}

TEST_F(FileCommands, OpenOfTheCurrentFileReReadsIt)
{
    TfrmMain& window = startWithTwoPortfolios();
    window.edTitle->setText("Changed");
    window.edHours->setValue(500);
    openThroughMenu(window, "default.prt");
    EXPECT_EQ(window.edTitle->text(), "Default");
    EXPECT_EQ(window.edHours->value(), 80);
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
}

// --- Save ------------------------------------------------------------------------------

TEST_F(FileCommands, SaveWritesTheBoxesIntoTheCurrentFile)
{
    TfrmMain& window = startWithTwoPortfolios();
    openThroughMenu(window, "work.prt");
    window.edTitle->setText("Work, revised");
    window.edHours->setValue(2080);
    window.edDate->setDate(QDate(2024, 5, 6));
    const QByteArray workDbf = readFile("work.dbf");

    window.MenuItem2->trigger();

    EXPECT_EQ(readFile("work.prt"), "[Portfolio]\nTitle=Work, revised\nPeriod=2080\nDate=05/06/24\nView=0\n");
    EXPECT_EQ(readFile("work.dbf"), workDbf);
    EXPECT_EQ(window.windowTitle(), caption("work.prt"));
    EXPECT_TRUE(errors.empty());
}

// --- Save as... -----------------------------------------------------------------------

TEST_F(FileCommands, SaveAsWithoutExtensionWritesPrtAndCopiesTheTableBesideIt)
{
    TfrmMain& window = startWithTwoPortfolios();
    window.edTitle->setText("Fresh");
    const QByteArray defaultDbf = readFile("default.dbf");

    saveAsThroughMenu(window, "newone");

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.FFileName, path("newone.prt"));
    EXPECT_EQ(window.windowTitle(), caption("newone.prt"));
    EXPECT_EQ(readFile("newone.prt"), "[Portfolio]\nTitle=Fresh\nPeriod=80\nDate=03/07/24\nView=0\n");
    EXPECT_EQ(readFile("newone.dbf"), defaultDbf);
    EXPECT_EQ(window.tblProjects->tablePath(), path("newone.dbf"));
    EXPECT_FALSE(QFile::exists(path("newone")));

    // The window goes on with the copy; the previous pair keeps its state.
    window.btDelClick();
    EXPECT_EQ(tableTitles(path("newone.dbf")).size(), 1);
    EXPECT_EQ(readFile("default.dbf"), defaultDbf);
    EXPECT_EQ(readFile("default.prt"), "[Portfolio]\nTitle=Default\nPeriod=80\nDate=03/07/24\nView=0\n");
}

TEST_F(FileCommands, SaveAsOntoAnExistingPortfolioReplacesItsFileAndItsTable)
{
    TfrmMain& window = startWithTwoPortfolios();
    writeFile("work.prt", "; kept comment\n[Portfolio]\nTitle=Work\nPeriod=160\n\n[Other]\nKey=1\n");
    window.edTitle->setText("Replacing");

    saveAsThroughMenu(window, "work.prt");

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(readFile("work.prt"),
              "; kept comment\n[Portfolio]\nTitle=Replacing\nPeriod=80\nDate=03/07/24\nView=0\n\n[Other]\nKey=1\n");
    EXPECT_EQ(readFile("work.dbf"), readFile("default.dbf"));
    EXPECT_EQ(shownTitles(window), (QStringList{"Default A", "Default B"}));
    EXPECT_EQ(window.tblProjects->tablePath(), path("work.dbf"));
}

TEST_F(FileCommands, SaveAsCancelledChangesNothing)
{
    TfrmMain& window = startWithTwoPortfolios();
    const QByteArray defaultPrt = readFile("default.prt");
    saveAsThroughMenu(window, QString());
    EXPECT_EQ(window.FFileName, path("default.prt"));
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(readFile("default.prt"), defaultPrt);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
}

// Linux volumes tell letter case apart, so the same file under another name is
// reached through a link: the table stays open and nothing is copied.
TEST_F(FileCommands, SaveAsOntoTheSameTableUnderAnotherNameCopiesNothing)
{
    TfrmMain& window = startWithTwoPortfolios();
    ASSERT_EQ(::link(path("default.dbf").toLocal8Bit().constData(), path("hard.dbf").toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QFile::link(path("default.dbf"), path("soft.dbf")));

    for (const QString& name : {QStringLiteral("default.prt"), QStringLiteral("hard.prt"), QStringLiteral("soft.prt")}) {
        SCOPED_TRACE(name.toStdString());
        QSignalSpy recalculations(&window, &TfrmMain::recalculated);
        saveAsThroughMenu(window, name);
        EXPECT_EQ(recalculations.count(), 0);   // the table was not reopened
        EXPECT_EQ(window.FFileName, path(name));
        EXPECT_EQ(window.windowTitle(), caption(name));
        EXPECT_EQ(window.tblProjects->tablePath(), path("default.dbf"));
        EXPECT_TRUE(readFile(name).startsWith("[Portfolio]\nTitle=Default\n"));
    }
    EXPECT_TRUE(QFileInfo(path("soft.dbf")).isSymLink());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileCommands, SaveAsThatFailsKeepsTheChosenPath)
{
    TfrmMain& window = startWithTwoPortfolios();
    saveAsThroughMenu(window, "missing-folder/x.prt");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Unable to create file")) << errors[0].toStdString();
    EXPECT_EQ(window.FFileName, path("missing-folder/x.prt"));
    EXPECT_EQ(window.windowTitle(), caption("default.prt"));
    EXPECT_EQ(window.tblProjects->tablePath(), path("default.dbf"));
}

} // namespace
