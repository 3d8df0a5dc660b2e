// The installed program started as users start it, in real processes: twice on one
// program folder, by its bare name through PATH, and from a folder whose name is
// not valid text.
#include "install_fixture.h"
#include "common/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using install_testing::installInto;
using install_testing::waitUntilRunning;
using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

class ProgramStartTest : public install_testing::InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        prefix = pathBelowRoot("Program Folder");
        const auto installed = installInto(prefix);
        ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
        ASSERT_TRUE(writeFileBytes(prefix + "/default.prt", "[Portfolio]\nTitle=Installed\nPeriod=37\nView=0\n"));
        elsewhere = pathBelowRoot("elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
    }

    // Starts `program` offscreen in the folder `elsewhere` with the given PATH.
    void start(QProcess& process, const QString& program, const QStringList& arguments = {},
               const QString& searchPath = QString()) const
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LC_ALL", "C.UTF-8");
        if (!searchPath.isEmpty())
            environment.insert("PATH", searchPath);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(elsewhere);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
    }

    // Ends a running program with a termination request, which saves its portfolio.
    static void endAndSave(QProcess& process)
    {
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    }

    bool elsewhereIsEmpty() const
    {
        return QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QString prefix;
    QString elsewhere;
};

} // namespace

TEST_F(ProgramStartTest, ASecondStartOnTheSameFolderBringsTheFirstToTheFrontAndEnds)
{
    QProcess first;
    start(first, prefix + "/quillon");
    ASSERT_TRUE(waitUntilRunning(first)) << first.readAll().toStdString();
    const QByteArray portfolio = readFileBytes(prefix + "/default.prt");
    const QByteArray table = readFileBytes(prefix + "/default.dbf");
    const QFileInfo tableBefore(prefix + "/default.dbf");

    // The second start goes through another spelling of the same folder.
    QProcess second;
    start(second, prefix + "/../Program Folder/./quillon");
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second start kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Its message carries the first process's answer, sent once its window was raised.
    const QString said = QString::fromLocal8Bit(second.readAll());
    EXPECT_TRUE(said.contains("already open on " + prefix + "/; its window is now in front.")) << said.toStdString();

    // The second wrote nothing; the first still runs and saves as usual.
    EXPECT_EQ(readFileBytes(prefix + "/default.prt"), portfolio);
    EXPECT_EQ(readFileBytes(prefix + "/default.dbf"), table);
    EXPECT_EQ(QFileInfo(prefix + "/default.dbf").lastModified(), tableBefore.lastModified());
    EXPECT_EQ(first.state(), QProcess::Running);
    endAndSave(first);
    EXPECT_TRUE(QString::fromUtf8(readFileBytes(prefix + "/default.prt")).contains("\nDate="));

    // Once the first has ended, a start on the folder opens it again.
    QProcess third;
    start(third, prefix + "/quillon");
    ASSERT_TRUE(waitUntilRunning(third)) << third.readAll().toStdString();
    endAndSave(third);
}

TEST_F(ProgramStartTest, StartsOnDifferentFoldersRunSideBySide)
{
    const QString other = pathBelowRoot("Other Folder");
    ASSERT_EQ(installInto(other).exitCode, 0);
    QProcess first, second;
    start(first, prefix + "/quillon");
    start(second, other + "/quillon");
    ASSERT_TRUE(waitUntilRunning(first)) << first.readAll().toStdString();
    ASSERT_TRUE(waitUntilRunning(second)) << second.readAll().toStdString();
    endAndSave(first);
    endAndSave(second);
}

TEST_F(ProgramStartTest, StartedByItsBareNameItFindsItsFolderThroughPath)
{
    // A shell starts it by the name alone, with the zeroth argument as typed; the
    // working directory holds nothing of it.
    QProcess process;
    const QString searchPath = pathBelowRoot("empty-bin") + ":" + prefix + ":/usr/bin:/bin";
    start(process, "/bin/sh", {"-c", "exec quillon"}, searchPath);
    ASSERT_TRUE(waitUntilRunning(process)) << process.readAll().toStdString();
    endAndSave(process);

    const QString saved = QString::fromUtf8(readFileBytes(prefix + "/default.prt"));
    EXPECT_TRUE(saved.contains("Title=Installed\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Period=37\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nDate=")) << saved.toStdString();
    EXPECT_TRUE(elsewhereIsEmpty()) << "a stray portfolio in the working directory";
}

TEST_F(ProgramStartTest, AFolderWithALatin1NameIsRefusedAtStartAndNothingIsWritten)
{
    // The installed folder renamed to "café" in Latin-1 bytes, which are not UTF-8.
    const QString root = QFileInfo(prefix).absolutePath();
    const QByteArray latin1 = QFile::encodeName(root) + "/caf\xe9";
    ASSERT_EQ(::rename(QFile::encodeName(prefix).constData(), latin1.constData()), 0) << std::strerror(errno);
    // The temporary folder's clean-up cannot name the folder, so it gets its name back.
    const struct Rename {
        QByteArray from, to;
        ~Rename() { ::rename(from.constData(), to.constData()); }
    } renameBack{latin1, QFile::encodeName(prefix)};
    // A new file in the folder changes its time; a write to a file changes the file's.
    const auto modified = [](const QByteArray& path) {
        struct stat info {};
        return ::stat(path.constData(), &info) == 0 ? std::make_pair(info.st_mtim.tv_sec, info.st_mtim.tv_nsec)
                                                    : std::make_pair(time_t(-1), long(-1));
    };
    const QByteArray watched[] = {latin1, latin1 + "/default.prt", latin1 + "/default.dbf"};
    std::vector<std::pair<time_t, long>> before;
    for (const QByteArray& path : watched)
        before.push_back(modified(path));
    ASSERT_NE(before[1].first, time_t(-1));

    // The program is started by its full path in bytes, through a shell script.
    const QString script = pathBelowRoot("start.sh");
    ASSERT_TRUE(writeFileBytes(script, "exec '" + latin1 + "/quillon'\n"));
    QProcess process;
    start(process, "/bin/sh", {script});
    ASSERT_TRUE(process.waitForStarted(30000));
    QString said;
    for (int i = 0; i < 600 && !said.contains(" and start it again.") && process.state() == QProcess::Running; ++i) {
        process.waitForReadyRead(100);
        said += QString::fromLocal8Bit(process.readAll());
    }
    EXPECT_TRUE(said.contains(QStringLiteral("Quillon cannot use the folder ") + root
                              + QStringLiteral("/caf\\xE9/ because its name is not valid UTF-8 text.")))
        << said.toStdString();
    // The message box waits for the user; the program made no window of its own.
    EXPECT_FALSE(install_testing::catchesSignal(process.processId(), SIGTERM));
    process.kill();
    process.waitForFinished();

    // Nothing was written: not in the folder, not in the working directory, not in /.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(modified(watched[i]), before[i]) << watched[i].toStdString();
    EXPECT_TRUE(elsewhereIsEmpty());
    EXPECT_FALSE(QFileInfo::exists("/default.prt"));
}
