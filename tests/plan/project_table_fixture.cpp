#include "project_table_fixture.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace plan_test {

namespace {

struct ColumnDef {
    const char* name;
    char type;
    int width;
    int decimals;
};

constexpr ColumnDef kColumns[] = {
    {"PRIORITY", 'N', 4, 0}, {"TITLE", 'C', 100, 0}, {"COMPL", 'N', 4, 0}, {"STRESS", 'N', 4, 0},
    {"NOTES", 'C', 250, 0},  {"ID", 'C', 38, 0},     {"HOURS", 'F', 20, 4},
};

void putLe16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void putLe32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray rightAligned(const QByteArray& text, int width)
{
    return QByteArray(width - text.size(), ' ') + text;
}

QByteArray leftAligned(const QByteArray& text, int width)
{
    return text.left(width) + QByteArray(std::max(0, width - int(text.size())), ' ');
}

// "%.4f" without the C library's locale: the value is a test constant, and QByteArray
// formats with '.' always.
QByteArray fixed4(double v)
{
    return QByteArray::number(v, 'f', 4);
}

} // namespace

bool writeProjectTable(const QString& path, const std::vector<ProjectRow>& rows)
{
    const int columnCount = int(std::size(kColumns));
    const int headerLength = 32 + 32 * columnCount + 1;
    int recordLength = 1;
    for (const ColumnDef& c : kColumns)
        recordLength += c.width;

    QByteArray file(headerLength, '\0');
    file[0] = char(0x03);
    file[1] = char(126);
    file[2] = char(12);
    file[3] = char(12);
    putLe32(file, 4, quint32(rows.size()));
    putLe16(file, 8, headerLength);
    putLe16(file, 10, recordLength);
    for (int i = 0; i < columnCount; ++i) {
        const int at = 32 + 32 * i;
        std::memcpy(file.data() + at, kColumns[i].name, std::strlen(kColumns[i].name));
        file[at + 11] = kColumns[i].type;
        file[at + 16] = char(kColumns[i].width);
        file[at + 17] = char(kColumns[i].decimals);
    }
    file[headerLength - 1] = char(0x0D);

    int serial = 0;
    for (const ProjectRow& r : rows) {
        QByteArray rec(1, r.deleted ? '*' : ' ');
        rec += r.priority ? rightAligned(QByteArray::number(*r.priority), 4) : QByteArray(4, ' ');
        rec += leftAligned(r.title.toUtf8(), 100);
        rec += rightAligned(QByteArray::number(r.compl_), 4);
        rec += rightAligned(QByteArray::number(r.stress), 4);
        rec += leftAligned(r.notes.toUtf8(), 250);
        char madeUp[40];
        std::snprintf(madeUp, sizeof madeUp, "{00000000-0000-4000-8000-%012X}", ++serial);
        rec += leftAligned(r.id.isEmpty() ? QByteArray(madeUp) : r.id.toUtf8(), 38);
        rec += r.hours ? rightAligned(fixed4(*r.hours), 20) : QByteArray(20, ' ');
        file += rec;
    }
    file += char(0x1A);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(file) == file.size();
}

} // namespace plan_test
