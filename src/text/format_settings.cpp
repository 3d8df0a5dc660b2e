#include "text/format_settings.h"

#include "text/date_format.h"

#include <clocale>
#include <langinfo.h>

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

namespace {

// nl_langinfo answers in the codeset of the selected locale.
QString langInfo(nl_item item)
{
    const char* text = nl_langinfo(item);
    return text ? QString::fromLocal8Bit(text) : QString();
}

// Keeps the default when the locale gives no name at all for one of the entries.
void readNames(QStringList& names, const nl_item* items, int count)
{
    QStringList read;
    for (int i = 0; i < count; ++i) {
        const QString name = langInfo(items[i]);
        if (name.isEmpty())
            return;
        read << name;
    }
    names = read;
}

} // namespace

void initFormatSettingsFromLocale()
{
    std::setlocale(LC_ALL, "");

    FormatSettings s;
    const QString radix = langInfo(RADIXCHAR);
    if (!radix.isEmpty())
        s.decimalSeparator = radix.at(0);
    const QString dateFormat = langInfo(D_FMT);
    if (!dateFormat.isEmpty())
        s.localeDateFormat = dateFormat;
    s.dateSeparator = dateSeparatorOfLocaleFormat(s.localeDateFormat);

    static const nl_item shortMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6,
                                          ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static const nl_item longMonths[] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                         MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item shortDays[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    static const nl_item longDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    readNames(s.shortMonthNames, shortMonths, 12);
    readNames(s.longMonthNames, longMonths, 12);
    readNames(s.shortDayNames, shortDays, 7);
    readNames(s.longDayNames, longDays, 7);

    formatSettings() = s;

    // Number conversions of the C library (strtod, printf) stay in the "C" form.
    std::setlocale(LC_NUMERIC, "C");
}
