// libFuzzer target for the readers of the portfolio file: the INI text rules, whole
// numbers and the locale date form. Checks that nothing crashes and that a text
// written from what was read reads back with the same structure.
#include "portfolio/ini_document.h"
#include "portfolio/whole_number.h"
#include "text/date_format.h"
#include "text/format_settings.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool blankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

QByteArray trimmed(QByteArray v)
{
    while (!v.isEmpty() && blankOrControl(v.front()))
        v.remove(0, 1);
    while (!v.isEmpty() && blankOrControl(v.back()))
        v.chop(1);
    return v;
}

// What a second read makes of a value that the first read produced.
QByteArray rereadValue(QByteArray v)
{
    v = trimmed(v);
    if (v.size() >= 2) {
        const char first = v.at(0);
        if ((first == '"' || first == '\'') && v.at(v.size() - 1) == first)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

void checkLines(const std::vector<IniLine>& first, const std::vector<IniLine>& second)
{
    check(first.size() == second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        check(first[i].comment == second[i].comment);
        check(first[i].name == second[i].name);
        check(second[i].value == (first[i].comment ? first[i].value : rereadValue(first[i].value)));
    }
}

// An entry whose name begins with '[' and whose value, its quotes dropped, ends with
// ']' (control characters aside) is written as a line that the next read takes for a section: the text rules
// write values without quoting. The structure check leaves such files out.
bool writesSectionLikeEntry(const IniDocument& doc)
{
    auto sectionLike = [](const IniLine& l) {
        return !l.comment && l.name.startsWith('[') && trimmed(l.value).endsWith(']');
    };
    for (const IniLine& l : doc.leadingBlock())
        if (sectionLike(l))
            return true;
    for (const IniSection& s : doc.sections())
        for (const IniLine& l : s.lines)
            if (sectionLike(l))
                return true;
    return false;
}

void fuzzIni(const QByteArray& input)
{
    IniDocument doc = IniDocument::parse(input);
    if (writesSectionLikeEntry(doc))
        return;
    const QByteArray written = doc.serialize();
    const IniDocument again = IniDocument::parse(written);
    checkLines(doc.leadingBlock(), again.leadingBlock());
    check(doc.sections().size() == again.sections().size());
    for (std::size_t i = 0; i < doc.sections().size(); ++i) {
        check(doc.sections()[i].name == again.sections()[i].name);
        checkLines(doc.sections()[i].lines, again.sections()[i].lines);
    }

    // A value the program writes is found again under its key (blanks and quotes at
    // its ends aside), and the other sections keep their number.
    const qsizetype half = input.size() / 2;
    const QByteArray value = input.mid(half).left(64);
    const std::size_t sectionsBefore = doc.sections().size();
    doc.setValue("Portfolio", "Title", value);
    const IniDocument reread = IniDocument::parse(doc.serialize());
    if (value.isEmpty()) {
        check(!reread.value("Portfolio", "Title").has_value());
    } else {
        QByteArray single = value;
        single.replace('\r', ' ').replace('\n', ' ');
        check(reread.value("Portfolio", "Title") == rereadValue(single));
    }
    check(reread.sections().size() >= sectionsBefore);
}

void fuzzNumbersAndDates(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    if (const auto n = parseWholeNumber(text))
        check(parseWholeNumber(formatWholeNumber(*n)) == n);

    const QDate today(2026, 6, 15);
    static const char* const patterns[] = {"%m/%d/%y", "%d.%m.%Y", "%Y-%m-%d", "%d %b %Y"};
    FormatSettings& fs = formatSettings();
    for (const char* pattern : patterns) {
        fs.localeDateFormat = QString::fromLatin1(pattern);
        fs.dateSeparator = dateSeparatorOfLocaleFormat(fs.localeDateFormat);
        if (const auto date = readPortfolioDate(text, today)) {
            check(date->isValid());
            // Names never read back; a two-digit year reads back within its window.
            const bool named = fs.localeDateFormat.contains(QLatin1String("%b"));
            const bool twoDigitYear = fs.localeDateFormat.contains(QLatin1String("%y"));
            const bool inWindow = date->year() >= today.year() - 50 && date->year() <= today.year() + 49;
            if (!named && (!twoDigitYear || inWindow))
                check(readPortfolioDate(formatPortfolioDate(*date), today) == date);
        }
    }
    // Arbitrary locale formats must format and read without harm.
    fs.localeDateFormat = text.left(40);
    fs.dateSeparator = dateSeparatorOfLocaleFormat(fs.localeDateFormat);
    (void)readPortfolioDate(formatPortfolioDate(today), today);
    (void)readDateBoxText(text, today);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzzIni(input);
    fuzzNumbersAndDates(input);
    return 0;
}
