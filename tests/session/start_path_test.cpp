// The start path as a shell finds it, the folder part of it, and folder names that
// do not survive the system's file name encoding.
#include "session/start_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

namespace {

// Builds four entries named quillon under a temporary folder, each of a different kind, so the
// PATH search can be made to skip or take each one. root keeps that folder in the file name
// encoding because the cases join it into byte strings.
class StartPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = QFile::encodeName(m_dir.path());
        // notexec/quillon is not executable, dir/quillon is a folder, bin/quillon and
        // later/quillon are programs.
        makeFile("notexec/quillon", QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("dir/quillon")));
        makeFile("bin/quillon", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        makeFile("later/quillon", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Creates the parent folders first, then writes a script line and sets permissions only after
    // closing. An ASSERT inside this void helper returns only from the helper, so SetUp carries on
    // after a failure here.
    void makeFile(const QString& relative, QFile::Permissions permissions)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_dir.filePath(relative)).path()));
        QFile file(m_dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    QByteArray root;

private:
    QTemporaryDir m_dir;
};

} // namespace

// A bare name is searched for in PATH order, and entries that are not executable or are folders
// are passed over. An empty result means nothing was found or PATH is empty. Any slash or
// backslash makes the start path count as having a folder part, so it is returned unchanged.
TEST_F(StartPathTest, ABareNameIsLookedUpInPathAsAShellDoes)
{
    struct Case {
        const char* what;
        QByteArray startPath;
        QByteArray searchPath;
        QByteArray expected;
    };
    const Case cases[] = {
        {"the first program wins", "quillon", root + "/bin:" + root + "/later", root + "/bin/quillon"},
        {"a folder ending in a slash", "quillon", root + "/later/", root + "/later/quillon"},
        {"no execute permission", "quillon", root + "/notexec:" + root + "/later", root + "/later/quillon"},
        {"a folder of that name", "quillon", root + "/dir:" + root + "/bin", root + "/bin/quillon"},
        {"nowhere on PATH", "quillon", root + "/notexec:" + root + "/dir", QByteArray()},
        {"no PATH at all", "quillon", QByteArray(), QByteArray()},
        // A path with a folder part is taken as given, even where PATH has the name.
        {"absolute", "/elsewhere/quillon", root + "/bin", "/elsewhere/quillon"},
        {"relative", "sub/quillon", root + "/bin", "sub/quillon"},
        {"dot", "./quillon", root + "/bin", "./quillon"},
        {"backslash", "sub\\quillon", root + "/bin", "sub\\quillon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startPathAsShellFinds(c.startPath, c.searchPath), c.expected) << c.what;
}

// Both a middle empty entry ("a::b") and a trailing colon stand for the working directory, found
// here as bin/quillon. The result stays relative ("./quillon"), and the working directory is
// restored at the end.
TEST_F(StartPathTest, AnEmptyPathEntryStandsForTheWorkingDirectory)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFile::decodeName(root + "/bin")));
    EXPECT_EQ(startPathAsShellFinds("quillon", root + "/notexec::/nowhere"), QByteArray("./quillon"));
    EXPECT_EQ(startPathAsShellFinds("quillon", root + "/notexec:"), QByteArray("./quillon"));
    // The folder part "./" is appended to the working directory with one joining slash and is not
    // normalized, giving root/bin/./.
    EXPECT_EQ(startFolder("./quillon", root + "/bin"), root + "/bin/./");
    QDir::setCurrent(saved);
}

// Everything up to and including the last slash or backslash is kept, and a relative part is
// prefixed with the working directory and a slash. Bytes that are not text pass through unchanged,
// and a bare name gives the working directory with a trailing slash.
TEST(StartFolder, IsTheFolderPartMadeFull)
{
    struct Case {
        QByteArray startPath;
        QByteArray expected;
    };
    const Case cases[] = {
        {"/a/b/quillon", "/a/b/"},
        {"bin/quillon", "/work/dir/bin/"},
        {"a\\quillon", "/work/dir/a\\"},
        {"/caf\xe9/quillon", "/caf\xe9/"},
        {"quillon", "/work/dir/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startFolder(c.startPath, "/work/dir"), c.expected) << c.startPath.constData();
    // A working directory of "/" is not doubled: bin/quillon gives "/bin/" and not "//bin/".
    EXPECT_EQ(startFolder("bin/quillon", "/"), QByteArray("/bin/"));
}

TEST(FolderNames, Latin1BytesDoNotSurviveAUtf8FileNameEncoding)
{
    // The byte cases below assume one particular locale file name encoding, so under any other the
    // test is skipped with the codec's name.
    if (QTextCodec::codecForLocale()->mibEnum() != 106)
        GTEST_SKIP() << "the file name encoding here is " << QTextCodec::codecForLocale()->name().constData();
    EXPECT_TRUE(fileNameSurvivesAsText("/tmp/plain/"));
    EXPECT_TRUE(fileNameSurvivesAsText("/tmp/caf\xc3\xa9/"));
    EXPECT_FALSE(fileNameSurvivesAsText("/tmp/caf\xe9/"));
    EXPECT_FALSE(fileNameSurvivesAsText("/tmp/\xc0\xaf/")); // an overlong '/'
}

// Valid UTF-8 is decoded, including the four-byte sequence that lies outside the basic plane. Each
// byte of an overlong, surrogate or cut-short sequence is shown as an uppercase \xHH escape.
TEST(FolderNames, MessagesShowBytesThatAreNoTextAsEscapes)
{
    struct Case {
        QByteArray name;
        QString expected;
    };
    const Case cases[] = {
        {"/tmp/plain/", QStringLiteral("/tmp/plain/")},
        {"/tmp/caf\xc3\xa9/", QStringLiteral("/tmp/caf\u00e9/")},
        {"/tmp/caf\xe9/", QStringLiteral("/tmp/caf\\xE9/")},
        {"\xc0\xaf", QStringLiteral("\\xC0\\xAF")},            // overlong
        {"\xed\xa0\x80", QStringLiteral("\\xED\\xA0\\x80")},    // a surrogate
        {"\xe2\x82", QStringLiteral("\\xE2\\x82")},             // cut short
        {"\xf0\x9f\x98\x80!", QStringLiteral("\U0001F600!")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileNameForMessage(c.name), c.expected) << c.name.toHex().constData();
}
