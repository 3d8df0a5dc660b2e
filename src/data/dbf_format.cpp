/*
 * Reads and writes a dBase table's header and field texts. parseHeader checks the fixed header and
 * each column descriptor and gives each column its byte offset; encodeHeader recomputes offsets
 * and lengths from the columns before writing the bytes. The value functions convert between
 * fixed-width record bytes and values: text is trimmed and decoded through a code page with an
 * ASCII shortcut, and numbers go through a fast parse that falls back to a general from_chars
 * parse. The encoders write right-aligned or blank-filled text and return false before writing
 * anything when the value cannot be written.
 */
#include "data/dbf_format.h"

#include "data/data_error.h"
#include "data/little_endian.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dbf {

namespace {

using little_endian::readU16;
using little_endian::readU32;
using little_endian::writeU16;
using little_endian::writeU32;

// Marked noreturn, so each check in parseHeader can call it without a following return.
[[noreturn]] void notATable(const QString& path, const QString& reason)
{
    throw DataSetError(QStringLiteral("File \"%1\" is not a valid dBase table: %2").arg(path, reason));
}

// dBase III/IV/V tables and the FoxPro 2 ones share this layout; Visual FoxPro and
// dBase 7 files have other headers and descriptors.
bool knownVersion(unsigned char version)
{
    // The masked test passes any byte whose low three bits are 3, whatever its upper five bits
    // hold, plus two further exact values.
    return (version & 0x07) == 0x03 || version == 0x05 || version == 0xF5;
}

bool isBlank(char c)
{
    // NUL counts as blank so fields filled with zero bytes trim the same as blank-filled ones.
    return c == ' ' || c == '\0';
}

bool isAscii(std::string_view bytes)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    // Any byte with its high bit set makes the masked word nonzero; memcpy reads eight bytes
    // without an unaligned access, and the loop after it checks the last zero to seven bytes. An
    // empty text counts as ASCII.
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

// The common case of a numeric column, in one pass: blanks, an optional sign, at
// most 15 digits with perhaps a decimal separator between two of them, blanks.
// The digits make an integer that a double holds exactly, and dividing it by an
// exact power of ten rounds once, so the result equals the general parse below.
// Anything else (including a field of blanks) is left to that parse.
bool parseSimpleNumber(const char* field, int width, double& value)
{
    // Indexed by the count of digits after the separator, which is at most 15 because the digit
    // count is.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    int i = 0;
    // Numbers are right-aligned: skip the blank fill eight bytes at a time.
    for (std::uint64_t word = 0; i + 8 <= width; i += 8) {
        std::memcpy(&word, field + i, sizeof word);
        if (word != kEightBlanks)
            break;
    }
    while (i < width && field[i] == ' ')
        ++i;
    if (i == width)
        return false;
    const bool negative = field[i] == '-';
    if (field[i] == '-' || field[i] == '+')
        ++i;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1; // digits after the separator; -1 before it
    for (; i < width; ++i) {
        // The unsigned subtraction wraps bytes below '0' to huge values, so one comparison with 10
        // tests for '0' to '9'.
        const unsigned digit = unsigned(static_cast<unsigned char>(field[i])) - unsigned('0');
        if (digit < 10) {
            digits = digits * 10 + digit;
            ++count;
            fraction += fraction >= 0 ? 1 : 0;
        } else if ((field[i] == '.' || field[i] == ',') && fraction < 0 && count > 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    // More than 15 digits might not fit a double exactly; a trailing separator such as "12."
    // leaves fraction at 0 and is declined too.
    if (count == 0 || count > 15 || fraction == 0)
        return false;
    // Only blanks may follow, so NUL fill or an exponent sends the field to the general parse.
    for (; i < width; ++i)
        if (field[i] != ' ')
            return false;
    // "  -12.50" gives digits 1250, count 4 and fraction 2, so v is 1250 / 100 = 12.5 and the
    // value is -12.5.
    double v = double(digits);
    if (fraction > 0)
        v /= kPowersOfTen[fraction];
    value = negative ? -v : v;
    return true;
}

} // namespace

int Header::columnIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QByteArray& n = columns[i].name;
        // Lengths are compared first, so "AB" never matches "ABC" on a shared prefix.
        if (std::size_t(n.size()) == name.size() && qstrnicmp(n.constData(), name.data(), uint(name.size())) == 0)
            return int(i);
    }
    return -1;
}

Header parseHeader(const char* data, std::int64_t available, std::int64_t fileSize, const QString& path)
{
    // The file must hold the 32-byte header plus at least one byte, and that header must already
    // be in the buffer.
    if (fileSize < kHeaderSize + 1 || available < kHeaderSize)
        notATable(path, QStringLiteral("the file is too short"));
    Header h;
    h.version = static_cast<unsigned char>(data[0]);
    if (!knownVersion(h.version))
        notATable(path, QStringLiteral("unknown version byte 0x%1").arg(int(h.version), 2, 16, QLatin1Char('0')));
    h.recordCount = readU32(data + kCountOffset);
    h.headerLength = readU16(data + 8);
    h.recordLength = readU16(data + 10);
    h.languageDriver = static_cast<unsigned char>(data[29]);
    // The smallest usable header is 32 + 32 + 1 = 65 bytes: one descriptor and the terminator.
    if (h.headerLength < kHeaderSize + kDescriptorSize + 1 || h.headerLength > fileSize)
        notATable(path, QStringLiteral("bad header length %1").arg(h.headerLength));
    if (available < h.headerLength)
        notATable(path, QStringLiteral("the header is incomplete"));

    // Offsets start at 1 because byte 0 of every record is the deletion mark.
    int offset = 1;
    int pos = kHeaderSize;
    for (;;) {
        if (pos >= h.headerLength)
            notATable(path, QStringLiteral("the column list has no end mark"));
        if (data[pos] == kHeaderTerminator)
            break;
        // A descriptor must end before the header's last byte, which stays free for the
        // terminator: with length 65 the descriptor at 32 ends at 64, and byte 64 must then be the
        // terminator.
        if (pos + kDescriptorSize > h.headerLength - 1)
            notATable(path, QStringLiteral("the column list overruns the header"));
        const char* d = data + pos;
        Column c;
        // A name is at most 11 bytes and ends at the first NUL.
        const auto nameLength = int(std::find(d, d + 11, '\0') - d);
        c.name = QByteArray(d, nameLength);
        if (c.name.isEmpty())
            notATable(path, QStringLiteral("a column has no name"));
        for (char ch : c.name)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E)
                notATable(path, QStringLiteral("a column name holds invalid characters"));
        // Upper-casing here makes the duplicate check below ignore case.
        c.name = c.name.toUpper();
        c.type = char(std::toupper(static_cast<unsigned char>(d[11])));
        c.width = static_cast<unsigned char>(d[16]);
        c.decimals = static_cast<unsigned char>(d[17]);
        // A text column never carries decimals, whatever its descriptor says.
        if (c.type == 'C')
            c.decimals = 0;
        if (c.width == 0)
            notATable(path, QStringLiteral("column %1 has width 0").arg(QString::fromLatin1(c.name)));
        // Width 5 with 5 decimals fails; width 5 with 2 decimals passes.
        if ((c.type == 'N' || c.type == 'F') && c.decimals >= c.width && c.decimals != 0)
            notATable(path, QStringLiteral("column %1 has more decimals than width").arg(QString::fromLatin1(c.name)));
        // Checked before the push, so the column is not compared with itself.
        if (h.columnIndex(std::string_view(c.name.constData(), std::size_t(c.name.size()))) >= 0)
            notATable(path, QStringLiteral("column %1 appears twice").arg(QString::fromLatin1(c.name)));
        c.offset = offset;
        offset += c.width;
        h.columns.push_back(std::move(c));
        pos += kDescriptorSize;
    }
    if (h.columns.empty())
        notATable(path, QStringLiteral("it has no columns"));
    // The widths plus the deletion byte must equal the declared record length.
    if (offset != h.recordLength)
        notATable(path, QStringLiteral("record length %1 does not match the columns (%2)").arg(h.recordLength).arg(offset));
    return h;
}

int headerLengthFor(std::size_t columnCount)
{
    // Three columns need 32 + 96 + 1 = 129 bytes.
    return kHeaderSize + kDescriptorSize * int(columnCount) + 1;
}

void encodeDate(QDate date, char out[3])
{
    // One byte holds the years since 1900; the clamp writes years before 1900 as 0 and years after
    // 2155 as 255.
    out[0] = char(std::clamp(date.year() - 1900, 0, 255));
    out[1] = char(date.month());
    out[2] = char(date.day());
}

QByteArray encodeHeader(Header& header, QDate lastUpdate)
{
    // The caller's Header is updated in place, so it leaves with the offsets and lengths that were
    // written.
    header.headerLength = headerLengthFor(header.columns.size());
    int offset = 1;
    for (auto& c : header.columns) {
        c.offset = offset;
        offset += c.width;
    }
    header.recordLength = offset;

    // Zero-filled, so unused descriptor bytes and name padding are NUL.
    std::vector<char> bytes(std::size_t(header.headerLength), '\0');
    char* p = bytes.data();
    p[0] = char(header.version);
    encodeDate(lastUpdate, p + kDateOffset);
    writeU32(p + kCountOffset, header.recordCount);
    writeU16(p + 8, header.headerLength);
    writeU16(p + 10, header.recordLength);
    p[29] = char(header.languageDriver);
    char* d = p + kHeaderSize;
    for (const auto& c : header.columns) {
        // At most 10 name bytes are copied, which leaves byte 10 of each descriptor NUL for
        // parseHeader's search for the name's end.
        std::memcpy(d, c.name.constData(), std::size_t(std::min<int>(c.name.size(), 10)));
        d[11] = c.type;
        d[16] = char(c.width);
        d[17] = char(c.decimals);
        d += kDescriptorSize;
    }
    *d = kHeaderTerminator;
    return QByteArray(bytes.data(), int(bytes.size()));
}

std::string_view trimmedBytes(const char* field, int width)
{
    // Text columns are mostly blank fill; skip it eight bytes at a time, then
    // finish byte by byte (which also handles NUL fill and mixed tails).
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    int n = width;
    // Works back from the end: "AB" in width 20 drops the words at 12 and 4 (n becomes 4), then
    // the byte loop trims to 2.
    while (n >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, field + n - 8, sizeof word);
        if (word != kEightBlanks)
            break;
        n -= 8;
    }
    while (n > 0 && isBlank(field[n - 1]))
        --n;
    return {field, std::size_t(n)};
}

QString decodeText(const char* field, int width, const CodePage& page)
{
    const auto bytes = trimmedBytes(field, width);
    // Most texts are ASCII, which every page shares with Latin-1, and the
    // Latin-1 conversion is much cheaper.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), int(bytes.size()));
    return page.decode(bytes.data(), int(bytes.size()));
}

bool encodeText(char* field, int width, const QString& text, int maxBytes, const CodePage& page, QString& missing)
{
    // The cut is the smaller of the column width and maxBytes.
    const int limit = std::min(width, maxBytes);
    const QChar* chars = text.constData();
    const int length = int(text.size());
    int ascii = 0;
    while (ascii < length && ascii < limit && chars[ascii].unicode() < 0x80)
        ++ascii;
    // ascii == length means the whole text is ASCII and fits the limit; an ASCII prefix that
    // reaches the limit is also copied directly, but only for a UTF-8 page. Every other text is
    // encoded whole.
    if (ascii == length || (ascii == limit && page.isUtf8())) {
        // ASCII up to the cut: one byte per character, no character to split.
        for (int i = 0; i < ascii; ++i)
            field[i] = char(chars[i].unicode());
        std::memset(field + ascii, ' ', std::size_t(width - ascii));
        return true;
    }
    QByteArray bytes;
    // On failure nothing has been written, so the field keeps its old bytes.
    if (!page.encode(text, bytes, missing))
        return false;
    // Blanks fill the rest of the width after the bytes that cutBeforeCharacter keeps within the
    // limit.
    const int n = page.cutBeforeCharacter(bytes, limit);
    std::memcpy(field, bytes.constData(), std::size_t(n));
    std::memset(field + n, ' ', std::size_t(width - n));
    return true;
}

void encodeText(char* field, int width, const QString& text, int maxBytes)
{
    QString missing;
    // The boolean result and the missing-character text are dropped.
    encodeText(field, width, text, maxBytes, CodePage(), missing);
}

NumberParse parseNumber(const char* field, int width, double& value)
{
    // Anything the fast path declines, including a blank field, goes on to the general parse
    // below.
    if (parseSimpleNumber(field, width, value))
        return NumberParse::Value;
    int begin = 0;
    int end = width;
    while (begin < end && isBlank(field[begin]))
        ++begin;
    while (end > begin && isBlank(field[end - 1]))
        --end;
    if (begin == end)
        return NumberParse::Null;
    // A column is at most 255 bytes wide; only the first n bytes are ever read.
    std::array<char, 256> text;
    int n = 0;
    for (int i = begin; i < end; ++i) {
        char c = field[i];
        // A leading '+' is dropped because std::from_chars does not accept one.
        if (c == '+' && i == begin)
            continue;
        // "3,5" becomes "3.5" and parses as 3.5.
        if (c == ',')
            c = '.';
        // This only filters characters; from_chars judges their order, so "1-2" passes here and is
        // rejected below.
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed)
            return NumberParse::Invalid;
        text[std::size_t(n++)] = c;
    }
    // Only a field holding just '+' reaches this with nothing kept.
    if (n == 0)
        return NumberParse::Invalid;
    double parsed = 0;
    const auto r = std::from_chars(text.data(), text.data() + n, parsed);
    // The whole text must be consumed and in range: a stray '-' mid-text or an overflowing
    // exponent gives Invalid.
    if (r.ec != std::errc() || r.ptr != text.data() + n || !std::isfinite(parsed))
        return NumberParse::Invalid;
    value = parsed;
    return NumberParse::Value;
}

bool encodeInteger(char* field, int width, long long value)
{
    // 32 characters hold any long long with its sign.
    std::array<char, 32> text{};
    const auto r = std::to_chars(text.data(), text.data() + text.size(), value);
    const int n = int(r.ptr - text.data());
    if (n > width)
        return false;
    std::memset(field, ' ', std::size_t(width - n));
    std::memcpy(field + (width - n), text.data(), std::size_t(n));
    return true;
}

bool encodeDecimal(char* field, int width, int decimals, double value)
{
    if (!std::isfinite(value) || decimals < 0 || decimals >= width)
        return false;
    // The largest double has 309 digits before the point; a column at most 255 after it.
    std::array<char, 640> text{};
    const auto r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return false;
    std::string_view s(text.data(), std::size_t(r.ptr - text.data()));
    if (!s.empty() && s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos)
        s.remove_prefix(1); // -0.001 in two decimals is 0.00
    // Width is checked after the sign is dropped, so a value that rounds to zero at 2 decimals
    // fits width 4 as "0.00".
    if (int(s.size()) > width)
        return false;
    std::memset(field, ' ', std::size_t(width) - s.size());
    std::memcpy(field + (std::size_t(width) - s.size()), s.data(), s.size());
    return true;
}

bool encodeFloat(char* field, int width, double value)
{
    if (!std::isfinite(value))
        return false;
    std::array<char, 512> text{};
    auto put = [&](std::string_view s) {
        // Callers only pass texts that fit the width, so the blank count is never negative.
        std::memset(field, ' ', std::size_t(width - int(s.size())));
        std::memcpy(field + (width - int(s.size())), s.data(), s.size());
        return true;
    };
    // Plain decimal text reads best in other programs; use it whenever it is exact.
    auto r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (r.ec == std::errc() && r.ptr - text.data() <= width)
        return put({text.data(), std::size_t(r.ptr - text.data())});
    r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
    if (r.ec == std::errc() && r.ptr - text.data() <= width)
        return put({text.data(), std::size_t(r.ptr - text.data())});

    // Too wide to be exact: the closest of the rounded plain and exponent texts.
    std::array<char, 512> fixedText{};
    std::size_t fixedLength = 0;
    // The first precision that fits keeps the most digits after the point, rounded by to_chars:
    // 123456.789 in width 8 gives "123456.8".
    for (int precision = 17; precision >= 0; --precision) {
        const auto f = std::to_chars(fixedText.data(), fixedText.data() + fixedText.size(), value,
                                     std::chars_format::fixed, precision);
        if (f.ec == std::errc() && f.ptr - fixedText.data() <= width) {
            fixedLength = std::size_t(f.ptr - fixedText.data());
            break;
        }
    }
    std::array<char, 64> sciText{};
    std::size_t sciLength = 0;
    for (int precision = 16; precision >= 0; --precision) {
        const auto s = std::to_chars(sciText.data(), sciText.data() + sciText.size(), value,
                                     std::chars_format::scientific, precision);
        if (s.ec == std::errc() && s.ptr - sciText.data() <= width) {
            sciLength = std::size_t(s.ptr - sciText.data());
            break;
        }
    }
    // Neither form fits, as for 1e100 in width 3, where even "1e+100" is too wide.
    if (fixedLength == 0 && sciLength == 0)
        return false;
    // Each candidate is read back and its distance from the value measured.
    auto error = [&](const char* t, std::size_t n) {
        double back = 0;
        std::from_chars(t, t + n, back);
        return std::fabs(back - value);
    };
    // On a tie the plain text wins.
    if (sciLength == 0 || (fixedLength != 0 && error(fixedText.data(), fixedLength) <= error(sciText.data(), sciLength)))
        return put({fixedText.data(), fixedLength});
    return put({sciText.data(), sciLength});
}

void clearField(char* field, int width)
{
    // A blank field parses back as Null and decodes to an empty text.
    std::memset(field, ' ', std::size_t(width));
}

} // namespace dbf
