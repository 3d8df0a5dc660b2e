#include "data/project_table_layout.h"

#include "data/data_error.h"
#include "data/project_columns.h"
#include "data/project_table.h"
#include "text/today.h"

#include <QDate>
#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// Reads all 16 bytes from the device; false when it cannot be opened or read.
bool readRandomDevice(const char* path, std::array<std::uint8_t, 16>& bytes)
{
    int fd = -1;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    return got == bytes.size();
}

// The fallback generator, seeded from the clock (whole seconds) on first use.
std::uint8_t fallbackRandomByte()
{
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(generator));
}

} // namespace

std::vector<dbf::Column> projectTableColumns()
{
    auto column = [](ProjectColumn c, char type, int width, int decimals = 0) {
        return dbf::makeColumn(columnSpec(c).name, type, width, decimals);
    };
    return {column(ProjectColumn::Priority, 'N', 6), column(ProjectColumn::Title, 'C', 100),
            column(ProjectColumn::Complexity, 'N', 6), column(ProjectColumn::Stress, 'N', 6),
            column(ProjectColumn::Notes, 'C', 250), column(ProjectColumn::Id, 'C', 38),
            column(ProjectColumn::Hours, 'F', 20, 4)};
}

void createTableFile(const QString& path, std::vector<dbf::Column> columns)
{
    dbf::Header header;
    header.columns = std::move(columns);
    QByteArray bytes = dbf::encodeHeader(header, today());
    bytes.append(dbf::kEndOfFile);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw DataSetError(QStringLiteral("Unable to create file \"%1\"").arg(path));
}

void createProjectTableFile(const QString& path)
{
    createTableFile(path, projectTableColumns());
}

QString guidText(const std::array<std::uint8_t, 16>& b)
{
    auto hex = [](std::uint8_t v) { return QStringLiteral("%1").arg(int(v), 2, 16, QLatin1Char('0')); };
    QString text = QStringLiteral("{");
    for (int i : {3, 2, 1, 0})
        text += hex(b[std::size_t(i)]);
    text += QLatin1Char('-');
    for (int i : {5, 4})
        text += hex(b[std::size_t(i)]);
    text += QLatin1Char('-');
    for (int i : {7, 6})
        text += hex(b[std::size_t(i)]);
    text += QLatin1Char('-');
    for (int i : {8, 9})
        text += hex(b[std::size_t(i)]);
    text += QLatin1Char('-');
    for (int i = 10; i < 16; ++i)
        text += hex(b[std::size_t(i)]);
    text += QLatin1Char('}');
    return text.toUpper();
}

QString newProjectIdFrom(const char* devicePath)
{
    std::array<std::uint8_t, 16> bytes{};
    if (!readRandomDevice(devicePath, bytes))
        for (auto& byte : bytes)
            byte = fallbackRandomByte();
    return guidText(bytes);
}

QString newProjectId()
{
    return newProjectIdFrom("/dev/urandom");
}
