#include "plan/recalc.h"

#include "data/project_table.h"
#include "text/number_format.h"

#include <algorithm>
#include <array>

namespace {

// The numbers of the record in `row`, read from the values the table parsed when
// it opened.
Project readProject(const ProjectTable& table, int row)
{
    const ProjectRecord record = table.record(row);
    Project project;
    project.row = row;
    project.hours = record.number(ProjectColumn::Hours);
    project.priority = record.integer(ProjectColumn::Priority);
    project.complexity = record.integer(ProjectColumn::Complexity);
    project.stress = record.integer(ProjectColumn::Stress);
    return project;
}

// Each addition is made with a 64-bit significand and stored back as a double.
double addHours(double total, double hours)
{
    return static_cast<double>(static_cast<long double>(total) + static_cast<long double>(hours));
}

// The groups of the list, in list order: priorities below High, High, Medium, Low,
// and priorities above Low.
enum PriorityGroup : std::size_t { Below, High, Medium, Low, Above, GroupCount };

PriorityGroup groupOf(int priority)
{
    switch (priority) {
    case 1: return High;
    case 2: return Medium;
    case 3: return Low;
    default: return priority < 1 ? Below : Above;
    }
}

// Fills `projects` with one entry per stored record, in list order: one pass counts
// the groups, a second one puts each record straight into its place. Within a
// group the table order is kept; priorities outside 1..3 are then ordered by value
// inside their group, again keeping the table order among equal ones.
void readInListOrder(const ProjectTable& table, int rows, ProjectList& projects,
                     PortfolioFigures& figures)
{
    std::array<std::size_t, GroupCount> next{};
    for (int row = 0; row < rows; ++row)
        ++next[groupOf(table.record(row).integer(ProjectColumn::Priority))];
    std::size_t start = 0;
    for (std::size_t& n : next) {
        const std::size_t count = n;
        n = start;
        start += count;
    }
    const std::size_t highStart = next[High];
    const std::size_t aboveStart = next[Above];

    projects.resize(std::size_t(rows));
    for (int row = 0; row < rows; ++row) {
        const Project project = readProject(table, row);
        projects[next[groupOf(project.priority)]++] = project;
        figures.totalHours = addHours(figures.totalHours, project.hours);
    }

    const auto byPriority = [](const Project& a, const Project& b) { return compareProjects(a, b) < 0; };
    std::stable_sort(projects.begin(), projects.begin() + std::ptrdiff_t(highStart), byPriority);
    std::stable_sort(projects.begin() + std::ptrdiff_t(aboveStart), projects.end(), byPriority);
}

} // namespace

FigureTexts recalculatePortfolio(const ProjectTable& table, int period, ProjectList& projects, PortfolioFigures& figures)
{
    figures.totalHours = 0.0;
    projects.clear();

    // A closed table is refused first: the list stays empty, the other figures
    // untouched.
    if (!table.isOpen())
        throw DataSetError(QString::fromLatin1(kInactiveDataSetMessage));
    const int rows = table.storedRowCount();
    try {
        readInListOrder(table, rows, projects, figures);
    } catch (...) {
        // The numbers were checked when the table opened, so their reads do not
        // fail; should one fail all the same, no half-placed list is left behind.
        projects.clear();
        figures.totalHours = 0.0;
        throw;
    }

    FigureTexts texts;
    texts.workLoad = formatOneDecimalOptional(figures.totalHours);

    // The period box keeps its value within 1..10000; holding to that here as well
    // means the division below can never be by zero.
    figures.capacity = std::clamp(period, 1, 10000);
    const long double capacity = figures.capacity;
    figures.freePercent = static_cast<double>((capacity - static_cast<long double>(figures.totalHours)) / capacity * 100.0L);

    texts.capacity = formatPercent(figures.freePercent);
    texts.capacityNegative = figures.freePercent < 0.0;
    return texts;
}
