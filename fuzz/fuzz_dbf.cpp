// libFuzzer target for the table reader: any bytes as a table file must open with a
// DataSetError or give a table that can be walked, searched and written without a
// crash or an out-of-bounds access.
#include "data/dbf_format.h"
#include "data/project_table.h"
#include "data/table_io.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The table file in memory.
class MemoryIo final : public TableIo {
public:
    explicit MemoryIo(std::vector<char>& bytes) : m_bytes(bytes) {}
    std::int64_t size() override { return std::int64_t(m_bytes.size()); }
    void readAt(std::int64_t offset, char* data, std::int64_t length) override
    {
        if (offset < 0 || length < 0 || offset + length > size())
            throw DataSetError(QStringLiteral("read past the end"));
        if (length > 0)
            std::memcpy(data, m_bytes.data() + offset, std::size_t(length));
    }
    void writeAt(std::int64_t offset, const char* data, std::int64_t length) override
    {
        if (offset < 0 || length < 0 || offset > (1 << 24))
            throw DataSetError(QStringLiteral("bad write"));
        if (offset + length > size())
            m_bytes.resize(std::size_t(offset + length));
        if (length > 0)
            std::memcpy(m_bytes.data() + offset, data, std::size_t(length));
    }
    void sync() override {}
    void truncate(std::int64_t newSize) override { m_bytes.resize(std::size_t(std::max<std::int64_t>(newSize, 0))); }

private:
    std::vector<char>& m_bytes;
};

void readEverything(const ProjectTable& table)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        const ProjectRecord record = table.record(row);
        for (const ProjectColumnSpec& spec : kProjectColumns) {
            (void)record.text(spec.column);
            (void)record.displayText(spec.column);
            (void)record.number(spec.column);
            try {
                (void)record.integer(spec.column);
            } catch (const DataSetError&) {
            }
        }
    }
}

// A column write that the column may refuse (a character its code page lacks,
// a number too wide); the record stays pending either way.
template <class Write>
void writeRefusable(Write write)
{
    try {
        write();
    } catch (const DataSetError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> file(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    ProjectTable table;
    const QString path = QStringLiteral("/fuzz/table.dbf");
    table.setIoFactory([&file](const QString&) { return std::unique_ptr<TableIo>(new MemoryIo(file)); });
    try {
        table.open(path);
    } catch (const DataSetError&) {
        return 0;
    }
    try {
        readEverything(table);
        (void)table.findRow(ProjectColumn::Id, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
        (void)table.findRow(ProjectColumn::Hours, QStringLiteral("8"));
        if (!table.isEmpty()) {
            table.setCurrentRow(0);
            table.beginChange();
            table.setText(ProjectColumn::Title, QStringLiteral("fuzz"));
            // Letters beyond ASCII go through the table's code page, numbers
            // through the column's declared decimals; either may be refused.
            writeRefusable([&] { table.setText(ProjectColumn::Notes, QString::fromUtf8("Café € 中文 😀")); });
            writeRefusable([&] { table.setNumber(ProjectColumn::Hours, 12.345); });
            table.submit();
        }
        table.append();
        table.submit();
        table.removeCurrentRow();
        table.close();
        // What the writes left must open again.
        table.open(path);
        readEverything(table);
        table.removeAll();
        table.close();
        table.open(path);
        if (!table.isEmpty())
            __builtin_trap();
    } catch (const DataSetError&) {
        // A value that does not fit a foreign column's width is refused, not a crash.
    }
    return 0;
}
