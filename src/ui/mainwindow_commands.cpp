// The File and Options commands of the main window and the clipboard export.
#include "ui/mainwindow.h"

#include "data/dataset.h"
#include "plan/project_list_text.h"
#include "ui/application.h"
#include "ui/file_commands.h"
#include "ui/forms.h"
#include "ui/list_position_commands.h"
#include "ui/proform.h"
#include "ui/startup.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFileDialog>

namespace {
// The grid's height at the bottom of the "Portfolio" page.
constexpr int kBottomGridHeight = 130;
} // namespace

void TfrmMain::setupFileDialogs()
{
    OD = createOpenPortfolioDialog(this);
    SD = createSavePortfolioDialog(this);
}

// --- File ------------------------------------------------------------------------

void TfrmMain::miNewClick()
{
    // The default table is emptied only once the default portfolio is the current
    // one: a refused load leaves the portfolio that was open untouched.
    if (!LoadPortfolio(programFolder() + QStringLiteral("default.prt")))
        return;
    tblProjects->emptyTable();
    // Emptying raises no event; the reopening recalculates over the empty table.
    tblProjects->close();
    tblProjects->open();
    PortfolioView& view = portfolioView();
    view.setTitle(QString());
    view.setPeriod(40);   // no change event, no recalculation
    view.setDate(QDate::currentDate());
}

void TfrmMain::miOpenClick()
{
    const QString chosen = runPortfolioDialog(*OD);
    if (chosen.isEmpty())
        return;
    LoadPortfolio(chosen);
}

void TfrmMain::MenuItem2Click()
{
    SavePortfolio();
}

void TfrmMain::miSaveAsCxlick()
{
    const QString chosen = runPortfolioDialog(*SD);
    if (chosen.isEmpty())
        return;
    // The window goes on with the chosen path even when the save below fails.
    FFileName = chosen;
    SavePortfolio();
}

// --- Options, "Project List Position" ----------------------------------------------

void TfrmMain::miSTabClick()
{
    placeListAtTop(*tsProjects, *pnGrid, *Grid);
    setPageTabVisible(*PageControl1, *tsProjects, true);
    if (frmProjects)
        frmProjects->hide();
    PageControl1->setCurrentIndex(0);
}

void TfrmMain::miSWindowClick()
{
    if (!frmProjects)
        return;
    placeListAtTop(*frmProjects, *pnGrid, *Grid);
    setPageTabVisible(*PageControl1, *tsProjects, false);
    // Shown last, once the list is in it; a window already shown comes forward.
    frmProjects->show();
    frmProjects->raise();
}

void TfrmMain::miBWindowClick()
{
    placeListAtBottom(*tsView, *pnGrid, *Grid, kBottomGridHeight);
    setPageTabVisible(*PageControl1, *tsProjects, false);
    // Hidden only after the list has left it.
    if (frmProjects)
        frmProjects->hide();
}

// --- Copy to Clipboard ---------------------------------------------------------------

void TfrmMain::miClipboardClick()
{
    CopyListToClipboard();
}

void TfrmMain::CopyListToClipboard()
{
    // The whole text is built before the clipboard is touched, so an error during
    // the walk leaves the clipboard's content as it was and reports no success.
    const QString text = projectListText(*tblProjects, Grid->columnTitles());
    QApplication::clipboard()->setText(text);
    showProgramMessage(QStringLiteral("Project List has been copied to Clipboard"));
}
