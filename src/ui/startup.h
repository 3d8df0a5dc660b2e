#pragma once
// Start-up of the program: the program folder and the three windows, created in
// the order main window, details dialog, project-list window.
#include <QIcon>
#include <QString>

#include <memory>

class TfrmMain;
class TfrmEdit;
class TfrmProjects;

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

// The three windows of a run. They live until the program ends; destroying this
// object destroys them in the reverse order of their creation and clears the
// window references.
struct ProgramWindows {
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmEdit> edit;
    std::unique_ptr<TfrmProjects> projects;
};

// Creates the windows (the main window's create handler runs the start-up load)
// for the program folder set with setProgramFolder().
std::unique_ptr<ProgramWindows> createProgramWindows();

// Shows the main window centred on the screen; its show handler runs.
void showMainWindow(TfrmMain& window);
