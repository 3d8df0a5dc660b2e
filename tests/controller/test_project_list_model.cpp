// The project list's model and its one selection model over a real table: the
// current index is the table's current record in both directions, a refused move
// leaves both on the record, and walks held by the controller move no view.
#include "controller_fixture.h"

#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"

using namespace controller_testing;

namespace {

class ListModel : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        startOn({{1, "Alpha", 7.26, "a note"}, {2, "Beta", 4, "first\nsecond\r\nthird"}, {3, "Gamma", 0}, {9, "Odd", -1.5}});
    }

    ProjectTableModel& model() { return controller->listModel(); }
    RecordSelectionModel& selection() { return controller->listSelection(); }
    DataSet& table() { return controller->table(); }
    QString cell(int row, int column) { return model().index(row, column).data().toString(); }
    QString marker(int row) { return model().headerData(row, Qt::Vertical).toString(); }
    QModelIndexList selected() { return selection().selectedIndexes(); }
};

} // namespace

TEST_F(ListModel, SixColumnsOfDisplayTextsOnOneLineEach)
{
    ASSERT_EQ(model().columnCount(), 6);
    EXPECT_EQ(model().columnTitles(), (QStringList{"Priority", "Project Title", "Level of Effort (hours)",
                                                   "Complexity Factor", "Stress Level", "Notes"}));
    const std::vector<QStringList> expected{{"High", "Alpha", "7.3", "1", "1", "a note"},
                                            {"Medium", "Beta", "4.0", "1", "1", "first second  third"},
                                            {"Low", "Gamma", "0.0", "1", "1", ""},
                                            {"", "Odd", "-1.5", "1", "1", ""}};
    ASSERT_EQ(model().rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(cell(row, column), expected[row][column]) << row << "," << column;
    EXPECT_FALSE(model().flags(model().index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(ListModel, MarkerShowsTheCurrentRecordAndItsState)
{
    table().setRecNo(1);
    EXPECT_EQ(marker(1), ProjectTableModel::browseMarker());
    EXPECT_EQ(marker(0), "");
    table().edit();
    EXPECT_EQ(marker(1), ProjectTableModel::editMarker());
    table().cancel();
    table().append();
    EXPECT_EQ(model().rowCount(), 5);
    EXPECT_EQ(marker(4), ProjectTableModel::insertMarker());
    table().cancel();
    EXPECT_EQ(model().rowCount(), 4);
}

TEST_F(ListModel, CurrentIndexFollowsTheTableAtOnce)
{
    // The start-up walk left the last record current.
    EXPECT_EQ(selection().currentIndex().row(), 3);
    table().setRecNo(1);
    EXPECT_EQ(selection().currentIndex().row(), 1);
    ASSERT_TRUE(table().locate("TITLE", "Gamma"));
    EXPECT_EQ(selection().currentIndex().row(), 2);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(selected()[0].row(), 2);
    table().close();
    EXPECT_FALSE(selection().currentIndex().isValid());
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(ListModel, ChoosingARowMovesTheTable)
{
    selection().setCurrentIndex(model().index(0, 3), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(table().recNo(), 0);
    EXPECT_EQ(selection().currentIndex(), model().index(0, 3));
    selection().setCurrentIndex(model().index(2, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(table().recNo(), 2);
    EXPECT_EQ(table().fieldByName("TITLE").asString(), "Gamma");
}

TEST_F(ListModel, OnlyTheCurrentRecordsRowCanBeSelected)
{
    table().setRecNo(1);
    selection().select(model().index(3, 2), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(selected()[0].row(), 1);
    selection().select(QItemSelection(model().index(0, 0), model().index(3, 5)), QItemSelectionModel::ClearAndSelect);
    for (const QModelIndex& index : selected())
        EXPECT_EQ(index.row(), 1);
}

TEST_F(ListModel, ARefusedMoveLeavesCurrentAndSelectionOnThePendingRecord)
{
    table().setRecNo(0);
    table().edit();
    // A pending value that cannot be written stops every move away.
    table().onUpdateRecord = [](DataSet&) { throw DataSetError(QStringLiteral("\"1.2.3\" is not a valid float")); };
    QStringList refusals;
    QObject::connect(&selection(), &RecordSelectionModel::moveRefused,
                     [&](const QString& message) { refusals << message; });

    selection().setCurrentIndex(model().index(2, 1), QItemSelectionModel::NoUpdate);
    selection().select(model().index(2, 1), QItemSelectionModel::ClearAndSelect); // as a view's press goes on
    EXPECT_EQ(refusals, QStringList{"\"1.2.3\" is not a valid float"});
    EXPECT_EQ(table().recNo(), 0);
    EXPECT_EQ(table().state(), DataSetState::dsEdit);
    EXPECT_EQ(selection().currentIndex().row(), 0);
    for (const QModelIndex& index : selected())
        EXPECT_EQ(index.row(), 0);
    table().onUpdateRecord = nullptr;
    table().cancel();
}

TEST_F(ListModel, AHeldWalkMovesTheViewsOnceAtTheEnd)
{
    table().setRecNo(0);
    QSignalSpy currentMoves(&selection(), &QItemSelectionModel::currentChanged);
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy markerChanges(&model(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy released(controller.get(), &PortfolioController::viewsReleased);
    {
        const PortfolioController::ViewHold hold(*controller);
        for (table().first(); !table().eof(); table().next()) {
        }
        EXPECT_EQ(currentMoves.count(), 0);
        EXPECT_EQ(markerChanges.count(), 0);
        {
            const PortfolioController::ViewHold inner(*controller);
        }
        EXPECT_EQ(released.count(), 0); // only the outermost hold releases
    }
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(currentMoves.count(), 1);
    EXPECT_EQ(selection().currentIndex().row(), 3);
    EXPECT_EQ(marker(3), ProjectTableModel::browseMarker());
}

TEST_F(ListModel, RecalculationAndListTextHoldTheViews)
{
    table().setRecNo(0);
    QSignalSpy currentMoves(&selection(), &QItemSelectionModel::currentChanged);
    controller->recalculate();
    EXPECT_EQ(currentMoves.count(), 1); // once, to the last record, where the walk ends
    controller->listText();
    EXPECT_EQ(currentMoves.count(), 1); // it ends there again: the views have nothing new to show
    EXPECT_EQ(selection().currentIndex().row(), 3);
}
