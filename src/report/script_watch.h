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
//  - a memory bound for the script: how much the process may grow since the data
//    source was last asked for anything (a script that allocates on its own);
//  - a memory bound for the report: how much the process may grow during the whole
//    preparation, the prepared pages included (a table too large for one report).
// When one is passed the watch interrupts the engine (QJSEngine::setInterrupted, which
// may be called from any thread); every further evaluation fails at once, the data
// source reports no more records, and KReport's own question about script errors is
// answered "suppress further messages", so the preparation ends quickly.
//
// KReport's question about a script error waits for the user, so time spent in it
// does not count as the script's. Any other window a script opens (its message call
// shows a box) is the script's own doing: the script is still running while it is
// open, and once the script is stopped such windows are closed as they appear.
//
// The engine exists only inside KReportPreRenderer::generateDocument(). The watch
// finds it through an object it registers as a script object (qjsEngine() of that
// object), looked up on the GUI thread whenever KReport calls the data source. The
// object belongs to the engine and is deleted while the engine shuts down; from then
// on the watch no longer touches the engine.
#include "report/script_bounds.h"

#include <KReportDataSource>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class KReportPreRenderer;
class QDialog;
class QJSEngine;

// The process's resident memory in bytes (0 where it cannot be read).
std::int64_t residentMemoryBytes();

class ScriptWatch : public QObject {
    Q_OBJECT
public:
    enum class Stop { None, Stalled, TooMuchMemory, ReportTooLarge };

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
    // GUI thread: a record was reached (for the message about a report too large).
    // `recordCount` is given at the first record, -1 at the next ones.
    void noteRecord(std::int64_t recordCount = -1);
    // GUI thread: closes the windows the script opened (after a stop).
    void closeScriptWindows();
    bool stopped() const;
    void watchLoop();
    void forgetEngine();

    ScriptBounds m_bounds;
    QObject* m_scriptObject = nullptr; // owned by the engine once registered
    bool m_scriptObjectGone = false;
    // GUI thread: windows other than KReport's question shown during the preparation.
    QList<QPointer<QDialog>> m_scriptWindows;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QJSEngine* m_engine = nullptr; // guarded by m_mutex; null once the engine shuts down
    std::chrono::steady_clock::time_point m_lastProgress;
    int m_openDialogs = 0; // KReport's questions, waiting for the user
    std::int64_t m_records = 0;
    std::int64_t m_recordCount = -1;
    bool m_finishing = false;
    Stop m_stop = Stop::None;
    std::thread m_thread;
};

// How long the data source must be left alone before growth counts as the script's.
inline constexpr std::chrono::milliseconds kScriptQuietForMemory{100};

// The watch's decision: the preparation has not asked its data source for anything
// for `silent`, the process has grown by `grownSilently` bytes since it last did, and
// by `grown` bytes since the preparation began.
ScriptWatch::Stop judgeScript(std::chrono::milliseconds silent, std::int64_t grownSilently, std::int64_t grown,
                              const ScriptBounds& bounds);
