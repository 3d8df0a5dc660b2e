#pragma once
// A portfolio on disk ("work.prt" and "work.dbf" in a temporary folder) and a
// controller over it, with what a window would show of it.
#include "common/project_rows.h"
#include "common/test_support.h"
#include "controller/portfolio_controller.h"
#include "data/project_table.h"
#include "plan/project_texts.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace controller_testing {

// What the window shows of the controller besides its settings: the caption and
// the messages.
struct ShownByWindow {
    void watch(PortfolioController& controller)
    {
        QObject::connect(&controller, &PortfolioController::portfolioFileCompleted,
                         [this](const QString& path) { caption = "Quillon [" + path + "]"; });
        QObject::connect(&controller, &PortfolioController::messageRaised,
                         [this](const QString& text) { messages.push_back(text); });
    }

    QString caption;
    std::vector<QString> messages;
};

using Row = testing_support::ProjectRow;

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    void writeTable(const QString& name, const std::vector<Row>& rows)
    {
        ASSERT_TRUE(testing_support::writeProjectTable(path(name), rows));
    }

    void writePortfolio(const std::vector<Row>& rows,
                        const QByteArray& prt = "[Portfolio]\nTitle=Work\nPeriod=40\nDate=03/07/24\nView=2\n")
    {
        ASSERT_TRUE(testing_support::writeFileBytes(path("work.prt"), prt));
        writeTable(QStringLiteral("work.dbf"), rows);
    }

    // A controller started on "work.prt"; recalculations are counted from here on.
    PortfolioController& startOn(const std::vector<Row>& rows)
    {
        writePortfolio(rows);
        makeController();
        recalculations = std::make_unique<QSignalSpy>(controller.get(), &PortfolioController::recalculated);
        EXPECT_TRUE(controller->start(path("work.prt")));
        return *controller;
    }

    PortfolioController& makeController()
    {
        controller = std::make_unique<PortfolioController>();
        shown.watch(*controller);
        return *controller;
    }

    QStringList listTitles() const
    {
        QStringList titles;
        for (const auto& project : *controller->projects())
            titles << projectTitle(controller->table(), project);
        return titles;
    }

    QTemporaryDir dir;
    ShownByWindow shown;
    std::unique_ptr<PortfolioController> controller;
    std::unique_ptr<QSignalSpy> recalculations;
};

} // namespace controller_testing
