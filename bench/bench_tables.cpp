/*
 * Builds the dBase tables the benchmarks read and the helpers that open and sum them. writeTable
 * takes the column layout from the shipped sample table's header and writes a header followed by
 * count generated records. benchTable caches one such file per size in a temporary folder, so
 * every benchmark of a size opens the same bytes. benchProjectTable only sets a table's path, so
 * callers open it themselves. benchReadEveryColumn sums one row in a fixed column order, and
 * benchTableChecksum applies it to every stored row to give the reference that the shapelib walk
 * must match.
 */
#include "bench_tables.h"

#include "bench_checksum.h"

#include "data/project_table.h"
#include "data/dbf_format.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// The columns of the shipped sample table, read from its header, so that the
// benchmarks measure the layout people actually open.
std::vector<dbf::Column> shippedColumns()
{
    const QString path = QStringLiteral(QUILLON_SOURCE_DIR "/defaults/default.dbf");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the shipped sample table");
    const QByteArray bytes = file.readAll();
    return dbf::parseHeader(bytes.constData(), bytes.size(), bytes.size(), path).columns;
}

QString writeTable(const QString& folder, int count)
{
    // Sizes get distinct names in the shared folder, e.g. "table_1000.dbf" and "table_100000.dbf".
    const QString path = QStringLiteral("%1/table_%2.dbf").arg(folder).arg(count);
    dbf::Header header;
    header.columns = shippedColumns();
    header.recordCount = std::uint32_t(count);
    // The bytes are the encoded header, then the records in order, then the end-of-file marker,
    // all written in one go below.
    QByteArray bytes = dbf::encodeHeader(header, QDate(2026, 1, 1));
    std::vector<char> record(std::size_t(header.recordLength));
    // header.columnIndex is used unchecked, so the shipped layout must contain every column named
    // below.
    auto column = [&](const char* name) { return header.columns[std::size_t(header.columnIndex(name))]; };
    const auto priority = column("PRIORITY");
    const auto title = column("TITLE");
    const auto complexity = column("COMPL");
    const auto stress = column("STRESS");
    const auto notes = column("NOTES");
    const auto id = column("ID");
    const auto hours = column("HOURS");
    for (int i = 0; i < count; ++i) {
        // Each record is blanked first, so a short value leaves no bytes from the previous record.
        std::fill(record.begin(), record.end(), ' ');
        char* r = record.data();
        // Values cycle with i: priority and complexity run 1,2,3 by i % 3, stress steps every
        // three records, and hours are 0.25 * (i % 97), e.g. i = 100 gives 0.75.
        dbf::encodeInteger(r + priority.offset, priority.width, 1 + i % 3);
        dbf::encodeText(r + title.offset, title.width, QStringLiteral("Project number %1 of the portfolio").arg(i),
                        title.width);
        dbf::encodeInteger(r + complexity.offset, complexity.width, 1 + i % 3);
        dbf::encodeInteger(r + stress.offset, stress.width, 1 + (i / 3) % 3);
        dbf::encodeText(r + notes.offset, notes.width,
                        QStringLiteral("Notes of project %1: meet the team, write it up.").arg(i), notes.width);
        dbf::encodeText(r + id.offset, id.width, benchProjectId(i), id.width);
        dbf::encodeFloat(r + hours.offset, hours.width, 0.25 * (i % 97));
        bytes.append(record.data(), int(record.size()));
    }
    bytes.append(dbf::kEndOfFile);
    QFile file(path);
    // A failed open or a short write throws rather than leaving a partial table.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a benchmark table");
    return path;
}

} // namespace

QString benchProjectId(int i)
{
    // The index fills the first group as eight upper-case hex digits, e.g. 255 gives
    // "{000000FF-…}".
    return QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(i, 8, 16, QLatin1Char('0')).toUpper();
}

QString benchTable(int count)
{
    // The folder and the map are static, so the files outlive each benchmark and a size is written
    // only on its first request.
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[count];
    if (path.isEmpty())
        path = writeTable(dir.path(), count);
    return path;
}

std::unique_ptr<ProjectTable> benchProjectTable(const QString& path)
{
    auto table = std::make_unique<ProjectTable>();
    table->setPath(path);
    return table;
}

double benchReadEveryColumn(const ProjectTable& table, int row)
{
    const ProjectRecord r = table.record(row);
    return r.integer(ProjectColumn::Priority) + textChecksum(r.text(ProjectColumn::Title)) +
        r.integer(ProjectColumn::Complexity) + r.integer(ProjectColumn::Stress) +
        textChecksum(r.text(ProjectColumn::Notes)) + textChecksum(r.text(ProjectColumn::Id)) +
        r.number(ProjectColumn::Hours);
}

double benchTableChecksum(const QString& path)
{
    auto table = benchProjectTable(path);
    table->open(path);
    double sum = 0;
    for (int row = 0; row < table->storedRowCount(); ++row)
        sum += benchReadEveryColumn(*table, row);
    return sum;
}
