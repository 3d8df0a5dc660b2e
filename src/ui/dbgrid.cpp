/*
 * DBGrid is a QTableView over its own DataSetTableModel. It is fed the data set of the DataSource
 * it is given and fed again whenever that source switches data sets. Two paths keep the view and
 * the table in step. The model's deferred currentRecordMoved signal moves the selected cell to
 * recNo in syncToCurrentRecord. A selection change by the user calls setRecNo in
 * viewCurrentChanged, and m_syncing stops the first path from starting the second. Losing the
 * focus can cancel an empty inserted record, and left double-clicks on cells or headers emit
 * gridDoubleClicked.
 */
#include "ui/dbgrid.h"

#include "data/dataset.h"
#include "ui/application.h"
#include "ui/datasource.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

std::vector<GridColumn> projectListColumns()
{
    return {
        {QStringLiteral("PRIORITY_NAME"), QStringLiteral("Priority"), 60},
        {QStringLiteral("TITLE"), QStringLiteral("Project Title"), 250},
        {QStringLiteral("HOURS"), QStringLiteral("Level of Effort (hours)"), 170},
        {QStringLiteral("COMPL"), QStringLiteral("Complexity Factor"), 140},
        {QStringLiteral("STRESS"), QStringLiteral("Stress Level"), 98},
        {QStringLiteral("NOTES"), QStringLiteral("Notes"), 250},
    };
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetTableModel(this))
{
    setModel(m_model);
    // No cell can be edited in place; the model's flags never allow it either.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(false);
    titles->setSectionsClickable(false);
    // Users cannot resize the columns; the widths come from GridColumn through applyColumnLayout.
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setHighlightSections(false);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(15);
    titles->setFont(titleFont);

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionsMovable(false);
    indicator->setSectionsClickable(false);
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setHighlightSections(false);
    indicator->setFixedWidth(16);
    // The title row and the indicator column belong to the grid: a double-click on
    // them is one on the grid too.
    titles->viewport()->installEventFilter(this);
    indicator->viewport()->installEventFilter(this);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { viewCurrentChanged(current); });
    connect(m_model, &DataSetTableModel::currentRecordMoved, this, &DBGrid::syncToCurrentRecord);
    // After every reset, for example a new data set or new columns, the column widths are set
    // again from the columns.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumnLayout);

    setColumns(projectListColumns());
}

void DBGrid::setDataSource(DataSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        // Keeps the model on whichever data set the source holds now.
        connect(source, &DataSource::dataSetChanged, this, [this] {
            m_model->setDataSet(m_source ? m_source->dataSet() : nullptr);
        });
    }
    m_model->setDataSet(source ? source->dataSet() : nullptr);
}

DataSource* DBGrid::dataSource() const
{
    return m_source;
}

void DBGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
    applyColumnLayout();
}

QStringList DBGrid::columnTitles() const
{
    QStringList titles;
    for (const GridColumn& column : m_model->columns())
        titles << column.title;
    return titles;
}

void DBGrid::applyColumnLayout()
{
    const auto& columns = m_model->columns();
    for (size_t i = 0; i < columns.size(); ++i)
        horizontalHeader()->resizeSection(static_cast<int>(i), columns[i].width);
}

void DBGrid::syncToCurrentRecord()
{
    DataSet* table = m_model->dataSet();
    if (!table || !table->active())
        return;
    const int row = table->recNo();
    // Nothing happens while the record has no row in the model, for example when recNo is -1 or
    // the row count is not yet updated.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The column is kept. Moving from record 2 to record 5 with the cell in column 3 selects (5,
    // 3); with no current cell the column is 0.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = m_model->index(row, column);
    if (target == currentIndex())
        return;
    // The guard stops viewCurrentChanged from calling setRecNo on the table again.
    QScopedValueRollback<bool> guard(m_syncing, true);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

void DBGrid::viewCurrentChanged(const QModelIndex& current)
{
    if (m_syncing || !current.isValid())
        return;
    DataSet* table = m_model->dataSet();
    // A selection that is already on the current record does nothing.
    if (!table || !table->active() || current.row() == table->recNo())
        return;
    try {
        table->setRecNo(current.row());
    } catch (...) {
        // The table kept its record (a pending edit could not be written): the
        // error is shown and the view goes back to the record.
        QTimer::singleShot(0, this, &DBGrid::syncToCurrentRecord);
        reportCurrentException();
    }
}

void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // Cancel on exit: an appended record that holds nothing yet is dropped when the
    // focus moves to another control of the same, active window. A modal dialog
    // deactivates the window first, so the record of "New Project" survives it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!window()->isActiveWindow())
        return;
    DataSet* table = m_model->dataSet();
    // Only an insert that holds no changes is cancelled; browse, edit and modified inserts are
    // left alone.
    if (!table || table->state() != DataSetState::dsInsert || table->modified())
        return;
    if (m_source && m_source->hasPendingChanges())
        return; // typed values waiting in the dialog's controls are changes too
    table->cancel();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // The base handling runs first; only the left button emits the signal.
    if (event->button() == Qt::LeftButton)
        emit gridDoubleClicked();
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Double-clicks on the header viewports arrive here through the filters installed in the
    // constructor.
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport())
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit gridDoubleClicked();
    return QTableView::eventFilter(watched, event);
}
