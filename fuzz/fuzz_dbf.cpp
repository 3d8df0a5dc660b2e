// libFuzzer target for the table reader: any bytes as a table file must open with a
// DataSetError or give a table that can be walked, searched and written without a
// crash or an out-of-bounds access.
#include "data/dataset.h"
#include "data/dbf_format.h"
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

void readEverything(DataSet& table)
{
    for (table.first(); !table.eof(); table.next())
        for (const auto& field : table.fields()) {
            (void)field->asString();
            (void)field->displayText();
            (void)field->asFloat();
            try {
                (void)field->asInteger();
            } catch (const DataSetError&) {
            }
        }
    for (int row = 0; row < table.recordCount(); ++row)
        (void)table.displayTextAt(row, QStringLiteral("PRIORITY_NAME"));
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
    DataSet table;
    setupProjectTable(table);
    table.setTableName(QStringLiteral("/fuzz/table.dbf"));
    table.setIoFactory([&file](const QString&) { return std::unique_ptr<TableIo>(new MemoryIo(file)); });
    try {
        table.open();
    } catch (const DataSetError&) {
        return 0;
    }
    try {
        readEverything(table);
        (void)table.locate(QStringLiteral("ID"), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
        (void)table.locate(QStringLiteral("HOURS"), QStringLiteral("8"));
        if (!table.isEmpty()) {
            table.first();
            table.edit();
            table.fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("fuzz"));
            // Letters beyond ASCII go through the table's code page, numbers
            // through the column's declared decimals; either may be refused.
            writeRefusable([&] { table.fieldByName(QStringLiteral("NOTES")).setAsString(QString::fromUtf8("Café € 中文 😀")); });
            writeRefusable([&] { table.fieldByName(QStringLiteral("HOURS")).setAsFloat(12.345); });
            table.post();
        }
        table.append();
        table.post();
        table.deleteRecord();
        table.close();
        // What the writes left must open again.
        table.open();
        readEverything(table);
        table.emptyTable();
        table.close();
        table.open();
        if (!table.isEmpty())
            __builtin_trap();
    } catch (const DataSetError&) {
        // A value that does not fit a foreign column's width is refused, not a crash.
    }
    return 0;
}
