// Loading and saving a portfolio against the real project table: the refused load,
// defaults, the save's exact text, and where the table goes when the path changes.
#include "file_size_limit.h"
#include "common/test_support.h"
#include "data/dataset.h"
#include "data/project_table.h"
#include "portfolio/portfolio_error.h"
#include "portfolio/portfolio_file.h"
#include "text/date_format.h"
#include "text/format_settings.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// The header boxes of the main window as plain fields; the period is kept within
// the spin box's limits.
class FakeView : public PortfolioView {
public:
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    int period() const override { return m_period; }
    void setPeriod(int hours) override { m_period = std::clamp(hours, 1, 10000); }
    QDate date() const override { return m_date; }
    void setDate(const QDate& date) override { m_date = date; }
    int checkedListPosition() const override { return m_checked; }
    void setCaption(const QString& caption) override { m_caption = caption; }
    void showMessage(const QString& text) override { m_messages << text; }

    QString m_title;
    int m_period = 40;
    QDate m_date = QDate(2020, 1, 2);
    int m_checked = 0;
    QString m_caption = QStringLiteral("Quillon Portfolio");
    QStringList m_messages;
};

class PortfolioFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        formatSettings().localeDateFormat = QStringLiteral("%m/%d/%y");
        formatSettings().dateSeparator = QLatin1Char('/');
        DataSet::setDefaultFolder(dir.path());
        setupProjectTable(table);
        table.afterOpen = [this](DataSet&) { ++opens; };
    }
    void TearDown() override
    {
        table.close();
        formatSettings() = savedSettings;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A portfolio file (when text is given) with an empty table beside it.
    QString makePortfolio(const QString& name, const QByteArray& text = {})
    {
        const QString prt = path(name);
        if (!text.isNull()) {
            EXPECT_TRUE(writeFileBytes(prt, text));
        }
        if (!QFileInfo::exists(tablePathOf(prt)))
            createProjectTableFile(tablePathOf(prt));
        return prt;
    }

    void addProject(const QString& title)
    {
        table.append();
        table.fieldByName(QStringLiteral("TITLE")).setAsString(title);
        table.post();
    }

    FormatSettings savedSettings = formatSettings();
    QTemporaryDir dir;
    DataSet table;
    FakeView view;
    PortfolioSession session{table, view};
    int opens = 0;
};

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
    const QString prt = makePortfolio("work.prt", "[Portfolio]\nTitle=Work\nPeriod=160\nDate=03/05/24\nView=2\n");

    ASSERT_TRUE(LoadPortfolio(session, prt));

    EXPECT_EQ(view.m_title, QStringLiteral("Work"));
    EXPECT_EQ(view.m_period, 160);
    EXPECT_EQ(view.m_date, QDate(2024, 3, 5));
    EXPECT_EQ(session.listView, 2);
    EXPECT_EQ(session.fileName, prt);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.tablePath(), path("work.dbf"));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(prt));
    EXPECT_TRUE(view.m_messages.isEmpty());
}

TEST_F(PortfolioFileTest, LoadWithoutItsTableChangesNothing)
{
    const QString first = makePortfolio("first.prt", "[Portfolio]\nTitle=First\nPeriod=60\nView=1\n");
    ASSERT_TRUE(LoadPortfolio(session, first));
    view.m_date = QDate(2021, 7, 8);
    const QString other = path("other.prt");
    ASSERT_TRUE(writeFileBytes(other, "[Portfolio]\nTitle=Other\nPeriod=9\n"));

    EXPECT_FALSE(LoadPortfolio(session, other));

    EXPECT_EQ(view.m_messages, QStringList{QStringLiteral("File %1 not exists").arg(path("other.dbf"))});
    EXPECT_EQ(view.m_title, QStringLiteral("First"));
    EXPECT_EQ(view.m_period, 60);
    EXPECT_EQ(view.m_date, QDate(2021, 7, 8));
    EXPECT_EQ(session.listView, 1);
    EXPECT_EQ(session.fileName, first);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.tablePath(), path("first.dbf"));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(first));

    // A save right after it writes the previous portfolio.
    SavePortfolio(session);
    EXPECT_TRUE(readFileBytes(first).contains("Title=First\n"));
    EXPECT_EQ(readFileBytes(other), QByteArray("[Portfolio]\nTitle=Other\nPeriod=9\n"));
}

TEST_F(PortfolioFileTest, LoadWithoutPortfolioFileGivesTheDefaults)
{
    const QString prt = makePortfolio("fresh.prt");
    view.m_title = QStringLiteral("before");
    view.m_period = 99;
    session.listView = 2;

    ASSERT_TRUE(LoadPortfolio(session, prt));

    EXPECT_EQ(view.m_title, QString());
    EXPECT_EQ(view.m_period, 40);
    EXPECT_EQ(view.m_date, QDate::currentDate());
    EXPECT_EQ(session.listView, 0);
    EXPECT_TRUE(table.active());
    EXPECT_FALSE(QFileInfo::exists(prt)); // a load writes nothing
}

TEST_F(PortfolioFileTest, LoadMatchesNamesInAnyLetterCase)
{
    const QString prt = makePortfolio("case.prt", "[portfolio]\nTITLE=Mine\nperiod=80\nDATE=12/31/99\nvIeW=1\n");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    EXPECT_EQ(view.m_title, QStringLiteral("Mine"));
    EXPECT_EQ(view.m_period, 80);
    EXPECT_EQ(view.m_date, QDate(1999, 12, 31));
    EXPECT_EQ(session.listView, 1);
}

struct ValueCase {
    const char* period;
    int expected;
};

TEST_F(PortfolioFileTest, LoadKeepsThePeriodWithinItsLimits)
{
    const ValueCase cases[] = {
        {"0", 1}, {"-3", 1}, {"10001", 10000}, {"10000", 10000}, {"", 40}, {"abc", 40}, {"  60  ", 60},
    };
    for (const ValueCase& c : cases) {
        const QString prt =
            makePortfolio("period.prt", QByteArray("[Portfolio]\nPeriod=") + c.period + "\n");
        ASSERT_TRUE(LoadPortfolio(session, prt));
        EXPECT_EQ(view.m_period, c.expected) << c.period;
    }
}

TEST_F(PortfolioFileTest, ListPositionIsStoredAsReadAndReplacedByTheCheckedOne)
{
    const QString prt = makePortfolio("view.prt", "[Portfolio]\nView=7\n");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    EXPECT_EQ(session.listView, 7);

    view.m_checked = -1; // nothing checked: the stored value is written
    SavePortfolio(session);
    EXPECT_TRUE(readFileBytes(prt).contains("\nView=7\n"));

    view.m_checked = 1;
    SavePortfolio(session);
    EXPECT_EQ(session.listView, 1);
    EXPECT_TRUE(readFileBytes(prt).contains("\nView=1\n"));
    EXPECT_FALSE(readFileBytes(prt).contains("View=7"));
}

TEST_F(PortfolioFileTest, UnreadableDateGivesTodayAndIsSavedAsToday)
{
    const QString prt = makePortfolio("date.prt", "[Portfolio]\nDate=not a date\n");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    EXPECT_EQ(view.m_date, QDate::currentDate());
    SavePortfolio(session);
    EXPECT_TRUE(readFileBytes(prt).contains("Date=" + formatPortfolioDate(QDate::currentDate()).toUtf8() + "\n"));
}

TEST_F(PortfolioFileTest, SaveToANewFileWritesExactlyFiveLines)
{
    const QString prt = makePortfolio("new.prt");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    view.m_title = QStringLiteral("Release \u00e9t\u00e9");
    view.m_period = 160;
    view.m_date = QDate(2024, 3, 5);
    view.m_checked = 2;

    SavePortfolio(session);

    EXPECT_EQ(readFileBytes(prt),
              QByteArray("[Portfolio]\nTitle=Release \xc3\xa9t\xc3\xa9\nPeriod=160\nDate=03/05/24\nView=2\n"));
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(prt));
}

TEST_F(PortfolioFileTest, EmptyTitleLeavesNoTitleLine)
{
    const QString prt = makePortfolio("untitled.prt", "[Portfolio]\nTitle=Old\nPeriod=40\n");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    view.m_title.clear();
    view.m_date = QDate(2024, 3, 5);
    SavePortfolio(session);
    EXPECT_EQ(readFileBytes(prt), QByteArray("[Portfolio]\nPeriod=40\nDate=03/05/24\nView=0\n"));
}

TEST_F(PortfolioFileTest, SaveKeepsTheRestOfTheFileAndRepeatsItself)
{
    const QString prt = makePortfolio("kept.prt",
                                      "; my notes\r\n[Print]\r\nCopies = 2\r\n\r\n[Portfolio]\r\n"
                                      "; settings below\r\nView=1\r\nExtra=yes\r\n");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    view.m_title = QStringLiteral("T");
    view.m_date = QDate(2024, 3, 5);

    SavePortfolio(session);
    const QByteArray first = readFileBytes(prt);
    EXPECT_EQ(first, QByteArray("; my notes\n[Print]\nCopies=2\n\n[Portfolio]\n; settings below\n"
                                "View=0\nExtra=yes\nTitle=T\nPeriod=40\nDate=03/05/24\n"));
    SavePortfolio(session);
    EXPECT_EQ(readFileBytes(prt), first);
}

TEST_F(PortfolioFileTest, SaveUnderTheSamePathNeitherCopiesNorReopens)
{
    const QString prt = makePortfolio("same.prt");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    QSignalSpy stateChanges(&table, &DataSet::stateChanged);

    SavePortfolio(session);
    // Another text for the same file counts as the same path too.
    session.fileName = dir.path() + QStringLiteral("/./same.prt");
    SavePortfolio(session);

    EXPECT_EQ(opens, 1);
    EXPECT_EQ(stateChanges.count(), 0);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.tablePath(), path("same.dbf"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"same.dbf", "same.prt"}));
}

TEST_F(PortfolioFileTest, SaveAsCopiesTheTableAndGoesOnWithTheCopy)
{
    const QString oldPrt = makePortfolio("old.prt", "[Portfolio]\nTitle=Old\n");
    ASSERT_TRUE(LoadPortfolio(session, oldPrt));
    addProject(QStringLiteral("kept in both"));
    const QByteArray oldTable = readFileBytes(path("old.dbf"));
    const QByteArray oldSettings = readFileBytes(oldPrt);
    ASSERT_TRUE(writeFileBytes(path("new.dbf"), "an older table that is replaced"));

    session.fileName = path("new.prt");
    view.m_title = QStringLiteral("New");
    SavePortfolio(session);

    EXPECT_EQ(readFileBytes(path("new.dbf")), oldTable);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.tablePath(), path("new.dbf"));
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(path("new.prt")));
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
    ASSERT_TRUE(LoadPortfolio(session, prt));
    ASSERT_TRUE(writeFileBytes(path("plain"), "a file, not a folder"));
    const QString target = path("plain/there.prt");
    session.fileName = target;
    view.m_checked = 2;

    EXPECT_EQ(errorOf([&] { SavePortfolio(session); }), QStringLiteral("Unable to create file \"%1\"").arg(target));

    EXPECT_EQ(session.listView, 0);
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(prt));
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.tablePath(), path("here.dbf"));
    EXPECT_EQ(opens, 1);
}

TEST_F(PortfolioFileTest, FailedWriteKeepsThePreviousFileWhole)
{
    const QByteArray old = "[Portfolio]\nTitle=Old title\nPeriod=60\n";
    const QString prt = makePortfolio("whole.prt", old);
    ASSERT_TRUE(LoadPortfolio(session, prt));
    view.m_title = QString(500, QLatin1Char('x'));
    {
        FileSizeLimit limit(200);
        EXPECT_EQ(errorOf([&] { SavePortfolio(session); }), QStringLiteral("Unable to create file \"%1\"").arg(prt));
    }
    EXPECT_EQ(readFileBytes(prt), old);
}

TEST_F(PortfolioFileTest, SaveNeverWritesSettingsOverATableFile)
{
    const QString prt = makePortfolio("tbl.prt");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    addProject(QStringLiteral("precious"));
    const QByteArray projects = readFileBytes(path("tbl.dbf"));

    for (const QString& name : {path("tbl.dbf"), dir.path() + QStringLiteral("/./tbl.dbf"), path("x.dbf")}) {
        session.fileName = name;
        EXPECT_EQ(errorOf([&] { SavePortfolio(session); }), QStringLiteral("Unable to create file \"%1\"").arg(name));
    }
    EXPECT_EQ(readFileBytes(path("tbl.dbf")), projects);
    EXPECT_FALSE(QFileInfo::exists(path("x.dbf")));
    EXPECT_EQ(table.tablePath(), path("tbl.dbf"));
}

TEST_F(PortfolioFileTest, FailedCopyIsReportedAndTheOpenTableStays)
{
    const QString prt = makePortfolio("src.prt");
    ASSERT_TRUE(LoadPortfolio(session, prt));
    ASSERT_TRUE(QDir(dir.path()).mkdir("dst.dbf")); // nothing can be copied there

    session.fileName = path("dst.prt");
    EXPECT_EQ(errorOf([&] { SavePortfolio(session); }),
              QStringLiteral("Unable to create file \"%1\"").arg(path("dst.dbf")));

    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.tablePath(), path("src.dbf"));
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(prt));
    EXPECT_TRUE(QFileInfo(path("dst.dbf")).isDir());
}

TEST_F(PortfolioFileTest, SaveWithNoOpenTableCopiesNothingAndOpensATableBesideIt)
{
    // As after a refused start-up load: no table open, the layout's table name.
    table.setTableName(path("layout/default.dbf"));
    session.fileName = path("default.prt");

    SavePortfolio(session);
    EXPECT_TRUE(QFileInfo::exists(path("default.prt")));
    EXPECT_FALSE(QFileInfo::exists(path("default.dbf")));
    EXPECT_FALSE(table.active());
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(path("default.prt")));

    EXPECT_EQ(table.tablePath(), path("default.dbf"));

    // Saved under a path whose table exists, the portfolio goes on with that table.
    createProjectTableFile(path("other.dbf"));
    const QByteArray otherTable = readFileBytes(path("other.dbf"));
    session.fileName = path("other.prt");
    SavePortfolio(session);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.tablePath(), path("other.dbf"));
    EXPECT_EQ(readFileBytes(path("other.dbf")), otherTable);
    EXPECT_EQ(opens, 1);
}

TEST_F(PortfolioFileTest, TableThatCannotOpenLeavesTheNewPathAndALaterSaveCopiesNothing)
{
    const QString good = makePortfolio("good.prt");
    ASSERT_TRUE(LoadPortfolio(session, good));
    const QString broken = path("broken.prt");
    ASSERT_TRUE(writeFileBytes(broken, "[Portfolio]\nTitle=Broken\n"));
    ASSERT_TRUE(writeFileBytes(path("broken.dbf"), "this is no dBase table"));

    EXPECT_THROW(LoadPortfolio(session, broken), std::runtime_error);

    EXPECT_EQ(view.m_title, QStringLiteral("Broken"));
    EXPECT_EQ(session.fileName, broken);
    EXPECT_FALSE(table.active());
    EXPECT_EQ(table.tablePath(), path("broken.dbf"));
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(good));

    // The close of the window must not fail for ever on this table.
    EXPECT_NO_THROW(SavePortfolio(session));
    EXPECT_EQ(readFileBytes(path("broken.dbf")), QByteArray("this is no dBase table"));
    EXPECT_EQ(view.m_caption, QStringLiteral("Quillon [%1]").arg(broken));
}

} // namespace
