#pragma once
// Requests to end the program that come as signals (SIGTERM from the desktop
// session or the system at logout and shutdown, SIGHUP when its terminal goes,
// SIGINT from Ctrl+C), turned into a Qt signal delivered by the event loop, so
// that the program ends the way closing its main window does (which saves the
// portfolio) instead of dying on the spot.
//
// A request always ends the program: when the program has not ended `grace` after
// a request (a window that keeps the event loop busy, a close that waits for an
// answer), a watching thread ends it with the requested signal's own default
// action.
#include <QObject>

#include <chrono>
#include <memory>

class QSocketNotifier;

class TerminationRequests : public QObject {
    Q_OBJECT
public:
    // How long the program has after a request to end by itself.
    static constexpr std::chrono::milliseconds defaultGrace{10000};

    // Installs the signal handlers; only one instance may exist at a time.
    explicit TerminationRequests(QObject* parent = nullptr, std::chrono::milliseconds grace = defaultGrace);
    // Restores the handlers that were in place before.
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;

    // The signals handled.
    static const int handledSignals[3];

signals:
    // Emitted from the event loop once per signal received.
    void requested(int signalNumber);

private:
    void readPending();

    struct Handlers;
    // Declared in this order so that the notifier goes before the pipe it watches.
    std::unique_ptr<Handlers> m_handlers;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
