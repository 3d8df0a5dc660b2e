#pragma once
// Project tables for the benchmarks, in the layout of the shipped sample table
// (defaults/default.dbf): written straight as bytes, once per size and run.
#include <QString>

#include <memory>

class ProjectTable;

// Identifier of record `i`.
QString benchProjectId(int i);

// Path of a table of `count` projects in the run's temporary folder.
QString benchTable(int count);

// A project table named `path`, not open.
std::unique_ptr<ProjectTable> benchProjectTable(const QString& path);

// Reads every column of a row; returns the record's checksum (bench_checksum.h).
double benchReadEveryColumn(const ProjectTable& table, int row);

// The checksum of every column of every record of the table at `path`, read by us.
double benchTableChecksum(const QString& path);
