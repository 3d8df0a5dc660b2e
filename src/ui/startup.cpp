/*
 * Works out and keeps the program folder of the run, hands it to the table layer, and makes the
 * icon and the main window. The folder lives in a function-local static, so programFolder()
 * returns whatever setProgramFolder last stored.
 */
#include "ui/startup.h"

#include "data/project_table.h"
#include "ui/mainwindow.h"
#include "ui/window_placement.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {
QString& currentProgramFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolderFromPath(const QString& startPath, const QString& workingDir)
{
    // lastIndexOf gives -1 when there is no separator, so cut + 1 is 0 and the folder part is
    // empty.
    const int cut = std::max(startPath.lastIndexOf(QLatin1Char('/')), startPath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = startPath.left(cut + 1);
    // A relative folder would be resolved a second time by the table layer, so the
    // folder is made absolute once, here.
    const QString full = QDir::isAbsolutePath(folder) ? folder : QDir(workingDir).filePath(folder);
    // cleanPath drops a trailing slash, so one is added back. Example: "bin/app" with working
    // directory "/w" gives "/w/bin/", then "/w/bin", then "/w/bin/".
    QString clean = QDir::cleanPath(full);
    if (!clean.endsWith(QLatin1Char('/')) && !clean.endsWith(QLatin1Char('\\')))
        clean += QLatin1Char('/');
    return clean;
}

QString programFolder()
{
    return currentProgramFolder();
}

void setProgramFolder(const QString& folder)
{
    currentProgramFolder() = folder;
    ProjectTable::setBaseFolder(folder);
}

void initLayoutResources()
{
    Q_INIT_RESOURCE(layouts);
}

QIcon applicationIcon()
{
    initLayoutResources();
    QIcon icon;
    // Only the pictures found in the resources are added; with neither, the icon is null.
    for (const char* name : {":/layouts/quillon-48.png", ":/layouts/quillon-128.png"}) {
        const QString path = QString::fromLatin1(name);
        if (QFile::exists(path))
            icon.addFile(path);
    }
    return icon;
}

std::unique_ptr<MainWindow> createMainWindow(PortfolioController& portfolio)
{
    return std::make_unique<MainWindow>(portfolio);
}

void showMainWindow(MainWindow& window)
{
    // Placed before it is shown; the placement is checked again once the frame is on the screen.
    centreOnPrimaryScreen(window);
    window.show();
}
