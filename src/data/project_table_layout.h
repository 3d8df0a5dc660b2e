#pragma once
// The project table's file layout and the project identifiers.
#include "data/dbf_format.h"

#include <QString>

#include <vector>

// The seven data columns as the program's tables hold them: PRIORITY N(6,0),
// TITLE C(100), COMPL N(6,0), STRESS N(6,0), NOTES C(250), ID C(38), HOURS F(20,4).
// The integer columns are wide enough for the whole 16-bit signed range; HOURS is
// written as the shortest text that reads back as the same double, which fits 20
// characters for every value short of extreme exponents.
std::vector<dbf::Column> projectTableColumns();

// Writes an empty table file with the given columns (replacing any file there).
// The program itself never creates a table; tests and tools do. Throws DataSetError.
void createTableFile(const QString& path, std::vector<dbf::Column> columns);
void createProjectTableFile(const QString& path);
