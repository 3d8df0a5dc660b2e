// Tables larger than the pieces in which records are read: walks, moves, grid
// cells, searches and writes that cross from one piece to the next, and failed
// writes whose torn record must not be read; and the number parsing that the open
// relies on for every record.
#include "data/data_fixture.h"
#include "data/dbf_format.h"
#include "data/number_memo.h"
#include "data/table_io.h"

#include "common/test_support.h"

#include <QByteArray>
#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

constexpr int kRecords = 1000; // a few hundred records fill one piece

bool deletedInFile(int slot)
{
    return slot % 7 == 3;
}

QString titleOf(int slot)
{
    return QStringLiteral("Project %1").arg(slot);
}

int priorityOf(int slot)
{
    return 1 + slot % 3;
}

double hoursOf(int slot)
{
    return 0.25 * (slot % 97);
}

// The table's bytes written directly (posting a thousand records would mostly
// measure the file system's syncs).
QByteArray largeTable()
{
    dbf::Header header;
    header.columns = projectTableColumns();
    header.recordCount = kRecords;
    QByteArray bytes = dbf::encodeHeader(header, QDate(2024, 5, 1));
    auto column = [&](const char* name) { return header.columns[std::size_t(header.columnIndex(name))]; };
    std::vector<char> record(std::size_t(header.recordLength));
    for (int slot = 0; slot < kRecords; ++slot) {
        std::fill(record.begin(), record.end(), ' ');
        char* r = record.data();
        r[0] = deletedInFile(slot) ? dbf::kDeletedMark : dbf::kLiveMark;
        const auto priority = column("PRIORITY");
        dbf::encodeInteger(r + priority.offset, priority.width, priorityOf(slot));
        const auto title = column("TITLE");
        dbf::encodeText(r + title.offset, title.width, titleOf(slot), title.width);
        const auto id = column("ID");
        dbf::encodeText(r + id.offset, id.width, QStringLiteral("{ID-%1}").arg(slot), id.width);
        const auto hours = column("HOURS");
        dbf::encodeFloat(r + hours.offset, hours.width, hoursOf(slot));
        bytes.append(record.data(), int(record.size()));
    }
    bytes.append(dbf::kEndOfFile);
    return bytes;
}

// The file layer that fails the next write of a whole record (not a journal,
// date or mark) after writing half of its bytes, as a full disk would, when
// asked to.
class TearingIo final : public TableIo {
public:
    TearingIo(std::unique_ptr<TableIo> inner, bool& tearNextRecordWrite, int recordLength)
        : m_inner(std::move(inner)), m_tear(tearNextRecordWrite), m_recordLength(recordLength)
    {
    }
    std::int64_t size() override { return m_inner->size(); }
    void readAt(std::int64_t offset, char* data, std::int64_t length) override { m_inner->readAt(offset, data, length); }
    void writeAt(std::int64_t offset, const char* data, std::int64_t length) override
    {
        if (!m_tear || length != m_recordLength) {
            m_inner->writeAt(offset, data, length);
            return;
        }
        m_tear = false;
        m_inner->writeAt(offset, data, length / 2);
        throw DataSetError(QStringLiteral("write failed"));
    }
    void sync() override { m_inner->sync(); }
    void truncate(std::int64_t size) override { m_inner->truncate(size); }

private:
    std::unique_ptr<TableIo> m_inner;
    bool& m_tear;
    int m_recordLength;
};

class RecordWindowsTest : public ProjectTableTest {
protected:
    void SetUp() override
    {
        ProjectTableTest::SetUp();
        ASSERT_TRUE(writeFileBytes(path, largeTable()));
        for (int slot = 0; slot < kRecords; ++slot)
            if (!deletedInFile(slot))
                visibleSlots.push_back(slot);
    }

    // The slot of the current record, told by its title.
    void expectCurrentIs(int row)
    {
        const int slot = visibleSlots[std::size_t(row)];
        EXPECT_EQ(table->currentRow(), row);
        EXPECT_EQ(cur().text(ProjectColumn::Title), titleOf(slot));
        EXPECT_EQ(cur().integer(ProjectColumn::Priority), priorityOf(slot));
        EXPECT_EQ(cur().number(ProjectColumn::Hours), hoursOf(slot));
    }

    std::vector<int> visibleSlots;
};

TEST_F(RecordWindowsTest, MovesReadEveryRecordOfALargeTable)
{
    open();
    ASSERT_EQ(table->rowCount(), int(visibleSlots.size()));
    int row = 0;
    for (; row < table->storedRowCount(); ++row) {
        SCOPED_TRACE(row);
        table->setCurrentRow(row);
        expectCurrentIs(row);
        const char* names[] = {"", "High", "Medium", "Low"};
        EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QString::fromLatin1(names[priorityOf(visibleSlots[std::size_t(row)])]));
    }
    EXPECT_EQ(row, int(visibleSlots.size()));

    // Backwards, as a grid scrolled up, and in jumps.
    for (int r = table->rowCount() - 1; r >= 0; r -= 3) {
        SCOPED_TRACE(r);
        table->setCurrentRow(r);
        expectCurrentIs(r);
    }
    for (int r : {5, 800, 2, 400, 850, 0, 300}) {
        SCOPED_TRACE(r);
        table->setCurrentRow(r);
        expectCurrentIs(r);
    }
}

TEST_F(RecordWindowsTest, GridCellsAndSearchesLeaveTheCurrentRecordAlone)
{
    open();
    table->setCurrentRow(10);
    for (int r = table->rowCount() - 1; r >= 0; r -= 5) {
        SCOPED_TRACE(r);
        EXPECT_EQ(shownText(*table, r, ProjectColumn::Title), titleOf(visibleSlots[std::size_t(r)]));
        EXPECT_EQ(cur().text(ProjectColumn::Title), titleOf(visibleSlots[10]));
    }
    // Searches on a text column and on the calculated one, from far behind.
    const int last = visibleSlots.back();
    EXPECT_TRUE(makeCurrent(*table, ProjectColumn::Id, QStringLiteral("{ID-%1}").arg(last)));
    expectCurrentIs(table->rowCount() - 1);
    EXPECT_TRUE(makeCurrent(*table, ProjectColumn::Title, titleOf(visibleSlots[700])));
    expectCurrentIs(700);
    EXPECT_FALSE(makeCurrent(*table, ProjectColumn::Id, QStringLiteral("{ID-%1}").arg(3))); // deleted
    expectCurrentIs(700);
    table->setCurrentRow(0);
    EXPECT_TRUE(makeCurrent(*table, ProjectColumn::PriorityName, QStringLiteral("Low")));
    expectCurrentIs(2);
}

TEST_F(RecordWindowsTest, WritesReachRecordsAlreadyRead)
{
    open();
    const int row = 600;
    table->setCurrentRow(row);
    EXPECT_EQ(shownText(*table, row, ProjectColumn::Title), titleOf(visibleSlots[row]));
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("Renamed"));
    table->submit();
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("Renamed"));
    EXPECT_EQ(shownText(*table, row, ProjectColumn::Title), QStringLiteral("Renamed"));
    table->setCurrentRow(0);
    table->setCurrentRow(row);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("Renamed"));

    table->removeCurrentRow();
    EXPECT_EQ(table->currentRow(), row); // the next record moved up into the row
    EXPECT_EQ(cur().text(ProjectColumn::Title), titleOf(visibleSlots[row + 1]));
    EXPECT_EQ(shownText(*table, row, ProjectColumn::Title), titleOf(visibleSlots[row + 1]));
    EXPECT_FALSE(makeCurrent(*table, ProjectColumn::Title, QStringLiteral("Renamed")));

    addTitles({"appended"});
    EXPECT_EQ(table->currentRow(), table->rowCount() - 1);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("appended"));
    table->setCurrentRow(0);
    EXPECT_EQ(shownText(*table, table->rowCount() - 1, ProjectColumn::Title), QStringLiteral("appended"));

    table->close();
    open();
    EXPECT_EQ(table->rowCount(), int(visibleSlots.size()));
    EXPECT_TRUE(makeCurrent(*table, ProjectColumn::Title, QStringLiteral("appended")));
    EXPECT_FALSE(makeCurrent(*table, ProjectColumn::Title, QStringLiteral("Renamed")));
}

TEST_F(RecordWindowsTest, ATornRecordIsNeverReadBeforeTheRepair)
{
    bool tear = false;
    const int recordLength = dbf::parseHeader(largeTable().constData(), 4096, 1 << 20, path).recordLength;
    table->setIoFactory(
        [&tear, recordLength](const QString& p) { return std::make_unique<TearingIo>(openTableFileIo(p), tear, recordLength); });
    open();
    const int row = 500;
    const QString before = titleOf(visibleSlots[row]);
    table->setCurrentRow(row);

    // An update whose write of the record in place is torn.
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("a new title that is torn on its way to the file"));
    tear = true;
    EXPECT_THROW(table->submit(), DataSetError);
    table->revert();
    // Read again from the file, after the pieces held have moved elsewhere.
    table->setCurrentRow(0);
    shownText(*table, 0, ProjectColumn::Title);
    table->setCurrentRow(row);
    EXPECT_EQ(cur().text(ProjectColumn::Title), before);
    EXPECT_EQ(shownText(*table, row, ProjectColumn::Title), before);
    table->setCurrentRow(0);
    EXPECT_EQ(shownText(*table, row, ProjectColumn::Title), before);

    // The next write repairs the file first; a reopen reads the old record.
    table->setCurrentRow(1);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("second"));
    table->submit();
    table->close();
    open();
    table->setCurrentRow(row);
    EXPECT_EQ(cur().text(ProjectColumn::Title), before);
    table->setCurrentRow(1);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("second"));
}

TEST_F(RecordWindowsTest, AFileCutShortByAnotherProgramGivesErrorsNotACrash)
{
    open();
    table->setCurrentRow(0);
    EXPECT_EQ(cur().text(ProjectColumn::Title), titleOf(0));
    const QByteArray bytes = readFileBytes(path);
    ASSERT_TRUE(writeFileBytes(path, bytes.left(bytes.size() / 2)));
    const int row = 700; // in the half that is gone, and not read yet
    EXPECT_EQ(shownText(*table, row, ProjectColumn::Title), QString());
    table->setCurrentRow(row);
    EXPECT_THROW(cur().text(ProjectColumn::Title), DataSetError);
    EXPECT_EQ(shownText(*table, row, ProjectColumn::Title), QString());
    EXPECT_EQ(shownText(*table, 0, ProjectColumn::Title), titleOf(0));
}

// The memo of the open gives what the parser gives, also when texts collide in
// it and when the column is too narrow or too wide to be remembered.
TEST(NumberMemo, GivesTheParsersResultForEveryText)
{
    for (const int width : {3, 4, 6, 8, 9, 16, 17, 20, 24, 25, 40}) {
        SCOPED_TRACE(width);
        NumberMemo memo(width);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 700; ++i) {
                QByteArray text = QByteArray::number(i % 3 == 0 ? double(i) : i / 8.0, 'g', 12);
                if (i % 50 == 7)
                    text = "x" + text;
                if (i % 50 == 9)
                    text.clear();
                text = text.right(width).rightJustified(width, ' ');
                double expected = -1;
                const auto expectedResult = dbf::parseNumber(text.constData(), width, expected);
                const NumberMemo::Parsed parsed = memo.parse(text.constData());
                ASSERT_EQ(int(parsed.result), int(expectedResult)) << text.toStdString();
                if (expectedResult == dbf::NumberParse::Value) {
                    EXPECT_EQ(parsed.value, expected) << text.toStdString();
                    EXPECT_EQ(parsed.wholeInt, expected == std::trunc(expected)) << text.toStdString();
                }
            }
        }
    }
}

// Plain decimals take a shortcut; every one of them must read as the C library
// reads it, to the last bit.
TEST(DbfValues, PlainDecimalsReadExactlyAsTheCLibraryReadsThem)
{
    std::uint64_t state = 12345;
    auto nextRandom = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(nextRandom() % 15);
        QByteArray text = QByteArray::number(qulonglong(nextRandom() % 1000000000000000ULL)).right(digits);
        const int fraction = int(nextRandom() % std::uint64_t(text.size()));
        if (fraction > 0)
            text.insert(text.size() - fraction, i % 2 ? '.' : ',');
        if (i % 3 == 0)
            text.prepend('-');
        QByteArray c = text;
        c.replace(',', '.');
        const double expected = std::strtod(c.constData(), nullptr);
        const QByteArray field = text.rightJustified(20, ' ');
        double value = 0;
        ASSERT_EQ(int(dbf::parseNumber(field.constData(), 20, value)), int(dbf::NumberParse::Value)) << text.toStdString();
        ASSERT_EQ(value, expected) << text.toStdString();
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text.toStdString();
    }
}

} // namespace
