// The pointer on the plate: the hover test on every move, the cursor, and the
// click and context-menu commands that act on the last marked project.
#include "test_editing_fixture.h"

#include "ui/plate_view.h"
#include "plan/project_texts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// High 20 h, Medium 10 h, Low 0 h (a strip of no height) on a 40-hour period.
const std::vector<ProjectRow> kPlateProjects{{1, "Big", 20, "", 1, 1}, {2, "Mid", 10, "", 1, 1}, {3, "Zero", 0, "", 1, 1}};

// Each test starts the program on the three kPlateProjects rows unless a derived fixture passes
// others. The helpers look projects up by the title the table gives them, in the live project
// list. An index in that list is also the index of the strip in shownGeometry().strips and in
// hoveredStrips().
class PlatePointer : public ::testing::Test {
protected:
    // The plate tab is made current, events are processed and the plate is painted before any test
    // body runs, so rectOf and the hover test see a plate that has been shown.
    explicit PlatePointer(const std::vector<ProjectRow>& rows = kPlateProjects) : program(rows)
    {
        findByRole(program.main(), role::pages)->setCurrentWidget(findByRole(program.main(), role::plateTab));
        QCoreApplication::processEvents();
        paintPlate();
    }

    // repaint() paints at once rather than scheduling an update; processEvents() then drains what
    // is queued, so the next helper reads a settled plate.
    void paintPlate()
    {
        plateView()->repaint();
        QCoreApplication::processEvents();
    }
    PlateView* plateView() { return findByRole(program.main(), role::plate); }
    // Linear search by title through the current list, returning the first match; an unknown title
    // throws, so a misspelt title fails the test instead of reading strip 0.
    std::size_t indexOf(const QString& title)
    {
        const ProjectList& list = *program.main().portfolio().projects();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (projectTitle(program.table(), list[i]) == title)
                return i;
        throw std::runtime_error("no such project");
    }
    // Returns a reference into the live list, so a write through it, as in
    // MarkedProjectMissingFromTheTableDoesNothing, changes the project the plate and the main
    // window use.
    Project& project(const QString& title) { return (*program.main().portfolio().projects())[indexOf(title)]; }
    // Where the strip lies on the screen's plate.
    plate::StripRect rectOf(const QString& title) { return plateView()->shownGeometry().strips.at(indexOf(title)).rect; }
    // Integer midpoint of the strip. For a strip of no height top equals bottom, so its centre
    // lies on its own edge.
    QPoint centre(const QString& title)
    {
        const plate::StripRect r = rectOf(title);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Sent directly rather than through QTest so the held buttons can be chosen; the button that
    // caused a move is always NoButton, as for any real move.
    void moveTo(QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, at, plateView()->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(plateView(), &move);
    }
    void clickAt(QPoint at) { QTest::mouseClick(plateView(), Qt::LeftButton, {}, at); }
    // Maps each index from hoveredStrips() to its project's title through the current list,
    // keeping the plate's order.
    QStringList flagged()
    {
        QStringList titles;
        for (std::size_t i : plateView()->hoveredStrips())
            titles << projectTitle(program.table(), program.main().portfolio().projects()->at(i));
        return titles;
    }
    Qt::CursorShape cursor() { return plateView()->cursor().shape(); }

    ProgramFixture program;
};

} // namespace

// Big's bottom equals Mid's top, so strips are stacked with no gap; Zero's 0 hours give a rect
// with top equal to bottom.
TEST_F(PlatePointer, StripsLieOneBelowTheOtherOnTheScreensPlate)
{
    const plate::StripRect big = rectOf("Big");
    const plate::StripRect mid = rectOf("Mid");
    ASSERT_LT(big.top, big.bottom);
    ASSERT_LT(big.left, big.right);
    EXPECT_EQ(big.bottom, mid.top); // adjacent strips share the line between them
    EXPECT_EQ(rectOf("Zero").top, rectOf("Zero").bottom);
}

// The hover test is strict: a point on any edge counts as outside. So the shared line between Big
// and Mid marks neither, and the strip of no height can never be marked. The cursor is the
// pointing hand exactly when the marked list is not empty.
TEST_F(PlatePointer, HoverMarksTheStripUnderThePointerStrictly)
{
    const plate::StripRect big = rectOf("Big");
    const int midY = (big.top + big.bottom) / 2;
    const int midX = (big.left + big.right) / 2;
    struct Case {
        const char* name;
        QPoint at;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"inside a strip", centre("Big"), {"Big"}},
        {"inside the next strip", centre("Mid"), {"Mid"}},
        {"on the line between two strips", {midX, big.bottom}, {}},
        {"on the left edge", {big.left, midY}, {}},
        {"on the right edge", {big.right, midY}, {}},
        {"on the top edge", {midX, big.top}, {}},
        {"just inside the corner", {big.left + 1, big.top + 1}, {"Big"}},
        {"on the strip of no height", {midX, rectOf("Zero").top}, {}},
        {"outside the plate", {2, 2}, {}},
    };
    // The cases run in order on one plate, so each case also checks that the previous mark is
    // replaced or cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(c.at);
        EXPECT_EQ(flagged(), c.expected);
        EXPECT_EQ(cursor(), c.expected.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
}

// A move with the left button held is hit-tested like a plain move.
TEST_F(PlatePointer, MovesWithAButtonHeldAreTestedToo)
{
    moveTo(centre("Mid"), Qt::LeftButton);
    EXPECT_EQ(flagged(), QStringList{"Mid"});
}

// A Leave event neither clears the mark nor resets the cursor; the mark only changes on the next
// move.
TEST_F(PlatePointer, MarkStaysWhenThePointerLeaves)
{
    moveTo(centre("Big"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plateView(), &leave);
    EXPECT_EQ(flagged(), QStringList{"Big"});
    EXPECT_EQ(cursor(), Qt::PointingHandCursor);
}

// The click edits the project marked by the last move, not the one under the click point. After OK
// the recalculation leaves nothing marked, so a second click at the same point opens no second
// dialog.
TEST_F(PlatePointer, ClickOnAStripEditsThatProject)
{
    moveTo(centre("Big"));
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Big");
        findByRole(d, role::title)->selectAll();
        typeTitleAndOk(d, "Bigger");
    });
    clickAt(centre("Big"));
    EXPECT_EQ(program.dialogShows(), 1);
    EXPECT_EQ(program.storedTitles(), (QStringList{"Bigger", "Mid", "Zero"}));
    // The recalculation made new project objects: nothing is marked, a second
    // click without a move does nothing.
    EXPECT_TRUE(flagged().isEmpty());
    clickAt(centre("Bigger"));
    EXPECT_EQ(program.dialogShows(), 1);
}

// Cancel posts nothing and so no recalculation happens; the mark survives and the second click
// reopens Mid. That makes two shows in all.
TEST_F(PlatePointer, ClickAfterADialogThatPostedNothingOpensTheSameProjectAgain)
{
    moveTo(centre("Mid"));
    program.whenDialogShows(pressCancel);
    clickAt(centre("Mid"));
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Mid");
        pressOk(d);
    });
    clickAt(centre("Mid"));
    EXPECT_EQ(program.dialogShows(), 2);
    EXPECT_TRUE(program.allDialogActionsRan());
}

// (2, 2) lies outside every strip. Setting the current row to 1 lets the test see that neither the
// click nor the menu command moves it.
TEST_F(PlatePointer, ClickOutsideEveryStripDoesNothing)
{
    program.table().setCurrentRow(1);
    moveTo({2, 2});
    clickAt({2, 2});
    EXPECT_EQ(program.dialogShows(), 0);
    EXPECT_EQ(program.table().currentRow(), 1);
    findByRole(program.main(), role::changeMarkedProject)->trigger(); // "Change Project" of the plate's menu
    EXPECT_EQ(program.dialogShows(), 0);
}

TEST_F(PlatePointer, ChangeFromThePlateMenuEditsTheMarkedProject)
{
    moveTo(centre("Mid"));
    program.whenDialogShows([](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::title)->text(), "Mid");
        pressCancel(d);
    });
    findByRole(program.main(), role::changeMarkedProject)->trigger();
    EXPECT_EQ(program.dialogShows(), 1);
}

// The delete recalculates once and clears the mark. A second trigger then finds nothing marked, so
// it deletes nothing and shows no dialog.
TEST_F(PlatePointer, DeleteFromThePlateMenuDeletesTheMarkedProject)
{
    moveTo(centre("Big"));
    findByRole(program.main(), role::deleteMarkedProject)->trigger();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Mid", "Zero"}));
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_TRUE(flagged().isEmpty());
    // Nothing marked any more: the command does nothing.
    findByRole(program.main(), role::deleteMarkedProject)->trigger();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Mid", "Zero"}));
    EXPECT_EQ(program.dialogShows(), 0);
}

// A project added from the plate menu is stored after the existing three.
TEST_F(PlatePointer, NewFromThePlateMenuAddsAProject)
{
    program.whenDialogShows([](ProjectDialog& d) { typeTitleAndOk(d, "Plate new"); });
    findByRole(program.main(), role::newProject)->trigger();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Big", "Mid", "Zero", "Plate new"}));
}

// Moving the marked project to row 3, past the table's three rows, leaves it without an
// identifier. Then the click and the delete both do nothing, and the current row stays 1.
TEST_F(PlatePointer, MarkedProjectMissingFromTheTableDoesNothing)
{
    const QPoint big = centre("Big");
    moveTo(big);
    project("Big").row = 3; // a row the table does not hold: no identifier
    program.table().setCurrentRow(1);
    clickAt(big);
    program.main().deleteMarkedProject();
    EXPECT_EQ(program.dialogShows(), 0);
    EXPECT_EQ(program.table().currentRow(), 1);
    EXPECT_EQ(program.stored().size(), 3u);
}

// "Back" has -10 hours, which turns its strip over.
class OverlappingStrips : public PlatePointer {
protected:
    // Negative hours turn a strip over and put the strips after it higher up: "Over"
    // lies on the lower half of "Big".
    OverlappingStrips() : PlatePointer({{1, "Big", 20, "", 1, 1}, {2, "Back", -10, "", 1, 1}, {3, "Over", 10, "", 1, 1}}) {}
};

// The point sits halfway between Over's top and Big's bottom, inside both strips, so both are
// marked in list order. The delete acts on the later one, Over, leaving Big and Back.
TEST_F(OverlappingStrips, BothAreMarkedAndTheCommandsActOnTheLaterOne)
{
    const plate::StripRect big = rectOf("Big");
    const plate::StripRect over = rectOf("Over");
    ASSERT_LT(big.top, over.top);
    ASSERT_LT(over.top, big.bottom);
    moveTo({(over.left + over.right) / 2, (over.top + big.bottom) / 2});
    EXPECT_EQ(flagged(), (QStringList{"Big", "Over"}));
    program.main().deleteMarkedProject();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Big", "Back"}));
}

// Delete and Insert pressed while the title box has focus neither delete nor open a dialog. The
// menu actions still carry those keys as their shortcuts.
TEST_F(PlatePointer, PlateShortcutsNeverFire)
{
    moveTo(centre("Big"));
    findByRole(program.main(), role::portfolioTitle)->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_EQ(program.stored().size(), 3u);
    EXPECT_EQ(program.dialogShows(), 0);
    // Their keys are still shown in the menu.
    EXPECT_EQ(findByRole(program.main(), role::newProject)->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(findByRole(program.main(), role::deleteMarkedProject)->shortcut(), QKeySequence(Qt::Key_Delete));
}

// closePortfolio() frees the project list while a strip is still marked. After that, moves, clicks
// and both commands must touch nothing: no dialog, all three rows stored, no errors.
TEST_F(PlatePointer, NothingReachesTheListAfterItWasFreed)
{
    const QPoint big = centre("Big");
    moveTo(big);
    program.main().portfolio().closePortfolio(); // as the close does
    moveTo(big);
    clickAt(big);
    program.main().deleteMarkedProject();
    program.main().changeMarkedProject();
    EXPECT_EQ(program.dialogShows(), 0);
    EXPECT_EQ(program.stored().size(), 3u);
    EXPECT_TRUE(program.errors.empty());
}

// Only the press of the first click gives a clicked signal; the double-click event and its release
// add none.
TEST(PlateViewClick, ADoubleClickIsOneClick)
{
    // A double-click is press, release, double-click, release: the second press
    // comes as the double-click, which is no click of its own.
    PlateView image;
    image.resize(100, 100);
    int clicks = 0;
    QObject::connect(&image, &PlateView::clicked, [&clicks] { ++clicks; });
    const QPoint at(50, 50);
    // `held` is the button state after the event: LeftButton for a press or double-click, NoButton
    // for a release.
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, at, image.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&image, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
}

// --- repainting --------------------------------------------------------------------------

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // Installs itself as the widget's event filter on construction, so it counts from then on.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false lets every event, paints included, go on to the widget, so counting changes
    // nothing of the painting.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// Moves that keep the same marked strip cause no paint, while a change of mark causes at least
// one. Leaving the strips causes exactly one more paint; the second off-strip move adds none.
// processEvents() after each move lets the queued update paint before the count is read.
TEST_F(PlatePointer, ThePlateIsPaintedAgainOnlyWhenTheMarkedStripsChange)
{
    PaintCounter counter(plateView());
    const QPoint big = centre("Big");
    auto moveAndSettle = [&](QPoint at) {
        moveTo(at);
        QCoreApplication::processEvents();
    };
    moveAndSettle(big);
    const int afterFirstMark = counter.paints;
    EXPECT_GE(afterFirstMark, 1);
    moveAndSettle(big + QPoint(3, 2));
    moveAndSettle(big + QPoint(-3, 1));
    EXPECT_EQ(counter.paints, afterFirstMark) << "the same strip stays marked: nothing to paint";
    moveAndSettle(centre("Mid"));
    EXPECT_GT(counter.paints, afterFirstMark);
    const int afterSecondMark = counter.paints;
    moveAndSettle({2, 2});
    moveAndSettle({3, 3});
    EXPECT_EQ(counter.paints, afterSecondMark + 1) << "off the strips once, then nothing changes";
}

TEST_F(PlatePointer, PaintingThePlateChangesNothingOfTheList)
{
    // A copy of the list, compared field by field after painting.
    const ProjectList before = *program.main().portfolio().projects();
    moveTo(centre("Mid"));
    // Both a repaint and a render into an image, then the row, priority and hours of each project,
    // and the mark itself, must be as before.
    paintPlate();
    QImage picture(600, 600, QImage::Format_RGB32);
    plateView()->render(&picture);
    const ProjectList& after = *program.main().portfolio().projects();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].row, before[i].row);
        EXPECT_EQ(after[i].priority, before[i].priority);
        EXPECT_EQ(after[i].hours, before[i].hours);
    }
    EXPECT_EQ(flagged(), QStringList{"Mid"});
}
