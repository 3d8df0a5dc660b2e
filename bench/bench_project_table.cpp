// The project table at 1k, 10k and 100k records: open plus a pass over every row
// against a plain sequential read of the same file, a submit followed by the
// recalculation at a fixed table size, the load (open plus recalculation) and a
// search for the last identifier. Every operation should grow linearly.
#include "bench_checksum.h"
#include "bench_tables.h"

#include "data/project_table.h"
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
        table->open(path);
        benchmark::DoNotOptimize(table->rowCount());
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenAndWalk(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    for (auto _ : state) {
        auto table = benchProjectTable(path);
        table->open(path);
        // Every row visited with what the old walk computed for each record read:
        // its priority name.
        int rows = 0;
        for (int row = 0; row < table->storedRowCount(); ++row)
            rows += int(table->record(row).text(ProjectColumn::PriorityName).size());
        benchmark::DoNotOptimize(rows);
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The pass of the clipboard export: every column of every row. The counter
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
        table->open(path);
        double sum = 0;
        for (int row = 0; row < table->storedRowCount(); ++row)
            sum += benchReadEveryColumn(*table, row);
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
    const QString path = benchTable(int(state.range(0)));
    auto table = benchProjectTable(path);
    table->open(path);
    for (auto _ : state) {
        double sum = 0;
        for (int row = 0; row < table->storedRowCount(); ++row)
            sum += benchReadEveryColumn(*table, row);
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
    // As the controller does after a submit: the recalculation, then the last row current.
    QObject::connect(table.get(), &ProjectTable::submitted, [&] {
        recalculatePortfolio(*table, 40, projects, figures);
        table->setCurrentRow(table->storedRowCount() - 1);
    });
    table->open(path);
    int round = 0;
    for (auto _ : state) {
        table->beginChange();
        table->setNumber(ProjectColumn::Hours, ++round % 2 ? 7.5 : 2.25);
        table->submit();
    }
    benchmark::DoNotOptimize(figures.totalHours);
    if (table->rowCount() != state.range(0))
        state.SkipWithError("the table changed its size");
}

// The recalculation alone, on an open table.
void BM_Recalculation(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    auto table = benchProjectTable(path);
    table->open(path);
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
        QObject::connect(table.get(), &ProjectTable::opened, [&] {
            recalculatePortfolio(*table, 40, projects, figures);
            table->setCurrentRow(table->storedRowCount() - 1);
        });
        table->open(path);
        benchmark::DoNotOptimize(figures.totalHours);
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The clipboard's text of the whole table, on an open table.
void BM_ClipboardText(benchmark::State& state)
{
    const QString path = benchTable(int(state.range(0)));
    auto table = benchProjectTable(path);
    table->open(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(projectListText(*table).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LocateLastIdentifier(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = benchTable(count);
    auto table = benchProjectTable(path);
    table->open(path);
    const QString last = benchProjectId(count - 1);
    for (auto _ : state) {
        table->setCurrentRow(0);
        const int row = table->findRow(ProjectColumn::Id, last);
        if (row < 0)
            state.SkipWithError("not found");
        table->setCurrentRow(row);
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
