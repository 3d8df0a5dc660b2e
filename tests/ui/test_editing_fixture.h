#pragma once
// The program's windows on a temporary program folder ("default.prt" and a
// "default.dbf" holding the given projects), with the error box and the program's
// messages recorded instead of shown, and a script for the details dialog: each
// time the dialog is shown modally, the next queued action runs inside it.
#include "test_binding_fixture.h"

#include "ui/application.h"
#include "ui/editform.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/forms.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace editing_tests {

class ProgramFixture {
public:
    explicit ProgramFixture(const std::vector<NewRow>& rows);
    ~ProgramFixture();

    TfrmMain& main() { return *m_windows->main; }
    TfrmEdit& dialog() { return *m_windows->edit; }
    DataSet& table() { return *m_windows->main->tblProjects; }
    QString tablePath() const { return m_folder + QStringLiteral("default.dbf"); }
    std::vector<StoredRow> stored() const { return readStoredRows(tablePath()); }
    QStringList storedTitles() const;

    // Queues what the user does in the details dialog the next time it shows.
    // An action that leaves the dialog open fails the test and closes it with 2.
    void whenDialogShows(std::function<void(TfrmEdit&)> action);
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
    ErrorPrompt m_previousError;
    MessagePrompt m_previousMessage;
    std::unique_ptr<ProgramWindows> m_windows;
    std::unique_ptr<QSignalSpy> m_recalculated;
    std::deque<std::function<void(TfrmEdit&)>> m_script;
    int m_shows = 0;
    class ShowWatcher;
    std::unique_ptr<QObject> m_watcher;
};

// Dialog actions used by several tests.
void pressOk(TfrmEdit& dialog);
void pressCancel(TfrmEdit& dialog);
void typeTitleAndOk(TfrmEdit& dialog, const QString& title);

} // namespace editing_tests
