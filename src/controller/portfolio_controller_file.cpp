// The portfolio controller's portfolio file and settings: start-up, load, save, New
// Portfolio and close, and the user's edits of the settings.
#include "controller/portfolio_controller.h"

#include "data/project_table.h"
#include "files/file_replacement.h"
#include "text/today.h"

#include <QDate>
#include <QFileInfo>

// --- the portfolio file ----------------------------------------------------------------

bool PortfolioController::start(const QString& path)
{
    m_state.fileName = path;
    m_projects = std::make_unique<ProjectList>();
    return load(path);
}

bool PortfolioController::load(const QString& path)
{
    const PortfolioSettings before = m_state.settings;
    bool loaded = false;
    try {
        loaded = loadPortfolio(*m_table, m_state, path);
    } catch (...) {
        // A table that could not open: the settings read are the new portfolio's.
        if (!(m_state.settings == before))
            announceSettings();
        throw;
    }
    if (!loaded) {
        emit messageRaised(QStringLiteral("File ") + tablePathOf(path) + QStringLiteral(" not exists"));
        return false;
    }
    announceSettings();
    emit portfolioFileCompleted(path);
    // Hidden files that an interrupted save of ours left beside the portfolio go.
    files::removeStaleTemporaryFiles(QFileInfo(path).absolutePath());
    tellWhatTheOpenFound();
    return true;
}

void PortfolioController::save()
{
    saveTo(m_state.fileName);
}

void PortfolioController::saveAs(const QString& path)
{
    saveTo(path);
}

// The current portfolio becomes `path` only with a completed save, so that the
// caption and the next save always name the same file.
void PortfolioController::saveTo(const QString& path)
{
    const QString tableBefore = m_table->isOpen() ? m_table->path() : QString();
    PortfolioSettings written = m_state.settings;
    if (m_shownListPosition != ProjectListPosition::None)
        written.listPosition = m_shownListPosition;
    savePortfolio(*m_table, path, written);
    m_state.fileName = path;
    m_state.settings.listPosition = written.listPosition;
    emit portfolioFileCompleted(path);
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
        emit messageRaised(QStringLiteral("File ") + m_table->path() + QStringLiteral(": ") + warning);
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
    // No recalculation: the next one takes the new period.
    m_state.settings.title = PortfolioTitle();
    m_state.settings.period = kDefaultPeriod;
    m_state.settings.date = today();
    announceSettings();
    return true;
}

void PortfolioController::closePortfolio()
{
    save();
    m_projects.reset();
}

const QString& PortfolioController::fileName() const
{
    return m_state.fileName;
}

// --- the portfolio's settings ---------------------------------------------------------

void PortfolioController::announceSettings()
{
    m_periodText = QString::number(m_state.settings.period);
    emit settingsReplaced();
    emit periodTextChanged(m_periodText);
}

void PortfolioController::editTitle(const QString& title)
{
    if (title != m_state.settings.title.text())
        m_state.settings.title = PortfolioTitle::fromText(title);
}

void PortfolioController::editPeriod(int hours)
{
    hours = boundedPeriod(hours);
    if (hours == m_state.settings.period)
        return;
    m_state.settings.period = hours;
    recalculate();
}

void PortfolioController::editDate(const QDate& date)
{
    m_state.settings.date = date;
}

void PortfolioController::editPeriodText(const QString& text)
{
    if (text == m_periodText)
        return;
    m_periodText = text;
    emit periodTextChanged(m_periodText);
}

void PortfolioController::showListPosition(ProjectListPosition position)
{
    m_shownListPosition = position;
}
