#pragma once
// Moving a portfolio between the disk and the program: the portfolio file (INI,
// section "Portfolio": Title, Period, Date, View) and its project table beside it.
// Nothing here shows anything: the caller tells the user and names the window.
#include "portfolio/portfolio_settings.h"

#include <QString>

class ProjectTable;

// The current portfolio: its file and its settings.
struct PortfolioState {
    QString fileName;            // the current portfolio file; a save writes to it
    // The title, period and date as edited since; the list position as last read
    // from or written to the file.
    PortfolioSettings settings;
};

// Points between the steps of a save under a new path, where tests make it fail as
// an interruption would. The plain steps do nothing.
class SaveSteps {
public:
    virtual ~SaveSteps() = default;
    // The copies of the table (and its memo file) are written but not yet in place.
    virtual void beforeTableInPlace() {}
    // The table copy is in place; the portfolio file is not yet.
    virtual void beforeSettingsInPlace() {}
};

// The table path of a portfolio path: its extension replaced by ".dbf" (appended
// when the last path part has no '.').
QString tablePathOf(const QString& portfolioPath);

// Reads the portfolio file at `path` (a missing file reads as the defaults, today's
// date included). What is there but cannot be read throws files::FileError.
PortfolioSettings readPortfolioFile(const QString& path);

// Loads the portfolio file at `path` into `state` and opens its table (whose
// opened() signal runs the recalculation with the new settings). Returns false
// when the table file is missing (the caller says "File <table path> not exists");
// nothing changes then, nor when another program holds the table open (that
// throws tableInUseMessage). Other failures throw (std::runtime_error with the
// user-facing message); once the table is closed for the new one, `state` already
// holds the new portfolio.
bool loadPortfolio(ProjectTable& table, PortfolioState& state, const QString& path);

// Writes `settings` to the portfolio file at `path`, all in one atomic replacement
// of the file; a position of None keeps the file's own "View". When the open table
// is not the one beside that file, the table (with its memo file, when it has one)
// is copied there first, then the portfolio file is put in place, and the copy is
// opened. A failure at any step throws and leaves every file in place as it was,
// or the new table without its portfolio file, never a portfolio file without its
// table; the table that was open stays open. A text that the reader would refuse
// as too large is not written, nor is anything when another program holds the
// table at the new path open (tableInUseMessage).
void savePortfolio(ProjectTable& table, const QString& path, const PortfolioSettings& settings, SaveSteps& steps);
void savePortfolio(ProjectTable& table, const QString& path, const PortfolioSettings& settings);
