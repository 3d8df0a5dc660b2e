#pragma once
// The portfolio behind the main window, without any widget: the project table and
// its list model, the portfolio's settings (title, period, date, list position) with
// the current portfolio path, loading and saving the portfolio file, the
// recalculation with its figures and project list, and the editing steps on the
// current record. The window shows what the controller holds, puts the user's edits
// of the settings into it and forwards the user's commands to it.
#include "plan/project.h"
#include "plan/recalc.h"
#include "portfolio/portfolio_file.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>

class ProjectTable;
class ProjectTableModel;
class RecordSelectionModel;

class PortfolioController : public QObject {
    Q_OBJECT
public:
    explicit PortfolioController(QObject* parent = nullptr);
    ~PortfolioController() override;

    ProjectTable& table() { return *m_table; }
    const ProjectTable& table() const { return *m_table; }
    ProjectTableModel& listModel() { return *m_model; }
    RecordSelectionModel& listSelection() { return *m_selection; }

    // --- the portfolio file (portfolio_controller_file.cpp) -----------------------
    // Start-up: `path` becomes the current portfolio, a new project list is made and
    // the portfolio is loaded (a refused load leaves both as they are).
    bool start(const QString& path);
    // Loads the portfolio file and opens its table; false (after the message) when
    // the table beside it is missing, and then nothing changes. A table that opens
    // with fewer whole records than its header counts is shown with what it holds,
    // after a message saying so.
    bool load(const QString& path);
    // Writes the settings to the current portfolio file; a table that is not the one
    // beside it is copied there and opened (with the same message as a load when
    // the copy holds fewer whole records than its header counts).
    void save();
    // Saves under `path`, which becomes the current portfolio once the save has
    // completed; a save that fails leaves the current portfolio as it was.
    void saveAs(const QString& path);
    // Loads the default portfolio at `defaultPath`, empties its table and resets the
    // settings (empty title, period 40, today). False when the load is refused.
    bool startNewPortfolio(const QString& defaultPath);
    // Saves and lets go of the project list for good (the program ends). Throws when
    // the save fails; the list is then kept and a later close saves again.
    void closePortfolio();

    const QString& fileName() const;

    // --- the portfolio's settings -------------------------------------------------------
    // As loaded, reset or edited; the list position is the one last read from or
    // written to the portfolio file.
    const PortfolioSettings& settings() const { return m_state.settings; }
    // The period as the period box shows it, which is what the plate's label shows:
    // while the user types it may differ from the value (a typed 0 with the value 1,
    // an emptied box).
    const QString& periodText() const { return m_periodText; }

    // The user's edits. A title equal to the one held changes nothing (an unedited
    // title keeps the bytes it was read from). A new period value is kept within its
    // limits and recalculates; the same value does nothing.
    void editTitle(const QString& title);
    void editPeriod(int hours);
    void editDate(const QDate& date);
    void editPeriodText(const QString& text);
    // The position the window shows the list in; the next save writes it (None:
    // the position last read from the file).
    void showListPosition(ProjectListPosition position);

    // --- the figures and the project list ------------------------------------------
    // Rebuilds the list and the figures from the table and the header's period: a
    // pending record is settled first, the rows are read, and then the last row is
    // made current, as the program leaves it after every pass over the rows.
    // Runs after every open, submit and delete of the table.
    void recalculate();
    // The list from start() to closePortfolio(); null outside that span.
    ProjectList* projects() { return m_projects.get(); }
    const ProjectList* projects() const { return m_projects.get(); }
    const PortfolioFigures& figures() const { return m_figures; }
    const FigureTexts& figureTexts() const { return m_texts; }

    // --- editing the current record --------------------------------------------------
    // New Project: a new record at the end, pending.
    void appendProject();
    // Change Project: on an empty table a new record, otherwise the current one.
    void prepareChange();
    // A record being edited or inserted.
    bool recordPending() const;
    // Submits a pending record when `accepted`, reverts it otherwise.
    void settleRecord(bool accepted);
    // Deletes the current record; nothing on an empty table.
    void deleteCurrentProject();
    // Makes the record with this identifier current; false when there is none.
    bool makeProjectCurrent(const QString& id);
    // The project list as tab-separated text: a pending record is settled first,
    // and the last row is current afterwards.
    QString listText();
    // Settles a pending record (submitted when it holds changes, reverted otherwise).
    void settlePendingRecord();
    // Makes `row` current: after a pass over the rows that ended there.
    void makeRowCurrent(int row);

signals:
    // The controller has set the settings itself (a load, New Portfolio): the boxes
    // show them anew. The user's own edits came from the boxes and are not sent back.
    void settingsReplaced();
    // The period's text changed (an edit, or the settings replaced): the plate's
    // label shows it.
    void periodTextChanged(const QString& text);
    // A load or a save on `path` has completed: the window's caption names it.
    void portfolioFileCompleted(const QString& path);
    // A message for the user (the missing table, a table opened with what could be
    // read); shown at once, in a modal box.
    void messageRaised(const QString& text);
    // After every completed recalculation: the figures and the list are new.
    void recalculated();

private:
    void tellWhatTheOpenFound();
    void saveTo(const QString& path);
    void announceSettings();
    void makeLastRowCurrent();

    std::unique_ptr<ProjectTable> m_table;
    std::unique_ptr<ProjectTableModel> m_model;
    std::unique_ptr<RecordSelectionModel> m_selection;
    PortfolioState m_state;
    ProjectListPosition m_shownListPosition = ProjectListPosition::None;
    QString m_periodText;
    std::unique_ptr<ProjectList> m_projects;
    PortfolioFigures m_figures;
    FigureTexts m_texts;
};
