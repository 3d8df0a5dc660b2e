/*
 * Keeps a view's current index and selection tied to the project table's current record. When a
 * view asks for another row, setCurrentIndex moves the table first. If the table refuses,
 * followTable puts the index back and moveRefused carries the table's message. followTable runs
 * with m_following set, so the overridden setCurrentIndex and select pass its own calls straight
 * to the base class. m_shownRow and m_shownColumn hold where the views last saw the index; reset
 * uses them to stay silent, and followTable uses them to keep the column.
 */
#include "controller/record_selection_model.h"

#include "controller/exception_text.h"
#include "controller/project_table_model.h"
#include "data/project_table.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>

RecordSelectionModel::RecordSelectionModel(ProjectTableModel& model, QObject* parent)
    : QItemSelectionModel(&model, parent), m_model(model), m_table(model.table())
{
    // The model reports every change of current row, whoever made it, so the index always returns
    // to the record.
    connect(&model, &ProjectTableModel::currentRowChanged, this, &RecordSelectionModel::followTable);
    followTable();
}

int RecordSelectionModel::recordRow() const
{
    return m_model.currentRow();
}

void RecordSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // followTable's own calls and invalid indexes reach the base class without touching the table.
    if (m_following || !index.isValid()) {
        QItemSelectionModel::setCurrentIndex(index, command);
        return;
    }
    // Only another row moves the table; another column of the same row skips setCurrentRow and
    // cannot be refused.
    if (m_table.isOpen() && index.row() != m_table.currentRow()) {
        try {
            m_table.setCurrentRow(index.row());
        } catch (...) {
            // The index returns to the record the table kept before the view hears of the refusal.
            followTable();
            emit moveRefused(exceptionMessage(std::current_exception()));
            return;
        }
    }
    const int row = recordRow();
    // A closed or empty table gives -1; followTable then clears the index and the selection.
    if (row < 0) {
        followTable();
        return;
    }
    // The row is the one the table now reports, not the one asked for, so the index lands on the
    // table's record.
    QItemSelectionModel::setCurrentIndex(m_model.index(row, index.column()), command);
    rememberShownPlace();
}

void RecordSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (m_following) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    // Whatever a view asks for, only cells of the current record's row are taken.
    const int row = recordRow();
    QItemSelection allowed;
    for (const QItemSelectionRange& range : selection) {
        if (row >= 0 && range.top() <= row && row <= range.bottom())
            allowed.select(m_model.index(row, range.left()), m_model.index(row, range.right()));
    }
    // When no part of the request touches the record's row, such as a drag over other rows, a
    // Select keeps the current cell selected instead of leaving nothing.
    if (allowed.isEmpty() && (command & QItemSelectionModel::Select) && currentIndex().isValid()
        && currentIndex().row() == row)
        allowed.select(currentIndex(), currentIndex());
    QItemSelectionModel::select(allowed, command);
}

void RecordSelectionModel::followTable()
{
    {
        // The rollback restores m_following when the block ends, even if a call throws, before
        // rememberShownPlace runs.
        QScopedValueRollback<bool> following(m_following, true);
        const int row = recordRow();
        if (row < 0) {
            clearSelection();
            clearCurrentIndex();
        } else {
            // The column the view was on is kept; without an index the last shown column is used,
            // clamped to the model's columns (0 when it has none).
            const int column = currentIndex().isValid() ? currentIndex().column() : m_shownColumn;
            const QModelIndex target = m_model.index(row, std::clamp(column, 0, std::max(m_model.columnCount() - 1, 0)));
            // Nothing is set when index and selection already match, so no change signals go out.
            if (target != currentIndex() || !isSelected(target))
                QItemSelectionModel::setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        }
    }
    rememberShownPlace();
}

void RecordSelectionModel::reset()
{
    {
        // The base reset clears index and selection; blocking hides that empty moment from the
        // views.
        const QSignalBlocker quiet(this);
        QItemSelectionModel::reset();
    }
    // The views showed this record already: nothing to tell them.
    const bool shownAlready = recordRow() >= 0 && recordRow() == m_shownRow;
    // A null blocker leaves signals on. Example: row 3 shown before the reset and still current
    // after it means followTable's signals are blocked.
    const QSignalBlocker quiet(shownAlready ? this : nullptr);
    followTable();
}

void RecordSelectionModel::rememberShownPlace()
{
    // The column is only taken from a valid index, so followTable can restore it after the index
    // is lost.
    m_shownRow = currentIndex().isValid() ? currentIndex().row() : -1;
    if (currentIndex().isValid())
        m_shownColumn = currentIndex().column();
}
