#pragma once
// The three windows of the program. Each reference is set while its window is
// being created and stays valid until the program ends; while the main window's
// create handler runs, frmEdit and frmProjects are still null.
class TfrmMain;
class TfrmEdit;
class TfrmProjects;

extern TfrmMain* frmMain;
extern TfrmEdit* frmEdit;
extern TfrmProjects* frmProjects;
