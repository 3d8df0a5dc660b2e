#pragma once
// File operations of the portfolio load and save, on POSIX calls so that every
// failure is seen: whole-file reads, atomic replacement, durable copies, and the
// test whether two paths lead to one file.
#include <QByteArray>
#include <QString>

#include <optional>

// True when anything exists at the path (a symbolic link counts when its target does).
bool pathExists(const QString& path);

// The whole content of a file; nothing when no file is there. A file that is there
// but cannot be read throws unableToOpenFile(path).
std::optional<QByteArray> readFileIfPresent(const QString& path);

// Replaces the file's content with `bytes` as one step: the bytes go to a new file
// beside it, which is flushed to the disk and renamed over the old one, so that a
// failure at any point leaves the previous file whole. An existing file keeps its
// permissions; a symbolic link keeps pointing at the file it names. Throws
// unableToCreateFile(path) on failure, leaving no temporary file behind.
void replaceFileContents(const QString& path, const QByteArray& bytes);

// Copies `from` over `to` the same way (temporary file beside the target, flushed,
// renamed), with the permissions of the source. A source that cannot be read throws
// unableToOpenFile(from); a target that cannot be written throws unableToCreateFile(to);
// the target is then as it was.
void copyFileDurably(const QString& from, const QString& to);

// True when both paths lead to one existing file (same device and file number).
bool sameExistingFile(const QString& a, const QString& b);
