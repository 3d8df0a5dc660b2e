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
    QStringList shortMonthNames; // 12 entries, January first
    QStringList longMonthNames;
    QStringList shortDayNames;   // 7 entries, Sunday first
    QStringList longDayNames;
};

// The settings in force. Before initFormatSettingsFromLocale() runs they are the
// POSIX ones shown above.
FormatSettings& formatSettings();

// Selects the environment's locale with setlocale(LC_ALL, "") and reads the
// decimal separator (LC_NUMERIC) and the date format (LC_TIME) from it.
void initFormatSettingsFromLocale();
