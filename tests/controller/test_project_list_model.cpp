// The project list's model and its one selection model over a real table: the
// current index is the table's current record in both directions, a refused move
// leaves both on the record, and walks held by the controller move no view.
#include "controller_fixture.h"

#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "data/outside_writer.h"
#include "data/project_table.h"
#include "plan/project_list_columns.h"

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
    ProjectTable& table() { return controller->table(); }
    QString cell(int row, int column) { return model().index(row, column).data().toString(); }
    QString marker(int row) { return model().headerData(row, Qt::Vertical).toString(); }
    QModelIndexList selected() { return selection().selectedIndexes(); }
};

} // namespace

TEST_F(ListModel, SixColumnsOfDisplayTextsOnOneLineEach)
{
    ASSERT_EQ(model().columnCount(), 6);
    QStringList titles;
    for (int column = 0; column < 6; ++column)
        titles << model().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Priority", "Project Title", "Level of Effort (hours)", "Complexity Factor",
                                   "Stress Level", "Notes"}));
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

TEST_F(ListModel, TheClipboardTextHasTheListsColumns)
{
    // One declaration of the six columns: the text's header line is the list's
    // titles, and each line holds the list's columns in the list's order.
    QStringList header;
    for (int column = 0; column < model().columnCount(); ++column)
        header << model().headerData(column, Qt::Horizontal).toString();
    const QStringList lines = controller->listText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], header.join(QLatin1Char('\t')) + QLatin1Char('\t'));
    ASSERT_EQ(model().columnCount(), kProjectListColumnCount);
    ASSERT_GE(lines.size(), 3);
    const QStringList odd = lines[lines.size() - 2].split(QLatin1Char('\t')); // the last row's line
    for (int column = 0; column < model().columnCount(); ++column) {
        if (kProjectListColumns[std::size_t(column)].column == ProjectColumn::Hours)
            continue; // the list shows one decimal, the text the general form
        EXPECT_EQ(odd[column], cell(3, column)) << column;
    }
}

TEST_F(ListModel, EditTextsStandBehindTheDisplayTexts)
{
    auto edit = [this](int row, int column) { return model().index(row, column).data(Qt::EditRole).toString(); };
    EXPECT_EQ(edit(0, 0), "1"); // the priority behind its name
    EXPECT_EQ(edit(3, 0), "9");
    EXPECT_EQ(edit(0, 2), "7.3");
    EXPECT_EQ(edit(1, 5), "first\nsecond\r\nthird");
    EXPECT_EQ(edit(2, 1), "Gamma");
}

TEST_F(ListModel, MarkerShowsTheCurrentRecordAndItsState)
{
    table().setCurrentRow(1);
    EXPECT_EQ(marker(1), ProjectTableModel::browseMarker());
    EXPECT_EQ(marker(0), "");
    table().beginChange();
    EXPECT_EQ(marker(1), ProjectTableModel::editMarker());
    table().revert();
    EXPECT_EQ(marker(1), ProjectTableModel::browseMarker());
    table().append();
    EXPECT_EQ(model().rowCount(), 5);
    EXPECT_EQ(marker(4), ProjectTableModel::insertMarker());
    EXPECT_EQ(marker(1), "");
    table().revert();
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_EQ(marker(3), ProjectTableModel::browseMarker());
}

TEST_F(ListModel, CurrentIndexFollowsTheTableAtOnce)
{
    // The start-up walk left the last record current.
    EXPECT_EQ(selection().currentIndex().row(), 3);
    table().setCurrentRow(1);
    EXPECT_EQ(selection().currentIndex().row(), 1);
    ASSERT_TRUE(controller->makeProjectCurrent(table().record(2).text(ProjectColumn::Id)));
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
    EXPECT_EQ(table().currentRow(), 0);
    EXPECT_EQ(selection().currentIndex(), model().index(0, 3));
    selection().setCurrentIndex(model().index(2, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(table().currentRow(), 2);
    EXPECT_EQ(table().currentRecord().text(ProjectColumn::Title), "Gamma");
}

TEST_F(ListModel, OnlyTheCurrentRecordsRowCanBeSelected)
{
    table().setCurrentRow(1);
    selection().select(model().index(3, 2), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(selected()[0].row(), 1);
    selection().select(QItemSelection(model().index(0, 0), model().index(3, 5)), QItemSelectionModel::ClearAndSelect);
    for (const QModelIndex& index : selected())
        EXPECT_EQ(index.row(), 1);
}

TEST_F(ListModel, ARefusedMoveLeavesCurrentAndSelectionOnThePendingRecord)
{
    table().setCurrentRow(0);
    // A typed value that cannot be written stops every move away.
    ASSERT_TRUE(model().setData(model().index(0, 2), "1.2.3", Qt::EditRole));
    QStringList refusals;
    QObject::connect(&selection(), &RecordSelectionModel::moveRefused,
                     [&](const QString& message) { refusals << message; });

    selection().setCurrentIndex(model().index(2, 1), QItemSelectionModel::NoUpdate);
    selection().select(model().index(2, 1), QItemSelectionModel::ClearAndSelect); // as a view's press goes on
    EXPECT_EQ(refusals, QStringList{"\"1.2.3\" is not a valid float"});
    EXPECT_EQ(table().currentRow(), 0);
    EXPECT_EQ(table().pending(), ProjectTable::Pending::Change);
    EXPECT_EQ(selection().currentIndex().row(), 0);
    for (const QModelIndex& index : selected())
        EXPECT_EQ(index.row(), 0);
    table().revert();
    EXPECT_FALSE(model().hasEdits());
}

TEST_F(ListModel, EditTextsWaitInTheModelUntilTheRecordSettles)
{
    table().setCurrentRow(1);
    // Only the current row takes edit texts.
    EXPECT_FALSE(model().setData(model().index(0, 1), "Other", Qt::EditRole));
    EXPECT_FALSE(model().setData(model().index(1, 1), "Other", Qt::DisplayRole));
    ASSERT_TRUE(model().setData(model().index(1, 1), "Beta 2", Qt::EditRole));
    EXPECT_EQ(table().pending(), ProjectTable::Pending::Change);
    EXPECT_FALSE(table().isModified()); // kept, not written yet
    EXPECT_TRUE(model().isEdited(1));
    EXPECT_EQ(cell(1, 1), "Beta");
    ASSERT_TRUE(model().setData(model().index(1, 0), "3", Qt::EditRole));
    model().revertEdit(1);
    EXPECT_FALSE(model().isEdited(1));
    ASSERT_TRUE(model().setData(model().index(1, 2), "2,5", Qt::EditRole));

    // A refused text stops the submit; every text stays kept.
    EXPECT_THROW(controller->settleRecord(true), DataSetError);
    EXPECT_TRUE(model().isEdited(0));
    EXPECT_TRUE(model().isEdited(2));
    EXPECT_EQ(table().pending(), ProjectTable::Pending::Change);
    ASSERT_TRUE(model().setData(model().index(1, 2), "2.5", Qt::EditRole));
    controller->settleRecord(true);
    EXPECT_FALSE(model().hasEdits());
    EXPECT_EQ(cell(1, 0), "Low");
    EXPECT_EQ(table().record(1).text(ProjectColumn::Title), "Beta"); // its text was dropped
    EXPECT_EQ(table().record(1).number(ProjectColumn::Hours), 2.5);
}

TEST_F(ListModel, AfterATableChangedElsewhereIsReadAgainTheListShowsItAndKeepsTheTypedTexts)
{
    // Texts typed into row 1; meanwhile another program appends a record.
    table().setCurrentRow(1);
    ASSERT_TRUE(model().setData(model().index(1, 1), "Beta 2", Qt::EditRole));
    outside_writer::appendRecord(path("work.dbf"), "Outside");
    recalculations->clear();

    EXPECT_THROW(controller->settleRecord(true), TableChangedElsewhere);
    EXPECT_EQ(recalculations->count(), 0); // it would settle the pending record
    EXPECT_EQ(table().pending(), ProjectTable::Pending::Change);
    ASSERT_EQ(table().rowCount(), 5);
    EXPECT_EQ(model().rowCount(), 5);
    EXPECT_EQ(cell(4, 1), "Outside");
    EXPECT_EQ(cell(1, 1), "Beta 2");
    EXPECT_TRUE(model().isEdited(1));
    EXPECT_EQ(marker(1), ProjectTableModel::editMarker());
    EXPECT_EQ(selection().currentIndex().row(), 1);
    for (const QModelIndex& index : selected())
        EXPECT_EQ(index.row(), 1);

    // Saved again, the typed text is stored and the list shows it.
    controller->settleRecord(true);
    EXPECT_EQ(recalculations->count(), 1);
    EXPECT_FALSE(model().hasEdits());
    EXPECT_EQ(table().record(1).text(ProjectColumn::Title), "Beta 2");
    EXPECT_EQ(cell(1, 1), "Beta 2");
    EXPECT_EQ(table().currentRow(), 4); // the recalculation ends on the last row
    EXPECT_EQ(marker(4), ProjectTableModel::browseMarker());
    EXPECT_EQ(selection().currentIndex().row(), 4);
}

TEST_F(ListModel, ARecordChangedHereAndDeletedElsewhereBecomesTheNewLastRow)
{
    table().setCurrentRow(0);
    ASSERT_TRUE(model().setData(model().index(0, 1), "Mine", Qt::EditRole));
    {
        // Another program deletes Alpha: the deletion mark of its first record.
        QByteArray bytes = testing_support::readFileBytes(path("work.dbf"));
        bytes[little_endian::readU16(bytes.constData() + 8)] = dbf::kDeletedMark;
        ASSERT_TRUE(testing_support::writeFileBytes(path("work.dbf"), bytes));
    }
    EXPECT_THROW(controller->settleRecord(true), TableChangedElsewhere);
    EXPECT_EQ(table().pending(), ProjectTable::Pending::Insert);
    ASSERT_EQ(model().rowCount(), 4); // three stored and the new one
    EXPECT_EQ(table().currentRow(), 3);
    EXPECT_EQ(cell(0, 1), "Beta");
    EXPECT_EQ(cell(3, 1), "Mine");
    EXPECT_EQ(marker(3), ProjectTableModel::insertMarker());
    EXPECT_EQ(marker(0), QString());
    EXPECT_EQ(selection().currentIndex().row(), 3);

    // Dropped, the list is the three stored ones.
    controller->settleRecord(false);
    EXPECT_EQ(model().rowCount(), 3);
    EXPECT_FALSE(model().hasEdits());
    EXPECT_EQ(selection().currentIndex().row(), table().currentRow());
}

TEST_F(ListModel, OneChangeOfARowChangesThatRowOnly)
{
    table().setCurrentRow(0);
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model(), &QAbstractItemModel::rowsRemoved);
    table().beginChange();
    table().setText(ProjectColumn::Title, "Alpha 2");
    controller->settleRecord(true);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_GE(changes.count(), 1);
    for (const QList<QVariant>& change : changes) {
        EXPECT_EQ(change[0].toModelIndex().row(), 0);
        EXPECT_EQ(change[1].toModelIndex().row(), 0);
    }
    EXPECT_EQ(cell(0, 1), "Alpha 2");

    // A new record is one row more, and one less when it is dropped or deleted.
    controller->appendProject();
    EXPECT_EQ(inserts.count(), 1);
    controller->settleRecord(false);
    EXPECT_EQ(removals.count(), 1);
    controller->deleteCurrentProject();
    EXPECT_EQ(removals.count(), 2);
    EXPECT_EQ(model().rowCount(), 3);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ListModel, RecalculationAndListTextMoveTheViewsOnce)
{
    table().setCurrentRow(0);
    QSignalSpy currentMoves(&selection(), &QItemSelectionModel::currentChanged);
    controller->recalculate();
    EXPECT_EQ(currentMoves.count(), 1); // once, to the last record, where the pass ends
    controller->listText();
    EXPECT_EQ(currentMoves.count(), 1); // it ends there again: the views have nothing new to show
    EXPECT_EQ(selection().currentIndex().row(), 3);
}
