#pragma once
// The inside of a DataSet, shared by its two source files: dataset.cpp (the
// table operations) and dataset_field.cpp (the column reads and writes).
#include "data/dataset.h"

#include "data/dbf_format.h"
#include "data/record_buffer.h"
#include "data/table_file.h"
#include "text/number_format.h"

#include <QDir>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace dataset_detail {

inline const char* const kNotEditingMessage = "Dataset not in edit or insert mode";

inline constexpr int kSmallIntMin = -32768;
inline constexpr int kSmallIntMax = 32767;
// Width of a numeric calculated column in the in-memory calculated part of a record.
inline constexpr int kCalcNumberWidth = 24;

// Where a column's value lives: in the file's record (data columns) or in the
// calculated part kept beside it in memory.
struct Binding {
    bool calculated = false;
    char type = 'C';     // 'C' text, 'N' number
    bool fixedPoint = false; // a number column written with its declared decimals
    int offset = 0;      // in the record (flag byte at 0) or in the calculated part
    int width = 0;
    int decimals = 0;    // of a fixed-point number column
    int cache = -1;      // index of the parsed numbers of a data column
};

// The record that column reads and writes address: bytes in memory (a record
// being edited), or a stored slot whose bytes are read from the file only when a
// column needs them (its numbers are cached).
struct RecordView {
    const char* record = nullptr;
    char* calc = nullptr;
    int slot = -1;
    bool aside = false;  // read beside the current record (grid cells, searches)

    bool present() const { return record || slot >= 0; }
};

// The encoded bytes of one column value; dBase columns are at most 255 bytes wide.
using ColumnBytes = QVarLengthArray<char, 256>;

inline bool isEditing(DataSetState s)
{
    return s == DataSetState::dsEdit || s == DataSetState::dsInsert;
}

} // namespace dataset_detail

struct DataSet::Impl {
    using Binding = dataset_detail::Binding;
    using RecordView = dataset_detail::RecordView;

    DataSet* q = nullptr;
    QString filePath;
    QString tableName = QStringLiteral("");
    TableIoFactory ioFactory;

    std::unique_ptr<TableFile> file;
    dbf::CodePage codePage;                  // of the file's text columns
    DataSetState state = DataSetState::dsInactive;
    std::vector<Binding> bindings;           // by field index
    std::vector<std::uint64_t> nameKeys;     // nameKey() of every field, by field index
    int calcLength = 0;
    // The parsed numeric data columns, numericColumns per slot, slot by slot;
    // NaN = no value. Filled by the open's one read of the file (which checks
    // them anyway), so that walks and the priority name need no record bytes.
    std::vector<double, RecordBufferAllocator<double>> numbers;
    int numericColumns = 0;
    std::vector<int> visible;                // slots of the records that are not deleted
    int row = -1;
    bool eof = true;
    std::vector<char> currentCalc;
    std::vector<char> edit;
    std::vector<char> editCalc;
    bool modified = false;
    std::vector<RecordView> views;           // records being computed or read aside
    RecordView lastView;                     // see view()
    int quietFieldSignals = 0;
    QString openWarning;

    // The code page of a column's texts: the file's, or UTF-8 for the calculated
    // columns, which live in memory only.
    const dbf::CodePage& pageOf(const Binding& b) const
    {
        static const dbf::CodePage utf8;
        return b.calculated ? utf8 : codePage;
    }

    // --- the record that the columns address -----------------------------------
    // Valid until the next call.
    const RecordView& view()
    {
        if (!views.empty())
            return views.back();
        if (dataset_detail::isEditing(state))
            lastView = {edit.data(), editCalc.data(), -1};
        else if (file && row >= 0 && row < int(visible.size()))
            lastView = {nullptr, currentCalc.data(), visible[std::size_t(row)]};
        else
            lastView = {};
        return lastView;
    }

    // Reads the current view under a temporary record (RAII).
    struct ViewScope {
        Impl& impl;
        ViewScope(Impl& i, const RecordView& v) : impl(i) { impl.views.push_back(v); }
        ~ViewScope() { impl.views.pop_back(); }
        ViewScope(const ViewScope&) = delete;
        ViewScope& operator=(const ViewScope&) = delete;
    };

    const char* recordBytes(const RecordView& v) const
    {
        if (v.record)
            return v.record;
        return v.aside ? file->recordAside(v.slot) : file->record(v.slot);
    }

    const char* fieldBytes(const Binding& b, const RecordView& v) const
    {
        return b.calculated ? v.calc + b.offset : recordBytes(v) + b.offset;
    }

    // The number of a numeric column, false when it has no value.
    bool number(int fieldIndex, double& value)
    {
        const RecordView& v = view();
        if (!v.present())
            return false;
        const Binding& b = bindings[std::size_t(fieldIndex)];
        if (!b.calculated && v.slot >= 0 && b.cache >= 0) {
            value = numbers[std::size_t(v.slot) * std::size_t(numericColumns) + std::size_t(b.cache)];
            return !std::isnan(value);
        }
        return dbf::parseNumber(fieldBytes(b, v), b.width, value) == dbf::NumberParse::Value;
    }

    QString text(int fieldIndex)
    {
        const RecordView& v = view();
        if (!v.present())
            return {};
        const Binding& b = bindings[std::size_t(fieldIndex)];
        return dbf::decodeText(fieldBytes(b, v), b.width, pageOf(b));
    }

    bool isNull(int fieldIndex)
    {
        const RecordView& v = view();
        if (!v.present() || !file)
            return true;
        const Binding& b = bindings[std::size_t(fieldIndex)];
        if (b.type == 'N') {
            double value = 0;
            return !number(fieldIndex, value);
        }
        return dbf::trimmedBytes(fieldBytes(b, v), b.width).empty();
    }

    // --- calculated columns -----------------------------------------------------
    void runCalc(const RecordView& v)
    {
        if (calcLength == 0)
            return;
        std::memset(v.calc, ' ', std::size_t(calcLength));
        if (!q->onCalcFields)
            return;
        ViewScope scope(*this, v);
        q->onCalcFields(*q);
    }

    void calcCurrent()
    {
        if (row >= 0 && row < int(visible.size()))
            runCalc({nullptr, currentCalc.data(), visible[std::size_t(row)]});
        else if (calcLength > 0)
            std::memset(currentCalc.data(), ' ', std::size_t(calcLength));
    }

    // --- writing ------------------------------------------------------------------
    // Stores already encoded bytes into the column of the record being edited (or
    // the calculated part being computed); the column then recomputes the record.
    void write(int fieldIndex, const char* bytes)
    {
        const Binding& b = bindings[std::size_t(fieldIndex)];
        const Field& field = *q->m_fields[std::size_t(fieldIndex)];
        if (!views.empty()) {
            // Computing a record: only its calculated columns take values.
            if (!b.calculated)
                throw DataSetError(QString::fromLatin1(dataset_detail::kNotEditingMessage));
            std::memcpy(views.back().calc + b.offset, bytes, std::size_t(b.width));
            return;
        }
        if (!file || !dataset_detail::isEditing(state))
            throw DataSetError(QString::fromLatin1(dataset_detail::kNotEditingMessage));
        if (b.calculated) {
            std::memcpy(editCalc.data() + b.offset, bytes, std::size_t(b.width));
            emitFieldChanged(field.fieldName());
            return;
        }
        std::memcpy(edit.data() + b.offset, bytes, std::size_t(b.width));
        modified = true;
        const std::vector<char> before = editCalc;
        runCalc({edit.data(), editCalc.data(), -1});
        emitFieldChanged(field.fieldName());
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            const Binding& c = bindings[i];
            if (c.calculated && std::memcmp(before.data() + c.offset, editCalc.data() + c.offset, std::size_t(c.width)) != 0)
                emitFieldChanged(q->m_fields[i]->fieldName());
        }
    }

    // Where a calculated column of the record being computed (inside
    // OnCalcFields) lives, nullptr for any other write, which goes through write().
    char* computedColumn(int fieldIndex)
    {
        const Binding& b = bindings[std::size_t(fieldIndex)];
        return !views.empty() && b.calculated ? views.back().calc + b.offset : nullptr;
    }

    // Width of the column for a write, and the error when no record takes one.
    const Binding& writableBinding(int fieldIndex)
    {
        if (views.empty() && (!file || !dataset_detail::isEditing(state)))
            throw DataSetError(QString::fromLatin1(dataset_detail::kNotEditingMessage));
        return bindings[std::size_t(fieldIndex)];
    }

    void emitFieldChanged(const QString& name)
    {
        if (quietFieldSignals == 0)
            emit q->fieldChanged(name);
    }

    // --- states -------------------------------------------------------------------
    void checkActive() const
    {
        if (!file)
            throw DataSetError(QString::fromLatin1(kInactiveDataSetMessage));
    }

    // Leaves a record still being edited: the bound controls write first, then the
    // record is posted when it holds changes and cancelled otherwise.
    void leavePendingEdit()
    {
        if (!dataset_detail::isEditing(state))
            return;
        if (q->onUpdateRecord)
            q->onUpdateRecord(*q);
        if (!dataset_detail::isEditing(state))
            return;
        if (modified)
            postRecord();
        else
            cancelRecord();
    }

    void cacheNumbers(int slot, const char* record)
    {
        for (const Binding& b : bindings) {
            if (b.calculated || b.cache < 0)
                continue;
            const std::size_t first = std::size_t(slot) * std::size_t(numericColumns);
            if (numbers.size() < first + std::size_t(numericColumns))
                numbers.resize(first + std::size_t(numericColumns), std::numeric_limits<double>::quiet_NaN());
            double value = 0;
            numbers[first + std::size_t(b.cache)] = dbf::parseNumber(record + b.offset, b.width, value) == dbf::NumberParse::Value
                ? value
                : std::numeric_limits<double>::quiet_NaN();
        }
    }

    // Another program changed the file, so a write was refused and nothing was
    // written: the table is read again, a record being edited or inserted keeps
    // its values (an edited record that is gone from the file becomes a new one),
    // and the error goes on to the user (an error of the after-open handler in
    // its place). A file that can no longer be read closes
    // the table with its own error.
    [[noreturn]] void rereadAfterOutsideChange(const TableChangedElsewhere& error)
    {
        const int slot = row >= 0 && row < int(visible.size()) ? visible[std::size_t(row)] : -1;
        try {
            file->reread();
            loadRecords();
        } catch (...) {
            closeFile();
            emit q->stateChanged();
            emit q->recordsChanged();
            emit q->currentChanged();
            throw;
        }
        const auto found = std::find(visible.begin(), visible.end(), slot);
        if (state == DataSetState::dsEdit && found == visible.end())
            state = DataSetState::dsInsert;
        if (state == DataSetState::dsInsert)
            row = int(visible.size());
        else if (found != visible.end())
            row = int(found - visible.begin());
        else
            row = std::min(row, int(visible.size()) - 1);
        eof = visible.empty() && state != DataSetState::dsInsert;
        if (!dataset_detail::isEditing(state))
            calcCurrent();
        emit q->stateChanged();
        emit q->recordsChanged();
        emit q->currentChanged();
        // Read afresh as if opened: the program's after-open handler takes the
        // new records in. Not while a record is pending, since its walk would
        // settle that record; the post that saves it runs the handlers then.
        if (!dataset_detail::isEditing(state) && q->afterOpen)
            q->afterOpen(*q);
        if (dataset_detail::isEditing(state))
            throw TableChangedElsewhere(error.message() + QStringLiteral(" The record being edited keeps its values and can be saved again."));
        throw error;
    }

    void postRecord()
    {
        try {
            writePendingRecord();
        } catch (const TableChangedElsewhere& e) {
            rereadAfterOutsideChange(e);
        }
    }

    void writePendingRecord()
    {
        if (state == DataSetState::dsInsert) {
            const int slot = file->append(edit.data());
            cacheNumbers(slot, edit.data());
            visible.push_back(slot);
            row = int(visible.size()) - 1;
        } else {
            const int slot = visible[std::size_t(row)];
            file->update(slot, edit.data());
            cacheNumbers(slot, edit.data());
        }
        state = DataSetState::dsBrowse;
        modified = false;
        eof = false;
        calcCurrent();
        emit q->stateChanged();
        emit q->recordsChanged();
        if (q->afterPost)
            q->afterPost(*q);
    }

    void cancelRecord()
    {
        const bool wasInsert = state == DataSetState::dsInsert;
        state = DataSetState::dsBrowse;
        modified = false;
        if (wasInsert) {
            row = int(visible.size()) - 1;
            eof = visible.empty();
        }
        calcCurrent();
        emit q->stateChanged();
        emit q->recordsChanged();
        if (wasInsert)
            emit q->currentChanged();
    }

    void moveTo(int newRow)
    {
        row = newRow;
        eof = visible.empty();
        calcCurrent();
        emit q->currentChanged();
    }

    // --- open ---------------------------------------------------------------------
    void bind(const dbf::Header& header, const QString& path)
    {
        std::vector<Binding> result(q->m_fields.size());
        int calcOffset = 0;
        int caches = 0;
        for (std::size_t i = 0; i < q->m_fields.size(); ++i) {
            const Field& f = *q->m_fields[i];
            Binding& b = result[i];
            b.calculated = f.isCalculated();
            b.type = f.kind() == FieldKind::String ? 'C' : 'N';
            if (b.calculated) {
                b.offset = calcOffset;
                b.width = f.kind() == FieldKind::String ? std::max(f.size(), 1) : dataset_detail::kCalcNumberWidth;
                calcOffset += b.width;
                continue;
            }
            const QByteArray name = f.fieldName().toLatin1();
            const int c = header.columnIndex(std::string_view(name.constData(), std::size_t(name.size())));
            if (c < 0)
                throw DataSetError(QStringLiteral("Table \"%1\" has no column %2").arg(path, f.fieldName()));
            const dbf::Column& column = header.columns[std::size_t(c)];
            const bool numeric = column.type == 'N' || column.type == 'F';
            bool fits = false;
            switch (f.kind()) {
            case FieldKind::String:
                fits = column.type == 'C';
                break;
            case FieldKind::SmallInt:
                fits = numeric && column.decimals == 0;
                break;
            case FieldKind::Float:
                fits = numeric;
                break;
            }
            if (!fits)
                throw DataSetError(QStringLiteral("Column %1 of table \"%2\" has the wrong kind (%3 %4,%5)")
                                       .arg(f.fieldName(), path, QChar::fromLatin1(column.type))
                                       .arg(column.width)
                                       .arg(column.decimals));
            b.offset = column.offset;
            b.width = column.width;
            b.fixedPoint = column.type == 'N';
            b.decimals = column.decimals;
            if (numeric)
                b.cache = caches++;
        }
        bindings = std::move(result);
        calcLength = calcOffset;
        numbers.clear();
        numericColumns = caches;
    }

    // Reads the file once, in pieces: a damaged deletion mark or a value that is
    // not a number refuses the table. Keeps the slots of the visible records and
    // the parsed numbers, which walks then read without going back to the file.
    void loadRecords()
    {
        std::vector<TableFile::NumberColumn> columns;
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            const Binding& b = bindings[i];
            if (b.calculated || b.cache < 0)
                continue;
            columns.push_back({q->m_fields[i]->fieldName(), b.offset, b.width, b.cache, q->m_fields[i]->kind() == FieldKind::SmallInt});
        }
        // Every slot's numbers are written by the read, deleted slots' as no value.
        numbers.resize(std::size_t(file->slotCount()) * std::size_t(numericColumns));
        file->readAll(columns, numericColumns, numbers.data(), visible);
    }

    void closeFile()
    {
        file.reset();
        codePage = dbf::CodePage();
        openWarning.clear();
        bindings.clear();
        numbers.clear();
        visible.clear();
        row = -1;
        eof = true;
        edit.clear();
        editCalc.clear();
        currentCalc.clear();
        modified = false;
        state = DataSetState::dsInactive;
    }

    // Length and first three characters of a column name.
    static std::uint64_t nameKey(const QString& name)
    {
        std::uint64_t key = std::uint64_t(std::uint16_t(name.size())) << 48;
        const int n = std::min(int(name.size()), 3);
        for (int i = 0; i < n; ++i)
            key |= std::uint64_t(name.at(i).unicode()) << (16 * (2 - i));
        return key;
    }

    int fieldIndex(const QString& name) const
    {
        // Walks look columns up by name for every record: the short keys of the
        // names are compared first, the characters only where a key agrees.
        const auto& fields = q->m_fields;
        const std::uint64_t key = nameKey(name);
        for (std::size_t i = 0; i < nameKeys.size(); ++i) {
            if (nameKeys[i] != key)
                continue;
            const QString& candidate = fields[i]->fieldName();
            if (candidate.size() == name.size() && std::equal(candidate.constData(), candidate.constData() + candidate.size(), name.constData()))
                return int(i);
        }
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i]->fieldName().compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

};
