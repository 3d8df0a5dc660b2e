/*
 * Builds the file messages the user sees and turns an errno value into the system's text, read in
 * the local 8-bit encoding.
 */
#include "files/file_error.h"

#include <cstring>

namespace files {

QString unableToOpenMessage(const QString& path, const QString& reason)
{
    QString message = QStringLiteral("Unable to open file \"%1\"").arg(path);
    // An empty reason adds no colon.
    if (!reason.isEmpty())
        message += QStringLiteral(": ") + reason;
    return message;
}

QString unableToCreateMessage(const QString& path)
{
    return QStringLiteral("Unable to create file \"%1\"").arg(path);
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace files
