// The recalculation over a real project table: the walk, the figures and their
// texts, the order of the list and what an error leaves behind.
#include "plan/recalc.h"
#include "plan/project_texts.h"
#include "data/project_table.h"
#include "text/format_settings.h"
#include "common/project_rows.h"
#include "common/format_guards.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>


using testing_support::ProjectRow;
using testing_support::writeProjectTable;

namespace {

// Each test writes rows to a table file in its own temporary folder and recalculates into the
// fixture's list and figures, which persist between recalc calls.
class Recalc : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ProjectTable table;
    ProjectList projects;
    PortfolioFigures figures;

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Keeps the decimal point at '.' for every test unless one sets its own guard over it.
    testing_support::ScopedDecimalSeparator decimalPoint{QLatin1Char('.')};

    void open(const std::vector<ProjectRow>& rows)
    {
        const QString path = dir.filePath("projects.dbf");
        ASSERT_TRUE(writeProjectTable(path, rows));
        // Tests that open more than once close the table first, as the case loops do.
        table.open(path);
    }

    FigureTexts recalc(int period = 40) { return recalculatePortfolio(table, period, projects, figures); }
};

// Rows keep the default priority, so the recalculated list stays in table order.
std::vector<ProjectRow> rowsWithHours(std::initializer_list<double> hours)
{
    std::vector<ProjectRow> rows;
    for (double h : hours) {
        ProjectRow r;
        r.hours = h;
        rows.push_back(r);
    }
    return rows;
}

} // namespace

TEST_F(Recalc, FiguresAndTheirTexts)
{
    struct Case {
        std::initializer_list<double> hours;
        int period;
        const char* workLoad;
        const char* capacity;
        bool negative;
    };
    // For 52.6 hours in 40: (40 - 52.6) / 40 * 100 = -31.5; for 8 + 4.5 + 0.25 = 12.75 in 160 the
    // free share is about 92.03, shown as 92% without a trailing zero.
    const Case cases[] = {
        {{}, 40, "0", "100%", false},
        {{40}, 40, "40", "0%", false},           // zero is green
        {{40.01}, 40, "40", "-0%", true},        // about -0.025
        {{52.6}, 40, "52.6", "-31.5%", true},
        {{52.58}, 40, "52.6", "-31.4%", true},   // -31.45 held just above, in magnitude below, the half
        {{12.25}, 40, "12.3", "69.4%", false},
        {{8, 4.5, 0.25}, 160, "12.8", "92%", false},
        {{10, -4}, 40, "6", "85%", false},       // negative hours lower the total
        {{1234.5}, 10000, "1234.5", "87.7%", false},
    };
    for (const Case& c : cases) {
        table.close();
        open(rowsWithHours(c.hours));
        const FigureTexts texts = recalc(c.period);
        EXPECT_EQ(texts.workLoad, c.workLoad) << c.workLoad;
        EXPECT_EQ(texts.capacity, c.capacity) << c.capacity;
        EXPECT_EQ(texts.capacityNegative, c.negative) << c.capacity;
        // The capacity figure is the period itself whenever the period is within its limits.
        EXPECT_EQ(figures.capacity, c.period);
        EXPECT_EQ(projects.size(), c.hours.size());
    }
}

TEST_F(Recalc, SumAndPercentageUseExtendedPrecision)
{
    open(rowsWithHours({40.01}));
    recalc(40);
    EXPECT_EQ(figures.totalHours, 40.01);
    // The expected value is computed in long double and only then rounded to double, so a sum and
    // percentage done in plain double can differ from it in the last bit.
    const long double expected = (40.0L - 40.01) / 40.0L * 100.0L;
    EXPECT_EQ(figures.freePercent, static_cast<double>(expected));
    EXPECT_LT(figures.freePercent, 0.0);
    EXPECT_GT(figures.freePercent, -0.026);
}

TEST_F(Recalc, EmptyTableGivesFullCapacity)
{
    open({});
    // A stale total is planted to show the recalculation resets it rather than adding to it.
    figures.totalHours = 12;
    const FigureTexts texts = recalc(40);
    EXPECT_TRUE(projects.empty());
    EXPECT_EQ(figures.totalHours, 0.0);
    EXPECT_EQ(figures.freePercent, 100.0);
    EXPECT_EQ(texts.workLoad, "0");
    EXPECT_EQ(texts.capacity, "100%");
    EXPECT_FALSE(texts.capacityNegative);
    // An empty table has no current row.
    EXPECT_EQ(table.currentRow(), -1);
}

TEST_F(Recalc, ListCopiesTheNumbersAndTheTextsAreReadByRow)
{
    std::vector<ProjectRow> rows(4);
    const int priorities[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        rows[i].priority = priorities[i];
        rows[i].title = QString::fromUtf8("Projekt Nr. %1 – Ölfeld").arg(i);
        rows[i].hours = 1.5 + i;
        rows[i].complexity = 1 + i % 3;
        rows[i].stress = 3 - i % 3;
        rows[i].notes = QString("note %1").arg(i);
        rows[i].id = QString("{6F9619FF-8B86-D011-B42D-00C04FC964F%1}").arg(i);
    }
    open(rows);
    recalc();
    ASSERT_EQ(projects.size(), 4u);
    // Priorities 3, 1, 2, 1 list rows 1, 3, 2, 0, so the last entry is row 0 with 1.5 hours,
    // complexity 1 and stress 3.
    const Project& low = projects[3];
    EXPECT_EQ(low.row, 0);
    EXPECT_EQ(low.priority, 3);
    EXPECT_EQ(low.hours, 1.5);
    EXPECT_EQ(low.complexity, 1);
    EXPECT_EQ(low.stress, 3);
    EXPECT_EQ(projectId(table, low), "{6F9619FF-8B86-D011-B42D-00C04FC964F0}");
    EXPECT_EQ(projectTitle(table, low), QString::fromUtf8("Projekt Nr. 0 – Ölfeld"));
    EXPECT_EQ(table.record(low.row).text(ProjectColumn::Notes), "note 0");
    EXPECT_EQ(figures.totalHours, 1.5 + 2.5 + 3.5 + 4.5);
}

TEST_F(Recalc, ListIsInAscendingPriorityWithTableOrderKeptWithinEach)
{
    struct Case {
        const char* name;
        std::vector<std::optional<int>> priorities; // in table order
        std::vector<int> rows;                      // expected list, as table rows
    };
    // In the third case the list is -2 (row 2), 0 (rows 1 and 4), 1 (row 7), 2 (row 3), 5 (rows 0
    // and 6), 7 (row 5).
    const Case cases[] = {
        {"High, Medium and Low", {3, 1, 2, 1}, {1, 3, 2, 0}},
        {"one priority only", {2, 2, 2}, {0, 1, 2}},
        {"other priorities by value", {5, 0, -2, 2, 0, 7, 5, 1}, {2, 1, 4, 7, 3, 0, 6, 5}},
        {"no priority reads as 0, before High", {1, std::nullopt, 3, std::nullopt}, {1, 3, 0, 2}},
        {"no records", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProjectRow> rows(c.priorities.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].priority = c.priorities[i];
        table.close();
        open(rows);
        recalc();
        std::vector<int> listed;
        for (const Project& p : projects)
            listed.push_back(p.row);
        EXPECT_EQ(listed, c.rows);
    }
}

// Settling a pending record first and leaving the last row current are the
// controller's steps around the recalculation (tests/controller).
TEST_F(Recalc, ReadsTheStoredRowsAndMovesNothing)
{
    open(rowsWithHours({1, 2, 3}));
    // A pending edit of row 1 to 20 hours is left open; the recalculation reads 1 + 2 + 3 = 6 from
    // the stored rows and neither settles nor moves it.
    table.setCurrentRow(1);
    table.beginChange();
    table.setNumber(ProjectColumn::Hours, 20);
    recalc();
    EXPECT_EQ(table.pending(), ProjectTable::Pending::Change);
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(figures.totalHours, 6.0); // the stored hours
    table.revert();
}

TEST_F(Recalc, ColumnsWithoutValueReadAsZero)
{
    std::vector<ProjectRow> rows(3);
    rows[0].priority = 2;
    rows[0].hours = 5;
    rows[1].priority = std::nullopt; // no priority: 0, before High
    rows[1].hours = 3;
    rows[2].priority = 1;
    rows[2].hours = std::nullopt;    // no hours: adds nothing
    open(rows);
    // Ordering puts the missing priority, read as 0, before priorities 1 and 2; the missing hours
    // add 0, so the total is 5 + 3 = 8.
    const FigureTexts texts = recalc();
    ASSERT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[0].priority, 0);
    EXPECT_EQ(projects[0].hours, 3.0);
    EXPECT_EQ(projects[1].priority, 1);
    EXPECT_EQ(projects[1].hours, 0.0);
    EXPECT_EQ(figures.totalHours, 8.0);
    EXPECT_EQ(texts.workLoad, "8");
}

TEST_F(Recalc, RebuildsTheWholeListFromTheTable)
{
    open(rowsWithHours({5, 6}));
    recalc();
    for (Project& p : projects) {
        p.row = 99;
        p.hours = 99;
    }
    // Changed rows and an extra entry are all discarded; the second recalculation yields exactly
    // the two table rows again.
    projects.push_back(Project{});
    recalc();
    ASSERT_EQ(projects.size(), 2u);
    for (const Project& p : projects) {
        EXPECT_NE(p.row, 99);
        EXPECT_NE(p.hours, 99.0);
    }
}

TEST_F(Recalc, DeletedRecordsAreNotCounted)
{
    std::vector<ProjectRow> rows = rowsWithHours({3, 4, 5});
    // Row 1 is marked deleted, leaving 3 + 5 = 8 hours over two projects.
    rows[1].deleted = true;
    open(rows);
    recalc();
    EXPECT_EQ(projects.size(), 2u);
    EXPECT_EQ(figures.totalHours, 8.0);
}

TEST_F(Recalc, ClosedTableStopsAfterEmptyingTheList)
{
    open(rowsWithHours({5, 30}));
    // 35 hours in 40 leave (40 - 35) / 40 * 100 = 12.5 percent free.
    const FigureTexts first = recalc(40);
    ASSERT_EQ(figures.freePercent, 12.5);
    table.close();
    try {
        // The closed table throws from the recalculation after the list and total are cleared,
        // while capacity and free percent keep their earlier values although the new period was
        // 160.
        recalc(160);
        FAIL() << "no error";
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Operation cannot be performed on an inactive dataset");
    }
    EXPECT_TRUE(projects.empty());
    EXPECT_EQ(figures.totalHours, 0.0);
    EXPECT_EQ(figures.capacity, 40.0);      // untouched
    EXPECT_EQ(figures.freePercent, 12.5);
    EXPECT_EQ(first.capacity, "12.5%");
}

TEST_F(Recalc, PeriodOutsideItsLimitsIsHeldInside)
{
    // The period box never gives such values; held here so that nothing divides by 0.
    open(rowsWithHours({2}));
    // A period of 0 is raised to 1, so 2 hours give (1 - 2) / 1 * 100 = -100; 20000 is lowered to
    // 10000.
    recalc(0);
    EXPECT_EQ(figures.capacity, 1.0);
    EXPECT_EQ(figures.freePercent, -100.0);
    recalc(20000);
    EXPECT_EQ(figures.capacity, 10000.0);
}

TEST_F(Recalc, DecimalSeparatorComesFromTheFormatSettings)
{
    // This guard sets a comma over the fixture's point for this test only.
    const testing_support::ScopedDecimalSeparator comma(QLatin1Char(','));
    open(rowsWithHours({52.6}));
    const FigureTexts texts = recalc(40);
    EXPECT_EQ(texts.workLoad, "52,6");
    EXPECT_EQ(texts.capacity, "-31,5%");
}
