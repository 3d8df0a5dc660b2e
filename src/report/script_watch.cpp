#include "report/script_watch.h"

#include <KReportPreRenderer>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QJSEngine>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>

namespace {

// The name under which the watch's object is visible to report scripts.
const QString kScriptObjectName = QStringLiteral("quillonScriptWatch");

constexpr std::chrono::milliseconds kPollInterval{10};

} // namespace

std::int64_t residentMemoryBytes()
{
    // Linux: the second number of /proc/self/statm is the resident size in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> numbers = statm.readLine().split(' ');
    if (numbers.size() < 2)
        return 0;
    return numbers.at(1).trimmed().toLongLong() * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

// One record without columns: what KReport walks when a report has no data source,
// given here so that the watch sees the walk all the same.
class SingleEmptyRecord : public KReportDataSource {
public:
    bool open() override { return true; }
    bool close() override { return true; }
    bool moveNext() override { return false; }
    bool movePrevious() override { return false; }
    bool moveFirst() override { return true; }
    bool moveLast() override { return true; }
    qint64 at() const override { return 0; }
    qint64 recordCount() const override { return 1; }
    int fieldNumber(const QString&) const override { return -1; }
    QStringList fieldNames() const override { return {}; }
    QVariant value(int) const override { return QVariant(); }
    QVariant value(const QString&) const override { return QVariant(); }
    QStringList dataSourceNames() const override { return {}; }
};

// Forwards every call to the report's own source; each call is a sign of progress.
class ScriptWatch::WatchedSource : public KReportDataSource {
public:
    WatchedSource(ScriptWatch& watch, std::unique_ptr<KReportDataSource> source)
        : m_watch(watch), m_source(std::move(source))
    {
    }

    bool open() override { return note(), m_source->open(); }
    bool close() override { return note(), m_source->close(); }
    // Once the script is stopped the walk ends, so the preparation ends soon.
    bool moveNext() override
    {
        note();
        const bool moved = !m_watch.stopped() && m_source->moveNext();
        if (moved)
            m_watch.noteRecord();
        return moved;
    }
    bool movePrevious() override { return note(), !m_watch.stopped() && m_source->movePrevious(); }
    bool moveFirst() override
    {
        note();
        const bool moved = !m_watch.stopped() && m_source->moveFirst();
        if (moved)
            m_watch.noteRecord(m_source->recordCount());
        return moved;
    }
    bool moveLast() override { return note(), !m_watch.stopped() && m_source->moveLast(); }
    qint64 at() const override { return note(), m_source->at(); }
    qint64 recordCount() const override { return note(), m_source->recordCount(); }
    int fieldNumber(const QString& field) const override { return note(), m_source->fieldNumber(field); }
    QStringList fieldNames() const override { return note(), m_source->fieldNames(); }
    QStringList fieldKeys() const override { return note(), m_source->fieldKeys(); }
    QVariant value(int pos) const override { return note(), m_source->value(pos); }
    QVariant value(const QString& field) const override { return note(), m_source->value(field); }
    QString sourceName() const override { return m_source->sourceName(); }
    QString sourceClass() const override { return m_source->sourceClass(); }
    void setSorting(const QList<SortedField>& sorting) override { m_source->setSorting(sorting); }
    void addCondition(const QString& field, const QVariant& value, const QString& relation) override
    {
        m_source->addCondition(field, value, relation);
    }
    QStringList dataSourceNames() const override { return m_source->dataSourceNames(); }
    QString dataSourceCaption(const QString& name) const override { return m_source->dataSourceCaption(name); }
    KReportDataSource* create(const QString& source) const override { return m_source->create(source); }

private:
    void note() const { m_watch.noteProgress(); }

    ScriptWatch& m_watch;
    std::unique_ptr<KReportDataSource> m_source;
};

ScriptWatch::ScriptWatch(KReportPreRenderer& preRenderer, ScriptBounds bounds) : m_bounds(bounds)
{
    // Without a parent the engine owns the object and deletes it when it shuts down,
    // which tells the watch that the engine is going.
    m_scriptObject = new QObject;
    m_scriptObject->setObjectName(kScriptObjectName);
    connect(m_scriptObject, &QObject::destroyed, this, [this] {
        m_scriptObject = nullptr;
        m_scriptObjectGone = true;
        forgetEngine();
    });
    preRenderer.registerScriptObject(m_scriptObject, kScriptObjectName);
    qApp->installEventFilter(this);
    m_lastProgress = std::chrono::steady_clock::now();
    m_thread = std::thread([this] { watchLoop(); });
}

ScriptWatch::~ScriptWatch()
{
    finish();
    // Never taken over by an engine (the preparation ended before making one).
    if (!m_scriptObjectGone)
        delete m_scriptObject;
}

std::unique_ptr<KReportDataSource> ScriptWatch::wrapSource(std::unique_ptr<KReportDataSource> source)
{
    if (!source)
        source = std::make_unique<SingleEmptyRecord>();
    return std::make_unique<WatchedSource>(*this, std::move(source));
}

void ScriptWatch::noteRecord(std::int64_t recordCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (recordCount >= 0) {
        m_records = 1;
        m_recordCount = recordCount;
    } else {
        ++m_records;
    }
}

void ScriptWatch::noteProgress()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastProgress = std::chrono::steady_clock::now();
    if (!m_engine && !m_scriptObjectGone && m_scriptObject)
        m_engine = qjsEngine(m_scriptObject);
}

bool ScriptWatch::stopped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop != Stop::None;
}

void ScriptWatch::forgetEngine()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_engine = nullptr;
}

void ScriptWatch::watchLoop()
{
    const std::int64_t startMemory = residentMemoryBytes();
    // The memory when the data source was last seen asked for something.
    std::int64_t memoryAtProgress = startMemory;
    auto seenProgress = m_lastProgress;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_finishing) {
        m_wake.wait_for(lock, kPollInterval);
        if (m_finishing)
            break;
        // KReport's question about a script error waits for the user, not for the script.
        if (m_openDialogs > 0)
            m_lastProgress = std::chrono::steady_clock::now();
        const bool progressed = m_lastProgress != seenProgress;
        seenProgress = m_lastProgress;
        const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                 m_lastProgress);
        lock.unlock();
        const std::int64_t memory = residentMemoryBytes();
        lock.lock();
        if (progressed)
            memoryAtProgress = memory;
        const Stop stop = judgeScript(silent, memory - memoryAtProgress, memory - startMemory, m_bounds);
        // Until the engine is known there is nothing to interrupt; it is found at the
        // data source's next call. A report too large needs no engine: the walk ends.
        if (stop != Stop::None && (m_engine || stop == Stop::ReportTooLarge)) {
            if (m_engine)
                m_engine->setInterrupted(true);
            m_stop = stop;
            // A window the script opened holds the script until it closes.
            QMetaObject::invokeMethod(this, [this] { closeScriptWindows(); }, Qt::QueuedConnection);
            return;
        }
    }
}

ScriptWatch::Stop judgeScript(std::chrono::milliseconds silent, std::int64_t grownSilently, std::int64_t grown,
                              const ScriptBounds& bounds)
{
    if (silent > bounds.stall)
        return ScriptWatch::Stop::Stalled;
    // Growth while the data source is left alone is the script's; growth while it is
    // asked for records is the report's own pages.
    if (grownSilently > bounds.memoryBytes && silent >= kScriptQuietForMemory)
        return ScriptWatch::Stop::TooMuchMemory;
    if (grown > bounds.reportMemoryBytes)
        return ScriptWatch::Stop::ReportTooLarge;
    return ScriptWatch::Stop::None;
}

std::int64_t ScriptBounds::defaultReportMemoryBytes()
{
    const std::int64_t pages = sysconf(_SC_PHYS_PAGES);
    const std::int64_t pageSize = sysconf(_SC_PAGESIZE);
    const std::int64_t gib = std::int64_t(1024) * 1024 * 1024;
    if (pages <= 0 || pageSize <= 0)
        return 4 * gib;
    return std::max(gib, pages * pageSize / 2);
}

void ScriptWatch::closeScriptWindows()
{
    for (const QPointer<QDialog>& dialog : m_scriptWindows) {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

ScriptWatch::Stop ScriptWatch::finish()
{
    qApp->removeEventFilter(this); // its answers belong to the preparation only
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

QString ScriptWatch::stopMessage(Stop stop) const
{
    switch (stop) {
    case Stop::Stalled:
        return tr("The report's script ran for more than %1 seconds without finishing and was stopped.")
            .arg(m_bounds.stall.count() / 1000.0);
    case Stop::TooMuchMemory:
        return tr("The report's script used more than %1 MiB of memory and was stopped.")
            .arg(m_bounds.memoryBytes / (1024 * 1024));
    case Stop::ReportTooLarge: {
        std::lock_guard<std::mutex> lock(m_mutex);
        return tr("The report is too large: preparing it took more than %1 MiB of memory at record %2 of %3, "
                  "and it was stopped.")
            .arg(m_bounds.reportMemoryBytes / (1024 * 1024))
            .arg(m_records)
            .arg(m_recordCount);
    }
    case Stop::None:
        break;
    }
    return QString();
}

bool ScriptWatch::eventFilter(QObject* watched, QEvent* event)
{
    // After a stop every evaluation fails; KReport asks about the first failure whether
    // to suppress further messages. The watch's own message says what happened, so the
    // answer is yes.
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return QObject::eventFilter(watched, event);
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return QObject::eventFilter(watched, event);
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box) {
        // A window of the script's own: its time is the script's, and after a stop
        // it closes as soon as it shows.
        if (type == QEvent::Show) {
            m_scriptWindows.removeAll(nullptr);
            if (!m_scriptWindows.contains(dialog))
                m_scriptWindows.append(dialog);
            if (stopped())
                QMetaObject::invokeMethod(dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_openDialogs += type == QEvent::Show ? 1 : -1;
        m_lastProgress = std::chrono::steady_clock::now();
    }
    if (type == QEvent::Show && stopped())
        QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Yes); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
