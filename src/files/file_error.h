#pragma once
// The error of a file that cannot be read or written. what() is the message the
// user sees (UTF-8): the program's file message and, where one is known, the reason.
#include <QString>

#include <stdexcept>

namespace files {

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// "Unable to open file "<path>"", followed by ": <reason>" when a reason is given.
QString unableToOpenMessage(const QString& path, const QString& reason = QString());

// "Unable to create file "<path>"": a file (or its folder) that cannot be written.
QString unableToCreateMessage(const QString& path);

// The system's text for an errno value ("No such file or directory").
QString systemErrorText(int error);

} // namespace files
