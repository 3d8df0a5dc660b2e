#include "controller/portfolio_controller.h"

#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "data/project_table.h"
#include "files/file_replacement.h"
#include "plan/project_list_text.h"
#include "text/today.h"

#include <QDate>
#include <QFileInfo>

namespace {

constexpr int kNewPortfolioPeriod = 40;

} // namespace

PortfolioController::PortfolioController(PortfolioView& view, QObject* parent)
    : QObject(parent),
      m_table(std::make_unique<ProjectTable>()),
      m_view(view),
      m_session(*m_table, view)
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

bool PortfolioController::start(const QString& path)
{
    m_session.fileName = path;
    m_projects = std::make_unique<ProjectList>();
    return load(path);
}

bool PortfolioController::load(const QString& path)
{
    if (!LoadPortfolio(m_session, path))
        return false;
    // Hidden files that an interrupted save of ours left beside the portfolio go.
    files::removeStaleTemporaryFiles(QFileInfo(path).absolutePath());
    tellWhatTheOpenFound();
    return true;
}

void PortfolioController::save()
{
    const QString tableBefore = m_table->isOpen() ? m_table->path() : QString();
    SavePortfolio(m_session);
    // A save under a new name opens the copy of the table (or, with none open, the
    // table found beside the new name).
    if (m_table->isOpen() && m_table->path() != tableBefore)
        tellWhatTheOpenFound();
}

// A table that opened although something in it was amiss (a header counting more
// records than the file holds) is open with what could be read; the user is told
// which table and what, once the open has completed.
void PortfolioController::tellWhatTheOpenFound()
{
    const QString warning = m_table->openWarning();
    if (!warning.isEmpty())
        m_view.showMessage(QStringLiteral("File ") + m_table->path() + QStringLiteral(": ") + warning);
}

void PortfolioController::saveAs(const QString& path)
{
    m_session.fileName = path;
    save();
}

bool PortfolioController::startNewPortfolio(const QString& defaultPath)
{
    // The default table is emptied only once the default portfolio is the current
    // one: a refused load leaves the portfolio that was open untouched.
    if (!load(defaultPath))
        return false;
    m_table->removeAll();
    // Emptying raises no event; the reopening recalculates over the empty table.
    m_table->close();
    m_table->open(m_table->path());
    m_view.setTitle(QString());
    m_view.setPeriod(kNewPortfolioPeriod); // no change event, no recalculation
    m_view.setDate(today());
    return true;
}

void PortfolioController::closePortfolio()
{
    save();
    m_projects.reset();
}

const QString& PortfolioController::fileName() const
{
    return m_session.fileName;
}

int PortfolioController::listPosition() const
{
    return m_session.listView;
}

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
    m_texts = recalculatePortfolio(*m_table, m_view.period(), *m_projects, m_figures);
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
