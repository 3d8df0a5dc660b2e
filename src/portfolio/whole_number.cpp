/*
 * Parses and formats the portfolio file's whole numbers. The parser reads an optional sign and an
 * optional base prefix, then adds up digits in 64 bits and checks them against the 32-bit range
 * after each digit.
 */
#include "portfolio/whole_number.h"

#include <limits>

namespace {

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // 99 is above every base used, so any character that is not a digit fails the d >= base test.
    return 99;
}

bool isX(QChar c)
{
    return c == QLatin1Char('x') || c == QLatin1Char('X');
}

} // namespace

std::optional<std::int32_t> parseWholeNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == QLatin1Char('$') || isX(text[i]))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') && isX(text[i + 1])) {
        base = 16;
        i += 2;
    } else if (i < n && text[i] == QLatin1Char('%')) {
        base = 2;
        ++i;
    } else if (i < n && text[i] == QLatin1Char('&')) {
        base = 8;
        ++i;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", is refused.
    if (i == n)
        return std::nullopt;

    // The magnitude of the most negative value is one above the largest positive one.
    const std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i]);
        if (d >= base)
            return std::nullopt;
        magnitude = magnitude * base + d;
        // Checking after every digit stops the value before it can overflow 64 bits. "-2147483648"
        // passes because the limit is one higher for negatives.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

QString formatWholeNumber(std::int32_t value)
{
    return QString::number(value);
}
