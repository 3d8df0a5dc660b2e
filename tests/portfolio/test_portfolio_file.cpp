// Loading and saving a portfolio against the real project table: the refused load,
// defaults, the save's exact text, and where the table goes when the path changes.
#include "common/file_size_limit.h"
#include "common/format_guards.h"
#include "common/test_support.h"
#include "data/project_table.h"
#include "data/project_table_layout.h"
#include "data/table_io.h"
#include "files/file_error.h"
#include "files/file_replacement.h"
#include "files/regular_file.h"
#include "portfolio/portfolio_file.h"
#include "text/date_format.h"
#include "text/format_settings.h"
#include "text/today.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// Save steps that run what a test gives them.
class StepsAt : public SaveSteps {
public:
    // Called from beforeTableInPlace, once the table copy is staged but before it has its final
    // name. When empty, nothing runs.
    std::function<void()> tableStaged;
    // Called from beforeSettingsInPlace, once the table copy is in place but before the portfolio
    // file is. A throw or _exit here stops the save between the two.
    std::function<void()> tableInPlace;

    void beforeTableInPlace() override
    {
        if (tableStaged)
            tableStaged();
    }
    void beforeSettingsInPlace() override
    {
        if (tableInPlace)
            tableInPlace();
    }
};

// Each test gets a temporary folder as ProjectTable's base folder, dates written as %m/%d/%y, a
// fixed today and a count of the table's opened signals. TearDown closes the table.
class PortfolioFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProjectTable::setBaseFolder(dir.path());
        // The count is 1 after a load. A save as that moves to a copied table raises it to 2, so
        // tests use it to tell a reopen from none.
        QObject::connect(&table, &ProjectTable::opened, [this] { ++opens; });
    }
    void TearDown() override { table.close(); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A portfolio file (when text is given) with an empty table beside it.
    QString makePortfolio(const QString& name, const QByteArray& text = {})
    {
        const QString prt = path(name);
        // A default-constructed QByteArray is null, so no portfolio file is written and the load
        // falls back to defaults. A non-null empty text would still write an empty file.
        if (!text.isNull()) {
            EXPECT_TRUE(writeFileBytes(prt, text));
        }
        // The table is made only when it is missing. Repeated calls for one name, as in the period
        // loop, keep the table that is already open.
        if (!QFileInfo::exists(tablePathOf(prt)))
            createProjectTableFile(tablePathOf(prt));
        return prt;
    }

    void addProject(const QString& title)
    {
        table.append();
        table.setText(ProjectColumn::Title, title);
        // submit writes the row out, and tests then read the table's bytes from disk to see which
        // file took the change.
        table.submit();
    }

    // Files in the folder, hidden ones included.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    testing_support::ScopedFormatSettings settings;
    testing_support::ScopedDateFormat posixDates{QStringLiteral("%m/%d/%y")};
    // today must stay declared before fixedToday, because members are initialised in declaration
    // order and fixedToday is built from it.
    const QDate today{2026, 12, 12};
    ScopedToday fixedToday{today};
    QTemporaryDir dir;
    ProjectTable table;
    PortfolioState state;
    int opens = 0;

    // Saves to state.fileName with state.settings. Tests change fileName first to get a save as,
    // or leave it as it is for a plain save.
    void save() { savePortfolio(table, state.fileName, state.settings); }
    void setTitle(const QString& title) { state.settings.title = PortfolioTitle::fromText(title); }

    // The portfolio `prt` with these settings is the current one, its table open
    // after one opening.
    void expectOnPortfolio(const QString& title, int period, const QDate& date, ProjectListPosition position,
                           const QString& prt, const QString& tableName)
    {
        // Checks the four settings, the current path, the open table's path and exactly one
        // opening. A refused load that closed and reopened the first table would fail the last
        // check.
        EXPECT_EQ(state.settings.title.text(), title);
        EXPECT_EQ(state.settings.period, period);
        EXPECT_EQ(state.settings.date, date);
        EXPECT_EQ(state.settings.listPosition, position);
        EXPECT_EQ(state.fileName, prt);
        EXPECT_TRUE(table.isOpen());
        EXPECT_EQ(table.path(), path(tableName));
        EXPECT_EQ(opens, 1);
    }
};

// Returns the message of a std::runtime_error thrown by f, or "(no error)" when f returns
// normally, so a save that should fail shows up as a plain mismatch. Other exception types pass
// through.
template <typename F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no error)");
}

TEST_F(PortfolioFileTest, LoadReadsTheSettingsAndOpensTheTable)
{
    // With %m/%d/%y, "03/05/24" reads as 5 March 2024, and View=2 reads as the Bottom position.
    const QString prt = makePortfolio("work.prt", "[Portfolio]\nTitle=Work\nPeriod=160\nDate=03/05/24\nView=2\n");

    ASSERT_TRUE(loadPortfolio(table, state, prt));

    expectOnPortfolio(QStringLiteral("Work"), 160, QDate(2024, 3, 5), ProjectListPosition::Bottom, prt, "work.dbf");
}

TEST_F(PortfolioFileTest, LoadWithoutItsTableChangesNothing)
{
    const QString first = makePortfolio("first.prt", "[Portfolio]\nTitle=First\nPeriod=60\nView=1\n");
    ASSERT_TRUE(loadPortfolio(table, state, first));
    // The date is changed after the load, so the check below shows that the refused load left the
    // state as the test set it.
    state.settings.date = QDate(2021, 7, 8);
    const QString other = path("other.prt");
    // other.prt is written by hand without its table, so other.dbf does not exist and the load
    // returns false instead of throwing.
    ASSERT_TRUE(writeFileBytes(other, "[Portfolio]\nTitle=Other\nPeriod=9\n"));

    EXPECT_FALSE(loadPortfolio(table, state, other));

    expectOnPortfolio(QStringLiteral("First"), 60, QDate(2021, 7, 8), ProjectListPosition::Window, first, "first.dbf");

    // A save right after it writes the previous portfolio.
    save();
    // state.fileName still names first.prt, so the save goes there and other.prt keeps its bytes.
    EXPECT_TRUE(readFileBytes(first).contains("Title=First\n"));
    EXPECT_EQ(readFileBytes(other), QByteArray("[Portfolio]\nTitle=Other\nPeriod=9\n"));
}

namespace {

// Another process that holds a table open, as another Quillon window does: it
// takes the table's lock and keeps it until the object goes.
class OtherProcessHoldingTable {
public:
    // Forks a child that opens the table and takes an exclusive flock on it. The child answers 'y'
    // or 'n' on the ready pipe and then blocks on the release pipe. The parent waits for that
    // answer, so the lock is held before the constructor returns.
    explicit OtherProcessHoldingTable(const QString& tablePath)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(m_release), 0);
        m_child = ::fork();
        if (m_child == 0) {
            // Only the two pipe ends stay: a copy of the test's table descriptors
            // would keep the test's own lock alive here after the test closed them.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != ready[1] && fd != m_release[0])
                    ::close(fd);
            const int fd = ::open(QFile::encodeName(tablePath).constData(), O_RDWR);
            // LOCK_NB makes a lock held elsewhere fail at once with 'n', instead of hanging the
            // child and the test.
            const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            const char answer = locked ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            char byte = 0;
            (void)!::read(m_release[0], &byte, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'y');
        ::close(ready[0]);
    }
    // Closing the write end gives the child end-of-file on its read. The child then exits and its
    // descriptor, and with it the lock, goes away. waitpid waits for that, so the table is free
    // once the destructor returns.
    ~OtherProcessHoldingTable()
    {
        ::close(m_release[1]);
        int status = 0;
        ::waitpid(m_child, &status, 0);
    }
    // A copy would close the same pipe end and wait for the same child twice.
    OtherProcessHoldingTable(const OtherProcessHoldingTable&) = delete;
    OtherProcessHoldingTable& operator=(const OtherProcessHoldingTable&) = delete;

private:
    pid_t m_child = -1;
    // The child keeps [0] to read from and the parent keeps [1] to close on release.
    int m_release[2] = {-1, -1};
};

} // namespace

TEST_F(PortfolioFileTest, LoadOfATableOpenInAnotherProgramIsRefusedAndChangesNothing)
{
    const QString first = makePortfolio("first.prt", "[Portfolio]\nTitle=First\nPeriod=60\nView=1\n");
    ASSERT_TRUE(loadPortfolio(table, state, first));
    const QString other = makePortfolio("other.prt", "[Portfolio]\nTitle=Other\nPeriod=9\nView=2\n");
    // Kept so the checks below can show that neither the refused load nor the refused save wrote
    // to the held table.
    const QByteArray otherTable = readFileBytes(path("other.dbf"));
    {
        OtherProcessHoldingTable holder(path("other.dbf"));
        try {
            // A table held elsewhere makes the load throw DataSetError with tableInUseMessage,
            // instead of returning false.
            loadPortfolio(table, state, other);
            ADD_FAILURE() << "the load went through";
        } catch (const DataSetError& e) {
            EXPECT_EQ(e.message(), tableInUseMessage(path("other.dbf")));
        }
        // first.prt has no Date line, so its load set the date to today, and the refused load kept
        // it.
        expectOnPortfolio(QStringLiteral("First"), 60, today, ProjectListPosition::Window, first, "first.dbf");
        EXPECT_EQ(readFileBytes(path("other.dbf")), otherTable);

        // Nor does a save as put a copy in place of that table.
        EXPECT_THROW(savePortfolio(table, other, state.settings), DataSetError);
        EXPECT_EQ(readFileBytes(path("other.dbf")), otherTable);
        EXPECT_TRUE(readFileBytes(other).contains("Title=Other"));
        EXPECT_TRUE(table.isOpen());
        EXPECT_EQ(table.path(), path("first.dbf"));

        // The portfolio that is open here loads again.
        EXPECT_TRUE(loadPortfolio(table, state, first));
    }
    // Once the other program has let go, the load goes through.
    EXPECT_TRUE(loadPortfolio(table, state, other));
    EXPECT_EQ(state.settings.title.text(), QStringLiteral("Other"));
    EXPECT_EQ(table.path(), path("other.dbf"));
}

TEST_F(PortfolioFileTest, AStartRefusedForAHeldTableSavesNothingOverThatPortfolio)
{
    // As at a start whose load was refused: the path set, no table open.
    const QString other = makePortfolio("other.prt", "[Portfolio]\nTitle=Other\nPeriod=9\n");
    const QByteArray settings = readFileBytes(other);
    OtherProcessHoldingTable holder(path("other.dbf"));
    // fileName is set before the load, as a start whose load was refused leaves the path set with
    // no table open.
    state.fileName = other;
    EXPECT_THROW(loadPortfolio(table, state, other), DataSetError);
    EXPECT_FALSE(table.isOpen());
    try {
        // The save must refuse with the same in-use message rather than write the settings without
        // their table.
        save();
        ADD_FAILURE() << "the save went through";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), tableInUseMessage(path("other.dbf")));
    }
    EXPECT_EQ(readFileBytes(other), settings);
    EXPECT_FALSE(table.isOpen());
}

TEST_F(PortfolioFileTest, LoadWithoutPortfolioFileGivesTheDefaults)
{
    const QString prt = makePortfolio("fresh.prt");
    setTitle(QStringLiteral("before"));
    state.settings.period = 99;
    state.settings.listPosition = ProjectListPosition::Bottom;

    ASSERT_TRUE(loadPortfolio(table, state, prt));

    EXPECT_EQ(state.settings.title.text(), QString());
    // The defaults are an empty title, period 40, today's date and the Tab position, and they
    // replace whatever the state held before.
    EXPECT_EQ(state.settings.period, 40);
    EXPECT_EQ(state.settings.date, today);
    EXPECT_EQ(state.settings.listPosition, ProjectListPosition::Tab);
    EXPECT_TRUE(table.isOpen());
    EXPECT_FALSE(QFileInfo::exists(prt)); // a load writes nothing
}

TEST_F(PortfolioFileTest, LoadMatchesNamesInAnyLetterCase)
{
    // Section and key names match in any letter case, and "12/31/99" reads as 1999 under %m/%d/%y.
    const QString prt = makePortfolio("case.prt", "[portfolio]\nTITLE=Mine\nperiod=80\nDATE=12/31/99\nvIeW=1\n");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    EXPECT_EQ(state.settings.title.text(), QStringLiteral("Mine"));
    EXPECT_EQ(state.settings.period, 80);
    EXPECT_EQ(state.settings.date, QDate(1999, 12, 31));
    EXPECT_EQ(state.settings.listPosition, ProjectListPosition::Window);
}

struct ValueCase {
    const char* period;
    int expected;
};

TEST_F(PortfolioFileTest, LoadKeepsThePeriodWithinItsLimits)
{
    // The period is clamped to 1..10000: "0" and "-3" give 1 and "10001" gives 10000. Empty or
    // non-numeric text gives the default 40, and "  60  " is trimmed to 60.
    const ValueCase cases[] = {
        {"0", 1}, {"-3", 1}, {"10001", 10000}, {"10000", 10000}, {"", 40}, {"abc", 40}, {"  60  ", 60},
    };
    for (const ValueCase& c : cases) {
        // Every case reuses period.prt. Its text is overwritten while the table made for the first
        // case stays.
        const QString prt =
            makePortfolio("period.prt", QByteArray("[Portfolio]\nPeriod=") + c.period + "\n");
        ASSERT_TRUE(loadPortfolio(table, state, prt));
        EXPECT_EQ(state.settings.period, c.expected) << c.period;
    }
}

TEST_F(PortfolioFileTest, AListPositionOutsideTheThreeIsNoneAndKeepsTheFilesValue)
{
    const QString prt = makePortfolio("view.prt", "[Portfolio]\nView=7\n");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    // View=7 is none of the three positions, so it loads as None.
    EXPECT_EQ(state.settings.listPosition, ProjectListPosition::None);

    save(); // no position: the file's own value stays
    EXPECT_TRUE(readFileBytes(prt).contains("\nView=7\n"));

    // A real position replaces the file's unknown value. Window is written as View=1.
    state.settings.listPosition = ProjectListPosition::Window;
    save();
    EXPECT_TRUE(readFileBytes(prt).contains("\nView=1\n"));
    EXPECT_FALSE(readFileBytes(prt).contains("View=7"));
}

TEST_F(PortfolioFileTest, UnreadableDateGivesTodayAndIsSavedAsToday)
{
    const QString prt = makePortfolio("date.prt", "[Portfolio]\nDate=not a date\n");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    EXPECT_EQ(state.settings.date, today);
    save();
    // The unreadable date was replaced by today on load, so the save writes today's date in
    // portfolio format.
    EXPECT_TRUE(readFileBytes(prt).contains("Date=" + formatPortfolioDate(today).toUtf8() + "\n"));
}

TEST_F(PortfolioFileTest, SaveToANewFileWritesExactlyFiveLines)
{
    const QString prt = makePortfolio("new.prt");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    setTitle(QStringLiteral("Release \u00e9t\u00e9"));
    state.settings.period = 160;
    state.settings.date = QDate(2024, 3, 5);
    state.settings.listPosition = ProjectListPosition::Bottom;

    save();

    // A new file gets exactly the section header and four keys in the order Title, Period, Date,
    // View. The é is written as its two UTF-8 bytes.
    EXPECT_EQ(readFileBytes(prt),
              QByteArray("[Portfolio]\nTitle=Release \xc3\xa9t\xc3\xa9\nPeriod=160\nDate=03/05/24\nView=2\n"));
}

TEST_F(PortfolioFileTest, ATitleNobodyEditedKeepsItsBytes)
{
    // Latin-1, not UTF-8: the text shows U+FFFD where the bytes are no UTF-8.
    const QByteArray stored = "[Portfolio]\nTitle=Caf\xe9 cr\xe8me\nPeriod=40\nDate=03/05/24\nView=0\n";
    const QString prt = makePortfolio("latin.prt", stored);
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    // The bytes 0xe9 and 0xe8 are not valid UTF-8, so each decodes to U+FFFD in the shown text.
    EXPECT_EQ(state.settings.title.text(), QStringLiteral("Caf\ufffd cr\ufffdme"));

    // The title was never edited, so the save writes its original bytes back instead of
    // re-encoding the U+FFFD text.
    save();
    EXPECT_EQ(readFileBytes(prt), stored);
    // Under a new name too.
    state.fileName = path("copy.prt");
    save();
    EXPECT_EQ(readFileBytes(path("copy.prt")), stored);

    // An edited title is written in UTF-8.
    setTitle(QStringLiteral("Caf\u00e9"));
    save();
    EXPECT_TRUE(readFileBytes(path("copy.prt")).contains("\nTitle=Caf\xc3\xa9\n"));
}

TEST_F(PortfolioFileTest, EveryFileTheSaveWritesCanBeReadBack)
{
    const QString prt = makePortfolio("long.prt", "[Portfolio]\nTitle=Short\n");
    ASSERT_TRUE(loadPortfolio(table, state, prt));

    // The longest title the title box takes, in the widest encoding.
    const QString longest(kTitleMaxLength, QChar(0x20AC));
    setTitle(longest);
    save();
    ASSERT_LE(QFileInfo(prt).size(), files::kPortfolioFileMaxBytes);
    EXPECT_EQ(readPortfolioFile(prt).title.text(), longest);

    // A text the reader would refuse is not written: the file stays as it was.
    const QByteArray before = readFileBytes(prt);
    // kPortfolioFileMaxBytes characters of title alone, plus the header and other keys, go past
    // the limit. The save refuses with the size message before anything replaces the file.
    setTitle(QString(files::kPortfolioFileMaxBytes, QLatin1Char('x')));
    EXPECT_EQ(errorOf([&] { save(); }),
              QStringLiteral("Unable to create file \"%1\": the file would be larger than %2 bytes")
                  .arg(prt)
                  .arg(files::kPortfolioFileMaxBytes));
    EXPECT_EQ(readFileBytes(prt), before);
    // No staged file is left behind after the refused save.
    EXPECT_EQ(entries(), (QStringList{"long.dbf", "long.prt"}));
}

TEST_F(PortfolioFileTest, EmptyTitleLeavesNoTitleLine)
{
    const QString prt = makePortfolio("untitled.prt", "[Portfolio]\nTitle=Old\nPeriod=40\n");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    setTitle(QString());
    state.settings.date = QDate(2024, 3, 5);
    save();
    // An empty title removes the existing Title line instead of writing "Title=".
    EXPECT_EQ(readFileBytes(prt), QByteArray("[Portfolio]\nPeriod=40\nDate=03/05/24\nView=0\n"));
}

TEST_F(PortfolioFileTest, SaveKeepsTheRestOfTheFileAndRepeatsItself)
{
    const QString prt = makePortfolio("kept.prt",
                                      "; my notes\r\n[Print]\r\nCopies = 2\r\n\r\n[Portfolio]\r\n"
                                      "; settings below\r\nView=1\r\nExtra=yes\r\n");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    // Tab is written as View=0, in place of the file's View=1.
    state.settings.listPosition = ProjectListPosition::Tab; // the position shown
    setTitle(QStringLiteral("T"));
    state.settings.date = QDate(2024, 3, 5);

    save();
    const QByteArray first = readFileBytes(prt);
    // Comments, other sections and unknown keys stay in their places. CRLF becomes LF and "Copies
    // = 2" becomes "Copies=2". The View line is rewritten where it stood, and the keys the file
    // lacked are added at the end of the section in the order Title, Period, Date.
    EXPECT_EQ(first, QByteArray("; my notes\n[Print]\nCopies=2\n\n[Portfolio]\n; settings below\n"
                                "View=0\nExtra=yes\nTitle=T\nPeriod=40\nDate=03/05/24\n"));
    save();
    // A second save of the same settings gives the same bytes.
    EXPECT_EQ(readFileBytes(prt), first);
}

TEST_F(PortfolioFileTest, SaveUnderTheSamePathNeitherCopiesNorReopens)
{
    const QString prt = makePortfolio("same.prt");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    // rowsReset fires on every close and open of the table, so a count of 0 shows the table was
    // never reopened.
    QSignalSpy stateChanges(&table, &ProjectTable::rowsReset); // every close and open

    save();
    // Another text for the same file counts as the same path too.
    state.fileName = dir.path() + QStringLiteral("/./same.prt");
    save();

    EXPECT_EQ(opens, 1);
    EXPECT_EQ(stateChanges.count(), 0);
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.path(), path("same.dbf"));
    // Hidden files are listed too, so no staged file or extra table copy may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"same.dbf", "same.prt"}));
}

TEST_F(PortfolioFileTest, SaveAsCopiesTheTableAndGoesOnWithTheCopy)
{
    const QString oldPrt = makePortfolio("old.prt", "[Portfolio]\nTitle=Old\n");
    ASSERT_TRUE(loadPortfolio(table, state, oldPrt));
    addProject(QStringLiteral("kept in both"));
    const QByteArray oldTable = readFileBytes(path("old.dbf"));
    const QByteArray oldSettings = readFileBytes(oldPrt);
    // An existing new.dbf is replaced whole by the copy of old.dbf.
    ASSERT_TRUE(writeFileBytes(path("new.dbf"), "an older table that is replaced"));

    state.fileName = path("new.prt");
    setTitle(QStringLiteral("New"));
    save();

    EXPECT_EQ(readFileBytes(path("new.dbf")), oldTable);
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.path(), path("new.dbf"));
    // The second opening is the reopen on new.dbf after the copy.
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(readFileBytes(path("new.prt")).startsWith("[Portfolio]\nTitle=New\n"));

    // Later changes reach only the copy; the previous pair stays as it was.
    addProject(QStringLiteral("only in the copy"));
    EXPECT_EQ(readFileBytes(path("old.dbf")), oldTable);
    EXPECT_NE(readFileBytes(path("new.dbf")), oldTable);
    EXPECT_EQ(readFileBytes(oldPrt), oldSettings);
}

TEST_F(PortfolioFileTest, UnwritableFolderReportsTheCreateErrorAndChangesNothingElse)
{
    const QString prt = makePortfolio("here.prt");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    ASSERT_TRUE(writeFileBytes(path("plain"), "a file, not a folder"));
    const QString target = path("plain/there.prt");
    state.fileName = target;
    state.settings.listPosition = ProjectListPosition::Bottom;

    // The target's folder is a file, so the save fails with the create error and the open table
    // and opening count stay as they were.
    EXPECT_EQ(errorOf([&] { save(); }), QStringLiteral("Unable to create file \"%1\"").arg(target));

    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.path(), path("here.dbf"));
    EXPECT_EQ(opens, 1);
}

TEST_F(PortfolioFileTest, FailedWriteKeepsThePreviousFileWhole)
{
    const QByteArray old = "[Portfolio]\nTitle=Old title\nPeriod=60\n";
    const QString prt = makePortfolio("whole.prt", old);
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    setTitle(QString(500, QLatin1Char('x')));
    {
        FileSizeLimit limit(200);
        // The 500-character title makes the new text longer than the 200 given to FileSizeLimit,
        // so the write fails and the previous file must remain byte for byte.
        EXPECT_EQ(errorOf([&] { save(); }), QStringLiteral("Unable to create file \"%1\"").arg(prt));
    }
    EXPECT_EQ(readFileBytes(prt), old);
}

TEST_F(PortfolioFileTest, SaveNeverWritesSettingsOverATableFile)
{
    const QString prt = makePortfolio("tbl.prt");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    addProject(QStringLiteral("precious"));
    const QByteArray projects = readFileBytes(path("tbl.dbf"));

    // The open table, the same file reached through "/./", and a .dbf that does not exist are each
    // refused as portfolio paths. The table keeps its rows and x.dbf is never created.
    for (const QString& name : {path("tbl.dbf"), dir.path() + QStringLiteral("/./tbl.dbf"), path("x.dbf")}) {
        state.fileName = name;
        EXPECT_EQ(errorOf([&] { save(); }), QStringLiteral("Unable to create file \"%1\"").arg(name));
    }
    EXPECT_EQ(readFileBytes(path("tbl.dbf")), projects);
    EXPECT_FALSE(QFileInfo::exists(path("x.dbf")));
    EXPECT_EQ(table.path(), path("tbl.dbf"));
}

TEST_F(PortfolioFileTest, FailedCopyIsReportedAndTheOpenTableStays)
{
    const QString prt = makePortfolio("src.prt");
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    // A folder in place of the target table makes the copy fail. The error names dst.dbf, not the
    // portfolio file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("dst.dbf")); // nothing can be copied there

    state.fileName = path("dst.prt");
    EXPECT_EQ(errorOf([&] { save(); }),
              QStringLiteral("Unable to create file \"%1\"").arg(path("dst.dbf")));

    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.path(), path("src.dbf"));
    EXPECT_TRUE(QFileInfo(path("dst.dbf")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("dst.prt"))); // no portfolio file without its table
    // src.prt was never written because makePortfolio got no text, so only src.dbf is listed: no
    // dst.prt and no staged leftovers.
    EXPECT_EQ(entries(), (QStringList{"src.dbf"}));
}

TEST_F(PortfolioFileTest, SaveWithNoOpenTableCopiesNothingAndOpensATableBesideIt)
{
    // As after a refused start-up load: no table open, the layout's table name.
    table.setPath(path("layout/default.dbf"));
    state.fileName = path("default.prt");

    save();
    EXPECT_TRUE(QFileInfo::exists(path("default.prt")));
    // With no open table, nothing is copied and no table is created. The table's path moves beside
    // the new portfolio while the table stays closed.
    EXPECT_FALSE(QFileInfo::exists(path("default.dbf")));
    EXPECT_FALSE(table.isOpen());

    EXPECT_EQ(table.path(), path("default.dbf"));

    // Saved under a path whose table exists, the portfolio goes on with that table.
    createProjectTableFile(path("other.dbf"));
    const QByteArray otherTable = readFileBytes(path("other.dbf"));
    state.fileName = path("other.prt");
    // other.dbf already exists, so the save opens it as it is, without copying over it. This is
    // the first opening in the test.
    save();
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.path(), path("other.dbf"));
    EXPECT_EQ(readFileBytes(path("other.dbf")), otherTable);
    EXPECT_EQ(opens, 1);
}

TEST_F(PortfolioFileTest, TableThatCannotOpenLeavesTheNewPathAndALaterSaveCopiesNothing)
{
    const QString good = makePortfolio("good.prt");
    ASSERT_TRUE(loadPortfolio(table, state, good));
    const QString broken = path("broken.prt");
    ASSERT_TRUE(writeFileBytes(broken, "[Portfolio]\nTitle=Broken\n"));
    ASSERT_TRUE(writeFileBytes(path("broken.dbf"), "this is no dBase table"));

    // broken.dbf is no table, so opening it throws, but the settings and path have already moved
    // to broken.prt and the table stays closed.
    EXPECT_THROW(loadPortfolio(table, state, broken), std::runtime_error);

    EXPECT_EQ(state.settings.title.text(), QStringLiteral("Broken"));
    EXPECT_EQ(state.fileName, broken);
    EXPECT_FALSE(table.isOpen());
    EXPECT_EQ(table.path(), path("broken.dbf"));

    // The close of the window must not fail for ever on this table.
    EXPECT_NO_THROW(save());
    // The save after the failed open writes the settings but does not copy a table over
    // broken.dbf.
    EXPECT_EQ(readFileBytes(path("broken.dbf")), QByteArray("this is no dBase table"));
}

TEST_F(PortfolioFileTest, SaveWritesAllSettingsInOneReplacement)
{
    // Room for the old file and one more key, not for the whole new text: a save
    // that rewrote the file per key would leave it half changed.
    const QByteArray old = "[Portfolio]\nTitle=Old\nPeriod=60\n";
    const QString prt = makePortfolio("once.prt", old);
    ASSERT_TRUE(loadPortfolio(table, state, prt));
    setTitle(QStringLiteral("New"));
    state.settings.period = 61;
    state.settings.date = QDate(2024, 3, 5);
    state.settings.listPosition = ProjectListPosition::Bottom;
    {
        // Four bytes more than the old file leaves room for no full rewrite. The one failed
        // replacement leaves the old bytes and no staged file.
        FileSizeLimit limit(old.size() + 4);
        EXPECT_EQ(errorOf([&] { save(); }), QStringLiteral("Unable to create file \"%1\"").arg(prt));
    }
    EXPECT_EQ(readFileBytes(prt), old);
    EXPECT_EQ(entries(), (QStringList{"once.dbf", "once.prt"}));

    // With the limit gone, the same settings save in one piece.
    save();
    EXPECT_EQ(readFileBytes(prt), QByteArray("[Portfolio]\nTitle=New\nPeriod=61\nDate=03/05/24\nView=2\n"));
}

TEST_F(PortfolioFileTest, LoadRefusesWhatIsNoRegularFileWithTheReasonAndChangesNothing)
{
    const QString good = makePortfolio("good.prt", "[Portfolio]\nTitle=Good\n");
    ASSERT_TRUE(loadPortfolio(table, state, good));
    const QString fifo = makePortfolio("pipe.prt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // no writer: a read would block
    // makePortfolio creates folder.dbf, so the load reaches the portfolio path, which is a folder.
    const QString folder = makePortfolio("folder.prt");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prt"));

    const std::pair<QString, QString> cases[] = {
        {fifo, QStringLiteral("not a regular file (a FIFO)")},
        {folder, files::systemErrorText(EISDIR)},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.toStdString());
        // Each refusal carries its reason in unableToOpenMessage, and the state stays on good.prt
        // with its table open.
        EXPECT_EQ(errorOf([&] { loadPortfolio(table, state, file); }), files::unableToOpenMessage(file, reason));
        EXPECT_EQ(state.settings.title.text(), QStringLiteral("Good"));
        EXPECT_EQ(state.fileName, good);
        EXPECT_TRUE(table.isOpen());
        EXPECT_EQ(table.path(), path("good.dbf"));
    }
}

TEST_F(PortfolioFileTest, SaveAsPutsTheTableInPlaceBeforeThePortfolioFile)
{
    const QString oldPrt = makePortfolio("old.prt", "[Portfolio]\nTitle=Old\n");
    ASSERT_TRUE(loadPortfolio(table, state, oldPrt));
    addProject(QStringLiteral("travels"));
    const QByteArray projects = readFileBytes(path("old.dbf"));
    QStringList seen;
    StepsAt hooks;
    hooks.tableStaged = [&] {
        seen << QStringLiteral("table staged");
        EXPECT_FALSE(QFileInfo::exists(path("new.dbf")));
        EXPECT_FALSE(QFileInfo::exists(path("new.prt")));
    };
    hooks.tableInPlace = [&] {
        seen << QStringLiteral("table in place");
        // At the second hook the copy already holds the old rows under its final name, while
        // new.prt is still absent.
        EXPECT_EQ(readFileBytes(path("new.dbf")), projects);
        EXPECT_FALSE(QFileInfo::exists(path("new.prt")));
    };

    state.fileName = path("new.prt");
    savePortfolio(table, state.fileName, state.settings, hooks);

    EXPECT_EQ(seen, (QStringList{"table staged", "table in place"}));
    EXPECT_TRUE(readFileBytes(path("new.prt")).startsWith("[Portfolio]\nTitle=Old\n"));
    EXPECT_EQ(table.path(), path("new.dbf"));
    // The old portfolio and its table stay beside the new pair, and no staged file is left.
    EXPECT_EQ(entries(), (QStringList{"new.dbf", "new.prt", "old.dbf", "old.prt"}));
}

TEST_F(PortfolioFileTest, InterruptedSaveAsLeavesNoPortfolioFileWithoutItsTable)
{
    struct Case {
        const char* interruptedAt;
        bool tableCopied;
    };
    // Interrupting at the first hook leaves no new.dbf, and interrupting at the second leaves
    // new.dbf in place. In both cases there is no new.prt and the old table stays open.
    for (const Case& c : {Case{"table staged", false}, Case{"table in place", true}}) {
        SCOPED_TRACE(c.interruptedAt);
        const QString oldPrt = makePortfolio("old.prt", "[Portfolio]\nTitle=Old\n");
        ASSERT_TRUE(loadPortfolio(table, state, oldPrt));
        const QByteArray oldTable = readFileBytes(path("old.dbf"));
        auto interrupt = [] { throw std::runtime_error("interrupted"); };
        StepsAt hooks;
        if (c.tableCopied)
            hooks.tableInPlace = interrupt;
        else
            hooks.tableStaged = interrupt;
        state.fileName = path("new.prt");
        state.settings.listPosition = ProjectListPosition::Window;

        EXPECT_EQ(errorOf([&] { savePortfolio(table, state.fileName, state.settings, hooks); }), QStringLiteral("interrupted"));

        EXPECT_FALSE(QFileInfo::exists(path("new.prt")));
        EXPECT_EQ(QFileInfo::exists(path("new.dbf")), c.tableCopied);
        EXPECT_EQ(readFileBytes(path("old.dbf")), oldTable);
        EXPECT_TRUE(table.isOpen()); // still on the table that was open
        EXPECT_EQ(table.path(), path("old.dbf"));
        QStringList expected{"old.dbf", "old.prt"};
        if (c.tableCopied)
            expected.prepend("new.dbf");
        EXPECT_EQ(entries(), expected); // no temporary file is left either

        // The next save completes.
        save();
        EXPECT_TRUE(QFileInfo::exists(path("new.prt")));
        EXPECT_EQ(table.path(), path("new.dbf"));
        // The table is closed and the new pair removed, so the next case starts with only old.prt
        // and old.dbf.
        table.close();
        QFile::remove(path("new.prt"));
        QFile::remove(path("new.dbf"));
    }
}

TEST_F(PortfolioFileTest, AFullDiskDuringTheTableCopyWritesNoPortfolioFile)
{
    const QString oldPrt = makePortfolio("old.prt", "[Portfolio]\nTitle=Old\n");
    ASSERT_TRUE(loadPortfolio(table, state, oldPrt));
    for (int i = 0; i < 40; ++i)
        addProject(QStringLiteral("project %1").arg(i));
    const QByteArray oldTable = readFileBytes(path("old.dbf"));
    // Forty rows push the table past 4096 bytes, so it cannot fit under the 2048-byte limit, while
    // the settings would fit.
    ASSERT_GT(oldTable.size(), 4096);
    state.fileName = path("new.prt");
    {
        FileSizeLimit limit(2048); // the settings fit, the table does not
        EXPECT_EQ(errorOf([&] { save(); }),
                  QStringLiteral("Unable to create file \"%1\"").arg(path("new.dbf")));
    }
    // The failed table copy stops the save before any portfolio file or staged file is left.
    EXPECT_EQ(entries(), (QStringList{"old.dbf", "old.prt"}));
    EXPECT_EQ(readFileBytes(path("old.dbf")), oldTable);
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.path(), path("old.dbf"));
}

TEST_F(PortfolioFileTest, SaveAsTakesTheTablesMemoFileAlong)
{
    struct Case {
        const char* memo;   // beside old.dbf
        const char* copied; // beside new.dbf
    };
    const Case cases[] = {{"old.dbt", "new.dbt"}, {"old.fpt", "new.fpt"}, {"old.DBT", "new.dbt"}, {"old.Fpt", "new.fpt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        QTemporaryDir caseDir;
        // Each case uses its own folder, so memo files of other letter cases from earlier cases
        // cannot be found.
        ProjectTable::setBaseFolder(caseDir.path());
        const QString oldPrt = caseDir.filePath("old.prt");
        createProjectTableFile(caseDir.filePath("old.dbf"));
        // The bytes are compared byte for byte, so any content shows whether the copy matches.
        QByteArray memo(1536, '\0');
        memo[0] = 3;
        memo.replace(512, 11, "long notes\x1a");
        ASSERT_TRUE(writeFileBytes(caseDir.filePath(c.memo), memo));
        ASSERT_TRUE(loadPortfolio(table, state, oldPrt));

        state.fileName = caseDir.filePath("new.prt");
        save();

        // The copy takes the new table's lower-case extension, so "old.DBT" becomes "new.dbt", and
        // the old memo stays.
        EXPECT_EQ(readFileBytes(caseDir.filePath(c.copied)), memo);
        EXPECT_EQ(readFileBytes(caseDir.filePath(c.memo)), memo);
        QStringList expected{"new.dbf", "new.prt", "old.dbf", QString::fromLatin1(c.copied), QString::fromLatin1(c.memo)};
        // Both lists are sorted, so the comparison does not depend on the order entryList returns.
        expected.sort();
        QStringList present = QDir(caseDir.path()).entryList(QDir::Files | QDir::Hidden);
        present.sort();
        EXPECT_EQ(present, expected);
        table.close();
    }
}

TEST_F(PortfolioFileTest, AMemoFileThatCannotBeCopiedStopsTheSaveBeforeAnythingMoves)
{
    const QString oldPrt = makePortfolio("old.prt", "[Portfolio]\nTitle=Old\n");
    ASSERT_TRUE(writeFileBytes(path("old.dbt"), QByteArray(512, '\0')));
    ASSERT_TRUE(loadPortfolio(table, state, oldPrt));
    ASSERT_TRUE(QDir(dir.path()).mkdir("new.dbt")); // nothing can be copied there

    state.fileName = path("new.prt");
    // The memo copy fails first, and the error names new.dbt. No new.dbf or new.prt follows and
    // the old table stays open.
    EXPECT_EQ(errorOf([&] { save(); }),
              QStringLiteral("Unable to create file \"%1\"").arg(path("new.dbt")));

    EXPECT_EQ(entries(), (QStringList{"old.dbf", "old.dbt", "old.prt"}));
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.path(), path("old.dbf"));
}

TEST_F(PortfolioFileTest, AProcessKilledDuringSaveAsLeavesOnlyHiddenFilesThatStartUpRemoves)
{
    const QString oldPrt = makePortfolio("old.prt", "[Portfolio]\nTitle=Old\n");
    ASSERT_TRUE(loadPortfolio(table, state, oldPrt));
    const QByteArray oldTable = readFileBytes(path("old.dbf"));
    for (const bool tableInPlace : {false, true}) {
        SCOPED_TRACE(tableInPlace ? "killed before the portfolio file" : "killed before the table");
        // The child runs the save and dies at one hook. The parent then inspects what was left on
        // disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child ends at once, as a killed process does: nothing is unwound
            // or cleaned up.
            StepsAt hooks;
            // Exit status 0 marks a death at the hook. The _exit(1) below is reached only when the
            // save returned or threw without reaching it.
            auto die = [] { ::_exit(0); };
            if (tableInPlace)
                hooks.tableInPlace = die;
            else
                hooks.tableStaged = die;
            state.fileName = path("new.prt");
            try {
                savePortfolio(table, state.fileName, state.settings, hooks);
            } catch (...) {
            }
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);

        EXPECT_FALSE(QFileInfo::exists(path("new.prt")));
        EXPECT_EQ(QFileInfo::exists(path("new.dbf")), tableInPlace);
        EXPECT_EQ(readFileBytes(path("old.dbf")), oldTable);
        // Staged files start with a dot, so every hidden entry must be a name isTemporaryFileName
        // accepts.
        QStringList hidden = entries().filter(QRegularExpression(QStringLiteral("^\\.")));
        EXPECT_FALSE(hidden.isEmpty()); // the staged files the process left
        for (const QString& name : hidden)
            EXPECT_TRUE(files::isTemporaryFileName(name)) << name.toStdString();

        // With an age of zero every staged file counts as stale. The return value is the number
        // removed, which must equal the number found.
        EXPECT_EQ(files::removeStaleTemporaryFiles(dir.path(), std::chrono::seconds(0)), hidden.size());
        QStringList expected{"old.dbf", "old.prt"};
        if (tableInPlace)
            expected.prepend("new.dbf");
        EXPECT_EQ(entries(), expected);
        // new.dbf is removed so the next round starts from the old pair.
        QFile::remove(path("new.dbf"));
    }
}

} // namespace
