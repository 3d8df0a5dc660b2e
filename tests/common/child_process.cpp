/*
 * Runs one test of this same program in a child process, with an extra environment variable and
 * the offscreen platform. It waits until the child prints the marker written by sayChildReady and
 * returns all output read up to then.
 */
#include "common/child_process.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

namespace testing_support {

QByteArray startChildTest(QProcess& child, const char* variable, const QString& value, const QString& filter)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(variable), value);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted(30000))
        return QByteArray("the child did not start: ") + child.errorString().toUtf8();
    QByteArray output;
    // Each wait allows 30 seconds and stops at the marker, at a silent timeout, or when the child
    // ends.
    while (!output.contains("child ready") && child.waitForReadyRead(30000))
        output += child.readAll();
    // A child still running without the marker is killed and reaped, and its output lacks the
    // marker.
    if (!output.contains("child ready") && child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
    }
    return output;
}

void sayChildReady()
{
    std::puts("child ready");
    std::fflush(stdout);
}

} // namespace testing_support
