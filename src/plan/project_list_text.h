#pragma once
// The project list as tab-separated text, the form in which it goes to the
// clipboard: a header line of the list's column titles, then one line per record
// in table order. Every value is followed by a TAB and every line, the last one
// included, by a line feed; values are neither quoted nor escaped.
#include <QString>

class ProjectTable;

// The whole text, read row by row without moving the table's current row. Hours
// come in the general number form with the locale's decimal separator (8, 12.5),
// not the list's "0.0". A closed table throws the inactive-table error.
QString projectListText(const ProjectTable& table);
