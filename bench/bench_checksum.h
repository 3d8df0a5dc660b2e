#pragma once
// The checksum that every "read every column" walk computes, ours and shapelib's
// alike, so that both are seen to read the same values: the sum of the numbers and
// of the character codes of the texts (trailing blanks dropped).
#include <QString>

#include <cstring>

inline double textChecksum(const QString& text)
{
    double sum = 0;
    for (QChar c : text)
        sum += c.unicode();
    return sum;
}

inline double textChecksum(const char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<unsigned char>(text[i]);
    return sum;
}
