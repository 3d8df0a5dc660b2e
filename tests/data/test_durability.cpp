// Crashes and failed writes at every point of a post, a delete and an emptying:
// the file must open afterwards and hold the old or the new state of the record.
#include "data_fixture.h"

#include "common/test_support.h"
#include "data/little_endian.h"
#include "data/table_io.h"
#include "disk_full_io.h"

#include <QFile>

#include <cstdint>
#include <limits>
#include <memory>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// How the injected fault ends the run.
enum class FaultMode {
    Crash,          // everything written so far stays; no later write happens
    CrashLoseCache, // a power cut: the writes since the last sync are lost too
    Transient,      // this one write fails part-way; later ones succeed
};

struct FaultPlan {
    std::int64_t bytesBeforeFault = -1; // -1: no byte limit
    int callsBeforeFault = -1;          // -1: no call limit (writes, syncs, truncations)
    FaultMode mode = FaultMode::Crash;

    // Filled while running.
    std::int64_t bytesWritten = 0;
    int calls = 0;
    bool faulted = false;
    bool dead = false;
};

// A write layer over the real file that fails where the plan says, keeping what it
// needs to undo unsynced writes for the power-cut mode.
class FaultyIo final : public TableIo {
public:
    FaultyIo(std::unique_ptr<TableIo> inner, FaultPlan& plan) : m_inner(std::move(inner)), m_plan(plan) {}

    std::int64_t size() override { return m_inner->size(); }
    void readAt(std::int64_t offset, char* data, std::int64_t length) override { m_inner->readAt(offset, data, length); }

    void writeAt(std::int64_t offset, const char* data, std::int64_t length) override
    {
        checkAlive();
        std::int64_t allowed = length;
        const bool callFault = m_plan.callsBeforeFault >= 0 && m_plan.calls >= m_plan.callsBeforeFault;
        if (m_plan.bytesBeforeFault >= 0)
            allowed = std::min(allowed, m_plan.bytesBeforeFault - m_plan.bytesWritten);
        if (callFault)
            allowed = length / 2; // a failing call still tears its write
        ++m_plan.calls;
        if (allowed > 0) {
            remember(offset, allowed);
            m_inner->writeAt(offset, data, allowed);
            m_plan.bytesWritten += allowed;
        }
        if (allowed < length || callFault)
            fault();
    }

    void sync() override
    {
        checkAlive();
        if (m_plan.callsBeforeFault >= 0 && m_plan.calls >= m_plan.callsBeforeFault) {
            ++m_plan.calls;
            fault();
        }
        ++m_plan.calls;
        // Durability is what this layer simulates; the real fsync only costs time.
        m_undo.clear();
    }

    void truncate(std::int64_t size) override
    {
        checkAlive();
        if (m_plan.callsBeforeFault >= 0 && m_plan.calls >= m_plan.callsBeforeFault) {
            ++m_plan.calls;
            fault();
        }
        ++m_plan.calls;
        const std::int64_t old = m_inner->size();
        Undo u{size, 0, {}, old};
        if (size < old) {
            u.bytes.resize(std::size_t(old - size));
            m_inner->readAt(size, u.bytes.data(), old - size);
        }
        m_undo.push_back(std::move(u));
        m_inner->truncate(size);
    }

    // The power cut: unsynced writes never reached the disk.
    void loseUnsynced()
    {
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
            if (!it->bytes.empty())
                m_inner->writeAt(it->offset, it->bytes.data(), std::int64_t(it->bytes.size()));
            m_inner->truncate(it->sizeBefore);
        }
        m_undo.clear();
    }

private:
    struct Undo {
        std::int64_t offset;
        std::int64_t length;
        std::vector<char> bytes; // the bytes there before (within the old size)
        std::int64_t sizeBefore;
    };

    void remember(std::int64_t offset, std::int64_t length)
    {
        const std::int64_t old = m_inner->size();
        Undo u{offset, length, {}, old};
        const std::int64_t present = std::max<std::int64_t>(0, std::min(length, old - offset));
        u.bytes.resize(std::size_t(present));
        if (present > 0)
            m_inner->readAt(offset, u.bytes.data(), present);
        m_undo.push_back(std::move(u));
    }

    void checkAlive()
    {
        if (m_plan.dead)
            throw DataSetError(QStringLiteral("injected: the process is gone"));
    }

    [[noreturn]] void fault()
    {
        m_plan.faulted = true;
        if (m_plan.mode != FaultMode::Transient)
            m_plan.dead = true;
        else
            m_plan.callsBeforeFault = m_plan.bytesBeforeFault = -1; // later writes succeed
        if (m_plan.mode == FaultMode::CrashLoseCache)
            loseUnsynced();
        throw DataSetError(QStringLiteral("injected write failure"));
    }

    std::unique_ptr<TableIo> m_inner;
    FaultPlan& m_plan;
    std::vector<Undo> m_undo;
};

// What a pass over the whole table sees of every record, a pending one settled first.
QStringList snapshot(ProjectTable& t)
{
    t.settle();
    QStringList rows;
    for (int row = 0; row < t.storedRowCount(); ++row) {
        const ProjectRecord record = t.record(row);
        QStringList values;
        for (ProjectColumn c : {ProjectColumn::Priority, ProjectColumn::Title, ProjectColumn::Complexity,
                                ProjectColumn::Stress, ProjectColumn::Notes, ProjectColumn::Id, ProjectColumn::Hours})
            values << record.text(c);
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

enum class Operation { Append, Update, Delete, Empty };

const char* name(Operation op)
{
    switch (op) {
    case Operation::Append:
        return "append";
    case Operation::Update:
        return "update";
    case Operation::Delete:
        return "delete";
    case Operation::Empty:
        return "empty";
    }
    return "";
}

class DurabilityTest : public ProjectTableTest {
protected:
    void SetUp() override
    {
        ProjectTableTest::SetUp();
        open();
        addProject(1, QStringLiteral("first"), 8, 1, 1, QStringLiteral("n1"));
        addProject(2, QStringLiteral("second"), 7.26, 2, 3, QStringLiteral("n2"));
        addProject(3, QStringLiteral("third"), 255.5, 3, 2, QString(200, QLatin1Char('z')));
        table->close();
        base = readFileBytes(path);
    }

    // Runs the operation on a fresh copy of the base table through the plan's layer.
    // Returns the table still open (for the transient mode) or null.
    std::unique_ptr<ProjectTable> run(Operation op, FaultPlan& plan, bool& failed)
    {
        EXPECT_TRUE(writeFileBytes(path, base));
        auto t = makeTable();
        FaultyIo* io = nullptr;
        t->setIoFactory([&plan, &io](const QString& p) {
            auto layer = std::make_unique<FaultyIo>(openTableFileIo(p), plan);
            io = layer.get();
            return std::unique_ptr<TableIo>(std::move(layer));
        });
        t->open(path);
        failed = false;
        try {
            apply(*t, op);
        } catch (const DataSetError&) {
            failed = true;
        }
        return t;
    }

    static void apply(ProjectTable& t, Operation op)
    {
        switch (op) {
        case Operation::Append:
            t.append();
            t.setText(ProjectColumn::Title, QStringLiteral("fourth"));
            t.setNumber(ProjectColumn::Hours, 1.25);
            t.setText(ProjectColumn::Id, QStringLiteral("{00000000-0000-0000-0000-000000000004}"));
            t.submit();
            break;
        case Operation::Update:
            t.setCurrentRow(1);
            t.beginChange();
            t.setText(ProjectColumn::Title, QStringLiteral("SECOND, changed in every byte?"));
            t.setText(ProjectColumn::Notes, QString(250, QLatin1Char('#')));
            t.setNumber(ProjectColumn::Hours, -99.125);
            t.submit();
            break;
        case Operation::Delete:
            t.setCurrentRow(1);
            t.removeCurrentRow();
            break;
        case Operation::Empty:
            t.removeAll();
            break;
        }
    }

    // The walk after the operation, without faults.
    QStringList expectedNew(Operation op)
    {
        FaultPlan none;
        bool failed = false;
        auto t = run(op, none, failed);
        EXPECT_FALSE(failed);
        t->close();
        t = makeTable();
        t->open(path);
        totalBytes = none.bytesWritten;
        totalCalls = none.calls;
        return snapshot(*t);
    }

    QStringList reopened()
    {
        auto t = makeTable();
        t->open(path); // throws on a damaged file, failing the test
        return snapshot(*t);
    }

    // Crashes `op` at every one of its calls, in both crash modes, and expects the
    // reopened table to hold `oldState` or the state after the operation.
    void expectOldOrNewAfterACrashAtEveryCall(Operation op, const QStringList& oldState)
    {
        const QStringList newState = expectedNew(op);
        for (FaultMode mode : {FaultMode::Crash, FaultMode::CrashLoseCache}) {
            for (int calls = 0; calls <= totalCalls; ++calls) {
                SCOPED_TRACE(testing::Message() << name(op) << " mode " << int(mode) << " at call " << calls);
                FaultPlan plan;
                plan.callsBeforeFault = calls;
                plan.mode = mode;
                bool failed = false;
                run(op, plan, failed).reset();
                QStringList state;
                ASSERT_NO_THROW(state = reopened());
                EXPECT_TRUE(state == oldState || state == newState)
                    << state.size() << " records:\n" << state.join(QLatin1Char('\n')).toStdString();
            }
        }
    }

    QByteArray base;
    std::int64_t totalBytes = 0;
    int totalCalls = 0;
};

const Operation kOperations[] = {Operation::Append, Operation::Update, Operation::Delete, Operation::Empty};

TEST_F(DurabilityTest, ACrashAfterAnyByteLeavesTheOldOrTheNewState)
{
    auto original = makeTable();
    original->open(path);
    const QStringList oldState = snapshot(*original);
    original->close();

    for (Operation op : kOperations) {
        const QStringList newState = expectedNew(op);
        ASSERT_NE(newState, oldState) << name(op);
        ASSERT_GT(totalBytes, 0);
        for (FaultMode mode : {FaultMode::Crash, FaultMode::CrashLoseCache}) {
            int sawOld = 0;
            int sawNew = 0;
            for (std::int64_t budget = 0; budget <= totalBytes; ++budget) {
                SCOPED_TRACE(testing::Message() << name(op) << " mode " << int(mode) << " after " << budget << " bytes");
                FaultPlan plan;
                plan.bytesBeforeFault = budget;
                plan.mode = mode;
                bool failed = false;
                {
                    auto t = run(op, plan, failed);
                    EXPECT_EQ(failed, plan.faulted);
                } // the dataset goes away as the process would
                QStringList state;
                ASSERT_NO_THROW(state = reopened());
                if (state == oldState)
                    ++sawOld;
                else if (state == newState)
                    ++sawNew;
                else
                    ADD_FAILURE() << "neither old nor new:\n" << state.join(QLatin1Char('\n')).toStdString();
            }
            // Emptying commits with its first step, a cut of the file, before any byte.
            if (op != Operation::Empty) {
                EXPECT_GT(sawOld, 0) << name(op);
            }
            EXPECT_GT(sawNew, 0) << name(op);
        }
    }
}

TEST_F(DurabilityTest, ACrashAtAnyCallLeavesTheOldOrTheNewState)
{
    auto original = makeTable();
    original->open(path);
    const QStringList oldState = snapshot(*original);
    original->close();

    for (Operation op : kOperations)
        expectOldOrNewAfterACrashAtEveryCall(op, oldState);
}

TEST_F(DurabilityTest, AfterAFailedWriteTheTableGoesOnAndTheFileFollowsMemory)
{
    for (Operation op : kOperations) {
        expectedNew(op);
        for (int calls = 0; calls < totalCalls; ++calls) {
            SCOPED_TRACE(testing::Message() << name(op) << " failing call " << calls);
            FaultPlan plan;
            plan.callsBeforeFault = calls;
            plan.mode = FaultMode::Transient;
            bool failed = false;
            auto t = run(op, plan, failed);
            if (failed) {
                // The record is still being edited after a failed post; give it up.
                t->revert();
                EXPECT_EQ(t->pending(), ProjectTable::Pending::None);
            }
            // A later write in the same session works and repairs what the failed
            // one left; the file then holds what memory holds.
            t->append();
            t->setText(ProjectColumn::Title, QStringLiteral("later"));
            ASSERT_NO_THROW(t->submit());
            const QStringList inMemory = snapshot(*t);
            t->close();
            EXPECT_EQ(reopened(), inMemory);
        }
    }
}

TEST_F(DurabilityTest, ARetriedPostAfterAFailureWritesTheRecordOnce)
{
    for (Operation op : {Operation::Append, Operation::Update}) {
        expectedNew(op);
        for (int calls = 0; calls < totalCalls; ++calls) {
            SCOPED_TRACE(testing::Message() << name(op) << " failing call " << calls);
            FaultPlan plan;
            plan.callsBeforeFault = calls;
            plan.mode = FaultMode::Transient;
            bool failed = false;
            auto t = run(op, plan, failed);
            ASSERT_TRUE(failed);
            EXPECT_TRUE(t->pending() == ProjectTable::Pending::Insert || t->pending() == ProjectTable::Pending::Change);
            t->submit();
            const QStringList inMemory = snapshot(*t);
            EXPECT_EQ(inMemory.size(), op == Operation::Append ? 4 : 3);
            t->close();
            EXPECT_EQ(reopened(), inMemory);
        }
    }
}

// 255 records: the next append carries into the count's second byte.
TEST_F(DurabilityTest, ACountThatCarriesIntoAnotherByteIsNeverReadTorn)
{
    const int headerLength = little_endian::readU16(base.constData() + 8);
    const int recordLength = little_endian::readU16(base.constData() + 10);
    QByteArray many = base.left(headerLength);
    const QByteArray record = base.mid(headerLength, recordLength);
    for (int i = 0; i < 255; ++i) {
        QByteArray r = record;
        r.replace(7, 4, QByteArray::number(1000 + i));
        many += r;
    }
    many += '\x1a';
    many[4] = char(255);
    base = many;

    auto original = makeTable();
    ASSERT_TRUE(writeFileBytes(path, base));
    original->open(path);
    const QStringList oldState = snapshot(*original);
    ASSERT_EQ(oldState.size(), 255);
    original->close();

    for (Operation op : {Operation::Append, Operation::Empty})
        expectOldOrNewAfterACrashAtEveryCall(op, oldState);
}

TEST_F(DurabilityTest, AnInterruptedUpdateIsCompletedAtTheNextOpen)
{
    expectedNew(Operation::Update);
    // Stop inside the write of the record in place: the journal is whole by then.
    FaultPlan probe;
    bool failed = false;
    std::int64_t journalBytes = 0;
    {
        // The journal is the first write after the date; find where the record write starts.
        probe.mode = FaultMode::Crash;
        probe.bytesBeforeFault = totalBytes - 100;
        run(Operation::Update, probe, failed).reset();
        journalBytes = probe.bytesWritten;
    }
    ASSERT_TRUE(failed);
    const QByteArray torn = readFileBytes(path);
    EXPECT_GT(torn.size(), base.size()); // the journal is there
    auto t = makeTable();
    t->open(path);
    EXPECT_TRUE(makeCurrent(*t, ProjectColumn::Title, QStringLiteral("SECOND, changed in every byte?")));
    EXPECT_EQ(t->currentRecord().number(ProjectColumn::Hours), -99.125);
    t->close();
    EXPECT_EQ(readFileBytes(path).size(), base.size()); // the journal is gone
    (void)journalBytes;
}

} // namespace

namespace {

// The file's bytes but the header's date of last update, which a write sets.
QByteArray withoutDate(QByteArray bytes)
{
    return bytes.size() >= 4 ? bytes.remove(1, 3) : bytes;
}

// A full disk that takes a few bytes of the new record (or none, or all but
// its end mark, which needs one byte more than the file has): the append fails and leaves the file exactly as it was, with
// its last record and end mark; the record stays pending and posts once the
// disk has room again.
TEST_F(DurabilityTest, AnAppendOnAFullDiskCutsTheFileBackToItsLastRecord)
{
    const std::int64_t recordLength = little_endian::readU16(base.constData() + 10);
    for (const std::int64_t room : {std::int64_t(0), std::int64_t(1), std::int64_t(40), recordLength - 1}) {
        SCOPED_TRACE(testing::Message() << room << " bytes of room");
        ASSERT_TRUE(writeFileBytes(path, base));
        // The old end mark's byte is part of the file already.
        auto limit = std::make_shared<std::int64_t>(base.size() + room);
        auto t = makeTable();
        t->setIoFactory(diskFullFactory(limit));
        t->open(path);
        t->append();
        t->setText(ProjectColumn::Title, QStringLiteral("fourth"));
        EXPECT_THROW(t->submit(), DataSetError);
        EXPECT_EQ(t->pending(), ProjectTable::Pending::Insert);
        EXPECT_EQ(withoutDate(readFileBytes(path)), withoutDate(base));

        *limit = std::numeric_limits<std::int64_t>::max();
        t->submit();
        EXPECT_EQ(t->pending(), ProjectTable::Pending::None);
        t->close();
        const QStringList state = reopened();
        ASSERT_EQ(state.size(), 4);
        EXPECT_TRUE(state.last().contains(QStringLiteral("|fourth|")));
        const QByteArray after = readFileBytes(path);
        EXPECT_EQ(after.size(), base.size() + recordLength);
        EXPECT_EQ(after.back(), '\x1a');
    }
}

// A change in place writes its journal after the end mark first: on a full disk
// that part is cut off again and the record keeps its old bytes.
TEST_F(DurabilityTest, AChangeOnAFullDiskLeavesTheFileAsItWas)
{
    const std::int64_t recordLength = little_endian::readU16(base.constData() + 10);
    for (const std::int64_t room : {std::int64_t(0), std::int64_t(1), std::int64_t(40), recordLength}) {
        SCOPED_TRACE(testing::Message() << room << " bytes of room");
        ASSERT_TRUE(writeFileBytes(path, base));
        auto limit = std::make_shared<std::int64_t>(base.size() + room);
        auto t = makeTable();
        t->setIoFactory(diskFullFactory(limit));
        t->open(path);
        const QStringList before = snapshot(*t);
        t->setCurrentRow(1);
        t->beginChange();
        t->setText(ProjectColumn::Title, QStringLiteral("changed"));
        EXPECT_THROW(t->submit(), DataSetError);
        EXPECT_EQ(t->pending(), ProjectTable::Pending::Change);
        EXPECT_EQ(withoutDate(readFileBytes(path)), withoutDate(base));
        t->revert();
        EXPECT_EQ(snapshot(*t), before);
    }
}

} // namespace
