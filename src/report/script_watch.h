#pragma once
// Bounds for the script a report runs while it is prepared.
//
// A field whose source begins with "=" is a JavaScript expression that KReport
// evaluates in its QJSEngine, on the GUI thread, for every output of the field. An
// endless loop there would hang the program and an allocation loop would end it. The
// watch runs the preparation under two bounds, checked by a thread of its own:
//  - a stall bound: how long the preparation may go without asking the data source
//    for anything (KReport asks it before every item it outputs, so only a script
//    that does not finish stays silent that long);
//  - a memory bound: how much the process may grow during the preparation while the
//    data source is left alone (a large report grows while it asks for its records).
// When one is passed the watch interrupts the engine (QJSEngine::setInterrupted, which
// may be called from any thread); every further evaluation fails at once, the data
// source reports no more records, and KReport's own question about script errors is
// answered "suppress further messages", so the preparation ends quickly.
//
// The engine exists only inside KReportPreRenderer::generateDocument(). The watch
// finds it through an object it registers as a script object (qjsEngine() of that
// object), looked up on the GUI thread whenever KReport calls the data source. The
// object belongs to the engine and is deleted while the engine shuts down; from then
// on the watch no longer touches the engine.
#include "report/script_bounds.h"

#include <KReportDataSource>

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class KReportPreRenderer;
class QJSEngine;

// The process's resident memory in bytes (0 where it cannot be read).
std::int64_t residentMemoryBytes();

class ScriptWatch : public QObject {
    Q_OBJECT
public:
    enum class Stop { None, Stalled, TooMuchMemory };

    // Registers the watch's script object with `preRenderer` and starts the watching
    // thread. Give KReport wrapSource() of the data source. Make the watch just before
    // generateDocument() and call finish() right after it.
    ScriptWatch(KReportPreRenderer& preRenderer, ScriptBounds bounds);
    ~ScriptWatch() override;
    ScriptWatch(const ScriptWatch&) = delete;
    ScriptWatch& operator=(const ScriptWatch&) = delete;

    // A data source that forwards to `source` and lets the watch see progress. Without
    // a source it walks one record without columns, as KReport does then.
    std::unique_ptr<KReportDataSource> wrapSource(std::unique_ptr<KReportDataSource> source);

    // Stops the watching thread and the answering of KReport's questions; returns why
    // the script was stopped, if it was.
    Stop finish();
    // The message for the user about a stop.
    QString stopMessage(Stop stop) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class WatchedSource;
    friend class WatchedSource;

    // GUI thread: KReport called the data source.
    void noteProgress();
    bool stopped() const;
    void watchLoop();
    void forgetEngine();

    ScriptBounds m_bounds;
    QObject* m_scriptObject = nullptr; // owned by the engine once registered
    bool m_scriptObjectGone = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QJSEngine* m_engine = nullptr; // guarded by m_mutex; null once the engine shuts down
    std::chrono::steady_clock::time_point m_lastProgress;
    int m_openDialogs = 0;
    bool m_finishing = false;
    Stop m_stop = Stop::None;
    std::thread m_thread;
};

// How long the data source must be left alone before growth counts as the script's.
inline constexpr std::chrono::milliseconds kScriptQuietForMemory{100};

// The watch's decision: the preparation has not asked its data source for anything
// for `silent`, and the process has grown by `grown` bytes since it began.
ScriptWatch::Stop judgeScript(std::chrono::milliseconds silent, std::int64_t grown, const ScriptBounds& bounds);
