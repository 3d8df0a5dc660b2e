#pragma once
// The two portfolio file dialogs of the File menu and what is done with the name
// that the user chooses in them.
#include <QString>

class QFileDialog;
class QWidget;

// The extension that a name entered without one receives.
inline const char* const kPortfolioExtension = ".prt";

// The name as the commands use it: a name whose last part has no '.' and under
// which no file exists gets `extension` appended; any other name is kept.
QString withDefaultExtension(const QString& path, const QString& extension);

// `OD`: "Open Portfolio File". `SD`: "Save Portfolio File as", which replaces an
// existing file without asking. Both offer "Portfolio files (*.prt)", start in no
// folder of the program's choosing and let the user enter any name.
QFileDialog* createOpenPortfolioDialog(QWidget* parent);
QFileDialog* createSavePortfolioDialog(QWidget* parent);

// Runs the dialog modally. Returns the chosen file's full path with the default
// extension applied, or an empty text when the user cancelled.
QString runPortfolioDialog(QFileDialog& dialog);
