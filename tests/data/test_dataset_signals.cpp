// The signals that the grid and the bound controls follow.
#include "data_fixture.h"

namespace {

// Records every DataSet signal of the table as a text entry in log, in the order the signals are
// emitted, so tests can compare exact sequences or test for single entries.
class DataSetSignalsTest : public ProjectTableTest {
protected:
    void SetUp() override
    {
        ProjectTableTest::SetUp();
        QObject::connect(table.get(), &DataSet::stateChanged, [this] { log << QStringLiteral("state"); });
        QObject::connect(table.get(), &DataSet::currentChanged, [this] { log << QStringLiteral("current"); });
        QObject::connect(table.get(), &DataSet::recordsChanged, [this] { log << QStringLiteral("records"); });
        // A fieldChanged entry carries the column name after a "field:" prefix, so writes to
        // different columns stay distinct in the log.
        QObject::connect(table.get(), &DataSet::fieldChanged, [this](const QString& name) { log << QStringLiteral("field:") + name; });
    }

    // The signals since the last call.
    QStringList take()
    {
        QStringList result;
        // Swapping hands back the collected entries and leaves log empty, so each call sees only
        // the signals since the previous call; a call whose result is ignored just clears the log.
        result.swap(log);
        return result;
    }

    QStringList log;
};

// Tests membership rather than order, for operations whose exact signal sequence the tests leave
// open.
bool contains(const QStringList& list, const char* entry)
{
    return list.contains(QString::fromLatin1(entry));
}

TEST_F(DataSetSignalsTest, OpenAndCloseAnnounceStateRowsAndCurrent)
{
    QStringList duringAfterOpen;
    // The handler copies log at the moment afterOpen runs, so the checks below see only signals
    // emitted before the handler, not ones emitted later in open.
    table->afterOpen = [&](DataSet&) { duringAfterOpen = log; };
    table->open();
    // Everything is announced before the handler walks the table.
    EXPECT_TRUE(contains(duringAfterOpen, "state"));
    EXPECT_TRUE(contains(duringAfterOpen, "records"));
    EXPECT_TRUE(contains(duringAfterOpen, "current"));
    take();
    table->close();
    const QStringList closed = take();
    EXPECT_TRUE(contains(closed, "state"));
    EXPECT_TRUE(contains(closed, "records"));
}

TEST_F(DataSetSignalsTest, AppendAnnouncesTheNewRowOnceItHoldsItsDefaults)
{
    table->open();
    take();
    table->append();
    const QStringList appended = take();
    EXPECT_TRUE(contains(appended, "state"));
    EXPECT_TRUE(contains(appended, "records"));
    EXPECT_TRUE(contains(appended, "current"));
    // The new row's default values must arrive without any per-column announcement; the streamed
    // entry names the offending signal if one appears.
    for (const QString& entry : appended)
        EXPECT_FALSE(entry.startsWith(QLatin1String("field:"))) << entry.toStdString();
}

TEST_F(DataSetSignalsTest, WritesAnnounceTheColumnAndTheRecomputedName)
{
    table->open();
    table->append();
    take();
    f("PRIORITY").setAsInteger(3);
    // The exact list pins both the order and the count: the written column first, then the
    // dependent PRIORITY_NAME column, each once.
    EXPECT_EQ(take(), (QStringList{QStringLiteral("field:PRIORITY"), QStringLiteral("field:PRIORITY_NAME")}));
    f("TITLE").setAsString(QStringLiteral("x"));
    EXPECT_EQ(take(), QStringList{QStringLiteral("field:TITLE")});
    // A failed write announces nothing.
    EXPECT_THROW(f("HOURS").setAsString(QStringLiteral("x")), DataSetError);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(DataSetSignalsTest, PostCancelAndEditAnnounceTheirChanges)
{
    table->open();
    table->append();
    take();
    table->post();
    QStringList posted = take();
    EXPECT_TRUE(contains(posted, "state"));
    EXPECT_TRUE(contains(posted, "records"));

    table->edit();
    // Entering edit mode changes only the state; no row, current record or field is announced.
    EXPECT_EQ(take(), QStringList{QStringLiteral("state")});
    f("TITLE").setAsString(QStringLiteral("y"));
    take();
    table->cancel();
    QStringList cancelled = take();
    EXPECT_TRUE(contains(cancelled, "state"));
    EXPECT_TRUE(contains(cancelled, "records")); // the row shows its stored values again

    table->append();
    take();
    table->cancel();
    cancelled = take();
    EXPECT_TRUE(contains(cancelled, "records")); // the new row is gone
    EXPECT_TRUE(contains(cancelled, "current"));
}

TEST_F(DataSetSignalsTest, MovesAnnounceTheCurrentRecordOnlyWhenItChanges)
{
    table->open();
    addTitles({"a", "b"});
    take();
    table->first();
    EXPECT_EQ(take(), QStringList{QStringLiteral("current")});
    table->next();
    EXPECT_EQ(take(), QStringList{QStringLiteral("current")});
    table->next(); // past the end: the last stays current
    // The last record stays current, so the move emits nothing.
    EXPECT_TRUE(take().isEmpty());
    EXPECT_TRUE(table->locate(QStringLiteral("TITLE"), QStringLiteral("a")));
    EXPECT_EQ(take(), QStringList{QStringLiteral("current")});
    EXPECT_FALSE(table->locate(QStringLiteral("TITLE"), QStringLiteral("zzz")));
    // A failed locate leaves the current record where it was and emits nothing.
    EXPECT_TRUE(take().isEmpty());
    table->setRecNo(1);
    EXPECT_EQ(take(), QStringList{QStringLiteral("current")});
    // Asking for the record number that is already current emits nothing.
    table->setRecNo(1);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(DataSetSignalsTest, DeleteAndEmptyAnnounceRemovedRows)
{
    table->open();
    addTitles({"a", "b"});
    take();
    table->deleteRecord();
    QStringList deleted = take();
    EXPECT_TRUE(contains(deleted, "records"));
    EXPECT_TRUE(contains(deleted, "current"));
    table->emptyTable();
    QStringList emptied = take();
    EXPECT_TRUE(contains(emptied, "records"));
    // Emptying leaves no rows, as checked after the records signal.
    EXPECT_EQ(table->recordCount(), 0);
}

} // namespace
