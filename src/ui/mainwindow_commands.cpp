// The File and Options commands of the main window and the clipboard export.
#include "ui/mainwindow.h"

#include "controller/portfolio_controller.h"
#include "ui/application.h"
#include "ui/file_commands.h"
#include "ui/list_position_commands.h"
#include "ui/project_list_window.h"
#include "ui/startup.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QWindow>

namespace {
// The grid's height at the bottom of the "Portfolio" page.
constexpr int kBottomGridHeight = 130;
} // namespace

// --- File ------------------------------------------------------------------------

void MainWindow::newPortfolio()
{
    m_portfolio.startNewPortfolio(programFolder() + QStringLiteral("default.prt"));
}

void MainWindow::openPortfolio()
{
    const QString chosen = choosePortfolioFile(this, PortfolioFileDialog::Open, m_portfolio.fileName());
    if (!chosen.isEmpty())
        m_portfolio.load(chosen);
}

void MainWindow::savePortfolio()
{
    m_portfolio.save();
}

void MainWindow::savePortfolioAs()
{
    const QString chosen = choosePortfolioFile(this, PortfolioFileDialog::SaveAs, m_portfolio.fileName());
    if (!chosen.isEmpty())
        m_portfolio.saveAs(chosen);
}

// --- Options, "Project List Position" ----------------------------------------------

void MainWindow::placeListOnTab()
{
    placeListAtTop(*m_ui->listTab, *m_ui->listButtonPanel, *m_ui->projectGrid);
    setPageTabVisible(*m_ui->pages, *m_ui->listTab, true);
    m_listWindowWaitsForMainWindow = false;
    m_listWindow->hide();
    m_ui->pages->setCurrentIndex(0);
}

void MainWindow::placeListInWindow()
{
    placeListAtTop(*m_listWindow, *m_ui->listButtonPanel, *m_ui->projectGrid);
    setPageTabVisible(*m_ui->pages, *m_ui->listTab, false);
    // Shown last, once the list is in it, and above the main window: while the main
    // window is not on the screen yet (start-up), only once it is.
    if (windowHandle() && windowHandle()->isExposed()) {
        m_listWindow->showAbove();
    } else if (windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_listWindowWaitsForMainWindow = true;
    }
}

void MainWindow::placeListAtBottom()
{
    ::placeListAtBottom(*m_ui->plateTab, *m_ui->listButtonPanel, *m_ui->projectGrid, kBottomGridHeight);
    setPageTabVisible(*m_ui->pages, *m_ui->listTab, false);
    // Hidden only after the list has left it.
    m_listWindowWaitsForMainWindow = false;
    m_listWindow->hide();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        if (m_listWindowWaitsForMainWindow && m_ui->listInWindowAction->isChecked()) {
            m_listWindowWaitsForMainWindow = false;
            m_listWindow->showAbove();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Copy to Clipboard ---------------------------------------------------------------

void MainWindow::copyListToClipboard()
{
    // The whole text is built before the clipboard is touched, so an error during
    // the walk leaves the clipboard's content as it was and reports no success.
    const QString text = m_portfolio.listText();
    QApplication::clipboard()->setText(text);
    showProgramMessage(QStringLiteral("Project List has been copied to Clipboard"));
}
