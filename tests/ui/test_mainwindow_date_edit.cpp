// The date box: month, day, year text; anything unreadable reads as today.
#include "common/format_guards.h"
#include "text/format_settings.h"
#include "text/today.h"
#include "ui/date_edit.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(DateBox, ShowsAndReadsMonthDayYear)
{
    DateEdit box;
    box.setDate(QDate(2024, 3, 7));
    EXPECT_EQ(box.text(), QStringLiteral("03/07/2024"));
    EXPECT_EQ(box.date(), QDate(2024, 3, 7));
}

TEST(DateBox, EmptyOrInvalidTextReadsAsToday)
{
    const ScopedToday today(QDate(2031, 5, 17));
    DateEdit box;
    // The three strings give nothing at all, month 13 with day 32, and February 30. None is a real
    // date, so each one reads as the ScopedToday date rather than being clamped or rolled over.
    for (const char* typed : {"", "13322024", "02302024"}) {
        box.lineEdit()->clear();
        QTest::keyClicks(box.lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(box.date(), QDate(2031, 5, 17)) << typed;
    }
    box.lineEdit()->clear();
    // The digits fill month, day and year in that order, so "12312023" becomes December 31, 2023.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("12312023"));
    EXPECT_EQ(box.date(), QDate(2023, 12, 31)) << "the mask puts the separators in";
}

TEST(DateBox, UsesTheLocaleSeparator)
{
    // The guard lives for the whole test, so the separator changed on the next line is held only
    // inside this scope.
    const testing_support::ScopedFormatSettings kept;
    formatSettings().dateSeparator = QLatin1Char('.');
    DateEdit box;
    box.setDate(QDate(2024, 11, 5));
    EXPECT_EQ(box.text(), QStringLiteral("11.05.2024"));
    EXPECT_EQ(box.date(), QDate(2024, 11, 5));
}
