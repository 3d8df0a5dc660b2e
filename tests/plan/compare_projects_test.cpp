// The order of the project list.
#include "plan/project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

// Only the priority is set; every other field keeps the default that the ProjectDefaults test
// checks.
Project withPriority(int priority)
{
    Project p;
    p.priority = priority;
    return p;
}

} // namespace

TEST(CompareProjects, IsTheDifferenceOfThePriorities)
{
    struct Case { int a, b, expected; };
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const Case cases[] = {
        {1, 2, -1}, {3, 1, 2}, {2, 2, 0}, {0, 1, -1}, {-5, 3, -8},
        // Beyond 32 bits the difference keeps its sign instead of wrapping round.
        {kMin, 1, kMin}, {kMax, -1, kMax}, {kMin, kMax, kMin}, {kMax, kMin, kMax},
    };
    // Each pair is compared in the order given, so {1, 2} expects -1 and {3, 1} expects 2; the
    // streamed pair names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(compareProjects(withPriority(c.a), withPriority(c.b)), c.expected) << c.a << " " << c.b;
}

TEST(CompareProjects, SortsAnyMixOfPrioritiesAscending)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(-2, 5);
    ProjectList projects;
    for (int i = 0; i < 500; ++i)
        projects.push_back(withPriority(i % 50 == 0 ? std::numeric_limits<int>::min() : pick(random)));
    // The sort treats a negative result as less; the check then uses plain priority comparison,
    // which fails if any saturated result had the wrong sign.
    std::sort(projects.begin(), projects.end(),
              [](const Project& a, const Project& b) { return compareProjects(a, b) < 0; });
    EXPECT_TRUE(std::is_sorted(projects.begin(), projects.end(),
                               [](const Project& a, const Project& b) { return a.priority < b.priority; }));
}

TEST(ProjectDefaults, StartEmpty)
{
    const Project p;
    EXPECT_EQ(p.row, -1);
    EXPECT_EQ(p.hours, 0.0);
    EXPECT_EQ(p.priority, 0);
    EXPECT_EQ(p.complexity, 0);
    EXPECT_EQ(p.stress, 0);
}
