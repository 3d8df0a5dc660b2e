// The controller's table, list model and selection, the recalculation and the
// editing steps on the current record. The portfolio file and the settings are in
// portfolio_controller_file.cpp.
#include "controller/portfolio_controller.h"

#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "data/dataset.h"
#include "plan/project_list_text.h"

PortfolioController::PortfolioController(QObject* parent)
    : QObject(parent),
      m_table(std::make_unique<DataSet>()),
      m_periodText(QString::number(m_state.settings.period))
{
    setupProjectTable(*m_table);
    m_model = std::make_unique<ProjectTableModel>(*m_table);
    m_selection = std::make_unique<RecordSelectionModel>(*m_model);
    // The table's events run inside the operation that raised them; their errors
    // pass to the caller of that operation.
    const auto recalculateAfter = [this](DataSet&) { recalculate(); };
    m_table->afterOpen = recalculateAfter;
    m_table->afterPost = recalculateAfter;
    m_table->afterDelete = recalculateAfter;
}

PortfolioController::~PortfolioController()
{
    // Nothing the table does while it goes may reach the parts already gone.
    m_table->afterOpen = nullptr;
    m_table->afterPost = nullptr;
    m_table->afterDelete = nullptr;
    m_selection.reset();
    m_model.reset();
}

// --- the figures and the project list ------------------------------------------------

void PortfolioController::recalculate()
{
    // After the close nothing may reach the list that is gone.
    if (!m_projects)
        return;
    const ViewHold hold(*this);
    m_texts = recalculatePortfolio(*m_table, m_state.settings.period, *m_projects, m_figures);
    emit recalculated();
}

// --- editing the current record ------------------------------------------------------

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
    const DataSetState state = m_table->state();
    return state == DataSetState::dsEdit || state == DataSetState::dsInsert;
}

void PortfolioController::settleRecord(bool accepted)
{
    if (!recordPending())
        return;
    if (accepted)
        m_table->post();
    else
        m_table->cancel();
}

void PortfolioController::deleteCurrentProject()
{
    if (!m_table->isEmpty())
        m_table->deleteRecord();
}

bool PortfolioController::makeProjectCurrent(const QString& id)
{
    return !id.isEmpty() && m_table->locate(QStringLiteral("ID"), id);
}

QString PortfolioController::listText()
{
    const ViewHold hold(*this);
    return projectListText(*m_table, m_model->columnTitles());
}

// --- holding the views during walks ------------------------------------------------

PortfolioController::ViewHold::ViewHold(PortfolioController& controller) : m_controller(controller)
{
    m_controller.holdViews();
}

PortfolioController::ViewHold::~ViewHold()
{
    m_controller.releaseViews();
}

void PortfolioController::holdViews()
{
    if (m_holds++ == 0)
        m_signalsWereBlocked = m_table->blockSignals(true);
}

void PortfolioController::releaseViews()
{
    if (--m_holds > 0)
        return;
    m_table->blockSignals(m_signalsWereBlocked);
    if (m_signalsWereBlocked)
        return;
    m_model->reload();
    m_selection->followTable();
    emit viewsReleased();
}
