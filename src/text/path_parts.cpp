/*
 * Every split keys on lastFolderSeparator, the larger of the last '/' and '\' index. At -1,
 * meaning no separator, the +1 gives an empty folder part and the whole path as the file name.
 */
#include "text/path_parts.h"

#include <algorithm>

qsizetype lastFolderSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString folderPart(const QString& path)
{
    return path.left(lastFolderSeparator(path) + 1);
}

QString fileNamePart(const QString& path)
{
    return path.mid(lastFolderSeparator(path) + 1);
}

bool hasExtension(const QString& path)
{
    // A '.' before the separator, as in "a.b/c", lies in a folder name and gives false.
    return path.lastIndexOf(QLatin1Char('.')) > lastFolderSeparator(path);
}

QString extensionPart(const QString& path)
{
    return hasExtension(path) ? path.mid(path.lastIndexOf(QLatin1Char('.')) + 1) : QString();
}

QString withExtension(const QString& path, const QString& extension)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > lastFolderSeparator(path) ? path.left(dot) : path;
    return stem + extension;
}
