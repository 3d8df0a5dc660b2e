#include "ui/project_grid.h"

#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "data/project_table.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace {
// Room above and below the text line of a row.
constexpr int kRowPadding = 4;
} // namespace

ProjectGrid::ProjectGrid(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(false);
    titles->setSectionsClickable(false);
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
    fitRowsToOneLine();
    // The title row and the indicator column belong to the grid: a double-click on
    // them is one on the grid too.
    titles->viewport()->installEventFilter(this);
    indicator->viewport()->installEventFilter(this);
}

void ProjectGrid::showList(ProjectTableModel& model, RecordSelectionModel& selection)
{
    m_model = &model;
    setModel(&model);
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(&selection);
    if (own && own != &selection)
        own->deleteLater();
    connect(&model, &QAbstractItemModel::modelReset, this, &ProjectGrid::applyColumnWidths);
    applyColumnWidths();
}

void ProjectGrid::applyColumnWidths()
{
    if (!m_model)
        return;
    for (int section = 0; section < kProjectListColumnCount; ++section)
        horizontalHeader()->resizeSection(section, kProjectListColumns[std::size_t(section)].width);
}

void ProjectGrid::fitRowsToOneLine()
{
    const int height = fontMetrics().height() + kRowPadding;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

void ProjectGrid::keyboardSearch(const QString&) {}

void ProjectGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowsToOneLine();
}

void ProjectGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // A new record that holds nothing yet is dropped when the focus moves to another
    // control of the same, active window. A modal dialog deactivates the window
    // first, so the record of "New Project" survives it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!window()->isActiveWindow() || !m_model)
        return;
    ProjectTable& table = m_model->table();
    if (table.pending() != ProjectTable::Pending::Insert || table.isModified())
        return;
    if (m_model->hasEdits())
        return; // typed values waiting for the record are changes too
    table.revert();
}

void ProjectGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit gridDoubleClicked();
}

bool ProjectGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport())
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit gridDoubleClicked();
    return QTableView::eventFilter(watched, event);
}
