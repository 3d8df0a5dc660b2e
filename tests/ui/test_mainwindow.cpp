// The main window: its frame, closing (the save at exit), the error handling of
// handlers, and the drawing after the list is freed.
#include "test_startup_support.h"

#include "data/data_error.h"
#include "text/date_format.h"
#include "text/today.h"
#include "ui/plate_view.h"
#include "ui/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <stdexcept>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

QStringList menuCaptions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Pastes `text` over the whole content of `box`, as a user does with Ctrl+V.
void pasteOver(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// --- the frame ---------------------------------------------------------------------

TEST_F(StartupTest, TheWindowHasAFixedClientAreaACloseBoxOnlyAndIsCentred)
{
    writeDefaultPortfolio({});
    MainWindow& window = startAndShow();
    EXPECT_EQ(window.centralWidget()->size(), QSize(1024, 768));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.height(), 768 + window.menuBar()->height());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Placed by its frame: centred in the screen's free area where it fits, and
    // from the area's start on an axis where it does not (the test screen is
    // smaller than the window), so that the title bar is on the screen.
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_GT(frame.height(), window.height()) << "the frame is known once the window is shown";
    EXPECT_EQ(frame.topLeft(), placedFrameTopLeft(frame.size(), screen));
    EXPECT_TRUE(screen.contains(frame.topLeft()));
    // The header and the pages keep their sizes below the menu bar.
    EXPECT_EQ(findByRole(window, role::header)->geometry(), QRect(0, 0, 1024, 104));
    EXPECT_EQ(findByRole(window, role::pages)->geometry(), QRect(0, 104, 1024, 664));
}

// The rule for every window: its frame centred in the screen's available area;
// on an axis where it does not fit, at the area's start, never above or left of it.
TEST(WindowPlacement, CentresTheFrameAndKeepsItsTopLeftCornerInTheAvailableArea)
{
    struct Case {
        const char* name;
        QSize frame;
        QRect available;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"fits", {1030, 820}, {0, 0, 1920, 1040}, {445, 110}},
        {"fits, below a top panel", {1030, 820}, {0, 32, 1920, 1048}, {445, 146}},
        {"a 1366 by 768 screen", {1030, 820}, {0, 0, 1366, 738}, {168, 0}},
        {"scale factor 1.5 on 1920 by 1080", {1030, 820}, {0, 0, 1280, 720}, {125, 0}},
        {"too wide and too high", {1030, 820}, {0, 24, 800, 576}, {0, 24}},
        {"a second screen to the left", {400, 300}, {-1280, 100, 1280, 900}, {-840, 400}},
        {"exactly the area", {800, 600}, {10, 20, 800, 600}, {10, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placedFrameTopLeft(c.frame, c.available), c.topLeft) << c.name;
}

TEST_F(StartupTest, PagesMenusAndThePeriodBoxAreAsLaidOut)
{
    writeDefaultPortfolio({});
    MainWindow& window = start();
    ASSERT_EQ(findByRole(window, role::pages)->count(), 3);
    EXPECT_EQ(findByRole(window, role::pages)->tabText(0), QStringLiteral("Portfolio"));
    EXPECT_EQ(findByRole(window, role::pages)->tabText(1), QStringLiteral("List of Projects"));
    EXPECT_EQ(findByRole(window, role::pages)->tabText(2), QStringLiteral("About Quillon®"));
    // Before the show handler the list page is in front and "Separate Tab" checked.
    EXPECT_EQ(findByRole(window, role::pages)->currentWidget(), findByRole(window, role::listTab));
    EXPECT_TRUE(findByRole(window, role::listOnTab)->isChecked());
    EXPECT_FALSE(findByRole(window, role::listInWindow)->isChecked());
    EXPECT_FALSE(findByRole(window, role::listAtBottom)->isChecked());

    EXPECT_EQ(menuCaptions(findByRole(window, role::fileMenu)),
              (QStringList{"New Portfolio", "Open...", "Save", "Save as...", "Copy to Clipboard", "Print", "-", "Exit"}));
    EXPECT_EQ(menuCaptions(findByRole(window, role::optionsMenu)), (QStringList{"Project List Position", "Print Form Properties"}));
    EXPECT_EQ(menuCaptions(findByRole(window, role::listPositionMenu)), (QStringList{"Separate Tab", "Separate Window", "Bottom of the Window"}));
    EXPECT_EQ(menuCaptions(findByRole(window, role::listMenu)), (QStringList{"New Project", "Change Project", "Delete Project"}));
    EXPECT_EQ(menuCaptions(findByRole(window, role::plateMenu)), (QStringList{"New Project", "Change Project", "Delete Project"}));

    EXPECT_EQ(findByRole(window, role::period)->minimum(), 1);
    EXPECT_EQ(findByRole(window, role::period)->maximum(), 10000);
    EXPECT_EQ(findByRole(window, role::period)->toolTip(), QStringLiteral("Week = 40 hours\r\nMonth = 160 hours\r\nYear = 2080 hours"));
    EXPECT_EQ(findByRole(window, role::plate)->focusPolicy(), Qt::NoFocus);

    // The layouts' pictures live in the widget library and must be registered.
    EXPECT_FALSE(findByRole(window, role::headerPicture)->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(applicationIcon().availableSizes(), (QList<QSize>{QSize(48, 48), QSize(128, 128)}));
}

TEST_F(StartupTest, ChoosingAListPositionKeepsOneItemChecked)
{
    writeDefaultPortfolio({});
    MainWindow& window = start();
    findByRole(window, role::listAtBottom)->trigger();
    EXPECT_TRUE(findByRole(window, role::listAtBottom)->isChecked());
    EXPECT_FALSE(findByRole(window, role::listOnTab)->isChecked());
    findByRole(window, role::listAtBottom)->trigger();   // choosing the checked item keeps it checked
    EXPECT_TRUE(findByRole(window, role::listAtBottom)->isChecked());
    // Checking from code unchecks the others.
    findByRole(window, role::listInWindow)->setChecked(true);
    EXPECT_FALSE(findByRole(window, role::listAtBottom)->isChecked());
}

TEST_F(StartupTest, TabGoesFromTitleToDateToPeriod)
{
    writeDefaultPortfolio({});
    MainWindow& window = startAndShow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    findByRole(window, role::portfolioTitle)->setFocus();
    ASSERT_TRUE(findByRole(window, role::portfolioTitle)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(findByRole(window, role::date)->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == findByRole(window, role::period) || findByRole(window, role::period)->isAncestorOf(focus));
}

// --- closing ---------------------------------------------------------------------------

TEST_F(StartupTest, EveryWayOfClosingSavesOnce)
{
    const QByteArray expected = "[Portfolio]\nTitle=Test Portfolio\nPeriod=40\nDate="
        + formatPortfolioDate(QDate(2024, 3, 7)).toUtf8() + "\nView=0\n";
    const struct {
        const char* way;
        std::function<void(MainWindow&)> close;
    } ways[] = {
        {"close box", [](MainWindow& w) { w.close(); }},
        {"File, Exit", [](MainWindow& w) { findByRole(w, role::exit)->trigger(); }},
        // The desktop's quit closes every window through the same road.
        {"quit", [](MainWindow&) { QApplication::closeAllWindows(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        mainWindow.reset();
        closedSignals = 0;
        // Comments in the file show that it was rewritten from the boxes.
        writeDefaultPortfolio({{1, QStringLiteral("A"), 2.0}},
                              "; note\n[Portfolio]\nTitle = Test Portfolio\n\nPeriod=40\nDate=03/07/24\n");
        MainWindow& window = startAndShow();
        way.close(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(closedSignals, 1);
        EXPECT_FALSE(window.portfolio().projects()) << "the list is freed";
        EXPECT_EQ(readFile(QStringLiteral("default.prt")), QByteArray("; note\n") + expected);

        // A later close request saves nothing more, and a late paint of the plate
        // does not reach the freed list.
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("default.prt"))));
        window.close();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.prt"))));
        findByRole(window, role::plate)->resize(500, 500);
        EXPECT_FALSE(findByRole(window, role::plate)->grab().isNull());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(StartupTest, AFailingSaveKeepsTheWindowOpenAndALaterCloseSavesAgain)
{
    writeDefaultPortfolio({{1, QStringLiteral("A"), 2.0}});
    MainWindow& window = startAndShow();
    // A folder where the portfolio file should be cannot be written, whoever runs the
    // test.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("default.prt"))));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("default.prt")));

    EXPECT_FALSE(window.close());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(path(QStringLiteral("default.prt")))) << errors[0].toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.portfolio().projects()) << "the list is not freed";
    EXPECT_EQ(closedSignals, 0);

    EXPECT_FALSE(window.close());
    EXPECT_EQ(errors.size(), 2u) << "the second close saves again";

    ASSERT_TRUE(QDir(folder).rmdir(QStringLiteral("default.prt")));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closedSignals, 1);
    EXPECT_TRUE(readFile(QStringLiteral("default.prt")).startsWith("[Portfolio]\nTitle=Test Portfolio\n"));
}

TEST_F(StartupTest, AfterAStartWithoutTheTableTheCloseSavesTheBoxesAsTheyStand)
{
    writeFile(QStringLiteral("default.prt"), "[Portfolio]\nTitle=Kept\n");
    const ScopedToday today(QDate(2031, 5, 17));
    MainWindow& window = startAndShow();
    ASSERT_EQ(messages.size(), 1u);

    // The save finds no table to copy and closes at the first try.
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(closedSignals, 1);
    // The refused load put nothing in the boxes: no title, the layout's period, and
    // the empty date box reads as today.
    EXPECT_EQ(readFile(QStringLiteral("default.prt")),
              "[Portfolio]\nPeriod=40\nDate=" + formatPortfolioDate(QDate(2031, 5, 17)).toUtf8() + "\nView=0\n");
}

// --- errors that escape handlers -----------------------------------------------------------

TEST_F(StartupTest, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    writeFile(QStringLiteral("default.prt"), "[Portfolio]\n");
    MainWindow& window = startAndShow();
    // With no table open, a change of the period cannot be recalculated.
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Up);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QString::fromUtf8(kInactiveDataSetMessage));
    EXPECT_EQ(findByRole(window, role::period)->value(), 41);
    EXPECT_EQ(findByRole(window, role::workload)->text(), QStringLiteral("123"));
    EXPECT_EQ(findByRole(window, role::capacity)->text(), QStringLiteral("-31.5%"));
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartupTest, EndingTheProgramAfterAnErrorDoesNotSave)
{
    writeFile(QStringLiteral("default.prt"), "[Portfolio]\nTitle=Untouched\n");
    MainWindow& window = startAndShow();
    errorChoice = ErrorChoice::EndProgram;
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Up);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(closedSignals, 0);
    EXPECT_EQ(readFile(QStringLiteral("default.prt")), QByteArray("[Portfolio]\nTitle=Untouched\n"));
}

TEST(ErrorHandling, EndingTheProgramLeavesAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ScopedErrorPrompt endAtOnce([](const QString&) { return ErrorChoice::EndProgram; });
            try {
                throw std::runtime_error("boom");
            } catch (...) {
                reportCurrentException();
            }
            std::exit(0);   // not reached when the program ends at once
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

TEST(ErrorHandling, EveryEscapingErrorIsShownWithItsMessage)
{
    std::vector<QString> shown;
    const ScopedErrorPrompt recorder([&](const QString& m) {
        shown.push_back(m);
        return ErrorChoice::GoOn;
    });
    // Event delivery: an error is reported and the event counts as not handled.
    EXPECT_FALSE(deliverReportingErrors([]() -> bool { throw std::runtime_error("Ünïcode failure"); }));
    EXPECT_FALSE(deliverReportingErrors([]() -> bool { throw 42; }));
    EXPECT_TRUE(deliverReportingErrors([] { return true; }));
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Ünïcode failure"), QStringLiteral("Unknown error")}));
}

// The real error box, answered from a timer inside its own event loop. Escape and
// the close box are the usual ways to dismiss a box: they go on, as OK and Return
// do. Only the Abort button ends the program.
TEST(ErrorHandling, OnlyADeliberateAbortOnTheErrorBoxEndsTheProgram)
{
    const ScopedErrorPrompt realErrorBox{nullptr};
    int ends = 0;
    const ScopedProgramEnd recordEnd([&] { ++ends; });
    struct Case {
        const char* answer;
        std::function<void(QMessageBox&)> give;
        int ends;
    };
    const Case cases[] = {
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 0},
        {"close box", [](QMessageBox& box) { box.close(); }, 0},
        {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, 0},
        {"OK", [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); }, 0},
        {"Abort", [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Abort), Qt::LeftButton); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ends = 0;
        QString shownText;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            answer.stop();
            shownText = box->text();
            c.give(*box);
        });
        answer.start(10);
        reportError(QStringLiteral("The disk is full"));
        EXPECT_EQ(shownText, QStringLiteral("The disk is full"));
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box has closed";
    }
}

// --- the plate image -------------------------------------------------------------------------

TEST(PlateViewControl, PaintsThePictureThenThePlateAndMarksTheStripUnderThePointer)
{
    // One High project of the whole 40-hour period: its strip is the plate.
    const ProjectList projects{Project{0, 40.0, 1, 1, 1}};
    PortfolioFigures figures;
    figures.totalHours = 40.0;
    figures.capacity = 40.0;
    PlateView view;
    view.resize(600, 500);
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    view.setPicture(blue);
    view.setContent([&] {
        plate::PlateInput input;
        input.projects = &projects;
        input.figures = figures;
        input.periodText = QStringLiteral("40");
        return input;
    });
    QImage canvas(600, 500, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    view.render(&canvas);
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::blue)) << "the picture is stretched over the view";
    EXPECT_EQ(canvas.pixelColor(599, 499), QColor(Qt::blue));
    const plate::StripRect strip = view.shownGeometry().strips.at(0).rect;
    EXPECT_EQ(strip.left, 100);
    EXPECT_EQ(strip.top, 50);
    EXPECT_EQ(canvas.pixelColor(strip.left + 20, strip.top + 20), QColor(0, 0, 255)) << "the High strip over it";

    int clicks = 0;
    QObject::connect(&view, &PlateView::clicked, [&] { ++clicks; });
    EXPECT_TRUE(view.hasMouseTracking()) << "moves are reported without a button held";
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 250), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    EXPECT_EQ(view.hoveredStrips(), plate::HoveredStrips{0});
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    // New content: nothing is marked until the pointer moves again.
    view.contentChanged();
    EXPECT_TRUE(view.hoveredStrips().empty());
}

// --- the title ----------------------------------------------------------------------------

TEST_F(StartupTest, TheTitleBoxTakesNoMoreThanThePortfolioFileCanHold)
{
    // A title the program itself cannot have written is shown as far as the box
    // takes it, and kept whole in the file while nobody edits it.
    const QString longTitle(40000, QLatin1Char('t'));
    writeDefaultPortfolio({}, "[Portfolio]\nTitle=" + longTitle.toUtf8() + "\nPeriod=40\n");
    MainWindow& window = startAndShow();
    QLineEdit* title = findByRole(window, role::portfolioTitle);
    EXPECT_EQ(title->maxLength(), kTitleMaxLength);
    EXPECT_EQ(title->text(), longTitle.left(kTitleMaxLength));
    window.savePortfolio();
    EXPECT_TRUE(readFile(QStringLiteral("default.prt")).contains("Title=" + longTitle.toUtf8() + "\n"));

    // A paste of two million characters in the widest encoding: the box takes its
    // limit, the close saves it, and the next start reads the portfolio again.
    pasteOver(title, QString(2'000'000, QChar(0x20AC)));
    ASSERT_EQ(title->text(), QString(kTitleMaxLength, QChar(0x20AC)));
    ASSERT_TRUE(window.close());
    EXPECT_TRUE(errors.empty());

    MainWindow& again = startAndShow();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(findByRole(again, role::portfolioTitle)->text(), QString(kTitleMaxLength, QChar(0x20AC)));
    EXPECT_TRUE(again.close());
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartupTest, ATitleNobodyEditedIsWrittenBackByteForByte)
{
    // Latin-1, not UTF-8.
    const QByteArray stored = "[Portfolio]\nTitle=Caf\xe9 cr\xe8me\nPeriod=40\nDate=03/07/24\nView=0\n";
    writeDefaultPortfolio({{1, QStringLiteral("A"), 2.0}}, stored);
    MainWindow& window = startAndShow();
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), QStringLiteral("Caf\ufffd cr\ufffdme"));
    ASSERT_TRUE(window.close());
    EXPECT_EQ(readFile(QStringLiteral("default.prt")), stored);

    // Pasted over, the title is written in UTF-8.
    MainWindow& again = startAndShow();
    pasteOver(findByRole(again, role::portfolioTitle), QStringLiteral("Caf\u00e9"));
    ASSERT_TRUE(again.close());
    EXPECT_TRUE(readFile(QStringLiteral("default.prt")).startsWith("[Portfolio]\nTitle=Caf\xc3\xa9\n"));
}

// --- one action per command --------------------------------------------------------------

TEST_F(StartupTest, EachCommandIsOneActionInEveryMenuThatOffersIt)
{
    writeDefaultPortfolio({});
    MainWindow& window = start();
    QMenu* list = findByRole(window, role::listMenu);
    QMenu* plate = findByRole(window, role::plateMenu);
    QAction* newProject = findByRole(window, role::newProject);
    ASSERT_EQ(list->actions().size(), 3);
    ASSERT_EQ(plate->actions().size(), 3);
    EXPECT_EQ(list->actions()[0], newProject);
    EXPECT_EQ(plate->actions()[0], newProject);
    EXPECT_EQ(list->actions()[1], findByRole(window, role::changeProject));
    EXPECT_EQ(list->actions()[2], findByRole(window, role::deleteProject));
    // The plate's Change and Delete act on the project under the pointer: commands of their own.
    EXPECT_EQ(plate->actions()[1], findByRole(window, role::changeMarkedProject));
    EXPECT_EQ(plate->actions()[2], findByRole(window, role::deleteMarkedProject));
    // Insert and Delete belong to the list: only its focus lets them fire.
    for (QAction* action : {newProject, findByRole(window, role::deleteProject)})
        EXPECT_EQ(action->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_TRUE(findByRole(window, role::grid)->actions().contains(newProject));
    EXPECT_FALSE(findByRole(window, role::plate)->actions().contains(newProject));
}
