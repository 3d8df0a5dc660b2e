/*
 * Parses INI text into a leading block and sections of IniLine records and writes them back out;
 * lookups and edits go through a name match that ignores ASCII letter case. parse cuts the text
 * into trimmed lines and sorts each into the leading block or the last opened section, and
 * serialize writes entries as name=value and comments as their raw text. findSection and findEntry
 * return the first match, so later duplicates are kept and written back but never read or changed.
 */
#include "portfolio/ini_document.h"

#include <algorithm>

namespace {

bool isBlankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Only bytes up to space and DEL count; bytes from 0x80 up, as in UTF-8 characters, are never
    // trimmed.
    return u <= 0x20 || u == 0x7f;
}

QByteArray trimmed(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QByteArray withoutQuotePair(const QByteArray& value)
{
    // Only an equal pair at both ends goes: 'a' gives a, "a' stays as it is, a lone quote stays,
    // and "" gives an empty value.
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

IniLine lineOf(const QByteArray& text)
{
    IniLine line;
    // The line is already trimmed, and the value keeps its ';', so serialize writes the comment
    // back unchanged.
    if (text.startsWith(';')) {
        line.comment = true;
        line.value = text;
        return line;
    }
    // Only the first '=' splits: a=b=c gives the name a and the value b=c.
    const qsizetype eq = text.indexOf('=');
    if (eq < 0) {
        // Such a line has an empty name and is not a comment, so serialize writes it back as '='
        // followed by the value.
        line.value = withoutQuotePair(text);
    } else {
        line.name = trimmed(text.left(eq));
        line.value = withoutQuotePair(trimmed(text.mid(eq + 1)));
    }
    return line;
}

char lowerAscii(char c)
{
    // Only A to Z are folded, independent of locale; UTF-8 bytes are compared as they are.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

template <typename Lines>
auto findEntry(Lines& lines, const QByteArray& name)
{
    // Comment lines are skipped, so a comment's text never matches a key.
    return std::find_if(lines.begin(), lines.end(),
                        [&](const IniLine& l) { return !l.comment && iniNamesEqual(l.name, name); });
}

QByteArray singleLine(QByteArray value)
{
    // Each break byte becomes one blank: a CR LF pair turns into two blanks.
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    return value;
}

} // namespace

bool iniNamesEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAscii(a.at(i)) != lowerAscii(b.at(i)))
            return false;
    }
    return true;
}

IniDocument IniDocument::parse(const QByteArray& text)
{
    IniDocument doc;
    bool inSection = false;
    bool inLeadingBlock = false;
    // A byte order mark that an editor put in front would otherwise hide the first
    // section line; it is not written back.
    qsizetype pos = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        const QByteArray line = trimmed(text.mid(pos, end - pos));
        pos = end;
        // CR LF is consumed as one break; a lone CR or LF takes one byte.
        if (pos < size) // past the line end: LF, CR, or CR LF
            pos += (text.at(pos) == '\r' && pos + 1 < size && text.at(pos + 1) == '\n') ? 2 : 1;

        if (line.isEmpty())
            continue;
        // "[]" opens a section with an empty name; a lone "[" is not a section.
        if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
            doc.m_sections.push_back({line.mid(1, line.size() - 2), {}});
            inSection = true;
            continue;
        }
        // Once a section is open, every later line, stray text included, belongs to the last
        // section.
        if (inSection) {
            doc.m_sections.back().lines.push_back(lineOf(line));
            continue;
        }
        // Before the first section, lines are dropped until the first comment; from then on,
        // entries there are kept as well.
        if (!inLeadingBlock && !line.startsWith(';'))
            continue;
        inLeadingBlock = true;
        doc.m_leading.push_back(lineOf(line));
    }
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    auto writeLine = [&out](const IniLine& line) {
        if (!line.comment) {
            out += line.name;
            out += '=';
        }
        out += line.value;
        out += '\n';
    };
    for (const IniLine& line : m_leading)
        writeLine(line);
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        // Only sections are separated by an empty line; parse skips empty lines, so they do not
        // pile up over repeated saves.
        if (i > 0)
            out += '\n';
        out += '[';
        out += m_sections[i].name;
        out += "]\n";
        for (const IniLine& line : m_sections[i].lines)
            writeLine(line);
    }
    return out;
}

IniSection* IniDocument::findSection(const QByteArray& name)
{
    auto it = std::find_if(m_sections.begin(), m_sections.end(),
                           [&](const IniSection& s) { return iniNamesEqual(s.name, name); });
    return it == m_sections.end() ? nullptr : &*it;
}

const IniSection* IniDocument::findSection(const QByteArray& name) const
{
    return const_cast<IniDocument*>(this)->findSection(name);
}

std::optional<QByteArray> IniDocument::value(const QByteArray& section, const QByteArray& name) const
{
    const IniSection* s = findSection(section);
    if (!s)
        return std::nullopt;
    auto it = findEntry(s->lines, name);
    if (it == s->lines.end())
        return std::nullopt;
    return it->value;
}

void IniDocument::setValue(const QByteArray& section, const QByteArray& name, const QByteArray& value)
{
    // An empty value deletes the key rather than storing "name=".
    if (value.isEmpty()) {
        removeKey(section, name);
        return;
    }
    IniLine entry;
    entry.name = name;
    entry.value = singleLine(value);
    IniSection* s = findSection(section);
    if (!s) {
        // The section gets the name exactly as passed and holds only this entry.
        m_sections.push_back({section, {entry}});
        return;
    }
    auto it = findEntry(s->lines, name);
    if (it == s->lines.end())
        s->lines.push_back(entry);
    else
        it->value = entry.value;
}

void IniDocument::removeKey(const QByteArray& section, const QByteArray& name)
{
    IniSection* s = findSection(section);
    if (!s)
        return;
    auto it = findEntry(s->lines, name);
    // Only the first occurrence goes; a later duplicate then becomes the one that value() returns.
    if (it != s->lines.end())
        s->lines.erase(it);
}
