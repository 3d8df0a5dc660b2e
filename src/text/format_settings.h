#pragma once
// The number and date settings of the process, read once at start from the locale
// that the environment selects (setlocale + nl_langinfo). Every number text of the
// program (figures, hours, clipboard) and the date text of the portfolio file
// follow them. Tests set them directly.
#include <QChar>
#include <QString>
#include <QStringList>

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    // Short date pattern derived from the locale's date format (nl_langinfo(D_FMT)):
    // "%m/%d/%y" under POSIX. Kept as the locale's own format string; the date
    // formatter converts its conversions.
    QString localeDateFormat = QStringLiteral("%m/%d/%y");
    // The character after the first conversion of the locale's format, or '-'.
    QChar dateSeparator = QLatin1Char('/');
    // Names as the POSIX locale gives them until the locale has been read.
    QStringList shortMonthNames{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    QStringList longMonthNames{QStringLiteral("January"), QStringLiteral("February"),
                               QStringLiteral("March"), QStringLiteral("April"), QStringLiteral("May"),
                               QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
                               QStringLiteral("September"), QStringLiteral("October"),
                               QStringLiteral("November"), QStringLiteral("December")};
    QStringList shortDayNames{QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                              QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                              QStringLiteral("Sat")}; // Sunday first
    QStringList longDayNames{QStringLiteral("Sunday"), QStringLiteral("Monday"),
                             QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                             QStringLiteral("Thursday"), QStringLiteral("Friday"),
                             QStringLiteral("Saturday")};
};

// The settings in force. Before initFormatSettingsFromLocale() runs they are the
// POSIX ones shown above.
FormatSettings& formatSettings();

// Selects the environment's locale with setlocale(LC_ALL, "") and reads the
// decimal separator (LC_NUMERIC), the date format and the month and day names
// (LC_TIME) from it. Afterwards LC_NUMERIC is put back to "C", so that no C library
// number conversion anywhere in the process depends on the locale; the program's
// own number texts take the separator from formatSettings() instead.
//
// Call it after the QApplication has been constructed: on Unix its constructor runs
// setlocale(LC_ALL, "") again, which would undo the LC_NUMERIC reset.
void initFormatSettingsFromLocale();
