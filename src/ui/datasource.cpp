/*
 * DataSource ties one DataSet to a list of FieldLink objects, and each FieldLink binds one control
 * to one field. The table's signals reach showRecord or showField, which tell the links to repaint
 * their controls. A user change in a control calls controlChanged, which asks edit() to put the
 * table in edit state and marks the link modified. When the record is posted, the table's
 * onUpdateRecord hook calls updateRecord, and each modified link writes its control's value with
 * setAsString. Links that are hidden during a burst of moves are marked stale. They repaint on
 * their next Show event or on a single zero-delay timer.
 */
#include "ui/datasource.h"

#include "data/dataset.h"
#include "ui/application.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include <algorithm>

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    // Dropping the data set disconnects its signals and the onUpdateRecord hook that captures
    // this. The links are then detached, so their destructors do not call removeLink on a source
    // that is gone.
    setDataSet(nullptr);
    for (FieldLink* link : m_links)
        link->m_source = nullptr;
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet) {
        disconnect(m_dataSet, nullptr, this, nullptr);
        m_dataSet->onUpdateRecord = nullptr;
    }
    m_dataSet = dataSet;
    if (dataSet) {
        // Moves come in bursts (a walk over the table); hidden controls catch up later.
        connect(dataSet, &DataSet::currentChanged, this, [this] { showRecord(true); });
        connect(dataSet, &DataSet::recordsChanged, this, [this] { showRecord(false); });
        connect(dataSet, &DataSet::stateChanged, this, [this] {
            // Entering edit state changes no value; every other change of state
            // (open, close, insert, post, cancel) brings another record or the
            // stored values of this one.
            if (m_dataSet && m_dataSet->state() != DataSetState::dsEdit)
                showRecord(false);
        });
        connect(dataSet, &DataSet::fieldChanged, this, &DataSource::showField);
        dataSet->onUpdateRecord = [this](DataSet&) { updateRecord(); };
    }
    // Shows the new table at once, not lazily; a null table leaves every control showing no
    // column.
    showRecord(false);
    emit dataSetChanged();
}

DataSet* DataSource::dataSet() const
{
    return m_dataSet;
}

bool DataSource::edit()
{
    DataSet* table = m_dataSet;
    if (!table)
        return false;
    switch (table->state()) {
    case DataSetState::dsEdit:
    case DataSetState::dsInsert:
        return true;
    case DataSetState::dsBrowse:
        if (!m_autoEdit || table->isEmpty())
            return false;
        {
            // While table->edit() runs, the guard makes showRecord and showField ignore the
            // table's signals. This keeps the stored values from being repainted over the control
            // that is being changed.
            QScopedValueRollback<bool> guard(m_enteringEdit, true);
            table->edit();
        }
        // Success is judged by the state the table is in after the call, not by the call itself.
        return table->state() == DataSetState::dsEdit;
    case DataSetState::dsInactive:
        break;
    }
    return false;
}

void DataSource::updateRecord()
{
    // A copy, so links that are added or removed while fields are written do not disturb the loop.
    const std::vector<FieldLink*> links = m_links;
    for (FieldLink* link : links)
        link->updateRecord();
}

bool DataSource::hasPendingChanges() const
{
    return std::any_of(m_links.begin(), m_links.end(), [](const FieldLink* link) { return link->isModified(); });
}

void DataSource::addLink(FieldLink* link)
{
    m_links.push_back(link);
}

void DataSource::removeLink(FieldLink* link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void DataSource::showRecord(bool lazyIfHidden)
{
    if (m_enteringEdit)
        return;
    for (FieldLink* link : m_links)
        link->recordMoved(lazyIfHidden);
}

void DataSource::showField(const QString& fieldName)
{
    if (m_enteringEdit)
        return;
    for (FieldLink* link : m_links) {
        // A changed control keeps the user's value until it is written or dropped.
        if (!link->isModified() && link->dataField().compare(fieldName, Qt::CaseInsensitive) == 0)
            link->recordMoved(false);
    }
}

void DataSource::scheduleStaleRefresh()
{
    if (m_refreshQueued)
        return;
    // All stale links from one burst share one queued refresh; the flag is cleared when the
    // refresh runs.
    m_refreshQueued = true;
    QTimer::singleShot(0, this, &DataSource::refreshStale);
}

void DataSource::refreshStale()
{
    m_refreshQueued = false;
    // Every stale link is repainted here, whether or not its control has become visible.
    for (FieldLink* link : m_links) {
        if (link->m_stale)
            link->showNow();
    }
}

// --- FieldLink ---------------------------------------------------------------

FieldLink::FieldLink(QWidget* control, ShowFn show, ValueFn value)
    : QObject(control), m_control(control), m_show(std::move(show)), m_value(std::move(value))
{
    // The filter lets a stale control repaint itself when it is shown.
    control->installEventFilter(this);
}

FieldLink::~FieldLink()
{
    if (m_source)
        m_source->removeLink(this);
}

void FieldLink::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    if (source)
        source->addLink(this);
    // Drops any pending change and shows the value from the new source.
    reset();
}

void FieldLink::setDataField(const QString& fieldName)
{
    m_fieldName = fieldName;
    reset();
}

Field* FieldLink::field() const
{
    if (!m_source || !m_source->dataSet() || m_fieldName.isEmpty())
        return nullptr;
    return &m_source->dataSet()->fieldByName(m_fieldName);
}

void FieldLink::controlChanged()
{
    // Changes made by showNow itself set m_showing; they are not user edits.
    if (m_showing)
        return;
    bool editable = false;
    try {
        // An edit is attempted only when there is a source and a field. edit() may throw, so the
        // control is first put back to the stored value before the error is reported.
        editable = m_source && field() && m_source->edit();
    } catch (...) {
        showNow();
        reportCurrentException(); // called from the control's signal: no throwing through it
        return;
    }
    if (!editable) {
        // Nothing can take the change: the control goes back to what is stored.
        showNow();
        return;
    }
    // From here on the value lives only in the control, until updateRecord writes it or a move or
    // reset drops it.
    m_modified = true;
}

void FieldLink::reset()
{
    m_modified = false;
    showNow();
}

void FieldLink::updateRecord()
{
    if (!m_modified)
        return;
    if (Field* column = field())
        column->setAsString(m_value());
}

void FieldLink::showNow()
{
    m_stale = false;
    const Field* column = nullptr;
    if (m_source && m_source->dataSet()) {
        const DataSet& table = *m_source->dataSet();
        // The control gets a null column, and so shows nothing, when the table is inactive or has
        // no current record (recNo below 0).
        if (table.active() && table.recNo() >= 0)
            column = field();
    }
    QScopedValueRollback<bool> showing(m_showing, true);
    m_show(column);
}

void FieldLink::recordMoved(bool lazyIfHidden)
{
    // The flag is cleared even for lazy links, so a move or reload throws away any control value
    // that was not written.
    m_modified = false;
    // For example, on a currentChanged burst (lazyIfHidden true) a hidden control is not repainted
    // now. It stays stale until it is shown or the queued refresh runs.
    if (!lazyIfHidden || m_control->isVisible()) {
        showNow();
    } else {
        m_stale = true;
        if (m_source)
            m_source->scheduleStaleRefresh();
    }
}

bool FieldLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control && event->type() == QEvent::Show && m_stale)
        showNow();
    // The event is never consumed; it always goes on to the control.
    return QObject::eventFilter(watched, event);
}
