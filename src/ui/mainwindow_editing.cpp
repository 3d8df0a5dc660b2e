// The project editing commands of the main window and the plate's pointer.
#include "ui/mainwindow.h"

#include "controller/portfolio_controller.h"
#include "plan/project_texts.h"
#include "plate/plate.h"
#include "ui/focus_return.h"
#include "ui/plate_view.h"
#include "ui/project_dialog.h"
#include "ui_mainwindow.h"

// Shows the details dialog on the current record and settles the record: OK submits
// it when the dialog left it pending (changed or inserted), anything else reverts
// it. A dialog closed without a change leaves nothing pending, and nothing happens.
void MainWindow::editCurrentRecord()
{
    const FocusReturn focusBack; // to the list window, when the command came from there
    m_dialog->exec();
    m_portfolio.settleRecord(m_dialog->result() == QDialog::Accepted);
}

void MainWindow::newProject()
{
    m_portfolio.appendProject();
    editCurrentRecord();
}

void MainWindow::changeProject()
{
    m_portfolio.prepareChange();
    editCurrentRecord();
}

void MainWindow::deleteProject()
{
    m_portfolio.deleteCurrentProject();
}

// --- the plate ------------------------------------------------------------------

// The controller's list and figures with the period as the period box shows it; a
// list that is gone (at closing) draws no strips. The hovered strips are the plate
// view's.
plate::PlateInput MainWindow::plateContent() const
{
    plate::PlateInput input;
    input.projects = m_portfolio.projects();
    input.titles = m_listedTitles.get();
    input.figures = m_portfolio.figures();
    input.periodText = m_portfolio.periodText();
    return input;
}

void MainWindow::showPlateContent()
{
    m_ui->plateView->setContent([this] { return plateContent(); });
}

// The identifier of the last project in list order under the pointer: its strip is
// painted last, over any it overlaps.
QString MainWindow::markedProjectId() const
{
    const ProjectList* projects = m_portfolio.projects();
    const plate::HoveredStrips& hovered = m_ui->plateView->hoveredStrips();
    if (!projects || hovered.empty() || hovered.back() >= projects->size())
        return {};
    return projectId(m_portfolio.table(), (*projects)[hovered.back()]);
}

void MainWindow::changeMarkedProject()
{
    if (m_portfolio.makeProjectCurrent(markedProjectId()))
        changeProject();
}

void MainWindow::deleteMarkedProject()
{
    if (m_portfolio.makeProjectCurrent(markedProjectId()))
        deleteProject();
}
