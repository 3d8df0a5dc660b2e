// The INI file on disk: reading with defaults, one whole rewrite per value, and the
// two file errors.
#include "file_size_limit.h"
#include "portfolio/ini_file.h"
#include "portfolio/portfolio_error.h"
#include "common/test_support.h"
#include "text/format_settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void TearDown() override { formatSettings() = saved; }
    QString path(const QString& name) const { return dir.filePath(name); }

    FormatSettings saved = formatSettings();
    QTemporaryDir dir;
};

TEST_F(IniFileTest, MissingFileReadsEveryDefault)
{
    const IniFile ini(path("none.prt"));
    EXPECT_EQ(ini.readString("Portfolio", "Title", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(ini.readInteger("Portfolio", "Period", 40), 40);
    EXPECT_EQ(ini.readDate("Portfolio", "Date", QDate(2001, 2, 3)), QDate(2001, 2, 3));
    EXPECT_FALSE(QFileInfo::exists(path("none.prt"))); // a read writes nothing
}

struct PeriodCase {
    const char* line;
    int read;
};

TEST_F(IniFileTest, WholeNumberValuesFallBackWhenUnreadable)
{
    const PeriodCase cases[] = {
        {"Period=60", 60}, {"Period=   60   ", 60}, {"Period=\"60\"", 60}, {"Period=0", 0},
        {"Period=-5", -5}, {"Period=$10", 16}, {"Period=", 40}, {"Period=abc", 40},
        {"Period=6 0", 40}, {"Period=4294967296", 40}, {"Other=1", 40},
    };
    for (const PeriodCase& c : cases) {
        ASSERT_TRUE(writeFileBytes(path("p.prt"), QByteArray("[Portfolio]\n") + c.line + "\n"));
        EXPECT_EQ(IniFile(path("p.prt")).readInteger("Portfolio", "Period", 40), c.read) << c.line;
    }
}

TEST_F(IniFileTest, DatesFollowTheLocaleForm)
{
    formatSettings().localeDateFormat = QStringLiteral("%d.%m.%Y");
    formatSettings().dateSeparator = QLatin1Char('.');
    IniFile ini(path("p.prt"));
    ini.writeDate("Portfolio", "Date", QDate(2024, 3, 5));
    EXPECT_EQ(readFileBytes(path("p.prt")), QByteArray("[Portfolio]\nDate=05.03.2024\n"));
    EXPECT_EQ(IniFile(path("p.prt")).readDate("Portfolio", "Date", QDate()), QDate(2024, 3, 5));

    ASSERT_TRUE(writeFileBytes(path("p.prt"), "[Portfolio]\nDate=03/05/24\n"));
    EXPECT_EQ(IniFile(path("p.prt")).readDate("Portfolio", "Date", QDate(1999, 1, 1)), QDate(1999, 1, 1));
}

TEST_F(IniFileTest, EveryWriteRewritesTheWholeFile)
{
    ASSERT_TRUE(writeFileBytes(path("p.prt"), "; mine\r\n[Other]\r\nx = 1\r\n\r\n[portfolio]\r\nTitle=Old\r\n"));
    IniFile ini(path("p.prt"));
    ini.writeString("Portfolio", "Title", QStringLiteral("Neue Arbeit \u00e4"));
    EXPECT_EQ(readFileBytes(path("p.prt")),
              QByteArray("; mine\n[Other]\nx=1\n\n[portfolio]\nTitle=Neue Arbeit \xc3\xa4\n"));
    ini.writeInteger("Portfolio", "Period", 160);
    EXPECT_EQ(readFileBytes(path("p.prt")),
              QByteArray("; mine\n[Other]\nx=1\n\n[portfolio]\nTitle=Neue Arbeit \xc3\xa4\nPeriod=160\n"));
    ini.writeString("Portfolio", "Title", QString());
    EXPECT_EQ(readFileBytes(path("p.prt")), QByteArray("; mine\n[Other]\nx=1\n\n[portfolio]\nPeriod=160\n"));
    EXPECT_EQ(IniFile(path("p.prt")).readString("Portfolio", "Title", "none"), QStringLiteral("none"));
}

TEST_F(IniFileTest, UnreadableFileGivesTheOpenError)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prt"));
    try {
        IniFile ini(path("folder.prt"));
        FAIL() << "no error";
    } catch (const PortfolioError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to open file \"%1\"").arg(path("folder.prt")));
    }
}

TEST_F(IniFileTest, UnwritablePlaceGivesTheCreateErrorAndKeepsTheFile)
{
    ASSERT_TRUE(writeFileBytes(path("plain"), "x"));
    IniFile nowhere(path("plain/p.prt"));
    try {
        nowhere.writeString("Portfolio", "Title", "T");
        FAIL() << "no error";
    } catch (const PortfolioError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to create file \"%1\"").arg(path("plain/p.prt")));
    }

    const QByteArray old = "[Portfolio]\nTitle=Old\n";
    ASSERT_TRUE(writeFileBytes(path("p.prt"), old));
    IniFile ini(path("p.prt"));
    {
        FileSizeLimit limit(8);
        EXPECT_THROW(ini.writeString("Portfolio", "Title", "New"), PortfolioError);
    }
    EXPECT_EQ(readFileBytes(path("p.prt")), old);
}

} // namespace
