#include "plan/recalc.h"

#include "data/dataset.h"
#include "text/number_format.h"

#include <algorithm>

namespace {

// The record's columns, copied in this order.
std::unique_ptr<TProject> readProject(DataSet& table)
{
    auto project = std::make_unique<TProject>();
    project->ID = table.fieldByName(QStringLiteral("ID")).asString();
    project->Title = table.fieldByName(QStringLiteral("TITLE")).asString();
    project->Hours = table.fieldByName(QStringLiteral("HOURS")).asFloat();
    project->Priority = table.fieldByName(QStringLiteral("PRIORITY")).asInteger();
    project->Compl = table.fieldByName(QStringLiteral("COMPL")).asInteger();
    project->Stress = table.fieldByName(QStringLiteral("STRESS")).asInteger();
    project->Notes = table.fieldByName(QStringLiteral("NOTES")).asString();
    return project;
}

} // namespace

FigureTexts RecalcPortfolio(DataSet& table, int period, ProjectList& projects, PortfolioFigures& figures)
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
                                                 static_cast<long double>(projects.back()->Hours));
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

    std::sort(projects.begin(), projects.end(),
              [](const std::unique_ptr<TProject>& a, const std::unique_ptr<TProject>& b) {
                  return CompareProjects(*a, *b) < 0;
              });
    return texts;
}
