#pragma once
// Reading whole files that the program takes in (the portfolio file, pictures,
// pages, report templates): only regular files, and only up to a size the caller
// names, so that a FIFO, a device or a huge file can neither block nor exhaust the
// program.
#include "files/file_error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace files {

// Sane maxima for the kinds of files the program reads.
inline constexpr std::int64_t kMiB = 1024 * 1024;
inline constexpr std::int64_t kPortfolioFileMaxBytes = 1 * kMiB;
inline constexpr std::int64_t kPictureMaxBytes = 64 * kMiB;
inline constexpr std::int64_t kPageMaxBytes = 16 * kMiB;
inline constexpr std::int64_t kTemplateMaxBytes = 16 * kMiB;

// The whole content of the regular file at `path`. Throws FileError with
// unableToOpenMessage(path, reason) when nothing is there, when it is not a regular
// file (a folder, a FIFO, a device, a socket), when it holds more than `maxBytes`
// bytes, or when it cannot be opened or read. A FIFO is never opened; nothing blocks.
QByteArray readRegularFile(const QString& path, std::int64_t maxBytes);

// The same, but nothing (no error) when no file is at `path`: the path or one of its
// folders does not exist, a folder part is a file, or a symbolic link leads nowhere.
std::optional<QByteArray> readRegularFileIfPresent(const QString& path, std::int64_t maxBytes);

// True when the path leads to a regular file (symbolic links followed).
bool isRegularFile(const QString& path);

} // namespace files
