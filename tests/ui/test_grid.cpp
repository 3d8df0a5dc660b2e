// The read-only project grid over a real table: columns, cells, the indicator,
// and the current record following the selected row and back.
#include "test_binding_fixture.h"
#include "test_editing_fixture.h"

#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "ui/application.h"
#include "ui/project_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// A grid and a line edit in one window, over a table written to disk with the given rows. The line
// edit gives the focus somewhere to go when it leaves the grid. In the default rows, priority 9
// has no name and shows an empty cell, and 7.26 shows rounded.
class GridOverTable : public ::testing::Test {
protected:
    // Members are initialised in declaration order: data comes before selection, which is built on
    // data.model.
    explicit GridOverTable(std::vector<ProjectRow> rows = {{1, "Alpha", 7.26, "a note", 2, 3},
                                                       {2, "Beta", 4, "", 1, 1},
                                                       {3, "Gamma", 0, "g", 3, 2},
                                                       {9, "Odd", -1.5, "", 1, 1}})
        : data(rows), selection(data.model)
    {
        auto* box = new QVBoxLayout(&window);
        grid = new ProjectGrid(&window);
        other = new QLineEdit(&window);
        box->addWidget(grid);
        box->addWidget(other);
        window.resize(1100, 500);
        // The grid is bound to the model and the selection before the window shows.
        grid->showList(data.model, selection);
        window.show();
        QCoreApplication::processEvents();
    }

    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    QString marker(int row) const { return grid->model()->headerData(row, Qt::Vertical).toString(); }
    // Clicks the centre of the cell's rectangle in the viewport, on the title column by default.
    void clickRow(int row, int column = 1)
    {
        const QRect box = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    }
    int selectedRow() const { return grid->currentIndex().row(); }

    TableOnDisk data;
    RecordSelectionModel selection;
    QWidget window;
    ProjectGrid* grid;
    QLineEdit* other;
};

} // namespace

TEST_F(GridOverTable, SixColumnsWithTheirTitlesAndWidths)
{
    const std::vector<std::pair<QString, int>> expected{
        {"Priority", 60}, {"Project Title", 250}, {"Level of Effort (hours)", 170},
        {"Complexity Factor", 140}, {"Stress Level", 98}, {"Notes", 250}};
    ASSERT_EQ(grid->model()->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), expected[i].first);
        // Every column title is centred, and each width is fixed, as the resize-mode checks below
        // show.
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        EXPECT_EQ(grid->columnWidth(i), expected[i].second);
    }
    EXPECT_EQ(grid->listModel(), &data.model);
    const QHeaderView* titles = grid->horizontalHeader();
    EXPECT_EQ(titles->font().family(), "Tahoma");
    EXPECT_EQ(titles->font().pixelSize(), 15);
    EXPECT_FALSE(titles->sectionsMovable());
    EXPECT_EQ(titles->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(titles->sectionResizeMode(5), QHeaderView::Fixed);
}

TEST_F(GridOverTable, CellsShowTheDisplayTexts)
{
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // Priorities 1, 2 and 3 show as High, Medium and Low, and 9 as empty. Effort shows with one
    // decimal, so 7.26 becomes 7.3 and 4 becomes 4.0.
    const std::vector<QStringList> expected{{"High", "Alpha", "7.3", "2", "3", "a note"},
                                            {"Medium", "Beta", "4.0", "1", "1", ""},
                                            {"Low", "Gamma", "0.0", "3", "2", "g"},
                                            {"", "Odd", "-1.5", "1", "1", ""}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(cell(row, column), expected[row][column]) << row << "," << column;
}

TEST_F(GridOverTable, NothingCanBeEditedInTheGrid)
{
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    grid->setFocus();
    clickRow(1);
    // Tries a double click, typing and F2, each a usual way to open a cell editor.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    QTest::keyClicks(grid, "typed");
    QTest::keyClick(grid, Qt::Key_F2);
    // Any child widget of the viewport would be an open cell editor.
    EXPECT_TRUE(grid->viewport()->findChildren<QWidget*>().isEmpty()); // no cell editor
    EXPECT_EQ(data.table.pending(), ProjectTable::Pending::None);
    EXPECT_EQ(data.stored()[1].title, "Beta");
}

// The marker in the vertical header tracks the current record's state: browse, then edit after
// beginChange, then insert for an appended row.
TEST_F(GridOverTable, IndicatorMarksTheCurrentRecordAndItsState)
{
    data.table.setCurrentRow(2);
    EXPECT_EQ(marker(2), ProjectTableModel::browseMarker());
    EXPECT_EQ(marker(1), "");
    data.table.beginChange();
    EXPECT_EQ(marker(2), ProjectTableModel::editMarker());
    data.table.revert();
    data.table.append();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(marker(4), ProjectTableModel::insertMarker());
    // An appended row shows High before anything is typed, and it becomes the selected row.
    EXPECT_EQ(cell(4, 0), "High");
    EXPECT_EQ(selectedRow(), 4);
    data.table.revert();
    EXPECT_EQ(grid->model()->rowCount(), 4);
}

TEST_F(GridOverTable, CurrentRecordFollowsTheSelectedRow)
{
    clickRow(1);
    EXPECT_EQ(data.table.currentRow(), 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(data.table.currentRow(), 2);
    // Right only changes the column, so the current record stays the same.
    QTest::keyClick(grid, Qt::Key_Right); // another cell of the same row
    EXPECT_EQ(data.table.currentRow(), 2);
    EXPECT_EQ(data.table.currentRecord().text(ProjectColumn::Title), "Gamma");
}

TEST_F(GridOverTable, SelectedRowFollowsTheTable)
{
    data.table.setCurrentRow(1);
    EXPECT_EQ(selectedRow(), 1);
    data.table.setCurrentRow(data.table.findRow(ProjectColumn::Title, "Gamma"));
    EXPECT_EQ(selectedRow(), 2);
    data.table.setCurrentRow(3);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(marker(3), ProjectTableModel::browseMarker());
}

TEST_F(GridOverTable, PostedRowsAppearAndDeletedRowsGo)
{
    // A posted row is added at the end and selected.
    appendRows(data.table, {{2, "Delta", 3, "", 1, 1}});
    ASSERT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(cell(4, 1), "Delta");
    EXPECT_EQ(selectedRow(), 4);

    data.table.setCurrentRow(0);
    // Removing row 0 shifts the others up, and the selection follows whichever row the table makes
    // current.
    data.table.removeCurrentRow();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(cell(0, 1), "Beta");
    EXPECT_EQ(selectedRow(), data.table.currentRow());
}

TEST_F(GridOverTable, ClosedTableShowsNoRows)
{
    data.table.close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    data.table.open(data.path);
    EXPECT_EQ(grid->model()->rowCount(), 4);
}

// Leaving a row whose pending edit cannot be written is refused. moveRefused carries the message,
// and the record, the selection and the highlight all stay on row 0.
TEST_F(GridOverTable, RowThatCannotBeLeftKeepsTheSelection)
{
    QStringList refusals;
    QObject::connect(&selection, &RecordSelectionModel::moveRefused, [&](const QString& m) { refusals << m; });
    data.table.setCurrentRow(0);
    data.table.beginChange();
    data.table.setText(ProjectColumn::Title, "pending");
    // A typed value that cannot be written stops the move.
    ASSERT_TRUE(data.model.setData(data.model.index(0, 2), "x", Qt::EditRole));
    clickRow(2);
    EXPECT_EQ(refusals, QStringList{"\"x\" is not a valid float"});
    EXPECT_EQ(data.table.currentRow(), 0);
    EXPECT_EQ(selectedRow(), 0);
    const QModelIndexList highlighted = grid->selectionModel()->selectedIndexes();
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(highlighted[0].row(), 0) << "the highlighted row is the current record";
    // Reverting drops the pending edit so the fixture's table is closed in a clean state.
    data.table.revert();
}

TEST_F(GridOverTable, LettersTypedInTheGridMoveNothing)
{
    data.table.setCurrentRow(0);
    grid->setFocus();
    // Typed letters do not jump to a row whose title starts with them.
    QTest::keyClicks(grid, "Gamma");
    QTest::keyClicks(grid, "gbo");
    EXPECT_EQ(data.table.currentRow(), 0);
    EXPECT_EQ(selectedRow(), 0);
}

TEST_F(GridOverTable, RowsAreOneTextLineHigh)
{
    const int line = grid->fontMetrics().height();
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        // A row is at least one text line high and at most 6 pixels more.
        EXPECT_GE(grid->rowHeight(row), line);
        EXPECT_LE(grid->rowHeight(row), line + 6);
    }
    // Also with another font.
    QFont larger = grid->font();
    larger.setPixelSize(24);
    // The bound still holds after a font change, so row heights follow the font.
    grid->setFont(larger);
    EXPECT_GE(grid->rowHeight(0), grid->fontMetrics().height());
    EXPECT_LE(grid->rowHeight(0), grid->fontMetrics().height() + 6);
}

class SmallGrid : public GridOverTable {
protected:
    SmallGrid() : GridOverTable({{1, "Only", 1, "", 1, 1}}) {}
};

TEST_F(SmallGrid, EmptyNewRecordIsDroppedWhenTheFocusLeavesTheGrid)
{
    // The window must be active for the focus changes below to send focus events to the grid.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    // A new record with no changes is dropped when the focus leaves the grid.
    data.table.append();
    other->setFocus();
    EXPECT_EQ(data.table.pending(), ProjectTable::Pending::None);
    EXPECT_EQ(data.table.rowCount(), 1);
}

TEST_F(SmallGrid, NewRecordWithChangesSurvivesTheFocusLeaving)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    data.table.append();
    data.table.setText(ProjectColumn::Title, "typed");
    other->setFocus();
    EXPECT_EQ(data.table.pending(), ProjectTable::Pending::Insert);
    data.table.revert();

    // A text typed for the new record and not yet written counts as a change too.
    grid->setFocus();
    data.table.append();
    // Row 1 is the appended record, since the table holds one row.
    ASSERT_TRUE(data.model.setData(data.model.index(1, 1), "typed", Qt::EditRole));
    other->setFocus();
    EXPECT_EQ(data.table.pending(), ProjectTable::Pending::Insert);
}

TEST(GridWalk, ACopyToTheClipboardMovesTheGridOnce)
{
    // Default rows whose titles are "0" to "119".
    std::vector<ProjectRow> rows(120);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].title = QString::number(i);
    ProgramFixture program(rows);
    ProjectGrid* grid = findByRole(program.main(), role::grid);
    program.table().setCurrentRow(0);
    ASSERT_EQ(grid->currentIndex().row(), 0);
    QSignalSpy moves(grid->selectionModel(), &QItemSelectionModel::currentChanged);
    // Copying leaves the grid and the table on the last row, 119. The selection model reports one
    // current change, not one for each row.
    program.main().copyListToClipboard();
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 119);
    EXPECT_EQ(program.table().currentRow(), 119);
}

class NotesWithLineBreaks : public GridOverTable {
protected:
    NotesWithLineBreaks() : GridOverTable({{1, "Multi", 1, "first line\nsecond line\r\nthird", 1, 1}}) {}
};

TEST_F(NotesWithLineBreaks, ShowOnOneLineOfTheirRow)
{
    // Each "\n" becomes one space and "\r\n" becomes two, so the note stays on one line and the
    // row keeps the default height.
    EXPECT_EQ(cell(0, 5), "first line second line  third");
    EXPECT_EQ(grid->rowHeight(0), grid->verticalHeader()->defaultSectionSize());
    // The table keeps the breaks.
    data.table.setCurrentRow(0);
    EXPECT_EQ(data.table.currentRecord().text(ProjectColumn::Notes), "first line\nsecond line\r\nthird");
}
