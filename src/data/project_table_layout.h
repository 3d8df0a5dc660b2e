#pragma once
// The project table's file layout and the project identifiers.
#include "data/dbf_format.h"

#include <QString>

#include <array>
#include <cstdint>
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

// The identifier text of 16 bytes: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, the first
// three groups little-endian, upper-case digits.
QString guidText(const std::array<std::uint8_t, 16>& bytes);
// newProjectId with another random device (tests use a missing one for the fallback).
QString newProjectIdFrom(const char* devicePath);
