/*
 * Answers questions about paths with stat, which follows symbolic links; an empty path is false
 * before any system call, as is any failing stat.
 */
#include "files/file_queries.h"

#include <QFile>

#include <sys/stat.h>

namespace files {

bool pathExists(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool sameExistingFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    // Equal device and file numbers make two hard links, or a link and its target, one file.
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace files
