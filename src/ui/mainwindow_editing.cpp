// Project editing commands of the main window and the plate's pointer handling.
#include "ui/mainwindow.h"

#include "data/dataset.h"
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
QString markedProjectId(const ProjectList& projects)
{
    QString id;
    for (const auto& project : projects) {
        if (project->Selected)
            id = project->ID;
    }
    return id;
}

bool strictlyInside(const ProjectRect& r, int x, int y)
{
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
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
    sDraw->setCursor(Qt::ArrowCursor);
    for (const auto& project : *FProjects) {
        project->Selected = strictlyInside(project->Rect, x, y);
        if (project->Selected)
            sDraw->setCursor(Qt::PointingHandCursor);
    }
    sDraw->update();
}

void TfrmMain::sDrawClick()
{
    if (!FProjects)
        return;
    const QString id = markedProjectId(*FProjects);
    if (id.isEmpty() || !tblProjects->locate(QStringLiteral("ID"), id))
        return;
    btEditClick();
}

void TfrmMain::miSDrawDeleteClick()
{
    if (!FProjects)
        return;
    const QString id = markedProjectId(*FProjects);
    if (id.isEmpty() || !tblProjects->locate(QStringLiteral("ID"), id))
        return;
    btDelClick();
}
