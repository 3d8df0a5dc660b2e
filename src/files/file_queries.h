#pragma once
// Questions about paths that the portfolio load and save ask.
#include <QString>

namespace files {

// True when anything exists at the path (a symbolic link counts when its target does).
bool pathExists(const QString& path);

// True when both paths lead to one existing file (same device and file number).
bool sameExistingFile(const QString& a, const QString& b);

} // namespace files
