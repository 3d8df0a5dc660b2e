#pragma once
// Date texts of the program: the portfolio file's date in the locale's short date
// form, and the "mm/dd/yyyy" text of the date box. Both follow formatSettings().
#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

// The date separator of a locale date format (nl_langinfo(D_FMT) form): the character
// after its first conversion, or '-' when nothing follows it.
QChar dateSeparatorOfLocaleFormat(const QString& localeFormat);

// The portfolio file's date text: the locale's date format with %d %e %m %y %Y %b %h
// %B %a %A replaced, other characters copied, and '/' written as the date separator.
// An invalid date gives an empty text.
QString formatPortfolioDate(const QDate& date);

// Reads a date text by the order of day, month and year in the locale's date
// format: numbers cut at the date separator (blanks skipped unless the separator is
// a blank); three numbers are day, month and year, two are day and month of the
// current year, one is the day of the current month. One- or two-digit years fall in
// the hundred years starting 50 years before `today`. Names are never read back.
// Returns nothing when the text is unreadable or names no calendar date.
std::optional<QDate> readPortfolioDate(const QString& text, const QDate& today);
// The same, with today() as the default for an unreadable text.
QDate portfolioDateOrToday(const QString& text);

// The date box's own text: two-digit month and day and four-digit year, in this
// order, joined by the locale's date separator. An invalid date gives an empty text.
QString formatDateBoxText(const QDate& date);
// Reads the date box's text back in month, day, year order (by the reading rules
// above); empty or unreadable text gives `today`.
QDate readDateBoxText(const QString& text, const QDate& today);
QDate readDateBoxText(const QString& text);
