// Finding a table's memo file and naming its copy beside another table.
#include "common/test_support.h"
#include "portfolio/memo_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::writeFileBytes;

namespace {

// Fixture that gives each test its own temporary folder. SetUp stops the test at once if that
// folder could not be made.
class MemoFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    void create(const QStringList& names)
    {
        for (const QString& name : names)
            ASSERT_TRUE(writeFileBytes(path(name), "m"));
    }

    QTemporaryDir dir;
};

TEST_F(MemoFileTest, FindsTheMemoFileInAnyLetterCase)
{
    // Each case lists the files written into a fresh folder, the table path passed to memoFileOf,
    // and the file expected back, where nullptr means no result.
    struct Case {
        QStringList present;
        const char* table;
        const char* found; // nullptr: none
    };
    // The extension matches in any letter case, but the base name must match exactly. When both
    // letter cases exist, the one spelled like the table's extension wins: "t.DBF" finds "t.DBT"
    // and "t.dbf" finds "t.dbt". "tt.dbt" and "t.dbt.bak" are not memo files of "t".
    const Case cases[] = {
        {{}, "t.dbf", nullptr},
        {{"t.dbt"}, "t.dbf", "t.dbt"},
        {{"t.fpt"}, "t.dbf", "t.fpt"},
        {{"t.DBT"}, "t.dbf", "t.DBT"},
        {{"t.dBt"}, "t.dbf", "t.dBt"},
        {{"t.dbt", "t.DBT"}, "t.DBF", "t.DBT"}, // the table's own letter case first
        {{"t.dbt", "t.DBT"}, "t.dbf", "t.dbt"},
        {{"T.dbt"}, "t.dbf", nullptr},           // the name itself must match
        {{"tt.dbt", "t.dbt.bak"}, "t.dbf", nullptr},
        {{"t.dbt"}, "t", "t.dbt"},               // a table path without extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case gets its own folder, so files left by one case cannot satisfy the next.
        QTemporaryDir caseDir;
        for (const QString& name : c.present)
            ASSERT_TRUE(writeFileBytes(caseDir.filePath(name), "m"));
        const std::optional<QString> found = memoFileOf(caseDir.filePath(c.table));
        if (c.found)
            EXPECT_EQ(found, caseDir.filePath(c.found));
        else
            EXPECT_EQ(found, std::nullopt);
    }
}

// Only a file counts as a memo file, so a folder with the memo name gives no result.
TEST_F(MemoFileTest, AFolderNamedLikeAMemoFileIsNone)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("t.dbt"));
    EXPECT_EQ(memoFileOf(path("t.dbf")), std::nullopt);
}

// The memo extension (dbt or fpt) comes from the old memo, whatever its case, and is written in
// the letter case of the new table's extension: "NEW.DBF" gives "NEW.DBT". The last case shows
// that a dot in a folder name is left alone.
TEST_F(MemoFileTest, TheCopyTakesTheTablesNameAndLetterCase)
{
    EXPECT_EQ(memoPathBeside("/b/new.dbf", "/a/old.DBT"), QStringLiteral("/b/new.dbt"));
    EXPECT_EQ(memoPathBeside("/b/new.dbf", "/a/old.fpt"), QStringLiteral("/b/new.fpt"));
    EXPECT_EQ(memoPathBeside("/b/NEW.DBF", "/a/old.dbt"), QStringLiteral("/b/NEW.DBT"));
    EXPECT_EQ(memoPathBeside("/b/my.plans/new.dbf", "/a/old.dbt"), QStringLiteral("/b/my.plans/new.dbt"));
}

} // namespace
