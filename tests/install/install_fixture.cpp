/*
 * Helpers for the install tests, built on QProcess and Linux /proc. runCommand runs one program
 * with merged output and time limits, and installInto uses it to run `cmake --install` on this
 * build; the cmake command, build folder and configuration come from compile-time macros.
 * readDesktopEntry and programOfExec turn an installed desktop entry back into the program path it
 * names. catchesSignal reads a process's caught-signal mask, and waitUntilRunning polls it to
 * learn when a started program has set up its SIGTERM handler.
 */
#include "install_fixture.h"
#include "common/test_support.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <csignal>

namespace install_testing {

bool catchesSignal(qint64 pid, int signalNumber)
{
    // A missing /proc entry gives empty bytes, no SigCgt line, and so false.
    const QByteArray status = testing_support::readFileBytes(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // The mask is hexadecimal, with signal n at bit n-1; SIGTERM, 15 on Linux, is bit 14,
            // value 0x4000.
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (signalNumber - 1) & 1u);
        }
    }
    return false;
}

bool waitUntilRunning(QProcess& process)
{
    if (!process.waitForStarted(30000))
        return false;
    bool ready = false;
    // At most 1200 polls, each followed by a 50 ms wait, which makes about a minute;
    // waitForFinished acts as a sleep that also ends the loop early if the program exits.
    for (int i = 0; i < 1200 && process.state() == QProcess::Running && !ready; ++i) {
        ready = catchesSignal(process.processId(), SIGTERM);
        if (!ready)
            process.waitForFinished(50);
    }
    // A program that never got its handler is killed and reaped, so it does not outlive the test.
    if (!ready && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return ready;
}

CommandResult runCommand(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& workingDirectory)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    CommandResult result;
    // exitCode stays -1 when the program did not start.
    if (!process.waitForStarted(30000)) {
        result.output = program + QStringLiteral(" did not start: ") + process.errorString();
        return result;
    }
    // After a timeout the program is killed; the output starts with the timeout note, then
    // whatever it wrote before.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.output = program + QStringLiteral(" did not finish in time.\n");
    }
    result.output += QString::fromLocal8Bit(process.readAll());
    // A crash or kill leaves exitCode at -1, so it cannot pass for a real exit status.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

CommandResult installInto(const QString& prefix, const QProcessEnvironment& environment,
                          const QString& workingDirectory)
{
    return runCommand(QStringLiteral(QUILLON_CMAKE_COMMAND),
                      {"--install", QStringLiteral(QUILLON_BUILD_DIR), "--config", QStringLiteral(QUILLON_BUILD_CONFIG),
                       "--prefix", prefix},
                      environment, workingDirectory);
}

// Only lines in the "[Desktop Entry]" group count; any other group header ends it. Comment lines
// and lines with no key before '=' are skipped, and a repeated key keeps its last value.
QMap<QString, QString> readDesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (inEntry && equals > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

QString programOfExec(const QString& execValue)
{
    // First the string escapes of every entry value: "\\" stands for a backslash.
    QString value;
    // Step 1 turns each "\\" pair into one backslash. For example, an Exec value of "/x/costs \\$5
    // (100%%)/quillon" in quotes becomes "/x/costs \$5 (100%%)/quillon".
    for (int i = 0; i < execValue.size(); ++i) {
        if (execValue[i] == QLatin1Char('\\') && i + 1 < execValue.size() && execValue[i + 1] == QLatin1Char('\\'))
            ++i;
        value += execValue[i];
    }
    // Then the quoting of one argument, inside which a backslash escapes the next
    // character.
    QString program;
    // A value wrapped in quotes loses them, and each backslash keeps the character after it, so
    // the example becomes /x/costs $5 (100%%)/quillon.
    if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')) && value.size() >= 2) {
        const QString quoted = value.mid(1, value.size() - 2);
        for (int i = 0; i < quoted.size(); ++i) {
            if (quoted[i] == QLatin1Char('\\') && i + 1 < quoted.size())
                ++i;
            program += quoted[i];
        }
    } else {
        program = value;
    }
    // "%%" is undone last, after unquoting, which gives /x/costs $5 (100%)/quillon.
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace install_testing
