// Atomic replacement, durable copy and the same-file test.
#include "file_size_limit.h"
#include "portfolio/file_ops.h"
#include "portfolio/portfolio_error.h"
#include "common/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// Each test gets its own temporary directory, and entries() lists hidden and system files too, so
// a temporary file left behind by a replacement or copy would show up in the expected lists and
// fail the test.
class FileOpsTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Only the permission bits are kept: masking with 07777 drops the file-type bits, so a file
    // made with 0640 compares equal to mode_t(0640). The stat result is not checked, and because
    // st is zero-initialised a path that cannot be read yields 0.
    static mode_t modeOf(const QString& p)
    {
        struct stat st{};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 07777;
    }

    QTemporaryDir dir;
};

// A call that throws nothing returns "(no error)", so the EXPECT_EQ fails and prints that text
// instead of passing silently. Exceptions other than PortfolioError are not caught here and leave
// the test.
template <typename F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const PortfolioError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST_F(FileOpsTest, ReadsPresentFilesAndReportsMissingOnes)
{
    ASSERT_TRUE(writeFileBytes(path("a.prt"), "abc"));
    EXPECT_EQ(readFileIfPresent(path("a.prt")), QByteArray("abc"));
    EXPECT_EQ(readFileIfPresent(path("missing.prt")), std::nullopt);
    EXPECT_EQ(readFileIfPresent(path("a.prt/below.prt")), std::nullopt); // a file is no folder
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prt"));
    // A folder exists but cannot be read as a file, so this is an error naming the path rather
    // than std::nullopt.
    EXPECT_EQ(errorOf([&] { readFileIfPresent(path("folder.prt")); }),
              QStringLiteral("Unable to open file \"%1\"").arg(path("folder.prt")));
}

TEST_F(FileOpsTest, ReplacementKeepsModeAndLinksAndLeavesNoTemporaryFile)
{
    const QString real = path("real.prt");
    ASSERT_TRUE(writeFileBytes(real, "old"));
    ::chmod(QFile::encodeName(real).constData(), 0640);
    // link.prt is a symbolic link to real.prt. Replacing through it must write the target's bytes,
    // keep link.prt a link, and keep the target's mode 0640.
    ASSERT_TRUE(QFile::link(real, path("link.prt")));

    replaceFileContents(path("link.prt"), "new content");

    EXPECT_EQ(readFileBytes(real), QByteArray("new content"));
    EXPECT_TRUE(QFileInfo(path("link.prt")).isSymLink());
    EXPECT_EQ(modeOf(real), mode_t(0640));
    // Exactly the two names remain, so no temporary file is left beside the target.
    EXPECT_EQ(entries(), (QStringList{"link.prt", "real.prt"}));
}

TEST_F(FileOpsTest, FailedReplacementLeavesTheOldFileWhole)
{
    const QString file = path("p.prt");
    const QByteArray old = "[Portfolio]\nTitle=kept\n";
    ASSERT_TRUE(writeFileBytes(file, old));
    {
        // The inner block ends the limit before the checks below. The 23-byte old text fits under
        // 64 bytes, but the 4096-byte write does not, and the error names the target file.
        FileSizeLimit limit(64); // the disk "fills up" in the middle of the write
        EXPECT_EQ(errorOf([&] { replaceFileContents(file, QByteArray(4096, 'x')); }),
                  QStringLiteral("Unable to create file \"%1\"").arg(file));
    }
    EXPECT_EQ(readFileBytes(file), old);
    EXPECT_EQ(entries(), QStringList{"p.prt"});
}

TEST_F(FileOpsTest, ReplacementRefusesUnwritablePlacesAndFolders)
{
    ASSERT_TRUE(writeFileBytes(path("plain"), "x"));
    // A path below a regular file cannot be created.
    const QString underFile = path("plain/p.prt");
    EXPECT_EQ(errorOf([&] { replaceFileContents(underFile, "a"); }),
              QStringLiteral("Unable to create file \"%1\"").arg(underFile));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prt"));
    EXPECT_EQ(errorOf([&] { replaceFileContents(path("folder.prt"), "a"); }),
              QStringLiteral("Unable to create file \"%1\"").arg(path("folder.prt")));
    // The refused folder is neither removed nor replaced by a file.
    EXPECT_TRUE(QFileInfo(path("folder.prt")).isDir());
    EXPECT_EQ(errorOf([&] { replaceFileContents(QString(), "a"); }), QStringLiteral("Unable to create file \"\""));
    EXPECT_EQ(entries(), QStringList{"plain"});
}

TEST_F(FileOpsTest, CopyReplacesTheTargetWithTheSourceBytes)
{
    // Each byte is i * 7 truncated to a char, so the 200000 bytes repeat every 256 and include NUL
    // bytes. A copy that stopped at a NUL or changed bytes would not match.
    QByteArray table(200000, '\0');
    for (int i = 0; i < table.size(); ++i)
        table[i] = char(i * 7);
    ASSERT_TRUE(writeFileBytes(path("a.dbf"), table));
    ::chmod(QFile::encodeName(path("a.dbf")).constData(), 0604);
    ASSERT_TRUE(writeFileBytes(path("b.dbf"), "older table"));

    copyFileDurably(path("a.dbf"), path("b.dbf"));

    EXPECT_EQ(readFileBytes(path("b.dbf")), table);
    EXPECT_EQ(readFileBytes(path("a.dbf")), table);
    // The target takes the source's mode 0604.
    EXPECT_EQ(modeOf(path("b.dbf")), mode_t(0604));
    EXPECT_EQ(entries(), (QStringList{"a.dbf", "b.dbf"}));
}

TEST_F(FileOpsTest, FailedCopyIsReportedAndLeavesTheTargetAsItWas)
{
    ASSERT_TRUE(writeFileBytes(path("a.dbf"), QByteArray(4096, 'a')));
    ASSERT_TRUE(writeFileBytes(path("b.dbf"), "older table"));

    // A missing source gives the open error, and it names the source.
    EXPECT_EQ(errorOf([&] { copyFileDurably(path("missing.dbf"), path("b.dbf")); }),
              QStringLiteral("Unable to open file \"%1\"").arg(path("missing.dbf")));
    EXPECT_EQ(errorOf([&] { copyFileDurably(path("a.dbf"), path("a.dbf/x.dbf")); }),
              QStringLiteral("Unable to create file \"%1\"").arg(path("a.dbf/x.dbf")));
    {
        // The 4096-byte source cannot fit under the 100-byte limit. The target must still hold its
        // 11 old bytes afterwards.
        FileSizeLimit limit(100);
        EXPECT_EQ(errorOf([&] { copyFileDurably(path("a.dbf"), path("b.dbf")); }),
                  QStringLiteral("Unable to create file \"%1\"").arg(path("b.dbf")));
    }
    EXPECT_EQ(readFileBytes(path("b.dbf")), QByteArray("older table"));
    EXPECT_EQ(entries(), (QStringList{"a.dbf", "b.dbf"}));
}

TEST_F(FileOpsTest, SameFileMeansOneExistingFile)
{
    ASSERT_TRUE(writeFileBytes(path("a.dbf"), "a"));
    ASSERT_TRUE(writeFileBytes(path("b.dbf"), "a"));
    // hard.dbf is a second name for the same file, while soft.dbf is a symbolic link to it. Both
    // must count as the same file as a.dbf.
    ASSERT_EQ(::link(QFile::encodeName(path("a.dbf")).constData(), QFile::encodeName(path("hard.dbf")).constData()), 0);
    ASSERT_TRUE(QFile::link(path("a.dbf"), path("soft.dbf")));

    EXPECT_TRUE(sameExistingFile(path("a.dbf"), path("a.dbf")));
    EXPECT_TRUE(sameExistingFile(path("a.dbf"), path("hard.dbf")));
    EXPECT_TRUE(sameExistingFile(path("soft.dbf"), path("a.dbf")));
    EXPECT_TRUE(sameExistingFile(path("a.dbf"), dir.path() + "/./a.dbf"));
    EXPECT_FALSE(sameExistingFile(path("a.dbf"), path("b.dbf")));
    // Equal paths are not enough: a path that names no existing file, including the empty path, is
    // never the same file.
    EXPECT_FALSE(sameExistingFile(path("missing.dbf"), path("missing.dbf")));
    EXPECT_FALSE(sameExistingFile(QString(), QString()));
}

} // namespace
