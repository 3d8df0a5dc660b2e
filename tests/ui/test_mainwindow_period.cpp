// The period box: which changes recalculate, and with which value.
#include "test_startup_support.h"

#include "ui/period_edit.h"
#include "ui/plate_view.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

// Starts the window with one 20-hour project and records the controller's capacity at every
// recalculated signal. A test can then check how many recalculations a series of keys caused and
// with which values.
class PeriodBoxTest : public StartupTest {
protected:
    MainWindow& startWithProjects()
    {
        writeDefaultPortfolio({{1, QStringLiteral("A"), 20.0}});
        MainWindow& window = startAndShow();
        // The connection is made after startAndShow, so the startup's own recalculation is not
        // recorded and capacities begins empty.
        QObject::connect(&window.portfolio(), &PortfolioController::recalculated, [this, &window] { capacities.push_back(window.portfolio().figures().capacity); });
        return window;
    }

    void typeOverSelection(MainWindow& window, const char* text)
    {
        // Selecting first makes the typed digits replace the current number instead of joining it.
        findByRole(window, role::period)->selectAll();
        QTest::keyClicks(findByRole(window, role::period), QString::fromLatin1(text));
    }

    // One entry per recalculated signal, in order. Tests clear it to measure only the keys that
    // follow.
    std::vector<double> capacities;
};

} // namespace

TEST_F(PeriodBoxTest, Typing160OverTheSelected40RecalculatesWith1_16And160)
{
    MainWindow& window = startWithProjects();
    typeOverSelection(window, "160");
    // Each key changes the value, 40 to 1 to 16 to 160, and each change recalculates. The shown
    // 87.5% equals (160 − 20) / 160 for the fixture's 20-hour project.
    EXPECT_EQ(capacities, (std::vector<double>{1, 16, 160}));
    EXPECT_EQ(findByRole(window, role::period)->value(), 160);
    EXPECT_EQ(findByRole(window, role::capacity)->text(), QStringLiteral("87.5%"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PeriodBoxTest, AnEmptiedBoxRecalculatesNothingAndKeepsItsValue)
{
    MainWindow& window = startWithProjects();
    findByRole(window, role::period)->selectAll();
    // The emptied text is not a number, so the value stays at 40 and nothing is recalculated.
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Backspace);
    EXPECT_TRUE(findByRole(window, role::period)->text().isEmpty());
    EXPECT_TRUE(capacities.empty());
    EXPECT_EQ(findByRole(window, role::period)->value(), 40);
}

TEST_F(PeriodBoxTest, NumbersOutsideTheLimitsGiveTheNearestLimitWhileTheTextStays)
{
    const struct {
        const char* typed;
        int value;
        std::vector<double> recalculations;
    } cases[] = {
        {"0", 1, {1}},
        {"20000", 10000, {2, 20, 200, 2000, 10000}},
    };
    MainWindow& window = startWithProjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        {
            // The blocker resets the box to 40 without a change signal, so the reset adds nothing
            // to capacities. The block lifts at the closing brace.
            const QSignalBlocker quiet(findByRole(window, role::period));
            findByRole(window, role::period)->setValue(40);
        }
        capacities.clear();
        typeOverSelection(window, c.typed);
        EXPECT_EQ(findByRole(window, role::period)->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(findByRole(window, role::period)->value(), c.value);
        EXPECT_EQ(capacities, c.recalculations);
    }
}

TEST_F(PeriodBoxTest, ArrowsStepByOneWithinTheLimits)
{
    MainWindow& window = startWithProjects();
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Up);
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Down);
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Down);
    // Up from 40 gives 41, and two Downs give 40 and then 39.
    EXPECT_EQ(capacities, (std::vector<double>{41, 40, 39}));
    {
        const QSignalBlocker quiet(findByRole(window, role::period));
        findByRole(window, role::period)->setValue(10000);
    }
    capacities.clear();
    // At the maximum, Up leaves the value at 10000.
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Up);
    EXPECT_TRUE(capacities.empty()) << "a step that leaves the value as it was raises nothing";
}

TEST_F(PeriodBoxTest, AValueSetByTheProgramRaisesNoChangeOfItsOwn)
{
    MainWindow& window = startWithProjects();
    const struct {
        const char* stored;
        int shown;
    } cases[] = {{"160", 160}, {"0", 1}, {"123456", 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        writeFile(QStringLiteral("other.prt"), QByteArray("[Portfolio]\nPeriod=") + c.stored + "\n");
        writeTable(QStringLiteral("other.dbf"), {{1, QStringLiteral("A"), 20.0}});
        capacities.clear();
        // The stored period goes through the same limits as typed text: 0 shows as 1 and 123456 as
        // 10000.
        ASSERT_TRUE(window.portfolio().load(path(QStringLiteral("other.prt"))));
        EXPECT_EQ(findByRole(window, role::period)->value(), c.shown);
        EXPECT_EQ(findByRole(window, role::period)->text(), QString::number(c.shown));
        // One recalculation, from the opening of the table, with the new period.
        EXPECT_EQ(capacities, (std::vector<double>{double(c.shown)}));
    }
}

// The plate as the screen shows it now, and as a fresh drawing shows it.
static QImage plateOnScreen(PlateView& plate)
{
    // The plate's offset inside its top-level window picks out its rectangle on the screen. It is
    // converted to RGB32 so it compares pixel by pixel with a fresh grab().
    const QPoint at = plate.mapTo(plate.window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(plate.window()->winId(), at.x(), at.y(), plate.width(), plate.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(PeriodBoxTest, ThePlatesLabelFollowsTheBoxWhenItCorrectsANumberOutsideItsLimits)
{
    MainWindow& window = startWithProjects();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    PeriodEdit* box = findByRole(window, role::period);
    PlateView* plate = findByRole(window, role::plate);
    const struct {
        const char* typed;
        const char* corrected;
    } cases[] = {{"0", "1"}, {"99999", "10000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setFocus();
        typeOverSelection(window, c.typed);
        // The short wait lets pending paints run before the text is read.
        QTest::qWait(20);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        // The focus moves on: the box shows its value instead of the typed number.
        findByRole(window, role::portfolioTitle)->setFocus();
        // The box swaps the typed number for its clamped value only after the focus has left it,
        // so the test waits for that text.
        QTest::qWaitFor([&] { return box->text() == QLatin1String(c.corrected); });
        EXPECT_EQ(box->text(), QString::fromLatin1(c.corrected));
        EXPECT_EQ(window.portfolio().periodText(), QString::fromLatin1(c.corrected));
        QTest::qWait(20);
        const QImage drawn = plate->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A mismatch means the plate was not repainted after the correction.
        EXPECT_TRUE(plateOnScreen(*plate) == drawn) << "the screen still shows the typed number";
    }

    // A step shows at once too.
    box->setFocus();
    // One step down from the corrected 10000.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->text(), QStringLiteral("9999"));
    EXPECT_EQ(window.portfolio().periodText(), QStringLiteral("9999"));
    QTest::qWait(20);
    EXPECT_TRUE(plateOnScreen(*plate) == plate->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST(PeriodText, ReadsWholeNumbersWithinTheLimits)
{
    const struct {
        const char* text;
        bool number;
        int value;
    } cases[] = {
        {"40", true, 40},   {" 60 ", true, 60},  {"0", true, 1},       {"-5", true, 1},
        {"+7", true, 7},    {"10001", true, 10000}, {"99999999999999999999", true, 10000},
        {"", false, 0},     {"-", false, 0},     {"4a", false, 0},     {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        int value = 0;
        // The call returns whether the text is a whole number and writes the clamped value into
        // its last argument. Spaces and a sign are accepted. Numbers too big for an int still
        // clamp to 10000. Empty text, a lone sign, letters and decimals are refused.
        EXPECT_EQ(periodFromText(QString::fromLatin1(c.text), 1, 10000, value), c.number) << c.text;
        // The value is checked only for accepted texts.
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
