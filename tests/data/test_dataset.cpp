/*
 * Tests the project table's dataset behaviour: opening and closing, appending, posting and
 * cancelling, leaving a pending edit, the calculated priority name, value conversion, walking,
 * locating, deleting, emptying, row access for the grid, and folder and name handling. Each
 * fixture test starts from a fresh table file that SetUp creates in its own temporary folder. Most
 * tests drive the table through its dataset calls and the event members they assign (afterOpen,
 * afterPost, afterDelete, onCalcFields, onNewRecord, onUpdateRecord). They then check the result
 * either through the table itself or through the raw file bytes. The byte checks read the record
 * count, header length and record length straight from the header, so they stay independent of the
 * table's own reading code.
 */
#include "data_fixture.h"

#include "common/format_guards.h"
#include "common/test_support.h"
#include "data/dbf_format.h"
#include "data/little_endian.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::readFileBytes;

namespace {

// The message every operation on a closed table is expected to raise, kept as a QString so it
// compares directly with what errorOf returns.
const QString kInactive = QString::fromLatin1(kInactiveDataSetMessage);

// The message of the DataSetError that `action` throws, or "" when none.
template <typename F>
QString errorOf(F&& action)
{
    // Only DataSetError is caught. Any other exception leaves errorOf and fails the test, so a
    // wrong exception type is never taken as the expected message. An empty result means the
    // action threw nothing.
    try {
        action();
    } catch (const DataSetError& e) {
        return e.message();
    }
    return {};
}

// The 32-bit little-endian record count in the header. It still counts records marked deleted (the
// delete test expects 3 after two deletions).
std::uint32_t headerCount(const QByteArray& bytes)
{
    return little_endian::readU32(bytes.constData() + dbf::kCountOffset);
}

// The 16-bit little-endian value at byte 8: the number of bytes before the first record, so record
// n starts at headerLength + n * recordLength.
int headerLength(const QByteArray& bytes)
{
    return little_endian::readU16(bytes.constData() + 8);
}

// The 16-bit value at byte 10. It includes the leading mark byte of each record, which the delete
// test reads as bytes[h] for the first record.
int recordLength(const QByteArray& bytes)
{
    return little_endian::readU16(bytes.constData() + 10);
}

// ---- open and close ----------------------------------------------------------

TEST_F(ProjectTableTest, OpenEmptyTableIsBrowsableAndFiresAfterOpenInside)
{
    int afterOpen = 0;
    table->afterOpen = [&](DataSet& t) {
        ++afterOpen;
        EXPECT_EQ(t.state(), DataSetState::dsBrowse);
        // The handler runs once the table is already browsable, so it may move. On an empty table
        // first() leaves it at the end.
        t.first(); // the handler may walk the table
        EXPECT_TRUE(t.eof());
    };
    table->open();
    EXPECT_EQ(afterOpen, 1);
    EXPECT_TRUE(table->active());
    EXPECT_TRUE(table->isEmpty());
    EXPECT_TRUE(table->eof());
    // With no records there is no current record, shown as -1.
    EXPECT_EQ(table->recNo(), -1);
    EXPECT_EQ(table->recordCount(), 0);
    table->close();
    EXPECT_EQ(table->state(), DataSetState::dsInactive);
    EXPECT_EQ(afterOpen, 1); // close fires nothing
}

TEST_F(ProjectTableTest, OpenOfAMissingFileFailsClosedWithoutEvent)
{
    const QString missing = dir.filePath(QStringLiteral("none.dbf"));
    table->setTableName(missing);
    int afterOpen = 0;
    table->afterOpen = [&](DataSet&) { ++afterOpen; };
    // The message quotes the path as given, followed by the system's reason.
    EXPECT_EQ(errorOf([&] { table->open(); }), QStringLiteral("Unable to open file \"%1\": No such file or directory").arg(missing));
    EXPECT_FALSE(table->active());
    EXPECT_EQ(afterOpen, 0);
    // A failed open must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(missing)); // never created
}

TEST_F(ProjectTableTest, AFileThatCannotBeOpenedIsRefusedWithTheSystemsReason)
{
    const QString folder = dir.filePath(QStringLiteral("folder.dbf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath(QStringLiteral("fifo.dbf"));
    // A named pipe exists on disk but is not a regular file, so the open refuses it with its own
    // reason rather than one from the system.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString locked = dir.filePath(QStringLiteral("locked.dbf"));
    // A copy of the valid table made readable only by its owner, so an open that needs write
    // access is refused for ordinary users.
    ASSERT_TRUE(QFile::copy(path, locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    struct Case {
        QString path;
        QString reason;
    };
    // Using the table file as if it were a folder makes the system answer "Not a directory".
    std::vector<Case> cases{
        {folder, QStringLiteral("Is a directory")},
        {path + QStringLiteral("/table.dbf"), QStringLiteral("Not a directory")},
        {fifo, QStringLiteral("not a regular file")},
    };
    // The superuser opens a read-only file all the same.
    if (::geteuid() != 0)
        cases.push_back({locked, QStringLiteral("Permission denied")});
    // The same table object is reused for every case. Each failed open must leave it inactive,
    // since the name can only be changed while the table is closed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        table->setTableName(c.path);
        EXPECT_EQ(errorOf([&] { table->open(); }), QStringLiteral("Unable to open file \"%1\": %2").arg(c.path, c.reason));
        EXPECT_FALSE(table->active());
    }
}

TEST_F(ProjectTableTest, InactiveTableRefusesOperationsWithTheInactiveMessage)
{
    EXPECT_EQ(errorOf([&] { table->first(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->next(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->append(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->emptyTable(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->deleteRecord(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->post(); }), kInactive);
    // locate reports no match on a closed table instead of throwing like the movement calls do.
    EXPECT_FALSE(table->locate(QStringLiteral("ID"), QStringLiteral("{X}")));
    EXPECT_TRUE(table->isEmpty());
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->recordCount(), 0);
    EXPECT_EQ(table->recNo(), -1);
    // Columns are always found and read as no value.
    EXPECT_EQ(f("PRIORITY").asInteger(), 0);
    EXPECT_EQ(f("HOURS").asFloat(), 0.0);
    EXPECT_EQ(f("TITLE").asString(), QString());
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QString());
    EXPECT_TRUE(f("ID").isNull());
    // Only that some error is raised is checked, not its text.
    EXPECT_NE(errorOf([&] { f("TITLE").setAsString(QStringLiteral("x")); }), QString());
}

TEST_F(ProjectTableTest, CloseKeepsPostedRecordsForAnotherReader)
{
    table->open();
    addTitles({"one", "two"});
    table->close();
    // A second table over the same path, so the check proves close left both records in the file
    // and not only in memory.
    auto other = makeTable();
    other->open();
    EXPECT_EQ(walkTitles(*other), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST_F(ProjectTableTest, FirstRecordIsCurrentAfterOpen)
{
    table->open();
    addTitles({"a", "b", "c"});
    table->close();
    // Reopening resets the position to the first record, index 0.
    table->open();
    EXPECT_EQ(table->recNo(), 0);
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("a"));
}

// ---- append, post, cancel ----------------------------------------------------

TEST_F(ProjectTableTest, AppendFillsTheDefaultsAndWritesNothingBeforePost)
{
    table->open();
    // A snapshot before append, so the final comparison proves that starting an insert writes
    // nothing to the file.
    const QByteArray before = readFileBytes(path);
    table->append();
    EXPECT_EQ(table->state(), DataSetState::dsInsert);
    EXPECT_FALSE(table->modified());
    EXPECT_FALSE(table->isEmpty());
    EXPECT_EQ(f("PRIORITY").asInteger(), 1);
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QStringLiteral("High"));
    EXPECT_EQ(f("HOURS").asFloat(), 8.0);
    // displayText always shows one decimal, while asString gives the shortest general form ("8").
    EXPECT_EQ(f("HOURS").displayText(), QStringLiteral("8.0"));
    EXPECT_EQ(f("HOURS").asString(), QStringLiteral("8"));
    EXPECT_EQ(f("COMPL").asInteger(), 1);
    EXPECT_EQ(f("STRESS").asInteger(), 1);
    EXPECT_EQ(f("TITLE").asString(), QString());
    EXPECT_EQ(f("NOTES").asString(), QString());
    // 36 GUID characters plus the two braces.
    EXPECT_EQ(f("ID").asString().size(), 38);
    EXPECT_EQ(readFileBytes(path), before);
}

TEST_F(ProjectTableTest, CancelOfAnAppendLeavesTheFileAsItWas)
{
    table->open();
    addTitles({"kept"});
    const QByteArray before = readFileBytes(path);
    int afterPost = 0;
    table->afterPost = [&](DataSet&) { ++afterPost; };
    table->append();
    f("TITLE").setAsString(QStringLiteral("dropped"));
    // The current record goes back to the one before the append ("kept"), and afterPost does not
    // fire.
    table->cancel();
    EXPECT_EQ(table->state(), DataSetState::dsBrowse);
    EXPECT_EQ(afterPost, 0);
    EXPECT_EQ(readFileBytes(path), before);
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("kept"));
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("kept")});
}

TEST_F(ProjectTableTest, PostAddsAtTheEndAndKeepsThePostedRecordCurrent)
{
    table->open();
    addTitles({"first", "second"});
    table->first();
    int afterPost = 0;
    table->afterPost = [&](DataSet& t) {
        ++afterPost;
        EXPECT_EQ(t.state(), DataSetState::dsBrowse);
        EXPECT_EQ(t.fieldByName(QStringLiteral("TITLE")).asString(), QStringLiteral("third"));
    };
    table->append();
    f("TITLE").setAsString(QStringLiteral("third"));
    table->post();
    EXPECT_EQ(afterPost, 1);
    // The posted record is at index 2 and stays current, even though the first record was current
    // before the append.
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("third"));
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));

    const QByteArray bytes = readFileBytes(path);
    EXPECT_EQ(headerCount(bytes), 3u);
    // The file is header, three records and one end-of-file byte (0x1a), with no slack after it.
    EXPECT_EQ(bytes.size(), headerLength(bytes) + 3 * recordLength(bytes) + 1);
    EXPECT_EQ(bytes.back(), '\x1a');
}

TEST_F(ProjectTableTest, PostOfAnUntouchedAppendStillWritesTheDefaults)
{
    table->open();
    table->append();
    table->post();
    table->close();
    table->open();
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(f("HOURS").asFloat(), 8.0);
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QStringLiteral("High"));
}

TEST_F(ProjectTableTest, EditWritesTheRecordInPlace)
{
    table->open();
    addTitles({"a", "b", "c"});
    // Record numbers are zero-based, so 1 selects "b".
    table->setRecNo(1);
    table->edit();
    EXPECT_EQ(table->state(), DataSetState::dsEdit);
    f("TITLE").setAsString(QStringLiteral("B"));
    EXPECT_TRUE(table->modified());
    table->post();
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")}));
    // An edit rewrites the record's own slot; the count stays 3 and no slot is added.
    EXPECT_EQ(headerCount(readFileBytes(path)), 3u);
}

TEST_F(ProjectTableTest, CancelOfAnEditRestoresTheStoredValues)
{
    table->open();
    addProject(2, QStringLiteral("stored"), 7.26);
    table->edit();
    f("TITLE").setAsString(QStringLiteral("changed"));
    f("PRIORITY").setAsInteger(3);
    // The calculated name follows the new priority immediately, before any post.
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QStringLiteral("Low"));
    table->cancel();
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("stored"));
    // Cancel restores the stored priority 2 and recomputes its name, "Medium".
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QStringLiteral("Medium"));
    EXPECT_EQ(f("HOURS").asFloat(), 7.26);
}

TEST_F(ProjectTableTest, EditOnAnEmptyTableAppends)
{
    table->open();
    // With no record to edit, edit starts an insert with the defaults.
    table->edit();
    EXPECT_EQ(table->state(), DataSetState::dsInsert);
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QStringLiteral("High"));
}

TEST_F(ProjectTableTest, PostOutsideEditIsAnError)
{
    table->open();
    EXPECT_EQ(errorOf([&] { table->post(); }), QStringLiteral("Dataset not in edit or insert mode"));
}

// ---- leaving a pending edit ------------------------------------------------------

TEST_F(ProjectTableTest, MovesPostAChangedRecordAndCancelAnUntouchedOne)
{
    table->open();
    addTitles({"a", "b"});

    // The new record has no changes, so first() drops it and the count returns to 2.
    table->append(); // untouched: dropped by the next move
    table->first();
    EXPECT_EQ(table->state(), DataSetState::dsBrowse);
    EXPECT_EQ(table->recordCount(), 2);

    table->append();
    f("TITLE").setAsString(QStringLiteral("c"));
    int afterPost = 0;
    table->afterPost = [&](DataSet&) { ++afterPost; };
    // The changed insert is posted before the move, so afterPost fires once and the count becomes
    // 3.
    table->first(); // changed: posted first
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(table->recNo(), 0);
    EXPECT_EQ(table->recordCount(), 3);

    table->edit();
    f("TITLE").setAsString(QStringLiteral("A"));
    // Moving posts the edit of record 0 ("A") first, then lands on index 2, which holds "c".
    table->setRecNo(2);
    EXPECT_EQ(afterPost, 2);
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("c"));

    table->edit();
    f("TITLE").setAsString(QStringLiteral("C"));
    // Append posts the pending edit (the third afterPost) and then starts a new insert; the cancel
    // below drops only that new record.
    table->append(); // append leaves the edit the same way
    EXPECT_EQ(afterPost, 3);
    table->cancel();
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C")}));
}

TEST_F(ProjectTableTest, AFailingPostStopsTheOperationThatLeavesTheRecord)
{
    table->open();
    addTitles({"a"});
    table->append();
    // The hours box of the details dialog writes its text when the record is left.
    QString hoursText = QStringLiteral("1.2.3");
    // The handler runs on every attempt to post. The invalid hours text therefore makes each
    // operation that leaves the record fail, and the insert stays pending.
    table->onUpdateRecord = [&](DataSet& t) { t.fieldByName(QStringLiteral("HOURS")).setAsString(hoursText); };
    const QString message = QStringLiteral("\"1.2.3\" is not a valid float");
    EXPECT_EQ(errorOf([&] { table->append(); }), message);
    EXPECT_EQ(table->state(), DataSetState::dsInsert);
    EXPECT_EQ(errorOf([&] { table->first(); }), message);
    EXPECT_EQ(errorOf([&] { table->post(); }), message);
    EXPECT_EQ(table->state(), DataSetState::dsInsert);
    // Only "a" is in the file; none of the failed posts wrote anything.
    EXPECT_EQ(headerCount(readFileBytes(path)), 1u);

    // The lambda captures hoursText by reference, so the next post writes valid text and succeeds.
    hoursText = QStringLiteral("12.5");
    table->post();
    EXPECT_EQ(table->state(), DataSetState::dsBrowse);
    EXPECT_EQ(f("HOURS").asFloat(), 12.5);
    EXPECT_EQ(table->recordCount(), 2);
}

TEST_F(ProjectTableTest, AnExceptionOfAfterPostPropagatesAfterThePostCompleted)
{
    table->open();
    // The exception comes after the record is written: state is browse and the file already counts
    // the record.
    table->afterPost = [](DataSet&) { throw std::runtime_error("recalculation failed"); };
    table->append();
    EXPECT_THROW(table->post(), std::runtime_error);
    EXPECT_EQ(table->state(), DataSetState::dsBrowse);
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(headerCount(readFileBytes(path)), 1u);
}

// ---- calculated column and new record ------------------------------------------

TEST_F(ProjectTableTest, PriorityNameFollowsThePriority)
{
    table->open();
    // Priorities 1 to 3 have names; 0, 4, -1 and a cleared priority all give an empty name.
    const struct {
        int priority;
        bool clear;
        const char* name;
    } cases[] = {{1, false, "High"}, {2, false, "Medium"}, {3, false, "Low"}, {0, false, ""},
                 {4, false, ""},     {-1, false, ""},      {1, true, ""}};
    for (const auto& c : cases) {
        table->append();
        if (c.clear)
            f("PRIORITY").clear();
        else
            f("PRIORITY").setAsInteger(c.priority);
        EXPECT_EQ(f("PRIORITY_NAME").asString(), QString::fromLatin1(c.name)) << c.priority;
        table->post();
    }
    table->close();
    // After reopening, the names are recomputed from the stored priorities, and rows come back in
    // posting order, so row indexes match the cases.
    table->open();
    int row = 0;
    for (table->first(); !table->eof(); table->next(), ++row) {
        EXPECT_EQ(f("PRIORITY_NAME").asString(), QString::fromLatin1(cases[row].name)) << row;
        // Reading a row's cell by index gives the same name without moving the current record.
        EXPECT_EQ(table->displayTextAt(row, QStringLiteral("PRIORITY_NAME")), QString::fromLatin1(cases[row].name));
    }
    EXPECT_EQ(row, 7);
}

TEST_F(ProjectTableTest, CalcFieldsRunForEveryRecordReadAndEveryDataChange)
{
    table->open();
    addTitles({"a", "b", "c"});
    int calls = 0;
    // Wraps the table's own calculation so the number of runs can be counted.
    table->onCalcFields = [&](DataSet& t) {
        ++calls;
        projectCalcFields(t);
    };
    // One record read gives one run; the two next() calls below read two more, for 3.
    table->first();
    EXPECT_EQ(calls, 1);
    table->next();
    table->next();
    EXPECT_EQ(calls, 3);
    // next() on the last record sets eof but reads nothing new.
    table->next(); // past the end: nothing read
    EXPECT_EQ(calls, 3);
    table->edit();
    f("TITLE").setAsString(QStringLiteral("x"));
    f("PRIORITY").setAsInteger(2);
    // Two field writes add two runs (3 + 2 = 5), so edit itself triggers no calculation.
    EXPECT_EQ(calls, 5);
    table->cancel(); // the record is read again
    // Cancel reads the stored record again, which adds the sixth run.
    EXPECT_EQ(calls, 6);
}

TEST_F(ProjectTableTest, CalculatedColumnIsWritableOnlyWhileComputingOrEditing)
{
    table->open();
    addTitles({"a"});
    // Outside edit or insert, the calculated column refuses writes just as the data columns do.
    EXPECT_EQ(errorOf([&] { f("PRIORITY_NAME").setAsString(QStringLiteral("x")); }),
              QStringLiteral("Dataset not in edit or insert mode"));
    // Inside OnCalcFields the data columns stay read-only.
    table->onCalcFields = [](DataSet& t) { t.fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("x")); };
    // The handler's write to a data column throws out of first().
    EXPECT_THROW(table->first(), DataSetError);
}

TEST_F(ProjectTableTest, AFailingNewRecordHandlerDropsTheRecord)
{
    table->open();
    addTitles({"a"});
    // A throwing new-record handler aborts the append: no insert stays pending and "a" remains
    // current.
    table->onNewRecord = [](DataSet&) { throw DataSetError(QStringLiteral("no")); };
    EXPECT_THROW(table->append(), DataSetError);
    EXPECT_EQ(table->state(), DataSetState::dsBrowse);
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("a"));
}

TEST(ProjectId, IsARandomGuidInBracedUpperCaseForm)
{
    // Version 4 in the third group's first digit; the variant (binary 10) in the
    // fourth group's first digit: 8, 9, A or B.
    const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"));
    // All 200 identifiers go into a set; its size at the end proves no two were equal.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = newProjectId();
        ASSERT_EQ(id.size(), 38);
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        // QUuid parses the braced form, so its version and variant are checked independently of
        // the pattern above.
        const QUuid uuid(id);
        EXPECT_EQ(uuid.version(), QUuid::Random) << id.toStdString();
        EXPECT_EQ(uuid.variant(), QUuid::DCE) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST_F(ProjectTableTest, TwoAppendsGiveTwoIdentifiers)
{
    table->open();
    // addProject returns the identifier read before the submit, so two appends must already differ
    // at that point.
    const QString a = addProject();
    const QString b = addProject();
    EXPECT_NE(a, b);
}

// ---- values ---------------------------------------------------------------------

TEST_F(ProjectTableTest, TextsAreCutToTheirSizeInBytes)
{
    table->open();
    // Widths are in bytes of UTF-8. For example, 99 'a' plus 'é' (2 bytes) would be 101 bytes, so
    // 'é' is dropped; euro signs take 3 bytes, so 33 fit (99 bytes) and a 34th would reach 102. ID
    // holds 38 bytes. Trailing blanks are cut, so a blank note reads as empty.
    const struct {
        const char* column;
        QString written;
        QString read;
    } cases[] = {
        {"TITLE", QString(150, QLatin1Char('t')), QString(100, QLatin1Char('t'))},
        {"NOTES", QString(300, QLatin1Char('n')), QString(250, QLatin1Char('n'))},
        // A two-byte character across the limit is left out whole.
        {"TITLE", QString(99, QLatin1Char('a')) + QStringLiteral("é"), QString(99, QLatin1Char('a'))},
        {"TITLE", QString(50, QChar(0x20AC)), QString(33, QChar(0x20AC))}, // 3 bytes each
        {"TITLE", QStringLiteral("  leading kept, trailing dropped   "), QStringLiteral("  leading kept, trailing dropped")},
        {"NOTES", QStringLiteral("     "), QString()},
        {"NOTES", QStringLiteral("line one\nline two\ttab"), QStringLiteral("line one\nline two\ttab")},
        {"ID", QStringLiteral("{0123456789-ABCDEF-0123456789-ABCDEF-too long}"), QStringLiteral("{0123456789-ABCDEF-0123456789-ABCDEF-t")},
    };
    for (const auto& c : cases) {
        table->append();
        f(c.column).setAsString(c.written);
        // The cut shows on reading back before any post.
        EXPECT_EQ(f(c.column).asString(), c.read) << c.column;
        table->post();
    }
    table->close();
    table->open();
    int row = 0;
    // After reopening, each row is checked against the case posted in that position.
    for (table->first(); !table->eof(); table->next(), ++row)
        EXPECT_EQ(f(cases[row].column).asString(), cases[row].read) << row;
}

TEST_F(ProjectTableTest, HoursTakeAnyDoubleAndReadBackExactly)
{
    table->open();
    // Compared with EXPECT_EQ, not a tolerance: each value must come back bit for bit, including
    // 0.1 + 0.2, huge and tiny exponents and the smallest denormal.
    const double values[] = {0.0, -3.5, 7.26, 0.1 + 0.2, 1.0 / 3.0, 1e300, -2.5e-300, 123456789012.345, 1e15, 5e-324};
    for (double v : values) {
        table->append();
        f("HOURS").setAsFloat(v);
        table->post();
    }
    table->close();
    table->open();
    int row = 0;
    for (table->first(); !table->eof(); table->next(), ++row)
        EXPECT_EQ(f("HOURS").asFloat(), values[row]) << row;
    // The count guards against a record being lost, which the loop alone would not notice.
    EXPECT_EQ(row, int(std::size(values)));
}

TEST_F(ProjectTableTest, HoursTextForms)
{
    table->open();
    // general is the shortest form with an upper-case exponent; display has one decimal. For
    // example 7.26 shows 7.3 and 12.25 shows 12.3, while 1e20 keeps its exponent and 1e-6 shows
    // 0.0.
    const struct {
        double value;
        const char* general;
        const char* display;
    } cases[] = {{8, "8", "8.0"}, {7.5, "7.5", "7.5"}, {7.26, "7.26", "7.3"}, {12.25, "12.25", "12.3"},
                 {-2, "-2", "-2.0"}, {0, "0", "0.0"}, {1e20, "1E20", "1E20"}, {0.000001, "1E-6", "0.0"}};
    for (const auto& c : cases) {
        table->append();
        f("HOURS").setAsFloat(c.value);
        table->post();
        EXPECT_EQ(f("HOURS").asString(), QString::fromLatin1(c.general));
        EXPECT_EQ(f("HOURS").displayText(), QString::fromLatin1(c.display));
        // The row-indexed cell text must match the field's display text for the current row.
        EXPECT_EQ(table->displayTextAt(table->recNo(), QStringLiteral("HOURS")), QString::fromLatin1(c.display));
    }
    // A comma for this part only, also when an assertion below ends the test.
    const testing_support::ScopedDecimalSeparator comma(QLatin1Char(','));
    // The separator object restores the previous setting in its destructor, so later tests see the
    // dot again.
    table->first();
    // Index 1 is the 7.5 record.
    table->next();
    EXPECT_EQ(f("HOURS").asString(), QStringLiteral("7,5"));
    EXPECT_EQ(f("HOURS").displayText(), QStringLiteral("7,5"));
    table->edit();
    f("HOURS").setAsString(QStringLiteral("12,5"));
    EXPECT_EQ(f("HOURS").asFloat(), 12.5);
    // With the comma in force, text using a dot is refused as not a number.
    EXPECT_EQ(errorOf([&] { f("HOURS").setAsString(QStringLiteral("12.5")); }), QStringLiteral("\"12.5\" is not a valid float"));
}

TEST_F(ProjectTableTest, IntegerWrittenToHoursIsStoredAsADouble)
{
    table->open();
    table->append();
    // The integer is converted to the float column's value, so it reads back as 40.0.
    f("HOURS").setAsInteger(40);
    table->post();
    table->close();
    table->open();
    EXPECT_EQ(f("HOURS").asFloat(), 40.0);
    EXPECT_EQ(f("HOURS").asInteger(), 40);
    EXPECT_EQ(f("HOURS").displayText(), QStringLiteral("40.0"));
}

TEST_F(ProjectTableTest, ColumnsWithoutValueReadAsZeroOrEmpty)
{
    table->open();
    table->append();
    for (const char* name : {"PRIORITY", "HOURS", "COMPL", "STRESS", "ID"})
        f(name).clear();
    // TITLE and NOTES need no clear; their defaults are already empty.
    table->post();
    table->close();
    table->open();
    for (const char* name : {"PRIORITY", "HOURS", "COMPL", "STRESS", "ID", "TITLE", "NOTES"}) {
        // After the round trip through the file, every listed column is null, text columns
        // included, and shows empty text.
        EXPECT_TRUE(f(name).isNull()) << name;
        EXPECT_EQ(f(name).asString(), QString()) << name;
        EXPECT_EQ(f(name).displayText(), QString()) << name;
    }
    // A null number reads as zero through the numeric accessors.
    EXPECT_EQ(f("PRIORITY").asInteger(), 0);
    EXPECT_EQ(f("HOURS").asFloat(), 0.0);
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QString());
}

TEST_F(ProjectTableTest, WritesCheckRangesAndNumbers)
{
    table->open();
    table->append();
    // These columns accept the signed 16-bit range, -32768 to 32767.
    f("PRIORITY").setAsInteger(-32768);
    EXPECT_EQ(f("PRIORITY").asInteger(), -32768);
    f("STRESS").setAsInteger(32767);
    EXPECT_EQ(errorOf([&] { f("COMPL").setAsInteger(32768); }), QStringLiteral("32768 is not between -32768 and 32767"));
    EXPECT_EQ(errorOf([&] { f("COMPL").setAsString(QStringLiteral("x1")); }), QStringLiteral("\"x1\" is not a valid integer value"));
    // Both failed writes left the default value 1 in place.
    EXPECT_EQ(f("COMPL").asInteger(), 1); // unchanged by the failed writes
    // Blanks around the number are accepted.
    f("COMPL").setAsString(QStringLiteral(" 3 "));
    EXPECT_EQ(f("COMPL").asInteger(), 3);
    // Empty text clears the column instead of failing.
    f("COMPL").setAsString(QString());
    EXPECT_TRUE(f("COMPL").isNull());
    // A float written to an integer column rounds half to even: 2.5 gives 2.
    f("PRIORITY").setAsFloat(2.5); // halves to even
    EXPECT_EQ(f("PRIORITY").asInteger(), 2);
    f("HOURS").setAsString(QStringLiteral("1E2"));
    EXPECT_EQ(f("HOURS").asFloat(), 100.0);
    f("HOURS").setAsString(QStringLiteral(""));
    EXPECT_TRUE(f("HOURS").isNull());
    // Infinity cannot be stored and is refused.
    EXPECT_THROW(f("HOURS").setAsFloat(std::numeric_limits<double>::infinity()), DataSetError);
    for (const char* bad : {"1.2.3", "-", "E", "abc", "1e"})
        EXPECT_EQ(errorOf([&] { f("HOURS").setAsString(QString::fromLatin1(bad)); }),
                  QStringLiteral("\"%1\" is not a valid float").arg(QString::fromLatin1(bad)));
    // Only PRIORITY and STRESS are checked after reopening; COMPL and HOURS were left cleared.
    table->post();
    table->close();
    table->open();
    EXPECT_EQ(f("PRIORITY").asInteger(), 2);
    EXPECT_EQ(f("STRESS").asInteger(), 32767);
}

TEST_F(ProjectTableTest, FieldsAreFoundByNameInTheirOrder)
{
    // Fields exist before open, so their names and order can be read on a closed table.
    QStringList names;
    for (const auto& field : table->fields())
        names << field->fieldName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("PRIORITY"), QStringLiteral("TITLE"), QStringLiteral("COMPL"),
                                  QStringLiteral("STRESS"), QStringLiteral("NOTES"), QStringLiteral("ID"),
                                  QStringLiteral("PRIORITY_NAME"), QStringLiteral("HOURS")}));
    // Lookup ignores case and returns the very same field object, compared by address.
    EXPECT_EQ(&table->fieldByName(QStringLiteral("hours")), &f("HOURS"));
    EXPECT_TRUE(f("PRIORITY_NAME").isCalculated());
    EXPECT_EQ(f("TITLE").size(), 100);
    EXPECT_EQ(f("PRIORITY").kind(), FieldKind::SmallInt);
    EXPECT_THROW(table->fieldByName(QStringLiteral("NOPE")), DataSetError);
}

// ---- walk, locate, delete, empty ---------------------------------------------------

TEST_F(ProjectTableTest, WalkEndsOnTheLastRecord)
{
    table->open();
    addTitles({"a", "b", "c"});
    table->first();
    EXPECT_FALSE(table->eof());
    // After two next() calls the third record is current but eof is not yet set.
    table->next();
    table->next();
    EXPECT_FALSE(table->eof());
    // next() on the last record sets eof and stays on "c" at index 2.
    table->next();
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("c"));
    EXPECT_EQ(table->recNo(), 2);
    table->next();
    EXPECT_TRUE(table->eof());
}

TEST_F(ProjectTableTest, LocateIsExactAndFindsTheFirstMatch)
{
    table->open();
    const QString a = addProject(1, QStringLiteral("a"));
    addProject(1, QStringLiteral("b"));
    table->append();
    f("TITLE").setAsString(QStringLiteral("dup"));
    // A second record carries the identifier of "a", to show that locate stops at the first match.
    f("ID").setAsString(a); // nothing makes identifiers unique
    table->post();
    const QString c = addProject(1, QStringLiteral("c"));

    // The first match is "a" at index 0, not "dup" at index 2.
    EXPECT_TRUE(table->locate(QStringLiteral("ID"), a));
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("a"));
    EXPECT_FALSE(table->eof());

    EXPECT_TRUE(table->locate(QStringLiteral("ID"), c));
    EXPECT_EQ(table->recNo(), 3);
    // Lower case, a prefix, trailing blanks: no match, current record unchanged.
    for (const QString& miss : {a.toLower(), a.left(37), a + QLatin1Char(' '), QString(), QStringLiteral("{nothing}")}) {
        // A failed search leaves the current record where it was, here index 3.
        EXPECT_FALSE(table->locate(QStringLiteral("ID"), miss));
        EXPECT_EQ(table->recNo(), 3);
    }
    // Other columns too, case-sensitively.
    EXPECT_TRUE(table->locate(QStringLiteral("TITLE"), QStringLiteral("b")));
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_FALSE(table->locate(QStringLiteral("TITLE"), QStringLiteral("B")));
    // The calculated column can be searched too; the first "High" is index 0.
    EXPECT_TRUE(table->locate(QStringLiteral("PRIORITY_NAME"), QStringLiteral("High")));
    EXPECT_EQ(table->recNo(), 0);
}

// A search remembers what it learnt about the column; every later change of the
// table must still be found.
TEST_F(ProjectTableTest, LocateFollowsEveryChangeOfTheSearchedColumn)
{
    // Each later step changes the table after a search and checks the change is found, whether an
    // append, a rewrite, a cancel, an emptying or a reopen.
    table->open();
    const QString a = addProject(1, QStringLiteral("a"));
    const QString b = addProject(1, QStringLiteral("b"));
    ASSERT_TRUE(table->locate(QStringLiteral("ID"), a));

    const QString c = addProject(1, QStringLiteral("c"));
    EXPECT_TRUE(table->locate(QStringLiteral("ID"), c));
    EXPECT_EQ(table->recNo(), 2);

    // An identifier rewritten in place: the new one is found, the old one is gone.
    ASSERT_TRUE(table->locate(QStringLiteral("ID"), b));
    table->edit();
    f("ID").setAsString(QStringLiteral("{rewritten}"));
    table->post();
    // The old identifier of index 1 is no longer found after its rewrite.
    EXPECT_FALSE(table->locate(QStringLiteral("ID"), b));
    EXPECT_TRUE(table->locate(QStringLiteral("ID"), QStringLiteral("{rewritten}")));
    EXPECT_EQ(table->recNo(), 1);
    // A title searched for the first time after the changes, then changed itself.
    EXPECT_TRUE(table->locate(QStringLiteral("TITLE"), QStringLiteral("c")));
    table->edit();
    f("TITLE").setAsString(QStringLiteral("c2"));
    table->post();
    EXPECT_FALSE(table->locate(QStringLiteral("TITLE"), QStringLiteral("c")));
    EXPECT_TRUE(table->locate(QStringLiteral("TITLE"), QStringLiteral("c2")));

    // A cancelled edit leaves the stored value searchable.
    table->edit();
    f("TITLE").setAsString(QStringLiteral("never stored"));
    table->cancel();
    // A cancelled value was never stored and is not found; the stored "c2" still is.
    EXPECT_FALSE(table->locate(QStringLiteral("TITLE"), QStringLiteral("never stored")));
    EXPECT_TRUE(table->locate(QStringLiteral("TITLE"), QStringLiteral("c2")));

    table->emptyTable();
    // After emptying, nothing earlier is found.
    EXPECT_FALSE(table->locate(QStringLiteral("ID"), a));
    table->close();
    table->open();
    const QString d = addProject(1, QStringLiteral("d"));
    EXPECT_FALSE(table->locate(QStringLiteral("ID"), a));
    EXPECT_TRUE(table->locate(QStringLiteral("ID"), d));

    // Another dataset on the same file finds what this one wrote.
    table->close();
    auto other = makeTable();
    other->open();
    // A separate table object over the same file finds the record written through the first one.
    EXPECT_TRUE(other->locate(QStringLiteral("ID"), d));
}

TEST_F(ProjectTableTest, DeleteMarksTheRecordAndMovesToTheNext)
{
    table->open();
    // Adds "a" and "b" and keeps the identifier of "b", the middle record deleted below.
    const QString idB = [&] {
        addTitles({"a"});
        return addProject(1, QStringLiteral("b"));
    }();
    addTitles({"c"});
    int afterDelete = 0;
    table->afterDelete = [&](DataSet& t) {
        ++afterDelete;
        EXPECT_EQ(t.state(), DataSetState::dsBrowse);
    };
    table->setRecNo(1);
    table->deleteRecord();
    EXPECT_EQ(afterDelete, 1);
    // Deleting index 1 makes the following record, "c", current.
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("c")); // the following one
    table->deleteRecord();
    // With no following record, the previous one becomes current.
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("a")); // the last gone: the one before
    EXPECT_FALSE(table->locate(QStringLiteral("ID"), idB));
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("a")});

    // The records stay in the file, marked.
    const QByteArray bytes = readFileBytes(path);
    // Deletion only marks the records: the header still counts 3 and the file keeps its size.
    EXPECT_EQ(headerCount(bytes), 3u);
    const int h = headerLength(bytes);
    const int r = recordLength(bytes);
    // The first byte of each record is its mark: blank for live, '*' for deleted.
    EXPECT_EQ(bytes[h], ' ');
    EXPECT_EQ(bytes[h + r], '*');
    EXPECT_EQ(bytes[h + 2 * r], '*');

    table->deleteRecord();
    EXPECT_TRUE(table->isEmpty());
    // Deleting the last live record leaves the table empty with no current record.
    EXPECT_EQ(table->recNo(), -1);
    EXPECT_EQ(errorOf([&] { table->deleteRecord(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));
    // The failed delete on the empty table did not fire afterDelete; only the three real deletions
    // did.
    EXPECT_EQ(afterDelete, 3);
    table->close();
    table->open();
    EXPECT_TRUE(table->isEmpty());
    // Reopening does not remove the marked records: the file is still header, three slots and the
    // end byte.
    EXPECT_EQ(readFileBytes(path).size(), h + 3 * r + 1);
}

TEST_F(ProjectTableTest, DeleteWhileInsertingDropsTheNewRecord)
{
    table->open();
    addTitles({"a"});
    int afterDelete = 0;
    table->afterDelete = [&](DataSet&) { ++afterDelete; };
    table->append();
    // Deleting a pending new record only drops it: no afterDelete, and the stored count stays 1.
    table->deleteRecord();
    EXPECT_EQ(afterDelete, 0);
    EXPECT_EQ(table->state(), DataSetState::dsBrowse);
    EXPECT_EQ(table->recordCount(), 1);
}

TEST_F(ProjectTableTest, DeleteWhileEditingDiscardsTheEdit)
{
    table->open();
    addTitles({"a", "b"});
    table->first();
    table->edit();
    f("TITLE").setAsString(QStringLiteral("changed"));
    // The stored record "a" is deleted and the unposted change is discarded with it.
    table->deleteRecord();
    EXPECT_EQ(table->state(), DataSetState::dsBrowse);
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("b")});
}

TEST_F(ProjectTableTest, EmptyingCutsTheFileBackToItsHeader)
{
    table->open();
    addTitles({"a", "b", "c"});
    table->first();
    table->deleteRecord();
    int events = 0;
    // The chained assignment gives all three events the same counting handler.
    table->afterOpen = table->afterPost = table->afterDelete = [&](DataSet&) { ++events; };
    table->emptyTable();
    // Emptying fires none of the three events.
    EXPECT_EQ(events, 0);
    const QByteArray bytes = readFileBytes(path);
    EXPECT_EQ(headerCount(bytes), 0u);
    EXPECT_EQ(bytes.size(), headerLength(bytes));
    table->close();
    table->open();
    // Only the reopen fired an event, afterOpen.
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(table->isEmpty());
    table->first();
    EXPECT_TRUE(table->eof());
    // The emptied table takes new records.
    addTitles({"new"});
    table->close();
    table->open();
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("new")});
}

TEST_F(ProjectTableTest, EmptyingAnEmptyTableKeepsItsHeader)
{
    const QByteArray before = readFileBytes(path);
    table->open();
    table->emptyTable();
    const QByteArray after = readFileBytes(path);
    // From byte 4 on, the header must be unchanged; the first four bytes are left out of the
    // comparison.
    EXPECT_EQ(after.left(headerLength(after)).mid(4), before.left(headerLength(before)).mid(4));
    EXPECT_EQ(after.size(), headerLength(after));
}

// ---- the grid's access ---------------------------------------------------------------

TEST_F(ProjectTableTest, RowsForTheGrid)
{
    table->open();
    // Priorities 2, 3, 1 and hours 7.26, 8, 12.25 give known names and display texts per row.
    addProject(2, QStringLiteral("a"), 7.26);
    addProject(3, QStringLiteral("b"), 8);
    addProject(1, QStringLiteral("c"), 12.25);
    table->setRecNo(0);
    EXPECT_EQ(table->recNo(), 0);
    EXPECT_EQ(table->recordCount(), 3);
    // Row 1 has priority 3, so its name is "Low".
    EXPECT_EQ(table->displayTextAt(1, QStringLiteral("PRIORITY_NAME")), QStringLiteral("Low"));
    EXPECT_EQ(table->displayTextAt(2, QStringLiteral("HOURS")), QStringLiteral("12.3"));
    EXPECT_EQ(table->displayTextAt(0, QStringLiteral("TITLE")), QStringLiteral("a"));
    // A row past the end and an unknown column both give empty text instead of an error.
    EXPECT_EQ(table->displayTextAt(7, QStringLiteral("TITLE")), QString());
    EXPECT_EQ(table->displayTextAt(0, QStringLiteral("NOPE")), QString());
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("a")); // reading rows moved nothing
    EXPECT_EQ(f("PRIORITY_NAME").asString(), QStringLiteral("Medium"));

    table->edit();
    f("TITLE").setAsString(QStringLiteral("edited"));
    // The current row shows its pending edit, not the stored value.
    EXPECT_EQ(table->displayTextAt(0, QStringLiteral("TITLE")), QStringLiteral("edited"));
    table->cancel();

    table->append();
    // The pending new record counts as a row, index 3, and shows its defaults.
    EXPECT_EQ(table->recordCount(), 4);
    EXPECT_EQ(table->recNo(), 3);
    EXPECT_EQ(table->displayTextAt(3, QStringLiteral("HOURS")), QStringLiteral("8.0"));
    EXPECT_EQ(table->displayTextAt(3, QStringLiteral("PRIORITY_NAME")), QStringLiteral("High"));
    // Moving away drops the untouched new record, so the count returns to 3.
    table->setRecNo(1); // leaves the untouched new record
    EXPECT_EQ(table->recordCount(), 3);
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(f("TITLE").asString(), QStringLiteral("b"));
    // Out-of-range record numbers are ignored and index 1 stays current.
    table->setRecNo(-1);
    table->setRecNo(99);
    EXPECT_EQ(table->recNo(), 1);
}

// ---- file path and table name ------------------------------------------------------

TEST(DataSetPaths, FolderAndTableNameFollowTheTableComponent)
{
    QTemporaryDir program;
    const QString programFolder = program.path() + QLatin1Char('/');
    // The program folder is process-wide: no program folder again after the test,
    // also when an assertion ends it early.
    struct NoProgramFolderAfterwards {
        // Runs on any exit from the test, including an early one after a failed assertion.
        ~NoProgramFolderAfterwards() { DataSet::setDefaultFolder(QString()); }
    } const resetFolder;
    DataSet::setDefaultFolder(programFolder);
    DataSet t;

    t.setFilePath(QString());
    EXPECT_EQ(t.filePath(), QString());
    // With no folder set, the full folder falls back to the program folder.
    EXPECT_EQ(t.filePathFull(), programFolder);

    t.setTableName(QStringLiteral("/some/where/portfolio.dbf"));
    EXPECT_EQ(t.tableName(), QStringLiteral("portfolio.dbf"));
    // A full path splits into the folder, with its trailing slash, and the bare name.
    EXPECT_EQ(t.filePath(), QStringLiteral("/some/where/"));
    EXPECT_EQ(t.tablePath(), QStringLiteral("/some/where/portfolio.dbf"));

    // A full path stays as given, character for character.
    t.setTableName(QStringLiteral("/a/./b/../c.dbf"));
    EXPECT_EQ(t.tablePath(), QStringLiteral("/a/./b/../c.dbf"));

    // A name alone keeps the folder.
    t.setTableName(QStringLiteral("other.dbf"));
    // A bare name replaces only the name part and keeps the folder exactly as it was given.
    EXPECT_EQ(t.tablePath(), QStringLiteral("/a/./b/../other.dbf"));

    // A relative folder is taken against the program folder.
    t.setFilePath(QString());
    t.setTableName(QStringLiteral("sub/../data/x.dbf"));
    EXPECT_EQ(t.filePath(), QStringLiteral("sub/../data/"));
    // A relative folder is joined to the program folder and resolved: "sub/../data/x.dbf" becomes
    // the program folder plus "data/x.dbf", unlike the full path above, which is kept as written.
    EXPECT_EQ(t.tablePath(), programFolder + QStringLiteral("data/x.dbf"));

    // With no program folder, the working directory.
    DataSet::setDefaultFolder(QString());
    t.setFilePath(QString());
    // An empty program folder falls back to the current working directory, with a trailing slash.
    EXPECT_EQ(t.filePathFull(), QDir::currentPath() + QLatin1Char('/'));
}

TEST_F(ProjectTableTest, FolderAndNameChangeOnlyWhileClosed)
{
    table->open();
    // Both the folder and the name are refused while open, and the table path stays the one it was
    // opened with.
    EXPECT_THROW(table->setTableName(QStringLiteral("x.dbf")), DataSetError);
    EXPECT_THROW(table->setFilePath(QString()), DataSetError);
    EXPECT_EQ(table->tablePath(), path);
}

} // namespace
