/*
 * Builds a dBase table file in memory from ProjectRow values and writes it in one go: a header
 * with the record count and lengths, one 32-byte descriptor per column from projectTableColumns(),
 * then one fixed-width record per row in column order, and an end byte. Each cell is text padded
 * to its column's width, numbers to the right and text to the left, and a missing priority or
 * hours value leaves its cell blank. Tests call writeProjectTable and then open the same path with
 * ProjectTable.
 */
#include "project_table_fixture.h"

#include "data/dbf_format.h"
#include "data/little_endian.h"
#include "data/project_table.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plan_test {

namespace {

QByteArray rightAligned(const QByteArray& text, int width)
{
    return QByteArray(width - text.size(), ' ') + text;
}

QByteArray leftAligned(const QByteArray& text, int width)
{
    return text.left(width) + QByteArray(std::max(0, width - int(text.size())), ' ');
}

// The value with the column's declared decimals, without the C library's locale:
// QByteArray formats with '.' always.
QByteArray fixed(double v, int decimals)
{
    return QByteArray::number(v, 'f', decimals);
}

} // namespace

bool writeProjectTable(const QString& path, const std::vector<ProjectRow>& rows)
{
    // The program's own layout, in its order: PRIORITY, TITLE, COMPL, STRESS, NOTES, ID, HOURS.
    const std::vector<dbf::Column> columns = projectTableColumns();
    const int columnCount = int(columns.size());
    // One 32-byte header block, one 32-byte descriptor per column and one terminator byte: seven
    // columns give 32 + 224 + 1 = 257.
    const int headerLength = 32 + 32 * columnCount + 1;
    // Starts at 1 for the deletion flag that opens each record.
    int recordLength = 1;
    for (const dbf::Column& c : columns)
        recordLength += c.width;

    QByteArray file(headerLength, '\0');
    file[0] = char(0x03);
    file[1] = char(126);
    file[2] = char(12);
    file[3] = char(12);
    little_endian::writeU32(file.data() + 4, quint32(rows.size()));
    little_endian::writeU16(file.data() + 8, headerLength);
    little_endian::writeU16(file.data() + 10, recordLength);
    for (int i = 0; i < columnCount; ++i) {
        const int at = 32 + 32 * i;
        std::memcpy(file.data() + at, columns[i].name.constData(), size_t(columns[i].name.size()));
        file[at + 11] = columns[i].type;
        file[at + 16] = char(columns[i].width);
        file[at + 17] = char(columns[i].decimals);
    }
    file[headerLength - 1] = char(0x0D);

    int serial = 0;
    for (const ProjectRow& r : rows) {
        // A deleted row is marked with '*' in the flag byte, any other with a space.
        QByteArray rec(1, r.deleted ? '*' : ' ');
        for (const dbf::Column& c : columns) {
            if (c.name == "PRIORITY")
                rec += r.priority ? rightAligned(QByteArray::number(*r.priority), c.width) : QByteArray(c.width, ' ');
            else if (c.name == "TITLE")
                rec += leftAligned(r.title.toUtf8(), c.width);
            else if (c.name == "COMPL")
                rec += rightAligned(QByteArray::number(r.compl_), c.width);
            else if (c.name == "STRESS")
                rec += rightAligned(QByteArray::number(r.stress), c.width);
            else if (c.name == "NOTES")
                rec += leftAligned(r.notes.toUtf8(), c.width);
            else if (c.name == "ID") {
                char madeUp[40];
                // The serial counts every record, so the third row without an identifier gets one
                // ending in 000000000003 even when earlier rows had their own.
                std::snprintf(madeUp, sizeof madeUp, "{00000000-0000-4000-8000-%012X}", ++serial);
                rec += leftAligned(r.id.isEmpty() ? QByteArray(madeUp) : r.id.toUtf8(), c.width);
            } else if (c.name == "HOURS")
                rec += r.hours ? rightAligned(fixed(*r.hours, c.decimals), c.width) : QByteArray(c.width, ' ');
            else
                rec += QByteArray(c.width, ' ');
        }
        file += rec;
    }
    file += char(0x1A);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True only when the file opened and every byte was written.
    return out.write(file) == file.size();
}

} // namespace plan_test
