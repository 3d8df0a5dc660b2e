#pragma once
// Errors of the report layer; what() is the message shown to the user (UTF-8).
#include <QString>

#include <stdexcept>

// A template that cannot be used.
class ReportTemplateError : public std::runtime_error {
public:
    explicit ReportTemplateError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class ReportPrintError : public std::runtime_error {
public:
    explicit ReportPrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class ReportSaveError : public std::runtime_error {
public:
    explicit ReportSaveError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
