// The project list as tab-separated text over a real table: the exact bytes, the
// number forms, empty values, unescaped line breaks, the walk and its errors.
#include "plan/project_list_text.h"

#include "data/dataset.h"
#include "text/format_settings.h"
#include "project_table_fixture.h"
#include "common/format_guards.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using plan_test::ProjectRow;
using plan_test::writeProjectTable;

namespace {

const QStringList kTitles{"Priority",          "Project Title", "Level of Effort (hours)",
                          "Complexity Factor", "Stress Level",  "Notes"};
const QByteArray kHeader = "Priority\tProject Title\tLevel of Effort (hours)\tComplexity Factor\tStress Level\tNotes\t\n";

class ListText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setupProjectTable(table);
    }

    testing_support::ScopedDecimalSeparator decimalPoint{QLatin1Char('.')};

    void open(const std::vector<ProjectRow>& rows)
    {
        ASSERT_TRUE(writeProjectTable(dir.filePath("projects.dbf"), rows));
        table.setTableName(dir.filePath("projects.dbf"));
        table.open();
    }

    QByteArray text() { return projectListText(table, kTitles).toUtf8(); }

    QTemporaryDir dir;
    DataSet table;
};

ProjectRow row(int priority, const QString& title, double hours, int compl_, int stress, const QString& notes)
{
    ProjectRow r;
    r.priority = priority;
    r.title = title;
    r.hours = hours;
    r.compl_ = compl_;
    r.stress = stress;
    r.notes = notes;
    return r;
}

TEST_F(ListText, WorkedExampleByteForByte)
{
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
        const testing_support::ScopedDecimalSeparator separator(QLatin1Char(c.separator));
        open({row(2, "P", c.hours, 1, 1, "")});
        EXPECT_EQ(text(), kHeader + "Medium\tP\t" + QByteArray(c.expected) + "\t1\t1\t\t\n");
    }
}

TEST_F(ListText, MissingValuesAndUnknownPrioritiesAreEmpty)
{
    ProjectRow noHours = row(7, "No hours", 0, 2, 2, "n");
    noHours.hours.reset();
    ProjectRow noPriority = row(1, "No priority", 3, 1, 1, "");
    noPriority.priority.reset();
    open({noHours, noPriority});
    EXPECT_EQ(text(), kHeader + "\tNo hours\t\t2\t2\tn\t\n"
                                "\tNo priority\t3\t1\t1\t\t\n");

    // Complexity and stress without a value.
    table.first();
    table.edit();
    table.fieldByName("COMPL").clear();
    table.fieldByName("STRESS").clear();
    table.post();
    EXPECT_EQ(text(), kHeader + "\tNo hours\t\t\t\tn\t\n"
                                "\tNo priority\t3\t1\t1\t\t\n");
}

TEST_F(ListText, LineBreaksAndTabsInValuesGoInUnchanged)
{
    open({row(1, "Tab\there", 1, 1, 1, "first line\nsecond line"), row(2, "Next", 2, 1, 1, "crlf\r\nend")});
    EXPECT_EQ(text(), kHeader + "High\tTab\there\t1\t1\t1\tfirst line\nsecond line\t\n"
                                "Medium\tNext\t2\t1\t1\tcrlf\r\nend\t\n");
}

TEST_F(ListText, TheWalkLeavesTheLastRecordCurrent)
{
    open({row(1, "A", 1, 1, 1, ""), row(2, "B", 1, 1, 1, ""), row(3, "C", 1, 1, 1, "")});
    table.first();
    ASSERT_EQ(table.recNo(), 0);
    text();
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.fieldByName("TITLE").asString(), "C");
}

TEST_F(ListText, APendingChangeIsPostedBeforeTheWalk)
{
    open({row(1, "A", 1, 1, 1, "")});
    table.append();
    table.fieldByName("TITLE").setAsString("Added");
    EXPECT_EQ(text(), kHeader + "High\tA\t1\t1\t1\t\t\nHigh\tAdded\t8\t1\t1\t\t\n");
    EXPECT_EQ(table.state(), DataSetState::dsBrowse);
}

TEST_F(ListText, AClosedTableIsRefused)
{
    try {
        projectListText(table, kTitles);
        FAIL() << "no error";
    } catch (const DataSetError& error) {
        EXPECT_EQ(error.message(), QString::fromLatin1(kInactiveDataSetMessage));
    }
}

TEST_F(ListText, ARecordThatCannotBePostedStopsTheWalk)
{
    open({row(1, "A", 1, 1, 1, "")});
    table.append();
    table.onUpdateRecord = [](DataSet&) { throw DataSetError(QStringLiteral("\"x\" is not a valid float")); };
    EXPECT_THROW(projectListText(table, kTitles), DataSetError);
    EXPECT_EQ(table.state(), DataSetState::dsInsert);
}

} // namespace
