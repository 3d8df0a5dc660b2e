// File, "Copy to Clipboard" through the main window's menu: the text on the
// system clipboard, the confirmation, the record left current, and the errors
// that leave the clipboard alone.
#include "test_editing_fixture.h"
#include "test_startup_support.h"
#include "modal_answers.h"

#include "ui/project_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;
using startup_testing::StartupTest;

namespace {

// The confirmation expected once the list is on the clipboard.
const QString kCopied = QStringLiteral("Project List has been copied to Clipboard");
// Every column, the last one too, is followed by a tab, and the line ends with a newline. Every
// record line below has the same form.
const QByteArray kHeader =
    "Priority\tProject Title\tLevel of Effort (hours)\tComplexity Factor\tStress Level\tNotes\t\n";
const QString kFormerContent = QStringLiteral("what the clipboard held before");

QByteArray clipboardBytes()
{
    return QApplication::clipboard()->text().toUtf8();
}

class ClipboardCommand : public ::testing::Test {
protected:
    explicit ClipboardCommand(const std::vector<ProjectRow>& rows) : program(rows)
    {
        // Putting known text on the clipboard lets the failing cases show that copying left it
        // alone.
        QApplication::clipboard()->setText(kFormerContent);
    }
    // Runs the command through the main window's action, as the menu does.
    void copy() { findByRole(program.main(), role::copyToClipboard)->trigger(); }

    ProgramFixture program;
};

class WorkedExample : public ClipboardCommand {
protected:
    // The first row is High, 12.5 hours, no notes, complexity 2, stress 3. The second is Low, 8
    // hours, notes "before May", complexity 1, stress 1.
    WorkedExample()
        : ClipboardCommand({{1, "Kitchen shelves", 12.5, "", 2, 3}, {3, "Tax return", 8, "before May", 1, 1}})
    {
    }
};

class EmptyPortfolio : public ClipboardCommand {
protected:
    EmptyPortfolio() : ClipboardCommand({}) {}
};

class ClipboardWithoutTable : public StartupTest {};

} // namespace

TEST_F(WorkedExample, TheClipboardHoldsTheListAndTheUserIsToldSo)
{
    // The text is on the clipboard by the time the message shows.
    QByteArray atMessage;
    {
        // The real message box, answered from a timer as a user answers it.
        const ScopedMessagePrompt realMessageBox{nullptr};
        // Reads the clipboard when the box is found, before pressing a button, to prove the text
        // was set before the message appeared.
        MessageBoxAnswerer boxes{[&](QMessageBox& box) {
            atMessage = clipboardBytes();
            return MessageBoxAnswerer::pressDefault(box);
        }};
        copy();
        // The real box bypasses the recording prompt, so its texts are added to the program's
        // messages by hand.
        program.messages.insert(program.messages.end(), boxes.texts.begin(), boxes.texts.end());
    }

    // Hours go out in their general form, 12.5 and 8, not the list's 8.0. Empty notes leave two
    // tabs in a row.
    const QByteArray expected = kHeader + "High\tKitchen shelves\t12.5\t2\t3\t\t\n"
                                          "Low\tTax return\t8\t1\t1\tbefore May\t\n";
    EXPECT_EQ(clipboardBytes(), expected);
    EXPECT_EQ(atMessage, expected);
    EXPECT_EQ(program.messages, std::vector<QString>{kCopied});
    EXPECT_TRUE(program.errors.empty());
    // The list keeps its own display of the hours.
    EXPECT_EQ(findByRole(program.main(), role::grid)->model()->index(1, 2).data().toString(), "8.0");
}

TEST_F(WorkedExample, TheLastRecordIsCurrentAfterwards)
{
    ProjectGrid* grid = findByRole(program.main(), role::grid);
    // The list page is shown so the grid has the geometry that the click needs.
    findByRole(program.main(), role::pages)->setCurrentWidget(findByRole(program.main(), role::listTab));
    QCoreApplication::processEvents();
    // Clicking the title cell of row 0 makes it current before the copy.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    ASSERT_EQ(program.table().currentRow(), 0);

    copy();
    QCoreApplication::processEvents();

    // After the copy the last record is current, in the table and in the grid.
    EXPECT_EQ(program.table().currentRow(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(program.table().currentRecord().text(ProjectColumn::Title), "Tax return");
    // Change acts on it.
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Tax return");
        pressCancel(d);
    });
    // The Change button opens the dialog on that current record.
    QTest::mouseClick(findByRole(program.main(), role::changeButton), Qt::LeftButton);
    EXPECT_EQ(program.dialogShows(), 1);
}

TEST_F(EmptyPortfolio, TheClipboardHoldsTheHeaderLineOnly)
{
    copy();
    // With no records only the header goes out, and the confirmation still shows.
    EXPECT_EQ(clipboardBytes(), kHeader);
    EXPECT_EQ(program.messages, std::vector<QString>{kCopied});
}

TEST_F(WorkedExample, APendingRecordWithInvalidHoursStopsTheCopy)
{
    // OK in the New dialog fails on "1..2" and leaves the new record pending as an insert.
    program.whenDialogShows([](ProjectDialog& d) {
        QTest::keyClicks(findByRole(d, role::title), "Pending");
        findByRole(d, role::hours)->selectAll();
        QTest::keyClicks(findByRole(d, role::hours), "1..2");
        pressOk(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
    ASSERT_EQ(program.errors.size(), 1u);
    ASSERT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    // Clears the counts so that only what the copy reports is checked.
    program.resetCounters();

    copy();

    // The copy first tries to post the pending record. It fails with the same error, shows no
    // confirmation, leaves the clipboard and the file as they were and keeps the insert pending.
    EXPECT_EQ(program.errors, std::vector<QString>{"\"1..2\" is not a valid float"});
    EXPECT_TRUE(program.messages.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), kFormerContent);
    EXPECT_EQ(program.table().pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Kitchen shelves", "Tax return"}));
}

TEST_F(WorkedExample, APendingValidChangeIsPostedAndCopied)
{
    ProjectTable& table = program.table();
    table.setCurrentRow(0);
    // A change begun on the table directly, with no dialog.
    table.beginChange();
    table.setText(ProjectColumn::Title, "Garage shelves");

    copy();

    EXPECT_TRUE(program.errors.empty());
    EXPECT_EQ(table.pending(), ProjectTable::Pending::None);
    // The copy posts the pending change first, so both the file and the clipboard hold the new
    // title.
    EXPECT_EQ(program.storedTitles(), (QStringList{"Garage shelves", "Tax return"}));
    EXPECT_TRUE(clipboardBytes().contains("High\tGarage shelves\t12.5\t2\t3\t\t\n"));
    EXPECT_EQ(program.messages, std::vector<QString>{kCopied});
}

TEST_F(ClipboardWithoutTable, CopyChangesNothing)
{
    // This portfolio names no table. Its load is refused with one message, and no table is open.
    writeFile("default.prt", "[Portfolio]\nTitle=No table\nPeriod=40\nView=0\n");
    MainWindow& window = startAndShow();
    ASSERT_EQ(messages.size(), 1u);   // the refused load
    messages.clear();
    QApplication::clipboard()->setText(kFormerContent);

    findByRole(window, role::copyToClipboard)->trigger();

    // With no table open the copy fails with the table's error and leaves the clipboard as it was.
    EXPECT_EQ(errors, std::vector<QString>{"Operation cannot be performed on an inactive dataset"});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), kFormerContent);
}
