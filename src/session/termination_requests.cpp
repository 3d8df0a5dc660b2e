#include "session/termination_requests.h"

#include "files/descriptor.h"

#include <QSocketNotifier>

#include <array>
#include <thread>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Write ends of the pipes to the event loop and to the watchdog, used from the signal
// handler; -1 while no instance lives.
volatile std::sig_atomic_t g_writeEnd = -1;
volatile std::sig_atomic_t g_watchdogEnd = -1;

// What the watchdog reads to stop: no signal has the number 0.
constexpr unsigned char kStopWatchdog = 0;

extern "C" void forwardSignal(int signalNumber)
{
    // Only async-signal-safe calls here: one byte naming the signal, errno kept.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_writeEnd >= 0) {
        [[maybe_unused]] const auto written = ::write(g_writeEnd, &byte, 1);
    }
    if (g_watchdogEnd >= 0) {
        [[maybe_unused]] const auto written = ::write(g_watchdogEnd, &byte, 1);
    }
    errno = savedErrno;
}

// Waits up to `timeout` (forever when negative) for a byte on `fd`; -1 on timeout.
int nextByte(int fd, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int wait = -1;
        if (timeout.count() >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                   std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return -1;
            wait = static_cast<int>(left.count());
        }
        struct pollfd ready {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return -1;
        unsigned char byte = 0;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got == 1)
            return byte;
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return kStopWatchdog; // the pipe is gone: nothing left to watch
    }
}

// Ends the process by `signalNumber`'s default action, as if nothing handled it.
[[noreturn]] void endBySignal(int signalNumber)
{
    ::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signalNumber);
    // The signal ends the process from another thread; should it be blocked there.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::_exit(128 + signalNumber);
}

// After a request the program has `grace` to end by itself (further requests give it
// no more time); then the watchdog ends it.
void watchRequests(int fd, std::chrono::milliseconds grace)
{
    const int first = nextByte(fd, std::chrono::milliseconds(-1));
    if (first <= kStopWatchdog)
        return;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            endBySignal(first);
        if (nextByte(fd, left) == kStopWatchdog)
            return;
    }
}
} // namespace

const int TerminationRequests::handledSignals[3] = {SIGTERM, SIGHUP, SIGINT};

struct TerminationRequests::Handlers {
    // Closed after the body below has stopped the watchdog.
    files::Descriptor readEnd;
    files::Descriptor writeEnd;
    files::Descriptor watchdogRead;
    files::Descriptor watchdogWrite;
    std::thread watchdog;
    std::array<struct sigaction, 3> previous {};
    std::size_t installed = 0;

    ~Handlers()
    {
        for (std::size_t i = installed; i > 0; --i)
            ::sigaction(handledSignals[i - 1], &previous[i - 1], nullptr);
        if (writeEnd.valid() && g_writeEnd == writeEnd.get())
            g_writeEnd = -1;
        if (watchdogWrite.valid() && g_watchdogEnd == watchdogWrite.get())
            g_watchdogEnd = -1;
        if (watchdog.joinable()) {
            const unsigned char stop = kStopWatchdog;
            [[maybe_unused]] const auto written = ::write(watchdogWrite.get(), &stop, 1);
            watchdog.join();
        }
    }
};

TerminationRequests::TerminationRequests(QObject* parent, std::chrono::milliseconds grace)
    : QObject(parent), m_handlers(std::make_unique<Handlers>())
{
    if (g_writeEnd >= 0)
        throw std::logic_error("Termination requests are already handled by another object.");
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error(std::string("Cannot create the termination request pipe: ") + std::strerror(errno));
    m_handlers->readEnd.adopt(ends[0]);
    m_handlers->writeEnd.adopt(ends[1]);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error(std::string("Cannot create the termination request pipe: ") + std::strerror(errno));
    m_handlers->watchdogRead.adopt(ends[0]);
    m_handlers->watchdogWrite.adopt(ends[1]);
    m_handlers->watchdog = std::thread(watchRequests, m_handlers->watchdogRead.get(), grace);
    g_writeEnd = m_handlers->writeEnd.get();
    g_watchdogEnd = m_handlers->watchdogWrite.get();

    m_notifier = std::make_unique<QSocketNotifier>(m_handlers->readEnd.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationRequests::readPending);

    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : handledSignals) {
        if (::sigaction(signalNumber, &action, &m_handlers->previous[m_handlers->installed]) != 0)
            throw std::runtime_error(std::string("Cannot handle a termination signal: ") + std::strerror(errno));
        ++m_handlers->installed;
    }
}

TerminationRequests::~TerminationRequests() = default;

void TerminationRequests::readPending()
{
    // A receiver may run a nested event loop (a message box); further signals wait
    // in the pipe until it returns instead of re-entering it.
    m_notifier->setEnabled(false);
    unsigned char bytes[16];
    for (;;) {
        const ssize_t got = ::read(m_handlers->readEnd.get(), bytes, sizeof bytes);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            emit requested(bytes[i]);
    }
    m_notifier->setEnabled(true);
}
