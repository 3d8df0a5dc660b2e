#include "text/date_format.h"

#include "text/format_settings.h"
#include "text/today.h"

#include <array>
#include <vector>

namespace {

enum class Part {
    Day2, DayPlain, Month2, MonthPlain, Year2, Year4,
    MonthAbbr, MonthFull, WeekdayAbbr, WeekdayFull,
    Separator, // a '/' of the pattern: written as the date separator
    Literal,
};

struct Token {
    Part part;
    QString literal;
};

bool isFlag(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('0')
        || c == QLatin1Char('^') || c == QLatin1Char('#');
}

// One conversion of the locale's format starting at format[i] == '%'. Sets `end`
// past it. Flags and the E/O modifiers of glibc formats are accepted; a '-' or '_'
// flag asks for no leading zero. Returns false for "%%" and for a '%' at the end.
bool scanConversion(const QString& format, int i, int& end, QChar& conversion, bool& noPad)
{
    int j = i + 1;
    noPad = false;
    while (j < format.size() && isFlag(format.at(j))) {
        if (format.at(j) == QLatin1Char('-') || format.at(j) == QLatin1Char('_'))
            noPad = true;
        ++j;
    }
    if (j < format.size() && (format.at(j) == QLatin1Char('E') || format.at(j) == QLatin1Char('O')))
        ++j;
    if (j >= format.size() || format.at(j) == QLatin1Char('%'))
        return false;
    conversion = format.at(j);
    end = j + 1;
    return true;
}

void appendLiteral(std::vector<Token>& tokens, const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('/')) {
            tokens.push_back({Part::Separator, {}});
        } else if (!tokens.empty() && tokens.back().part == Part::Literal) {
            tokens.back().literal += c;
        } else {
            tokens.push_back({Part::Literal, QString(c)});
        }
    }
}

// The short date pattern of a locale date format. Conversions that the program does
// not know stay as they are written, so that at least their text reads back the same.
std::vector<Token> patternOf(const QString& format)
{
    std::vector<Token> tokens;
    int i = 0;
    while (i < format.size()) {
        if (format.at(i) != QLatin1Char('%')) {
            appendLiteral(tokens, format.mid(i, 1));
            ++i;
            continue;
        }
        int end = 0;
        QChar c;
        bool noPad = false;
        if (!scanConversion(format, i, end, c, noPad)) {
            // "%%" is a percent sign; a lone '%' at the end stays as it is.
            const bool doubled = i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%');
            appendLiteral(tokens, QStringLiteral("%"));
            i += doubled ? 2 : 1;
            continue;
        }
        switch (c.toLatin1()) {
        case 'd': tokens.push_back({noPad ? Part::DayPlain : Part::Day2, {}}); break;
        case 'e': tokens.push_back({Part::DayPlain, {}}); break;
        case 'm': tokens.push_back({noPad ? Part::MonthPlain : Part::Month2, {}}); break;
        case 'y': tokens.push_back({Part::Year2, {}}); break;
        case 'Y': tokens.push_back({Part::Year4, {}}); break;
        case 'b':
        case 'h': tokens.push_back({Part::MonthAbbr, {}}); break;
        case 'B': tokens.push_back({Part::MonthFull, {}}); break;
        case 'a': tokens.push_back({Part::WeekdayAbbr, {}}); break;
        case 'A': tokens.push_back({Part::WeekdayFull, {}}); break;
        default: appendLiteral(tokens, format.mid(i, end - i)); break;
        }
        i = end;
    }
    return tokens;
}

// Which of day, month, year a pattern part names ('d', 'm', 'y'), or 0.
char fieldOf(Part part)
{
    switch (part) {
    case Part::Day2: case Part::DayPlain: case Part::WeekdayAbbr: case Part::WeekdayFull: return 'd';
    case Part::Month2: case Part::MonthPlain: case Part::MonthAbbr: case Part::MonthFull: return 'm';
    case Part::Year2: case Part::Year4: return 'y';
    default: return 0;
    }
}

using FieldOrder = std::array<char, 3>;

// The order in which the pattern first names day, month and year; nothing when it
// lacks one of them.
std::optional<FieldOrder> orderOf(const std::vector<Token>& pattern)
{
    FieldOrder order{};
    int found = 0;
    for (const Token& t : pattern) {
        const char f = fieldOf(t.part);
        if (f == 0)
            continue;
        bool seen = false;
        for (int k = 0; k < found; ++k)
            seen = seen || order[k] == f;
        if (!seen && found < 3)
            order[found++] = f;
    }
    if (found < 3)
        return std::nullopt;
    return order;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString nameAt(const QStringList& names, int index)
{
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

QString format(const QDate& date, const std::vector<Token>& pattern, QChar separator,
               const FormatSettings& fs)
{
    if (!date.isValid())
        return {};
    QString out;
    for (const Token& t : pattern) {
        switch (t.part) {
        case Part::Day2: out += twoDigits(date.day()); break;
        case Part::DayPlain: out += QString::number(date.day()); break;
        case Part::Month2: out += twoDigits(date.month()); break;
        case Part::MonthPlain: out += QString::number(date.month()); break;
        case Part::Year2: out += twoDigits(((date.year() % 100) + 100) % 100); break;
        case Part::Year4: out += QString::number(date.year()).rightJustified(4, QLatin1Char('0')); break;
        case Part::MonthAbbr: out += nameAt(fs.shortMonthNames, date.month() - 1); break;
        case Part::MonthFull: out += nameAt(fs.longMonthNames, date.month() - 1); break;
        // QDate counts Monday as 1 and Sunday as 7; the name lists start on Sunday.
        case Part::WeekdayAbbr: out += nameAt(fs.shortDayNames, date.dayOfWeek() % 7); break;
        case Part::WeekdayFull: out += nameAt(fs.longDayNames, date.dayOfWeek() % 7); break;
        case Part::Separator: out += separator; break;
        case Part::Literal: out += t.literal; break;
        }
    }
    return out;
}

struct Number {
    int value = 0;
    int digits = 0;
};

// A year written with one or two digits: the first year from today's year minus 50
// that ends in those digits.
int expandShortYear(int twoDigitYear, const QDate& today)
{
    const int base = today.year() - 50;
    int year = base - ((base % 100) + 100) % 100 + twoDigitYear;
    if (year < base)
        year += 100;
    return year;
}

std::optional<QDate> readDate(const QString& text, const FieldOrder& order, QChar separator,
                              const QDate& today)
{
    std::vector<Number> numbers;
    Number current;
    bool pieceOpen = false;
    auto closePiece = [&]() -> bool {
        if (current.digits == 0 || numbers.size() == 3)
            return false;
        numbers.push_back(current);
        current = Number{};
        return true;
    };
    for (QChar c : text) {
        if (c == separator) {
            if (!closePiece())
                return std::nullopt;
            pieceOpen = false;
        } else if (c == QLatin1Char(' ')) {
            continue;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Nine digits hold any date part; more name no calendar date.
            if (current.digits == 9)
                return std::nullopt;
            current.value = current.value * 10 + (c.unicode() - '0');
            ++current.digits;
            pieceOpen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!pieceOpen || !closePiece())
        return std::nullopt;

    // The positions of day, month and year among the numbers that were given.
    std::vector<char> fields;
    for (char f : order) {
        if (numbers.size() == 3 || (numbers.size() == 2 && f != 'y') || (numbers.size() == 1 && f == 'd'))
            fields.push_back(f);
    }
    int day = today.day(), month = today.month(), year = today.year();
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const Number& n = numbers[k];
        switch (fields[k]) {
        case 'd': day = n.value; break;
        case 'm': month = n.value; break;
        case 'y': year = n.digits <= 2 ? expandShortYear(n.value, today) : n.value; break;
        }
    }
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

QChar dateSeparatorOfLocaleFormat(const QString& localeFormat)
{
    for (int i = 0; i < localeFormat.size(); ++i) {
        if (localeFormat.at(i) != QLatin1Char('%'))
            continue;
        int end = 0;
        QChar c;
        bool noPad = false;
        if (scanConversion(localeFormat, i, end, c, noPad))
            return end < localeFormat.size() ? localeFormat.at(end) : QLatin1Char('-');
        ++i; // past the second '%' of "%%"
    }
    return QLatin1Char('-');
}

QString formatPortfolioDate(const QDate& date)
{
    const FormatSettings& fs = formatSettings();
    return format(date, patternOf(fs.localeDateFormat), fs.dateSeparator, fs);
}

std::optional<QDate> readPortfolioDate(const QString& text, const QDate& today)
{
    const FormatSettings& fs = formatSettings();
    const std::optional<FieldOrder> order = orderOf(patternOf(fs.localeDateFormat));
    if (!order)
        return std::nullopt;
    return readDate(text, *order, fs.dateSeparator, today);
}

QDate portfolioDateOrToday(const QString& text)
{
    const QDate now = today();
    return readPortfolioDate(text, now).value_or(now);
}

QString formatDateBoxText(const QDate& date)
{
    const FormatSettings& fs = formatSettings();
    static const std::vector<Token> boxPattern{
        {Part::Month2, {}}, {Part::Separator, {}}, {Part::Day2, {}}, {Part::Separator, {}}, {Part::Year4, {}}};
    return format(date, boxPattern, fs.dateSeparator, fs);
}

QDate readDateBoxText(const QString& text, const QDate& today)
{
    return readDate(text, FieldOrder{'m', 'd', 'y'}, formatSettings().dateSeparator, today).value_or(today);
}

QDate readDateBoxText(const QString& text)
{
    return readDateBoxText(text, today());
}
