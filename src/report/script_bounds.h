#pragma once
// How long and how large the script of a report may run while the report is prepared
// (see script_watch.h).
#include <chrono>
#include <cstdint>

struct ScriptBounds {
    // Longest time the preparation may go without asking its data source for anything.
    std::chrono::milliseconds stall{5000};
    // Most the process may grow while the script runs on its own (the data source
    // left alone).
    std::int64_t memoryBytes = std::int64_t(1024) * 1024 * 1024;
    // Most the process may grow while the report is prepared, its pages included.
    std::int64_t reportMemoryBytes = defaultReportMemoryBytes();

    // Half the machine's memory (at least 1 GiB): a report larger than that would
    // push the rest of the desktop out of memory.
    static std::int64_t defaultReportMemoryBytes();
};
