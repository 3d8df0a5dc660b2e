#include "session/termination_requests.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// Write end of the pipe, used from the signal handler; -1 while no instance lives.
volatile std::sig_atomic_t g_writeEnd = -1;

extern "C" void forwardSignal(int signalNumber)
{
    // Only async-signal-safe calls here: one byte naming the signal, errno kept.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_writeEnd >= 0) {
        [[maybe_unused]] const auto written = ::write(g_writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}
} // namespace

const int TerminationRequests::handledSignals[3] = {SIGTERM, SIGHUP, SIGINT};

struct TerminationRequests::Handlers {
    int readEnd = -1;
    int writeEnd = -1;
    std::array<struct sigaction, 3> previous {};
    std::size_t installed = 0;

    ~Handlers()
    {
        for (std::size_t i = installed; i > 0; --i)
            ::sigaction(handledSignals[i - 1], &previous[i - 1], nullptr);
        if (writeEnd >= 0 && g_writeEnd == writeEnd)
            g_writeEnd = -1;
        closeQuietly(writeEnd);
        closeQuietly(readEnd);
    }
};

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent), m_handlers(std::make_unique<Handlers>())
{
    if (g_writeEnd >= 0)
        throw std::logic_error("Termination requests are already handled by another object.");
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error(std::string("Cannot create the termination request pipe: ") + std::strerror(errno));
    m_handlers->readEnd = ends[0];
    m_handlers->writeEnd = ends[1];
    g_writeEnd = ends[1];

    m_notifier = std::make_unique<QSocketNotifier>(m_handlers->readEnd, QSocketNotifier::Read);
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
        const ssize_t got = ::read(m_handlers->readEnd, bytes, sizeof bytes);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            emit requested(bytes[i]);
    }
    m_notifier->setEnabled(true);
}
