// The signals that the list model follows: which rows changed, and how.
#include "data_fixture.h"

namespace {

// Records each signal the table emits as one short text, in order, so a test can compare the exact
// sequence one call produced; row signals carry their row, so rowInserted(1) logs "inserted:1".
class ProjectTableSignalsTest : public ProjectTableTest {
protected:
    void SetUp() override
    {
        ProjectTableTest::SetUp();
        ProjectTable* t = table.get();
        QObject::connect(t, &ProjectTable::rowsReset, [this] { log << QStringLiteral("reset"); });
        QObject::connect(t, &ProjectTable::rowInserted, [this](int row) { log << QStringLiteral("inserted:%1").arg(row); });
        QObject::connect(t, &ProjectTable::rowRemoved, [this](int row) { log << QStringLiteral("removed:%1").arg(row); });
        QObject::connect(t, &ProjectTable::rowChanged, [this](int row) { log << QStringLiteral("changed:%1").arg(row); });
        QObject::connect(t, &ProjectTable::pendingChanged, [this] { log << QStringLiteral("pending"); });
        QObject::connect(t, &ProjectTable::currentRowChanged, [this](int row) { log << QStringLiteral("current:%1").arg(row); });
        QObject::connect(t, &ProjectTable::opened, [this] { log << QStringLiteral("opened"); });
        QObject::connect(t, &ProjectTable::submitted, [this] { log << QStringLiteral("submitted"); });
        QObject::connect(t, &ProjectTable::rowDeleted, [this] { log << QStringLiteral("deleted"); });
    }

    // The signals since the last call.
    QStringList take()
    {
        QStringList result;
        // Swapping empties the log and returns its entries, so each take() gives only the signals
        // since the previous one; a take() whose result is ignored just clears the log.
        result.swap(log);
        return result;
    }

    // Builds the expected log from Latin-1 literals, so a test can write list({"reset",
    // "current:-1"}).
    static QStringList list(std::initializer_list<const char*> entries)
    {
        QStringList result;
        for (const char* e : entries)
            result << QString::fromLatin1(e);
        return result;
    }

    // Written by every connected lambda and emptied only by take().
    QStringList log;
};

TEST_F(ProjectTableSignalsTest, OpenAndCloseResetTheRows)
{
    addTitles({});
    open();
    // With no rows there is no current row, so the current row is announced as -1.
    EXPECT_EQ(take(), list({"reset", "current:-1", "opened"}));
    addTitles({"a"});
    table->close();
    // Discards the signals of close() and of the added row, so only the reopen is checked.
    take();
    open();
    // Everything is announced before the program's event.
    EXPECT_EQ(take(), list({"reset", "current:0", "opened"}));
    table->close();
    // Closing resets the rows and clears the current row, but has no counterpart to opened.
    EXPECT_EQ(take(), list({"reset", "current:-1"}));
}

TEST_F(ProjectTableSignalsTest, AppendAnnouncesTheNewRowOnceItHoldsItsDefaults)
{
    open();
    addTitles({"a"});
    take();
    table->append();
    // Row "a" is row 0, so the new row is inserted as row 1 before it is marked pending and made
    // current.
    EXPECT_EQ(take(), list({"inserted:1", "pending", "current:1"}));
}

TEST_F(ProjectTableSignalsTest, WritesAnnounceThePendingRow)
{
    open();
    table->append();
    take();
    // Each successful write to the pending row reports that row once.
    table->setInteger(ProjectColumn::Priority, 3);
    EXPECT_EQ(take(), list({"changed:0"}));
    table->setText(ProjectColumn::Title, QStringLiteral("x"));
    EXPECT_EQ(take(), list({"changed:0"}));
    // A failed write announces nothing.
    EXPECT_THROW(table->setText(ProjectColumn::Hours, QStringLiteral("x")), DataSetError);
    // Hours refuses the text "x" with DataSetError, and the log stays empty.
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(ProjectTableSignalsTest, OneChangeAndSubmitOfARowAnnouncesThatRowOnly)
{
    open();
    addTitles({"a", "b", "c"});
    table->setCurrentRow(0);
    // Clears the current:0 from the move, so only the change is checked.
    take();
    table->beginChange();
    // Starting a change only marks the table pending; no row is reported yet.
    EXPECT_EQ(take(), list({"pending"}));
    table->setText(ProjectColumn::Title, QStringLiteral("A"));
    table->submit();
    // One changed:0 comes from the write and one from the submit, then the pending state ends,
    // then submitted.
    EXPECT_EQ(take(), list({"changed:0", "changed:0", "pending", "submitted"}));
}

TEST_F(ProjectTableSignalsTest, SubmitAndRevertAnnounceTheirChanges)
{
    open();
    table->append();
    take();
    table->submit();
    EXPECT_EQ(take(), list({"changed:0", "pending", "submitted"}));

    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("y"));
    take();
    table->revert();
    EXPECT_EQ(take(), list({"changed:0", "pending"})); // the row shows its stored values again

    table->append();
    take();
    // Reverting a pending append removes row 1, and the current row falls back to row 0.
    table->revert();
    EXPECT_EQ(take(), list({"removed:1", "pending", "current:0"})); // the new row is gone
}

TEST_F(ProjectTableSignalsTest, MovesAnnounceTheCurrentRowOnlyWhenItChanges)
{
    open();
    addTitles({"a", "b"});
    take();
    table->setCurrentRow(0);
    EXPECT_EQ(take(), list({"current:0"}));
    table->setCurrentRow(0);
    // Setting row 0 again, or row 2 past the last of the two rows, emits nothing.
    table->setCurrentRow(2);
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(table->findRow(ProjectColumn::Title, QStringLiteral("b")), 1);
    EXPECT_TRUE(take().isEmpty()); // searching moves nothing
    table->setCurrentRow(1);
    EXPECT_EQ(take(), list({"current:1"}));
}

TEST_F(ProjectTableSignalsTest, DeleteAndEmptyAnnounceRemovedRows)
{
    open();
    addTitles({"a", "b"});
    table->setCurrentRow(0);
    take();
    // The next row moves up into row 0, so the current row number stays 0 yet is still announced;
    // deleted comes last.
    table->removeCurrentRow();
    EXPECT_EQ(take(), list({"removed:0", "current:0", "deleted"}));
    // Emptying the table is announced as one reset, not as one removal per row.
    table->removeAll();
    EXPECT_EQ(take(), list({"reset", "current:-1"}));
    EXPECT_EQ(table->rowCount(), 0);
}

} // namespace
