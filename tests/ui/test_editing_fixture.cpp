/*
 * Builds the program on a temporary folder and scripts its details dialog. The constructor writes
 * the portfolio file and the project table, then creates the main window. It attaches a watcher to
 * the dialog, shows the window and clears the counters, so startup activity is not counted. Each
 * time the dialog shows, the next queued action is taken and run from the event loop; if nothing
 * is queued, or the action leaves the dialog open, the test fails and the dialog is rejected. The
 * destructor detaches the watcher while the window still exists.
 */
#include "test_editing_fixture.h"

#include "data/project_table.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace editing_tests {

// Event filter on the details dialog that reports each Show event of a dialog that is not hidden.
// It returns false, so the dialog still handles the event itself.
class ProgramFixture::ShowWatcher : public QObject {
public:
    explicit ShowWatcher(ProgramFixture& fixture) : m_fixture(fixture) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast relies on the filter being installed only on the dialog widget.
        if (event->type() == QEvent::Show && !static_cast<QWidget*>(watched)->isHidden())
            m_fixture.dialogShown();
        return false;
    }

private:
    ProgramFixture& m_fixture;
};

ProgramFixture::ProgramFixture(const std::vector<ProjectRow>& rows)
{
    EXPECT_TRUE(m_dir.isValid());
    m_folder = m_dir.path() + QLatin1Char('/');
    QFile prt(m_folder + QStringLiteral("default.prt"));
    EXPECT_TRUE(prt.open(QIODevice::WriteOnly));
    prt.write("[Portfolio]\nTitle=Test portfolio\nPeriod=40\nView=0\n");
    prt.close();
    EXPECT_TRUE(testing_support::writeProjectTable(path(), rows));

    setProgramFolder(m_folder);
    m_window = createMainWindow(m_portfolio);
    m_watcher = std::make_unique<ShowWatcher>(*this);
    // The filter goes on before the window shows, so a dialog opened during startup is also
    // counted and scripted.
    dialog().installEventFilter(m_watcher.get());
    // The spy exists before the window is shown so startup recalculations are caught; the
    // resetCounters call at the end clears them.
    m_recalculated = std::make_unique<QSignalSpy>(&m_window->portfolio(), &PortfolioController::recalculated);
    showMainWindow(*m_window);
    m_window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // Runs pending events so deferred startup work ends before the counters are cleared.
    QCoreApplication::processEvents();
    resetCounters();
}

ProgramFixture::~ProgramFixture()
{
    // dialog() dereferences m_window, so the filter is removed only while the window exists.
    if (m_window)
        dialog().removeEventFilter(m_watcher.get());
    // The spy watches the window's portfolio controller, so it goes first.
    m_recalculated.reset();
    m_window.reset();
}

QStringList ProgramFixture::storedTitles() const
{
    QStringList titles;
    for (const StoredRow& row : stored())
        titles << row.title;
    return titles;
}

void ProgramFixture::whenDialogShows(std::function<void(ProjectDialog&)> action)
{
    m_script.push_back(std::move(action));
}

void ProgramFixture::resetCounters()
{
    m_recalculated->clear();
    errors.clear();
    messages.clear();
    m_shows = 0;
}

bool ProgramFixture::dialogShown()
{
    ++m_shows;
    ProjectDialog* shown = &dialog();
    std::function<void(ProjectDialog&)> action;
    if (!m_script.empty()) {
        action = std::move(m_script.front());
        m_script.pop_front();
    }
    // A zero-delay timer with the dialog as context runs the action from the event loop once the
    // Show has been handled, inside the dialog's modal loop. The timer is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, shown, [shown, action] {
        if (!action) {
            ADD_FAILURE() << "the details dialog opened unexpectedly";
            shown->reject();
            return;
        }
        // The action's key clicks need the dialog active to reach it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        // The offscreen platform does not activate again a window that it still
        // counts as active; a desktop does, and the focus goes to the dialog.
        if (QApplication::activeWindow() != shown)
            QApplication::setActiveWindow(shown);
        action(*shown);
        // Rejecting a dialog left open ends its modal loop, so the test does not hang.
        if (shown->isVisible()) {
            ADD_FAILURE() << "the dialog action left the dialog open";
            shown->reject();
        }
    });
    return false;
}

void pressOk(ProjectDialog& dialog)
{
    QTest::mouseClick(findByRole(dialog, role::ok), Qt::LeftButton);
}

void pressCancel(ProjectDialog& dialog)
{
    QTest::mouseClick(findByRole(dialog, role::cancel), Qt::LeftButton);
}

void typeTitleAndOk(ProjectDialog& dialog, const QString& title)
{
    // Selecting everything first makes the typed title replace the old one instead of being added
    // to it.
    findByRole(dialog, role::title)->selectAll();
    QTest::keyClicks(findByRole(dialog, role::title), title);
    pressOk(dialog);
}

} // namespace editing_tests
