#pragma once
// Moving a portfolio between the disk and the window: the portfolio file (INI,
// section "Portfolio": Title, Period, Date, View) and its project table beside it.
#include <QDate>
#include <QString>

#include <functional>

class ProjectTable;

// What the load and save need of the main window's header boxes. The window
// implements it; tests implement it with plain fields.
class PortfolioView {
public:
    virtual ~PortfolioView() = default;
    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual int period() const = 0;
    // Keeps the value within 1..10000; raises no change event (no recalculation).
    virtual void setPeriod(int hours) = 0;
    virtual QDate date() const = 0;           // today when the box holds no valid date
    virtual void setDate(const QDate& date) = 0;
    // 0 Separate Tab, 1 Separate Window, 2 Bottom of the Window; -1 when none is checked.
    virtual int checkedListPosition() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // A modal message box with an OK button (the missing-table message).
    virtual void showMessage(const QString& text) = 0;
};

// The state the two routines share with the window.
struct PortfolioSession {
    PortfolioSession(ProjectTable& t, PortfolioView& v) : table(t), view(v) {}
    QString fileName;   // the current portfolio file; a save writes to it
    int listView = 0;   // the list position as last read from or written to the file
    ProjectTable& table;     // the project table
    PortfolioView& view;
};

// Points between the steps of a save under a new path, where tests make it fail as
// an interruption would. Empty hooks do nothing.
struct PortfolioFileHooks {
    // The copies of the table (and its memo file) are written but not yet in place.
    std::function<void()> beforeTableInPlace;
    // The table copy is in place; the portfolio file is not yet.
    std::function<void()> beforeSettingsInPlace;
};

// The table path of a portfolio path: its extension replaced by ".dbf" (appended
// when the last path part has no '.').
QString tablePathOf(const QString& portfolioPath);

// Loads the portfolio file at `path` into the view and opens its table (whose
// after-open handler runs the recalculation). Returns false, after showing
// "File <table path> not exists", when the table file is missing; nothing changes then.
// Other failures throw (std::runtime_error with the user-facing message).
bool LoadPortfolio(PortfolioSession& session, const QString& path);

// Writes the view's values to session.fileName, all in one atomic replacement of the
// file. When the open table is not the one beside that file, the table (with its
// memo file, when it has one) is copied there first, then the portfolio file is
// put in place, and the copy is opened. A failure at any step throws and leaves
// every file in place as it was, or the new table without its portfolio file,
// never a portfolio file without its table; the table that was open stays open.
void SavePortfolio(PortfolioSession& session, const PortfolioFileHooks& hooks = {});
