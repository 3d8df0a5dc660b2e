// The File and Options commands of the main window and the clipboard export.
#include "ui/mainwindow.h"

void TfrmMain::setupFileDialogs() {}

void TfrmMain::miNewClick() {}

void TfrmMain::miOpenClick() {}

void TfrmMain::MenuItem2Click() {}

void TfrmMain::miSaveAsCxlick() {}

void TfrmMain::miSTabClick() {}

void TfrmMain::miSWindowClick() {}

void TfrmMain::miBWindowClick() {}

void TfrmMain::miClipboardClick() {}

void TfrmMain::CopyListToClipboard() {}
