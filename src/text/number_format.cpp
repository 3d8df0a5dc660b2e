#include "text/number_format.h"

#include "text/format_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Texts of the values that have no digits, as the general form writes them.
QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("+Inf");
}

// Fixed text of |value| with one decimal, rounded half away from zero on the exact
// binary value. Thirty decimals are enough to decide: a double of magnitude below
// 1e18 lies at least 2^-57/20 (about 3.5e-19) away from any x.x5 it does not equal,
// so the rounding that to_chars applies at the 30th decimal cannot reach the
// second decimal's half.
std::string roundedToOneDecimal(double magnitude)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed, 30);
    std::string text(buffer.data(), result.ptr);
    const auto point = text.find('.');
    std::string digits = text.substr(0, point) + text[point + 1]; // integer part + first decimal
    if (text[point + 2] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    return digits; // at least two characters: integer digits, then the decimal digit
}

QString oneDecimalText(double value, bool decimalAlways)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e18)
        return formatGeneral(value);
    const std::string digits = roundedToOneDecimal(std::fabs(value));
    QString text;
    if (value < 0)
        text += QLatin1Char('-');
    text += QLatin1String(digits.data(), int(digits.size()) - 1);
    const char decimal = digits.back();
    if (decimalAlways || decimal != '0') {
        text += formatSettings().decimalSeparator;
        text += QLatin1Char(decimal);
    }
    return text;
}

} // namespace

QString formatOneDecimalOptional(double value)
{
    return oneDecimalText(value, false);
}

QString formatPercent(double value)
{
    return oneDecimalText(value, false) + QLatin1Char('%');
}

QString formatOneDecimal(double value)
{
    return oneDecimalText(value, true);
}

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return QStringLiteral("0");

    // Fifteen significant digits, rounded once; the exponent is read from the
    // rounded text so that 999999999999999.9 counts as 1e15.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string_view text(buffer.data(), std::size_t(result.ptr - buffer.data()));
    const auto e = text.find('e');
    std::string mantissa;
    mantissa += text[0];
    mantissa += text.substr(2, e - 2);
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    const QChar separator = formatSettings().decimalSeparator;
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    if (std::fabs(value) < 1e-5 || exponent >= 15) {
        out += QLatin1Char(mantissa[0]);
        if (mantissa.size() > 1) {
            out += separator;
            out += QLatin1String(mantissa.data() + 1, int(mantissa.size()) - 1);
        }
        out += QLatin1Char('E');
        out += QString::number(exponent);
        return out;
    }
    if (exponent < 0) {
        out += QLatin1Char('0');
        out += separator;
        out += QString(-exponent - 1, QLatin1Char('0'));
        out += QLatin1String(mantissa.data(), int(mantissa.size()));
        return out;
    }
    const int integerDigits = exponent + 1;
    if (int(mantissa.size()) <= integerDigits) {
        out += QLatin1String(mantissa.data(), int(mantissa.size()));
        out += QString(integerDigits - int(mantissa.size()), QLatin1Char('0'));
    } else {
        out += QLatin1String(mantissa.data(), integerDigits);
        out += separator;
        out += QLatin1String(mantissa.data() + integerDigits, int(mantissa.size()) - integerDigits);
    }
    return out;
}

bool parseFloat(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    const QChar separator = formatSettings().decimalSeparator;

    // Checks the grammar and builds the same number with '.' for from_chars, which
    // ignores the process locale.
    std::string mantissa;
    std::string exponentPart;
    int i = 0;
    const int n = trimmed.size();
    bool negative = false;
    if (i < n && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    int digits = 0;
    bool seenSeparator = false;
    for (; i < n; ++i) {
        const QChar c = trimmed[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            mantissa += char(c.unicode());
            ++digits;
        } else if (c == separator && !seenSeparator) {
            mantissa += '.';
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (trimmed[i] == QLatin1Char('e') || trimmed[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-'))) {
            if (trimmed[i] == QLatin1Char('-'))
                exponentPart += '-';
            ++i;
        }
        int exponentDigits = 0;
        for (; i < n && trimmed[i] >= QLatin1Char('0') && trimmed[i] <= QLatin1Char('9'); ++i) {
            exponentPart += char(trimmed[i].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;

    const std::string number = exponentPart.empty() ? mantissa : mantissa + 'e' + exponentPart;
    double parsed = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small to hold gives zero; too large is no valid float. The decimal
        // magnitude of the first significant digit tells the two apart.
        const auto point = mantissa.find('.');
        const std::string_view integerPart(mantissa.data(), point == std::string::npos ? mantissa.size() : point);
        const auto firstSignificant = mantissa.find_first_of("123456789");
        long long magnitude = 0;
        if (firstSignificant == std::string::npos)
            magnitude = -1;
        else if (firstSignificant < integerPart.size())
            magnitude = (long long)(integerPart.size() - firstSignificant) - 1;
        else
            magnitude = -(long long)(firstSignificant - integerPart.size());
        long long exponent = 0;
        if (!exponentPart.empty()) {
            const std::string_view e(exponentPart);
            const bool expNegative = e.front() == '-';
            const auto body = expNegative ? e.substr(1) : e;
            // Exponents beyond long long are clamped; only their sign matters then.
            if (std::from_chars(body.data(), body.data() + body.size(), exponent).ec != std::errc())
                exponent = 1'000'000'000;
            exponent = std::min(exponent, 1'000'000'000LL);
            if (expNegative)
                exponent = -exponent;
        }
        if (firstSignificant == std::string::npos || magnitude + exponent < 0)
            parsed = 0.0;
        else
            return false;
    } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}
