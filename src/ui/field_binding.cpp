/*
 * Keeps bound controls and the table's current record in step. The source follows the data set's
 * signals and shows the record again in every link, or only in unchanged links when a single
 * column was written. Each link marks its control modified on a user change, after asking the
 * source to edit. It writes its text into the column only when the data set calls onUpdateRecord.
 * Links register through setDataSource and unregister in their destructor.
 */
#include "ui/field_binding.h"

#include "data/dataset.h"
#include "ui/application.h"

#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    // Disconnecting first stops the table from calling back into a source being destroyed. Links
    // then forget the source, so their later destructors do not call removeLink on it.
    setDataSet(nullptr);
    for (FieldLink* link : m_links)
        link->m_source = nullptr;
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // The old table loses both the signal connections and its onUpdateRecord hook, so only the
    // current data set can reach this source.
    if (m_dataSet) {
        disconnect(m_dataSet, nullptr, this, nullptr);
        m_dataSet->onUpdateRecord = nullptr;
    }
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &DataSet::currentChanged, this, &DataSource::showRecord);
        connect(dataSet, &DataSet::recordsChanged, this, &DataSource::showRecord);
        connect(dataSet, &DataSet::stateChanged, this, [this] {
            // Entering edit state changes no value; every other change of state
            // (open, close, insert, post, cancel) brings another record or the
            // stored values of this one.
            if (m_dataSet && m_dataSet->state() != DataSetState::dsEdit)
                showRecord();
        });
        connect(dataSet, &DataSet::fieldChanged, this, &DataSource::showField);
        dataSet->onUpdateRecord = [this](DataSet&) { updateRecord(); };
    }
    // Also runs for a null data set: every link then shows with a null column, which empties its
    // control.
    showRecord();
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
            // While table->edit() runs, its signals are ignored by showRecord and showField, so
            // the user's pending value in the control is not overwritten by the stored one. The
            // rollback restores false even if edit() throws.
            QScopedValueRollback<bool> guard(m_enteringEdit, true);
            table->edit();
        }
        // Success is read from the state after the call, not assumed.
        return table->state() == DataSetState::dsEdit;
    case DataSetState::dsInactive:
        break;
    }
    return false;
}

void DataSource::updateRecord()
{
    // Iterates a copy, so a link added or removed while values are written does not disturb the
    // loop.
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

void DataSource::refresh()
{
    const bool pending = m_dataSet
        && (m_dataSet->state() == DataSetState::dsEdit || m_dataSet->state() == DataSetState::dsInsert);
    for (FieldLink* link : m_links) {
        // A record that could not be written keeps the user's values in its controls.
        if (!pending || !link->isModified())
            link->reset();
    }
}

void DataSource::showRecord()
{
    // Resets every link, modified or not: a new record or restored values drop all pending control
    // changes.
    if (m_enteringEdit)
        return;
    for (FieldLink* link : m_links)
        link->reset();
}

void DataSource::showField(const QString& fieldName)
{
    if (m_enteringEdit)
        return;
    for (FieldLink* link : m_links) {
        // A changed control keeps the user's value until it is written or dropped.
        if (!link->isModified() && link->dataField().compare(fieldName, Qt::CaseInsensitive) == 0)
            link->reset();
    }
}

// --- FieldLink ---------------------------------------------------------------

FieldLink::FieldLink(QWidget* control, ShowFn show, ValueFn value)
    : QObject(control), m_show(std::move(show)), m_value(std::move(value))
{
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
    // The link's own showing of a value fires the control's change signal too; that must not count
    // as a user edit.
    if (m_showing)
        return;
    bool editable = false;
    try {
        // Short-circuits: without a source or column, edit() is never called.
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
    m_modified = true;
}

void FieldLink::reset()
{
    // The mark is cleared before showing, so a failing show still leaves the link unmodified.
    m_modified = false;
    showNow();
}

void FieldLink::updateRecord()
{
    // Unchanged controls never write. For example, with three bound controls and one edited, only
    // that control's text reaches its column.
    if (!m_modified)
        return;
    if (Field* column = field())
        column->setAsString(m_value());
}

void FieldLink::showNow()
{
    const Field* column = nullptr;
    if (m_source && m_source->dataSet()) {
        const DataSet& table = *m_source->dataSet();
        // With the table closed or no record positioned, the control is shown a null column.
        if (table.active() && table.recNo() >= 0)
            column = field();
    }
    // The flag is held only for the duration of m_show and is restored even if it throws.
    QScopedValueRollback<bool> showing(m_showing, true);
    m_show(column);
}
