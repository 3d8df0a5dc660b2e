#pragma once
// The dBase IV table file: a 32-byte header, one 32-byte descriptor per column, a
// 0x0D terminator, then fixed-width records (one deletion byte, ' ' or '*', followed
// by the columns' texts) and the end-of-file mark 0x1A.
//
// Numbers are stored as right-aligned decimal text ('N' fixed-point columns with
// their declared decimals, 'F' floating-point columns) and text columns ('C') as
// left-aligned bytes filled with blanks.
#include "data/code_page.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace dbf {

inline constexpr int kHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr char kHeaderTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLiveMark = ' ';
inline constexpr char kDeletedMark = '*';
inline constexpr unsigned char kVersionDBase4 = 0x03; // dBase III/IV table without memo
inline constexpr int kCountOffset = 4;                // 32-bit record count, little-endian
inline constexpr int kDateOffset = 1;                 // YY MM DD of the last update

struct Column {
    QByteArray name;   // upper-case ASCII, at most 10 characters
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;    // within the record; the deletion byte is offset 0
};

// A column definition before its place in the record is known.
inline Column makeColumn(const char* name, char type, int width, int decimals = 0)
{
    Column c;
    c.name = name;
    c.type = type;
    c.width = width;
    c.decimals = decimals;
    return c;
}

struct Header {
    unsigned char version = kVersionDBase4;
    std::uint32_t recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    unsigned char languageDriver = 0;
    std::vector<Column> columns;

    int columnIndex(std::string_view name) const; // case-insensitive; -1 when absent
};

// Reads and checks the header and column descriptors from the first bytes of a
// file; `fileSize` is the whole file's size. Throws DataSetError naming `path` on
// anything that is not a well-formed dBase III/IV header.
Header parseHeader(const char* data, std::int64_t available, std::int64_t fileSize, const QString& path);

// Header length that a set of columns needs.
int headerLengthFor(std::size_t columnCount);

// The whole header (with descriptors and terminator) for `header`'s columns, its
// record count and the given last-update date. Offsets and lengths are computed.
QByteArray encodeHeader(Header& header, QDate lastUpdate);
// The three date bytes of the header.
void encodeDate(QDate date, char out[3]);

// ---- values ----------------------------------------------------------------

// A text column's value: trailing blanks (and NUL fill) dropped, leading blanks
// kept, decoded from the table's code page.
QString decodeText(const char* field, int width, const CodePage& page = {});
// A text value in the page's bytes, cut to `maxBytes` (never inside a character)
// and filled with blanks. False, with the field untouched, when the page lacks a
// character of the text; `missing` then names it.
bool encodeText(char* field, int width, const QString& text, int maxBytes, const CodePage& page, QString& missing);
// The same in UTF-8, which holds every character.
void encodeText(char* field, int width, const QString& text, int maxBytes);
// Raw bytes of a text value without the blank fill, as compared by locate.
std::string_view trimmedBytes(const char* field, int width);

enum class NumberParse { Null, Value, Invalid };
// A numeric column's value: blanks only give Null; otherwise a decimal number with
// '.' (or ',') and an optional exponent. Non-finite results are Invalid.
NumberParse parseNumber(const char* field, int width, double& value);
// Right-aligned whole number; false when it does not fit the width.
bool encodeInteger(char* field, int width, long long value);
// A fixed-point numeric column ('N'), as dBase writes it: the value rounded to the
// column's decimals, that many digits after the point (none and no point for 0
// decimals), right-aligned. False when that text is wider than the column or the
// value is not finite; a value that rounds to zero is written without a sign.
bool encodeDecimal(char* field, int width, int decimals, double value);
// A floating-point column ('F'): the shortest text that reads back as the same
// double, right-aligned, or, when that is wider than the column, the most
// significant digits that fit. False when not even one digit fits or the value
// is not finite.
bool encodeFloat(char* field, int width, double value);
// Fills the field with blanks: the column has no value.
void clearField(char* field, int width);

} // namespace dbf
