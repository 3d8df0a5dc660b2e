#pragma once
// The program's windows on a temporary program folder ("default.prt" and a
// "default.dbf" holding the given projects), with the error box and the program's
// messages recorded instead of shown, and a script for the details dialog: each
// time the dialog is shown modally, the next queued action runs inside it.
#include "test_binding_fixture.h"

#include "controller/portfolio_controller.h"
#include "prompt_guards.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/project_dialog.h"
#include "ui/startup.h"
#include "widget_roles.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace editing_tests {

class ProgramFixture {
public:
    explicit ProgramFixture(const std::vector<ProjectRow>& rows);
    ~ProgramFixture();

    MainWindow& main() { return *m_window; }
    ProjectDialog& dialog() { return m_window->projectDialog(); }
    ProjectTable& table() { return m_window->portfolio().table(); }
    QString path() const { return m_folder + QStringLiteral("default.dbf"); }
    std::vector<StoredRow> stored() const { return readStoredRows(path()); }
    QStringList storedTitles() const;

    // Queues what the user does in the details dialog the next time it shows.
    // An action that leaves the dialog open fails the test and rejects it.
    void whenDialogShows(std::function<void(ProjectDialog&)> action);
    int dialogShows() const { return m_shows; }
    bool allDialogActionsRan() const { return m_script.empty(); }

    // Recalculations since the last reset.
    int recalculations() const { return static_cast<int>(m_recalculated->count()); }
    void resetCounters();

    std::vector<QString> errors;    // error boxes shown
    std::vector<QString> messages;  // the program's own messages

private:
    bool dialogShown();

    QTemporaryDir m_dir;
    QString m_folder;
    ScopedErrorPrompt m_errorGuard{[this](const QString& message) {
        errors.push_back(message);
        return ErrorChoice::GoOn;
    }};
    ScopedMessagePrompt m_messageGuard{[this](const QString& text) { messages.push_back(text); }};
    PortfolioController m_portfolio;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QSignalSpy> m_recalculated;
    std::deque<std::function<void(ProjectDialog&)>> m_script;
    int m_shows = 0;
    class ShowWatcher;
    std::unique_ptr<QObject> m_watcher;
};

// Dialog actions used by several tests.
void pressOk(ProjectDialog& dialog);
void pressCancel(ProjectDialog& dialog);
void typeTitleAndOk(ProjectDialog& dialog, const QString& title);

} // namespace editing_tests
