// Splitting a path into folder part and file name, and changing its extension, with
// either folder separator.
#include "text/path_parts.h"

#include <gtest/gtest.h>

namespace {

// Each row lists a path and what every helper should return for it. The loop below also checks
// that the folder part followed by the name part gives back the whole path, so the split must
// never drop or repeat a character.
struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
    bool hasExtension;
    const char* extension; // extensionPart(path)
    const char* dbf;       // withExtension(path, ".dbf")
};

// A dot inside a folder name ("/data/my.plans/Work") is no extension. A trailing dot counts as an
// empty extension, which withExtension replaces instead of adding a second dot. A name that is
// only ".prt" has "prt" as its extension. A path ending in a separator has an empty name. Mixed
// separators split at whichever comes last.
const PathCase kCases[] = {
    {"/data/Work.prt", "/data/", "Work.prt", true, "prt", "/data/Work.dbf"},
    {"/data/Work.v2.prt", "/data/", "Work.v2.prt", true, "prt", "/data/Work.v2.dbf"},
    {"/data/Work", "/data/", "Work", false, "", "/data/Work.dbf"},
    {"/data/my.plans/Work", "/data/my.plans/", "Work", false, "", "/data/my.plans/Work.dbf"},
    {"/data/Work.", "/data/", "Work.", true, "", "/data/Work.dbf"},
    {"/data/.prt", "/data/", ".prt", true, "prt", "/data/.dbf"},
    {"/data/", "/data/", "", false, "", "/data/.dbf"},
    {"C:\\my.plans\\Work", "C:\\my.plans\\", "Work", false, "", "C:\\my.plans\\Work.dbf"},
    {"C:\\data/sub\\Work.prt", "C:\\data/sub\\", "Work.prt", true, "prt", "C:\\data/sub\\Work.dbf"},
    {"default.prt", "", "default.prt", true, "prt", "default.dbf"},
    {"/Work.PRT", "/", "Work.PRT", true, "PRT", "/Work.dbf"},
    {"", "", "", false, "", ".dbf"},
};

TEST(PathParts, SplitsAtTheLastFolderSeparatorOfEitherKind)
{
    for (const PathCase& c : kCases) {
        const QString path = QString::fromUtf8(c.path);
        // Labels any failure with the path of the case that failed.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folderPart(path), QString::fromUtf8(c.folder));
        EXPECT_EQ(fileNamePart(path), QString::fromUtf8(c.name));
        EXPECT_EQ(folderPart(path) + fileNamePart(path), path);
        EXPECT_EQ(hasExtension(path), c.hasExtension);
        EXPECT_EQ(extensionPart(path), QString::fromUtf8(c.extension));
        EXPECT_EQ(withExtension(path, QStringLiteral(".dbf")), QString::fromUtf8(c.dbf));
    }
}

TEST(PathParts, ExtensionCanBeDroppedOrWrittenInAnyCase)
{
    // An empty new extension removes the old one together with its dot.
    EXPECT_EQ(withExtension(QStringLiteral("/d/Work.DBF"), QString()), QStringLiteral("/d/Work"));
    EXPECT_EQ(withExtension(QStringLiteral("/d/Work.DBF"), QStringLiteral(".DBT")), QStringLiteral("/d/Work.DBT"));
    EXPECT_EQ(lastFolderSeparator(QStringLiteral("Work.prt")), -1);
    // In "a/b\\c" the '/' is at 1 and the '\\' at 3; the later one, 3, wins. A path with no
    // separator gives -1, as in the line above.
    EXPECT_EQ(lastFolderSeparator(QStringLiteral("a/b\\c")), 3);
}

} // namespace
