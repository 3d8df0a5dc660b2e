#pragma once
// Installs this build into temporary prefixes with `cmake --install` and reads
// what it laid out: the program folder's files and its desktop entry.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace install_testing {

// The files an install lays into the prefix, beside the program.
inline const QStringList defaultFiles = {"default.prt", "default.dbf", "default.lrf", "index.html"};

struct CommandResult {
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs a program to its end (at most two minutes) with the given environment.
CommandResult runCommand(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                         const QString& workingDirectory = {});

// `cmake --install` of this build into `prefix` (a relative prefix is taken
// against `workingDirectory`).
CommandResult installInto(const QString& prefix,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                          const QString& workingDirectory = {});

// The keys of the "[Desktop Entry]" group, values as written in the file.
QMap<QString, QString> readDesktopEntry(const QString& path);

// The program path that a desktop entry's Exec value names (its only argument),
// with the entry's string escapes, the argument quoting and "%%" undone.
QString programOfExec(const QString& execValue);

// Whether the process has put a handler on `signalNumber` (its "SigCgt" mask):
// the program does so once its main window is made.
bool catchesSignal(qint64 pid, int signalNumber);

// Waits until the started program handles termination requests, which it does
// after the start-up load (a message box during the load keeps it from getting
// there); kills it when it does not get there in a minute.
bool waitUntilRunning(QProcess& process);

// A fresh temporary folder per test with a prefix path below it.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // A path below the temporary folder (not created).
    QString pathBelowRoot(const QString& relative) const { return m_root.filePath(relative); }

private:
    QTemporaryDir m_root;
};

} // namespace install_testing
