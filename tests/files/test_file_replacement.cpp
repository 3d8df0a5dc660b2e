// Atomic replacement, staged files, durable copies, our temporary files and the
// same-file test.
#include "common/file_size_limit.h"
#include "common/test_support.h"
#include "files/file_error.h"
#include "files/file_queries.h"
#include "files/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// Fixture that gives each test its own temporary folder, so the folder listings in the checks hold
// only what that test made.
class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Files, Hidden and System together list regular files, symbolic links, FIFOs and dot-files
    // but no folders, so a temporary file left behind shows up here while folders made by a test
    // never do.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Masks with 07777 so that only the permission, setuid, setgid and sticky bits are compared
    // and the file-type bits are dropped; a regular file chmod-ed to 0640 then compares equal to
    // 0640.
    static mode_t modeOf(const QString& p)
    {
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 07777;
    }
    // Sets the time of the last change `secondsAgo` into the past.
    static void age(const QString& p, int secondsAgo)
    {
        // Sets access and modification time to the same whole second, with nanoseconds 0; for
        // example, 3600 moves both an hour back.
        const timespec when{::time(nullptr) - secondsAgo, 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0), 0);
    }

    QTemporaryDir dir;
};

// Turns a FileError into its message and a normal return into a marker string, so a call that
// fails to throw shows up as a mismatch in the EXPECT; other exception types pass through and fail
// the test.
template <typename F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const files::FileError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The expected text when the new file cannot be made; it carries no reason, whether the cause is a
// full disk, a folder in the way or a path below a plain file.
QString createError(const QString& path)
{
    return QStringLiteral("Unable to create file \"%1\"").arg(path);
}

TEST_F(FileReplacementTest, ReplacementKeepsModeAndLinksAndLeavesNoTemporaryFile)
{
    const QString real = path("real.prt");
    ASSERT_TRUE(writeFileBytes(real, "old"));
    ::chmod(QFile::encodeName(real).constData(), 0640);
    // link.prt is a symbolic link to real.prt, so the replacement below has to write through the
    // link to its target and not swap the link for a plain file.
    ASSERT_TRUE(QFile::link(real, path("link.prt")));

    files::replaceFileContents(path("link.prt"), "new content");

    EXPECT_EQ(readFileBytes(real), QByteArray("new content"));
    EXPECT_TRUE(QFileInfo(path("link.prt")).isSymLink());
    EXPECT_EQ(modeOf(real), mode_t(0640));
    // Only the link and its target remain, so the temporary file used for the write was renamed
    // into place and not left behind.
    EXPECT_EQ(entries(), (QStringList{"link.prt", "real.prt"}));
}

TEST_F(FileReplacementTest, FailedReplacementLeavesTheOldFileWhole)
{
    const QString file = path("p.prt");
    const QByteArray old = "[Portfolio]\nTitle=kept\n";
    ASSERT_TRUE(writeFileBytes(file, old));
    {
        FileSizeLimit limit(64); // the disk "fills up" in the middle of the write
        // Under a 64-byte limit the 4096-byte write fails part way, and the call reports it as a
        // create error.
        EXPECT_EQ(errorOf([&] { files::replaceFileContents(file, QByteArray(4096, 'x')); }), createError(file));
    }
    EXPECT_EQ(readFileBytes(file), old);
    // The old bytes and a single entry show that the half-written temporary file was removed and
    // the target never touched.
    EXPECT_EQ(entries(), QStringList{"p.prt"});
}

TEST_F(FileReplacementTest, ReplacementRefusesUnwritablePlacesAndFolders)
{
    ASSERT_TRUE(writeFileBytes(path("plain"), "x"));
    // "plain" is a regular file, so no file can be created below it.
    const QString underFile = path("plain/p.prt");
    EXPECT_EQ(errorOf([&] { files::replaceFileContents(underFile, "a"); }), createError(underFile));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prt"));
    // A folder at the target path is refused and stays a folder instead of being replaced.
    EXPECT_EQ(errorOf([&] { files::replaceFileContents(path("folder.prt"), "a"); }), createError(path("folder.prt")));
    EXPECT_TRUE(QFileInfo(path("folder.prt")).isDir());
    // An empty path gives the same message with empty quotes.
    EXPECT_EQ(errorOf([&] { files::replaceFileContents(QString(), "a"); }), createError(QString()));
    // After all three refusals only "plain" is listed: no temporary files were left behind.
    EXPECT_EQ(entries(), QStringList{"plain"});
}

TEST_F(FileReplacementTest, AStagedFileIsHiddenAndRecognisableUntilCommitted)
{
    const QString file = path("p.prt");
    ASSERT_TRUE(writeFileBytes(file, "old"));
    {
        // Construction writes the new bytes to a temporary file beside the target; the target
        // changes only when commit() runs.
        files::StagedFile staged(file, "new");
        EXPECT_EQ(readFileBytes(file), QByteArray("old")); // not in place yet
        const QStringList names = entries();
        ASSERT_EQ(names.size(), 2);
        // While the file is staged there are exactly two entries, and the one that is not the
        // target is the temporary file.
        const QString temporary = names.at(0) == "p.prt" ? names.at(1) : names.at(0);
        // The temporary file's name is the target's name, hidden behind a leading dot and followed
        // by a fixed marker, and isTemporaryFileName accepts it.
        EXPECT_TRUE(temporary.startsWith(".p.prt.quillon-tmp-")) << temporary.toStdString();
        EXPECT_TRUE(files::isTemporaryFileName(temporary));
        EXPECT_EQ(readFileBytes(path(temporary)), QByteArray("new"));
        staged.commit();
        EXPECT_EQ(readFileBytes(file), QByteArray("new"));
    }
    {
        // Destroyed without commit(), the staged file discards its temporary file; the checks
        // after the block show the target keeps "new" and no extra entry remains.
        files::StagedFile abandoned(file, "never"); // an error elsewhere drops it
    }
    EXPECT_EQ(readFileBytes(file), QByteArray("new"));
    EXPECT_EQ(entries(), QStringList{"p.prt"});
}

TEST_F(FileReplacementTest, CopyReplacesTheTargetWithTheSourceBytes)
{
    // 200000 bytes of i*7 cut to a char: every byte value appears, zero bytes included, so a copy
    // that stops at a NUL or drops part of the data would not match.
    QByteArray table(200000, '\0');
    for (int i = 0; i < table.size(); ++i)
        table[i] = char(i * 7);
    ASSERT_TRUE(writeFileBytes(path("a.dbf"), table));
    ::chmod(QFile::encodeName(path("a.dbf")).constData(), 0604);
    ASSERT_TRUE(writeFileBytes(path("b.dbf"), "older table"));

    // copyOf stages the source bytes for the target, and commit() puts them in place.
    files::StagedFile::copyOf(path("a.dbf"), path("b.dbf")).commit();

    EXPECT_EQ(readFileBytes(path("b.dbf")), table);
    EXPECT_EQ(readFileBytes(path("a.dbf")), table);
    // The target takes the source's mode 0604; it does not keep the mode of the file it replaces.
    EXPECT_EQ(modeOf(path("b.dbf")), mode_t(0604));
    EXPECT_EQ(entries(), (QStringList{"a.dbf", "b.dbf"}));
}

TEST_F(FileReplacementTest, FailedCopyIsReportedWithItsReasonAndLeavesTheTargetAsItWas)
{
    ASSERT_TRUE(writeFileBytes(path("a.dbf"), QByteArray(4096, 'a')));
    ASSERT_TRUE(writeFileBytes(path("b.dbf"), "older table"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dbf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.dbf")).constData(), 0600), 0);

    // When the source cannot be opened, the message names the source and gives the system reason;
    // a missing file gives the ENOENT text.
    EXPECT_EQ(errorOf([&] { files::StagedFile::copyOf(path("missing.dbf"), path("b.dbf")).commit(); }),
              files::unableToOpenMessage(path("missing.dbf"), files::systemErrorText(ENOENT)));
    EXPECT_EQ(errorOf([&] { files::StagedFile::copyOf(path("folder.dbf"), path("b.dbf")).commit(); }),
              files::unableToOpenMessage(path("folder.dbf"), files::systemErrorText(EISDIR)));
    // A FIFO is refused by its type, with a reason of its own rather than a system error text.
    EXPECT_EQ(errorOf([&] { files::StagedFile::copyOf(path("pipe.dbf"), path("b.dbf")).commit(); }), // must not block
              files::unableToOpenMessage(path("pipe.dbf"), QStringLiteral("not a regular file")));
    // A target below the regular file a.dbf, and a target that is a folder, both fail with the
    // create message for the target.
    EXPECT_EQ(errorOf([&] { files::StagedFile::copyOf(path("a.dbf"), path("a.dbf/x.dbf")).commit(); }),
              createError(path("a.dbf/x.dbf")));
    EXPECT_EQ(errorOf([&] { files::StagedFile::copyOf(path("a.dbf"), path("folder.dbf")).commit(); }),
              createError(path("folder.dbf")));
    {
        // The 100-byte limit is below the 4096 bytes of a.dbf, so writing the staged copy fails
        // part way.
        FileSizeLimit limit(100);
        EXPECT_EQ(errorOf([&] { files::StagedFile::copyOf(path("a.dbf"), path("b.dbf")).commit(); }), createError(path("b.dbf")));
    }
    EXPECT_EQ(readFileBytes(path("b.dbf")), QByteArray("older table"));
    // After all six failures b.dbf keeps its bytes and no temporary file is left; folder.dbf is
    // absent only because entries() omits folders.
    EXPECT_EQ(entries(), (QStringList{"a.dbf", "b.dbf", "pipe.dbf"}));
}

TEST_F(FileReplacementTest, StaleTemporaryFilesOfOursAreRemovedAndNothingElse)
{
    // Both of these are hidden and end in the marker plus exactly six letters or digits, which is
    // the pattern removal looks for.
    const QStringList ours = {".p.prt.quillon-tmp-a1B2c3", ".default.dbf.quillon-tmp-ZZZZZZ"};
    const QStringList others = {
        "p.prt",
        ".p.prt.quillon-tmp-abc",      // not six letters or digits
        ".p.prt.quillon-tmp-abcdefg",  // seven
        "p.prt.quillon-tmp-abcdef",    // not hidden
        ".p.prt.tmp",                  // someone else's
        ".hidden",
    };
    for (const QString& name : ours + others) {
        ASSERT_TRUE(writeFileBytes(path(name), "x"));
        // An hour in the past, these files are older than the default minimum age, as the count of
        // 2 below shows.
        age(path(name), 3600);
    }
    // Not aged, so under the default minimum age the fresh file is kept.
    const QString fresh = ".fresh.prt.quillon-tmp-abcdef"; // a write under way elsewhere
    ASSERT_TRUE(writeFileBytes(path(fresh), "x"));
    // A folder and a symbolic link whose names fit the pattern are both left alone, and the link's
    // target keeps its bytes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(".folder.quillon-tmp-abcdef"));
    ASSERT_TRUE(writeFileBytes(path("target"), "kept"));
    ASSERT_TRUE(QFile::link(path("target"), path(".link.quillon-tmp-abcdef")));

    // Only the two aged regular files of ours are counted and removed.
    EXPECT_EQ(files::removeStaleTemporaryFiles(dir.path()), 2);

    QStringList expected = others + QStringList{fresh, "target", ".link.quillon-tmp-abcdef"};
    expected.sort();
    QStringList left = entries();
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo(path(".folder.quillon-tmp-abcdef")).isDir());
    EXPECT_EQ(readFileBytes(path("target")), QByteArray("kept"));
    // With no minimum age, the fresh one goes too.
    EXPECT_EQ(files::removeStaleTemporaryFiles(dir.path(), std::chrono::seconds(0)), 1);
    // A missing folder or an empty path gives 0 instead of throwing.
    EXPECT_EQ(files::removeStaleTemporaryFiles(path("missing")), 0);
    EXPECT_EQ(files::removeStaleTemporaryFiles(QString()), 0);
}

// Paths are the same file when they lead to one existing file, whether through a hard link, a
// symbolic link or a "." component. Two files with equal bytes are not the same file, and neither
// are two equal paths to a missing file.
TEST_F(FileReplacementTest, SameFileMeansOneExistingFile)
{
    ASSERT_TRUE(writeFileBytes(path("a.dbf"), "a"));
    ASSERT_TRUE(writeFileBytes(path("b.dbf"), "a"));
    ASSERT_EQ(::link(QFile::encodeName(path("a.dbf")).constData(), QFile::encodeName(path("hard.dbf")).constData()), 0);
    ASSERT_TRUE(QFile::link(path("a.dbf"), path("soft.dbf")));

    EXPECT_TRUE(files::sameExistingFile(path("a.dbf"), path("a.dbf")));
    EXPECT_TRUE(files::sameExistingFile(path("a.dbf"), path("hard.dbf")));
    EXPECT_TRUE(files::sameExistingFile(path("soft.dbf"), path("a.dbf")));
    EXPECT_TRUE(files::sameExistingFile(path("a.dbf"), dir.path() + "/./a.dbf"));
    EXPECT_FALSE(files::sameExistingFile(path("a.dbf"), path("b.dbf")));
    EXPECT_FALSE(files::sameExistingFile(path("missing.dbf"), path("missing.dbf")));
    EXPECT_FALSE(files::sameExistingFile(QString(), QString()));
    EXPECT_TRUE(files::pathExists(path("soft.dbf")));
    EXPECT_FALSE(files::pathExists(path("missing.dbf")));
    EXPECT_FALSE(files::pathExists(QString()));
}

} // namespace
