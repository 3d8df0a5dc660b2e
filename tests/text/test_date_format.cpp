// Date texts: the portfolio file's locale form (POSIX and a day-first four-digit
// pattern), the two-digit year window, and the date box's month/day/year text.
#include "common/environment_guard.h"
#include "common/format_guards.h"
#include "text/date_format.h"
#include "text/format_settings.h"
#include "text/today.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

// Readable failure output for dates.
void PrintTo(const QDate& date, std::ostream* os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("(invalid)"));
}

namespace {

// The settings and the clock come back after each test, so the tests can set any
// locale form; today is a fixed day.
class DateFormatTest : public ::testing::Test {
protected:
    // Sets the pattern through the scoped guard, so the test's starting pattern comes back once
    // the test ends.
    void useLocaleFormat(const QString& localeFormat) { dateFormat.set(localeFormat); }

    testing_support::ScopedFormatSettings settings;
    testing_support::ScopedDateFormat dateFormat{QStringLiteral("%m/%d/%y")};
    // today must stay declared before fixedToday, which is initialized from it; swapping the two
    // would fix the clock to an uninitialized date.
    const QDate today{2026, 12, 12};
    ScopedToday fixedToday{today};
};

struct SeparatorCase {
    const char* localeFormat;
    char separator;
};

// A flag such as "-" or a modifier such as "E" belongs to the conversion, so the separator is the
// character after it. "x%d/%m" skips the leading text and gives '/'. Where no character follows
// the first conversion, '-' is given: in "%%d/%m" the "%%" is a literal percent, %m is the first
// conversion, and nothing comes after it.
TEST(DateSeparator, IsTheCharacterAfterTheFirstConversion)
{
    const SeparatorCase cases[] = {
        {"%m/%d/%y", '/'},  {"%d.%m.%Y", '.'}, {"%Y-%m-%d", '-'}, {"%d %m %Y", ' '},
        {"%-d.%-m.%Y", '.'}, {"%Ey/%m/%d", '/'}, {"%d", '-'},      {"", '-'},
        {"%%d/%m", '-'},    {"x%d/%m", '/'},
    };
    for (const SeparatorCase& c : cases)
        EXPECT_EQ(dateSeparatorOfLocaleFormat(QString::fromLatin1(c.localeFormat)), QLatin1Char(c.separator))
            << c.localeFormat;
}

struct FormatCase {
    const char* localeFormat;
    const char* text; // of 2024-03-05, a Tuesday
};

// %e and %-d drop the day's leading zero without padding with a blank. A '/' in the pattern is
// written as the pattern's own separator ('.' here). Names come from the format settings, unknown
// conversions stay as written, "%%" becomes '%', and an invalid date gives an empty string.
TEST_F(DateFormatTest, WritesTheLocaleShortDateForm)
{
    const FormatCase cases[] = {
        {"%m/%d/%y", "03/05/24"},
        {"%d.%m.%Y", "05.03.2024"},
        {"%Y-%m-%d", "2024-03-05"},
        {"%e/%m/%Y", "5/03/2024"},
        {"%-d.%-m.%Y", "5.3.2024"},
        {"%d.%m/%Y", "05.03.2024"}, // a '/' is written as the date separator
        {"%a %d %b %Y", "Tue 05 Mar 2024"},
        {"%A, %B %e", "Tuesday, March 5"},
        {"%h", "Mar"},
        {"%d/%j/%%", "05/%j/%"}, // unknown conversions stay as written
    };
    for (const FormatCase& c : cases) {
        useLocaleFormat(QString::fromLatin1(c.localeFormat));
        EXPECT_EQ(formatPortfolioDate(QDate(2024, 3, 5)), QString::fromLatin1(c.text)) << c.localeFormat;
    }
    EXPECT_EQ(formatPortfolioDate(QDate()), QString());
}

// %Y pads year 24 to four digits, while %y of 2000 gives its last two digits, "00".
TEST_F(DateFormatTest, YearsBelowAThousandKeepFourDigits)
{
    useLocaleFormat(QStringLiteral("%d.%m.%Y"));
    EXPECT_EQ(formatPortfolioDate(QDate(24, 1, 2)), QStringLiteral("02.01.0024"));
    useLocaleFormat(QStringLiteral("%m/%d/%y"));
    EXPECT_EQ(formatPortfolioDate(QDate(2000, 1, 2)), QStringLiteral("01/02/00"));
}

struct ReadCase {
    const char* text;
    QDate expected; // invalid: unreadable
};

// With today in 2026, two-digit years fall in 1976 to 2075, that is 2026-50 to 2026+49: 76 reads
// as 1976 and 75 as 2075. Three or four digits are taken as the year itself, and year 0 or five
// digits are refused. A missing year means the current year, and a lone number is a day of the
// current month. Blanks are dropped anywhere, while another separator, trailing text, non-ASCII
// digits or an overlong field are refused.
TEST_F(DateFormatTest, ReadsPosixTexts)
{
    useLocaleFormat(QStringLiteral("%m/%d/%y"));
    const ReadCase cases[] = {
        {"03/05/24", QDate(2024, 3, 5)},
        {"3/5/24", QDate(2024, 3, 5)},
        {"03/05/2024", QDate(2024, 3, 5)},
        {"0 3/ 05 /2 4", QDate(2024, 3, 5)}, // blanks are skipped
        {"03/05", QDate(2026, 3, 5)},        // current year
        {"17", QDate(2026, 12, 17)},         // current month and year
        {"12/31/76", QDate(1976, 12, 31)},   // first year of the window
        {"01/01/75", QDate(2075, 1, 1)},     // last year of the window
        {"1/1/1", QDate(2001, 1, 1)},
        {"01/01/024", QDate(24, 1, 1)},      // three digits are taken unchanged
        {"02/29/2024", QDate(2024, 2, 29)},
        {"02/29/2023", QDate()},
        {"13/01/24", QDate()},
        {"00/10/24", QDate()},
        {"01/01/0000", QDate()},
        {"01/01/10000", QDate()},
        {"", QDate()},
        {"   ", QDate()},
        {"03-05-24", QDate()},
        {"03/05/24/1", QDate()},
        {"03//24", QDate()},
        {"03/05/", QDate()},
        {"/03/05", QDate()},
        {"Mar 05 24", QDate()},
        {"03/05/24x", QDate()},
        {"\xd9\xa3/05/24", QDate()}, // digits of other scripts are not digits here
        {"0000000003/05/24", QDate()},
    };
    for (const ReadCase& c : cases) {
        const std::optional<QDate> read = readPortfolioDate(QString::fromUtf8(c.text), today);
        if (c.expected.isValid()) {
            ASSERT_TRUE(read.has_value()) << c.text;
            EXPECT_EQ(*read, c.expected) << c.text;
        } else {
            // gtest evaluates the message only when the expectation fails, which is exactly when
            // read holds a value, so the dereference is reached only then.
            EXPECT_FALSE(read.has_value()) << c.text << " read as " << read->toString(Qt::ISODate).toStdString();
        }
    }
}

TEST_F(DateFormatTest, ReadsDayFirstFourDigitTexts)
{
    useLocaleFormat(QStringLiteral("%d.%m.%Y"));
    const ReadCase cases[] = {
        {"05.03.2024", QDate(2024, 3, 5)},
        {"5.3.24", QDate(2024, 3, 5)},
        {"05.03", QDate(2026, 3, 5)},
        {"31.12.99", QDate(1999, 12, 31)},
        {"05/03/2024", QDate()},
        {"31.04.2024", QDate()},
    };
    for (const ReadCase& c : cases) {
        const std::optional<QDate> read = readPortfolioDate(QString::fromLatin1(c.text), today);
        // value_or folds a refused text into an invalid date, so one EXPECT_EQ covers readable and
        // unreadable rows alike.
        EXPECT_EQ(read.value_or(QDate()), c.expected) << c.text;
    }
}

// Field order follows the first mention of each of %Y, %m and %d. With the year left out, "03-05"
// keeps month before day as in the pattern. A blank used as the separator must appear exactly
// once, and a pattern with no %Y reads nothing at all.
TEST_F(DateFormatTest, OrderComesFromThePatternsFirstMentions)
{
    useLocaleFormat(QStringLiteral("%Y-%m-%d"));
    EXPECT_EQ(readPortfolioDate(QStringLiteral("2024-03-05"), today), QDate(2024, 3, 5));
    EXPECT_EQ(readPortfolioDate(QStringLiteral("03-05"), today), QDate(2026, 3, 5)); // month, then day

    useLocaleFormat(QStringLiteral("%d %m %Y")); // a blank separator is not skipped
    EXPECT_EQ(readPortfolioDate(QStringLiteral("05 03 2024"), today), QDate(2024, 3, 5));
    EXPECT_FALSE(readPortfolioDate(QStringLiteral("05  03 2024"), today).has_value());

    useLocaleFormat(QStringLiteral("%d/%m")); // no year: nothing reads
    EXPECT_FALSE(readPortfolioDate(QStringLiteral("05/03"), today).has_value());
}

TEST_F(DateFormatTest, NamesAreNeverReadBack)
{
    useLocaleFormat(QStringLiteral("%d %b %Y"));
    const QDate date(2024, 3, 5);
    // %b writes "Mar", and the reader only takes numbers, so the formatted text cannot be read
    // back.
    EXPECT_FALSE(readPortfolioDate(formatPortfolioDate(date), today).has_value());
}

// Each today is checked across the 100 years from year-50 to year+49, three days per year. The
// inner ScopedToday replaces the fixture's day for one pass, and each text must be 8 characters,
// two digits per field.
TEST_F(DateFormatTest, PosixRoundTripCoversTheYearWindowAroundToday)
{
    useLocaleFormat(QStringLiteral("%m/%d/%y"));
    // The window moves with today: checked on three days, at a turn of the century too.
    for (const QDate now : {today, QDate(2049, 1, 1), QDate(2050, 12, 31)}) {
        const ScopedToday fixed(now);
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        for (int year = now.year() - 50; year <= now.year() + 49; ++year) {
            for (const QDate& date : {QDate(year, 1, 1), QDate(year, 12, 31), QDate(year, 2, 28)}) {
                const QString text = formatPortfolioDate(date);
                EXPECT_EQ(text.size(), 8) << text.toStdString();
                EXPECT_EQ(portfolioDateOrToday(text), date) << text.toStdString();
            }
        }
    }
}

// With %Y, four digits always carry the whole year, so years 1 to 9999 come back with no window
// involved.
TEST_F(DateFormatTest, FourDigitPatternRoundTripsAnyYear)
{
    useLocaleFormat(QStringLiteral("%d.%m.%Y"));
    for (const QDate& date : {QDate(1, 1, 1), QDate(999, 6, 30), QDate(1900, 2, 28), QDate(9999, 12, 31)})
        EXPECT_EQ(readPortfolioDate(formatPortfolioDate(date), today), date);
}

// The overloads without a today argument take the clock, which the fixture fixes. The "__/__/____"
// placeholder of an empty date box also gives today.
TEST_F(DateFormatTest, UnreadableTextGivesToday)
{
    EXPECT_EQ(portfolioDateOrToday(QStringLiteral("garbage")), today);
    EXPECT_EQ(portfolioDateOrToday(QString()), today);
    EXPECT_EQ(readDateBoxText(QStringLiteral("__/__/____")), today);
    // Two numbers are day and month of the current year, one the day of this month.
    EXPECT_EQ(portfolioDateOrToday(QStringLiteral("03/05")), QDate(2026, 3, 5));
    EXPECT_EQ(portfolioDateOrToday(QStringLiteral("17")), QDate(2026, 12, 17));
}

// Whatever the locale pattern's order, the box keeps month, day and a four-digit year, and takes
// only its separator from the pattern.
TEST_F(DateFormatTest, DateBoxUsesMonthDayFourDigitYearWithTheLocaleSeparator)
{
    useLocaleFormat(QStringLiteral("%m/%d/%y"));
    EXPECT_EQ(formatDateBoxText(QDate(2024, 3, 5)), QStringLiteral("03/05/2024"));
    EXPECT_EQ(formatDateBoxText(QDate(24, 3, 5)), QStringLiteral("03/05/0024"));
    EXPECT_EQ(formatDateBoxText(QDate()), QString());
    EXPECT_EQ(readDateBoxText(QStringLiteral("03/05/2024"), today), QDate(2024, 3, 5));

    // Whatever the file's pattern is, the box keeps month, day, year.
    useLocaleFormat(QStringLiteral("%d.%m.%Y"));
    EXPECT_EQ(formatDateBoxText(QDate(2024, 3, 5)), QStringLiteral("03.05.2024"));
    EXPECT_EQ(readDateBoxText(QStringLiteral("03.05.2024"), today), QDate(2024, 3, 5));
}

TEST_F(DateFormatTest, DateBoxReadsTodayForEmptyOrInvalidText)
{
    useLocaleFormat(QStringLiteral("%m/%d/%y"));
    // "05.03.2024" is refused under the '/' separator, and like every other unreadable text it
    // falls back to today.
    for (const char* text : {"", "__/__/____", "13/05/2024", "02/30/2024", "03/05/20__", "05.03.2024"})
        EXPECT_EQ(readDateBoxText(QString::fromLatin1(text), today), today) << text;
}

TEST_F(DateFormatTest, PosixLocaleGivesThePosixSettingsAndLeavesNumbersInC)
{
    // Values unlike the POSIX ones are set first, so the checks can tell that the initialization
    // replaced them.
    formatSettings().decimalSeparator = QLatin1Char(',');
    formatSettings().localeDateFormat = QStringLiteral("%d.%m.%Y");
    {
        // LC_ALL=C is in force only while the settings are initialized; the guard restores the
        // variable before the checks run.
        const testing_support::ScopedEnvironmentVariable posix("LC_ALL", "C");
        initFormatSettingsFromLocale();
    }
    const FormatSettings& fs = formatSettings();
    EXPECT_EQ(fs.decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.localeDateFormat, QStringLiteral("%m/%d/%y"));
    EXPECT_EQ(fs.dateSeparator, QLatin1Char('/'));
    ASSERT_EQ(fs.shortMonthNames.size(), 12);
    EXPECT_EQ(fs.shortMonthNames.at(0), QStringLiteral("Jan"));
    EXPECT_EQ(fs.longDayNames.at(0), QStringLiteral("Sunday"));
    // The numeric locale stays "C" afterwards, whatever the settings' decimal separator may be.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

} // namespace
