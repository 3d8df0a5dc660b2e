#pragma once
// The two portfolio file dialogs of the File menu and what is done with the name
// that the user chooses in them.
#include <QString>

class QWidget;

// The extension that a name entered without one receives.
inline const char* const kPortfolioExtension = ".prt";

// The name as the commands use it: a name whose last part has no '.' and under
// which no file exists gets `extension` appended; any other name is kept.
QString withDefaultExtension(const QString& path, const QString& extension);

enum class PortfolioFileDialog {
    Open,   // "Open Portfolio File"
    SaveAs, // "Save Portfolio File as", which replaces an existing file without asking
};

// Runs a new file dialog modally, offering "Portfolio files (*.prt)" and starting in
// the folder of `currentPortfolio` with an empty name box; nothing of it outlives the
// call. Returns the chosen file's full path with the default extension applied, or
// an empty text when the user cancelled.
QString choosePortfolioFile(QWidget* parent, PortfolioFileDialog kind, const QString& currentPortfolio);
