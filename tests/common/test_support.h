#pragma once
// Small helpers shared by the test folders.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// Path of a file below the source tree (fixtures, defaults).
QString sourcePath(const QString& relative);

// Whole content of a file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Writes bytes to a file, replacing it; returns false on failure.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

} // namespace testing_support
