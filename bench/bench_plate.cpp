// Drawing the plate, as every paint of the screen's image does: 7, 1,000 and
// 100,000 projects on a 1020x635 image with a period of 40 hours. Past a handful of
// projects the strip block overflows the canvas by far, and the time should stay
// that of the strips that can be seen.
#include "plan/project.h"
#include "plan/recalc.h"
#include "plate/plate.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kPeriod = 40;

// Projects in list order (by priority), 2 to 8 hours each: every strip is labelled.
ProjectList benchProjects(int count)
{
    ProjectList list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Project& p = list[std::size_t(i)];
        p.row = i;
        p.priority = 1 + i * 3 / count;
        p.hours = 2 + i % 7;
    }
    return list;
}

// The titles as the table would give them, one per row.
std::vector<QString> benchTitles(int count)
{
    std::vector<QString> titles;
    for (int i = 0; i < count; ++i)
        titles.push_back(QStringLiteral("Project number %1 of the portfolio").arg(i));
    return titles;
}

// The titles by the projects' rows.
class TitlesByRow : public plate::ProjectTitles {
public:
    explicit TitlesByRow(const std::vector<QString>& titles) : m_titles(titles) {}
    QString titleOf(const Project& p) const override { return m_titles[std::size_t(p.row)]; }

private:
    const std::vector<QString>& m_titles;
};

PortfolioFigures figuresOf(const ProjectList& list)
{
    PortfolioFigures f;
    for (const Project& p : list)
        f.totalHours = static_cast<double>(static_cast<long double>(f.totalHours) + static_cast<long double>(p.hours));
    f.capacity = kPeriod;
    const long double c = kPeriod;
    f.freePercent = static_cast<double>((c - static_cast<long double>(f.totalHours)) / c * 100.0L);
    return f;
}

void BM_PlateDraw(benchmark::State& state)
{
    const ProjectList projects = benchProjects(int(state.range(0)));
    const std::vector<QString> titles = benchTitles(int(state.range(0)));
    QImage image(1020, 635, QImage::Format_ARGB32_Premultiplied);
    plate::HoveredStrips hovered;
    plate::PlateInput input;
    input.projects = &projects;
    input.hovered = &hovered;
    const TitlesByRow byRow(titles);
    input.titles = &byRow;
    input.figures = figuresOf(projects);
    input.periodText = QStringLiteral("40");
    for (auto _ : state) {
        QPainter painter(&image);
        benchmark::DoNotOptimize(plate::drawPlate(painter, image.size(), input, true).strips.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The hit test of one pointer move over the plate of the screen, against the layout
// the screen keeps from its last drawing.
void BM_PointerMove(benchmark::State& state)
{
    const ProjectList projects = benchProjects(int(state.range(0)));
    const plate::PlateGeometry shown = plate::computePlate(QSize(1020, 635), &projects, figuresOf(projects));
    int y = 0;
    for (auto _ : state) {
        y = (y + 7) % 635;
        benchmark::DoNotOptimize(plate::stripsAt(shown, 510, y).size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_PointerMove)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlateDraw)->Arg(7)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
