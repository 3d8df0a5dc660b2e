#pragma once
// Tests that need a real process of their own (signals, a held event loop) run this
// test program again as a child that runs only them. The child's tests skip
// themselves unless the environment variable the parent sets is there, print
// "child ready" once they are where the parent wants them, and go on.
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace testing_support {

// Starts this test program as a child, offscreen, with `variable` set to `value`,
// running the tests that match `filter`, and waits until it says "child ready".
// Returns what it wrote until then; without "child ready" in it, the child did not
// start or did not get there (and has been killed), so no signal may go to it.
QByteArray startChildTest(QProcess& child, const char* variable, const QString& value, const QString& filter);

// What a child test prints once it is ready for its parent.
void sayChildReady();

} // namespace testing_support
