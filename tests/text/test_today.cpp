// The program's clock: the system date unless a guard fixes it, and guards that
// nest and always put the previous clock back.
#include "text/today.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Today, FollowsTheSystemDateUnlessFixed)
{
    // The system date may turn over between the two reads; one of them must match.
    const QDate before = QDate::currentDate();
    const QDate read = today();
    EXPECT_TRUE(read == before || read == QDate::currentDate());
}

TEST(Today, GuardsNestAndRestoreThePreviousClock)
{
    const QDate systemDay = today();
    {
        const ScopedToday outer(QDate(2024, 2, 29));
        EXPECT_EQ(today(), QDate(2024, 2, 29));
        {
            const ScopedToday inner(QDate(1999, 12, 31));
            EXPECT_EQ(today(), QDate(1999, 12, 31));
        }
        EXPECT_EQ(today(), QDate(2024, 2, 29));
    }
    EXPECT_TRUE(today() == systemDay || today() == QDate::currentDate());
}

TEST(Today, AGuardLeftByAnExceptionStillRestores)
{
    try {
        const ScopedToday fixed(QDate(2001, 1, 1));
        throw std::runtime_error("leaving early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_NE(today(), QDate(2001, 1, 1));
}

} // namespace
