// The project table at 1k, 10k and 100k records: open plus a full walk against a
// plain sequential read of the same file, a post followed by the recalculation at a
// fixed table size, the load (open plus recalculation) and a locate of the last
// identifier. Every operation should grow linearly.
#include "bench_checksum.h"
#include "bench_tables.h"

#include "data/dataset.h"
#include "plan/project_list_text.h"
#include "plan/recalc.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// The baseline: the file's bytes read front to back into a small buffer.
std::int64_t readPlainly(const QString& path, std::vector<char>& buffer)
{
    std::int64_t bytes = 0;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    qint64 n = 0;
    while ((n = file.read(buffer.data(), qint64(buffer.size()))) > 0) {
        benchmark::DoNotOptimize(buffer.data());
        bytes += n;
    }
    return bytes;
}

void BM_PlainRead(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    std::vector<char> buffer(1 << 16);
    std::int64_t bytes = 0;
    for (auto _ : state)
        bytes += readPlainly(path, buffer);
    state.SetBytesProcessed(bytes);
}

// The open alone (reading the file and its numbers), to split the walk's cost.
void BM_Open(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    for (auto _ : state) {
        auto table = benchProjectTable(path);
        table->open();
        benchmark::DoNotOptimize(table->recordCount());
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenAndWalk(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    for (auto _ : state) {
        auto table = benchProjectTable(path);
        table->open();
        int rows = 0;
        for (table->first(); !table->eof(); table->next())
            ++rows;
        benchmark::DoNotOptimize(rows);
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The walk of the clipboard export: every column of every record. The counter
// "x_plain_read" compares like with like: the mean of these walks over the mean of
// plain reads of the same file, one after each walk, outside the timing.
void BM_OpenAndWalkReadingEveryColumn(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    std::vector<char> buffer(1 << 16);
    double walkSeconds = 0;
    double plainSeconds = 0;
    double checksum = 0;
    for (auto _ : state) {
        const auto walkStart = std::chrono::steady_clock::now();
        auto table = benchProjectTable(path);
        table->open();
        double sum = 0;
        for (table->first(); !table->eof(); table->next())
            sum += benchReadEveryColumn(*table);
        checksum = sum;
        table->close();
        walkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStart).count();

        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        readPlainly(path, buffer);
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["checksum"] = checksum;
    state.counters["x_plain_read"] = plainSeconds > 0 ? walkSeconds / plainSeconds : 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same walk on a table that is already open.
void BM_WalkOfAnOpenTable(benchmark::State& state)
{
    auto table = benchProjectTable(benchTable(int(state.range(0))));
    table->open();
    for (auto _ : state) {
        double sum = 0;
        for (table->first(); !table->eof(); table->next())
            sum += benchReadEveryColumn(*table);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A post of a changed record on an open table of N records, followed by the
// recalculation it raises. The change is made to an existing record, so the table
// keeps its size however long the benchmark runs.
void BM_PostAndRecalculation(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("post.dbf"));
    QFile::copy(benchTable(int(state.range(0))), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto table = benchProjectTable(path);
    ProjectList projects;
    PortfolioFigures figures;
    table->afterPost = [&](DataSet& t) { recalculatePortfolio(t, 40, projects, figures); };
    table->open();
    table->first();
    int round = 0;
    for (auto _ : state) {
        table->edit();
        table->fieldByName(QStringLiteral("HOURS")).setAsFloat(++round % 2 ? 7.5 : 2.25);
        table->post();
    }
    benchmark::DoNotOptimize(figures.totalHours);
    if (table->recordCount() != state.range(0))
        state.SkipWithError("the table changed its size");
}

// The recalculation alone, on an open table.
void BM_Recalculation(benchmark::State& state)
{
    auto table = benchProjectTable(benchTable(int(state.range(0))));
    table->open();
    ProjectList projects;
    PortfolioFigures figures;
    for (auto _ : state)
        recalculatePortfolio(*table, 40, projects, figures);
    benchmark::DoNotOptimize(figures.totalHours);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The load of a portfolio's table: open, and the recalculation that the open raises.
void BM_Load(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    ProjectList projects;
    PortfolioFigures figures;
    for (auto _ : state) {
        auto table = benchProjectTable(path);
        table->afterOpen = [&](DataSet& t) { recalculatePortfolio(t, 40, projects, figures); };
        table->open();
        benchmark::DoNotOptimize(figures.totalHours);
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The clipboard's text of the whole table, on an open table.
void BM_ClipboardText(benchmark::State& state)
{
    auto table = benchProjectTable(benchTable(int(state.range(0))));
    table->open();
    const QStringList titles = {QStringLiteral("Priority"), QStringLiteral("Project Title"),
                                QStringLiteral("Level of Effort (hours)"), QStringLiteral("Complexity Factor"),
                                QStringLiteral("Stress Level"), QStringLiteral("Notes")};
    for (auto _ : state)
        benchmark::DoNotOptimize(projectListText(*table, titles).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LocateLastIdentifier(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto table = benchProjectTable(benchTable(count));
    table->open();
    const QString last = benchProjectId(count - 1);
    for (auto _ : state) {
        table->first();
        if (!table->locate(QStringLiteral("ID"), last))
            state.SkipWithError("not found");
    }
}

#define QUILLON_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PlainRead) QUILLON_SIZES;
BENCHMARK(BM_Open) QUILLON_SIZES;
BENCHMARK(BM_OpenAndWalk) QUILLON_SIZES;
BENCHMARK(BM_OpenAndWalkReadingEveryColumn) QUILLON_SIZES;
BENCHMARK(BM_WalkOfAnOpenTable) QUILLON_SIZES;
BENCHMARK(BM_PostAndRecalculation) QUILLON_SIZES;
BENCHMARK(BM_Recalculation) QUILLON_SIZES;
BENCHMARK(BM_Load) QUILLON_SIZES;
BENCHMARK(BM_ClipboardText) QUILLON_SIZES;
BENCHMARK(BM_LocateLastIdentifier) QUILLON_SIZES;

} // namespace
