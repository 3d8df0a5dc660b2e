#pragma once
// Splitting a path text into its folder part and its file name, and changing its
// extension. Both '/' and '\' count as folder separators, so a path keeps its parts
// whichever separator it was written with.
#include <QString>

// The position of the last folder separator, or -1 when the path has none.
qsizetype lastFolderSeparator(const QString& path);

// The folder part, separator included ("/data/" of "/data/Work.prt"); empty when the
// path holds no separator.
QString folderPart(const QString& path);

// The file name: everything after the last folder separator.
QString fileNamePart(const QString& path);

// True when the file name holds a '.'.
bool hasExtension(const QString& path);

// The extension of the file name without its '.' ("prt" of "/data/Work.prt"); empty
// when the file name holds no '.'.
QString extensionPart(const QString& path);

// The path with the extension of its file name (the text from the last '.' of the
// file name on) replaced by `extension` (".dbf"); appended when the file name holds
// no '.'.
QString withExtension(const QString& path, const QString& extension);
