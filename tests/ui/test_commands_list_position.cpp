// Where the project list stands: its own tab, a window of its own or the bottom of
// the "Portfolio" page, chosen through the Options menu and applied from the
// portfolio file's "View" when the main window is first shown.
#include "test_editing_fixture.h"
#include "test_startup_support.h"

#include "ui/dbgrid.h"
#include "ui/plateimage.h"
#include "ui/proform.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

enum class Place { Tab, Window, Bottom };

const char* placeName(Place place)
{
    switch (place) {
    case Place::Tab: return "separate tab";
    case Place::Window: return "separate window";
    case Place::Bottom: return "bottom of the window";
    }
    return "";
}

constexpr int kPanelHeight = 35;
constexpr int kBottomGridHeight = 130;

QByteArray portfolioWithView(const QByteArray& viewLine)
{
    return "[Portfolio]\nTitle=Lists\nPeriod=40\nDate=03/07/24\n" + viewLine;
}

// The "View" value the portfolio file holds.
QByteArray savedView(const QByteArray& prt)
{
    for (const QByteArray& line : prt.split('\n'))
        if (line.startsWith("View="))
            return line.mid(5);
    return "(none)";
}

QWidget* containerOf(TfrmMain& w, Place place)
{
    switch (place) {
    case Place::Tab: return w.tsProjects;
    case Place::Window: return frmProjects;
    case Place::Bottom: return w.tsView;
    }
    return nullptr;
}

QAction* itemOf(TfrmMain& w, Place place)
{
    switch (place) {
    case Place::Tab: return w.miSTab;
    case Place::Window: return w.miSWindow;
    case Place::Bottom: return w.miBWindow;
    }
    return nullptr;
}

// Parents, tab, list window and the one checked item; the page in front is left
// to the caller, since this does not change it.
void expectPlace(TfrmMain& w, Place place)
{
    SCOPED_TRACE(placeName(place));
    QWidget* container = containerOf(w, place);
    EXPECT_EQ(w.pnGrid->parentWidget(), container);
    EXPECT_EQ(w.Grid->parentWidget(), container);
    EXPECT_EQ(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.tsProjects)), place == Place::Tab);
    EXPECT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(frmProjects->isVisible(), place == Place::Window);
    EXPECT_EQ(w.miSTab->isChecked(), place == Place::Tab);
    EXPECT_EQ(w.miSWindow->isChecked(), place == Place::Window);
    EXPECT_EQ(w.miBWindow->isChecked(), place == Place::Bottom);
}

// How the list is laid out in its container, looked at as the user sees it: the
// page that holds it is brought to the front first (this changes the page in
// front).
void expectArrangement(TfrmMain& w, Place place)
{
    SCOPED_TRACE(placeName(place));
    QWidget* container = containerOf(w, place);
    if (place == Place::Tab || place == Place::Bottom)
        w.PageControl1->setCurrentWidget(container);
    QCoreApplication::processEvents();
    ASSERT_TRUE(container->isVisible());
    ASSERT_TRUE(w.pnGrid->isVisible());
    ASSERT_TRUE(w.Grid->isVisible());
    const int width = container->width();
    const int height = container->height();
    if (place == Place::Bottom) {
        EXPECT_EQ(w.sDraw->parentWidget(), w.tsView);
        EXPECT_EQ(w.sDraw->geometry(), QRect(0, 0, width, height - kBottomGridHeight - kPanelHeight));
        EXPECT_EQ(w.Grid->geometry(), QRect(0, height - kBottomGridHeight - kPanelHeight, width, kBottomGridHeight));
        EXPECT_EQ(w.pnGrid->geometry(), QRect(0, height - kPanelHeight, width, kPanelHeight));
    } else {
        EXPECT_EQ(w.pnGrid->geometry(), QRect(0, 0, width, kPanelHeight));
        EXPECT_EQ(w.Grid->geometry(), QRect(0, kPanelHeight, width, height - kPanelHeight));
    }
    if (place != Place::Bottom) {
        // The plate image has the "Portfolio" page to itself again.
        w.PageControl1->setCurrentWidget(w.tsView);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.sDraw->geometry(), w.tsView->rect());
    }
}

void expectFront(TfrmMain& w, QWidget* page)
{
    EXPECT_EQ(w.PageControl1->currentWidget(), page)
        << "in front: " << w.PageControl1->currentWidget()->objectName().toStdString();
}

class ListPosition : public StartupTest {
protected:
    TfrmMain& startWithView(const QByteArray& viewLine)
    {
        writeDefaultPortfolio({{1, "First", 10}, {2, "Second", 6}}, portfolioWithView(viewLine));
        TfrmMain& w = startAndShow();
        QCoreApplication::processEvents();
        return w;
    }

    void save(TfrmMain& w) { w.MenuItem2->trigger(); }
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
        windows.reset();
        messages.clear();
        errors.clear();
        writeFile("default.prt", portfolioWithView(c.viewLine));
        if (c.withTable)
            writeTable("default.dbf", {{1, "First", 10}});
        else
            QFile::remove(path("default.dbf"));

        TfrmMain& w = startAndShow();
        QCoreApplication::processEvents();

        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(messages.size(), c.withTable ? 0u : 1u);
        expectPlace(w, c.place);
        expectFront(w, w.PageControl1->widget(c.frontPage));
        expectArrangement(w, c.place);
        if (!c.savedView.isEmpty()) {
            save(w);
            EXPECT_EQ(savedView(readFile("default.prt")), c.savedView);
        }
    }
}

TEST_F(ListPosition, TheListWindowIsCentredLaidOutAndNotModal)
{
    TfrmMain& w = startWithView("View=1\n");
    ASSERT_TRUE(frmProjects->isVisible());
    EXPECT_EQ(frmProjects->windowTitle(), "List of Projects");
    EXPECT_EQ(frmProjects->size(), QSize(643, 305));
    EXPECT_FALSE(frmProjects->isModal());
    EXPECT_TRUE(frmProjects->isWindow());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint windowCentre = frmProjects->frameGeometry().center();
    EXPECT_LE((screenCentre - windowCentre).manhattanLength(), 2)
        << windowCentre.x() << "," << windowCentre.y() << " on a screen centred at " << screenCentre.x() << ","
        << screenCentre.y();
    EXPECT_TRUE(w.isVisible());
    expectArrangement(w, Place::Window);
    EXPECT_EQ(w.Grid->height(), 305 - kPanelHeight);
}

// --- through the menu ------------------------------------------------------------------

TEST_F(ListPosition, EachMenuItemMovesTheListAndLeavesThePortfolioPageInFront)
{
    TfrmMain& w = startWithView("View=0\n");
    expectFront(w, w.tsView);
    const Place steps[] = {Place::Bottom, Place::Window, Place::Tab, Place::Window, Place::Bottom, Place::Tab};
    for (Place place : steps) {
        SCOPED_TRACE(placeName(place));
        w.PageControl1->setCurrentWidget(w.tsView);
        itemOf(w, place)->trigger();
        QCoreApplication::processEvents();
        expectPlace(w, place);
        expectFront(w, w.tsView);
        expectArrangement(w, place);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(ListPosition, HidingTheTabOfTheListPageInFrontBringsTheAboutPageForward)
{
    TfrmMain& w = startWithView("View=0\n");
    for (Place place : {Place::Window, Place::Bottom}) {
        SCOPED_TRACE(placeName(place));
        w.miSTab->trigger();
        w.PageControl1->setCurrentWidget(w.tsProjects);
        itemOf(w, place)->trigger();
        expectPlace(w, place);
        expectFront(w, w.TabSheet1);
    }
    // With the About page in front, "Separate Tab" brings the "Portfolio" page.
    w.miSTab->trigger();
    expectPlace(w, Place::Tab);
    expectFront(w, w.tsView);
}

TEST_F(ListPosition, ChoosingTheCheckedItemAgainRunsItAgain)
{
    TfrmMain& w = startWithView("View=0\n");

    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.miSTab->trigger();
    expectPlace(w, Place::Tab);
    expectFront(w, w.tsView);

    w.miBWindow->trigger();
    w.Grid->setFixedHeight(50);   // anything that moved since is put right again
    w.miBWindow->trigger();
    expectPlace(w, Place::Bottom);
    expectArrangement(w, Place::Bottom);

    w.miSWindow->trigger();
    frmProjects->hide();
    w.miSWindow->trigger();
    expectPlace(w, Place::Window);
}

TEST_F(ListPosition, ClosingTheListWindowOnlyHidesIt)
{
    TfrmMain& w = startWithView("View=0\n");
    w.miSWindow->trigger();
    ASSERT_TRUE(frmProjects->isVisible());

    EXPECT_TRUE(frmProjects->close());
    QCoreApplication::processEvents();

    EXPECT_FALSE(frmProjects->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(closedSignals, 0);
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(w.miSWindow->isChecked());
    EXPECT_FALSE(w.miSTab->isChecked());
    EXPECT_EQ(w.pnGrid->parentWidget(), frmProjects);
    EXPECT_EQ(w.Grid->parentWidget(), frmProjects);
    EXPECT_FALSE(w.PageControl1->isTabVisible(1));

    save(w);
    EXPECT_EQ(savedView(readFile("default.prt")), "1");

    // Choosing "Separate Window" again shows the window with the list in it.
    w.miSWindow->trigger();
    expectPlace(w, Place::Window);
    expectArrangement(w, Place::Window);
}

TEST_F(ListPosition, TheGridIs130PixelsHighOnlyAtTheBottom)
{
    TfrmMain& w = startWithView("View=0\n");
    w.miBWindow->trigger();
    expectArrangement(w, Place::Bottom);
    EXPECT_EQ(w.Grid->height(), kBottomGridHeight);

    w.miSTab->trigger();
    expectArrangement(w, Place::Tab);
    EXPECT_GT(w.Grid->height(), kBottomGridHeight);

    w.miBWindow->trigger();
    expectArrangement(w, Place::Bottom);
    EXPECT_EQ(w.Grid->height(), kBottomGridHeight);

    w.miSWindow->trigger();
    expectArrangement(w, Place::Window);
    EXPECT_EQ(w.Grid->height(), frmProjects->height() - kPanelHeight);
}

// The loads of New Portfolio and Open read "View" but leave the list where it is.
TEST_F(ListPosition, ALaterLoadDoesNotMoveTheListAndTheSaveWritesTheShownPosition)
{
    TfrmMain& w = startWithView("View=0\n");

    writeFile("default.prt", portfolioWithView("View=2\n"));
    w.miNew->trigger();
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(w.FView, 2);
    expectPlace(w, Place::Tab);
    expectFront(w, w.tsView);
    save(w);
    EXPECT_EQ(savedView(readFile("default.prt")), "0");
    EXPECT_EQ(w.FView, 0);

    // Open's load, without its file dialog.
    writeFile("other.prt", portfolioWithView("View=1\n"));
    writeTable("other.dbf", {{3, "Other", 4}});
    w.miBWindow->trigger();
    ASSERT_TRUE(w.LoadPortfolio(path("other.prt")));
    EXPECT_EQ(w.FView, 1);
    expectPlace(w, Place::Bottom);
    save(w);
    EXPECT_EQ(savedView(readFile("other.prt")), "2");
}

TEST_F(ListPosition, ThePlateIsCentredInTheSmallerImageAndThePointerFollowsIt)
{
    // One project of the whole period: its strip covers the plate.
    writeDefaultPortfolio({{1, "Whole", 40}}, portfolioWithView("View=0\n"));
    TfrmMain& w = startAndShow();
    auto stripOfWhole = [&w]() {
        w.PageControl1->setCurrentWidget(w.tsView);
        QCoreApplication::processEvents();
        w.sDraw->repaint();
        return w.screenPlate().strips.at(0).rect;
    };
    auto hoverAt = [&w](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, w.sDraw->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.sDraw, &move);
        return w.hoveredStrips == plate::HoveredStrips{0};
    };

    // The page's size comes from the tab widget's frame and tab bar; the layout's
    // 1018 by 625 puts the plate at (309, 112).
    const plate::StripRect full = stripOfWhole();
    const QSize page = w.tsView->size();
    EXPECT_EQ(full.left, (page.width() - 400) / 2);
    EXPECT_EQ(full.top, (page.height() - 400) / 2);

    w.miBWindow->trigger();
    const plate::StripRect bottom = stripOfWhole();
    EXPECT_EQ(w.tsView->size(), page);
    EXPECT_EQ(w.sDraw->size(), QSize(page.width(), page.height() - kBottomGridHeight - kPanelHeight));
    EXPECT_EQ(bottom.left, (page.width() - 400) / 2);
    EXPECT_EQ(bottom.top, (page.height() - kBottomGridHeight - kPanelHeight - 400) / 2);
    EXPECT_EQ(bottom.bottom - bottom.top, 400);

    // Above the strip in the smaller image, but inside where it stood before.
    EXPECT_FALSE(hoverAt({500, bottom.top - 5}));
    EXPECT_TRUE(hoverAt({500, bottom.top + 5}));
    EXPECT_FALSE(hoverAt({500, bottom.bottom + 5}));
}

// --- the list works in every place ------------------------------------------------------

TEST(ListInEveryPlace, NewButtonGridAndDeleteKeyWork)
{
    using namespace editing_tests;
    for (Place place : {Place::Tab, Place::Window, Place::Bottom}) {
        SCOPED_TRACE(placeName(place));
        ProgramFixture program({{2, "Alpha", 10, 2, 3, "a"}, {1, "Beta", 6, 1, 1, ""}});
        TfrmMain& w = program.main();
        itemOf(w, place)->trigger();
        QWidget* listWindow = place == Place::Window ? static_cast<QWidget*>(frmProjects) : &w;
        if (place != Place::Window)
            w.PageControl1->setCurrentWidget(containerOf(w, place));
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.btNew->isVisible());

        program.whenDialogShows([](TfrmEdit& d) { typeTitleAndOk(d, "Added"); });
        QTest::mouseClick(w.btNew, Qt::LeftButton);
        EXPECT_EQ(program.dialogShows(), 1);
        EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta", "Added"}));
        EXPECT_EQ(w.Grid->model()->rowCount(), 3);
        EXPECT_EQ(w.Grid->model()->index(2, 1).data().toString(), "Added");
        EXPECT_EQ(program.table().recNo(), 2);

        // The grid's context menu opens on it.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 40), w.Grid->viewport()->mapToGlobal({20, 40}));
        QApplication::sendEvent(w.Grid->viewport(), &menuEvent);
        EXPECT_TRUE(w.PopupMenu1->isVisible());
        w.PopupMenu1->hide();

        // The Delete key with the grid focused removes the current (new) project.
        listWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(listWindow));
        w.Grid->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w.Grid);
        QTest::keyClick(w.Grid, Qt::Key_Delete);
        EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
        EXPECT_EQ(w.Grid->model()->rowCount(), 2);

        // Insert opens the dialog on a new record; Cancel discards it.
        program.whenDialogShows(pressCancel);
        QTest::keyClick(w.Grid, Qt::Key_Insert);
        EXPECT_EQ(program.dialogShows(), 2);
        EXPECT_EQ(program.storedTitles(), (QStringList{"Alpha", "Beta"}));
        EXPECT_TRUE(program.errors.empty());
        EXPECT_TRUE(program.allDialogActionsRan());
    }
}
