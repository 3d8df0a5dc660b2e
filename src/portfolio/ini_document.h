#pragma once
// The text of an INI file held in memory as it will be written again: an optional
// leading block and the sections with their entries and comment lines, in file
// order. Names and values are kept as bytes (UTF-8), so lines the program does not
// touch are written back byte for byte.
#include <QByteArray>

#include <optional>
#include <vector>

struct IniLine {
    bool comment = false;
    QByteArray name;   // entries only
    QByteArray value;  // an entry's value, or the whole text of a comment line
};

struct IniSection {
    QByteArray name;
    std::vector<IniLine> lines;
};

class IniDocument {
public:
    // Reading rules: lines end with LF, CR or CR LF and are trimmed of blanks and
    // control characters; empty lines are skipped; ";" starts a comment; "[name]"
    // opens a section; other lines split at their first "=" into a trimmed name and
    // value (a value framed by one pair of equal quotes loses them), a line without
    // "=" being a value with an empty name. Before the first section, lines are
    // dropped until a comment comes; from there on they form the leading block.
    static IniDocument parse(const QByteArray& text);

    // The leading block, then each section as "[name]" and its lines, with one empty
    // line between sections; every line ends with LF.
    QByteArray serialize() const;

    // Names match without regard to ASCII letter case; the first occurrence counts.
    std::optional<QByteArray> value(const QByteArray& section, const QByteArray& name) const;

    // Replaces the value of the key in place, or adds the key at the end of its
    // section, or adds the section at the end of the file. An empty value removes
    // the key instead. Line breaks in a value are written as blanks: they would cut
    // the value into lines of their own.
    void setValue(const QByteArray& section, const QByteArray& name, const QByteArray& value);
    void removeKey(const QByteArray& section, const QByteArray& name);

    const std::vector<IniLine>& leadingBlock() const { return m_leading; }
    const std::vector<IniSection>& sections() const { return m_sections; }

private:
    IniSection* findSection(const QByteArray& name);
    const IniSection* findSection(const QByteArray& name) const;

    std::vector<IniLine> m_leading;
    std::vector<IniSection> m_sections;
};

// ASCII letters compared without case; every other byte must be equal.
bool iniNamesEqual(const QByteArray& a, const QByteArray& b);
