// A second start on the folder asks the running program to bring its main window
// to the front: shown, restored, raised and active, with an open modal window of
// the program still in front of it.
#include "modal_answers.h"
#include "prompt_guards.h"
#include "test_startup_support.h"

#include "ui/program_start.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using startup_testing::StartupTest;

TEST_F(StartupTest, BringingToFrontRestoresShowsAndActivatesTheMainWindow)
{
    writeDefaultPortfolio({{1, QStringLiteral("A"), 4.0}});
    MainWindow& window = startAndShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget cover;
    cover.show();
    cover.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cover));

    const struct {
        const char* what;
        std::function<void()> before;
    } cases[] = {
        {"behind another window", [] {}},
        {"minimised", [&] { window.showMinimized(); }},
        {"hidden", [&] { window.hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cover.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cover));
        c.before();
        bringToFront(&window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}

TEST_F(StartupTest, BringingToFrontKeepsAnOpenModalWindowInFront)
{
    writeDefaultPortfolio({});
    MainWindow& window = startAndShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog modal(&window);
    bool modalActive = false;
    QTimer::singleShot(0, &modal, [&] {
        (void)QTest::qWaitForWindowActive(&modal);
        // While the main window is still being made there is only the box.
        bringToFront(nullptr);
        window.showMinimized();
        bringToFront(&window);
        modalActive = QTest::qWaitForWindowActive(&modal);
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(modalActive);
    EXPECT_FALSE(window.isMinimized());
}

// A start from the desktop has no terminal: when the running program does not
// answer, the start ends with a box that says so, not silently.
TEST(SecondStart, ThatGetsNoAnswerSaysSoInABoxAndFails)
{
    MessageBoxAnswerer answers;
    EXPECT_EQ(endSecondStart(SingleInstance::Claim::HeldBusy, QStringLiteral("/folder/")), 1);
    EXPECT_EQ(answers.texts, QStringList{"Quillon is already open on /folder/ but did not answer; this start ends."});
}
