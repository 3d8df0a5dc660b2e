#pragma once
// Errors of the portfolio file and of the table file copy. what() is the message the
// user sees (UTF-8).
#include <QString>

#include <stdexcept>

class PortfolioError : public std::runtime_error {
public:
    explicit PortfolioError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// "Unable to open file "<path>"": a file that exists but cannot be read.
inline PortfolioError unableToOpenFile(const QString& path)
{
    return PortfolioError(QStringLiteral("Unable to open file \"%1\"").arg(path));
}

// "Unable to create file "<path>"": a file (or its folder) that cannot be written.
inline PortfolioError unableToCreateFile(const QString& path)
{
    return PortfolioError(QStringLiteral("Unable to create file \"%1\"").arg(path));
}
