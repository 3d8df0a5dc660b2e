/*
 * Exercises ProjectTable, a Qt object that edits project records kept in a dBASE file, through a
 * fixture that supplies the table, its file path, helpers to open it, read the current record and
 * capture the error text of a throwing call. Each test runs a sequence of open, append or
 * beginChange, setters, then submit, revert or settle, and checks the table's state, its signals
 * and often the raw file bytes through the header readers below. A record being added or changed
 * stays pending and off disk until submitted; moves, append and settle submit it when modified and
 * drop it otherwise. Calculated priority names, byte-limited texts, number forms, search, deletion
 * marks and path resolution are each checked with worked cases.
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

// Message that every mutating call on a closed table is expected to throw; built once so it
// compares directly with the QString error text.
const QString kInactive = QString::fromLatin1(kInactiveDataSetMessage);

// Record count from the file header, a little-endian 32-bit value at dbf::kCountOffset; deleted
// but still present records are included in it.
std::uint32_t headerCount(const QByteArray& bytes)
{
    return little_endian::readU32(bytes.constData() + dbf::kCountOffset);
}

// Header length in bytes, the little-endian 16-bit word at offset 8 of the dBASE header; the first
// record starts right after it.
int headerLength(const QByteArray& bytes)
{
    return little_endian::readU16(bytes.constData() + 8);
}

// Length of one record, the 16-bit word at offset 10, counting the leading deletion flag byte that
// tests read at headerLength + n * recordLength.
int recordLength(const QByteArray& bytes)
{
    return little_endian::readU16(bytes.constData() + 10);
}

// The signals of the program's events that `table` emits, counted.
struct EventCounts {
    int opened = 0;
    int submitted = 0;
    int deleted = 0;

    // Connects one counter per signal, so only emissions after construction count; tests build it
    // right after the setup steps whose events should be ignored.
    explicit EventCounts(ProjectTable& table)
    {
        QObject::connect(&table, &ProjectTable::opened, [this] { ++opened; });
        QObject::connect(&table, &ProjectTable::submitted, [this] { ++submitted; });
        QObject::connect(&table, &ProjectTable::rowDeleted, [this] { ++deleted; });
    }
};

// ---- open and close ----------------------------------------------------------

TEST_F(ProjectTableTest, OpenEmptyTableIsOpenAndAnnouncesItInside)
{
    // The slot checks from inside the signal that opened fires only once the table is fully open,
    // with nothing pending and its rows readable.
    int opened = 0;
    QObject::connect(table.get(), &ProjectTable::opened, [&] {
        ++opened;
        EXPECT_TRUE(table->isOpen());
        EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
        EXPECT_EQ(table->storedRowCount(), 0); // the slot may read the table
    });
    open();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(table->isOpen());
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(table->currentRow(), -1);
    EXPECT_EQ(table->rowCount(), 0);
    // On an open but empty table, cur() is a record that does not exist.
    EXPECT_FALSE(cur().exists());
    table->close();
    EXPECT_FALSE(table->isOpen());
    EXPECT_EQ(opened, 1); // close announces no open
}

TEST_F(ProjectTableTest, OpenOfAMissingFileFailsClosedWithoutEvent)
{
    // The fixture's temporary folder holds no none.dbf, so open must fail with the system's
    // reason.
    const QString missing = dir.filePath(QStringLiteral("none.dbf"));
    const EventCounts events(*table);
    // The thrown message quotes the full path, then gives the reason after a colon.
    EXPECT_EQ(errorOf([&] { table->open(missing); }), QStringLiteral("Unable to open file \"%1\": No such file or directory").arg(missing));
    EXPECT_FALSE(table->isOpen());
    EXPECT_EQ(table->path(), missing); // still named
    EXPECT_EQ(events.opened, 0);
    EXPECT_FALSE(QFile::exists(missing)); // never created
}

TEST_F(ProjectTableTest, AFileThatCannotBeOpenedIsRefusedWithTheSystemsReason)
{
    const QString folder = dir.filePath(QStringLiteral("folder.dbf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath(QStringLiteral("fifo.dbf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString locked = dir.filePath(QStringLiteral("locked.dbf"));
    // A copy of the fixture's table made readable only by its owner, so the table's open is
    // refused for lack of write permission.
    ASSERT_TRUE(QFile::copy(path, locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    struct Case {
        QString path;
        QString reason;
    };
    // Each case pairs a path with the reason expected after the colon; the second places a name
    // under the fixture's file as if that file were a folder, so the system answers Not a
    // directory.
    std::vector<Case> cases{
        {folder, QStringLiteral("Is a directory")},
        {path + QStringLiteral("/table.dbf"), QStringLiteral("Not a directory")},
        {fifo, QStringLiteral("not a regular file")},
    };
    // The superuser opens a read-only file all the same.
    if (::geteuid() != 0)
        cases.push_back({locked, QStringLiteral("Permission denied")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Every failure leaves the table closed.
        EXPECT_EQ(errorOf([&] { table->open(c.path); }), QStringLiteral("Unable to open file \"%1\": %2").arg(c.path, c.reason));
        EXPECT_FALSE(table->isOpen());
    }
}

TEST_F(ProjectTableTest, ClosedTableRefusesOperationsWithTheInactiveMessage)
{
    // Mutating calls throw kInactive, while the reading calls below answer with empty values
    // instead of throwing.
    EXPECT_EQ(errorOf([&] { table->append(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->removeAll(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->removeCurrentRow(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->submit(); }), kInactive);
    EXPECT_EQ(errorOf([&] { table->beginChange(); }), kInactive);
    // A search on a closed table reports no row rather than failing.
    EXPECT_EQ(table->findRow(ProjectColumn::Id, QStringLiteral("{X}")), -1);
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->storedRowCount(), 0);
    EXPECT_EQ(table->currentRow(), -1);
    // Every column reads as no value.
    EXPECT_EQ(cur().integer(ProjectColumn::Priority), 0);
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 0.0);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString());
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QString());
    EXPECT_TRUE(cur().isNull(ProjectColumn::Id));
    EXPECT_EQ(table->record(0).text(ProjectColumn::Title), QString());
    // A write to a closed table fails too; only that some message comes back is checked here.
    EXPECT_NE(errorOf([&] { table->setText(ProjectColumn::Title, QStringLiteral("x")); }), QString());
}

// Records submitted before close are in the file, so a second table opened on the same path walks
// them in order.
TEST_F(ProjectTableTest, CloseKeepsSubmittedRecordsForAnotherReader)
{
    open();
    addTitles({"one", "two"});
    table->close();
    auto other = makeTable();
    other->open(path);
    EXPECT_EQ(walkTitles(*other), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

// Unlike an empty table, whose current row is -1, a reopened table with records makes row 0
// current.
TEST_F(ProjectTableTest, FirstRowIsCurrentAfterOpen)
{
    open();
    addTitles({"a", "b", "c"});
    table->close();
    open();
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("a"));
}

// ---- append, submit, revert --------------------------------------------------

TEST_F(ProjectTableTest, AppendFillsTheDefaultsAndWritesNothingBeforeSubmit)
{
    // append only builds the pending record in memory, with the defaults Priority 1 named High,
    // Hours 8, Complexity and Stress 1 and a fresh identifier, while the file bytes stay
    // identical.
    open();
    const QByteArray before = readFileBytes(path);
    table->append();
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(table->pendingRow(), 0);
    // A freshly appended record counts as not modified, which is what lets a later move or settle
    // drop it instead of submitting it.
    EXPECT_FALSE(table->isModified());
    EXPECT_FALSE(table->isEmpty());
    EXPECT_EQ(cur().integer(ProjectColumn::Priority), 1);
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("High"));
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 8.0);
    // Hours has two text forms: displayText always shows one decimal (8.0) while text gives the
    // short general form (8).
    EXPECT_EQ(cur().displayText(ProjectColumn::Hours), QStringLiteral("8.0"));
    EXPECT_EQ(cur().text(ProjectColumn::Hours), QStringLiteral("8"));
    EXPECT_EQ(cur().integer(ProjectColumn::Complexity), 1);
    EXPECT_EQ(cur().integer(ProjectColumn::Stress), 1);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString());
    EXPECT_EQ(cur().text(ProjectColumn::Notes), QString());
    // 38 characters is the braced GUID form: 36 plus two braces.
    EXPECT_EQ(cur().text(ProjectColumn::Id).size(), 38);
    EXPECT_EQ(readFileBytes(path), before);
}

TEST_F(ProjectTableTest, RevertOfAnAppendLeavesTheFileAsItWas)
{
    open();
    addTitles({"kept"});
    const QByteArray before = readFileBytes(path);
    const EventCounts events(*table);
    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("dropped"));
    // revert drops the pending insert: no submitted signal, no file change, the row count back to
    // 1 and the earlier record current again.
    table->revert();
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(events.submitted, 0);
    EXPECT_EQ(readFileBytes(path), before);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("kept"));
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("kept")});
}

TEST_F(ProjectTableTest, SubmitAddsAtTheEndAndKeepsTheSubmittedRecordCurrent)
{
    open();
    addTitles({"first", "second"});
    // Starting from row 0 shows that submit makes the new record current at the end, not the row
    // that was current before append.
    table->setCurrentRow(0);
    int submitted = 0;
    // When submitted fires, the record is already stored and nothing is pending, so slots may read
    // it as current.
    QObject::connect(table.get(), &ProjectTable::submitted, [&] {
        ++submitted;
        EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
        EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("third"));
    });
    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("third"));
    table->submit();
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("third"));
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));

    const QByteArray bytes = readFileBytes(path);
    EXPECT_EQ(headerCount(bytes), 3u);
    // The file is header + 3 records + 1 byte, the extra byte being the 0x1A end-of-file marker
    // checked next; with header H and record length R that is H + 3R + 1.
    EXPECT_EQ(bytes.size(), headerLength(bytes) + 3 * recordLength(bytes) + 1);
    EXPECT_EQ(bytes.back(), '\x1a');
}

// Submitting without any setter still writes the defaults, so reopening reads Hours 8 and the name
// High.
TEST_F(ProjectTableTest, SubmitOfAnUntouchedAppendStillWritesTheDefaults)
{
    open();
    table->append();
    table->submit();
    table->close();
    open();
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 8.0);
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("High"));
}

TEST_F(ProjectTableTest, ChangeWritesTheRecordInPlace)
{
    open();
    addTitles({"a", "b", "c"});
    table->setCurrentRow(1);
    table->beginChange();
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Change);
    EXPECT_EQ(table->pendingRow(), 1);
    table->setText(ProjectColumn::Title, QStringLiteral("B"));
    EXPECT_TRUE(table->isModified());
    // The stored row reads without the pending value until it is submitted.
    EXPECT_EQ(table->record(1).text(ProjectColumn::Title), QStringLiteral("b"));
    EXPECT_EQ(table->pendingRecord().text(ProjectColumn::Title), QStringLiteral("B"));
    table->submit();
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")}));
    // A change rewrites the record in place, so the header count stays 3.
    EXPECT_EQ(headerCount(readFileBytes(path)), 3u);
}

TEST_F(ProjectTableTest, RevertOfAChangeRestoresTheStoredValues)
{
    open();
    // One stored record with priority 2, title stored and hours 7.26, the values revert must bring
    // back.
    addProject(2, QStringLiteral("stored"), 7.26);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("changed"));
    table->setInteger(ProjectColumn::Priority, 3);
    // The priority name is recalculated on every priority write, even while pending: 3 gives Low
    // at once.
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("Low"));
    // revert restores every stored value, the calculated name included: priority 2 reads Medium
    // again.
    table->revert();
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("stored"));
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("Medium"));
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 7.26);
}

TEST_F(ProjectTableTest, ChangeOnAnEmptyTableAppends)
{
    open();
    // With no row to change, beginChange falls back to appending, so the pending kind is Insert
    // and the defaults apply.
    table->beginChange();
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("High"));
}

TEST_F(ProjectTableTest, SubmitWithoutAPendingRecordIsAnError)
{
    open();
    // submit with nothing pending throws rather than doing nothing.
    EXPECT_EQ(errorOf([&] { table->submit(); }), QStringLiteral("Dataset not in edit or insert mode"));
}

// ---- settling a pending record ---------------------------------------------------

TEST_F(ProjectTableTest, MovesSubmitAChangedRecordAndRevertAnUntouchedOne)
{
    open();
    addTitles({"a", "b"});

    table->append(); // untouched: dropped by the next move
    table->setCurrentRow(0);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(table->rowCount(), 2);

    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("c"));
    const EventCounts events(*table);
    table->setCurrentRow(0); // changed: submitted first
    EXPECT_EQ(events.submitted, 1);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(table->rowCount(), 3);

    // A change to row 0, then a move to row 2, submits the edit to A before moving.
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("A"));
    table->setCurrentRow(2);
    EXPECT_EQ(events.submitted, 2);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("c"));

    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("C"));
    table->append(); // append settles the change the same way
    EXPECT_EQ(events.submitted, 3);
    // This revert drops the untouched record the append above just opened.
    table->revert();

    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("C2"));
    // settle applies the same rule without moving: submit when modified, otherwise revert.
    table->settle();
    EXPECT_EQ(events.submitted, 4);
    table->beginChange();
    table->settle(); // nothing changed: reverted
    EXPECT_EQ(events.submitted, 4);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    // Final titles: A from the change settled by a move, b untouched, C2 from settle; both
    // untouched appends never reached the file.
    EXPECT_EQ(walkTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C2")}));
}

TEST_F(ProjectTableTest, AFailingWriteBeforeSettlingStopsTheOperation)
{
    open();
    addTitles({"a"});
    table->append();
    // The hours box of the details dialog writes its text when the record is settled.
    QString hoursText = QStringLiteral("1.2.3");
    // The slot runs on aboutToSettle, before the table decides whether to submit, and its setText
    // throws for the malformed text.
    QObject::connect(table.get(), &ProjectTable::aboutToSettle,
                     [&] { table->setText(ProjectColumn::Hours, hoursText); });
    const QString message = QStringLiteral("\"1.2.3\" is not a valid float");
    // Each settling path, append, move, settle and submit, passes the slot's error on and leaves
    // the insert pending.
    EXPECT_EQ(errorOf([&] { table->append(); }), message);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(errorOf([&] { table->setCurrentRow(0); }), message);
    EXPECT_EQ(errorOf([&] { table->settle(); }), message);
    EXPECT_EQ(errorOf([&] { table->submit(); }), message);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    // The file still holds only record a.
    EXPECT_EQ(headerCount(readFileBytes(path)), 1u);

    // Once the slot writes valid text, the same pending record submits, carrying the hours the
    // slot wrote.
    hoursText = QStringLiteral("12.5");
    table->submit();
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 12.5);
    EXPECT_EQ(table->rowCount(), 2);
}

TEST_F(ProjectTableTest, AnExceptionAfterTheSubmitPropagatesWithTheSubmitCompleted)
{
    open();
    // This slot throws only after the record has been written.
    QObject::connect(table.get(), &ProjectTable::submitted, [] { throw std::runtime_error("recalculation failed"); });
    table->append();
    EXPECT_THROW(table->submit(), std::runtime_error);
    // submit finishes its work before the slot's exception escapes: nothing pending, one row, and
    // the header counts it.
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(headerCount(readFileBytes(path)), 1u);
}

// ---- priority name and new record ------------------------------------------------

TEST_F(ProjectTableTest, PriorityNameFollowsThePriority)
{
    open();
    const struct {
        int priority;
        bool clear;
        const char* name;
    } cases[] = {{1, false, "High"}, {2, false, "Medium"}, {3, false, "Low"}, {0, false, ""},
                 {4, false, ""},     {-1, false, ""},      {1, true, ""}};
    // Each case appends and submits one record, so row n of the reopened table belongs to
    // cases[n]; only 1, 2 and 3 have names, while any other value or a cleared priority gives an
    // empty name.
    for (const auto& c : cases) {
        table->append();
        if (c.clear)
            table->clearValue(ProjectColumn::Priority);
        else
            table->setInteger(ProjectColumn::Priority, c.priority);
        EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QString::fromLatin1(c.name)) << c.priority;
        table->submit();
    }
    table->close();
    open();
    // Seven stored rows, one per case; the name is derived again when the rows are read back.
    ASSERT_EQ(table->storedRowCount(), 7);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(table->record(row).text(ProjectColumn::PriorityName), QString::fromLatin1(cases[row].name)) << row;
        EXPECT_EQ(table->record(row).displayText(ProjectColumn::PriorityName), QString::fromLatin1(cases[row].name));
    }
    // priorityName gives the same mapping as the column: 2 is Medium, 40 has no name.
    EXPECT_EQ(priorityName(2), QStringLiteral("Medium"));
    EXPECT_EQ(priorityName(40), QString());
}

TEST_F(ProjectTableTest, PriorityNameIsNotWritable)
{
    open();
    addTitles({"a"});
    // Outside edit mode the write is refused for the mode before the column is even considered.
    EXPECT_EQ(errorOf([&] { table->setText(ProjectColumn::PriorityName, QStringLiteral("x")); }),
              QStringLiteral("Dataset not in edit or insert mode"));
    table->beginChange();
    // In edit mode the calculated column still refuses writes, and the refusal leaves the record
    // unmodified with its derived name.
    EXPECT_THROW(table->setText(ProjectColumn::PriorityName, QStringLiteral("x")), DataSetError);
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("High"));
    EXPECT_FALSE(table->isModified());
}

TEST_F(ProjectTableTest, ANewRecordWhoseDefaultsDoNotFitIsNotAdded)
{
    // An hours column of two characters with one decimal cannot hold 8.0.
    std::vector<dbf::Column> columns = projectTableColumns();
    // Replace only HOURS with a numeric column of width 2 and 1 decimal; 8.0 needs three
    // characters, so the default cannot be written.
    for (dbf::Column& c : columns)
        if (c.name == "HOURS")
            c = dbf::makeColumn("HOURS", 'N', 2, 1);
    // Rewrites the table file at the fixture's path with the altered columns before opening it.
    createTableFile(path, columns);
    open();
    // append fails while filling the defaults and leaves no pending row, current row or extra
    // count behind.
    EXPECT_THROW(table->append(), DataSetError);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->currentRow(), -1);
}

TEST(ProjectId, IsARandomGuidInBracedUpperCaseForm)
{
    // Version 4 in the third group's first digit; the variant (binary 10) in the
    // fourth group's first digit: 8, 9, A or B.
    const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"));
    // 200 fresh identifiers must all differ, and each must parse back as a random (version 4),
    // DCE-variant QUuid.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = newProjectId();
        ASSERT_EQ(id.size(), 38);
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        const QUuid uuid(id);
        EXPECT_EQ(uuid.version(), QUuid::Random) << id.toStdString();
        EXPECT_EQ(uuid.variant(), QUuid::DCE) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST_F(ProjectTableTest, TwoAppendsGiveTwoIdentifiers)
{
    open();
    // addProject returns the new record's identifier; two appends draw two different ones.
    const QString a = addProject();
    const QString b = addProject();
    EXPECT_NE(a, b);
}

// ---- values ---------------------------------------------------------------------

TEST_F(ProjectTableTest, TextsAreCutToTheirSizeInBytes)
{
    open();
    const struct {
        ProjectColumn column;
        QString written;
        QString read;
    } cases[] = {
        {ProjectColumn::Title, QString(150, QLatin1Char('t')), QString(100, QLatin1Char('t'))},
        {ProjectColumn::Notes, QString(300, QLatin1Char('n')), QString(250, QLatin1Char('n'))},
        // A two-byte character across the limit is left out whole.
        {ProjectColumn::Title, QString(99, QLatin1Char('a')) + QStringLiteral("é"), QString(99, QLatin1Char('a'))},
        {ProjectColumn::Title, QString(50, QChar(0x20AC)), QString(33, QChar(0x20AC))}, // 3 bytes each
        {ProjectColumn::Title, QStringLiteral("  leading kept, trailing dropped   "), QStringLiteral("  leading kept, trailing dropped")},
        {ProjectColumn::Notes, QStringLiteral("     "), QString()},
        {ProjectColumn::Notes, QStringLiteral("line one\nline two\ttab"), QStringLiteral("line one\nline two\ttab")},
        {ProjectColumn::Id, QStringLiteral("{0123456789-ABCDEF-0123456789-ABCDEF-too long}"), QStringLiteral("{0123456789-ABCDEF-0123456789-ABCDEF-t")},
    };
    // Limits are UTF-8 bytes: Title 100, Notes 250, Id 38, cut on write since the read comes
    // before submit. Worked: 99 a plus é (2 bytes) is 101, so é is dropped whole; euro signs take
    // 3 bytes, so 33 fit in 99 and a 34th would need 102. Trailing blanks go, leading ones stay,
    // and all-blank text reads empty.
    for (const auto& c : cases) {
        table->append();
        table->setText(c.column, c.written);
        EXPECT_EQ(cur().text(c.column), c.read) << columnName(c.column).toStdString();
        table->submit();
    }
    table->close();
    open();
    // Row n after reopening was written by cases[n], so the cut values survive the file.
    ASSERT_EQ(table->storedRowCount(), int(std::size(cases)));
    for (int row = 0; row < table->storedRowCount(); ++row)
        EXPECT_EQ(table->record(row).text(cases[row].column), cases[row].read) << row;
}

TEST_F(ProjectTableTest, HoursTakeAnyDoubleAndReadBackExactly)
{
    open();
    // Includes 0.1 + 0.2, a third, values near both ends of the double range and the smallest
    // denormal; EXPECT_EQ after reopening means the stored form must reproduce each double
    // exactly.
    const double values[] = {0.0, -3.5, 7.26, 0.1 + 0.2, 1.0 / 3.0, 1e300, -2.5e-300, 123456789012.345, 1e15, 5e-324};
    for (double v : values) {
        table->append();
        table->setNumber(ProjectColumn::Hours, v);
        table->submit();
    }
    table->close();
    open();
    ASSERT_EQ(table->storedRowCount(), int(std::size(values)));
    for (int row = 0; row < table->storedRowCount(); ++row)
        EXPECT_EQ(table->record(row).number(ProjectColumn::Hours), values[row]) << row;
}

TEST_F(ProjectTableTest, HoursTextForms)
{
    open();
    const struct {
        double value;
        const char* general;
        const char* display;
    } cases[] = {{8, "8", "8.0"}, {7.5, "7.5", "7.5"}, {7.26, "7.26", "7.3"}, {12.25, "12.25", "12.3"},
                 {-2, "-2", "-2.0"}, {0, "0", "0.0"}, {1e20, "1E20", "1E20"}, {0.000001, "1E-6", "0.0"}};
    // text gives the general form, displayText one decimal: 7.26 shows 7.3 and 12.25 shows 12.3;
    // 1e20 stays in exponent form in both, and 1E-6 displays as 0.0.
    for (const auto& c : cases) {
        table->append();
        table->setNumber(ProjectColumn::Hours, c.value);
        table->submit();
        EXPECT_EQ(cur().text(ProjectColumn::Hours), QString::fromLatin1(c.general));
        EXPECT_EQ(cur().displayText(ProjectColumn::Hours), QString::fromLatin1(c.display));
        // record() at the current row formats the same as cur().
        EXPECT_EQ(table->record(table->currentRow()).displayText(ProjectColumn::Hours), QString::fromLatin1(c.display));
    }
    // A comma for this part only, also when an assertion below ends the test.
    const testing_support::ScopedDecimalSeparator comma(QLatin1Char(','));
    // Row 1 holds 7.5 from the second case; under the comma separator both text forms read 7,5.
    table->setCurrentRow(1);
    EXPECT_EQ(cur().text(ProjectColumn::Hours), QStringLiteral("7,5"));
    EXPECT_EQ(cur().displayText(ProjectColumn::Hours), QStringLiteral("7,5"));
    table->beginChange();
    // Parsing follows the separator too: 12,5 is accepted and the dot form is then refused as not
    // a valid float.
    table->setText(ProjectColumn::Hours, QStringLiteral("12,5"));
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 12.5);
    EXPECT_EQ(errorOf([&] { table->setText(ProjectColumn::Hours, QStringLiteral("12.5")); }), QStringLiteral("\"12.5\" is not a valid float"));
}

TEST_F(ProjectTableTest, IntegerWrittenToHoursIsStoredAsADouble)
{
    open();
    table->append();
    // An integer written to the floating column reads back as 40.0, as the integer 40, and
    // displays with one decimal.
    table->setInteger(ProjectColumn::Hours, 40);
    table->submit();
    table->close();
    open();
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 40.0);
    EXPECT_EQ(cur().integer(ProjectColumn::Hours), 40);
    EXPECT_EQ(cur().displayText(ProjectColumn::Hours), QStringLiteral("40.0"));
}

TEST_F(ProjectTableTest, ColumnsWithoutValueReadAsZeroOrEmpty)
{
    open();
    table->append();
    for (ProjectColumn c : {ProjectColumn::Priority, ProjectColumn::Hours, ProjectColumn::Complexity,
                            ProjectColumn::Stress, ProjectColumn::Id})
        table->clearValue(c);
    table->submit();
    table->close();
    open();
    // Title and Notes were never set, so with the cleared columns every column reads null, with
    // empty text and display text.
    for (ProjectColumn c : {ProjectColumn::Priority, ProjectColumn::Hours, ProjectColumn::Complexity,
                            ProjectColumn::Stress, ProjectColumn::Id, ProjectColumn::Title, ProjectColumn::Notes}) {
        EXPECT_TRUE(cur().isNull(c)) << columnName(c).toStdString();
        EXPECT_EQ(cur().text(c), QString()) << columnName(c).toStdString();
        EXPECT_EQ(cur().displayText(c), QString()) << columnName(c).toStdString();
    }
    // A null number reads as 0 through integer or number, and a null priority has no name.
    EXPECT_EQ(cur().integer(ProjectColumn::Priority), 0);
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 0.0);
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QString());
}

TEST_F(ProjectTableTest, WritesCheckRangesAndNumbers)
{
    open();
    table->append();
    // SmallInt bounds: -32768 and 32767 are accepted, while 32768 is refused with the range in the
    // message.
    table->setInteger(ProjectColumn::Priority, -32768);
    EXPECT_EQ(cur().integer(ProjectColumn::Priority), -32768);
    table->setInteger(ProjectColumn::Stress, 32767);
    EXPECT_EQ(errorOf([&] { table->setInteger(ProjectColumn::Complexity, 32768); }), QStringLiteral("32768 is not between -32768 and 32767"));
    EXPECT_EQ(errorOf([&] { table->setText(ProjectColumn::Complexity, QStringLiteral("x1")); }), QStringLiteral("\"x1\" is not a valid integer value"));
    EXPECT_EQ(cur().integer(ProjectColumn::Complexity), 1); // unchanged by the failed writes
    // Blanks around digits are ignored; empty text makes the value null.
    table->setText(ProjectColumn::Complexity, QStringLiteral(" 3 "));
    EXPECT_EQ(cur().integer(ProjectColumn::Complexity), 3);
    table->setText(ProjectColumn::Complexity, QString());
    EXPECT_TRUE(cur().isNull(ProjectColumn::Complexity));
    table->setNumber(ProjectColumn::Priority, 2.5); // halves to even
    EXPECT_EQ(cur().integer(ProjectColumn::Priority), 2);
    // Hours text accepts exponent notation: 1E2 is 100; empty text clears it.
    table->setText(ProjectColumn::Hours, QStringLiteral("1E2"));
    EXPECT_EQ(cur().number(ProjectColumn::Hours), 100.0);
    table->setText(ProjectColumn::Hours, QStringLiteral(""));
    EXPECT_TRUE(cur().isNull(ProjectColumn::Hours));
    // Infinity is refused as a DataSetError.
    EXPECT_THROW(table->setNumber(ProjectColumn::Hours, std::numeric_limits<double>::infinity()), DataSetError);
    // Each malformed float text is refused with that text quoted in the message.
    for (const char* bad : {"1.2.3", "-", "E", "abc", "1e"})
        EXPECT_EQ(errorOf([&] { table->setText(ProjectColumn::Hours, QString::fromLatin1(bad)); }),
                  QStringLiteral("\"%1\" is not a valid float").arg(QString::fromLatin1(bad)));
    // After the failed writes the record still submits its last valid values: Priority 2 and
    // Stress 32767 survive reopening.
    table->submit();
    table->close();
    open();
    EXPECT_EQ(cur().integer(ProjectColumn::Priority), 2);
    EXPECT_EQ(cur().integer(ProjectColumn::Stress), 32767);
}

TEST(ProjectColumns, AreDeclaredOnceInTheRecordsOrder)
{
    QStringList names;
    // The spec names in declaration order, which must follow the record's field order.
    for (const ProjectColumnSpec& spec : kProjectColumns)
        names << QString::fromLatin1(spec.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("PRIORITY"), QStringLiteral("TITLE"), QStringLiteral("COMPL"),
                                  QStringLiteral("STRESS"), QStringLiteral("NOTES"), QStringLiteral("ID"),
                                  QStringLiteral("PRIORITY_NAME"), QStringLiteral("HOURS")}));
    // columnSpec returns the very entry of kProjectColumns for each column, not a copy.
    for (const ProjectColumnSpec& spec : kProjectColumns)
        EXPECT_EQ(&columnSpec(spec.column), &spec);
    EXPECT_TRUE(columnSpec(ProjectColumn::PriorityName).calculated);
    EXPECT_EQ(columnSpec(ProjectColumn::Title).size, 100);
    EXPECT_EQ(columnSpec(ProjectColumn::Priority).kind, ColumnKind::SmallInt);
    // The files the program's tools write carry the same names.
    QStringList fileNames;
    for (const dbf::Column& c : projectTableColumns())
        fileNames << QString::fromLatin1(c.name);
    // PRIORITY_NAME is calculated and has no file column; without it the spec names match the file
    // columns in order.
    names.removeAll(QStringLiteral("PRIORITY_NAME"));
    EXPECT_EQ(fileNames, names);
}

// ---- rows, search, delete, empty ---------------------------------------------------

TEST_F(ProjectTableTest, ReadsByRowMoveNothing)
{
    open();
    addProject(2, QStringLiteral("a"), 7.26);
    addProject(3, QStringLiteral("b"), 8);
    addProject(1, QStringLiteral("c"), 12.25);
    table->setCurrentRow(0);
    // record(n) reads any stored row, calculated name and display form included, while the current
    // row stays 0.
    EXPECT_EQ(table->record(1).text(ProjectColumn::PriorityName), QStringLiteral("Low"));
    EXPECT_EQ(table->record(2).displayText(ProjectColumn::Hours), QStringLiteral("12.3"));
    EXPECT_EQ(table->record(2).number(ProjectColumn::Hours), 12.25);
    EXPECT_EQ(table->record(0).text(ProjectColumn::Title), QStringLiteral("a"));
    // Rows out of range, 7 or -1, give a record that does not exist and reads as empty or zero.
    EXPECT_FALSE(table->record(7).exists());
    EXPECT_EQ(table->record(7).text(ProjectColumn::Title), QString());
    EXPECT_EQ(table->record(-1).integer(ProjectColumn::Priority), 0);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("a"));
    EXPECT_EQ(cur().text(ProjectColumn::PriorityName), QStringLiteral("Medium"));
}

TEST_F(ProjectTableTest, FindRowIsExactAndFindsTheFirstMatch)
{
    open();
    const QString a = addProject(1, QStringLiteral("a"));
    addProject(1, QStringLiteral("b"));
    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("dup"));
    table->setText(ProjectColumn::Id, a); // nothing makes identifiers unique
    table->submit();
    const QString c = addProject(1, QStringLiteral("c"));

    // Rows 0 and 2 share identifier a; findRow returns the first, 0.
    EXPECT_EQ(table->findRow(ProjectColumn::Id, a), 0);
    // c was added last, at row 3.
    EXPECT_EQ(table->findRow(ProjectColumn::Id, c), 3);
    table->setCurrentRow(3);
    // Lower case, a prefix, trailing blanks: no match.
    for (const QString& miss : {a.toLower(), a.left(37), a + QLatin1Char(' '), QString(), QStringLiteral("{nothing}")})
        EXPECT_EQ(table->findRow(ProjectColumn::Id, miss), -1);
    // Other columns too, case-sensitively; finding moves nothing.
    EXPECT_EQ(table->findRow(ProjectColumn::Title, QStringLiteral("b")), 1);
    // Title search is case-sensitive too: B does not find b.
    EXPECT_EQ(table->findRow(ProjectColumn::Title, QStringLiteral("B")), -1);
    // The calculated name is searchable: row 0 is the first with priority 1.
    EXPECT_EQ(table->findRow(ProjectColumn::PriorityName, QStringLiteral("High")), 0);
    EXPECT_EQ(table->currentRow(), 3);
}

// A search remembers what it learnt about the column; every later change of the
// table must still be found.
TEST_F(ProjectTableTest, FindRowFollowsEveryChangeOfTheSearchedColumn)
{
    open();
    const QString a = addProject(1, QStringLiteral("a"));
    const QString b = addProject(1, QStringLiteral("b"));
    // This first search lets the table remember facts about the Id column, which each later step
    // must keep current.
    ASSERT_EQ(table->findRow(ProjectColumn::Id, a), 0);

    const QString c = addProject(1, QStringLiteral("c"));
    // A record added after the search is still found.
    EXPECT_EQ(table->findRow(ProjectColumn::Id, c), 2);

    // An identifier rewritten in place: the new one is found, the old one is gone.
    table->setCurrentRow(table->findRow(ProjectColumn::Id, b));
    table->beginChange();
    table->setText(ProjectColumn::Id, QStringLiteral("{rewritten}"));
    table->submit();
    EXPECT_EQ(table->findRow(ProjectColumn::Id, b), -1);
    EXPECT_EQ(table->findRow(ProjectColumn::Id, QStringLiteral("{rewritten}")), 1);
    // A title searched for the first time after the changes, then changed itself.
    table->setCurrentRow(table->findRow(ProjectColumn::Title, QStringLiteral("c")));
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("c2"));
    table->submit();
    EXPECT_EQ(table->findRow(ProjectColumn::Title, QStringLiteral("c")), -1);
    EXPECT_EQ(table->findRow(ProjectColumn::Title, QStringLiteral("c2")), 2);

    // A reverted change leaves the stored value searchable.
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("never stored"));
    table->revert();
    EXPECT_EQ(table->findRow(ProjectColumn::Title, QStringLiteral("never stored")), -1);
    EXPECT_EQ(table->findRow(ProjectColumn::Title, QStringLiteral("c2")), 2);

    // removeAll empties the file, so no identifier is found.
    table->removeAll();
    EXPECT_EQ(table->findRow(ProjectColumn::Id, a), -1);
    table->close();
    open();
    // After reopening, the new first record takes row 0 and the old identifier stays gone.
    const QString d = addProject(1, QStringLiteral("d"));
    EXPECT_EQ(table->findRow(ProjectColumn::Id, a), -1);
    EXPECT_EQ(table->findRow(ProjectColumn::Id, d), 0);

    // Another table on the same file finds what this one wrote.
    table->close();
    auto other = makeTable();
    other->open(path);
    // A separate table on the same file sees the record the first one wrote.
    EXPECT_EQ(other->findRow(ProjectColumn::Id, d), 0);
}

TEST_F(ProjectTableTest, DeleteMarksTheRecordAndMovesToTheNext)
{
    open();
    // idB is the identifier of b, row 1, between a and c.
    const QString idB = [&] {
        addTitles({"a"});
        return addProject(1, QStringLiteral("b"));
    }();
    addTitles({"c"});
    int deleted = 0;
    QObject::connect(table.get(), &ProjectTable::rowDeleted, [&] {
        ++deleted;
        // rowDeleted fires with nothing pending.
        EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    });
    table->setCurrentRow(1);
    table->removeCurrentRow();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("c")); // the following one
    table->removeCurrentRow();
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("a")); // the last gone: the one before
    EXPECT_EQ(table->findRow(ProjectColumn::Id, idB), -1);
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("a")});

    // The records stay in the file, marked.
    const QByteArray bytes = readFileBytes(path);
    // Deleted records stay counted: the header still says 3, and each record's first byte is its
    // flag, blank when live and '*' when deleted.
    EXPECT_EQ(headerCount(bytes), 3u);
    const int h = headerLength(bytes);
    const int r = recordLength(bytes);
    EXPECT_EQ(bytes[h], ' ');
    EXPECT_EQ(bytes[h + r], '*');
    EXPECT_EQ(bytes[h + 2 * r], '*');

    table->removeCurrentRow();
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(table->currentRow(), -1);
    // Deleting from an empty open table fails with its own message, not the inactive one.
    EXPECT_EQ(errorOf([&] { table->removeCurrentRow(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));
    EXPECT_EQ(deleted, 3);
    table->close();
    open();
    EXPECT_TRUE(table->isEmpty());
    // Reopening reads empty even though all three marked records remain: header + 3 records + the
    // end-of-file byte.
    EXPECT_EQ(readFileBytes(path).size(), h + 3 * r + 1);
}

TEST_F(ProjectTableTest, DeleteWhileInsertingDropsTheNewRecord)
{
    open();
    addTitles({"a"});
    const EventCounts events(*table);
    table->append();
    // Removing while inserting only drops the pending record: no rowDeleted and nothing on disk.
    table->removeCurrentRow();
    EXPECT_EQ(events.deleted, 0);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(table->rowCount(), 1);
}

TEST_F(ProjectTableTest, DeleteWhileChangingDiscardsTheChange)
{
    open();
    addTitles({"a", "b"});
    table->setCurrentRow(0);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("changed"));
    // The pending change is discarded and the stored row is deleted, so the edit never reaches the
    // file and only b remains.
    table->removeCurrentRow();
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("b")});
}

TEST_F(ProjectTableTest, EmptyingCutsTheFileBackToItsHeader)
{
    open();
    addTitles({"a", "b", "c"});
    table->setCurrentRow(0);
    table->removeCurrentRow();
    const EventCounts events(*table);
    // removeAll cuts the file back to its header, already marked records included, and emits none
    // of the three signals.
    table->removeAll();
    EXPECT_EQ(events.opened + events.submitted + events.deleted, 0);
    const QByteArray bytes = readFileBytes(path);
    EXPECT_EQ(headerCount(bytes), 0u);
    // No end-of-file byte follows: the file is exactly the header.
    EXPECT_EQ(bytes.size(), headerLength(bytes));
    table->close();
    open();
    // Only the reopen emits opened.
    EXPECT_EQ(events.opened, 1);
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(table->storedRowCount(), 0);
    // The emptied table takes new records.
    addTitles({"new"});
    table->close();
    open();
    EXPECT_EQ(walkTitles(), QStringList{QStringLiteral("new")});
}

TEST_F(ProjectTableTest, EmptyingAnEmptyTableKeepsItsHeader)
{
    const QByteArray before = readFileBytes(path);
    open();
    table->removeAll();
    const QByteArray after = readFileBytes(path);
    // Header bytes from offset 4 on must match; the first four are the version byte and
    // last-update stamp of the dBASE layout, which a write may change.
    EXPECT_EQ(after.left(headerLength(after)).mid(4), before.left(headerLength(before)).mid(4));
    EXPECT_EQ(after.size(), headerLength(after));
}

// ---- the rows the list shows -----------------------------------------------------

TEST_F(ProjectTableTest, RowsOfTheList)
{
    open();
    addProject(2, QStringLiteral("a"), 7.26);
    addProject(3, QStringLiteral("b"), 8);
    addProject(1, QStringLiteral("c"), 12.25);
    table->setCurrentRow(0);
    EXPECT_EQ(table->rowCount(), 3);

    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("edited"));
    // While changing, pendingRecord and cur() both show the edit.
    EXPECT_EQ(table->pendingRecord().displayText(ProjectColumn::Title), QStringLiteral("edited"));
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("edited"));
    table->revert();

    table->append();
    // The pending insert counts in rowCount as the row after the stored ones, 3 stored plus 1, yet
    // record(3) does not exist until submitted.
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->storedRowCount(), 3);
    EXPECT_EQ(table->currentRow(), 3);
    EXPECT_EQ(table->pendingRow(), 3);
    EXPECT_EQ(table->pendingRecord().displayText(ProjectColumn::Hours), QStringLiteral("8.0"));
    EXPECT_EQ(table->pendingRecord().displayText(ProjectColumn::PriorityName), QStringLiteral("High"));
    EXPECT_FALSE(table->record(3).exists()); // not stored yet
    table->setCurrentRow(1); // leaves the untouched new record
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("b"));
    // Out-of-range moves, -1 and 99, are ignored and leave row 1 current.
    table->setCurrentRow(-1);
    table->setCurrentRow(99);
    EXPECT_EQ(table->currentRow(), 1);
}

// ---- the table's path ----------------------------------------------------------------

TEST(ProjectTablePaths, RelativePathsAreTakenFromTheBaseFolder)
{
    QTemporaryDir program;
    const QString programFolder = program.path() + QLatin1Char('/');
    // The base folder is process-wide: none again after the test, also when an
    // assertion ends it early.
    struct NoBaseFolderAfterwards {
        ~NoBaseFolderAfterwards() { ProjectTable::setBaseFolder(QString()); }
    } const resetFolder;
    ProjectTable::setBaseFolder(programFolder);
    // A new table takes the base folder itself as its path until one is set.
    ProjectTable t;

    EXPECT_EQ(t.path(), programFolder);
    t.setPath(QStringLiteral("/some/where/portfolio.dbf"));
    EXPECT_EQ(t.path(), QStringLiteral("/some/where/portfolio.dbf"));

    // A full path stays as given, character for character.
    t.setPath(QStringLiteral("/a/./b/../c.dbf"));
    EXPECT_EQ(t.path(), QStringLiteral("/a/./b/../c.dbf"));

    // A name alone and a relative folder are taken against the base folder.
    t.setPath(QStringLiteral("other.dbf"));
    EXPECT_EQ(t.path(), programFolder + QStringLiteral("other.dbf"));
    // Relative paths are also cleaned: sub/../data/x.dbf becomes data/x.dbf under the base folder.
    t.setPath(QStringLiteral("sub/../data/x.dbf"));
    EXPECT_EQ(t.path(), programFolder + QStringLiteral("data/x.dbf"));

    // With no base folder, the working directory.
    ProjectTable::setBaseFolder(QString());
    // resolvedPath is static and uses the working directory when the base folder is empty.
    EXPECT_EQ(ProjectTable::resolvedPath(QStringLiteral("x.dbf")), QDir::currentPath() + QStringLiteral("/x.dbf"));
}

TEST_F(ProjectTableTest, PathChangesOnlyWhileClosed)
{
    open();
    // setPath on an open table throws and keeps the old path.
    EXPECT_THROW(table->setPath(QStringLiteral("x.dbf")), DataSetError);
    EXPECT_EQ(table->path(), path);
}

} // namespace
