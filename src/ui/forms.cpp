/*
 * Defines the three window pointers, each null until its window is created.
 */
#include "ui/forms.h"

TfrmMain* frmMain = nullptr;
TfrmEdit* frmEdit = nullptr;
TfrmProjects* frmProjects = nullptr;
