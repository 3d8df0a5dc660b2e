// The same open plus walk with shapelib's dBase reader, the library one would pick
// instead: every column of every record, with the checksum of our own walk.
#include "bench_checksum.h"
#include "bench_tables.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <memory>

namespace {

// Lets unique_ptr call DBFClose, so the handle is closed at the end of each iteration and on the
// early return.
struct DbfCloser {
    void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
using DbfHandle = std::unique_ptr<DBFInfo, DbfCloser>;

void BM_ShapelibOpenAndWalk(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(benchTable(int(state.range(0))));
    double checksum = 0;
    for (auto _ : state) {
        // The open happens inside the timed loop, matching our own open plus walk.
        DbfHandle dbf(DBFOpen(path.constData(), "rb"));
        if (!dbf) {
            state.SkipWithError("shapelib cannot open the table");
            return;
        }
        // Indexes are looked up by name on every open, as a caller of the library would.
        const int priority = DBFGetFieldIndex(dbf.get(), "PRIORITY");
        const int title = DBFGetFieldIndex(dbf.get(), "TITLE");
        const int complexity = DBFGetFieldIndex(dbf.get(), "COMPL");
        const int stress = DBFGetFieldIndex(dbf.get(), "STRESS");
        const int notes = DBFGetFieldIndex(dbf.get(), "NOTES");
        const int id = DBFGetFieldIndex(dbf.get(), "ID");
        const int hours = DBFGetFieldIndex(dbf.get(), "HOURS");
        double sum = 0;
        const int count = DBFGetRecordCount(dbf.get());
        for (int r = 0; r < count; ++r) {
            // Deleted records add nothing to the sum.
            if (DBFIsRecordDeleted(dbf.get(), r))
                continue;
            // Summed per record in the order of our walk.
            sum += DBFReadIntegerAttribute(dbf.get(), r, priority) +
                textChecksum(DBFReadStringAttribute(dbf.get(), r, title)) +
                DBFReadIntegerAttribute(dbf.get(), r, complexity) + DBFReadIntegerAttribute(dbf.get(), r, stress) +
                textChecksum(DBFReadStringAttribute(dbf.get(), r, notes)) +
                textChecksum(DBFReadStringAttribute(dbf.get(), r, id)) + DBFReadDoubleAttribute(dbf.get(), r, hours);
        }
        checksum = sum;
    }
    // Compared after timing; a mismatch marks the run as failed, which the ratio table then shows
    // as "(not run)".
    if (checksum != benchTableChecksum(benchTable(int(state.range(0)))))
        state.SkipWithError("shapelib read other values than our walk");
    state.counters["checksum"] = checksum;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ShapelibOpenAndWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
