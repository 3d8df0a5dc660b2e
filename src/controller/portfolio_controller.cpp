// The controller's table, list model and selection, the recalculation and the
// editing steps on the current record. The portfolio file and the settings are in
// portfolio_controller_file.cpp.
#include "controller/portfolio_controller.h"

#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "data/project_table.h"
#include "plan/project_list_text.h"

PortfolioController::PortfolioController(QObject* parent)
    : QObject(parent),
      m_table(std::make_unique<ProjectTable>()),
      m_periodText(QString::number(m_state.settings.period))
{
    m_model = std::make_unique<ProjectTableModel>(*m_table);
    m_selection = std::make_unique<RecordSelectionModel>(*m_model);
    // Connected after the model, so that the list shows the change first. The
    // recalculation runs inside the operation that raised the signal; its errors
    // pass to the caller of that operation.
    connect(m_table.get(), &ProjectTable::opened, this, &PortfolioController::recalculate);
    connect(m_table.get(), &ProjectTable::submitted, this, &PortfolioController::recalculate);
    connect(m_table.get(), &ProjectTable::rowDeleted, this, &PortfolioController::recalculate);
}

PortfolioController::~PortfolioController()
{
    // Nothing the table does while it goes may reach the parts already gone.
    disconnect(m_table.get(), nullptr, this, nullptr);
    m_selection.reset();
    m_model.reset();
}

// --- the figures and the project list ------------------------------------------------

void PortfolioController::recalculate()
{
    // After the close nothing may reach the list that is gone.
    if (!m_projects)
        return;
    // The list is let go before anything else: a pending record that cannot be
    // written, or a closed table, stops the recalculation with the list empty, no
    // hours, and the other figures as they were.
    m_projects->clear();
    m_figures.totalHours = 0.0;
    m_table->settle();
    m_texts = recalculatePortfolio(*m_table, m_state.settings.period, *m_projects, m_figures);
    makeLastRowCurrent();
    emit recalculated();
}

void PortfolioController::makeLastRowCurrent()
{
    makeRowCurrent(m_table->storedRowCount() - 1);
}

void PortfolioController::makeRowCurrent(int row)
{
    m_table->setCurrentRow(row);
}

void PortfolioController::settlePendingRecord()
{
    m_table->settle();
}

void PortfolioController::appendProject()
{
    m_table->append();
}

void PortfolioController::prepareChange()
{
    if (m_table->isEmpty())
        m_table->append();
}

bool PortfolioController::recordPending() const
{
    return m_table->pending() != ProjectTable::Pending::None;
}

void PortfolioController::settleRecord(bool accepted)
{
    if (!recordPending())
        return;
    if (accepted)
        m_table->submit();
    else
        m_table->revert();
}

void PortfolioController::deleteCurrentProject()
{
    if (!m_table->isEmpty())
        m_table->removeCurrentRow();
}

bool PortfolioController::makeProjectCurrent(const QString& id)
{
    if (id.isEmpty() || !m_table->isOpen())
        return false;
    m_table->settle();
    const int row = m_table->findRow(ProjectColumn::Id, id);
    if (row < 0)
        return false;
    m_table->setCurrentRow(row);
    return true;
}

QString PortfolioController::listText()
{
    m_table->settle();
    const QString text = projectListText(*m_table);
    makeLastRowCurrent();
    return text;
}
