// The period box: which changes recalculate, and with which value.
#include "test_startup_support.h"

#include "ui/period_edit.h"

#include <QLineEdit>
#include <QTest>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

class PeriodBoxTest : public StartupTest {
protected:
    MainWindow& startWithProjects()
    {
        writeDefaultPortfolio({{1, QStringLiteral("A"), 20.0}});
        MainWindow& window = startAndShow();
        QObject::connect(&window.portfolio(), &PortfolioController::recalculated, [this, &window] { capacities.push_back(window.portfolio().figures().capacity); });
        return window;
    }

    void typeOverSelection(MainWindow& window, const char* text)
    {
        findByRole(window, role::period)->selectAll();
        QTest::keyClicks(findByRole(window, role::period), QString::fromLatin1(text));
    }

    std::vector<double> capacities;
};

} // namespace

TEST_F(PeriodBoxTest, Typing160OverTheSelected40RecalculatesWith1_16And160)
{
    MainWindow& window = startWithProjects();
    typeOverSelection(window, "160");
    EXPECT_EQ(capacities, (std::vector<double>{1, 16, 160}));
    EXPECT_EQ(findByRole(window, role::period)->value(), 160);
    EXPECT_EQ(findByRole(window, role::capacity)->text(), QStringLiteral("87.5%"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PeriodBoxTest, AnEmptiedBoxRecalculatesNothingAndKeepsItsValue)
{
    MainWindow& window = startWithProjects();
    findByRole(window, role::period)->selectAll();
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
    EXPECT_EQ(capacities, (std::vector<double>{41, 40, 39}));
    {
        const QSignalBlocker quiet(findByRole(window, role::period));
        findByRole(window, role::period)->setValue(10000);
    }
    capacities.clear();
    QTest::keyClick(findByRole(window, role::period), Qt::Key_Up);
    EXPECT_TRUE(capacities.empty()) << "a step that leaves the value as it was raises nothing";
}

TEST_F(PeriodBoxTest, AValueSetByTheProgramRecalculatesNothing)
{
    MainWindow& window = startWithProjects();
    window.headerValues().setPeriod(160);
    EXPECT_EQ(findByRole(window, role::period)->value(), 160);
    window.headerValues().setPeriod(0);
    EXPECT_EQ(findByRole(window, role::period)->value(), 1);
    window.headerValues().setPeriod(123456);
    EXPECT_EQ(findByRole(window, role::period)->value(), 10000);
    EXPECT_TRUE(capacities.empty());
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
        EXPECT_EQ(periodFromText(QString::fromLatin1(c.text), 1, 10000, value), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
