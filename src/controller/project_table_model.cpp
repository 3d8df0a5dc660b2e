/*
 * Presents the project table as a Qt list model whose rows follow the table through its signals,
 * with a vertical-header marker on the current row that shows whether a record is pending and how.
 * Texts typed into cells are not written at once but kept per list column in m_edits. When the
 * table is about to settle, writeEdits puts them into the pending record, and they are dropped
 * once nothing is pending. The model keeps its own row count, changed only inside the begin/end
 * calls of the insert, remove and reset slots, and it never treats a row beyond that count as
 * current.
 */
#include "controller/project_table_model.h"

#include "data/project_table.h"

namespace {

// A cell is one text line: line breaks inside a value show as blanks.
QString oneLine(QString text)
{
    // Works on the copy taken by value: "a\r\nb" becomes "a  b", one blank for each break
    // character.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// The record's column that the edit text of a list column stands for: the
// priority itself behind its name.
ProjectColumn editColumn(int section)
{
    // Callers keep section below kProjectListColumnCount; the priority's name maps back to the
    // stored priority, so an edit of that cell writes the priority itself.
    const ProjectColumn shown = kProjectListColumns[std::size_t(section)].column;
    return shown == ProjectColumn::PriorityName ? ProjectColumn::Priority : shown;
}

} // namespace

ProjectTableModel::ProjectTableModel(ProjectTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
{
    connect(&table, &ProjectTable::rowsReset, this, &ProjectTableModel::resetRows);
    connect(&table, &ProjectTable::rowInserted, this, &ProjectTableModel::insertRow);
    connect(&table, &ProjectTable::rowRemoved, this, &ProjectTableModel::removeRow);
    connect(&table, &ProjectTable::rowChanged, this, &ProjectTableModel::rowChanged);
    connect(&table, &ProjectTable::pendingChanged, this, &ProjectTableModel::pendingChanged);
    connect(&table, &ProjectTable::currentRowChanged, this, &ProjectTableModel::currentChanged);
    // This connection lets the kept texts reach the pending record before the table writes it.
    connect(&table, &ProjectTable::aboutToSettle, this, &ProjectTableModel::writeEdits);
    // Taken once here; from then on only the row slots change these.
    m_rowCount = table.rowCount();
    m_markedRow = currentRow();
}

QString ProjectTableModel::browseMarker() { return QStringLiteral("\u25B6"); }
QString ProjectTableModel::editMarker() { return QStringLiteral("I"); }
QString ProjectTableModel::insertMarker() { return QStringLiteral("*"); }

int ProjectTableModel::currentRow() const
{
    const int row = m_table.currentRow();
    // A current row the model does not yet count is reported as none: with 3 rows known, current
    // row 3 gives -1, while -1 stays -1.
    return row < m_rowCount ? row : -1;
}

int ProjectTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int ProjectTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kProjectListColumnCount;
}

QVariant ProjectTableModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || index.row() >= m_rowCount
        || index.column() >= kProjectListColumnCount)
        return {};
    // The pending row reads the record being edited, so a view shows its unsaved values rather
    // than the stored ones.
    const ProjectRecord record = index.row() == m_table.pendingRow() ? m_table.pendingRecord() : m_table.record(index.row());
    if (!record.exists())
        return {};
    try {
        if (role == Qt::DisplayRole)
            return oneLine(record.displayText(kProjectListColumns[std::size_t(index.column())].column));
        const ProjectColumn column = editColumn(index.column());
        // The edit text of hours is its display form; every other column gives the record's raw
        // text.
        return column == ProjectColumn::Hours ? record.displayText(column) : record.text(column);
    } catch (const std::exception&) {
        // A cell that cannot be read shows nothing; the views paint on.
        return {};
    }
}

bool ProjectTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the current row takes edits. Without a pending record a change is begun first, and a
    // begin that leaves nothing pending refuses the edit.
    if (role != Qt::EditRole || !index.isValid() || index.row() != currentRow() || index.column() >= kProjectListColumnCount)
        return false;
    if (m_table.pending() == ProjectTable::Pending::None) {
        if (m_table.isEmpty())
            return false;
        m_table.beginChange();
        if (m_table.pending() == ProjectTable::Pending::None)
            return false;
    }
    // Kept only; the table sees it when writeEdits runs. No dataChanged is raised here.
    m_edits[std::size_t(index.column())] = value.toString();
    return true;
}

bool ProjectTableModel::isEdited(int section) const
{
    // Sections out of range count as unedited, so revertEdit ignores them.
    return section >= 0 && section < kProjectListColumnCount && m_edits[std::size_t(section)].has_value();
}

bool ProjectTableModel::hasEdits() const
{
    for (const auto& edit : m_edits)
        if (edit)
            return true;
    return false;
}

void ProjectTableModel::revertEdit(int section)
{
    if (!isEdited(section))
        return;
    // With the kept text gone the cell shows the record's value again, hence the repaint of that
    // cell.
    m_edits[std::size_t(section)].reset();
    const int row = currentRow();
    if (row >= 0)
        emit dataChanged(index(row, section), index(row, section));
}

// The table settles or submits its pending record: the kept texts go in first,
// in the order of the columns.
void ProjectTableModel::writeEdits()
{
    // A setText that throws stops the loop, and the sections after it are not written.
    for (int section = 0; section < kProjectListColumnCount; ++section)
        if (const auto& text = m_edits[std::size_t(section)])
            m_table.setText(editColumn(section), *text);
}

void ProjectTableModel::clearEdits()
{
    // Read before the reset, so views are told only when something had been kept.
    const bool had = hasEdits();
    for (auto& edit : m_edits)
        edit.reset();
    const int row = currentRow();
    if (had && row >= 0)
        emit dataChanged(index(row, 0), index(row, kProjectListColumnCount - 1));
}

Qt::ItemFlags ProjectTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are never edited through a view; edits reach the model only through setData calls.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // never edited in a view
}

QVariant ProjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= kProjectListColumnCount)
            return {};
        if (role == Qt::DisplayRole)
            return listColumnTitle(section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {}; // no font, colour or icon of its own for the marker
    // Only the marked row has a marker: the edit marker for a change, the insert marker for a new
    // record, the browse marker otherwise.
    if (section != m_markedRow)
        return QString();
    switch (m_table.pending()) {
    case ProjectTable::Pending::Change:
        return editMarker();
    case ProjectTable::Pending::Insert:
        return insertMarker();
    case ProjectTable::Pending::None:
        break;
    }
    return browseMarker();
}

// --- following the table ------------------------------------------------------------

void ProjectTableModel::resetRows()
{
    beginResetModel();
    m_rowCount = m_table.rowCount();
    // The mark is dropped before the reset and set again after endResetModel, so the header update
    // reaches views that already know the new rows.
    m_markedRow = -1;
    // The rows are read afresh; a record still pending (the table was changed
    // elsewhere) keeps the texts typed for it.
    if (m_table.pending() == ProjectTable::Pending::None)
        for (auto& edit : m_edits)
            edit.reset();
    endResetModel();
    markRow(currentRow());
}

void ProjectTableModel::insertRow(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    ++m_rowCount;
    endInsertRows();
}

void ProjectTableModel::removeRow(int row)
{
    // The mark follows the removal: marked row 5 with row 2 removed becomes 4; removing the marked
    // row leaves no mark.
    if (m_markedRow == row)
        m_markedRow = -1;
    else if (m_markedRow > row)
        --m_markedRow;
    beginRemoveRows(QModelIndex(), row, row);
    --m_rowCount;
    endRemoveRows();
}

void ProjectTableModel::rowChanged(int row)
{
    // A row the model does not count yet is ignored.
    if (row >= 0 && row < m_rowCount)
        emit dataChanged(index(row, 0), index(row, kProjectListColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

void ProjectTableModel::pendingChanged()
{
    // A record that is no longer pending has no texts waiting for it.
    if (m_table.pending() == ProjectTable::Pending::None)
        clearEdits();
    // The marker shows the state.
    if (m_markedRow >= 0)
        emit headerDataChanged(Qt::Vertical, m_markedRow, m_markedRow);
}

void ProjectTableModel::currentChanged(int)
{
    markRow(currentRow());
    emit currentRowChanged(currentRow());
}

void ProjectTableModel::markRow(int row)
{
    const int previous = m_markedRow;
    m_markedRow = row;
    // The old row is repainted only while it still exists and differs from the new one; the new
    // row is always repainted when there is one.
    if (previous >= 0 && previous < m_rowCount && previous != row)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
}
