// Table files that other programs wrote, damaged ones, and the column kinds that
// the project table accepts.
#include "data_fixture.h"

#include "common/test_support.h"
#include "data/dbf_format.h"
#include "data/little_endian.h"
#include "data/table_file.h"
#include "table_builder.h"

#include <QDate>
#include <QFile>
#include <QProcess>

#include <cmath>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// Returns a fresh copy of the project's column list on each call, so a test can replace or erase
// entries without touching the next case's list.
std::vector<dbf::Column> projectColumns()
{
    return projectTableColumns();
}

// A valid project table with three records.
QByteArray validTable()
{
    // Values follow the column order PRIORITY, TITLE, COMPL, STRESS, NOTES, ID, HOURS. The damage
    // cases below patch fixed offsets in these bytes, so the layout must match kHeaderLength and
    // kRecordLength.
    TableBuilder b(projectColumns());
    b.record({"1", "Alpha", "1", "2", "notes a", "{00000000-0000-0000-0000-000000000001}", "8"});
    b.record({"2", "Beta", "2", "3", "", "{00000000-0000-0000-0000-000000000002}", "12.5"});
    b.record({"3", "Gamma", "3", "1", "x", "{00000000-0000-0000-0000-000000000003}", "7.26"});
    return b.bytes();
}

// Writes value as two little-endian bytes at offset. The offset plus two must lie inside bytes,
// because the write goes straight into the array's storage.
void setU16(QByteArray& bytes, int offset, int value)
{
    little_endian::writeU16(bytes.data() + offset, value);
}

// Writes value as four little-endian bytes at offset, for example the record count at offset 4.
// The offset plus four must lie inside bytes.
void setU32(QByteArray& bytes, int offset, std::uint32_t value)
{
    little_endian::writeU32(bytes.data() + offset, value);
}

// A 32-byte file header, one 32-byte descriptor for each of the seven columns, and the one-byte
// terminator: 257 bytes.
constexpr int kHeaderLength = 32 + 7 * 32 + 1;
// One deletion-mark byte plus the column widths in table order (PRIORITY 6, TITLE 100, COMPL 6,
// STRESS 6, NOTES 250, ID 38, HOURS 20), giving 427 bytes.
constexpr int kRecordLength = 1 + 6 + 100 + 6 + 6 + 250 + 38 + 20;

// Adds a helper to the project-table fixture that reuses the fixture's table, path and open() for
// every case.
class TableFilesTest : public ProjectTableTest {
protected:
    // Writes the bytes as the table file and opens it; returns the error or "".
    QString openBytes(const QByteArray& bytes)
    {
        // The table is closed first, so the file can be replaced even when an earlier case left it
        // open.
        table->close();
        EXPECT_TRUE(writeFileBytes(path, bytes));
        // Only DataSetError is caught and turned into the returned message; any other exception
        // still fails the test.
        try {
            open();
        } catch (const DataSetError& e) {
            return e.message();
        }
        return {};
    }
};

// Each case patches a copy of a valid file at a known header or record offset and expects open to
// fail with a message containing the given part. The file must also keep the exact bytes that were
// written.
TEST_F(TableFilesTest, DamagedFilesAreRefusedAtOpenAndLeftUntouched)
{
    const QByteArray valid = validTable();
    ASSERT_EQ(openBytes(valid), QString());
    ASSERT_EQ(table->rowCount(), 3);

    // The expected text is matched with contains, so an empty expected part accepts any non-empty
    // error.
    struct Case {
        const char* what;
        std::function<QByteArray()> make;
        const char* expected; // part of the message
    };
    // Offsets used here: byte 0 holds the version, bytes 4–7 the record count, bytes 8–9 the
    // header length and bytes 10–11 the record length. A column descriptor starts at 32 plus 32
    // times its index, with the name at its start and the width at +16. With a header length of
    // 100 the header ends partway through the third descriptor, and "TITLE" overwrites the
    // five-letter name of the third column, COMPL.
    const Case cases[] = {
        {"empty file", [] { return QByteArray(); }, "too short"},
        {"header cut short", [&] { return valid.left(20); }, "too short"},
        {"descriptors cut short", [&] { return valid.left(100); }, "header length"},
        {"header length zero", [&] { QByteArray b = valid; setU16(b, 8, 0); return b; }, "header length"},
        {"header length past the end", [&] { QByteArray b = valid; setU16(b, 8, 60000); return b; }, "header length"},
        {"header length inside a descriptor", [&] { QByteArray b = valid; setU16(b, 8, 100); return b; }, "column list"},
        {"no terminator", [&] { QByteArray b = valid; b[kHeaderLength - 1] = 'X'; return b; }, "column list"},
        {"record length too large", [&] { QByteArray b = valid; setU16(b, 10, kRecordLength + 1); return b; }, "record length"},
        {"record length too small", [&] { QByteArray b = valid; setU16(b, 10, 10); return b; }, "record length"},
        {"unknown version", [&] { QByteArray b = valid; b[0] = char(0x30); return b; }, "version"},
        {"garbage version", [&] { QByteArray b = valid; b[0] = char(0xFF); return b; }, "version"},
        {"column of width 0", [&] { QByteArray b = valid; b[32 + 16] = 0; return b; }, "width 0"},
        {"column without name", [&] { QByteArray b = valid; b[32] = 0; return b; }, "no name"},
        {"control character in a name", [&] { QByteArray b = valid; b[33] = char(1); return b; }, "invalid characters"},
        {"duplicate column", [&] { QByteArray b = valid; b.replace(32 + 32 * 2, 5, "TITLE"); return b; }, "twice"},
        {"fraction in an integer column", [&] { QByteArray b = valid; b.replace(kHeaderLength + 1, 6, "   1.5"); return b; }, "not a whole number"},
        {"bad deletion mark", [&] { QByteArray b = valid; b[kHeaderLength + kRecordLength] = 'X'; return b; }, "damaged"},
        {"garbage body", [&] { QByteArray b = valid; for (int i = kHeaderLength; i < b.size(); ++i) b[i] = char(i * 7); return b; }, ""},
    };
    // Every case runs against the same fixture table and path, and openBytes closes whatever the
    // previous case left open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = c.make();
        const QString error = openBytes(bytes);
        // An empty string means the open succeeded, so every case must produce some message.
        EXPECT_NE(error, QString());
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << error.toStdString();
        EXPECT_FALSE(table->isOpen());
        // The file is read back and compared byte for byte, so a refused open must not repair,
        // truncate or rewrite it.
        EXPECT_EQ(readFileBytes(path), bytes); // nothing written to a refused file
    }
}

// Builds header-only tables whose column list lacks a required column or gives one an unaccepted
// kind, width or decimal count. The error must name the column, and the file must stay unchanged.
TEST_F(TableFilesTest, MissingOrWrongKindColumnsAreRefused)
{
    // Indexes follow the project order: 0 PRIORITY, 1 TITLE, 2 COMPL, 3 STRESS, 4 NOTES, 5 ID, 6
    // HOURS.
    auto withColumn = [](int index, dbf::Column replacement) {
        auto columns = projectColumns();
        columns[std::size_t(index)] = std::move(replacement);
        return columns;
    };
    // Erasing a column shifts the later columns down one place, so these tables have six
    // descriptors and a shorter header than kHeaderLength.
    auto without = [](int index) {
        auto columns = projectColumns();
        columns.erase(columns.begin() + index);
        return columns;
    };
    const struct {
        const char* what;
        std::vector<dbf::Column> columns;
        const char* expected;
    } cases[] = {
        {"no HOURS", without(6), "has no column HOURS"},
        {"no ID", without(5), "has no column ID"},
        {"no PRIORITY", without(0), "has no column PRIORITY"},
        {"HOURS as text", withColumn(6, dbf::makeColumn("HOURS", 'C', 20)), "HOURS"},
        {"PRIORITY as text", withColumn(0, dbf::makeColumn("PRIORITY", 'C', 6)), "PRIORITY"},
        {"PRIORITY with decimals", withColumn(0, dbf::makeColumn("PRIORITY", 'N', 6, 2)), "PRIORITY"},
        {"TITLE as number", withColumn(1, dbf::makeColumn("TITLE", 'N', 10)), "TITLE"},
        {"NOTES as memo", withColumn(4, dbf::makeColumn("NOTES", 'M', 10)), "NOTES"},
        {"STRESS as date", withColumn(3, dbf::makeColumn("STRESS", 'D', 8)), "STRESS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No records are added; these tables must fail on the column list alone.
        TableBuilder b(c.columns);
        const QByteArray bytes = b.bytes();
        const QString error = openBytes(bytes);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << error.toStdString();
        EXPECT_FALSE(table->isOpen());
        EXPECT_EQ(readFileBytes(path), bytes);
    }
}

// A record count larger than what the file holds opens anyway. Only the whole records present are
// read, and the mismatch is reported through openWarning instead of an error.
TEST_F(TableFilesTest, ACountBeyondTheRecordsPresentReadsWhatIsThere)
{
    QByteArray bytes = validTable();
    // The count at offset 4 now claims 1000 records while the body holds 3.
    setU32(bytes, 4, 1000);
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->openWarning(), QStringLiteral("The table declares 1000 records but holds only 3 whole records."));

    // A file cut inside its third record holds two.
    bytes = validTable().left(kHeaderLength + 2 * kRecordLength + 50);
    // The cut falls 50 bytes into the third record (257 + 2 × 427 + 50), so only Alpha and Beta
    // are whole.
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(table->openWarning(), QStringLiteral("The table declares 3 records but holds only 2 whole records."));

    // A new record goes after the ones present and the count follows.
    addTitles({"Delta"});
    // Reopening checks what the append actually stored, not only what is held in memory.
    table->close();
    open();
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta")}));
    // After the append the header count is 3 and three whole records are present, so the counts
    // agree and no warning is raised.
    EXPECT_EQ(table->openWarning(), QString()); // the append wrote the true count
    table->close();
    EXPECT_EQ(table->openWarning(), QString());
}

// Every claim here is paired with a sparse file that is really long enough to hold all the
// records. The refusal must therefore come from the kMaxRecords bound, with an exact message, and
// the header must be left untouched.
TEST_F(TableFilesTest, AHeaderClaimingMoreRecordsThanTheProgramReadsIsRefusedByName)
{
    // The records present (here a sparse file, holes where records would be) are
    // what is allocated for: more than the program reads is refused before that.
    // Just past the bound; a billion (memory for their numbers alone: 32 GB);
    // three billion (past the range of int).
    const std::uint32_t claims[] = {std::uint32_t(TableFile::kMaxRecords + 1), 1'000'000'000u, 3'000'000'000u};
    // Each claim rewrites the file from scratch after closing the table, so the cases do not
    // depend on each other.
    for (const std::uint32_t claimed : claims) {
        SCOPED_TRACE(claimed);
        QByteArray bytes = validTable();
        setU32(bytes, 4, claimed);
        table->close();
        ASSERT_TRUE(writeFileBytes(path, bytes));
        {
            QFile file(path);
            // The size is computed in 64 bits: for example, 3,000,000,000 × 427 is far past what a
            // 32-bit value can hold. The one extra byte is room for the end mark.
            ASSERT_TRUE(file.resize(kHeaderLength + std::int64_t(claimed) * kRecordLength + 1));
        }
        // Only the header is compared afterwards; reading the whole sparse file back could be
        // huge.
        const QByteArray head = readFileBytes(path).left(kHeaderLength);
        QString error;
        try {
            open();
        } catch (const DataSetError& e) {
            error = e.message();
        }
        EXPECT_EQ(error, QStringLiteral("Table \"%1\" cannot be read: its header declares %2 records, and the program reads tables of at most %3 records")
                             .arg(path)
                             .arg(claimed)
                             .arg(TableFile::kMaxRecords));
        EXPECT_FALSE(table->isOpen());
        EXPECT_EQ(readFileBytes(path).left(kHeaderLength), head);
    }
    // A claim of billions in a small file reads the records there.
    QByteArray bytes = validTable();
    // The same count that was refused above is accepted here, because this file holds only three
    // records. The bound applies to the records that are present, not to the declared count.
    setU32(bytes, 4, 3'000'000'000u);
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(table->rowCount(), 3);
}

// Cells whose text is no number open as null, with empty text and a number of 0. A later write of
// the record stores such cells as blanks.
TEST_F(TableFilesTest, CellsThatHoldNoNumberReadAsEmptyAndAChangeWritesThemValid)
{
    // dBase's overflow mark and stray texts, as other dBase readers take them:
    // no value. The table opens with all its records.
    TableBuilder b(projectColumns());
    // Row 0 has the PRIORITY text "1.2.3"; row 1 has COMPL "abc" and HOURS all asterisks; row 2
    // has STRESS "-" and HOURS "1e999", which overflows a double.
    b.record({"1.2.3", "Alpha", "1", "2", "", "{00000000-0000-0000-0000-000000000001}", "8"});
    b.record({"2", "Beta", "abc", "3", "", "{00000000-0000-0000-0000-000000000002}", "********************"});
    b.record({"3", "Gamma", "3", "-", "", "{00000000-0000-0000-0000-000000000003}", "1e999"});
    const QByteArray bytes = b.bytes();
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    struct Cell {
        int row;
        ProjectColumn column;
    };
    // Each listed cell is checked through both cur() and record(row), so the current-row view and
    // the direct record view must agree.
    for (const Cell c : {Cell{0, ProjectColumn::Priority}, Cell{1, ProjectColumn::Complexity}, Cell{1, ProjectColumn::Hours},
                         Cell{2, ProjectColumn::Stress}, Cell{2, ProjectColumn::Hours}}) {
        SCOPED_TRACE(columnName(c.column).toStdString() + " of row " + std::to_string(c.row));
        table->setCurrentRow(c.row);
        EXPECT_TRUE(cur().isNull(c.column));
        EXPECT_EQ(cur().text(c.column), QString());
        EXPECT_EQ(cur().number(c.column), 0.0);
        EXPECT_EQ(table->record(c.row).text(c.column), QString());
    }
    // PriorityName comes from PRIORITY, so a null priority gives an empty name. The valid cells in
    // the same records still read normally.
    table->setCurrentRow(0);
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QString());
    EXPECT_EQ(table->record(0).number(ProjectColumn::Hours), 8.0);
    EXPECT_EQ(table->record(1).integer(ProjectColumn::Stress), 3);

    // A change of Beta's title writes its two bad cells as no value; the other
    // records stay byte for byte as they were.
    table->setCurrentRow(1);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("Beta 2"));
    table->submit();
    const QByteArray after = readFileBytes(path);
    // Offset of the second record (Beta). Its COMPL field starts after the deletion mark, PRIORITY
    // and TITLE; HOURS fills its last 20 bytes.
    const int beta = kHeaderLength + kRecordLength;
    EXPECT_EQ(after.mid(beta + 1 + 6 + 100, 6), QByteArray(6, ' '));         // COMPL
    EXPECT_EQ(after.mid(beta + kRecordLength - 20, 20), QByteArray(20, ' ')); // HOURS
    EXPECT_EQ(after.mid(beta + 1, 6), QByteArray("     2"));
    // Records 0 and 2 are compared with the original bytes, so the edit must rewrite only the
    // record it changed.
    EXPECT_EQ(after.mid(kHeaderLength, kRecordLength), bytes.mid(kHeaderLength, kRecordLength));
    EXPECT_EQ(after.mid(beta + kRecordLength, kRecordLength), bytes.mid(beta + kRecordLength, kRecordLength));
    table->close();
    open();
    table->setCurrentRow(1);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("Beta 2"));
    EXPECT_TRUE(cur().isNull(ProjectColumn::Hours));

    // A value typed into such a cell is stored as typed.
    table->setCurrentRow(2);
    table->beginChange();
    table->setNumber(ProjectColumn::Hours, 4.5);
    table->submit();
    table->close();
    open();
    EXPECT_EQ(table->record(2).number(ProjectColumn::Hours), 4.5);
    EXPECT_EQ(table->record(2).text(ProjectColumn::Stress), QString());
    // STRESS in row 2 is 1 + 6 + 100 + 6 bytes into the record. Its "-" is now six blanks, because
    // submitting the HOURS change rewrote the whole record.
    EXPECT_EQ(readFileBytes(path).mid(kHeaderLength + 2 * kRecordLength + 1 + 6 + 100 + 6, 6), QByteArray(6, ' '));
}

// A count below the records present limits the rows read without any warning. Bytes after the
// counted records are not read, and a missing end mark is accepted.
TEST_F(TableFilesTest, CountBelowTheRecordsPresentAndBytesAfterTheEndAreIgnored)
{
    QByteArray bytes = validTable();
    // The count says 2, so the third record is never read.
    setU32(bytes, 4, 2);
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->openWarning(), QString());

    bytes = validTable() + QByteArray("trailing garbage after the end mark");
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(table->rowCount(), 3);

    bytes = validTable();
    // Drops the final byte, which is the end mark after the last record.
    bytes.chop(1); // no end mark
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(table->rowCount(), 3);
}

// A record marked deleted is skipped without its fields being checked.
TEST_F(TableFilesTest, GarbageInADeletedRecordDoesNotMatter)
{
    QByteArray bytes = validTable();
    // The asterisk marks the second record (Beta) deleted, and its PRIORITY field is filled with
    // question marks.
    bytes[kHeaderLength + kRecordLength] = '*';
    bytes.replace(kHeaderLength + kRecordLength + 1, 6, "??????");
    ASSERT_EQ(openBytes(bytes), QString());
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
}

// Columns are found by name regardless of letter case and position. Integer columns may also be
// N(4,0) or F(6,0), and columns the program does not know are carried along untouched when records
// are written.
TEST_F(TableFilesTest, OtherColumnKindsAndLayoutsOfForeignTables)
{
    // Integers as N(4,0) and F(6,0), hours as N(10,2), a narrower title, lower-case
    // names, and columns the program does not know, in another order.
    std::vector<dbf::Column> columns = {
        dbf::makeColumn("id", 'C', 38),        dbf::makeColumn("created", 'D', 8),   dbf::makeColumn("title", 'C', 30),
        dbf::makeColumn("hours", 'N', 10, 2),  dbf::makeColumn("priority", 'N', 4),  dbf::makeColumn("done", 'L', 1),
        dbf::makeColumn("compl", 'F', 6),      dbf::makeColumn("stress", 'N', 4),    dbf::makeColumn("notes", 'C', 254),
    };
    TableBuilder b(columns);
    b.record({"{A}", "20260102", "Foreign", "12.50", "2", "T", "3", "1", "n"});
    b.record({"{B}", "20251231", "Second", "-0.75", "-1", "F", "1", "3", ""});
    const QByteArray original = b.bytes();
    ASSERT_EQ(openBytes(original), QString());

    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("Foreign"));
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 12.5);
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("Medium"));
    EXPECT_EQ(cur().integer(ProjectColumn::Complexity), 3);
    table->setCurrentRow(1);
    // The value -0.75 is shown with one decimal as -0.8, while number() would still give the
    // stored value.
    EXPECT_EQ(cur().displayText(ProjectColumn::Hours), QStringLiteral("-0.8"));
    EXPECT_EQ(cur().integer(ProjectColumn::Priority), -1);

    // Writing cuts to the file's narrower column and keeps the unknown columns.
    table->setCurrentRow(0);
    table->beginChange();
    // The text is cut to the file's TITLE width of 30, not the program's width of 100, and cur()
    // already shows the cut value before submit.
    table->setText(ProjectColumn::Title, QString(40, QLatin1Char('x')));
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString(30, QLatin1Char('x')));
    table->setNumber(ProjectColumn::Hours, 1.0 / 3.0);
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 0.33); // the column's two decimals
    // The refused value needs six characters but PRIORITY is only four wide here, so setInteger
    // throws instead of writing a cut number. The record's other pending edits are still
    // submitted.
    EXPECT_THROW(table->setInteger(ProjectColumn::Priority, -32768), DataSetError); // 6 characters in a width of 4
    table->submit();
    // Appends a new record with default values, which after reopening reads as an empty title and
    // 8 hours.
    table->append();
    table->submit();
    table->close();
    open();
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 0.33);
    const QByteArray after = readFileBytes(path);
    // The header length comes from the nine-column list, because kHeaderLength only fits the
    // seven-column project layout.
    const int headerLength = dbf::headerLengthFor(columns.size());
    EXPECT_EQ(after.mid(headerLength + 1 + 38, 8), QByteArray("20260102"));
    // The DONE field follows the deletion mark and the ID, CREATED, TITLE, HOURS and PRIORITY
    // fields (1 + 38 + 8 + 30 + 10 + 4). Its "T" shows that unknown columns keep their bytes when
    // the record is rewritten.
    EXPECT_EQ(after.mid(headerLength + 1 + 38 + 8 + 30 + 10 + 4, 1), QByteArray("T"));
    EXPECT_EQ(table->rowCount(), 3);
    table->setCurrentRow(2);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString());
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 8.0);
}

// A title whose bytes are not valid UTF-8 must still read as some text, and it must keep its exact
// bytes when another column of the record is changed.
TEST_F(TableFilesTest, InvalidUtf8SurvivesEditsOfOtherColumns)
{
    TableBuilder b(projectColumns());
    // The title holds a single byte 0xE9, which is not valid UTF-8 on its own.
    b.record({"1", "caf\xe9 latin-1", "1", "1", "", "{X}", "8"});
    const QByteArray original = b.bytes();
    ASSERT_EQ(openBytes(original), QString());
    EXPECT_FALSE(cur().text(ProjectColumn::Title).isEmpty());
    table->beginChange();
    table->setNumber(ProjectColumn::Hours, 9);
    table->submit();
    const QByteArray after = readFileBytes(path);
    // The TITLE field starts one mark byte and one PRIORITY field (6 bytes) into the record, and
    // all 100 of its bytes are compared.
    EXPECT_EQ(after.mid(kHeaderLength + 1 + 6, 100), original.mid(kHeaderLength + 1 + 6, 100));
}

// HOURS texts with a plus sign, an exponent, leading zeros, no digit before the point, or a comma
// as the decimal mark all parse to the listed values.
TEST_F(TableFilesTest, NumbersInTheirUsualForeignForms)
{
    TableBuilder b(projectColumns());
    for (const char* hours : {"8.0000", "+3", "1.5e2", "0012.5", "-.5", "2,5", "1E+3"})
        b.record({"1", "t", "1", "1", "", "{X}", hours});
    ASSERT_EQ(openBytes(b.bytes()), QString());
    QList<double> values;
    // storedRowCount is used here, so the loop covers every stored record; each one is read
    // through record(row).
    for (int row = 0; row < table->storedRowCount(); ++row)
        values << table->record(row).number(ProjectColumn::Hours);
    EXPECT_EQ(values, (QList<double>{8.0, 3.0, 150.0, 12.5, -0.5, 2.5, 1000.0}));
}

// The table the fixture creates holds only the header and the end mark, and it uses the seven
// project columns with their exact kinds, widths and decimals.
TEST_F(TableFilesTest, CreatedTableHoldsTheSevenColumns)
{
    const QByteArray bytes = readFileBytes(path);
    // A header of 257 bytes plus one end-mark byte; an empty table has no records.
    ASSERT_EQ(bytes.size(), kHeaderLength + 1);
    // Parses the header straight from the bytes, passing the byte count twice, without going
    // through the table class.
    const dbf::Header h = dbf::parseHeader(bytes.constData(), bytes.size(), bytes.size(), path);
    EXPECT_EQ(h.version, 0x03);
    EXPECT_EQ(h.recordCount, 0u);
    EXPECT_EQ(h.recordLength, kRecordLength);
    QStringList names;
    for (const auto& c : h.columns)
        names << QStringLiteral("%1 %2(%3,%4)").arg(QString::fromLatin1(c.name)).arg(QChar::fromLatin1(c.type)).arg(c.width).arg(c.decimals);
    EXPECT_EQ(names, (QStringList{QStringLiteral("PRIORITY N(6,0)"), QStringLiteral("TITLE C(100,0)"),
                                  QStringLiteral("COMPL N(6,0)"), QStringLiteral("STRESS N(6,0)"),
                                  QStringLiteral("NOTES C(250,0)"), QStringLiteral("ID C(38,0)"),
                                  QStringLiteral("HOURS F(20,4)")}));
    // The last byte must be dbf::kEndOfFile, which closes the record area.
    EXPECT_EQ(bytes.back(), dbf::kEndOfFile);
}

// The layout the program gives its tables, the shipped sample table and the tool
// that makes the sample are one fact: the same columns, widths and decimals.
TEST_F(TableFilesTest, TheShippedSampleAndItsGeneratorUseTheProgramsLayout)
{
    // Gives each column as text such as "HOURS F(20,4)", so a mismatch shows in the test output by
    // name.
    auto describe = [](const std::vector<dbf::Column>& columns) {
        QStringList texts;
        for (const auto& c : columns)
            texts << QStringLiteral("%1 %2(%3,%4)").arg(QString::fromLatin1(c.name)).arg(QChar::fromLatin1(c.type)).arg(c.width).arg(c.decimals);
        return texts;
    };
    const QString samplePath = testing_support::sourcePath(QStringLiteral("defaults/default.dbf"));
    const QByteArray sample = readFileBytes(samplePath);
    ASSERT_FALSE(sample.isEmpty());
    const dbf::Header header = dbf::parseHeader(sample.constData(), sample.size(), sample.size(), samplePath);
    EXPECT_EQ(describe(header.columns), describe(projectTableColumns()));
    EXPECT_GT(header.recordCount, 0u);

    // Runs the generator script with the system Python at a fixed path. It writes into the
    // fixture's directory, so the sample in the source tree is never overwritten.
    QProcess python;
    const QString generated = dir.filePath(QStringLiteral("generated.dbf"));
    // The script takes the output path as its one argument after the script path.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {testing_support::sourcePath(QStringLiteral("tools/make_default_dbf.py")), generated});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Requires a byte-for-byte match, so any change to the layout, the sample or the script must
    // be made in all three together.
    EXPECT_EQ(readFileBytes(generated), sample) << "defaults/default.dbf is not what tools/make_default_dbf.py makes";
}

// Both the path with a trailing slash and the path without one name a directory, and each open
// must throw and leave the table closed.
TEST_F(TableFilesTest, ADirectoryOrUnreadablePathIsNoTable)
{
    EXPECT_THROW(table->open(dir.path() + QStringLiteral("/")), DataSetError);
    EXPECT_THROW(table->open(dir.path()), DataSetError);
    EXPECT_FALSE(table->isOpen());
}

// ---- the codec's value texts -------------------------------------------------------

TEST(DbfValues, FloatsAreWrittenAsTheirShortestExactText)
{
    // Each value is written right-aligned into a field of the given width. The expected text is
    // the shortest one that reads back exactly when it fits; otherwise it is rounded to fit the
    // width.
    const struct {
        double value;
        int width;
        const char* text;
    } cases[] = {
        {8.0, 20, "8"},
        {7.26, 20, "7.26"},
        {-0.5, 6, "-0.5"},
        {100000.0, 20, "100000"},
        {0.1 + 0.2, 20, "0.30000000000000004"},
        {1e300, 20, "1e+300"},
        {1.0 / 3.0, 10, "0.33333333"},             // too wide: rounded to fit
        {123456.789, 6, "123457"},
        {1.2345678901234567e-300, 20, "1.2345678901235e-300"},
        {-1.7976931348623157e308, 24, "-1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> field(std::size_t(c.width));
        ASSERT_TRUE(dbf::encodeFloat(field.data(), c.width, c.value));
        const QByteArray text(field.data(), c.width);
        EXPECT_EQ(text.trimmed(), QByteArray(c.text));
        EXPECT_EQ(text.size(), c.width);
        EXPECT_FALSE(text.endsWith(' ')); // right-aligned
    }
    // A field three wide cannot hold 123456, and NaN has no number text, so both writes report
    // failure.
    std::vector<char> narrow(3);
    EXPECT_FALSE(dbf::encodeFloat(narrow.data(), 3, 123456.0));
    EXPECT_FALSE(dbf::encodeFloat(narrow.data(), 3, std::nan("")));
}

// The limit caps the stored bytes of UTF-8 text, and the rest of the field is blank-filled.
// Cutting stops at the first character that would cross the limit, so no partial character is
// written.
TEST(DbfValues, TextsAreCutBeforeAWholeCharacter)
{
    const struct {
        QString text;
        int limit;
        QByteArray stored;
    } cases[] = {
        {QStringLiteral("abc"), 5, "abc  "},
        {QStringLiteral("abcdef"), 5, "abcde"},
        {QStringLiteral("abcdé"), 5, "abcd "},          // é needs two bytes
        {QStringLiteral("ab€"), 4, "ab  "},              // € needs three
        {QStringLiteral("ab€"), 5, "ab\xe2\x82\xac"},
        {QStringLiteral("😀x"), 3, "   "},                // four-byte character
        {QStringLiteral("abcé"), 3, "abc   "},          // cut before the first non-ASCII one
        {QStringLiteral("abé"), 4, "ab\xc3\xa9  "},
        {QStringLiteral("a\u00e9bcdef"), 4, "a\xc3\xa9" "b  "},
    };
    for (const auto& c : cases) {
        // The field width comes from the expected bytes and may be wider than the limit; for
        // example "abcé" with a limit of 3 fills a six-byte field with "abc" and three blanks.
        std::vector<char> field(std::size_t(c.stored.size()));
        // An emoji needs four bytes, which is past a limit of 3, so nothing is stored — not even
        // the x after it.
        dbf::encodeText(field.data(), int(field.size()), c.text, c.limit);
        EXPECT_EQ(QByteArray(field.data(), int(field.size())), c.stored) << c.text.toStdString();
    }
}

// Number fields parse to Value, Null or Invalid. Blanks and NUL bytes alone are Null, and a sign
// with no digits, inner blanks, stray letters, asterisks or an overflowing exponent are Invalid.
TEST(DbfValues, NumbersReadAsTheirValueOrNullOrInvalid)
{
    const struct {
        QByteArray text;
        dbf::NumberParse result;
        double value;
    } cases[] = {
        {"      ", dbf::NumberParse::Null, 0},
        {QByteArray("\0\0 \0", 4), dbf::NumberParse::Null, 0},
        {"     7", dbf::NumberParse::Value, 7},
        {"7     ", dbf::NumberParse::Value, 7},
        {"  -12 ", dbf::NumberParse::Value, -12},
        {"   +12", dbf::NumberParse::Value, 12},
        {"   -0 ", dbf::NumberParse::Value, -0.0},
        {"000042", dbf::NumberParse::Value, 42},
        {"999999999999999", dbf::NumberParse::Value, 999999999999999.0},       // 15 digits
        {"12345678901234567", dbf::NumberParse::Value, 12345678901234567.0},   // rounded like any parse
        {"-98765432109876543210", dbf::NumberParse::Value, -98765432109876543210.0},
        {"  12.5", dbf::NumberParse::Value, 12.5},
        {"  12,5", dbf::NumberParse::Value, 12.5},
        {" 1e300", dbf::NumberParse::Value, 1e300},
        {"    - ", dbf::NumberParse::Invalid, 0},
        {"    + ", dbf::NumberParse::Invalid, 0},
        {"   +-5", dbf::NumberParse::Value, -5},
        {"  1 2 ", dbf::NumberParse::Invalid, 0},
        {" 12abc", dbf::NumberParse::Invalid, 0},
        {"******", dbf::NumberParse::Invalid, 0},
        {"  1e999", dbf::NumberParse::Invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starts at -1 so a parse that leaves value unset cannot pass by chance; value is only
        // checked for Value results.
        double value = -1;
        const auto result = dbf::parseNumber(c.text.constData(), int(c.text.size()), value);
        EXPECT_EQ(int(result), int(c.result));
        if (c.result == dbf::NumberParse::Value) {
            EXPECT_EQ(value, c.value);
            // Also compares the sign bit, because EXPECT_EQ treats -0.0 and 0.0 as equal.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        }
    }
}

// Only trailing blanks and NUL bytes are removed. Leading blanks, inner blanks and tabs are kept,
// and a field with no fill comes back whole.
TEST(DbfValues, TextsLoseTheirBlankFillOnly)
{
    const struct {
        QByteArray field;
        QByteArray trimmed;
    } cases[] = {
        {QByteArray(250, ' '), ""},
        {"x" + QByteArray(249, ' '), "x"},
        {"  lead" + QByteArray(17, ' '), "  lead"},
        {"a b" + QByteArray(8, ' ') + "c" + QByteArray(16, ' '), "a b        c"},
        {"abc" + QByteArray(9, '\0'), "abc"},
        {"abc" + QByteArray("  \0 \0\0   \0 ", 12), "abc"},
        {"exactly sixteen!", "exactly sixteen!"},
        {"t\tab\t" + QByteArray(9, ' '), "t\tab\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trimmed.toStdString());
        // Reads the field's bytes with its length given separately, so the embedded NULs in these
        // cases count as fill, not as the end of the text.
        const auto bytes = dbf::trimmedBytes(c.field.constData(), int(c.field.size()));
        EXPECT_EQ(QByteArray(bytes.data(), int(bytes.size())), c.trimmed);
    }
}

} // namespace
