// Printing the portfolio and designing its report.
#include "ui/mainwindow.h"

#include "controller/portfolio_controller.h"
#include "plan/project_texts.h"
#include "plate/plate.h"
#include "report/report.h"
#include "report/report_data_source.h"
#include "ui/plate_view.h"
#include "ui/startup.h"
#include "ui_mainwindow.h"

#include <QFileInfo>

#include <memory>

// The report lives with the window; its data source is made for each command, since
// KReport takes over the data source it is given.
struct MainWindow::ReportParts {
    explicit ReportParts(PlateDrawer plateDrawer) : report(std::move(plateDrawer)) {}
    PortfolioReport report;
};

void MainWindow::ReportPartsDeleter::operator()(ReportParts* parts) const
{
    delete parts;
}

PortfolioReport& MainWindow::report()
{
    return m_reportParts->report;
}

void MainWindow::setupReport()
{
    // The picture hook: the whole portfolio, drawn at the picture object's size, the
    // strips under the pointer in their hovered look. Drawing a picture changes
    // nothing the screen's plate or the pointer uses.
    m_reportParts.reset(new ReportParts([this](QPainter& painter, QSize size, bool firstDrawing) {
        plate::PlateInput input;
        input.projects = m_portfolio->projects();
        input.hovered = &m_ui->plateView->hoveredStrips();
        input.title = [this](const Project& project) { return projectTitle(m_portfolio->table(), project); };
        input.figures = m_portfolio->figures();
        input.periodText = m_ui->periodSpin->text();
        plate::drawPlate(painter, size, input, firstDrawing);
    }));
}

void MainWindow::printPortfolio()
{
    PortfolioReport& component = report();
    component.loadTemplate(programFolder() + QStringLiteral("default.lrf"));
    {
        // The report walks the table record by record; the list catches up once.
        const PortfolioController::ViewHold hold(*m_portfolio);
        component.prepare(std::make_unique<ProjectTableReportSource>(&m_portfolio->table()));
    }
    // Save as PDF starts where the portfolio is, as the portfolio's own dialogs do.
    component.showPreview(this, QFileInfo(m_portfolio->fileName()).absolutePath());
}

void MainWindow::designReport()
{
    PortfolioReport& component = report();
    component.loadTemplate(programFolder() + QStringLiteral("default.lrf"));
    component.openDesigner(this, std::make_unique<ProjectTableReportSource>(&m_portfolio->table(), ProjectTableReportSource::Walk::ColumnsOnly));
}
