// Whole numbers of the portfolio file: signs, the four bases, and the 32-bit range.
#include "portfolio/whole_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One input text and the number it must read as, or nullopt where the text must be refused.
struct NumberCase {
    const char* text;
    std::optional<std::int32_t> value;
};

TEST(WholeNumber, ReadsSignsBasesAndRange)
{
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    // Decimal takes one optional sign and leading zeros. "$", "x", "X", "0x" and "0X" start hex in
    // either letter case, "%" starts binary and "&" starts octal. The sign applies to the prefixed
    // value, so "-$80000000" reaches the minimum while "$FFFFFFFF" is refused. Input one past
    // either end of the 32-bit range is refused, as are a bare sign or prefix, digits outside the
    // base, spaces, fractions, exponents and non-ASCII digits.
    const NumberCase cases[] = {
        {"0", 0}, {"60", 60}, {"+12", 12}, {"-12", -12}, {"0012", 12},
        {"2147483647", max}, {"-2147483648", min},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"$1F", 31}, {"x1f", 31}, {"X1F", 31}, {"0x1F", 31}, {"0X1f", 31}, {"-$10", -16},
        {"$7FFFFFFF", max}, {"-$80000000", min}, {"$FFFFFFFF", std::nullopt},
        {"%101", 5}, {"&17", 15},
        {"&8", std::nullopt}, {"%2", std::nullopt}, {"$G", std::nullopt}, {"1F", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt},
        {"0x", std::nullopt}, {"+-1", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
        {" 12", std::nullopt}, {"1.0", std::nullopt}, {"1e3", std::nullopt},
        {"\xd9\xa1\xd9\xa2", std::nullopt}, // digits of another script
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(parseWholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(WholeNumber, WritesPlainDecimal)
{
    EXPECT_EQ(formatWholeNumber(40), QStringLiteral("40"));
    EXPECT_EQ(formatWholeNumber(-7), QStringLiteral("-7"));
    // The minimum has no positive counterpart in int32, so it must still come out in full with its
    // sign.
    EXPECT_EQ(formatWholeNumber(std::numeric_limits<std::int32_t>::min()), QStringLiteral("-2147483648"));
}

} // namespace
