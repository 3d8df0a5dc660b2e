// Project editing commands of the main window and the plate's pointer handling.
#include "ui/mainwindow.h"

void TfrmMain::btNewClick() {}

void TfrmMain::btEditClick() {}

void TfrmMain::btDelClick() {}

void TfrmMain::GridKeyDown(int& /*key*/, Qt::KeyboardModifiers /*shift*/) {}

void TfrmMain::sDrawMouseMove(int /*x*/, int /*y*/) {}

void TfrmMain::sDrawClick() {}

void TfrmMain::miSDrawDeleteClick() {}
