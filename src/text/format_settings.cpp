#include "text/format_settings.h"

#include <clocale>
#include <langinfo.h>

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

void initFormatSettingsFromLocale()
{
    // Filled in by the date/number work; for now only the decimal separator.
    std::setlocale(LC_ALL, "");
    FormatSettings& s = formatSettings();
    const char* radix = nl_langinfo(RADIXCHAR);
    if (radix && *radix)
        s.decimalSeparator = QString::fromUtf8(radix).at(0);
    const char* dfmt = nl_langinfo(D_FMT);
    if (dfmt && *dfmt)
        s.localeDateFormat = QString::fromUtf8(dfmt);
}
