// Project editing commands of the main window and the plate's pointer handling.
#include "ui/mainwindow.h"

#include "data/dataset.h"
#include "plan/project_texts.h"
#include "ui/editform.h"
#include "ui/forms.h"
#include "ui/plateimage.h"

namespace {

// Shows the details dialog on the current record and settles the record: OK posts
// it when the dialog left it in edit or insert state, anything else cancels it. A
// dialog closed without a change leaves the table browsing, and nothing happens.
void editCurrentRecord(DataSet& table)
{
    frmEdit->exec();
    const DataSetState state = table.state();
    if (state != DataSetState::dsEdit && state != DataSetState::dsInsert)
        return;
    if (frmEdit->ModalResult() == TfrmEdit::mrOK)
        table.post();
    else
        table.cancel();
}

// The identifier of the last project in list order that the pointer marked.
QString markedProjectId(DataSet& table, const ProjectList& projects, const plate::HoveredStrips& hovered)
{
    if (hovered.empty() || hovered.back() >= projects.size())
        return {};
    return projectId(table, projects[hovered.back()]);
}

} // namespace

void TfrmMain::btNewClick()
{
    tblProjects->append();
    editCurrentRecord(*tblProjects);
}

void TfrmMain::btEditClick()
{
    if (tblProjects->isEmpty())
        tblProjects->append();
    editCurrentRecord(*tblProjects);
}

void TfrmMain::btDelClick()
{
    if (!tblProjects->isEmpty())
        tblProjects->deleteRecord();
}

void TfrmMain::GridKeyDown(int& /*key*/, Qt::KeyboardModifiers /*shift*/) {}

void TfrmMain::sDrawMouseMove(int x, int y)
{
    if (!FProjects)
        return; // freed at closing
    // The pointer is compared with the plate as the screen shows it, whatever other
    // canvas (a report picture) was drawn on last.
    hoveredStrips = plate::stripsAt(sDraw->size(), FProjects.get(), FFigures, x, y);
    sDraw->setCursor(hoveredStrips.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    sDraw->update();
}

void TfrmMain::sDrawClick()
{
    if (!FProjects)
        return;
    const QString id = markedProjectId(*tblProjects, *FProjects, hoveredStrips);
    if (id.isEmpty() || !tblProjects->locate(QStringLiteral("ID"), id))
        return;
    btEditClick();
}

void TfrmMain::miSDrawDeleteClick()
{
    if (!FProjects)
        return;
    const QString id = markedProjectId(*tblProjects, *FProjects, hoveredStrips);
    if (id.isEmpty() || !tblProjects->locate(QStringLiteral("ID"), id))
        return;
    btDelClick();
}
