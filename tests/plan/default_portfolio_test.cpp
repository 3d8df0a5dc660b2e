// The sample portfolio shipped beside the program: it must open, recalculate and
// look right on the plate at a week's capacity.
#include "plan/project_texts.h"
#include "plan/recalc.h"
#include "data/project_table.h"
#include "text/format_settings.h"
#include "common/test_support.h"
#include "common/format_guards.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using testing_support::readFileBytes;
using testing_support::sourcePath;
using testing_support::writeFileBytes;

TEST(DefaultPortfolio, SampleTableIsBookedButWithinAWeek)
{
    // Pins the decimal point for the texts the recalculation builds, whatever separator the format
    // settings held.
    const testing_support::ScopedDecimalSeparator decimalPoint(QLatin1Char('.'));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The shipped table is copied into a temporary folder, so opening and recalculating it leave
    // the source tree untouched.
    const QByteArray bytes = readFileBytes(sourcePath("defaults/default.dbf"));
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(writeFileBytes(dir.filePath("default.dbf"), bytes));

    ProjectTable table;
    table.open(dir.filePath("default.dbf"));
    ProjectList projects;
    PortfolioFigures figures;
    // A period of 40 hours is the week's capacity; capacityNegative stays false only while the
    // total hours fit within it.
    const FigureTexts texts = recalculatePortfolio(table, 40, projects, figures);

    EXPECT_GE(projects.size(), 5u);
    EXPECT_LE(projects.size(), 7u);
    EXPECT_GT(figures.totalHours, 30.0);
    EXPECT_FALSE(texts.capacityNegative);
    std::set<int> priorities;
    std::set<QString> ids;
    // Identifiers must be braced, upper-case hexadecimal in the 8-4-4-4-12 grouping; lower-case
    // digits fail the match.
    const QRegularExpression guid("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    for (const auto& p : projects) {
        priorities.insert(p.priority);
        const QString id = projectId(table, p);
        ids.insert(id);
        EXPECT_TRUE(guid.match(id).hasMatch()) << id.toStdString();
        EXPECT_FALSE(projectTitle(table, p).isEmpty());
        EXPECT_GE(p.hours, 1.3) << "every strip tall enough for its label";
        EXPECT_GE(p.complexity, 1);
        EXPECT_LE(p.complexity, 3);
        EXPECT_GE(p.stress, 1);
        EXPECT_LE(p.stress, 3);
    }
    // The sample uses exactly three priorities, and the identifier set being as large as the list
    // shows no two projects share one.
    EXPECT_EQ(priorities, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(ids.size(), projects.size());
}

TEST(DefaultPortfolio, SettingsFileHoldsTheFourKeys)
{
    const QString text = QString::fromUtf8(readFileBytes(sourcePath("defaults/default.prt")));
    EXPECT_TRUE(text.startsWith("[Portfolio]\n"));
    EXPECT_TRUE(text.contains("\nPeriod=40\n"));
    EXPECT_TRUE(text.contains("\nDate=12/12/26\n"));
    EXPECT_TRUE(text.contains("\nView=0\n"));
    EXPECT_TRUE(text.contains("\nTitle="));
    // Keys are found by the newline before them, so none may be the first line; lines end in a
    // bare newline, never a carriage return.
    EXPECT_FALSE(text.contains('\r'));
}
