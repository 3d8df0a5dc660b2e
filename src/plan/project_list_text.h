#pragma once
// The project list as tab-separated text, the form in which it goes to the
// clipboard: a header line of the list's column titles, then one line per record
// in table order. Every value is followed by a TAB and every line, the last one
// included, by a line feed; values are neither quoted nor escaped.
#include <QString>
#include <QStringList>

class DataSet;

// The six columns of a record line, by field name, in the order of the list.
QStringList projectListTextFields();

// Walks `table` from its first to its last record (leaving the last one current)
// and returns the whole text. Hours come in the general number form with the
// locale's decimal separator (8, 12.5), not the list's "0.0". Errors of the table
// (no table open, a pending edit that cannot be posted) pass to the caller.
QString projectListText(DataSet& table, const QStringList& columnTitles);
