// The project list as tab-separated text over a real table: the exact bytes, the
// number forms, empty values, unescaped line breaks, the rows read and the errors.
#include "plan/project_list_text.h"
#include "plan/project_list_columns.h"

#include "data/project_table.h"
#include "text/format_settings.h"
#include "common/project_rows.h"
#include "common/format_guards.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::ProjectRow;
using testing_support::writeProjectTable;

namespace {

// Every title, the last included, is followed by a tab before the line feed; the data rows below
// end the same way.
const QByteArray kHeader = "Priority\tProject Title\tLevel of Effort (hours)\tComplexity Factor\tStress Level\tNotes\t\n";

class ListText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Pins the decimal point to '.' so the expected bytes do not depend on the machine's locale;
    // the hours test sets its own separator for each pass.
    testing_support::ScopedDecimalSeparator decimalPoint{QLatin1Char('.')};

    void open(const std::vector<ProjectRow>& rows)
    {
        // An ASSERT inside this helper returns from the helper only, not from the calling test.
        ASSERT_TRUE(writeProjectTable(dir.filePath("projects.dbf"), rows));
        table.open(dir.filePath("projects.dbf"));
    }

    QByteArray text() { return projectListText(table).toUtf8(); }

    QTemporaryDir dir;
    ProjectTable table;
};

ProjectRow row(int priority, const QString& title, double hours, int compl_, int stress, const QString& notes)
{
    ProjectRow r;
    r.priority = priority;
    r.title = title;
    r.hours = hours;
    r.complexity = compl_;
    r.stress = stress;
    r.notes = notes;
    return r;
}

TEST_F(ListText, WorkedExampleByteForByte)
{
    // Priority 1 becomes "High" and 3 becomes "Low"; 8 hours give "8" with no fraction, and empty
    // notes leave nothing between their tabs.
    open({row(1, "Kitchen shelves", 12.5, 2, 3, ""), row(3, "Tax return", 8, 1, 1, "before May")});
    EXPECT_EQ(text(), kHeader + "High\tKitchen shelves\t12.5\t2\t3\t\t\n"
                                "Low\tTax return\t8\t1\t1\tbefore May\t\n");
}

TEST_F(ListText, EmptyTableGivesTheHeaderLineOnly)
{
    open({});
    EXPECT_EQ(text(), kHeader);
}

TEST_F(ListText, HoursInTheGeneralFormWithTheLocaleSeparator)
{
    struct Case {
        double hours;
        char separator;
        const char* expected;
    };
    const Case cases[] = {
        {8, '.', "8"},        {0.5, '.', "0.5"},   {7.26, '.', "7.26"}, {12.5, ',', "12,5"},
        {-1.5, '.', "-1.5"},  {0, '.', "0"},       {1234.25, ',', "1234,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        table.close();
        // Made before open and text, and kept only for this pass; 1234.25 with ',' gives
        // "1234,25", with no digit grouping.
        const testing_support::ScopedDecimalSeparator separator(QLatin1Char(c.separator));
        open({row(2, "P", c.hours, 1, 1, "")});
        EXPECT_EQ(text(), kHeader + "Medium\tP\t" + QByteArray(c.expected) + "\t1\t1\t\t\n");
    }
}

TEST_F(ListText, MissingValuesAndUnknownPrioritiesAreEmpty)
{
    // Priority 7 is outside 1 to 3, so its field is empty, like a reset priority; reset hours give
    // an empty field, not "0".
    ProjectRow noHours = row(7, "No hours", 0, 2, 2, "n");
    noHours.hours.reset();
    ProjectRow noPriority = row(1, "No priority", 3, 1, 1, "");
    noPriority.priority.reset();
    open({noHours, noPriority});
    EXPECT_EQ(text(), kHeader + "\tNo hours\t\t2\t2\tn\t\n"
                                "\tNo priority\t3\t1\t1\t\t\n");

    // Complexity and stress without a value.
    table.setCurrentRow(0);
    // The edit goes through the table: beginChange, the two cleared values, then submit, which
    // stores them before the text is read again.
    table.beginChange();
    table.clearValue(ProjectColumn::Complexity);
    table.clearValue(ProjectColumn::Stress);
    table.submit();
    EXPECT_EQ(text(), kHeader + "\tNo hours\t\t\t\tn\t\n"
                                "\tNo priority\t3\t1\t1\t\t\n");
}

TEST_F(ListText, LineBreaksAndTabsInValuesGoInUnchanged)
{
    // Tabs, LF and CRLF inside values are copied with no quoting or escaping, so they split the
    // output's columns and lines.
    open({row(1, "Tab\there", 1, 1, 1, "first line\nsecond line"), row(2, "Next", 2, 1, 1, "crlf\r\nend")});
    EXPECT_EQ(text(), kHeader + "High\tTab\there\t1\t1\t1\tfirst line\nsecond line\t\n"
                                "Medium\tNext\t2\t1\t1\tcrlf\r\nend\t\n");
}

// Settling a pending record first and leaving the last row current are the
// controller's steps around the text (tests/controller).
TEST_F(ListText, ReadsTheStoredRowsAndMovesNothing)
{
    open({row(1, "A", 1, 1, 1, ""), row(2, "B", 1, 1, 1, ""), row(3, "C", 1, 1, 1, "")});
    // The unsubmitted title is not in the text, which shows the stored "B"; the current row and
    // the pending state are left as they were.
    table.setCurrentRow(1);
    table.beginChange();
    table.setText(ProjectColumn::Title, "changed");
    EXPECT_EQ(text(), kHeader + "High\tA\t1\t1\t1\t\t\nMedium\tB\t1\t1\t1\t\t\nLow\tC\t1\t1\t1\t\t\n");
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(table.pending(), ProjectTable::Pending::Change);
    table.revert();
}

TEST_F(ListText, TheHeaderIsTheListsColumnTitles)
{
    QByteArray header;
    for (const ListColumn& column : kProjectListColumns)
        header += QByteArray(column.title) + '\t';
    EXPECT_EQ(header + '\n', kHeader);
}

TEST_F(ListText, AClosedTableIsRefused)
{
    try {
        // The table was never opened; an exception of any other type escapes the try, and gtest
        // then fails the test.
        projectListText(table);
        FAIL() << "no error";
    } catch (const DataSetError& error) {
        EXPECT_EQ(error.message(), QString::fromLatin1(kInactiveDataSetMessage));
    }
}

} // namespace
