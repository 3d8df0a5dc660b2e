#include "plan/recalc.h"

#include "data/dataset.h"
#include "text/number_format.h"

#include <algorithm>

namespace {

Project readProject(DataSet& table)
{
    Project project;
    project.id = table.fieldByName(QStringLiteral("ID")).asString();
    project.title = table.fieldByName(QStringLiteral("TITLE")).asString();
    project.hours = table.fieldByName(QStringLiteral("HOURS")).asFloat();
    project.priority = table.fieldByName(QStringLiteral("PRIORITY")).asInteger();
    project.complexity = table.fieldByName(QStringLiteral("COMPL")).asInteger();
    project.stress = table.fieldByName(QStringLiteral("STRESS")).asInteger();
    project.notes = table.fieldByName(QStringLiteral("NOTES")).asString();
    return project;
}

} // namespace

FigureTexts recalculatePortfolio(DataSet& table, int period, ProjectList& projects, PortfolioFigures& figures)
{
    figures.totalHours = 0.0;
    projects.clear();

    // Errors of the table (a closed one above all) leave here: what has been read so
    // far stays in the list and in the total, the other figures are untouched.
    table.first();
    while (!table.eof()) {
        projects.push_back(readProject(table));
        // Each addition is made with a 64-bit significand and stored back as a double.
        figures.totalHours = static_cast<double>(static_cast<long double>(figures.totalHours) +
                                                 static_cast<long double>(projects.back().hours));
        table.next();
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

    std::stable_sort(projects.begin(), projects.end(),
                     [](const Project& a, const Project& b) { return compareProjects(a, b) < 0; });
    return texts;
}
