#pragma once
// Today's date as the program sees it. It reads the system clock, unless a
// ScopedToday has fixed it: tests use that so that no result depends on the day
// they run.
#include <QDate>

// The current date (the local date of the system clock, or the fixed one).
QDate today();

// Fixes today() to a date while it lives; the previous clock comes back after it,
// also when a test fails in between. Guards nest.
class ScopedToday {
public:
    explicit ScopedToday(const QDate& fixed);
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;
    ~ScopedToday();

private:
    QDate m_previous; // invalid: the system clock
};
