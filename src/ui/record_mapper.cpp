/*
 * RecordMapper keeps its mapped controls showing the model's current row. On a row change, a
 * reset, or inserted or removed rows it shows every unchanged control; on a data change that
 * covers the current row it shows only the unchanged controls in those columns. Each
 * ControlMapping points back to its mapper through a guarded pointer, and addMapping,
 * removeMapping and both destructors keep that pointer and the mapper's list in step. A user
 * change travels from controlChanged into ProjectTableModel::setData. show() writes the stored
 * edit text into the control, with m_showing set so the control's own change signal is ignored.
 */
#include "ui/record_mapper.h"

#include "controller/project_table_model.h"
#include "ui/application.h"

#include <QScopedValueRollback>

#include <algorithm>

RecordMapper::RecordMapper(ProjectTableModel& model, QObject* parent) : QObject(parent), m_model(model)
{
    connect(&model, &ProjectTableModel::currentRowChanged, this, &RecordMapper::showAll);
    connect(&model, &QAbstractItemModel::modelReset, this, &RecordMapper::showAll);
    connect(&model, &QAbstractItemModel::rowsInserted, this, &RecordMapper::showAll);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &RecordMapper::showAll);
    // Columns topLeft to bottomRight are refreshed only when the current row lies in the changed
    // rows: a change of rows 2 to 5, columns 1 to 3, with current row 4, refreshes sections 1 to
    // 3.
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const int row = m_model.currentRow();
                if (row >= topLeft.row() && row <= bottomRight.row())
                    showUnchanged(topLeft.column(), bottomRight.column());
            });
}

RecordMapper::~RecordMapper()
{
    // Clears each back pointer, so a mapping destroyed later does not call removeMapping on this
    // object.
    for (ControlMapping* mapping : m_mappings)
        mapping->m_mapper = nullptr;
}

void RecordMapper::addMapping(ControlMapping* mapping, int section)
{
    // A mapping belongs to one mapper at a time and leaves the old one's list first.
    if (mapping->m_mapper)
        mapping->m_mapper->removeMapping(mapping);
    mapping->m_mapper = this;
    mapping->m_section = section;
    m_mappings.push_back(mapping);
    mapping->show();
}

void RecordMapper::removeMapping(ControlMapping* mapping)
{
    m_mappings.erase(std::remove(m_mappings.begin(), m_mappings.end(), mapping), m_mappings.end());
}

void RecordMapper::showAll()
{
    showUnchanged(0, m_model.columnCount() - 1);
}

void RecordMapper::showUnchanged(int firstSection, int lastSection)
{
    for (ControlMapping* mapping : m_mappings) {
        // A changed control keeps the user's value until it is written or dropped.
        if (mapping->m_section >= firstSection && mapping->m_section <= lastSection && !mapping->isChanged())
            mapping->show();
    }
}

// --- ControlMapping ------------------------------------------------------------------

ControlMapping::ControlMapping(QObject* control, ShowFn show, ValueFn value)
    : QObject(control), m_show(std::move(show)), m_value(std::move(value))
{
}

ControlMapping::~ControlMapping()
{
    if (m_mapper)
        m_mapper->removeMapping(this);
}

bool ControlMapping::isChanged() const
{
    return m_mapper && m_mapper->model().isEdited(m_section);
}

void ControlMapping::controlChanged()
{
    // Signals that show() itself causes in the control are not user changes.
    if (m_showing || !m_mapper)
        return;
    ProjectTableModel& model = m_mapper->model();
    bool taken = false;
    try {
        const int row = model.currentRow();
        // No current row (-1) and a refused setData both count as not taken.
        taken = row >= 0 && model.setData(model.index(row, m_section), m_value(), Qt::EditRole);
    } catch (...) {
        show();
        reportCurrentException(); // called from the control's signal: no throwing through it
        return;
    }
    if (!taken)
        show(); // nothing can take the change: the control goes back to what is stored
}

void ControlMapping::revert()
{
    if (!m_mapper)
        return;
    if (isChanged())
        m_mapper->model().revertEdit(m_section); // the model's signal shows the value again
    else
        show();
}

void ControlMapping::show()
{
    // The flag goes back to its previous value on every return below.
    QScopedValueRollback<bool> showing(m_showing, true);
    if (!m_mapper) {
        m_show(nullptr);
        return;
    }
    const ProjectTableModel& model = m_mapper->model();
    const int row = model.currentRow();
    if (row < 0) {
        m_show(nullptr);
        return;
    }
    const QString text = model.data(model.index(row, m_section), Qt::EditRole).toString();
    m_show(&text);
}
