// Printing the portfolio and designing its report.
#include "ui/mainwindow.h"

#include "report/report.h"
#include "report/report_data_source.h"
#include "ui/startup.h"

#include <memory>

// `frReport` lives with the window; `frDBDataSet` is made for each command, since
// KReport takes over the data source it is given.
struct TfrmMain::ReportParts {
    frReport report;
};

void TfrmMain::ReportPartsDeleter::operator()(ReportParts* parts) const
{
    delete parts;
}

frReport& TfrmMain::frReportComponent()
{
    return m_reportParts->report;
}

void TfrmMain::setupReport()
{
    m_reportParts.reset(new ReportParts);
    // The picture hook: the whole portfolio, drawn at the picture object's size. The
    // drawing stores every strip's rectangle in the picture's coordinates, as any
    // drawing of the plate does.
    m_reportParts->report.OnEnterRect = [this](QPainter& painter, QSize size, bool firstDrawing) {
        DrawPortfolio(painter, size, firstDrawing);
    };
}

void TfrmMain::miPrintClick()
{
    frReport& report = frReportComponent();
    report.LoadFromFile(programFolder() + QStringLiteral("default.lrf"));
    report.PrepareReport(std::make_unique<frDBDataSet>(tblProjects));
    report.ShowPreparedReport(this);
}

void TfrmMain::miDesignerClick()
{
    frReport& report = frReportComponent();
    report.LoadFromFile(programFolder() + QStringLiteral("default.lrf"));
    report.DesignReport(this, std::make_unique<frDBDataSet>(tblProjects, frDBDataSet::Walk::ColumnsOnly));
}
