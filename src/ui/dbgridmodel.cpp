/*
 * DataSetTableModel reads each cell from the DataSet by row and by the column's field name, and
 * keeps only the row count and the indicator row. The table's signals drive it. recordsChanged
 * resets the model. stateChanged resets it only when the record count changed, and otherwise
 * repaints the indicator. fieldChanged repaints the current row. currentChanged queues one
 * zero-delay update of the indicator, which ends with currentRecordMoved.
 */
#include "ui/dbgridmodel.h"

#include "data/dataset.h"

#include <QTimer>

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetTableModel::setDataSet(DataSet* dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &DataSet::recordsChanged, this, &DataSetTableModel::rowsRewritten);
        connect(dataSet, &DataSet::stateChanged, this, &DataSetTableModel::stateChanged);
        connect(dataSet, &DataSet::fieldChanged, this, &DataSetTableModel::fieldWritten);
        connect(dataSet, &DataSet::currentChanged, this, &DataSetTableModel::scheduleCurrentMoved);
    }
    // Runs for a null data set too, which leaves the model with zero rows.
    rowsRewritten();
}

DataSet* DataSetTableModel::dataSet() const
{
    return m_dataSet;
}

void DataSetTableModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

// Exactly one of these is drawn in the current record's header, chosen by the table's state.
QString DataSetTableModel::browseMarker() { return QStringLiteral("\u25B6"); }
QString DataSetTableModel::editMarker() { return QStringLiteral("I"); }
QString DataSetTableModel::insertMarker() { return QStringLiteral("*"); }

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_dataSet || !m_dataSet->active())
        return {};
    // The record count is checked again, in case the table holds fewer records than m_rowCount
    // before the next reset.
    if (index.row() >= m_dataSet->recordCount() || index.column() >= columnCount())
        return {};
    return m_dataSet->displayTextAt(index.row(), m_columns[static_cast<size_t>(index.column())].fieldName);
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[static_cast<size_t>(section)].title;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};   // no font, colour or icon of our own for the indicator
    // Every other row's header shows an empty string.
    if (section != m_indicatorRow || !m_dataSet)
        return QString();
    switch (m_dataSet->state()) {
    case DataSetState::dsEdit:
        return editMarker();
    case DataSetState::dsInsert:
        return insertMarker();
    // States other than edit and insert show the browse marker.
    default:
        return browseMarker();
    }
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // never editable
}

void DataSetTableModel::updateIndicator()
{
    const int previous = m_indicatorRow;
    const int current = (m_dataSet && m_dataSet->active()) ? m_dataSet->recNo() : -1;
    // A recNo beyond the known rows, for example 7 with 5 rows, gives no indicator row rather than
    // one past the end.
    m_indicatorRow = current < m_rowCount ? current : -1;
    // The old row is repainted only if it still exists and lost the marker. The new row is always
    // repainted, because a change of state alters its marker in place.
    if (previous >= 0 && previous < m_rowCount && previous != m_indicatorRow)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (m_indicatorRow >= 0)
        emit headerDataChanged(Qt::Vertical, m_indicatorRow, m_indicatorRow);
}

void DataSetTableModel::rowsRewritten()
{
    beginResetModel();
    m_rowCount = (m_dataSet && m_dataSet->active()) ? m_dataSet->recordCount() : 0;
    // The reset forgets the old row, so updateIndicator emits nothing for a row that may no longer
    // exist.
    m_indicatorRow = -1;
    endResetModel();
    updateIndicator();
    scheduleCurrentMoved();
}

void DataSetTableModel::stateChanged()
{
    const int count = (m_dataSet && m_dataSet->active()) ? m_dataSet->recordCount() : 0;
    // For example, an insert that appends a sixth record to five changes the count and so resets
    // the model.
    if (count != m_rowCount) {
        rowsRewritten(); // a record appended or dropped
        return;
    }
    updateIndicator(); // the marker tells the state
}

void DataSetTableModel::fieldWritten()
{
    if (!m_dataSet || m_columns.empty())
        return;
    const int row = m_dataSet->recNo();
    // The whole current row is repainted, since the changed field's name is not used.
    if (row >= 0 && row < m_rowCount)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

void DataSetTableModel::scheduleCurrentMoved()
{
    // A walk over 100 records queues one timer. The flag clears when the timer runs, so the next
    // move queues again.
    if (m_moveQueued)
        return;
    m_moveQueued = true;
    // With this as the context object, the timer is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_moveQueued = false;
        updateIndicator();
        emit currentRecordMoved();
    });
}
