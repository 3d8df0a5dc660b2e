// The portfolio controller without any window: start-up, load and save, the
// recalculation, the editing steps on the current record and the close.
#include "controller_fixture.h"

#include "controller/project_table_model.h"
#include "plan/project_texts.h"
#include "text/today.h"

#include <QDir>
#include <QFile>

using namespace controller_testing;

namespace {

// Listed in table order as Low, High, Medium, so sorting by priority shows High, Medium, Low;
// their hours add up to 4 + 20 + 12.5 = 36.5.
const std::vector<Row> kThreeProjects{{3, "Low", 4}, {1, "High", 20}, {2, "Medium", 12.5}};

} // namespace

TEST_F(ControllerTest, StartLoadsThePortfolioAndRecalculatesOnce)
{
    PortfolioController& c = startOn(kThreeProjects);
    // The spy was made before start, so this count includes start's own recalculation.
    EXPECT_EQ(recalculations->count(), 1);
    EXPECT_EQ(c.fileName(), path("work.prt"));
    EXPECT_EQ(c.settings().listPosition, ProjectListPosition::Bottom);
    EXPECT_EQ(c.settings().title.text(), "Work");
    EXPECT_EQ(c.settings().period, 40);
    EXPECT_EQ(c.settings().date, QDate(2024, 3, 7));
    EXPECT_EQ(c.periodText(), "40");
    EXPECT_EQ(shown.caption, "Quillon [" + path("work.prt") + "]");
    EXPECT_EQ(c.figures().totalHours, 36.5);
    EXPECT_EQ(c.figures().capacity, 40.0);
    EXPECT_EQ(c.figureTexts().workLoad, "36.5");
    // Spare capacity as a share of the period: (40 - 36.5) / 40 = 8.75%, shown with one decimal as
    // 8.8%.
    EXPECT_EQ(c.figureTexts().capacity, "8.8%");
    EXPECT_FALSE(c.figureTexts().capacityNegative);
    // Sorted by priority; the walk leaves the last record in table order current.
    EXPECT_EQ(listTitles(), (QStringList{"High", "Medium", "Low"}));
    EXPECT_EQ(c.table().currentRow(), 2);
}

TEST_F(ControllerTest, StartWithoutTheTableShowsTheMessageAndKeepsThePath)
{
    // Only the portfolio file exists, and start looks for work.dbf beside it, as the message
    // shows.
    ASSERT_TRUE(testing_support::writeFileBytes(path("work.prt"), "[Portfolio]\nTitle=Work\n"));
    makeController();
    QSignalSpy recalculated(controller.get(), &PortfolioController::recalculated);
    EXPECT_FALSE(controller->start(path("work.prt")));
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0], "File " + path("work.dbf") + " not exists");
    // The path is kept even though no table could be opened.
    EXPECT_EQ(controller->fileName(), path("work.prt"));
    EXPECT_EQ(shown.caption, QString()) << "no load has completed";
    EXPECT_EQ(recalculated.count(), 0);
    // A failed start still leaves a list, only an empty one.
    ASSERT_NE(controller->projects(), nullptr);
    EXPECT_TRUE(controller->projects()->empty());
    EXPECT_FALSE(controller->table().isOpen());
    // The period cannot be recalculated without a table.
    EXPECT_THROW(controller->recalculate(), DataSetError);
}

TEST_F(ControllerTest, RecalculationSettlesAPendingRecordAndLeavesTheLastRowCurrent)
{
    PortfolioController& c = startOn({{1, "A", 1}, {1, "B", 2}, {1, "C", 3}, {1, "D", 4}, {1, "E", 5}});
    // Drops start's recalculation from the count, so only this test's recalculations are counted.
    recalculations->clear();
    c.table().setCurrentRow(1);
    c.table().beginChange();
    c.table().setNumber(ProjectColumn::Hours, 20);
    c.recalculate(); // as a change of the period does
    EXPECT_EQ(c.table().pending(), ProjectTable::Pending::None);
    // Row 1's 2 hours became 20: 1 + 20 + 3 + 4 + 5 = 33.
    EXPECT_EQ(c.figures().totalHours, 1 + 20 + 3 + 4 + 5);
    EXPECT_EQ(c.table().currentRow(), 4);
    EXPECT_EQ(recalculations->count(), 2); // the submit's, then its own

    // After the second of five records is changed and submitted, the fifth is current.
    c.table().setCurrentRow(1);
    c.table().beginChange();
    c.table().setNumber(ProjectColumn::Hours, 12);
    // Submitting recalculates, and that pass walks to the last row.
    c.settleRecord(true);
    EXPECT_EQ(c.table().currentRow(), 4);
    EXPECT_EQ(c.figures().totalHours, 1 + 12 + 3 + 4 + 5);
    // The submit changes the record in place and adds none.
    EXPECT_EQ(c.projects()->size(), 5u);
}

TEST_F(ControllerTest, AnEditedPeriodRecalculatesOnlyWhenItsValueChanges)
{
    PortfolioController& c = startOn(kThreeProjects);
    // (20 - 36.5) / 20 = -82.5%: the load exceeds the period, so the text is flagged negative.
    c.editPeriod(20);
    EXPECT_EQ(c.figureTexts().capacity, "-82.5%");
    EXPECT_TRUE(c.figureTexts().capacityNegative);
    EXPECT_EQ(recalculations->count(), 2);
    // The same value again triggers no recalculation.
    c.editPeriod(20);
    EXPECT_EQ(recalculations->count(), 2);
    // Kept within its limits: a value below 1 gives 1.
    c.editPeriod(0);
    EXPECT_EQ(c.settings().period, 1);
    // The capacity figure is the period in hours, here the clamped 1.
    EXPECT_EQ(c.figures().capacity, 1.0);
    c.editPeriod(-5);
    // -5 also clamps to 1, the value already held, so the count stays at the 3 reached by
    // editPeriod(0).
    EXPECT_EQ(recalculations->count(), 3);
}

TEST_F(ControllerTest, ThePeriodTextFollowsTheBoxAndTheLoads)
{
    PortfolioController& c = startOn(kThreeProjects);
    QSignalSpy texts(&c, &PortfolioController::periodTextChanged);
    c.editPeriodText("0");
    c.editPeriodText("0");
    c.editPeriodText("");
    EXPECT_EQ(c.periodText(), "");
    // 40 to 0 and 0 to empty each emit, and the repeated 0 does not.
    EXPECT_EQ(texts.count(), 2);
    EXPECT_EQ(recalculations->count(), 1) << "the text alone recalculates nothing";
    ASSERT_TRUE(c.load(path("work.prt")));
    // Loading replaces the typed text with the file's period.
    EXPECT_EQ(c.periodText(), "40");
}

TEST_F(ControllerTest, NewProjectPostedOrCancelled)
{
    PortfolioController& c = startOn(kThreeProjects);
    recalculations->clear();

    c.appendProject();
    EXPECT_TRUE(c.recordPending());
    c.table().setText(ProjectColumn::Title, "Fresh");
    // Cancelling drops the new record, leaving 3 rows and no recalculation.
    c.settleRecord(false);
    EXPECT_FALSE(c.recordPending());
    EXPECT_EQ(c.table().rowCount(), 3);
    EXPECT_EQ(recalculations->count(), 0);

    c.appendProject();
    c.table().setText(ProjectColumn::Title, "Fresh");
    c.settleRecord(true);
    EXPECT_EQ(recalculations->count(), 1);
    EXPECT_EQ(c.table().rowCount(), 4);
    // 36.5 + 8 = 44.5.
    EXPECT_EQ(c.figures().totalHours, 44.5); // the new record's 8 default hours
    EXPECT_TRUE(listTitles().contains("Fresh"));

    // Settling with nothing pending does nothing.
    c.settleRecord(true);
    EXPECT_EQ(recalculations->count(), 1);
}

TEST_F(ControllerTest, ChangeOnAnEmptyTableAppendsAndOnAFullOneEditsTheCurrentRecord)
{
    PortfolioController& c = startOn({});
    // With no record to change, prepareChange starts an insert instead.
    c.prepareChange();
    EXPECT_EQ(c.table().pending(), ProjectTable::Pending::Insert);
    c.settleRecord(false);

    c.appendProject();
    c.settleRecord(true);
    ASSERT_EQ(c.table().rowCount(), 1);
    // With one record present, prepareChange leaves nothing pending and adds no row.
    c.prepareChange();
    EXPECT_EQ(c.table().pending(), ProjectTable::Pending::None);
    EXPECT_EQ(c.table().rowCount(), 1);
}

TEST_F(ControllerTest, DeleteAndLocateByIdentifier)
{
    PortfolioController& c = startOn(kThreeProjects);
    QString highId;
    for (const auto& project : *c.projects())
        if (projectTitle(c.table(), project) == "High")
            highId = projectId(c.table(), project);
    // A made-up id from writeProjectTable has 36 characters plus its two braces.
    ASSERT_EQ(highId.size(), 38);

    EXPECT_FALSE(c.makeProjectCurrent(QString()));
    EXPECT_FALSE(c.makeProjectCurrent("{nobody}"));
    // Both failed lookups, empty and unknown, leave the current row where start left it.
    EXPECT_EQ(c.table().currentRow(), 2);
    ASSERT_TRUE(c.makeProjectCurrent(highId));
    // High is the second record in table order.
    EXPECT_EQ(c.table().currentRow(), 1);

    c.deleteCurrentProject();
    // The current record, High, is gone and the rest stay in priority order.
    EXPECT_EQ(listTitles(), (QStringList{"Medium", "Low"}));
    c.deleteCurrentProject();
    c.deleteCurrentProject();
    // Two more deletes empty the table.
    EXPECT_TRUE(c.table().isEmpty());
    const int before = static_cast<int>(recalculations->count());
    c.deleteCurrentProject(); // nothing on an empty table
    EXPECT_EQ(recalculations->count(), before);
}

TEST_F(ControllerTest, ListTextIsInTableOrderAndLeavesTheLastRowCurrent)
{
    PortfolioController& c = startOn({{1, "A", 8, "two\nlines"}, {3, "B", 0.5}});
    c.table().setCurrentRow(0);
    // Priority 3 shows as Low, hours use the general form (8, 0.5), notes keep their line break,
    // and every line ends with a tab.
    EXPECT_EQ(c.listText(),
              "Priority\tProject Title\tLevel of Effort (hours)\tComplexity Factor\tStress Level\tNotes\t\n"
              "High\tA\t8\t1\t1\ttwo\nlines\t\n"
              "Low\tB\t0.5\t1\t1\t\t\n");
    // Building the text walks the table and ends on its last row.
    EXPECT_EQ(c.table().currentRow(), 1);
}

TEST_F(ControllerTest, SaveWritesTheHeaderValuesAndSaveAsCopiesTheTable)
{
    PortfolioController& c = startOn(kThreeProjects);
    c.editTitle("Renamed");
    c.editPeriod(160);
    c.showListPosition(ProjectListPosition::Window);
    c.save();
    const QByteArray written = testing_support::readFileBytes(path("work.prt"));
    EXPECT_TRUE(written.contains("Title=Renamed"));
    EXPECT_TRUE(written.contains("Period=160"));
    // Window is written as View=1, while the file read at start had View=2 for Bottom.
    EXPECT_TRUE(written.contains("View=1"));
    EXPECT_EQ(c.settings().listPosition, ProjectListPosition::Window);

    // Save as copies the table beside the new name and moves the controller, its table and the
    // caption to the copy.
    c.saveAs(path("copy.prt"));
    EXPECT_EQ(c.fileName(), path("copy.prt"));
    EXPECT_TRUE(QFile::exists(path("copy.dbf")));
    EXPECT_EQ(c.table().path(), path("copy.dbf"));
    EXPECT_EQ(shown.caption, "Quillon [" + path("copy.prt") + "]");
}

TEST_F(ControllerTest, ASaveThatFailsKeepsTheCurrentPathAndTheCaption)
{
    PortfolioController& c = startOn(kThreeProjects);
    // A folder named table.dbf, so a save as table.prt cannot write its table.
    ASSERT_TRUE(QDir(dir.path()).mkdir("table.dbf"));
    const QString refused[] = {
        path("missing-folder/other.prt"), // no such folder
        path("work.dbf"),                 // the open table itself
        path("table.prt"),                // its table cannot be written
    };
    c.showListPosition(ProjectListPosition::Window);
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_ANY_THROW(c.saveAs(name));
        EXPECT_EQ(c.fileName(), path("work.prt"));
        EXPECT_EQ(shown.caption, "Quillon [" + path("work.prt") + "]");
        EXPECT_EQ(c.settings().listPosition, ProjectListPosition::Bottom) << "taken only by a save that completes";
        EXPECT_EQ(c.table().path(), path("work.dbf"));
    }
    // The next save goes where the caption says.
    c.editTitle("Next");
    c.save();
    EXPECT_TRUE(testing_support::readFileBytes(path("work.prt")).contains("Title=Next\n"));
    // None of the refused saves left a portfolio file behind.
    EXPECT_FALSE(QFile::exists(path("table.prt")));
}

TEST_F(ControllerTest, NewPortfolioEmptiesTheDefaultTableAndResetsTheHeader)
{
    PortfolioController& c = startOn(kThreeProjects);
    c.editTitle("Old");
    c.editPeriod(99);
    c.editDate(QDate(2001, 1, 1));
    // Fixes today's date so that the new header's date can be checked.
    const ScopedToday today(QDate(2031, 5, 17));
    QSignalSpy replaced(&c, &PortfolioController::settingsReplaced);
    // Empties work.dbf and resets the header to its defaults: empty title, period 40 and today's
    // date.
    ASSERT_TRUE(c.startNewPortfolio(path("work.prt")));
    EXPECT_GE(replaced.count(), 1);
    EXPECT_TRUE(c.table().isEmpty());
    EXPECT_TRUE(c.projects()->empty());
    EXPECT_EQ(c.settings().title.text(), "");
    EXPECT_EQ(c.settings().period, 40);
    EXPECT_EQ(c.settings().date, QDate(2031, 5, 17));
    EXPECT_EQ(c.figureTexts().workLoad, "0");

    // Refused when the default table is missing: nothing changes.
    ASSERT_TRUE(testing_support::writeFileBytes(path("other.prt"), "[Portfolio]\n"));
    c.editTitle("Kept");
    replaced.clear();
    // other.prt has no other.dbf beside it.
    EXPECT_FALSE(c.startNewPortfolio(path("other.prt")));
    EXPECT_EQ(c.settings().title.text(), "Kept");
    EXPECT_EQ(replaced.count(), 0);
    // The refused start keeps the current portfolio path as well.
    EXPECT_EQ(c.fileName(), path("work.prt"));
}

TEST_F(ControllerTest, CloseSavesAndLetsGoOfTheList)
{
    PortfolioController& c = startOn(kThreeProjects);
    c.editTitle("At exit");
    c.closePortfolio();
    // Closing drops the project list.
    EXPECT_EQ(c.projects(), nullptr);
    EXPECT_TRUE(testing_support::readFileBytes(path("work.prt")).contains("Title=At exit"));
    // Nothing reaches the list that is gone.
    const int before = static_cast<int>(recalculations->count());
    // With no list, recalculate emits nothing.
    c.recalculate();
    EXPECT_EQ(recalculations->count(), before);
}

TEST_F(ControllerTest, CloseThatCannotSaveKeepsTheList)
{
    PortfolioController& c = startOn(kThreeProjects);
    // A folder where the portfolio file should be: no save can write it.
    ASSERT_TRUE(QFile::remove(path("work.prt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("work.prt"));
    // The save inside closePortfolio throws before the list is let go.
    EXPECT_ANY_THROW(c.closePortfolio());
    ASSERT_NE(c.projects(), nullptr);
    EXPECT_EQ(listTitles(), (QStringList{"High", "Medium", "Low"}));
}

TEST_F(ControllerTest, ListTextSettlesAPendingRecordFirst)
{
    PortfolioController& c = startOn({{1, "A", 1}});
    c.appendProject();
    c.table().setText(ProjectColumn::Title, "Added");
    // The pending append is posted first and is listed with the new record's defaults: priority
    // High and 8 hours.
    EXPECT_EQ(c.listText(), "Priority\tProject Title\tLevel of Effort (hours)\tComplexity Factor\tStress Level\tNotes\t\n"
                            "High\tA\t1\t1\t1\t\t\nHigh\tAdded\t8\t1\t1\t\t\n");
    EXPECT_FALSE(c.recordPending());
    // The posted record is the last row and stays current.
    EXPECT_EQ(c.table().currentRow(), 1);
}

TEST_F(ControllerTest, AProjectWhosePostFailsStaysPendingUntilSavedOrDiscarded)
{
    PortfolioController& c = startOn(kThreeProjects);
    recalculations->clear();
    c.appendProject();
    c.table().setText(ProjectColumn::Title, "Refused");
    // A value typed in the dialog that the column refuses.
    ASSERT_TRUE(c.listModel().setData(c.listModel().index(3, 2), "1.2.3", Qt::EditRole));
    // The submit throws, the record stays pending and nothing is recalculated.
    EXPECT_THROW(c.settleRecord(true), DataSetError);
    EXPECT_TRUE(c.recordPending());
    EXPECT_EQ(recalculations->count(), 0);
    // Moves away from it are refused the same way.
    EXPECT_THROW(c.listText(), DataSetError);
    EXPECT_TRUE(c.recordPending());
    EXPECT_EQ(c.table().rowCount(), 4);

    // Discarding drops the new record together with the model's kept texts.
    c.settleRecord(false);
    EXPECT_FALSE(c.recordPending());
    EXPECT_FALSE(c.listModel().hasEdits());
    EXPECT_EQ(c.table().rowCount(), 3);
    EXPECT_EQ(listTitles(), (QStringList{"High", "Medium", "Low"}));
}

// --- a table whose header counts more records than the file holds ----------------------

namespace {

// Cuts the table file inside its last record, end mark included, as an append that
// was interrupted leaves it: the header still counts that record.
void tearLastRecord(const QString& tablePath)
{
    QByteArray bytes = testing_support::readFileBytes(tablePath);
    ASSERT_GT(bytes.size(), 12);
    // Bytes 10 and 11 of the header hold the record length, low byte first.
    const int recordLength = int(static_cast<unsigned char>(bytes[10])) | int(static_cast<unsigned char>(bytes[11])) << 8;
    // Removes the end mark and the second half of the last record: with a length of 100, 1 + 100 -
    // 50 = 51 bytes go and 50 bytes of that record stay.
    bytes.chop(1 + recordLength - recordLength / 2);
    ASSERT_TRUE(testing_support::writeFileBytes(tablePath, bytes));
}

// The message for a table at this path that counts 3 records and holds 2.
QString twoOfThree(const QString& tablePath)
{
    return "File " + tablePath + ": The table declares 3 records but holds only 2 whole records.";
}

} // namespace

TEST_F(ControllerTest, ATornTableOpensWithWhatItHoldsAfterAMessageOnEveryPathThatOpensIt)
{
    writePortfolio(kThreeProjects);
    // Medium, the last record in table order, is the torn one.
    tearLastRecord(path("work.dbf"));
    PortfolioController& c = makeController();

    // Start-up.
    ASSERT_TRUE(c.start(path("work.prt")));
    EXPECT_EQ(shown.messages, std::vector<QString>{twoOfThree(path("work.dbf"))});
    EXPECT_EQ(c.table().rowCount(), 2);
    EXPECT_EQ(listTitles(), (QStringList{"High", "Low"}));
    // Low's 4 hours plus High's 20.
    EXPECT_EQ(c.figureTexts().workLoad, "24");

    // Save under the same name opens nothing: no second message.
    shown.messages.clear();
    c.save();
    EXPECT_TRUE(shown.messages.empty());

    // Save as opens the copy, which holds the same bytes.
    c.saveAs(path("copy.prt"));
    EXPECT_EQ(c.table().path(), path("copy.dbf"));
    // The copy holds the same torn bytes, so opening it raises the message again with the copy's
    // path.
    EXPECT_EQ(shown.messages, std::vector<QString>{twoOfThree(path("copy.dbf"))});

    // Open.
    shown.messages.clear();
    writeTable(QStringLiteral("whole.dbf"), kThreeProjects);
    ASSERT_TRUE(testing_support::writeFileBytes(path("whole.prt"), "[Portfolio]\nTitle=Whole\n"));
    ASSERT_TRUE(c.load(path("whole.prt")));
    EXPECT_TRUE(shown.messages.empty()) << "a whole table opens without a word";
    ASSERT_TRUE(c.load(path("work.prt")));
    EXPECT_EQ(shown.messages, std::vector<QString>{twoOfThree(path("work.dbf"))});
    // Reloading work.prt reports the torn table again and opens its two whole rows.
    EXPECT_EQ(c.table().rowCount(), 2);

    // New Portfolio loads the torn default table, then empties it: the count is
    // true again and a later open says nothing.
    shown.messages.clear();
    ASSERT_TRUE(c.startNewPortfolio(path("work.prt")));
    EXPECT_EQ(shown.messages, std::vector<QString>{twoOfThree(path("work.dbf"))});
    EXPECT_TRUE(c.table().isEmpty());
    shown.messages.clear();
    // startNewPortfolio rewrote work.dbf empty, so its count matches what it holds and no message
    // comes.
    ASSERT_TRUE(c.load(path("work.prt")));
    EXPECT_TRUE(shown.messages.empty());
}

TEST_F(ControllerTest, TheMessageComesOnceTheTableIsOpenAndRecalculated)
{
    writePortfolio(kThreeProjects);
    tearLastRecord(path("work.dbf"));
    // Notes what the controller holds when the message is shown.
    PortfolioController c;
    bool tableOpen = false;
    int listed = -1;
    std::vector<QString> messages;
    // Notes the table state and the list size at the moment the message arrives.
    QObject::connect(&c, &PortfolioController::messageRaised, [&](const QString& text) {
        messages.push_back(text);
        tableOpen = c.table().isOpen();
        listed = c.projects() ? int(c.projects()->size()) : -1;
    });
    ASSERT_TRUE(c.start(path("work.prt")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(tableOpen);
    // The list already holds the two whole records when the message is shown.
    EXPECT_EQ(listed, 2);
}

TEST_F(ControllerTest, ATitleNobodyEditedKeepsItsBytesAndAnEditedOneIsUtf8)
{
    // The title holds a single byte that is not valid UTF-8.
    writePortfolio(kThreeProjects, "[Portfolio]\nTitle=Z\xfcrich\nPeriod=40\nDate=03/07/24\nView=0\n");
    PortfolioController& c = makeController();
    ASSERT_TRUE(c.start(path("work.prt")));
    // The box is given the text and hands the same text back.
    c.editTitle(c.settings().title.text());
    c.save();
    // The text handed back equals the loaded title, so the original byte is written unchanged.
    EXPECT_TRUE(testing_support::readFileBytes(path("work.prt")).contains("\nTitle=Z\xfcrich\n"));

    c.editTitle(QStringLiteral("Z\u00fcrich"));
    c.save();
    // A newly typed text is written as UTF-8, so the same letter takes two bytes.
    EXPECT_TRUE(testing_support::readFileBytes(path("work.prt")).contains("\nTitle=Z\xc3\xbcrich\n"));
}
