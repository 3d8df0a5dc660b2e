#pragma once
// The user-facing text of an exception: what() read as UTF-8, or a generic text for
// anything that is not a std::exception.
#include <QString>

#include <exception>

QString exceptionMessage(const std::exception_ptr& error);
