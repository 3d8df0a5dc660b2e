// Reading only regular files of a bounded size, without blocking.
#include "files/regular_file.h"
#include "common/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using testing_support::writeFileBytes;

namespace {

// Fixture with a fresh temporary folder per test, used for files, links and FIFOs.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString makeFifo(const QString& name) const
    {
        const QString p = path(name);
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        return p;
    }

    QTemporaryDir dir;
};

// The message of the error a read throws, or "(no error)".
template <typename F>
QString errorOf(F&& read)
{
    try {
        read();
    } catch (const files::FileError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The expected message for every refused read: the path in quotes, then the reason after a colon.
QString openError(const QString& path, const QString& reason)
{
    return QStringLiteral("Unable to open file \"%1\": %2").arg(path, reason);
}

// Runs with the effective user id of "nobody" while it lives, so that permissions
// hold for a test process that runs as root.
class EffectiveUserNobody {
public:
    // Only a root process switches its effective user, and m_changed records whether the switch
    // worked, so the destructor restores the saved id only after a real change.
    EffectiveUserNobody() : m_saved(::geteuid())
    {
        if (m_saved == 0)
            m_changed = ::seteuid(65534) == 0;
    }
    EffectiveUserNobody(const EffectiveUserNobody&) = delete;
    EffectiveUserNobody& operator=(const EffectiveUserNobody&) = delete;
    ~EffectiveUserNobody()
    {
        if (m_changed)
            [[maybe_unused]] const int restored = ::seteuid(m_saved);
    }
    // True when permissions now apply to this process.
    bool permissionsApply() const { return ::geteuid() != 0; }

private:
    uid_t m_saved;
    bool m_changed = false;
};

TEST_F(RegularFileTest, ReadsARegularFileWhole)
{
    // 300000 bytes of i*13 cut to a char, so a read that is short, reordered or stops at a zero
    // byte does not match.
    QByteArray bytes(300000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13);
    ASSERT_TRUE(writeFileBytes(path("a.bin"), bytes));
    ASSERT_TRUE(writeFileBytes(path("empty"), QByteArray()));

    EXPECT_EQ(files::readRegularFile(path("a.bin"), files::kMiB), bytes);
    EXPECT_EQ(files::readRegularFileIfPresent(path("a.bin"), files::kMiB), bytes);
    // A bound equal to the file size is accepted, so the bound is inclusive.
    EXPECT_EQ(files::readRegularFile(path("a.bin"), bytes.size()), bytes); // exactly at the bound
    // An empty file read with a bound of 0 gives an empty array.
    EXPECT_EQ(files::readRegularFile(path("empty"), 0), QByteArray());
    ASSERT_TRUE(QFile::link(path("a.bin"), path("link")));
    EXPECT_EQ(files::readRegularFile(path("link"), files::kMiB), bytes); // links are followed
}

TEST_F(RegularFileTest, MissingFilesAreNothingOnlyWhenAllowed)
{
    ASSERT_TRUE(writeFileBytes(path("plain"), "x"));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));
    const QString noSuchFile = files::systemErrorText(ENOENT);
    // A missing file, a missing folder on the way and a dangling link all count as absent: the
    // IfPresent form gives nullopt, and the plain form throws with the ENOENT reason.
    for (const QString& missing : {path("missing"), path("no/folder/file"), path("dangling")}) {
        SCOPED_TRACE(missing.toStdString());
        EXPECT_EQ(files::readRegularFileIfPresent(missing, files::kMiB), std::nullopt);
        EXPECT_EQ(errorOf([&] { files::readRegularFile(missing, files::kMiB); }), openError(missing, noSuchFile));
    }
    // A file used as a folder is no file either.
    EXPECT_EQ(files::readRegularFileIfPresent(path("plain/below"), files::kMiB), std::nullopt);
    // A path below a regular file counts as absent for the IfPresent form, yet the plain form
    // reports ENOTDIR and not ENOENT.
    EXPECT_EQ(errorOf([&] { files::readRegularFile(path("plain/below"), files::kMiB); }),
              openError(path("plain/below"), files::systemErrorText(ENOTDIR)));
    EXPECT_EQ(errorOf([&] { files::readRegularFile(QString(), files::kMiB); }), openError(QString(), noSuchFile));
}

TEST_F(RegularFileTest, OnlyRegularFilesAreRead)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString fifo = makeFifo("pipe.prt");
    ASSERT_TRUE(QFile::link(fifo, path("link-to-pipe")));

    struct Case {
        QString path;
        QString reason;
    };
    // These paths exist, so the IfPresent form throws as well. A folder gets the EISDIR system
    // text, while FIFOs and devices get a description of their type. The link to the FIFO is
    // followed and judged by what it points to.
    const Case cases[] = {
        {path("folder"), files::systemErrorText(EISDIR)},
        {fifo, QStringLiteral("not a regular file (a FIFO)")}, // with no writer: must not block
        {path("link-to-pipe"), QStringLiteral("not a regular file (a FIFO)")},
        {QStringLiteral("/dev/zero"), QStringLiteral("not a regular file (a device)")}, // endless
        {QStringLiteral("/dev/null"), QStringLiteral("not a regular file (a device)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(errorOf([&] { files::readRegularFile(c.path, files::kMiB); }), openError(c.path, c.reason));
        EXPECT_EQ(errorOf([&] { files::readRegularFileIfPresent(c.path, files::kMiB); }),
                  openError(c.path, c.reason));
        EXPECT_FALSE(files::isRegularFile(c.path));
    }
    EXPECT_TRUE(QFileInfo(fifo).exists()); // refused, not removed
}

TEST_F(RegularFileTest, FilesBeyondTheBoundAreRefused)
{
    // One byte over a 1000-byte bound is refused, and the message states the bound.
    ASSERT_TRUE(writeFileBytes(path("big"), QByteArray(1001, 'b')));
    EXPECT_EQ(errorOf([&] { files::readRegularFile(path("big"), 1000); }),
              openError(path("big"), QStringLiteral("the file is larger than 1000 bytes")));
    EXPECT_EQ(errorOf([&] { files::readRegularFileIfPresent(path("big"), 1000); }),
              openError(path("big"), QStringLiteral("the file is larger than 1000 bytes")));
    // A sparse file claims its size without using the disk: refused before any read.
    QFile sparse(path("sparse"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // The qint64 keeps the product from overflowing int; resize makes a sparse file with that
    // reported size.
    ASSERT_TRUE(sparse.resize(qint64(4) * 1024 * files::kMiB));
    sparse.close();
    // The expected message gives kPictureMaxBytes as its bound.
    EXPECT_EQ(errorOf([&] { files::readRegularFile(path("sparse"), files::kPictureMaxBytes); }),
              openError(path("sparse"), QStringLiteral("the file is larger than %1 bytes").arg(files::kPictureMaxBytes)));
}

TEST_F(RegularFileTest, FilesThatReportNoSizeAreStillBounded)
{
    // Files under /proc are regular but report a size of 0; their content comes
    // only by reading, and is held to the bound all the same.
    const QString status = QStringLiteral("/proc/self/status");
    if (!QFileInfo::exists(status))
        GTEST_SKIP() << "no /proc";
    // The file reports a size of 0, yet the whole content is returned, which shows the read goes
    // on until end of file instead of trusting the reported size.
    const QByteArray whole = files::readRegularFile(status, files::kMiB);
    EXPECT_TRUE(whole.startsWith("Name:"));
    EXPECT_GT(whole.size(), 64);
    // The real content is longer than 16 bytes, so the bound is applied to the bytes actually
    // read.
    EXPECT_EQ(errorOf([&] { files::readRegularFile(status, 16); }),
              openError(status, QStringLiteral("the file is larger than 16 bytes")));
}

TEST_F(RegularFileTest, AnUnreadableFileGivesTheReason)
{
    ASSERT_TRUE(writeFileBytes(path("secret"), "x"));
    // The folder is made readable and searchable by others so only the file's own mode 0 blocks
    // the open.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("secret")).constData(), 0), 0);
    // Declared before the reads so they run as the switched user; it restores the effective user
    // when the test ends, skip included.
    const EffectiveUserNobody nobody;
    // A root process whose switch failed still ignores permissions, so the test is skipped and not
    // failed.
    if (!nobody.permissionsApply())
        GTEST_SKIP() << "permissions do not apply to this process";
    const QString denied = files::systemErrorText(EACCES);
    // A file that exists but is denied is not absent, so both forms throw with the EACCES text.
    EXPECT_EQ(errorOf([&] { files::readRegularFile(path("secret"), files::kMiB); }), openError(path("secret"), denied));
    EXPECT_EQ(errorOf([&] { files::readRegularFileIfPresent(path("secret"), files::kMiB); }),
              openError(path("secret"), denied));
}

} // namespace
