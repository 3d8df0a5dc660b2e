// Program entry: the application, the program folder, the portfolio controller, the
// main window over it, then the event loop. The program ends when the main window
// has closed.
#include "controller/portfolio_controller.h"
#include "session/single_instance.h"
#include "session/start_path.h"
#include "session/termination_requests.h"
#include "text/format_settings.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/program_start.h"
#include "ui/startup.h"
#include "ui/toolkit_settings.h"

#include <QDir>
#include <QFile>
#include <QPointer>

int main(int argc, char** argv)
{
    QuillonApplication app(argc, argv);
    initFormatSettingsFromLocale();
    const auto toolkitSettings = keepToolkitSettingsPrivate();
    app.setWindowIcon(applicationIcon());
    // Only the main window ends the program; the list window merely hides.
    app.setQuitOnLastWindowClosed(false);
    const QByteArray folder = programFolderOfThisProcess(argc > 0 ? argv[0] : nullptr);
    if (!fileNameSurvivesAsText(folder))
        return refuseUnusableProgramFolder(folder);
    setProgramFolder(programFolderFromPath(QFile::decodeName(folder), QDir::currentPath()));
    // One process per program folder: a second start brings the first to the front,
    // or its open message box while the main window is still being made.
    QPointer<QWidget> frontWindow;
    SingleInstance instance(programFolder());
    const auto claim = instance.claim();
    if (claim == SingleInstance::Claim::FrontRaised || claim == SingleInstance::Claim::HeldBusy)
        return endSecondStart(claim, programFolder());
    QObject::connect(&instance, &SingleInstance::frontRequested, [&frontWindow] { bringToFront(frontWindow); });

    PortfolioController portfolio;
    const auto window = createMainWindow(portfolio);
    frontWindow = window.get();
    QObject::connect(window.get(), &MainWindow::closedForGood, &app, &QCoreApplication::quit);
    // A termination request (logout, shutdown, Ctrl+C) closes the main window as its
    // close box does, so the portfolio is saved.
    TerminationRequests terminationRequests;
    QObject::connect(&terminationRequests, &TerminationRequests::requested, window.get(), &QWidget::close);
    showMainWindow(*window);
    return app.exec();
}
