// One process per program folder: the first claims it, a later claim on the same
// folder asks the first to come to the front, a socket left by a dead process is
// taken over, and a holder that does not answer ends the later start all the same.
#include "session/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.path() + "/";
        other = m_dir.path() + "/other/";
        ASSERT_TRUE(QDir().mkpath(other));
    }

    // A claim as another process makes it: from a thread of its own, with only
    // blocking waits, while this thread runs the event loop (or not) for the holder.
    static std::future<SingleInstance::Claim> claimElsewhere(const QString& folder, int timeoutMs = 5000)
    {
        return std::async(std::launch::async, [folder, timeoutMs] {
            SingleInstance later(folder);
            return later.claim(timeoutMs);
        });
    }

    static SingleInstance::Claim awaitWithEvents(std::future<SingleInstance::Claim>& claim)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
        return claim.get();
    }

    QString linkPath() const { return m_dir.path() + "/link"; }

    QString folder;
    QString other;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SingleInstanceTest, TheNameIsTheSameForEverySpellingOfOneFolder)
{
    ASSERT_TRUE(QFile::link(folder, linkPath()));
    const QString name = SingleInstance::serverName(folder);
    for (const QString& spelling : {folder.chopped(1), folder + "other/..", folder + "./", linkPath()})
        EXPECT_EQ(SingleInstance::serverName(spelling), name) << spelling.toStdString();
    EXPECT_NE(SingleInstance::serverName(other), name);
    // Local socket paths are short; the name goes below the temporary folder.
    EXPECT_LE(name.size(), 40);
}

TEST_F(SingleInstanceTest, ALaterClaimBringsTheHolderToTheFront)
{
    SingleInstance holder(folder);
    ASSERT_EQ(holder.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy fronts(&holder, &SingleInstance::frontRequested);

    auto later = claimElsewhere(folder);
    EXPECT_EQ(awaitWithEvents(later), SingleInstance::Claim::FrontRaised);
    EXPECT_EQ(fronts.count(), 1);

    // Again, and from a folder spelt differently.
    auto again = claimElsewhere(folder + "other/../");
    EXPECT_EQ(awaitWithEvents(again), SingleInstance::Claim::FrontRaised);
    EXPECT_EQ(fronts.count(), 2);
}

TEST_F(SingleInstanceTest, FoldersAreClaimedEachOnTheirOwn)
{
    SingleInstance first(folder);
    SingleInstance second(other);
    EXPECT_EQ(first.claim(), SingleInstance::Claim::Claimed);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::Claimed);
}

TEST_F(SingleInstanceTest, TheFolderIsFreeAgainOnceTheHolderHasGone)
{
    {
        SingleInstance holder(folder);
        ASSERT_EQ(holder.claim(), SingleInstance::Claim::Claimed);
    }
    SingleInstance next(folder);
    EXPECT_EQ(next.claim(), SingleInstance::Claim::Claimed);
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadHolderIsTakenOver)
{
    // A socket file that nobody listens on, as a killed holder leaves it.
    const QByteArray path = QFile::encodeName(QDir::temp().filePath(SingleInstance::serverName(folder)));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QFile::decodeName(path)));

    SingleInstance holder(folder);
    ASSERT_EQ(holder.claim(), SingleInstance::Claim::Claimed);
    auto later = claimElsewhere(folder);
    EXPECT_EQ(awaitWithEvents(later), SingleInstance::Claim::FrontRaised);
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerStillEndsTheLaterStart)
{
    // Listening, but this thread runs no event loop while the later claim waits.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(SingleInstance::serverName(folder)));
    auto later = claimElsewhere(folder, 300);
    EXPECT_EQ(later.get(), SingleInstance::Claim::HeldBusy);
}
