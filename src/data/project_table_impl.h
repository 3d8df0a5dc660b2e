#pragma once
// The inside of a ProjectTable, shared by its two source files:
// project_table.cpp (the file, the rows and the pending record) and
// project_record.cpp (the reads and writes of column values).
#include "data/project_table.h"

#include "data/code_page.h"
#include "data/dbf_format.h"
#include "data/record_buffer.h"
#include "data/table_file.h"

#include <QVarLengthArray>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace project_table_detail {

inline const char* const kNotEditingMessage = "Dataset not in edit or insert mode";

inline constexpr int kSmallIntMin = -32768;
inline constexpr int kSmallIntMax = 32767;

// Where a column's value lives in the file's record, resolved once per open.
struct Binding {
    bool fixedPoint = false; // a number column written with its declared decimals
    int offset = 0;          // in the record (the deletion flag is at 0)
    int width = 0;
    int decimals = 0;        // of a fixed-point number column
    int cache = -1;          // index among a slot's parsed numbers
};

// The encoded bytes of one column value; dBase columns are at most 255 bytes wide.
using ColumnBytes = QVarLengthArray<char, 256>;

inline bool isNumeric(ProjectColumn column)
{
    return columnSpec(column).kind != ColumnKind::Text;
}

} // namespace project_table_detail

struct ProjectTable::Impl {
    using Binding = project_table_detail::Binding;

    ProjectTable* q = nullptr;
    QString path;                            // resolved
    TableIoFactory ioFactory;

    std::unique_ptr<TableFile> file;
    dbf::CodePage codePage;                  // of the file's text columns
    std::array<Binding, kProjectColumnCount> bindings{};
    // The parsed numeric columns, numericColumns per slot, slot by slot; NaN = no
    // value. Filled by the open's one read of the file (which checks them anyway),
    // so that the recalculation and the priority names need no record bytes.
    std::vector<double, RecordBufferAllocator<double>> numbers;
    int numericColumns = 0;
    std::vector<int> visible;                // slots of the records that are not deleted
    int row = -1;                            // the current stored row
    Pending pending = Pending::None;
    std::vector<char> edit;                  // the pending record's bytes
    bool modified = false;
    QString openWarning;

    const Binding& binding(ProjectColumn column) const { return bindings[std::size_t(column)]; }

    // --- reading ----------------------------------------------------------------
    const char* recordBytes(const char* bytes, int slot) const { return bytes ? bytes : file->recordAside(slot); }

    // The number of a numeric column, false when it has no value.
    bool number(const char* bytes, int slot, ProjectColumn column) const
    {
        double unused = 0;
        return number(bytes, slot, column, unused);
    }
    bool number(const char* bytes, int slot, ProjectColumn column, double& value) const
    {
        const Binding& b = binding(column);
        if (!bytes && b.cache >= 0) {
            value = numbers[std::size_t(slot) * std::size_t(numericColumns) + std::size_t(b.cache)];
            return !std::isnan(value);
        }
        return dbf::parseNumber(recordBytes(bytes, slot) + b.offset, b.width, value) == dbf::NumberParse::Value;
    }

    QString text(const char* bytes, int slot, ProjectColumn column) const
    {
        const Binding& b = binding(column);
        return dbf::decodeText(recordBytes(bytes, slot) + b.offset, b.width, codePage);
    }

    // --- writing ----------------------------------------------------------------
    void checkActive() const
    {
        if (!file)
            throw DataSetError(QString::fromLatin1(kInactiveDataSetMessage));
    }

    const Binding& writableBinding(ProjectColumn column) const
    {
        if (!file || pending == Pending::None)
            throw DataSetError(QString::fromLatin1(project_table_detail::kNotEditingMessage));
        if (columnSpec(column).calculated)
            throw DataSetError(QStringLiteral("Column %1 is calculated: it follows the priority").arg(columnName(column)));
        return binding(column);
    }

    // Stores already encoded bytes into a column of the pending record.
    void write(ProjectColumn column, const char* bytes, bool announce)
    {
        const Binding& b = binding(column);
        std::memcpy(edit.data() + b.offset, bytes, std::size_t(b.width));
        modified = true;
        if (announce)
            emit q->rowChanged(q->pendingRow());
    }

    void writeInteger(ProjectColumn column, long long value, bool announce);
    void writeNumber(ProjectColumn column, double value, bool announce);
    void writeText(ProjectColumn column, const QString& value, bool announce);
    void writeEmpty(ProjectColumn column, bool announce);
    void fillNewRecordDefaults();

    // --- rows ---------------------------------------------------------------------
    void cacheNumbers(int slot, const char* record);
    void submitRecord();
    void writePendingRecord();
    // `shown`: the pending kind the listeners last heard of.
    [[noreturn]] void rereadAfterOutsideChange(const TableChangedElsewhere& error, Pending shown);
    void revertRecord();
    void bind(const dbf::Header& header, const QString& tablePath);
    void loadRecords();
    void closeFile();
};
