#pragma once
// Guards for the process-wide number and date settings: each one sets a value while
// it lives and puts the previous one back when it goes, also when an assertion ends
// the test early, so that no test leaks its settings into later ones.
#include "text/date_format.h"
#include "text/format_settings.h"

#include <QChar>
#include <QString>

namespace testing_support {

// Keeps all the settings as they are now and restores them at the end of its scope;
// the test may change any of them in between.
class ScopedFormatSettings {
public:
    ScopedFormatSettings() : m_saved(formatSettings()) {}
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;
    ~ScopedFormatSettings() { formatSettings() = m_saved; }

private:
    FormatSettings m_saved;
};

// The decimal separator of every number text.
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(QChar separator) : m_saved(formatSettings().decimalSeparator)
    {
        formatSettings().decimalSeparator = separator;
    }
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;
    ~ScopedDecimalSeparator() { formatSettings().decimalSeparator = m_saved; }

private:
    QChar m_saved;
};

// The locale's date format ("%d.%m.%Y") and the date separator that follows from it.
class ScopedDateFormat {
public:
    explicit ScopedDateFormat(const QString& localeFormat)
        : m_savedFormat(formatSettings().localeDateFormat), m_savedSeparator(formatSettings().dateSeparator)
    {
        set(localeFormat);
    }
    ScopedDateFormat(const ScopedDateFormat&) = delete;
    ScopedDateFormat& operator=(const ScopedDateFormat&) = delete;
    ~ScopedDateFormat()
    {
        formatSettings().localeDateFormat = m_savedFormat;
        formatSettings().dateSeparator = m_savedSeparator;
    }

    // Another format within the same guard.
    void set(const QString& localeFormat)
    {
        formatSettings().localeDateFormat = localeFormat;
        formatSettings().dateSeparator = dateSeparatorOfLocaleFormat(localeFormat);
    }

private:
    QString m_savedFormat;
    QChar m_savedSeparator;
};

} // namespace testing_support
