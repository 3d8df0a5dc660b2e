// The project table at 1k, 10k and 100k records: open plus a full walk against a
// plain sequential read of the same file, a post followed by the recalculation, and
// a locate of the last identifier. Every operation should grow linearly, and the
// walk should cost at most three plain reads.
#include "data/dataset.h"
#include "data/dbf_format.h"
#include "data/project_table.h"
#include "plan/recalc.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

QString idOf(int i)
{
    return QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(i, 8, 16, QLatin1Char('0')).toUpper();
}

// Writes a table of `count` projects straight as bytes (posting them one by one
// would measure the appends instead).
QString makeTable(const QString& folder, int count)
{
    const QString path = QStringLiteral("%1/table_%2.dbf").arg(folder).arg(count);
    if (QFile::exists(path))
        return path;
    dbf::Header header;
    header.columns = projectTableColumns();
    header.recordCount = std::uint32_t(count);
    QByteArray bytes = dbf::encodeHeader(header, QDate::currentDate());
    std::vector<char> record(std::size_t(header.recordLength));
    auto column = [&](const char* name) { return header.columns[std::size_t(header.columnIndex(name))]; };
    for (int i = 0; i < count; ++i) {
        std::fill(record.begin(), record.end(), ' ');
        char* r = record.data();
        const auto priority = column("PRIORITY");
        dbf::encodeInteger(r + priority.offset, priority.width, 1 + i % 3);
        const auto title = column("TITLE");
        dbf::encodeText(r + title.offset, title.width, QStringLiteral("Project number %1 of the portfolio").arg(i), title.width);
        const auto compl_ = column("COMPL");
        dbf::encodeInteger(r + compl_.offset, compl_.width, 1 + i % 3);
        const auto stress = column("STRESS");
        dbf::encodeInteger(r + stress.offset, stress.width, 1 + (i / 3) % 3);
        const auto notes = column("NOTES");
        dbf::encodeText(r + notes.offset, notes.width, QStringLiteral("Notes of project %1: meet the team, write it up.").arg(i), notes.width);
        const auto id = column("ID");
        dbf::encodeText(r + id.offset, id.width, idOf(i), id.width);
        const auto hours = column("HOURS");
        dbf::encodeFloat(r + hours.offset, hours.width, 0.25 * (i % 97));
        bytes.append(record.data(), int(record.size()));
    }
    bytes.append(dbf::kEndOfFile);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// One folder of tables for the whole run.
QString tableFor(int count)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto& path = paths[count];
    if (path.isEmpty())
        path = makeTable(dir.path(), count);
    return path;
}

std::unique_ptr<DataSet> projectTable(const QString& path)
{
    auto table = std::make_unique<DataSet>();
    setupProjectTable(*table);
    table->setTableName(path);
    return table;
}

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
    const QString path = tableFor(int(state.range(0)));
    std::vector<char> buffer(1 << 16);
    std::int64_t bytes = 0;
    for (auto _ : state)
        bytes += readPlainly(path, buffer);
    state.SetBytesProcessed(bytes);
}

// Seconds of one plain read of the file, the best of several.
double plainReadSeconds(const QString& path)
{
    std::vector<char> buffer(1 << 16);
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        readPlainly(path, buffer);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Reads every column of the current record, as the recalculation and the
// clipboard do.
double readEveryColumn(DataSet& table)
{
    benchmark::DoNotOptimize(table.fieldByName(QStringLiteral("ID")).asString());
    benchmark::DoNotOptimize(table.fieldByName(QStringLiteral("TITLE")).asString());
    benchmark::DoNotOptimize(table.fieldByName(QStringLiteral("NOTES")).asString());
    return table.fieldByName(QStringLiteral("HOURS")).asFloat() + table.fieldByName(QStringLiteral("PRIORITY")).asInteger() +
        table.fieldByName(QStringLiteral("COMPL")).asInteger() + table.fieldByName(QStringLiteral("STRESS")).asInteger();
}

// The open alone (reading the file and its numbers), to split the walk's cost.
void BM_Open(benchmark::State& state)
{
    const QString path = tableFor(int(state.range(0)));
    for (auto _ : state) {
        auto table = projectTable(path);
        table->open();
        benchmark::DoNotOptimize(table->recordCount());
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenAndWalk(benchmark::State& state)
{
    const QString path = tableFor(int(state.range(0)));
    for (auto _ : state) {
        auto table = projectTable(path);
        table->open();
        int rows = 0;
        for (table->first(); !table->eof(); table->next())
            ++rows;
        benchmark::DoNotOptimize(rows);
        table->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The walk of the recalculation and the clipboard: every column of every record,
// each looked up by name as the program does. The counter "x_plain_read" is the
// time of one open and walk over the best time of a plain read of the same file.
void BM_OpenAndWalkReadingEveryColumn(benchmark::State& state)
{
    const QString path = tableFor(int(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto table = projectTable(path);
        table->open();
        double sum = 0;
        for (table->first(); !table->eof(); table->next())
            sum += readEveryColumn(*table);
        benchmark::DoNotOptimize(sum);
        table->close();
    }
    const double walk = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["x_plain_read"] = walk / plainReadSeconds(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same walk on a table that is already open: what every recalculation after a
// post or delete costs.
void BM_WalkOfAnOpenTable(benchmark::State& state)
{
    auto table = projectTable(tableFor(int(state.range(0))));
    table->open();
    for (auto _ : state) {
        double sum = 0;
        for (table->first(); !table->eof(); table->next())
            sum += readEveryColumn(*table);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A post on an open table of N records, followed by the recalculation it raises.
void BM_PostAndRecalculation(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("post.dbf"));
    QFile::copy(tableFor(int(state.range(0))), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto table = projectTable(path);
    ProjectList projects;
    PortfolioFigures figures;
    table->afterPost = [&](DataSet& t) { recalculatePortfolio(t, 40, projects, figures); };
    table->open();
    for (auto _ : state) {
        table->append();
        table->fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("New project"));
        table->post();
    }
    benchmark::DoNotOptimize(figures.totalHours);
}

void BM_LocateLastIdentifier(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto table = projectTable(tableFor(count));
    table->open();
    const QString last = idOf(count - 1);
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
BENCHMARK(BM_LocateLastIdentifier) QUILLON_SIZES;

} // namespace

BENCHMARK_MAIN();
