// The project table as the report's data source.
#include "data/project_table.h"
#include "report/report.h"
#include "report/report_data_source.h"
#include "report/report_preview.h"

#include "common/project_rows.h"
#include "common/test_support.h"
#include "report/report_fixtures.h"

#include <KReportRenderObjects>

#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

// Each test gets a newly written five-row project table in a temporary folder, opened with row 0
// current, and a report whose picture drawer forwards to `plate`. `plate` is declared before
// `report`, so it exists when the lambda is built. The lambda reads it at every call, so a test
// may assign it after construction. While it is empty, pictures draw nothing.
class ReportTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("projects.dbf");
        // Priorities out of order: the report follows the table, not the plate's order.
        ASSERT_TRUE(testing_support::writeProjectTable(path, {{3, "Low one", 2.25, "n1"}, {1, "High one", 8, "n2"},
                                                              {2, "Medium one", 7.5, "n3"}, {1, "High two", 0, "n4"},
                                                              {9, "Odd one", 12.05, "n5"}}));
        table.open(path);
        // Later tests check that a report pass leaves the table at row 0, so this start row is
        // their baseline.
        ASSERT_EQ(table.currentRow(), 0);
    }

    // A detail section with one field per column, in the table's column order.
    QByteArray everyColumnTemplate()
    {
        QString detail;
        int x = 0;
        // Each column gets a field 90 wide, each one 95 further right than the last, so eight
        // columns start at 0, 95, … 665. These rising left edges are what let rowsOf return the
        // texts in column order. Item names are the lowercased column names; the fields use the
        // names as the table has them.
        for (const ProjectColumnSpec& column : kProjectColumns) {
            const QString name = QString::fromLatin1(column.name);
            detail += fieldItem(name.toLower(), name, x, 0, 90);
            x += 95;
        }
        // Header and footer are empty, so every text on a prepared page comes from the detail
        // section.
        return makeTemplate({}, detail, {});
    }

    QTemporaryDir dir;
    ProjectTable table;
    // What the report draws into its pictures; a test may set it.
    PlateDrawer plate;
    PortfolioReport report{[this](QPainter& painter, QSize size, bool first) {
        if (plate)
            plate(painter, size, first);
    }};
};

// The texts of a prepared page, row by row (outputs sharing a top edge), each row
// from left to right.
QVector<QStringList> rowsOf(const ORODocument& doc)
{
    // Keyed by top edge, then left edge. std::map sorts both ascending, so rows come out top to
    // bottom and cells left to right. Texts form one row only when their tops are exactly equal,
    // and a second text at the same top and left replaces the first.
    std::map<double, std::map<double, QString>> cells;
    // Only the first page is read; the callers first check that there is exactly one page.
    const OROPage* page = doc.page(0);
    for (int i = 0; i < page->primitiveCount(); ++i) {
        // Non-text primitives, such as pictures, are skipped.
        if (auto* text = dynamic_cast<const OROTextBox*>(page->primitive(i)))
            cells[text->position().y()][text->position().x()] = text->text();
    }
    QVector<QStringList> rows;
    for (const auto& [top, row] : cells) {
        rows.append(QStringList());
        for (const auto& [left, text] : row)
            rows.last() << text;
    }
    return rows;
}

} // namespace

TEST_F(ReportTable, OneDetailRowPerRecordInTableOrderWithEveryColumn)
{
    const QString path = dir.filePath("default.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(path, everyColumnTemplate()));
    report.loadTemplate(path);
    // The pass is shared with the source, so after preparing the test can read the last row the
    // source visited.
    const auto pass = std::make_shared<ProjectTableReportSource::Pass>();
    report.prepare(std::make_unique<ProjectTableReportSource>(&table, ProjectTableReportSource::Walk::Records, pass));
    ASSERT_EQ(report.preparedPageCount(), 1);

    const QVector<QStringList> rows = rowsOf(*report.preparedDocument());
    ASSERT_EQ(rows.size(), 5);
    // Column order of the table: PRIORITY TITLE COMPL STRESS NOTES ID PRIORITY_NAME HOURS.
    struct Expected {
        const char* priority;
        const char* title;
        const char* priorityName;
        const char* hours;
    };
    // Hours appear with one decimal place: 2.25 shows as "2.3", 8 as "8.0", 0 as "0.0" and 12.05
    // as "12.1". Priority 9 has no priority name, so that cell is an empty string.
    const Expected expected[] = {{"3", "Low one", "Low", "2.3"},
                                 {"1", "High one", "High", "8.0"},
                                 {"2", "Medium one", "Medium", "7.5"},
                                 {"1", "High two", "High", "0.0"},
                                 {"9", "Odd one", "", "12.1"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QStringList& row = rows[i];
        ASSERT_EQ(row.size(), 8) << row.join('|').toStdString();
        EXPECT_EQ(row[0], expected[i].priority);
        EXPECT_EQ(row[1], expected[i].title);
        EXPECT_EQ(row[2], "1"); // COMPL of a new record
        // STRESS of each record here reads "1", like COMPL.
        EXPECT_EQ(row[3], "1");
        EXPECT_EQ(row[4], QStringLiteral("n%1").arg(i + 1));
        EXPECT_EQ(row[5].size(), 38); // the identifier
        EXPECT_EQ(row[6], expected[i].priorityName);
        EXPECT_EQ(row[7], expected[i].hours); // as the project list shows it
    }
    // The pass reads the rows without moving the table, and tells where it ended
    // (the print command makes that row current).
    EXPECT_EQ(table.currentRow(), 0);
    // lastRow is 4, the index of the fifth and last record, even though the table itself stayed at
    // row 0.
    EXPECT_EQ(pass->lastRow, 4);
}

TEST_F(ReportTable, PictureInTheDetailGivesOnePlatePerRecord)
{
    const QString path = dir.filePath("default.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(
        path, makeTemplate({}, fieldItem("t", "TITLE", 0, 0, 100) + imageItem("p", 120, 0, 30, 30), {})));
    report.loadTemplate(path);
    int plates = 0;
    // The drawer only counts its calls. With one picture item in the detail section, each of the
    // five records draws it once.
    plate = [&](QPainter&, QSize, bool) { ++plates; };
    // The source is built with only the table; five plates show it still walks every record.
    report.prepare(std::make_unique<ProjectTableReportSource>(&table));
    EXPECT_EQ(plates, 5);
}

TEST_F(ReportTable, SourceReadsTheRowsInTableOrderWithoutMovingTheTable)
{
    ProjectTableReportSource source(&table);
    EXPECT_EQ(source.fieldNames(),
              (QStringList{"PRIORITY", "TITLE", "COMPL", "STRESS", "NOTES", "ID", "PRIORITY_NAME", "HOURS"}));
    // recordCount is known before open() and before any move.
    EXPECT_EQ(source.recordCount(), 5);
    ASSERT_TRUE(source.open());
    ASSERT_TRUE(source.moveFirst());
    QStringList titles;
    // moveFirst already placed the source on row 0. The loop ends when moveNext returns false on
    // the last row, and that failed move leaves the position at 4, not past the end.
    do {
        titles << source.value("TITLE").toString();
    } while (source.moveNext());
    EXPECT_EQ(titles, (QStringList{"Low one", "High one", "Medium one", "High two", "Odd one"}));
    EXPECT_EQ(source.at(), 4);
    // A value can be fetched by field number as well as by name. HOURS of the last row gives the
    // one-decimal text "12.1".
    EXPECT_EQ(source.value(source.fieldNumber("HOURS")).toString(), "12.1");
    EXPECT_EQ(source.value("PRIORITY").toInt(), 9);
    // An unknown column name gives an invalid QVariant, not an exception.
    EXPECT_FALSE(source.value("NO_SUCH_COLUMN").isValid());
    EXPECT_TRUE(source.movePrevious());
    EXPECT_EQ(source.value("TITLE").toString(), "High two");
    EXPECT_TRUE(source.moveLast());
    EXPECT_EQ(source.at(), 4);
    // All these moves were the source's own; the table's current row is untouched.
    EXPECT_EQ(table.currentRow(), 0);
}

TEST_F(ReportTable, APassSettlesAPendingRecordFirst)
{
    // append() leaves a new record pending in the table until something settles it.
    table.append();
    table.setText(ProjectColumn::Title, "Added");
    ProjectTableReportSource source(&table);
    // The first move posts the pending record. Afterwards nothing is pending and there are six
    // rows, with the new one last.
    ASSERT_TRUE(source.moveFirst());
    EXPECT_EQ(table.pending(), ProjectTable::Pending::None);
    EXPECT_EQ(source.recordCount(), 6);
    ASSERT_TRUE(source.moveLast());
    EXPECT_EQ(source.value("TITLE").toString(), "Added");
}

TEST_F(ReportTable, ColumnsOnlySourceNeverMovesTheTable)
{
    table.setCurrentRow(2);
    // A ColumnsOnly source gives the field names but refuses every move and counts no records.
    ProjectTableReportSource columns(&table, ProjectTableReportSource::Walk::ColumnsOnly);
    EXPECT_EQ(columns.fieldNames().size(), 8);
    EXPECT_FALSE(columns.moveFirst());
    EXPECT_FALSE(columns.moveNext());
    EXPECT_FALSE(columns.moveLast());
    EXPECT_EQ(columns.recordCount(), 0);
    EXPECT_EQ(table.currentRow(), 2);
}

TEST_F(ReportTable, ClosedTableEndsPrintWithTheInactiveErrorAndNoPreview)
{
    const QString path = dir.filePath("default.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(path, everyColumnTemplate()));
    // A first print holds prepared pages; a print over the closed table must not show them.
    report.loadTemplate(path);
    report.prepare(std::make_unique<ProjectTableReportSource>(&table));
    ASSERT_EQ(report.preparedPageCount(), 1);

    // Closing after a successful print leaves the report still holding the earlier prepared page.
    table.close();
    int previews = 0;
    // Counts each preview dialog the report opens; it must stay at zero.
    answerPreviews(report, [&](ReportPreviewDialog&) { ++previews; });
    std::string message;
    // If loading or preparing throws, showPreview is never reached. The counter also catches a
    // preview shown despite the error.
    try {
        // The command's steps, in its order.
        report.loadTemplate(path);
        report.prepare(std::make_unique<ProjectTableReportSource>(&table));
        report.showPreview(nullptr);
    } catch (const DataSetError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Operation cannot be performed on an inactive dataset");
    EXPECT_EQ(previews, 0);

    // The designer's column list needs no open table.
    ProjectTableReportSource columns(&table, ProjectTableReportSource::Walk::ColumnsOnly);
    EXPECT_EQ(columns.fieldNames().size(), 8);
}

TEST_F(ReportTable, EmptyTableGivesAPageWithoutRows)
{
    const QString path = dir.filePath("default.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(path, everyColumnTemplate()));
    report.loadTemplate(path);
    // removeAll, then close and reopen, so the source reads an empty table from disk.
    table.removeAll();
    table.close();
    table.open(table.path());
    report.prepare(std::make_unique<ProjectTableReportSource>(&table));
    ASSERT_EQ(report.preparedPageCount(), 1);
    // With an empty table and an empty header and footer, the single page holds no text at all.
    EXPECT_TRUE(rowsOf(*report.preparedDocument()).isEmpty());
}
