#pragma once
// Project tables for the benchmarks, in the layout of the shipped sample table
// (defaults/default.dbf): written straight as bytes, once per size and run.
#include <QString>

#include <memory>

class DataSet;

// Identifier of record `i`.
QString benchProjectId(int i);

// Path of a table of `count` projects in the run's temporary folder.
QString benchTable(int count);

// A project table over `path`, set up as the program sets up its own, not open.
std::unique_ptr<DataSet> benchProjectTable(const QString& path);

// Reads every column of the current record, each looked up by name as the
// clipboard export does; returns the record's checksum (bench_checksum.h).
double benchReadEveryColumn(DataSet& table);

// The checksum of every column of every record of the table at `path`, read by us.
double benchTableChecksum(const QString& path);
