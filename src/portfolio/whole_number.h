#pragma once
// Whole numbers as the portfolio file holds them.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Reads an optional '+' or '-' followed by decimal digits, or by a number in base 16
// after "$", "x" or "0x" (x in either case), in base 2 after "%", in base 8 after "&".
// Nothing else may surround it (the INI reader has trimmed the value already).
// Returns nothing for an empty text, any other character, or a value outside the
// 32-bit signed range.
std::optional<std::int32_t> parseWholeNumber(QStringView text);

// Decimal, no leading zeros or blanks.
QString formatWholeNumber(std::int32_t value);
