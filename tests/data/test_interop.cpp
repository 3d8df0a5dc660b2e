// Tables shared with independent dBase readers and writers: Debian's python3-dbfread
// reads what the program writes, and a table that python3-dbf wrote (checked in with
// the script that made it, under fixtures/) reads correctly in the program.
#include "data_fixture.h"

#include "common/test_support.h"
#include "data/dbf_format.h"
#include "disk_full_io.h"
#include "python_dbf.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <cstdint>
#include <memory>

using testing_support::sourcePath;

namespace {

// Reads the table with dbfread; every record as an array of the seven columns in
// file order (null for a column without value). Deleted records are skipped, as
// dbfread does by default.
const char* const kDbfreadScript = R"(
import json
rows = []
for record in dbfread.DBF(sys.argv[1], encoding='utf-8', char_decode_errors='strict'):
    rows.append([record[n] for n in ('PRIORITY', 'TITLE', 'COMPL', 'STRESS', 'NOTES', 'ID', 'HOURS')])
sys.stdout.write(json.dumps(rows, ensure_ascii=False))
)";

// Reads the table with python3-dbf, which refuses numbers that do not match their
// column's declared decimals; every record as an array of the seven columns
// (null for a column without value), texts decoded with the table's code page.
const char* const kPythonDbfScript = R"(
import json
table = dbf.Table(sys.argv[1])
table.open(mode=dbf.READ_ONLY)
rows = []
for record in table:
    if dbf.is_deleted(record):
        continue
    row = []
    for name in ('priority', 'title', 'compl', 'stress', 'notes', 'id', 'hours'):
        value = record[name]
        row.append(value.rstrip() if isinstance(value, str) else value)
    rows.append(row)
table.close()
sys.stdout.write(json.dumps(rows, ensure_ascii=False))
)";

// Runs a reader on the table; its rows as JSON.
#define READ_WITH_PYTHON(module, script, path, rowsOut)                                    \
    do {                                                                                  \
        QByteArray output;                                                                \
        ASSERT_NO_FATAL_FAILURE(python_dbf::run(module, script, {(path)}, &output));      \
        QJsonParseError error{};                                                          \
        const QJsonDocument doc = QJsonDocument::fromJson(output, &error);                \
        ASSERT_EQ(error.error, QJsonParseError::NoError);                                 \
        (rowsOut) = doc.array();                                                          \
    } while (false)
// Runs dbfread, which skips deleted records, on the file at path and fills rowsOut with one JSON
// array per record.
#define READ_WITH_DBFREAD(path, rowsOut) READ_WITH_PYTHON("dbfread", kDbfreadScript, path, rowsOut)
// Runs python3-dbf, which refuses numbers that do not match their column's decimals, so a wrong
// fixed-point write fails here.
#define READ_WITH_PYTHON_DBF(path, rowsOut) READ_WITH_PYTHON("dbf", kPythonDbfScript, path, rowsOut)

// No helpers are added to ProjectTableTest; the class only groups these tests under their own
// name.
class InteropTest : public ProjectTableTest {};

TEST_F(InteropTest, AnIndependentReaderReadsWhatTheProgramWrites)
{
    open();
    addProject(1, QStringLiteral("Quarterly report"), 12.5, 2, 3, QString());
    // The trailing spaces are padding to a dBase reader, so row 1 is expected back as "Tax
    // return".
    addProject(3, QStringLiteral("Tax return   "), 8, 1, 1, QStringLiteral("before May"));
    addProject(2, QStringLiteral("Café – ünïcode € 😀"), 0.1 + 0.2, 3, 2, QStringLiteral("line one\nline two\ttab"));
    // This record is removed at once, so dbfread must skip it, and every later record moves up one
    // row in the JSON.
    addProject(1, QStringLiteral("deleted"), 1, 1, 1, QString());
    table->removeCurrentRow();
    // Extreme values for the integer columns, a title of 60 letters that are not ASCII, and notes
    // of 300 characters, of which 250 are expected back.
    addProject(-32768, QString(100, QChar(0x00E9)).left(60), -1234.5678, 32767, 0, QString(300, QLatin1Char('n')));
    addProject(2, QStringLiteral("big and small"), 1e300, 1, 1, QString());
    addProject(2, QStringLiteral("tiny"), 5e-324, 1, 1, QString());
    // A record whose four number columns are cleared must read as null in dbfread, and not as
    // zero.
    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("no values"));
    for (ProjectColumn c : {ProjectColumn::Priority, ProjectColumn::Hours, ProjectColumn::Complexity, ProjectColumn::Stress})
        table->clearValue(c);
    // The id is read before submit, to check that dbfread sees the same id that the program gave
    // the new record.
    const QString lastId = cur().text(ProjectColumn::Id);
    table->submit();
    // Changes in place and a reverted append leave the file readable too.
    table->setCurrentRow(0);
    table->beginChange();
    table->setText(ProjectColumn::Notes, QStringLiteral("edited"));
    table->submit();
    table->append();
    // The reverted append must leave no record behind for dbfread to find.
    table->revert();
    table->close();

    QJsonArray rows;
    READ_WITH_DBFREAD(path, rows);

    // What the program reads, column by column, must be what dbfread reads.
    open();
    int row = 0;
    // The loop is bounded by the program's stored rows, and each row index must also exist in
    // dbfread's output.
    for (; row < table->storedRowCount(); ++row) {
        ASSERT_LT(row, rows.size());
        const QJsonArray r = rows[row].toArray();
        SCOPED_TRACE(row);
        EXPECT_EQ(r[1].toString(), table->record(row).text(ProjectColumn::Title));
        EXPECT_EQ(r[4].toString(), table->record(row).text(ProjectColumn::Notes));
        EXPECT_EQ(r[5].toString(), table->record(row).text(ProjectColumn::Id));
        for (int c : {0, 2, 3}) {
            // The JSON index follows file order, so 0, 2 and 3 map to priority, complexity and
            // stress.
            const ProjectColumn column = c == 0 ? ProjectColumn::Priority : c == 2 ? ProjectColumn::Complexity : ProjectColumn::Stress;
            const QString name = columnName(column);
            // A null column must be null on both sides, and any other value must be the same
            // integer on both sides.
            if (table->record(row).isNull(column))
                EXPECT_TRUE(r[c].isNull()) << name.toStdString();
            else
                EXPECT_EQ(r[c].toInt(), table->record(row).integer(column)) << name.toStdString();
        }
        if (table->record(row).isNull(ProjectColumn::Hours))
            EXPECT_TRUE(r[6].isNull());
        else
            EXPECT_EQ(r[6].toDouble(), table->record(row).number(ProjectColumn::Hours));
    }
    EXPECT_EQ(row, rows.size());
    // Eight records were added and one was removed, which leaves seven.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].toArray()[4].toString(), QStringLiteral("edited"));
    EXPECT_EQ(rows[1].toArray()[1].toString(), QStringLiteral("Tax return"));
    EXPECT_EQ(rows[2].toArray()[1].toString(), QStringLiteral("Café – ünïcode € 😀"));
    EXPECT_EQ(rows[2].toArray()[6].toDouble(), 0.1 + 0.2);
    // Row 3 is the record with extreme values, because the deleted record before it is not
    // counted.
    EXPECT_EQ(rows[3].toArray()[0].toInt(), -32768);
    // The 300 characters of notes were cut to the column's 250.
    EXPECT_EQ(rows[3].toArray()[4].toString(), QString(250, QLatin1Char('n')));
    EXPECT_EQ(rows[4].toArray()[6].toDouble(), 1e300);
    EXPECT_EQ(rows[5].toArray()[6].toDouble(), 5e-324);
    EXPECT_EQ(rows[6].toArray()[5].toString(), lastId);
    EXPECT_TRUE(rows[6].toArray()[6].isNull());
}

TEST_F(InteropTest, AnEmptiedTableReadsAsEmptyInAnIndependentReader)
{
    open();
    addTitles({"a", "b"});
    // After removeAll, a reader must find no live records at all.
    table->removeAll();
    table->close();
    QJsonArray rows;
    READ_WITH_DBFREAD(path, rows);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(InteropTest, AnAppendThatFailedOnAFullDiskLeavesNoRecordForAnIndependentReader)
{
    open();
    addTitles({"a", "b"});
    table->close();
    // Room for half a record: the failed append must not leave it behind.
    auto limit = std::make_shared<std::int64_t>(QFileInfo(path).size() + 200);
    table->setIoFactory(diskFullFactory(limit));
    open();
    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("never written"));
    EXPECT_THROW(table->submit(), DataSetError);
    // The failed insert stays pending rather than being dropped, so its data is not lost.
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    QJsonArray rows;
    // dbfread must still see the two earlier records and no partial third one.
    READ_WITH_DBFREAD(path, rows);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[1].toArray()[1].toString(), QStringLiteral("b"));
    // The revert drops the pending insert, so the test ends without work still open.
    table->revert();
}

TEST_F(InteropTest, ATableOfAnIndependentWriterReadsCorrectly)
{
    // A copy, so that the checked-in fixture is never written.
    const QString fixture = sourcePath(QStringLiteral("tests/data/fixtures/python_dbf_projects.dbf"));
    ASSERT_TRUE(QFile::exists(fixture));
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(fixture, path));
    // The copy is made writable for its owner, because the test appends a record to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    open();
    struct Row {
        const char* priorityName;
        int priority;
        const char* title;
        int complexity, stress;
        const char* notes;
        const char* id;
        const char* hoursText; // general form
        const char* hoursDisplay;
    };
    // Columns without a value are expected as an empty text and as zero integers, and the hours
    // are checked both as plain text and as shown with one decimal, so 7.26 shows as "7.3".
    const Row expected[] = {
        {"High", 1, "Quarterly report", 2, 3, "", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "12.5", "12.5"},
        {"Low", 3, "Tax return", 1, 1, "before May", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", "8", "8.0"},
        {"Medium", 2, "Café menu – ünïcode €", 3, 2, "line one\nline two", "{00000000-0000-0000-0000-000000000001}", "7.26", "7.3"},
        {"", 0, "Garden shed", 1, 1, "x", "{00000000-0000-0000-0000-000000000002}", "-3.25", "-3.3"},
        {"", 0, "no values", 0, 0, "", "{00000000-0000-0000-0000-000000000003}", "", ""},
    };
    int row = 0;
    for (; row < table->storedRowCount(); ++row) {
        ASSERT_LT(row, int(std::size(expected)));
        const Row& e = expected[row];
        SCOPED_TRACE(e.title);
        EXPECT_EQ(table->record(row).text(ProjectColumn::PriorityName), QString::fromUtf8(e.priorityName));
        EXPECT_EQ(table->record(row).integer(ProjectColumn::Priority), e.priority);
        EXPECT_EQ(table->record(row).text(ProjectColumn::Title), QString::fromUtf8(e.title));
        EXPECT_EQ(table->record(row).integer(ProjectColumn::Complexity), e.complexity);
        EXPECT_EQ(table->record(row).integer(ProjectColumn::Stress), e.stress);
        EXPECT_EQ(table->record(row).text(ProjectColumn::Notes), QString::fromUtf8(e.notes));
        EXPECT_EQ(table->record(row).text(ProjectColumn::Id), QString::fromUtf8(e.id));
        EXPECT_EQ(table->record(row).text(ProjectColumn::Hours), QString::fromUtf8(e.hoursText));
        EXPECT_EQ(table->record(row).displayText(ProjectColumn::Hours), QString::fromUtf8(e.hoursDisplay));
    }
    EXPECT_EQ(row, int(std::size(expected))); // the deleted record is invisible
    // An id that no visible row has must not be found, while a live row's id is found.
    EXPECT_FALSE(makeCurrent(*table, ProjectColumn::Id, QStringLiteral("{00000000-0000-0000-0000-0000000000DE}")));
    EXPECT_TRUE(makeCurrent(*table, ProjectColumn::Id, QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}")));

    // The program's own records go into that table, in its column layout.
    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("added by Quillon"));
    table->setNumber(ProjectColumn::Hours, 2.75);
    table->submit();
    table->close();
    open();
    // The table now holds the five visible fixture records plus the new one.
    EXPECT_EQ(table->rowCount(), 6);

    QJsonArray rows;
    READ_WITH_DBFREAD(path, rows);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[5].toArray()[1].toString(), QStringLiteral("added by Quillon"));
    EXPECT_EQ(rows[5].toArray()[6].toDouble(), 2.75);
}

TEST_F(InteropTest, AnIndependentWriterReadsFixedPointHoursAfterTheProgramWrites)
{
    const struct {
        int decimals;
        double written;
        double read;
    } cases[] = {{0, 2.5, 2.0}, {0, 7.75, 8.0}, {2, 12.345, 12.35}, {2, 0.1 + 0.2, 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << " in N(10," << c.decimals << ")");
        table->close();
        QFile::remove(path);
        // Each case gets a new file whose HOURS column is N(10, decimals), so rounding from an
        // earlier case cannot carry over.
        std::vector<dbf::Column> columns = projectTableColumns();
        columns.back() = dbf::makeColumn("HOURS", 'N', 10, c.decimals);
        createTableFile(path, columns);
        open();
        addProject(2, QStringLiteral("fixed point"), c.written);
        // The appended record gets default values, and its hours must read as 8.0 for every number
        // of decimals.
        table->append(); // the default 8 hours
        table->submit();
        table->close();

        QJsonArray rows;
        READ_WITH_PYTHON_DBF(path, rows);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].toArray()[6].toDouble(), c.read);
        EXPECT_EQ(rows[1].toArray()[6].toDouble(), 8.0);
        // A fixed-point HOURS column must not shift the columns before it.
        EXPECT_EQ(rows[0].toArray()[0].toInt(), 2);
    }
}

TEST_F(InteropTest, AnIndependentReaderReadsTextsWrittenInTheTablesCodePage)
{
    const struct {
        const char* file;
        const char* firstTitle;
        const char* written;
    } cases[] = {
        {"cp437_projects.dbf", "Café über Ärger £ ½", "Über Café Ñ ¿"},
        {"cp850_projects.dbf", "Café über Ärger ø À", "Øre Ð þ ¾"},
        {"cp1252_projects.dbf", "Café € 5 – “quoted”", "Œuvre € ‰ ™"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        table->close();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(sourcePath(QStringLiteral("tests/data/fixtures/") + QString::fromLatin1(c.file)), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        open();
        // Row 1's notes are changed in place, and a new third record is added, so both a rewrite
        // and an append are written in the page.
        table->setCurrentRow(1);
        table->beginChange();
        table->setText(ProjectColumn::Notes, QString::fromUtf8(c.written));
        table->submit();
        addProject(3, QString::fromUtf8(c.written), 1.5, 1, 1, QStringLiteral("x ") + QString::fromUtf8(c.written));
        table->close();

        QJsonArray rows;
        READ_WITH_PYTHON_DBF(path, rows);
        ASSERT_EQ(rows.size(), 3);
        // The untouched first title must still decode in the fixture's page.
        EXPECT_EQ(rows[0].toArray()[1].toString(), QString::fromUtf8(c.firstTitle));
        EXPECT_EQ(rows[1].toArray()[4].toString(), QString::fromUtf8(c.written));
        EXPECT_EQ(rows[2].toArray()[1].toString(), QString::fromUtf8(c.written));
        EXPECT_EQ(rows[2].toArray()[4].toString(), QStringLiteral("x ") + QString::fromUtf8(c.written));
        // The new record's number is checked too, so the page text before it cannot have shifted
        // the record layout.
        EXPECT_EQ(rows[2].toArray()[6].toDouble(), 1.5);
    }
}

} // namespace
