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

// The report lives with the window; its data source is made for each command,
// since KReport takes over the data source it is given.
PortfolioReport& MainWindow::report()
{
    return *m_report;
}

void MainWindow::setupReport()
{
    // The picture hook: the whole portfolio, drawn at the picture object's size, the
    // strips under the pointer in their hovered look. Drawing a picture changes
    // nothing the screen's plate or the pointer uses.
    m_report = std::make_unique<PortfolioReport>([this](QPainter& painter, QSize size, bool firstDrawing) {
        plate::PlateInput input = plateContent();
        input.hovered = &m_ui->plateView->hoveredStrips();
        plate::drawPlate(painter, size, input, firstDrawing);
    });
}

void MainWindow::printPortfolio()
{
    PortfolioReport& portfolioReport = report();
    portfolioReport.loadTemplate(programFolder() + QStringLiteral("default.lrf"));
    // The report reads the rows without moving the list; the row its pass ended on
    // is current afterwards, as after every pass over the rows, also when the report
    // stops with an error on the way.
    const auto pass = std::make_shared<ProjectTableReportSource::Pass>();
    const auto endOfPass = [this, &pass] {
        if (pass->lastRow >= 0)
            m_portfolio.makeRowCurrent(pass->lastRow);
    };
    try {
        portfolioReport.prepare(std::make_unique<ProjectTableReportSource>(&m_portfolio.table(),
                                                                     ProjectTableReportSource::Walk::Records, pass));
    } catch (...) {
        endOfPass();
        throw;
    }
    endOfPass();
    // Save as PDF starts where the portfolio is, as the portfolio's own dialogs do.
    portfolioReport.showPreview(this, QFileInfo(m_portfolio.fileName()).absolutePath());
}

void MainWindow::designReport()
{
    PortfolioReport& portfolioReport = report();
    portfolioReport.loadTemplate(programFolder() + QStringLiteral("default.lrf"));
    portfolioReport.openDesigner(this, std::make_unique<ProjectTableReportSource>(&m_portfolio.table(), ProjectTableReportSource::Walk::ColumnsOnly));
}
