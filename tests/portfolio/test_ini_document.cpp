// The text rules of the INI file: what a read keeps, how names are found, and what
// a write puts where.
#include "portfolio/ini_document.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Comparing std::string copies makes a failed EXPECT_EQ print both texts as strings.
std::string shown(const QByteArray& bytes)
{
    return bytes.toStdString();
}

struct NormaliseCase {
    const char* what;
    QByteArray input;
    // Each case parses input once and serialises it unchanged.
    QByteArray written; // the text written back after one unchanged read
};

TEST(IniDocument, ReadsAndWritesBackByTheTextRules)
{
    // "LF CR" shows "\n\r" read as two line ends, leaving an empty line that is dropped. A quote
    // pair is removed only when the same quote opens and closes the value: "\"" alone and "\"a'"
    // stay, while '' becomes empty. A line without '=' is written back with an empty name. Before
    // the first section, lines are kept only from the first comment on. Sections are separated by
    // exactly one empty line.
    const NormaliseCase cases[] = {
        {"empty file", "", ""},
        {"CR LF line ends", "[Portfolio]\r\nTitle=A\r\n", "[Portfolio]\nTitle=A\n"},
        {"CR line ends, no final end", "[P]\rA=1\rB=2", "[P]\nA=1\nB=2\n"},
        {"LF CR counts as two line ends", "[P]\n\rA=1\n\r", "[P]\nA=1\n"},
        {"blanks, tabs and empty lines", "  [P]  \n\n  A  =  1  \n\t\n", "[P]\nA=1\n"},
        {"control characters at the ends", "[P]\n\x01" "A=1\x7f\n", "[P]\nA=1\n"},
        {"comments stay in place", "[P]\n ; note\nA=1\n;x=2\n", "[P]\n; note\nA=1\n;x=2\n"},
        {"quote pairs are dropped",
         "[P]\nA=\"x y\"\nB='z'\nC=\"\nD=\"a'\nE=''\n",
         "[P]\nA=x y\nB=z\nC=\"\nD=\"a'\nE=\n"},
        {"line without '='", "[P]\njust text\n\"quoted\"\n", "[P]\n=just text\n=quoted\n"},
        {"split at the first '='", "[P]\nA = b=c\n = v\n", "[P]\nA=b=c\n=v\n"},
        {"backslash joins nothing", "[P]\nA=1\\\nB=2\n", "[P]\nA=1\\\nB=2\n"},
        {"a lone '[' is a value", "[P]\n[\n[x\n", "[P]\n=[\n=[x\n"},
        {"empty section name", "[]\nA=1\n", "[]\nA=1\n"},
        {"one empty line between sections", "[A]\nx=1\n\n\n[B]\n[C]\ny=2", "[A]\nx=1\n\n[B]\n\n[C]\ny=2\n"},
        {"lines before the first comment are dropped", "a=1\nb\n[P]\n", "[P]\n"},
        {"leading block from the first comment on",
         "junk\nmore=1\n; c\nkept = 2\nx\n[P]\nA=1\n", "; c\nkept=2\n=x\n[P]\nA=1\n"},
        {"leading block alone", "; only a comment\n", "; only a comment\n"},
        {"duplicates survive", "[P]\nA=1\na=2\n[p]\nA=3\n", "[P]\nA=1\na=2\n\n[p]\nA=3\n"},
        {"byte order mark is dropped", "\xEF\xBB\xBF[P]\nA=1\n", "[P]\nA=1\n"},
        {"bytes that are not UTF-8 stay", "[P]\nA=\xff\xfe\n", "[P]\nA=\xff\xfe\n"},
    };
    // Besides the expected text, each case checks that parsing the written text again serialises
    // to the same bytes.
    for (const NormaliseCase& c : cases) {
        const QByteArray once = IniDocument::parse(c.input).serialize();
        EXPECT_EQ(shown(once), shown(c.written)) << c.what;
        // Normalised text is stable: a second save writes it unchanged.
        EXPECT_EQ(shown(IniDocument::parse(once).serialize()), shown(once)) << c.what;
    }
}

// Nested quotes are the exception to that stability. ""q"" loses one pair per read, giving "q" and
// then q, so a value changes with every save.
TEST(IniDocument, EachReadDropsOnlyOneQuotePair)
{
    const QByteArray once = IniDocument::parse("[P]\nF=\"\"q\"\"\n").serialize();
    EXPECT_EQ(shown(once), "[P]\nF=\"q\"\n");
    EXPECT_EQ(shown(IniDocument::parse(once).serialize()), "[P]\nF=q\n");
}

// Section and key names match without ASCII case. Only the first matching section is searched, and
// the first matching key in it wins. Period sits only in the second [Portfolio], so it is not
// found: sections with the same name are not merged.
TEST(IniDocument, FindsNamesWithoutAsciiCaseAndTakesTheFirst)
{
    const IniDocument doc = IniDocument::parse(
        "; lead\nTitle=lead\n[portfolio]\nTITLE=First\ntitle=Second\nEmpty=\n[Portfolio]\nPeriod=9\n");
    EXPECT_EQ(doc.value("Portfolio", "Title"), QByteArray("First"));
    EXPECT_EQ(doc.value("PORTFOLIO", "empty"), QByteArray(""));
    EXPECT_EQ(doc.value("Portfolio", "Period"), std::nullopt); // only in the second section
    EXPECT_EQ(doc.value("Other", "Title"), std::nullopt);
    EXPECT_EQ(doc.value("", "Title"), std::nullopt); // the leading block is no section
    // Only ASCII letters fold: UTF-8 names must match byte for byte otherwise.
    const IniDocument utf8 = IniDocument::parse("[S]\n\xc3\xa4=1\n");
    EXPECT_EQ(utf8.value("S", "\xc3\xa4"), QByteArray("1"));
    // The lower-case letter (c3 a4) and its upper-case form (c3 84) differ in a non-ASCII byte, so
    // they do not match.
    EXPECT_EQ(utf8.value("S", "\xc3\x84"), std::nullopt);
}

struct WriteCase {
    const char* what;
    QByteArray before;
    std::function<void(IniDocument&)> write;
    QByteArray after;
};

TEST(IniDocument, WritesInPlaceOrAppendsAndEmptyRemoves)
{
    // An empty value removes the key, and in an empty file it adds no section. Each of \n, \r and
    // \n becomes one blank, so "b\r\n[Evil]" gives "b  [Evil]" on the same line and cannot open a
    // section. Names found case-insensitively keep their spelling in the file.
    const WriteCase cases[] = {
        {"new file holds the keys in write order", "",
         [](IniDocument& d) {
             d.setValue("Portfolio", "Title", "T");
             d.setValue("Portfolio", "Period", "40");
             d.setValue("Portfolio", "Date", "01/02/24");
             d.setValue("Portfolio", "View", "0");
         },
         "[Portfolio]\nTitle=T\nPeriod=40\nDate=01/02/24\nView=0\n"},
        {"value replaced in place", "[P]\nA=1\nB=2\n", [](IniDocument& d) { d.setValue("P", "A", "9"); },
         "[P]\nA=9\nB=2\n"},
        {"new key at the end of its section, after its comments", "[P]\nA=1\n; end\n[Q]\nz=1\n",
         [](IniDocument& d) { d.setValue("P", "B", "2"); }, "[P]\nA=1\n; end\nB=2\n\n[Q]\nz=1\n"},
        {"new section at the end of the file", "[Q]\nz=1\n", [](IniDocument& d) { d.setValue("P", "A", "1"); },
         "[Q]\nz=1\n\n[P]\nA=1\n"},
        {"new section after a leading block", "; c\n", [](IniDocument& d) { d.setValue("P", "A", "1"); },
         "; c\n[P]\nA=1\n"},
        {"empty value removes the key", "[P]\nTitle=x\nA=1\n", [](IniDocument& d) { d.setValue("P", "Title", ""); },
         "[P]\nA=1\n"},
        {"empty value adds no section", "", [](IniDocument& d) { d.setValue("P", "Title", ""); }, ""},
        {"names keep their case in the file", "[portfolio]\nTITLE=x\n",
         [](IniDocument& d) { d.setValue("Portfolio", "Title", "y"); }, "[portfolio]\nTITLE=y\n"},
        {"first occurrence is written", "[P]\nA=1\nA=2\n[P]\nA=3\n", [](IniDocument& d) { d.setValue("P", "A", "9"); },
         "[P]\nA=9\nA=2\n\n[P]\nA=3\n"},
        {"first occurrence is removed", "[P]\nA=1\nA=2\n", [](IniDocument& d) { d.removeKey("P", "a"); },
         "[P]\nA=2\n"},
        {"values are written byte for byte", "", [](IniDocument& d) { d.setValue("P", "A", " \"q\" ;x=y "); },
         "[P]\nA= \"q\" ;x=y \n"},
        {"line breaks in a value become blanks", "",
         [](IniDocument& d) { d.setValue("P", "A", "a\nb\r\n[Evil]\nc"); }, "[P]\nA=a b  [Evil] c\n"},
    };
    for (const WriteCase& c : cases) {
        // Each case starts from a fresh parse of its own text.
        IniDocument doc = IniDocument::parse(c.before);
        c.write(doc);
        EXPECT_EQ(shown(doc.serialize()), shown(c.after)) << c.what;
    }
}

} // namespace
