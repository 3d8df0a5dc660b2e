#pragma once
// A portfolio on disk ("work.prt" and "work.dbf" in a temporary folder) and a
// controller over it, with the header values held in plain fields.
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

// The header values and messages as the window would hold them.
class HeaderValues : public PortfolioView {
public:
    QString title() const override { return titleText; }
    void setTitle(const QString& t) override { titleText = t; }
    int period() const override { return periodValue; }
    void setPeriod(int hours) override { periodValue = std::clamp(hours, 1, 10000); }
    QDate date() const override { return dateValue; }
    void setDate(const QDate& d) override { dateValue = d; }
    int checkedListPosition() const override { return checkedPosition; }
    void setCaption(const QString& c) override { caption = c; }
    void showMessage(const QString& text) override { messages.push_back(text); }

    QString titleText;
    int periodValue = 40;
    QDate dateValue{2024, 3, 7};
    int checkedPosition = 0;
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
        controller = std::make_unique<PortfolioController>(header);
        recalculations = std::make_unique<QSignalSpy>(controller.get(), &PortfolioController::recalculated);
        EXPECT_TRUE(controller->start(path("work.prt")));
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
    HeaderValues header;
    std::unique_ptr<PortfolioController> controller;
    std::unique_ptr<QSignalSpy> recalculations;
};

} // namespace controller_testing
