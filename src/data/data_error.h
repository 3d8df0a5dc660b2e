#pragma once
// The error of the table and its file layers: a std::runtime_error whose what()
// is the user-facing message (UTF-8). It sits at the bottom of the data layer so
// that the file format, the file access and the project table all throw the same type
// without including one another.
#include <QString>

#include <stdexcept>

class DataSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit DataSetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A write refused because another program changed the table file since this one
// read it (its header, its size or the record being written differ from what was
// read). Nothing was written.
class TableChangedElsewhere : public DataSetError {
public:
    using DataSetError::DataSetError;
};

// Message of every operation that needs an open table.
inline const char* const kInactiveDataSetMessage = "Operation cannot be performed on an inactive dataset";
