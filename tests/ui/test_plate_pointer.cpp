// The pointer on the plate: the hover test on every move, the cursor, and the
// click and context-menu commands that act on the last marked project.
#include "test_editing_fixture.h"

#include "plan/project_texts.h"
#include "ui/plateimage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// High 20 h, Medium 10 h, Low 0 h (a strip of no height) on a 40-hour period.
const std::vector<NewRow> kPlateProjects{{1, "Big", 20, 1, 1, ""}, {2, "Mid", 10, 1, 1, ""}, {3, "Zero", 0, 1, 1, ""}};

class PlatePointer : public ::testing::Test {
protected:
    PlatePointer() : program(kPlateProjects)
    {
        program.main().PageControl1->setCurrentWidget(program.main().tsView);
        QCoreApplication::processEvents();
        paintPlate();
    }

    void paintPlate()
    {
        sDraw()->repaint();
        QCoreApplication::processEvents();
    }
    PlateImage* sDraw() { return program.main().sDraw; }
    std::size_t indexOf(const QString& title)
    {
        const ProjectList& list = *program.main().FProjects;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (projectTitle(program.table(), list[i]) == title)
                return i;
        throw std::runtime_error("no such project");
    }
    Project& project(const QString& title) { return (*program.main().FProjects)[indexOf(title)]; }
    // Where the strip lies on the screen's plate.
    plate::StripRect rectOf(const QString& title)
    {
        return program.main().screenPlate().strips.at(indexOf(title)).rect;
    }
    QPoint centre(const QString& title)
    {
        const plate::StripRect r = rectOf(title);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void moveTo(QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, at, sDraw()->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(sDraw(), &move);
    }
    void clickAt(QPoint at) { QTest::mouseClick(sDraw(), Qt::LeftButton, {}, at); }
    QStringList flagged()
    {
        QStringList titles;
        for (std::size_t i : program.main().hoveredStrips)
            titles << projectTitle(program.table(), program.main().FProjects->at(i));
        return titles;
    }
    Qt::CursorShape cursor() { return sDraw()->cursor().shape(); }

    ProgramFixture program;
};

} // namespace

TEST_F(PlatePointer, StripsLieOneBelowTheOtherOnTheScreensPlate)
{
    const plate::StripRect big = rectOf("Big");
    const plate::StripRect mid = rectOf("Mid");
    ASSERT_LT(big.top, big.bottom);
    ASSERT_LT(big.left, big.right);
    EXPECT_EQ(big.bottom, mid.top); // adjacent strips share the line between them
    EXPECT_EQ(rectOf("Zero").top, rectOf("Zero").bottom);
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(c.at);
        EXPECT_EQ(flagged(), c.expected);
        EXPECT_EQ(cursor(), c.expected.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
}

TEST_F(PlatePointer, MovesWithAButtonHeldAreTestedToo)
{
    moveTo(centre("Mid"), Qt::LeftButton);
    EXPECT_EQ(flagged(), QStringList{"Mid"});
}

TEST_F(PlatePointer, MarkStaysWhenThePointerLeaves)
{
    moveTo(centre("Big"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(sDraw(), &leave);
    EXPECT_EQ(flagged(), QStringList{"Big"});
    EXPECT_EQ(cursor(), Qt::PointingHandCursor);
}

TEST_F(PlatePointer, ClickOnAStripEditsThatProject)
{
    moveTo(centre("Big"));
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.edTitle->text(), "Big");
        d.edTitle->selectAll();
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

TEST_F(PlatePointer, ClickAfterADialogThatPostedNothingOpensTheSameProjectAgain)
{
    moveTo(centre("Mid"));
    program.whenDialogShows(pressCancel);
    clickAt(centre("Mid"));
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.edTitle->text(), "Mid");
        pressOk(d);
    });
    clickAt(centre("Mid"));
    EXPECT_EQ(program.dialogShows(), 2);
    EXPECT_TRUE(program.allDialogActionsRan());
}

TEST_F(PlatePointer, ClickOutsideEveryStripDoesNothing)
{
    program.table().setRecNo(1);
    moveTo({2, 2});
    clickAt({2, 2});
    EXPECT_EQ(program.dialogShows(), 0);
    EXPECT_EQ(program.table().recNo(), 1);
    program.main().MenuItem12->trigger(); // "Change Project" of the plate's menu
    EXPECT_EQ(program.dialogShows(), 0);
}

TEST_F(PlatePointer, ChangeFromThePlateMenuEditsTheMarkedProject)
{
    moveTo(centre("Mid"));
    program.whenDialogShows([](TfrmEdit& d) {
        EXPECT_EQ(d.edTitle->text(), "Mid");
        pressCancel(d);
    });
    program.main().MenuItem12->trigger();
    EXPECT_EQ(program.dialogShows(), 1);
}

TEST_F(PlatePointer, DeleteFromThePlateMenuDeletesTheMarkedProject)
{
    moveTo(centre("Big"));
    program.main().miSDrawDelete->trigger();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Mid", "Zero"}));
    EXPECT_EQ(program.recalculations(), 1);
    EXPECT_TRUE(flagged().isEmpty());
    // Nothing marked any more: the command does nothing.
    program.main().miSDrawDelete->trigger();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Mid", "Zero"}));
    EXPECT_EQ(program.dialogShows(), 0);
}

TEST_F(PlatePointer, NewFromThePlateMenuAddsAProject)
{
    program.whenDialogShows([](TfrmEdit& d) { typeTitleAndOk(d, "Plate new"); });
    program.main().MenuItem11->trigger();
    EXPECT_EQ(program.storedTitles(), (QStringList{"Big", "Mid", "Zero", "Plate new"}));
}

TEST_F(PlatePointer, MarkedProjectMissingFromTheTableDoesNothing)
{
    const QPoint big = centre("Big");
    moveTo(big);
    project("Big").row = 3; // a row the table does not hold: no identifier
    program.table().setRecNo(1);
    clickAt(big);
    program.main().miSDrawDeleteClick();
    EXPECT_EQ(program.dialogShows(), 0);
    EXPECT_EQ(program.table().recNo(), 1);
    EXPECT_EQ(program.stored().size(), 3u);
}

TEST_F(PlatePointer, OverlappingStripsActOnTheLaterOne)
{
    // Two marks at once arise only from overlapping rectangles (after a strip of
    // negative hours); set them directly.
    program.main().hoveredStrips = {0, 1, 2};
    EXPECT_EQ(flagged().size(), 3);
    const QString last = projectTitle(program.table(), program.main().FProjects->back());
    program.main().miSDrawDeleteClick();
    QStringList expected{"Big", "Mid", "Zero"};
    expected.removeAll(last);
    EXPECT_EQ(program.storedTitles(), expected);
}

TEST_F(PlatePointer, PlateShortcutsNeverFire)
{
    moveTo(centre("Big"));
    program.main().edTitle->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_EQ(program.stored().size(), 3u);
    EXPECT_EQ(program.dialogShows(), 0);
    // Their keys are still shown in the menu.
    EXPECT_EQ(program.main().MenuItem11->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(program.main().miSDrawDelete->shortcut(), QKeySequence(Qt::Key_Delete));
}

TEST_F(PlatePointer, NothingReachesTheListAfterItWasFreed)
{
    const QPoint big = centre("Big");
    moveTo(big);
    program.main().FProjects.reset();
    moveTo(big);
    clickAt(big);
    program.main().miSDrawDeleteClick();
    program.main().sDrawClick();
    EXPECT_EQ(program.dialogShows(), 0);
    EXPECT_EQ(program.stored().size(), 3u);
    EXPECT_TRUE(program.errors.empty());
}

TEST(PlateImageClick, ADoubleClickIsOneClick)
{
    // A double-click is press, release, double-click, release: the second press
    // comes as the double-click, which is no click of its own.
    PlateImage image;
    image.resize(100, 100);
    int clicks = 0;
    QObject::connect(&image, &PlateImage::clicked, [&clicks] { ++clicks; });
    const QPoint at(50, 50);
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
