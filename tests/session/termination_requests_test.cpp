// Termination signals arrive as one Qt signal each, from the event loop, and the
// handlers in place before are back once the object is gone.
#include "session/termination_requests.h"

#include "common/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <cstdio>
#include <stdexcept>

namespace {

volatile std::sig_atomic_t g_recorded = 0;
extern "C" void recordSignal(int signalNumber)
{
    g_recorded = signalNumber;
}

// Puts a recording handler on every handled signal for the test's duration, so a
// fault in the object under test cannot end the test process.
class TerminationRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_recorded = 0;
        for (int i = 0; i < 3; ++i) {
            struct sigaction action {};
            action.sa_handler = recordSignal;
            sigemptyset(&action.sa_mask);
            ASSERT_EQ(::sigaction(TerminationRequests::handledSignals[i], &action, &m_saved[i]), 0);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            ::sigaction(TerminationRequests::handledSignals[i], &m_saved[i], nullptr);
    }

    static void (*currentHandler(int signalNumber))(int)
    {
        struct sigaction now {};
        ::sigaction(signalNumber, nullptr, &now);
        return now.sa_handler;
    }

private:
    struct sigaction m_saved[3] {};
};

} // namespace

TEST_F(TerminationRequestsTest, EachSignalIsDeliveredOnceFromTheEventLoop)
{
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        TerminationRequests requests;
        QSignalSpy spy(&requests, &TerminationRequests::requested);
        ASSERT_EQ(std::raise(signalNumber), 0);
        // Not from inside the signal handler: only once the event loop runs.
        EXPECT_EQ(spy.count(), 0) << signalNumber;
        ASSERT_TRUE(spy.wait(10000)) << signalNumber;
        ASSERT_EQ(spy.count(), 1) << signalNumber;
        EXPECT_EQ(spy.at(0).at(0).toInt(), signalNumber);
        EXPECT_FALSE(spy.wait(50)) << "a second delivery of " << signalNumber;
        EXPECT_EQ(g_recorded, 0) << "the earlier handler ran for " << signalNumber;
    }
}

TEST_F(TerminationRequestsTest, SignalsRaisedTogetherAreAllDelivered)
{
    TerminationRequests requests;
    QSignalSpy spy(&requests, &TerminationRequests::requested);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    while (spy.count() < 2 && spy.wait(10000)) {
    }
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGHUP);
}

TEST_F(TerminationRequestsTest, TheEarlierHandlersAreBackAfterwards)
{
    {
        TerminationRequests requests;
        for (int signalNumber : TerminationRequests::handledSignals)
            EXPECT_NE(currentHandler(signalNumber), &recordSignal) << signalNumber;
    }
    for (int signalNumber : TerminationRequests::handledSignals)
        EXPECT_EQ(currentHandler(signalNumber), &recordSignal) << signalNumber;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(g_recorded, SIGTERM);
}

TEST_F(TerminationRequestsTest, OnlyOneObjectHandlesThemAtATime)
{
    TerminationRequests first;
    EXPECT_THROW(TerminationRequests second, std::logic_error);
    // The refused second object left the first one's handlers in place.
    QSignalSpy spy(&first, &TerminationRequests::requested);
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGINT);
}

// A program whose event loop is held by something that ignores the request (here a
// loop nobody quits, as a window that waits without end) still ends: the test runs
// itself as a child process and sends it real signals.
namespace {

const char* const kChildVariable = "QUILLON_TERMINATION_CHILD";

bool isChild(const char* kind)
{
    return qEnvironmentVariable(kChildVariable) == QLatin1String(kind);
}

// Starts this test program as a child that runs `test` as `kind`; what it wrote
// until it said it was ready.
QByteArray startChild(QProcess& child, const char* kind, const char* test)
{
    return testing_support::startChildTest(child, kChildVariable, QLatin1String(kind),
                                           QStringLiteral("TerminationChild.") + QLatin1String(test));
}

} // namespace

TEST(TerminationChild, IgnoresTheRequestInALoopNobodyQuits)
{
    if (!isChild("held"))
        GTEST_SKIP() << "runs as a child of TerminationRequestsProcess";
    TerminationRequests requests(nullptr, std::chrono::milliseconds(1500));
    QEventLoop held;
    QTimer::singleShot(0, [] { testing_support::sayChildReady(); });
    held.exec();
}

TEST(TerminationChild, QuitsOnTheRequest)
{
    if (!isChild("orderly"))
        GTEST_SKIP() << "runs as a child of TerminationRequestsProcess";
    std::optional<TerminationRequests> requests;
    requests.emplace(nullptr, std::chrono::milliseconds(1500));
    QEventLoop loop;
    QObject::connect(&*requests, &TerminationRequests::requested, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, [] { testing_support::sayChildReady(); });
    loop.exec();
    // The program's end (main returning) takes the requests object away; what runs
    // after that is no longer watched.
    requests.reset();
    QThread::msleep(2000);
    std::puts("child finished its work");
}

TEST(TerminationRequestsProcess, ARequestEndsAProgramWhoseLoopIsHeld)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QProcess child;
        const QByteArray started = startChild(child, "held", "IgnoresTheRequestInALoopNobodyQuits");
        ASSERT_TRUE(started.contains("child ready")) << started.toStdString();
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), signalNumber), 0);
        const bool ended = child.waitForFinished(20000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the request left the process running";
        // After the grace, by the requested signal itself.
        EXPECT_GE(clock.elapsed(), 1400);
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }
}

TEST(TerminationRequestsProcess, AProgramThatEndsByItselfIsNotCutShort)
{
    QProcess child;
    const QByteArray started = startChild(child, "orderly", "QuitsOnTheRequest");
    ASSERT_TRUE(started.contains("child ready")) << started.toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGTERM), 0);
    ASSERT_TRUE(child.waitForFinished(20000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("child finished its work")) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
