// Printing the portfolio and designing its report.
#include "ui/mainwindow.h"

struct TfrmMain::ReportParts {};

void TfrmMain::ReportPartsDeleter::operator()(ReportParts* parts) const
{
    delete parts;
}

void TfrmMain::setupReport() {}

void TfrmMain::miPrintClick() {}

void TfrmMain::miDesignerClick() {}
