// Termination signals arrive as one Qt signal each, from the event loop, and the
// handlers in place before are back once the object is gone.
#include "session/termination_requests.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>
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
