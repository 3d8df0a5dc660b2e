#pragma once
// A temporary program folder and the start-up of the three windows in it, with the
// program's message boxes replaced by recorders.
#include "common/test_support.h"
#include "data/dataset.h"
#include "ui/application.h"
#include "ui/forms.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace startup_testing {

struct ProjectRow {
    int priority = 1;
    QString title;
    double hours = 0.0;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        previousError = setErrorPrompt([this](const QString& message) {
            errors.push_back(message);
            return errorChoice;
        });
        previousMessage = setMessagePrompt([this](const QString& text) {
            messages.push_back(text);
            if (onMessage)
                onMessage();
        });
        previousEnd = setProgramEnd([this] { ++programEnds; });
    }

    void TearDown() override
    {
        windows.reset();
        setErrorPrompt(previousError);
        setMessagePrompt(previousMessage);
        setProgramEnd(previousEnd);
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

    // A project table at `name` holding the rows, made from the shipped default table.
    void writeTable(const QString& name, const std::vector<ProjectRow>& rows)
    {
        QFile::remove(path(name));
        ASSERT_TRUE(QFile::copy(testing_support::sourcePath(QStringLiteral("defaults/default.dbf")), path(name)));
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
        DataSet table;
        setupProjectTable(table);
        table.setTableName(path(name));
        table.open();
        table.emptyTable();
        table.close();
        table.open();
        for (const ProjectRow& row : rows) {
            table.append();
            table.fieldByName(QStringLiteral("PRIORITY")).setAsInteger(row.priority);
            table.fieldByName(QStringLiteral("TITLE")).setAsString(row.title);
            table.fieldByName(QStringLiteral("HOURS")).setAsFloat(row.hours);
            table.post();
        }
        table.close();
    }

    // The portfolio file and its table, as the program finds them beside itself.
    void writeDefaultPortfolio(const std::vector<ProjectRow>& rows, const QByteArray& prt =
        "[Portfolio]\nTitle=Test Portfolio\nPeriod=40\nDate=03/07/24\nView=0\n")
    {
        writeFile(QStringLiteral("default.prt"), prt);
        writeTable(QStringLiteral("default.dbf"), rows);
    }

    // Start-up as the program entry does it, without the event loop.
    TfrmMain& start()
    {
        setProgramFolder(folder);
        windows = createProgramWindows();
        QObject::connect(windows->main.get(), &TfrmMain::mainWindowClosed, [this] { ++closedSignals; });
        return *windows->main;
    }

    TfrmMain& startAndShow()
    {
        TfrmMain& window = start();
        showMainWindow(window);
        return window;
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<ProgramWindows> windows;
    std::vector<QString> errors;
    std::vector<QString> messages;
    std::function<void()> onMessage;
    ErrorChoice errorChoice = ErrorChoice::GoOn;
    int programEnds = 0;
    int closedSignals = 0;

private:
    ErrorPrompt previousError;
    MessagePrompt previousMessage;
    ProgramEnd previousEnd;
};

} // namespace startup_testing
