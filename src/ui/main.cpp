// Program entry: the application, the program folder, the portfolio controller, the
// main window over it, then the event loop. The program ends when the main window
// has closed.
#include "controller/portfolio_controller.h"
#include "session/termination_requests.h"
#include "text/format_settings.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/toolkit_settings.h"

#include <QDir>

int main(int argc, char** argv)
{
    QuillonApplication app(argc, argv);
    initFormatSettingsFromLocale();
    const auto toolkitSettings = keepToolkitSettingsPrivate();
    app.setWindowIcon(applicationIcon());
    // Only the main window ends the program; the list window merely hides.
    app.setQuitOnLastWindowClosed(false);
    setProgramFolder(programFolderFromPath(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""), QDir::currentPath()));

    PortfolioController portfolio;
    const auto window = createMainWindow(portfolio);
    QObject::connect(window.get(), &MainWindow::closedForGood, &app, &QCoreApplication::quit);
    // A termination request (logout, shutdown, Ctrl+C) closes the main window as its
    // close box does, so the portfolio is saved.
    TerminationRequests terminationRequests;
    QObject::connect(&terminationRequests, &TerminationRequests::requested, window.get(), &QWidget::close);
    showMainWindow(*window);
    return app.exec();
}
