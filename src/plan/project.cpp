#include "plan/project.h"

#include <cstdint>
#include <limits>

int compareProjects(const Project& a, const Project& b)
{
    // The difference is formed in 64 bits and saturated: a plain 32-bit subtraction
    // could overflow for extreme priorities and turn the order around, which would
    // break the sort.
    const std::int64_t diff = std::int64_t(a.priority) - std::int64_t(b.priority);
    if (diff > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (diff < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(diff);
}
