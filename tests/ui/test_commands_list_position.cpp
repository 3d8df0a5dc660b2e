// Where the project list stands: its own tab, a window of its own or the bottom of
// the "Portfolio" page, chosen through the Options menu and applied from the
// portfolio file's "View" when the main window is first shown.
#include "test_editing_fixture.h"
#include "test_startup_support.h"

#include "ui/project_grid.h"
#include "ui/plate_view.h"
#include "ui/project_dialog.h"
#include "ui/project_list_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

// The three places of the project list. itemOf and containerOf tie each one to one Options menu
// item and one container widget.
enum class Place { Tab, Window, Bottom };

// Used only as a SCOPED_TRACE label. The final return is reached only for a value outside the
// enum.
const char* placeName(Place place)
{
    switch (place) {
    case Place::Tab: return "separate tab";
    case Place::Window: return "separate window";
    case Place::Bottom: return "bottom of the window";
    }
    return "";
}

// Heights the layout is expected to give: the button panel is 35 pixels high in every place, and
// the grid is 130 pixels high at the bottom of the Portfolio page.
constexpr int kPanelHeight = 35;
constexpr int kBottomGridHeight = 130;

// The View line is passed whole, with its newline, so a case can leave the key out by passing an
// empty line.
QByteArray portfolioWithView(const QByteArray& viewLine)
{
    return "[Portfolio]\nTitle=Lists\nPeriod=40\nDate=03/07/24\n" + viewLine;
}

// The "View" value the portfolio file holds.
QByteArray savedView(const QByteArray& prt)
{
    // Returns the text after "View=" on the first line that has it, e.g. "2" for "View=2".
    // "(none)" fails against any expected digit when the key is missing.
    for (const QByteArray& line : prt.split('\n'))
        if (line.startsWith("View="))
            return line.mid(5);
    return "(none)";
}

// Tab is the list's own page, Window is the separate list window, and Bottom is the Portfolio page
// that the list shares with the plate image.
QWidget* containerOf(MainWindow& w, Place place)
{
    switch (place) {
    case Place::Tab: return findByRole(w, role::listTab);
    case Place::Window: return &w.projectListWindow();
    case Place::Bottom: return findByRole(w, role::plateTab);
    }
    return nullptr;
}

QAction* itemOf(MainWindow& w, Place place)
{
    switch (place) {
    case Place::Tab: return findByRole(w, role::listOnTab);
    case Place::Window: return findByRole(w, role::listInWindow);
    case Place::Bottom: return findByRole(w, role::listAtBottom);
    }
    return nullptr;
}

// Parents, tab, list window and the one checked item; the page in front is left
// to the caller, since this does not change it.
void expectPlace(MainWindow& w, Place place)
{
    SCOPED_TRACE(placeName(place));
    QWidget* container = containerOf(w, place);
    EXPECT_EQ(findByRole(w, role::listButtons)->parentWidget(), container);
    EXPECT_EQ(findByRole(w, role::grid)->parentWidget(), container);
    // The list page always stays among the pages, but its tab is shown only in the Tab place.
    EXPECT_EQ(findByRole(w, role::pages)->isTabVisible(findByRole(w, role::pages)->indexOf(findByRole(w, role::listTab))), place == Place::Tab);
    // Three pages in every place: moving the list hides its tab and never removes the page.
    EXPECT_EQ(findByRole(w, role::pages)->count(), 3);
    EXPECT_EQ(w.projectListWindow().isVisible(), place == Place::Window);
    EXPECT_EQ(findByRole(w, role::listOnTab)->isChecked(), place == Place::Tab);
    EXPECT_EQ(findByRole(w, role::listInWindow)->isChecked(), place == Place::Window);
    // Exactly one of the three menu items is checked, the one of the current place.
    EXPECT_EQ(findByRole(w, role::listAtBottom)->isChecked(), place == Place::Bottom);
}

// How the list is laid out in its container, looked at as the user sees it: the
// page that holds it is brought to the front first (this changes the page in
// front).
void expectArrangement(MainWindow& w, Place place)
{
    SCOPED_TRACE(placeName(place));
    QWidget* container = containerOf(w, place);
    // The Window place needs no page change, because its container is a window of its own.
    if (place == Place::Tab || place == Place::Bottom)
        findByRole(w, role::pages)->setCurrentWidget(container);
    // Processing events lets the layout size the page now in front before geometries are read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(container->isVisible());
    ASSERT_TRUE(findByRole(w, role::listButtons)->isVisible());
    ASSERT_TRUE(findByRole(w, role::grid)->isVisible());
    const int width = container->width();
    const int height = container->height();
    // Top to bottom: the plate, the grid and the panel. For a container 600 high, the plate covers
    // 0 to 435, the grid 435 to 565 and the panel 565 to 600.
    if (place == Place::Bottom) {
        EXPECT_EQ(findByRole(w, role::plate)->parentWidget(), findByRole(w, role::plateTab));
        EXPECT_EQ(findByRole(w, role::plate)->geometry(), QRect(0, 0, width, height - kBottomGridHeight - kPanelHeight));
        EXPECT_EQ(findByRole(w, role::grid)->geometry(), QRect(0, height - kBottomGridHeight - kPanelHeight, width, kBottomGridHeight));
        EXPECT_EQ(findByRole(w, role::listButtons)->geometry(), QRect(0, height - kPanelHeight, width, kPanelHeight));
    } else {
        // In a tab or window the panel sits at the top and the grid fills the rest.
        EXPECT_EQ(findByRole(w, role::listButtons)->geometry(), QRect(0, 0, width, kPanelHeight));
        EXPECT_EQ(findByRole(w, role::grid)->geometry(), QRect(0, kPanelHeight, width, height - kPanelHeight));
    }
    if (place != Place::Bottom) {
        // The plate image has the "Portfolio" page to itself again.
        findByRole(w, role::pages)->setCurrentWidget(findByRole(w, role::plateTab));
        QCoreApplication::processEvents();
        // Once the list has left it, the plate fills the whole Portfolio page.
        EXPECT_EQ(findByRole(w, role::plate)->geometry(), findByRole(w, role::plateTab)->rect());
    }
}

void expectFront(MainWindow& w, QWidget* page)
{
    // The object name of the page in front is streamed into the failure message.
    EXPECT_EQ(findByRole(w, role::pages)->currentWidget(), page)
        << "in front: " << findByRole(w, role::pages)->currentWidget()->objectName().toStdString();
}

class ListPosition : public StartupTest {
protected:
    // Two projects and the given View line, then start-up. processEvents lets the start-up
    // placement settle before any check.
    MainWindow& startWithView(const QByteArray& viewLine)
    {
        writeDefaultPortfolio({{1, "First", 10}, {2, "Second", 6}}, portfolioWithView(viewLine));
        MainWindow& w = startAndShow();
        QCoreApplication::processEvents();
        return w;
    }

    void save(MainWindow& w) { findByRole(w, role::save)->trigger(); }
};

} // namespace

// --- at start-up ---------------------------------------------------------------------

TEST_F(ListPosition, StartUpAppliesTheStoredPositionAndTheNextSaveWritesTheShownOne)
{
    struct Case {
        const char* name;
        QByteArray viewLine;
        bool withTable;
        Place place;
        int frontPage;
        QByteArray savedView;   // empty: the save is not looked at
    };
    // frontPage indexes the pages: 0 is the Portfolio page and 1 the list page, as the other tests
    // show. In the refused load, View=2 goes unused and the list stays on its tab. Out-of-range
    // View values also give the tab, and the save writes 0.
    const Case cases[] = {
        {"View 0", "View=0\n", true, Place::Tab, 0, "0"},
        {"no View key", "", true, Place::Tab, 0, "0"},
        {"load refused, View 2 in the file", "View=2\n", false, Place::Tab, 0, ""},
        {"View 1", "View=1\n", true, Place::Window, 2, "1"},
        {"View 2", "View=2\n", true, Place::Bottom, 2, "2"},
        // Nothing moves: the list page of the layout stays in front.
        {"View 3", "View=3\n", true, Place::Tab, 1, "0"},
        {"View -1", "View=-1\n", true, Place::Tab, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's window is dropped, so each case is a fresh start-up.
        mainWindow.reset();
        messages.clear();
        errors.clear();
        writeFile("default.prt", portfolioWithView(c.viewLine));
        // Without default.dbf the load is refused with one message, which the messages check
        // counts.
        if (c.withTable)
            writeTable("default.dbf", {{1, "First", 10}});
        else
            QFile::remove(path("default.dbf"));

        MainWindow& w = startAndShow();
        QCoreApplication::processEvents();

        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(messages.size(), c.withTable ? 0u : 1u);
        expectPlace(w, c.place);
        expectFront(w, findByRole(w, role::pages)->widget(c.frontPage));
        expectArrangement(w, c.place);
        if (!c.savedView.isEmpty()) {
            // The save writes the place actually shown, so out-of-range values come back as 0.
            save(w);
            EXPECT_EQ(savedView(readFile("default.prt")), c.savedView);
        }
    }
}

TEST_F(ListPosition, TheListWindowIsCentredLaidOutAndNotModal)
{
    MainWindow& w = startWithView("View=1\n");
    ASSERT_TRUE(w.projectListWindow().isVisible());
    EXPECT_EQ(w.projectListWindow().windowTitle(), "List of Projects");
    // The list window has a fixed size of 643 by 305.
    EXPECT_EQ(w.projectListWindow().size(), QSize(643, 305));
    EXPECT_FALSE(w.projectListWindow().isModal());
    EXPECT_TRUE(w.projectListWindow().isWindow());
    // The centres may differ by two pixels in all, summed over x and y.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint windowCentre = w.projectListWindow().frameGeometry().center();
    EXPECT_LE((screenCentre - windowCentre).manhattanLength(), 2)
        << windowCentre.x() << "," << windowCentre.y() << " on a screen centred at " << screenCentre.x() << ","
        << screenCentre.y();
    EXPECT_TRUE(w.isVisible());
    expectArrangement(w, Place::Window);
    // The grid fills the window below the 35-pixel panel: 305 - 35 = 270.
    EXPECT_EQ(findByRole(w, role::grid)->height(), 305 - kPanelHeight);
}

// --- through the menu ------------------------------------------------------------------

TEST_F(ListPosition, EachMenuItemMovesTheListAndLeavesThePortfolioPageInFront)
{
    MainWindow& w = startWithView("View=0\n");
    expectFront(w, findByRole(w, role::plateTab));
    // Starting from Tab, these steps make each of the six moves between two different places once.
    const Place steps[] = {Place::Bottom, Place::Window, Place::Tab, Place::Window, Place::Bottom, Place::Tab};
    for (Place place : steps) {
        SCOPED_TRACE(placeName(place));
        // The Portfolio page is put in front before each step, so expectFront checks that the
        // command itself keeps it there. expectArrangement changes the page in front.
        findByRole(w, role::pages)->setCurrentWidget(findByRole(w, role::plateTab));
        itemOf(w, place)->trigger();
        QCoreApplication::processEvents();
        expectPlace(w, place);
        expectFront(w, findByRole(w, role::plateTab));
        expectArrangement(w, place);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(ListPosition, HidingTheTabOfTheListPageInFrontBringsTheAboutPageForward)
{
    MainWindow& w = startWithView("View=0\n");
    for (Place place : {Place::Window, Place::Bottom}) {
        SCOPED_TRACE(placeName(place));
        // Back to Tab first, then the list page is put in front, so the next move hides the very
        // tab being shown.
        findByRole(w, role::listOnTab)->trigger();
        findByRole(w, role::pages)->setCurrentWidget(findByRole(w, role::listTab));
        itemOf(w, place)->trigger();
        expectPlace(w, place);
        expectFront(w, findByRole(w, role::aboutTab));
    }
    // With the About page in front, "Separate Tab" brings the "Portfolio" page.
    findByRole(w, role::listOnTab)->trigger();
    expectPlace(w, Place::Tab);
    expectFront(w, findByRole(w, role::plateTab));
}

TEST_F(ListPosition, ChoosingTheCheckedItemAgainRunsItAgain)
{
    MainWindow& w = startWithView("View=0\n");

    // With the About page in front and Tab already checked, triggering Tab again still brings the
    // Portfolio page forward.
    findByRole(w, role::pages)->setCurrentWidget(findByRole(w, role::aboutTab));
    findByRole(w, role::listOnTab)->trigger();
    expectPlace(w, Place::Tab);
    expectFront(w, findByRole(w, role::plateTab));

    findByRole(w, role::listAtBottom)->trigger();
    findByRole(w, role::grid)->setFixedHeight(50);   // anything that moved since is put right again
    findByRole(w, role::listAtBottom)->trigger();
    expectPlace(w, Place::Bottom);
    expectArrangement(w, Place::Bottom);

    findByRole(w, role::listInWindow)->trigger();
    // Hidden by hand, so the next trigger of the checked item has to show the window again.
    w.projectListWindow().hide();
    findByRole(w, role::listInWindow)->trigger();
    expectPlace(w, Place::Window);
}

TEST_F(ListPosition, ClosingTheListWindowOnlyHidesIt)
{
    MainWindow& w = startWithView("View=0\n");
    findByRole(w, role::listInWindow)->trigger();
    ASSERT_TRUE(w.projectListWindow().isVisible());

    // close() reports the close as accepted, yet the window is only hidden.
    EXPECT_TRUE(w.projectListWindow().close());
    QCoreApplication::processEvents();

    EXPECT_FALSE(w.projectListWindow().isVisible());
    EXPECT_TRUE(w.isVisible());
    // Neither the main window's closed signal nor the program's end came from closing the list
    // window.
    EXPECT_EQ(closedSignals, 0);
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(findByRole(w, role::listInWindow)->isChecked());
    EXPECT_FALSE(findByRole(w, role::listOnTab)->isChecked());
    EXPECT_EQ(findByRole(w, role::listButtons)->parentWidget(), &w.projectListWindow());
    EXPECT_EQ(findByRole(w, role::grid)->parentWidget(), &w.projectListWindow());
    EXPECT_FALSE(findByRole(w, role::pages)->isTabVisible(1));

    // The save writes 1 although the window is hidden: the checked place counts, not visibility.
    save(w);
    EXPECT_EQ(savedView(readFile("default.prt")), "1");

    // Choosing "Separate Window" again shows the window with the list in it.
    findByRole(w, role::listInWindow)->trigger();
    expectPlace(w, Place::Window);
    expectArrangement(w, Place::Window);
}

TEST_F(ListPosition, TheGridIs130PixelsHighOnlyAtTheBottom)
{
    MainWindow& w = startWithView("View=0\n");
    findByRole(w, role::listAtBottom)->trigger();
    expectArrangement(w, Place::Bottom);
    EXPECT_EQ(findByRole(w, role::grid)->height(), kBottomGridHeight);

    findByRole(w, role::listOnTab)->trigger();
    expectArrangement(w, Place::Tab);
    // On its tab the grid fills the page below the panel, taller than at the bottom.
    EXPECT_GT(findByRole(w, role::grid)->height(), kBottomGridHeight);

    findByRole(w, role::listAtBottom)->trigger();
    expectArrangement(w, Place::Bottom);
    EXPECT_EQ(findByRole(w, role::grid)->height(), kBottomGridHeight);

    findByRole(w, role::listInWindow)->trigger();
    expectArrangement(w, Place::Window);
    // In the window the grid height is again the window height less the panel.
    EXPECT_EQ(findByRole(w, role::grid)->height(), w.projectListWindow().height() - kPanelHeight);
}

// The loads of New Portfolio and Open read "View" but leave the list where it is.
TEST_F(ListPosition, ALaterLoadDoesNotMoveTheListAndTheSaveWritesTheShownPosition)
{
    MainWindow& w = startWithView("View=0\n");

    // default.prt is rewritten with View=2 behind the running window. New Portfolio reads it into
    // the settings, as listPosition shows, yet the list stays on its tab.
    writeFile("default.prt", portfolioWithView("View=2\n"));
    findByRole(w, role::newPortfolio)->trigger();
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(w.portfolio().settings().listPosition, ProjectListPosition::Bottom);
    expectPlace(w, Place::Tab);
    expectFront(w, findByRole(w, role::plateTab));
    // The save writes the shown place, 0, and the setting follows it back to Tab.
    save(w);
    EXPECT_EQ(savedView(readFile("default.prt")), "0");
    EXPECT_EQ(w.portfolio().settings().listPosition, ProjectListPosition::Tab);

    // Open's load, without its file dialog.
    writeFile("other.prt", portfolioWithView("View=1\n"));
    writeTable("other.dbf", {{3, "Other", 4}});
    // The list is moved to the bottom before the load, so the load's View=1 disagrees with the
    // shown place.
    findByRole(w, role::listAtBottom)->trigger();
    // load returns true here. The setting becomes Window, the list stays at the bottom, and the
    // save writes 2.
    ASSERT_TRUE(w.portfolio().load(path("other.prt")));
    EXPECT_EQ(w.portfolio().settings().listPosition, ProjectListPosition::Window);
    expectPlace(w, Place::Bottom);
    save(w);
    EXPECT_EQ(savedView(readFile("other.prt")), "2");
}

TEST_F(ListPosition, ThePlateIsCentredInTheSmallerImageAndThePointerFollowsIt)
{
    // One project of the whole period: its strip covers the plate.
    writeDefaultPortfolio({{1, "Whole", 40}}, portfolioWithView("View=0\n"));
    MainWindow& w = startAndShow();
    // Brings the Portfolio page forward and repaints at once, so shownGeometry reflects the
    // plate's current size. It returns the first strip's rectangle.
    auto stripOfWhole = [&w]() {
        findByRole(w, role::pages)->setCurrentWidget(findByRole(w, role::plateTab));
        QCoreApplication::processEvents();
        findByRole(w, role::plate)->repaint();
        return findByRole(w, role::plate)->shownGeometry().strips.at(0).rect;
    };
    // Sends a button-less move to the plate at a point in its own coordinates. Returns whether
    // exactly strip 0 is hovered.
    auto hoverAt = [&w](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, findByRole(w, role::plate)->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(findByRole(w, role::plate), &move);
        return findByRole(w, role::plate)->hoveredStrips() == plate::HoveredStrips{0};
    };

    // The page's size comes from the tab widget's frame and tab bar; the layout's
    // 1018 by 625 puts the plate at (309, 112).
    const plate::StripRect full = stripOfWhole();
    const QSize page = findByRole(w, role::plateTab)->size();
    // 400 is the plate's side, as bottom minus top confirms below, centred in the page both ways.
    EXPECT_EQ(full.left, (page.width() - 400) / 2);
    EXPECT_EQ(full.top, (page.height() - 400) / 2);

    findByRole(w, role::listAtBottom)->trigger();
    const plate::StripRect bottom = stripOfWhole();
    // The page keeps its size, and only the plate shrinks, by 130 + 35 = 165 pixels.
    EXPECT_EQ(findByRole(w, role::plateTab)->size(), page);
    EXPECT_EQ(findByRole(w, role::plate)->size(), QSize(page.width(), page.height() - kBottomGridHeight - kPanelHeight));
    EXPECT_EQ(bottom.left, (page.width() - 400) / 2);
    // The strip is centred in the shorter plate. It moves up by about 165 / 2, i.e. 82 pixels.
    EXPECT_EQ(bottom.top, (page.height() - kBottomGridHeight - kPanelHeight - 400) / 2);
    EXPECT_EQ(bottom.bottom - bottom.top, 400);

    // Above the strip in the smaller image, but inside where it stood before.
    EXPECT_FALSE(hoverAt({500, bottom.top - 5}));
    EXPECT_TRUE(hoverAt({500, bottom.top + 5}));
    // Five pixels below the moved strip still lies inside where the full-height strip stood, about
    // 82 pixels lower. So this false shows that hovering follows the new geometry.
    EXPECT_FALSE(hoverAt({500, bottom.bottom + 5}));
}

// --- the list works in every place ------------------------------------------------------

TEST(ListInEveryPlace, NewButtonGridAndDeleteKeyWork)
{
    using namespace editing_tests;
    // A fresh ProgramFixture for each place, so each round starts from the same two records.
    for (Place place : {Place::Tab, Place::Window, Place::Bottom}) {
        SCOPED_TRACE(placeName(place));
        ProgramFixture program({{2, "Alpha", 10, "a", 2, 3}, {1, "Beta", 6, "", 1, 1}});
        MainWindow& w = program.main();
        itemOf(w, place)->trigger();
        // Key presses need the window holding the grid to be active: the list window in the Window
        // place, the main window otherwise.
        QWidget* listWindow = place == Place::Window ? static_cast<QWidget*>(&w.projectListWindow()) : &w;
        if (place != Place::Window)
            findByRole(w, role::pages)->setCurrentWidget(containerOf(w, place));
        QCoreApplication::processEvents();
        ASSERT_TRUE(findByRole(w, role::newButton)->isVisible());

        program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "Added"); });
        QTest::mouseClick(findByRole(w, role::newButton), Qt::LeftButton);
        EXPECT_EQ(program.dialogShows(), 1);
        EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "Added"}));
        EXPECT_EQ(findByRole(w, role::grid)->model()->rowCount(), 3);
        EXPECT_EQ(findByRole(w, role::grid)->model()->index(2, 1).data().toString(), "Added");
        // The new record becomes the table's current row, index 2, after the two existing ones.
        EXPECT_EQ(program.table().currentRow(), 2);

        // The grid's context menu opens on it.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 40), findByRole(w, role::grid)->viewport()->mapToGlobal({20, 40}));
        QApplication::sendEvent(findByRole(w, role::grid)->viewport(), &menuEvent);
        EXPECT_TRUE(findByRole(w, role::listMenu)->isVisible());
        findByRole(w, role::listMenu)->hide();

        // The Delete key with the grid focused removes the current (new) project.
        listWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(listWindow));
        findByRole(w, role::grid)->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), findByRole(w, role::grid));
        // Delete removes the current row, which is the project just added.
        QTest::keyClick(findByRole(w, role::grid), Qt::Key_Delete);
        EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
        EXPECT_EQ(findByRole(w, role::grid)->model()->rowCount(), 2);

        // Insert opens the dialog on a new record; Cancel discards it.
        program.whenDialogShows(pressCancel);
        // Insert opens the dialog on a new record. Cancel leaves the stored titles as they were.
        QTest::keyClick(findByRole(w, role::grid), Qt::Key_Insert);
        EXPECT_EQ(program.dialogShows(), 2);
        EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
        EXPECT_TRUE(program.errors.empty());
        // Every action given to whenDialogShows has run.
        EXPECT_TRUE(program.allDialogActionsRan());
    }
}

// Notes, when the list window is shown, whether the main window is on the screen.
class ListWindowShowWatcher : public QObject {
public:
    explicit ListWindowShowWatcher(MainWindow& main) : m_main(main) {}
    // Counts Show events of the watched window, including any after the first.
    int shows = 0;
    bool mainWindowExposedAtFirstShow = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The post-increment means only the first Show records whether the main window was
        // exposed.
        if (event->type() == QEvent::Show && shows++ == 0)
            mainWindowExposedAtFirstShow = m_main.windowHandle() && m_main.windowHandle()->isExposed();
        // Returning false lets the Show event go on to the list window.
        return false;
    }

private:
    MainWindow& m_main;
};

TEST_F(ListPosition, AListWindowStartedWithThePortfolioComesUpAboveTheMainWindow)
{
    // Files are written directly rather than through startWithView, so the watcher can be
    // installed between start() and showing the main window.
    writeFile("default.prt", portfolioWithView("View=1\n"));
    writeTable("default.dbf", {{1, "First", 10}});
    MainWindow& w = start();
    ListWindowShowWatcher watcher(w);
    w.projectListWindow().installEventFilter(&watcher);
    showMainWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();

    ASSERT_TRUE(w.projectListWindow().isVisible());
    // Shown only once the main window is on the screen, so it is stacked above it;
    // and it belongs to the main window, which desktops keep it above.
    EXPECT_EQ(watcher.shows, 1);
    EXPECT_TRUE(watcher.mainWindowExposedAtFirstShow);
    ASSERT_TRUE(w.projectListWindow().windowHandle());
    // The list window's native window is transient for the main window's.
    EXPECT_EQ(w.projectListWindow().windowHandle()->transientParent(), w.windowHandle());
    EXPECT_TRUE(findByRole(w, role::listInWindow)->isChecked());
}

// --- commands started from the list window ------------------------------------------------

namespace {

// Runs `command`; the details dialog it opens is answered with `button` from a
// timer inside the dialog's own event loop.
void runAnsweringDialog(const std::function<void()>& command, Role<QPushButton> button)
{
    // answered is set only inside the timer, so it stays false if the command returns without
    // showing a dialog.
    bool answered = false;
    QTimer answer;
    // Polls every 10 milliseconds until the active modal widget is a visible ProjectDialog. The
    // timer is stopped before the click, so the button is clicked once only.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ProjectDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        answer.stop();
        answered = true;
        QTest::mouseClick(findByRole(*dialog, button), Qt::LeftButton);
    });
    answer.start(10);
    command();
    EXPECT_TRUE(answered) << "the dialog was shown";
}

} // namespace

// The list window belongs to the main window. New and Change started from it end
// with the list window active again, the focus where it was: closing the details
// dialog activates its owner, the main window, which would bury the list window, and
// a Delete pressed next would reach nothing.
TEST_F(ListPosition, NewAndChangeStartedFromTheListWindowGiveTheFocusBackToIt)
{
    MainWindow& w = startWithView("View=1\n");
    ProjectListWindow& list = w.projectListWindow();
    ASSERT_TRUE(list.isVisible());
    // The list window is a child of the main window, though shown as a window of its own.
    EXPECT_EQ(list.parentWidget(), &w);
    ASSERT_TRUE(list.windowHandle());
    EXPECT_EQ(list.windowHandle()->transientParent(), w.windowHandle());

    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    ProjectGrid* grid = findByRole(w, role::grid);
    grid->setFocus();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Checks after each command that the list window is active and the focus is on the given
    // widget.
    auto expectListInFront = [&](QWidget* focus) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &list);
        EXPECT_EQ(QApplication::focusWidget(), focus);
    };

    {
        SCOPED_TRACE("Insert, then OK");
        // Insert on the focused grid opens the details dialog. OK adds a third row.
        runAnsweringDialog([&] { QTest::keyClick(grid, Qt::Key_Insert); }, role::ok);
        EXPECT_EQ(grid->model()->rowCount(), 3);
        expectListInFront(grid);
    }
    {
        SCOPED_TRACE("Delete right after");
        // Delete goes to the grid right away, with no extra activation: this checks that focus
        // truly came back.
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(grid->model()->rowCount(), 2);
        expectListInFront(grid);
    }
    {
        SCOPED_TRACE("Change  Project, then Cancel");
        QPushButton* change = findByRole(w, role::changeButton);
        // Cancel must still return the focus to the button that started the command.
        runAnsweringDialog([&] { QTest::mouseClick(change, Qt::LeftButton); }, role::cancel);
        expectListInFront(change);
    }
    {
        SCOPED_TRACE("New Project, then OK");
        QPushButton* add = findByRole(w, role::newButton);
        runAnsweringDialog([&] { QTest::mouseClick(add, Qt::LeftButton); }, role::ok);
        EXPECT_EQ(grid->model()->rowCount(), 3);
        expectListInFront(add);
    }
    {
        SCOPED_TRACE("a double-click on a row, then OK");
        // The centre of row 0 in column 1, in viewport coordinates, where the double-click goes.
        const QPoint row = grid->visualRect(grid->model()->index(0, 1)).center();
        runAnsweringDialog([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row); }, role::ok);
        expectListInFront(grid);
    }
    // None of the five commands raised an error.
    EXPECT_TRUE(errors.empty());
}
