/*
 * Builds a project table file in memory and writes it in one go. It holds a header from the
 * program's own column layout, with the row count and a fixed header date, then one fixed-length
 * record per row in the given order, then the end mark. Each record starts as spaces, so a column
 * whose value is absent (no priority, no hours) stays blank.
 */
#include "common/project_rows.h"

#include "data/dbf_format.h"
#include "data/project_table_layout.h"

#include <QFile>

#include <cstdio>

namespace testing_support {

bool writeProjectTable(const QString& path, const std::vector<ProjectRow>& rows)
{
    dbf::Header header;
    header.columns = projectTableColumns();
    header.recordCount = std::uint32_t(rows.size());
    QByteArray bytes = dbf::encodeHeader(header, QDate(2026, 1, 2));
    // Looks a column up by name, so each name used below must be one of projectTableColumns()'
    // names.
    auto column = [&header](const char* name) { return header.columns[std::size_t(header.columnIndex(name))]; };
    const dbf::Column priority = column("PRIORITY");
    const dbf::Column title = column("TITLE");
    const dbf::Column complexity = column("COMPL");
    const dbf::Column stress = column("STRESS");
    const dbf::Column notes = column("NOTES");
    const dbf::Column id = column("ID");
    const dbf::Column hours = column("HOURS");

    int serial = 0;
    for (const ProjectRow& row : rows) {
        QByteArray record(header.recordLength, ' ');
        char* r = record.data();
        // Byte 0 of every record is its deletion flag; the columns follow at their own offsets.
        r[0] = row.deleted ? dbf::kDeletedMark : dbf::kLiveMark;
        if (row.priority)
            dbf::encodeInteger(r + priority.offset, priority.width, *row.priority);
        dbf::encodeText(r + title.offset, title.width, row.title, title.width);
        dbf::encodeInteger(r + complexity.offset, complexity.width, row.complexity);
        dbf::encodeInteger(r + stress.offset, stress.width, row.stress);
        dbf::encodeText(r + notes.offset, notes.width, row.notes, notes.width);
        char madeUp[40];
        // The serial goes up for every row, even one with its own id, so a made-up id numbers the
        // row by its place: the third row ends in 000000000003.
        std::snprintf(madeUp, sizeof madeUp, "{00000000-0000-4000-8000-%012X}", ++serial);
        dbf::encodeText(r + id.offset, id.width, row.id.isEmpty() ? QString::fromLatin1(madeUp) : row.id, id.width);
        if (row.hours)
            dbf::encodeFloat(r + hours.offset, hours.width, *row.hours);
        bytes += record;
    }
    bytes += dbf::kEndOfFile;

    QFile out(path);
    // False when the open, a short write or the flush fails.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() && out.flush();
}

} // namespace testing_support
