/*
 * Holds the exits and the window raising used around the main window at start. Each message is
 * written to standard error and, where no window of the program comes to the front, also shown in
 * a message box. Each function that ends a start returns the exit status the entry point ends
 * with.
 */
#include "ui/program_start.h"

#include "session/single_instance.h"
#include "session/start_path.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextCodec>
#include <QWidget>

#include <cstdio>

int refuseUnusableProgramFolder(const QByteArray& folder)
{
    const QTextCodec* codec = QTextCodec::codecForLocale();
    // The message names the locale codec; when Qt reports none, it names UTF-8 instead.
    const QString text =
        QStringLiteral("Quillon cannot use the folder %1 because its name is not valid %2 text. Rename the "
                       "folder, or move the program into a folder with a valid name, and start it again.")
            .arg(fileNameForMessage(folder), codec ? QString::fromLatin1(codec->name()) : QStringLiteral("UTF-8"));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Flushed before the box, which blocks until dismissed, so a terminal sees the text at once.
    std::fflush(stderr);
    QMessageBox::critical(nullptr, QStringLiteral("Quillon"), text);
    return 1;
}

int endSecondStart(SingleInstance::Claim claim, const QString& folder)
{
    const QString text = claim == SingleInstance::Claim::FrontRaised
        ? QStringLiteral("Quillon is already open on %1; its window is now in front.").arg(folder)
        : QStringLiteral("Quillon is already open on %1 but did not answer; this start ends.").arg(folder);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // With FrontRaised the other process's window is already in front, so the start ends quietly
    // with status 0; any other claim ends with status 1 after the box.
    if (claim == SingleInstance::Claim::FrontRaised)
        return 0;
    // No window came to the front: a start from the desktop must say why in a box.
    QMessageBox::warning(nullptr, QStringLiteral("Quillon"), text);
    return 1;
}

void bringToFront(QWidget* window)
{
    if (window) {
        // Clears only the minimised bit, so a maximised or full-screen window comes back that way.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
    // A modal dialog of the program is raised after the window so it stays above it; this is
    // skipped when the modal is the window itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}
