#pragma once
// What the program entry does before and around the main window: refuse a program
// folder that the program cannot name, end a second start on a folder that is
// already open, and bring the running window to the front for it.
#include "session/single_instance.h"

#include <QByteArray>
#include <QString>

class QWidget;

// Tells the user (on standard error and in a message box) that the folder whose
// name is `folder` cannot be the program folder, because its name does not survive
// the system's file name encoding. Returns the program's exit status.
int refuseUnusableProgramFolder(const QByteArray& folder);

// A start on `folder`, which another process holds (the claim said so), ends
// here, saying so on standard error. Returns the program's exit status.
int endSecondStart(SingleInstance::Claim claim, const QString& folder);

// Shows `window` (when there is one) in front of the others and active, restored
// when minimised; an open modal window of the program stays in front of it.
void bringToFront(QWidget* window);
