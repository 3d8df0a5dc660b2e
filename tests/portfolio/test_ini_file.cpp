// The INI file on disk: reading with defaults, changes in memory, and the open
// error.
#include "portfolio/ini_file.h"
#include "files/file_error.h"
#include "files/regular_file.h"
#include "common/format_guards.h"
#include "common/test_support.h"
#include "text/format_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// Each test gets its own temporary directory and a ScopedFormatSettings that lives as long as the
// test.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    testing_support::ScopedFormatSettings settings;
    QTemporaryDir dir;
};

// The expected message is built with the same files::unableToOpenMessage, so the tests check the
// reason and path rather than the message's wording.
QString openError(const QString& path, const QString& reason)
{
    return files::unableToOpenMessage(path, reason);
}

TEST_F(IniFileTest, MissingFileReadsEveryDefault)
{
    // Opening a missing file throws nothing, and every read returns the default passed in.
    const IniFile ini(path("none.prt"));
    EXPECT_EQ(ini.readBytes("Portfolio", "Title"), std::nullopt);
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
    // Blanks around the number and one quote pair are removed before reading. A leading '$' reads
    // hexadecimal, as $10 gives 16. An inner blank, a value outside the range such as 4294967296,
    // or an absent key falls back to the default 40.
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
    // With a day-first format, 5 March 2024 is written as 05.03.2024 and read back to the same
    // date. A value in another form such as 03/05/24 does not parse and gives the default.
    const testing_support::ScopedDateFormat dayFirst(QStringLiteral("%d.%m.%Y"));
    IniFile ini(path("p.prt"));
    ini.setDate("Portfolio", "Date", QDate(2024, 3, 5));
    EXPECT_EQ(ini.text(), QByteArray("[Portfolio]\nDate=05.03.2024\n"));
    ASSERT_TRUE(writeFileBytes(path("p.prt"), ini.text()));
    EXPECT_EQ(IniFile(path("p.prt")).readDate("Portfolio", "Date", QDate()), QDate(2024, 3, 5));

    ASSERT_TRUE(writeFileBytes(path("p.prt"), "[Portfolio]\nDate=03/05/24\n"));
    EXPECT_EQ(IniFile(path("p.prt")).readDate("Portfolio", "Date", QDate(1999, 1, 1)), QDate(1999, 1, 1));
}

TEST_F(IniFileTest, ChangesStayInMemory)
{
    // The old text uses CR LF line ends and a lower-case section name. The setters change only the
    // in-memory text, which is normalised: Title is replaced inside [portfolio] and Period is
    // appended there. Setting an empty QString then removes Title.
    const QByteArray old = "; mine\r\n[Other]\r\nx = 1\r\n\r\n[portfolio]\r\nTitle=Old\r\n";
    ASSERT_TRUE(writeFileBytes(path("p.prt"), old));
    IniFile ini(path("p.prt"));
    ini.setString("Portfolio", "Title", QStringLiteral("Neue Arbeit \u00e4"));
    ini.setInteger("Portfolio", "Period", 160);
    EXPECT_EQ(readFileBytes(path("p.prt")), old); // nothing written
    EXPECT_EQ(ini.text(), QByteArray("; mine\n[Other]\nx=1\n\n[portfolio]\nTitle=Neue Arbeit \xc3\xa4\nPeriod=160\n"));
    ini.setString("Portfolio", "Title", QString());
    EXPECT_EQ(ini.text(), QByteArray("; mine\n[Other]\nx=1\n\n[portfolio]\nPeriod=160\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.prt"});
}

TEST_F(IniFileTest, BytesAreReadAndWrittenAsTheFileHoldsThem)
{
    // The value holds a non-UTF-8 byte and quotes that do not wrap the whole value, so all of it
    // is read back byte for byte.
    ASSERT_TRUE(writeFileBytes(path("p.prt"), "[Portfolio]\nTitle=Caf\xe9 \"menu\"\n"));
    IniFile ini(path("p.prt"));
    EXPECT_EQ(ini.readBytes("Portfolio", "title"), QByteArray("Caf\xe9 \"menu\""));
    EXPECT_EQ(ini.readBytes("Portfolio", "Period"), std::nullopt);
    // setBytes writes the bytes as given, without converting them to UTF-8.
    ini.setBytes("Portfolio", "Title", "Z\xfcrich");
    EXPECT_EQ(ini.text(), QByteArray("[Portfolio]\nTitle=Z\xfcrich\n"));
}

TEST_F(IniFileTest, WhatIsNoReadableRegularFileGivesTheOpenErrorWithItsReason)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.prt")).constData(), 0600), 0); // must not block
    // The file is one byte over kPortfolioFileMaxBytes, so it is refused by size alone.
    ASSERT_TRUE(writeFileBytes(path("huge.prt"), QByteArray(files::kPortfolioFileMaxBytes + 1, ';')));
    const std::pair<QString, QString> cases[] = {
        {path("folder.prt"), files::systemErrorText(EISDIR)},
        {path("pipe.prt"), QStringLiteral("not a regular file (a FIFO)")},
        {QStringLiteral("/dev/zero"), QStringLiteral("not a regular file (a device)")},
        {path("huge.prt"), QStringLiteral("the file is larger than %1 bytes").arg(files::kPortfolioFileMaxBytes)},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.toStdString());
        try {
            // The constructor must throw files::FileError. Reaching the next line means it opened
            // the file, and the case fails.
            IniFile ini(file);
            ADD_FAILURE() << "no error";
        } catch (const files::FileError& e) {
            EXPECT_EQ(e.message(), openError(file, reason));
        }
    }
}

} // namespace
