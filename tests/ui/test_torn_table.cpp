// A project table whose header counts more records than the file holds (an append
// cut short by another program or a crash): the window opens it with the whole
// records it finds and says so in the program's modal message box, on every path
// that opens a table.
#include "data/project_table_layout.h"
#include "data/table_builder.h"
#include "modal_answers.h"
#include "test_commands_support.h"
#include "test_startup_support.h"

#include <QMessageBox>

using commands_testing::answerNextFileDialog;
using startup_testing::StartupTest;

namespace {

const char kTwoOfThree[] = ": The table declares 3 records but holds only 2 whole records.";

// Three records in the header, the third cut off in its middle with the end mark.
QByteArray tornTable()
{
    TableBuilder b(projectTableColumns());
    b.record({"1", "Alpha", "1", "1", "", "{00000000-0000-0000-0000-00000000000A}", "10"});
    b.record({"2", "Beta", "2", "2", "", "{00000000-0000-0000-0000-00000000000B}", "5"});
    b.record({"3", "Gamma", "3", "3", "", "{00000000-0000-0000-0000-00000000000C}", "2"});
    const QByteArray whole = b.bytes();
    const int recordLength = int(static_cast<unsigned char>(whole[10])) | int(static_cast<unsigned char>(whole[11])) << 8;
    return whole.left(whole.size() - 1 - recordLength / 2);
}

class TornTable : public StartupTest {
protected:
    void writeTornPortfolio(const QString& name)
    {
        writeFile(name + ".prt", "[Portfolio]\nTitle=Torn\nPeriod=40\nDate=03/07/24\nView=0\n");
        writeFile(name + ".dbf", tornTable());
    }

    // The message for the table beside the portfolio `name`.
    QString twoOfThree(const QString& name) const { return "File " + path(name + ".dbf") + kTwoOfThree; }

    int shownRows(MainWindow& window) { return findByRole(window, role::grid)->model()->rowCount(); }

    // The program's own message box, shown for real and answered from a timer inside
    // its modal loop as a user answers it; notes whether it was modal over the window.
    ScopedMessagePrompt realMessageBox{nullptr};
    int modalBoxes = 0;
    std::vector<int> rowsAtBox; // the rows the list showed behind each box
    MessageBoxAnswerer boxes{[this](QMessageBox& box) {
        if (box.isModal() && QApplication::activeModalWidget() == &box)
            ++modalBoxes;
        rowsAtBox.push_back(mainWindow ? shownRows(*mainWindow) : -1);
        return MessageBoxAnswerer::pressDefault(box);
    }};
};

} // namespace

TEST_F(TornTable, AtStartUpTheWholeRecordsAreShownAfterTheMessage)
{
    writeTornPortfolio("default");
    MainWindow& window = startAndShow();
    EXPECT_EQ(boxes.texts, QStringList{twoOfThree("default")});
    EXPECT_EQ(modalBoxes, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.windowTitle(), "Quillon [" + path("default.prt") + "]");
    EXPECT_EQ(shownRows(window), 2);
    EXPECT_EQ(findByRole(window, role::workload)->text(), "15");
    EXPECT_EQ(window.portfolio().table().rowCount(), 2);
}

TEST_F(TornTable, OpenSaysItAndAWholeTableOpensWithoutAWord)
{
    writeDefaultPortfolio({{1, "Default A", 10}});
    writeTornPortfolio("torn");
    MainWindow& window = startAndShow();
    EXPECT_TRUE(boxes.texts.isEmpty());

    const auto answer = answerNextFileDialog(folder, "torn.prt");
    findByRole(window, role::open)->trigger();
    ASSERT_TRUE(answer->seen);
    ASSERT_FALSE(answer->stayedOpen);
    EXPECT_EQ(boxes.texts, QStringList{twoOfThree("torn")});
    EXPECT_EQ(modalBoxes, 1);
    EXPECT_EQ(window.windowTitle(), "Quillon [" + path("torn.prt") + "]");
    EXPECT_EQ(shownRows(window), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TornTable, NewPortfolioSaysItBeforeTheDefaultTableIsEmptied)
{
    writeTornPortfolio("default");
    MainWindow& window = startAndShow();
    ASSERT_EQ(boxes.texts.size(), 1);

    findByRole(window, role::newPortfolio)->trigger();
    EXPECT_EQ(boxes.texts, (QStringList{twoOfThree("default"), twoOfThree("default")}));
    EXPECT_EQ(modalBoxes, 2);
    EXPECT_EQ(rowsAtBox.back(), 2);
    EXPECT_EQ(shownRows(window), 0);
    EXPECT_TRUE(window.portfolio().table().isEmpty());
    EXPECT_TRUE(errors.empty());
    // Emptied, the table counts what it holds: it opens again without a word.
    findByRole(window, role::newPortfolio)->trigger();
    EXPECT_EQ(boxes.texts.size(), 2);
}
