#pragma once
// A temporary program folder and the start-up of the main window in it, with the
// program's message boxes replaced by recorders.
#include "common/project_rows.h"
#include "common/test_support.h"
#include "controller/portfolio_controller.h"
#include "prompt_guards.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/project_dialog.h"
#include "ui/project_list_window.h"
#include "ui/startup.h"
#include "widget_roles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace startup_testing {

using testing_support::ProjectRow;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
    }

    void TearDown() override
    {
        mainWindow.reset();
        portfolio.reset();
    }

    QString path(const QString& name) const { return folder + name; }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(testing_support::writeFileBytes(path(name), bytes));
    }

    QByteArray readFile(const QString& name) const { return testing_support::readFileBytes(path(name)); }

    void copyDefault(const QString& name)
    {
        QFile::remove(path(name));
        ASSERT_TRUE(QFile::copy(testing_support::sourcePath(QStringLiteral("defaults/") + name), path(name)))
            << name.toStdString();
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A project table at `name` holding the rows.
    void writeTable(const QString& name, const std::vector<ProjectRow>& rows)
    {
        ASSERT_TRUE(testing_support::writeProjectTable(path(name), rows));
    }

    // The portfolio file and its table, as the program finds them beside itself.
    void writeDefaultPortfolio(const std::vector<ProjectRow>& rows, const QByteArray& prt =
        "[Portfolio]\nTitle=Test Portfolio\nPeriod=40\nDate=03/07/24\nView=0\n")
    {
        writeFile(QStringLiteral("default.prt"), prt);
        writeTable(QStringLiteral("default.dbf"), rows);
    }

    // Start-up as the program entry does it, without the event loop.
    MainWindow& start()
    {
        setProgramFolder(folder);
        mainWindow.reset();
        portfolio = std::make_unique<PortfolioController>();
        mainWindow = createMainWindow(*portfolio);
        QObject::connect(mainWindow.get(), &MainWindow::closedForGood, [this] { ++closedSignals; });
        return *mainWindow;
    }

    MainWindow& startAndShow()
    {
        MainWindow& window = start();
        showMainWindow(window);
        return window;
    }

    QTemporaryDir dir;
    QString folder;
    std::vector<QString> errors;
    std::vector<QString> messages;
    std::function<void()> onMessage;
    ErrorChoice errorChoice = ErrorChoice::GoOn;
    int programEnds = 0;
    int closedSignals = 0;

private:
    ScopedErrorPrompt m_errorGuard{[this](const QString& message) {
        errors.push_back(message);
        return errorChoice;
    }};
    ScopedMessagePrompt m_messageGuard{[this](const QString& text) {
        messages.push_back(text);
        if (onMessage)
            onMessage();
    }};
    ScopedProgramEnd m_endGuard{[this] { ++programEnds; }};

protected:
    // Declared last: the window goes before the prompts it may still use, and before
    // the controller it shows.
    std::unique_ptr<PortfolioController> portfolio;
    std::unique_ptr<MainWindow> mainWindow;
};

} // namespace startup_testing
