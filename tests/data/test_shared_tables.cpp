// One table shared by two programs: a second Quillon (a real second process) is
// kept out by the lock of the open table, and a write after another dBase program
// changed the file (python3-dbf, or bytes written here as such a program would)
// writes nothing, keeps the record being edited and reads the table again.
#include "data_fixture.h"
#include "outside_writer.h"
#include "python_dbf.h"

#include "common/test_support.h"
#include "data/little_endian.h"

#include <QProcess>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// The second program: tests/data/table_holder.cpp, started on the table.
class Holder {
public:
    explicit Holder(const QString& path)
    {
        // The helper program's path comes from a macro; the table path is its only argument.
        m_process.start(QStringLiteral(QUILLON_TABLE_HOLDER), {path});
        // Blocks until the helper writes its first line, which in these tests is "open" with the
        // row count, or "refused " with the message.
        firstLine = line();
    }
    // A helper still running is asked to quit and is killed after ten seconds, so no helper
    // outlives its test.
    ~Holder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            // Closing the input after "quit" also ends a helper that reads until the end of its
            // input.
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // Sends one line and returns the one line of the answer, so "add Gamma" gives "added".
    QString command(const QString& text)
    {
        m_process.write((text + QLatin1Char('\n')).toUtf8());
        return line();
    }
    // Ends the program; its exit code.
    int quit()
    {
        // A refused helper has already ended on its own, so the quit line is written only while it
        // runs.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            m_process.closeWriteChannel();
        }
        // The tests expect 0 after a normal quit and 2 after a refusal.
        EXPECT_TRUE(m_process.waitForFinished(10000));
        return m_process.exitCode();
    }

    QString firstLine;

private:
    QString line()
    {
        while (!m_process.canReadLine()) {
            // Waits at most ten seconds for each piece of output; with none, it returns the
            // helper's error output as text, so a failing check shows the cause instead of
            // hanging.
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("(no answer: %1)").arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
        }
        // Trimming drops the line end, so answers compare equal to plain strings.
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
};

// Appends a project as python3-dbf does, while the program has the table open.
const char* const kPythonDbfAppend = R"(
table = dbf.Table(sys.argv[1])
table.open(mode=dbf.READ_WRITE)
table.append({'priority': 2, 'title': sys.argv[2], 'compl': 1, 'stress': 1,
              'id': '{00000000-0000-4000-8000-0000000000AA}', 'hours': 3.5})
table.close()
)";

// Gives the record at an index another title, as python3-dbf does.
const char* const kPythonDbfRetitle = R"(
table = dbf.Table(sys.argv[1])
table.open(mode=dbf.READ_WRITE)
dbf.write(table[int(sys.argv[3])], title=sys.argv[2])
table.close()
)";

class SharedTables : public ProjectTableTest {
protected:
    // What a table tells its listeners, counted.
    struct Signals {
        int resets = 0;
        int pendingChanges = 0;
        int opened = 0;
        int submitted = 0;
        int deleted = 0;
        QStringList seenByOpened; // the stored titles when opened() came

        // Each lambda captures this and the table, so a Signals must stay where it was built and
        // must not outlive the table.
        explicit Signals(ProjectTable& table)
        {
            QObject::connect(&table, &ProjectTable::rowsReset, [this] { ++resets; });
            QObject::connect(&table, &ProjectTable::pendingChanged, [this] { ++pendingChanges; });
            QObject::connect(&table, &ProjectTable::opened, [this, &table] {
                ++opened;
                // Walks the titles at the moment opened() is emitted, to show what a listener sees
                // then.
                seenByOpened = walkTitles(table);
            });
            QObject::connect(&table, &ProjectTable::submitted, [this] { ++submitted; });
            QObject::connect(&table, &ProjectTable::rowDeleted, [this] { ++deleted; });
        }
    };

    // These change the file's bytes as another dBase program would, while this table keeps it
    // open.
    void appendElsewhere(const char* title) { outside_writer::appendRecord(path, title); }
    void retitleElsewhere(int slot, const char* title) { outside_writer::retitleRecord(path, slot, title); }
    // The titles of the file as a new open reads them.
    QStringList titlesOnDisk()
    {
        table->close();
        open();
        return walkTitles();
    }
    // The title of the record being edited, not the stored one.
    QString pendingTitle() const { return table->pendingRecord().text(ProjectColumn::Title); }
};

} // namespace

TEST_F(SharedTables, ATableOpenInAnotherProgramIsRefusedAndLeftAsItWas)
{
    open();
    addTitles({"Alpha"});
    table->close();
    const QByteArray before = readFileBytes(path);

    Holder other(path);
    // The helper opened the table and found its one row.
    ASSERT_EQ(other.firstLine, QStringLiteral("open 1"));
    const QString error = errorOf([&] { open(); });
    EXPECT_EQ(error, tableInUseMessage(path));
    EXPECT_TRUE(error.contains(QStringLiteral("open in another program"))) << error.toStdString();
    EXPECT_FALSE(table->isOpen());
    // The refused open changed no byte of the file.
    EXPECT_EQ(readFileBytes(path), before);

    // The other program's project reaches the file; once it ends, the table opens.
    EXPECT_EQ(other.command(QStringLiteral("add From the other window")), QStringLiteral("added"));
    // Once the helper has ended, its lock no longer keeps this table out.
    EXPECT_EQ(other.quit(), 0);
    open();
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "From the other window"}));
}

TEST_F(SharedTables, ASecondProgramOnAnOpenTableIsRefusedAndNoProjectIsLost)
{
    open();
    addTitles({"Alpha"});
    const QByteArray before = readFileBytes(path);
    {
        Holder second(path);
        // The helper is refused with the same message this table gives.
        EXPECT_TRUE(second.firstLine.startsWith(QStringLiteral("refused ") + tableInUseMessage(path))) << second.firstLine.toStdString();
        EXPECT_EQ(second.quit(), 2);
    }
    // The refused helper wrote nothing.
    EXPECT_EQ(readFileBytes(path), before);
    addTitles({"Beta"});
    table->close();

    // Each program adds one in turn: both projects are in the table.
    Holder second(path);
    // The helper sees both rows written here before the close.
    ASSERT_EQ(second.firstLine, QStringLiteral("open 2"));
    EXPECT_EQ(second.command(QStringLiteral("add Gamma")), QStringLiteral("added"));
    EXPECT_EQ(second.quit(), 0);
    open();
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "Beta", "Gamma"}));
}

TEST_F(SharedTables, TablesOfOneProgramShareTheLockUntilTheLastCloses)
{
    open();
    // A lock held by this program does not count as the table being in use.
    EXPECT_NO_THROW(checkTableNotInUse(path)); // held here, not elsewhere
    auto reader = makeTable();
    // A second table in the same program opens beside the first.
    reader->open(path); // a reader beside the open table, in the same program
    // The reader still holds the lock, so the helper below is refused.
    table->close();
    {
        Holder other(path);
        EXPECT_TRUE(other.firstLine.startsWith(QStringLiteral("refused "))) << other.firstLine.toStdString();
    }
    reader->close();
    // Only after the last table of this program closes can the helper open the table.
    Holder other(path);
    EXPECT_EQ(other.firstLine, QStringLiteral("open 0"));
    // Now the helper holds the lock, so both the check and an open fail with the same message.
    EXPECT_THROW(checkTableNotInUse(path), DataSetError);
    EXPECT_EQ(errorOf([&] { open(); }), tableInUseMessage(path));
    // A path with no file is not in use.
    EXPECT_NO_THROW(checkTableNotInUse(dir.filePath(QStringLiteral("none.dbf"))));
}

TEST_F(SharedTables, AnAppendAfterAnotherProgramAppendedKeepsTheTypedRecordPending)
{
    open();
    addTitles({"Alpha"});
    appendElsewhere("Outside");

    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("Mine"));
    table->setNumber(ProjectColumn::Hours, 2.5);
    const QString id = table->pendingRecord().text(ProjectColumn::Id);
    // Connected after the edits, so the counts cover only the submit.
    Signals seen(*table);
    const QString error = errorOf([&] { table->submit(); });
    EXPECT_EQ(seen.opened, 0); // its recalculation would settle the pending record
    EXPECT_EQ(seen.submitted, 0);
    EXPECT_EQ(seen.resets, 1); // the views show the table as it now is
    EXPECT_TRUE(error.contains(QStringLiteral("changed by another program"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("keeps its values"))) << error.toStdString();

    // Nothing written; the table read again; the new record still pending.
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    EXPECT_TRUE(table->isModified());
    EXPECT_EQ(pendingTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(table->pendingRecord().number(ProjectColumn::Hours), 2.5);
    EXPECT_EQ(table->pendingRecord().text(ProjectColumn::Id), id);
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "Outside"}));
    // Three rows: the two stored ones, then the pending insert as row 2.
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_EQ(table->pendingRow(), 2);

    // Saved again, it goes after the other program's record.
    table->submit();
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(seen.submitted, 1);
    EXPECT_EQ(titlesOnDisk(), (QStringList{"Alpha", "Outside", "Mine"}));
}

TEST_F(SharedTables, AnEditOfARecordChangedElsewhereIsNotWrittenOver)
{
    open();
    addTitles({"Alpha", "Beta"});
    table->setCurrentRow(0);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("Mine"));
    retitleElsewhere(0, "Outside");

    // Stored row 0 now shows the other program's title, while the pending change keeps the typed
    // one.
    EXPECT_THROW(table->submit(), TableChangedElsewhere);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Change);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(pendingTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(walkTitles(), (QStringList{"Outside", "Beta"}));
    // The reopen confirms that nothing was written over the other program's title.
    EXPECT_EQ(titlesOnDisk(), (QStringList{"Outside", "Beta"}));
}

TEST_F(SharedTables, AnEditedRecordDeletedElsewhereIsKeptAsANewOne)
{
    open();
    addTitles({"Alpha", "Beta"});
    table->setCurrentRow(0);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("Mine"));
    {
        // Another program deletes Alpha and appends a record.
        QByteArray bytes = readFileBytes(path);
        // Bytes 8 and 9 of a dBase header give the offset of the first record, whose first byte is
        // its delete mark, so this deletes Alpha.
        bytes[little_endian::readU16(bytes.constData() + 8)] = dbf::kDeletedMark;
        ASSERT_TRUE(writeFileBytes(path, bytes));
        appendElsewhere("Outside");
    }
    Signals seen(*table);
    EXPECT_THROW(table->submit(), TableChangedElsewhere);
    // The record under edit is gone, so the change becomes an insert, announced with one
    // pendingChanged.
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(seen.pendingChanges, 1); // a change no more, a new record
    EXPECT_EQ(pendingTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(walkTitles(), (QStringList{"Beta", "Outside"}));
    // Beta and Outside are stored, and the pending insert is row 2.
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->currentRow(), 2);
    table->submit();
    EXPECT_EQ(titlesOnDisk(), (QStringList{"Beta", "Outside", "Mine"}));
}

TEST_F(SharedTables, ADeleteOrEmptyingAfterAnOutsideChangeRemovesNothing)
{
    open();
    addTitles({"Alpha", "Beta"});
    appendElsewhere("Outside");
    Signals seen(*table);
    const QString error = errorOf([&] { table->removeCurrentRow(); });
    EXPECT_TRUE(error.contains(QStringLiteral("changed by another program"))) << error.toStdString();
    // Without a pending record there are no typed values to keep, so the message does not say it.
    EXPECT_FALSE(error.contains(QStringLiteral("keeps its values"))) << error.toStdString();
    EXPECT_EQ(seen.deleted, 0);
    EXPECT_EQ(seen.opened, 1); // the table read afresh, as after an open
    EXPECT_EQ(seen.seenByOpened, (QStringList{"Alpha", "Beta", "Outside"}));
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(table->currentRow(), 1); // Beta, current before, stays current
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "Beta", "Outside"}));

    // Now that the table is read again, the delete goes through.
    table->removeCurrentRow();
    EXPECT_EQ(seen.deleted, 1);
    appendElsewhere("Second outside");
    // Another outside append makes emptying fail too: the table is read again, so opened() comes a
    // second time, and no row is removed.
    EXPECT_THROW(table->removeAll(), TableChangedElsewhere);
    EXPECT_EQ(seen.opened, 2);
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "Outside", "Second outside"}));
    EXPECT_EQ(titlesOnDisk(), (QStringList{"Alpha", "Outside", "Second outside"}));
}

TEST_F(SharedTables, ADeleteDuringAChangeAfterAnOutsideChangeKeepsTheChange)
{
    open();
    addTitles({"Alpha", "Beta"});
    table->setCurrentRow(0);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("Mine"));
    appendElsewhere("Outside");
    Signals seen(*table);
    const QString error = errorOf([&] { table->removeCurrentRow(); });
    EXPECT_TRUE(error.contains(QStringLiteral("keeps its values"))) << error.toStdString();
    EXPECT_EQ(seen.deleted, 0);
    // The outside record is shown, yet opened() is not emitted while a change is pending.
    EXPECT_EQ(seen.opened, 0);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Change);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(pendingTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "Beta", "Outside"}));
}

TEST_F(SharedTables, ATableRestructuredElsewhereIsClosedWithAMessage)
{
    open();
    addTitles({"Alpha"});
    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("Mine"));
    {
        auto columns = projectTableColumns();
        columns.push_back(dbf::makeColumn("EXTRA", 'C', 10));
        // The file at path is created again with one more column, so it no longer has the columns
        // this table expects.
        createTableFile(path, columns);
    }
    Signals seen(*table);
    const QString error = errorOf([&] { table->submit(); });
    EXPECT_TRUE(error.contains(QStringLiteral("columns of table"))) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // The table closes, its rows and the pending record are dropped, and this is announced with
    // one reset and one pendingChanged.
    EXPECT_FALSE(table->isOpen());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
    EXPECT_EQ(seen.resets, 1);
    EXPECT_EQ(seen.pendingChanges, 1);
}

TEST_F(SharedTables, PythonDbfAppendingWhileTheTableIsOpenLosesNoRecord)
{
    open();
    addTitles({"Alpha"});
    // Stops the test if the script could not run.
    ASSERT_NO_FATAL_FAILURE(python_dbf::run("dbf", kPythonDbfAppend, {path, QStringLiteral("From python")}));

    table->append();
    table->setText(ProjectColumn::Title, QStringLiteral("Mine"));
    EXPECT_THROW(table->submit(), TableChangedElsewhere);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Insert);
    EXPECT_EQ(pendingTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "From python"}));
    // The second submit follows the reread, so the new record goes after the one appended outside.
    table->submit();
    EXPECT_EQ(titlesOnDisk(), (QStringList{"Alpha", "From python", "Mine"}));
}

TEST_F(SharedTables, PythonDbfChangingTheRecordBeingEditedIsNotWrittenOver)
{
    open();
    addTitles({"Alpha", "Beta"});
    table->setCurrentRow(1);
    table->beginChange();
    table->setText(ProjectColumn::Title, QStringLiteral("Mine"));
    // The index 1 names Beta, the record being edited.
    ASSERT_NO_FATAL_FAILURE(python_dbf::run("dbf", kPythonDbfRetitle, {path, QStringLiteral("From python"), QStringLiteral("1")}));

    EXPECT_THROW(table->submit(), TableChangedElsewhere);
    EXPECT_EQ(table->pending(), ProjectTable::Pending::Change);
    EXPECT_EQ(pendingTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "From python"}));
    // The user saves again, knowingly.
    table->submit();
    // Submitting again writes the typed title over the outside change, since the table has already
    // been read again.
    EXPECT_EQ(titlesOnDisk(), (QStringList{"Alpha", "Mine"}));
}
