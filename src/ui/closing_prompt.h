#pragma once
// The question asked when the main window closes while a project could not be
// saved: save it again, discard it, or keep the window open.
#include <QString>

class QWidget;

enum class UnsavedProjectChoice { SaveAgain, Discard, KeepOpen };

// A modal message box naming why the save failed; the box's close button keeps
// the window open.
UnsavedProjectChoice askAboutUnsavedProject(QWidget* parent, const QString& reason);
