#pragma once
// Start-up of the program: the program folder and the main window, which makes the
// details dialog and the list window after it has loaded the default portfolio.
#include <QIcon>
#include <QString>

#include <memory>

class MainWindow;
class PortfolioController;

// The folder part of the path the program was started under (cut after the last
// '/' or '\', separator included), made a full path against `workingDir`, ending
// in '/'. A bare program name gives the working directory.
QString programFolderFromPath(const QString& startPath, const QString& workingDir);

// The program folder of this run; fixed file names are appended to it as they are.
QString programFolder();
// Sets the program folder and makes the table layer resolve empty folders to it.
void setProgramFolder(const QString& folder);

// Makes the layouts' pictures (icon, header miniature) available; they live in the
// widget library, whose resources are not registered by themselves.
void initLayoutResources();

// The application icon from the 48 and 128 pixel pictures of the layouts.
QIcon applicationIcon();

// Creates the main window over `portfolio` (made first, and outliving the window)
// for the program folder set with setProgramFolder(); its construction loads the
// default portfolio.
std::unique_ptr<MainWindow> createMainWindow(PortfolioController& portfolio);

// Shows the main window centred on the screen.
void showMainWindow(MainWindow& window);
