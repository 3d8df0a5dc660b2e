// The project editing commands of the main window and the plate's pointer.
#include "ui/mainwindow.h"

#include "controller/portfolio_controller.h"
#include "plate/plate.h"
#include "ui/project_dialog.h"
#include "ui_mainwindow.h"

namespace {

bool strictlyInside(const ProjectRect& r, int x, int y)
{
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

} // namespace

// Shows the details dialog on the current record and settles the record: OK posts
// it when the dialog left it in edit or insert state, anything else cancels it. A
// dialog closed without a change leaves the table browsing, and nothing happens.
void MainWindow::editCurrentRecord()
{
    m_dialog->exec();
    m_portfolio->settleRecord(m_dialog->result() == ProjectDialog::Accepted);
}

void MainWindow::newProject()
{
    m_portfolio->appendProject();
    editCurrentRecord();
}

void MainWindow::changeProject()
{
    m_portfolio->prepareChange();
    editCurrentRecord();
}

void MainWindow::deleteProject()
{
    m_portfolio->deleteCurrentProject();
}

// --- the plate ------------------------------------------------------------------

void MainWindow::drawPlate(QPainter& painter)
{
    PlateInput input;
    input.projects = m_portfolio->projects();
    input.figures = m_portfolio->figures();
    input.periodText = m_ui->periodSpin->text();
    // On the screen the view's picture is always seen around the strips: no
    // background fill over it. A list that is gone draws no strips.
    DrawPortfolio(painter, m_ui->plateView->size(), input, false);
}

void MainWindow::pointerMoved(int x, int y)
{
    ProjectList* projects = m_portfolio->projects();
    if (!projects)
        return; // gone at closing
    m_ui->plateView->setCursor(Qt::ArrowCursor);
    for (const auto& project : *projects) {
        project->Selected = strictlyInside(project->Rect, x, y);
        if (project->Selected)
            m_ui->plateView->setCursor(Qt::PointingHandCursor);
    }
    m_ui->plateView->update();
}

// The identifier of the last project in list order that the pointer marked.
QString MainWindow::markedProjectId() const
{
    QString id;
    if (const ProjectList* projects = m_portfolio->projects()) {
        for (const auto& project : *projects) {
            if (project->Selected)
                id = project->ID;
        }
    }
    return id;
}

void MainWindow::changeMarkedProject()
{
    if (m_portfolio->makeProjectCurrent(markedProjectId()))
        changeProject();
}

void MainWindow::deleteMarkedProject()
{
    if (m_portfolio->makeProjectCurrent(markedProjectId()))
        deleteProject();
}
