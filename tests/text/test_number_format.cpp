/*
 * Checks the number texts read and written with the decimal separator from the format settings,
 * which ScopedDecimalSeparator changes and restores. The one-decimal forms, fixed and optional,
 * and the percent form round half away from zero on the stored binary value, and switch to the
 * general form from 1E18. The general form keeps 15 significant digits and uses exponent notation
 * from 1E15 upward and below 1E-5. parseFloat accepts a sign, blanks, an exponent and underflow,
 * but refuses overflow and leaves its output alone on refusal.
 */
#include "common/format_guards.h"
#include "text/format_settings.h"
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using testing_support::ScopedDecimalSeparator;

struct PatternCase {
    double value;
    const char* optional; // "0.#"
    const char* fixed;    // "0.0"
};

// The first seven rows are the figures' table of values; the rest probe the
// rounding decision on the exact double and the carry.
const PatternCase kPatternCases[] = {
    {0.0, "0", "0.0"},
    {0.05, "0.1", "0.1"},
    {0.15, "0.1", "0.1"},
    {12.25, "12.3", "12.3"},
    {-31.45, "-31.4", "-31.4"},
    {-0.025, "-0", "-0.0"},
    {1234.5, "1234.5", "1234.5"},
    {0.35, "0.3", "0.3"},
    {31.45, "31.4", "31.4"},
    {0.25, "0.3", "0.3"},       // exact half: away from zero
    {-0.25, "-0.3", "-0.3"},
    {9.95, "9.9", "9.9"},       // stored just below the half
    {9.96, "10", "10.0"},       // carry into the integer digits
    {99.96, "100", "100.0"},
    {0.04999999999999999, "0", "0.0"},
    {8.0, "8", "8.0"},
    {7.26, "7.3", "7.3"},
    {-52.6, "-52.6", "-52.6"},
    {123456789012345.6, "123456789012345.6", "123456789012345.6"},
    {999999999999999999.0, "1E18", "1E18"}, // 1e18 and more: general form
    {-1e-300, "-0", "-0.0"},
};

// One table drives all three functions, and the percent text must be the optional form plus '%'.
// 0.15 and 9.95 are stored just below the half and round down, while 0.25 is an exact half and
// rounds away from zero. -0.025 keeps its minus sign as "-0".
TEST(NumberFormat, PatternsRoundOnTheExactValue)
{
    for (const auto& c : kPatternCases) {
        SCOPED_TRACE(c.optional);
        EXPECT_EQ(formatOneDecimalOptional(c.value), QString::fromLatin1(c.optional));
        EXPECT_EQ(formatPercent(c.value), QString::fromLatin1(c.optional) + QLatin1Char('%'));
        EXPECT_EQ(formatOneDecimal(c.value), QString::fromLatin1(c.fixed));
    }
}

TEST(NumberFormat, PatternsUseTheLocaleSeparator)
{
    ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(formatOneDecimalOptional(12.25), QStringLiteral("12,3"));
    EXPECT_EQ(formatPercent(-31.45), QStringLiteral("-31,4%"));
    EXPECT_EQ(formatOneDecimal(8), QStringLiteral("8,0"));
    // No thousands separator is written: the integer digits of 1234567.0 come out unbroken.
    EXPECT_EQ(formatOneDecimalOptional(1234567.0), QStringLiteral("1234567")); // no thousands separator
}

TEST(NumberFormat, GeneralForm)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {8.0, "8"},
        {7.5, "7.5"},
        {7.26, "7.26"},
        {12.5, "12.5"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.3"},                 // 15 significant digits hide the binary tail
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {9999999999999999.0, "1E16"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.0000123, "0.0000123"},
        {0.000001, "1E-6"},
        {-2.5e-7, "-2.5E-7"},
        {100.0, "100"},
        {1e14, "100000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatGeneral(c.value), QString::fromLatin1(c.text));
    }
    // Infinities and NaN get fixed texts, and formatOneDecimal gives the same "+Inf" as the
    // general form.
    EXPECT_EQ(formatGeneral(std::numeric_limits<double>::infinity()), QStringLiteral("+Inf"));
    EXPECT_EQ(formatGeneral(-std::numeric_limits<double>::infinity()), QStringLiteral("-Inf"));
    EXPECT_EQ(formatGeneral(std::nan("")), QStringLiteral("Nan"));
    EXPECT_EQ(formatOneDecimal(std::numeric_limits<double>::infinity()), QStringLiteral("+Inf"));

    ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(formatGeneral(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(formatGeneral(1.5e20), QStringLiteral("1,5E20"));
}

// Accepted forms include surrounding blanks, a sign, an exponent in either case, and a bare
// leading or trailing point. Underflow, whether from 1e-400 or a long run of zeros, reads as zero
// and counts as success.
TEST(NumberFormat, ParseFloatAcceptsNumbers)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"8", 8.0},          {"7.26", 7.26},   {"-3.5", -3.5},     {"+2", 2.0},
        {"  12.5  ", 12.5},  {"1E2", 100.0},   {"1e-2", 0.01},     {"2.5E+3", 2500.0},
        {".5", 0.5},         {"5.", 5.0},      {"-0", -0.0},       {"1e-400", 0.0},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from -99 means each expected value must actually be written, not just left in
        // place.
        double value = -99;
        ASSERT_TRUE(parseFloat(QString::fromLatin1(c.text), value));
        EXPECT_EQ(value, c.value);
    }
}

TEST(NumberFormat, ParseFloatRejectsNonNumbers)
{
    // Hexadecimal, nan, inf, a comma under '.' and a trailing '%' are all refused. 1e400 overflows
    // and is refused, unlike the underflowing cases that are accepted.
    const char* cases[] = {"", "  ", "abc", "1.2.3", "-", "+", "E", "e5", "1e", "1e+", "1,5",
                           "1 2", "0x10", "nan", "inf", "1e400", "12a", "--1", "1.5%"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        double value = 42;
        EXPECT_FALSE(parseFloat(QString::fromLatin1(text), value));
        EXPECT_EQ(value, 42); // untouched on failure
    }
    // A mantissa of 400 digits overflows: not a valid float.
    double value = 0;
    EXPECT_FALSE(parseFloat(QString(400, QLatin1Char('9')), value));
}

// Only the current separator counts: under ',' the text "12.5" is refused.
TEST(NumberFormat, ParseFloatFollowsTheLocaleSeparator)
{
    ScopedDecimalSeparator comma(QLatin1Char(','));
    double value = 0;
    ASSERT_TRUE(parseFloat(QStringLiteral("12,5"), value));
    EXPECT_EQ(value, 12.5);
    EXPECT_FALSE(parseFloat(QStringLiteral("12.5"), value));
}

TEST(NumberFormat, GeneralFormReadsBack)
{
    // Each value has at most 15 significant digits, so its general form holds all of them.
    // EXPECT_DOUBLE_EQ allows a few units in the last place for the read back.
    for (double v : {0.5, 8.0, 7.26, -1234.125, 1e-5, 3e-7, 4.5e17}) {
        double back = 0;
        ASSERT_TRUE(parseFloat(formatGeneral(v), back)) << v;
        EXPECT_DOUBLE_EQ(back, v);
    }
}

} // namespace
