#pragma once
// What the program entry does before the main window: refuse a program folder
// that the program cannot name.
#include <QByteArray>

// Tells the user (on standard error and in a message box) that the folder whose
// name is `folder` cannot be the program folder, because its name does not survive
// the system's file name encoding. Returns the program's exit status.
int refuseUnusableProgramFolder(const QByteArray& folder);
