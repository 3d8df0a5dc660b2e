// Opening reads every record of the table once: the numbers of its numeric
// columns are parsed into the dataset's array through a memo of recent field texts.
#include "data/dataset_impl.h"
#include "data/number_memo.h"

using namespace dataset_detail;

// One entry per stored numeric column: the field's index, its byte offset and width in the record,
// its position among a slot's numbers, whether it must hold a whole number in the range of int,
// and a memo of its recent texts.
void DataSet::Impl::loadRecords(const QString& path)
{
    struct NumericColumn {
        int field;
        int offset;
        int width;
        int cache;
        bool whole;
        NumberMemo memo;
    };
    std::vector<NumericColumn> columns;
    const int count = file->slotCount();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        // Calculated fields have no bytes in the record, and a negative cache means the binding
        // has no place in the numbers array, so both are skipped.
        if (b.calculated || b.cache < 0)
            continue;
        columns.push_back({int(i), b.offset, b.width, b.cache, q->m_fields[i]->kind() == FieldKind::SmallInt, NumberMemo(b.width)});
    }
    constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
    // Each slot owns perSlot consecutive doubles: with 4 numeric columns, slot 3 starts at index
    // 12.
    const std::size_t perSlot = std::size_t(numericColumns);
    // Every slot's numbers are written below, deleted slots' as no value.
    numbers.resize(std::size_t(count) * perSlot);
    visible.clear();
    visible.reserve(std::size_t(count));
    const int length = file->recordLength();
    file->scan([&](int first, int n, const char* bytes) {
        for (int k = 0; k < n; ++k) {
            const int slot = first + k;
            const char* record = bytes + std::size_t(k) * std::size_t(length);
            double* values = numbers.data() + std::size_t(slot) * perSlot;
            // A deleted record keeps its slot in numbers but is left out of visible, so visible
            // maps a row to its slot.
            if (record[0] == dbf::kDeletedMark) {
                std::fill(values, values + perSlot, kNoValue);
                continue;
            }
            if (record[0] != dbf::kLiveMark)
                throw DataSetError(QStringLiteral("Record %1 of table \"%2\" is damaged (deletion mark 0x%3)")
                                       .arg(slot + 1)
                                       .arg(path)
                                       .arg(int(static_cast<unsigned char>(record[0])), 2, 16, QLatin1Char('0')));
            visible.push_back(slot);
            for (NumericColumn& c : columns) {
                // The returned reference is only valid until this memo's next parse, so it is used
                // at once.
                const NumberMemo::Parsed& parsed = c.memo.parse(record + c.offset);
                if (parsed.result == dbf::NumberParse::Null) {
                    values[c.cache] = kNoValue;
                    continue;
                }
                // For SmallInt columns a fraction or a value beyond int is rejected like bad text,
                // so 2.5 throws here.
                if (parsed.result == dbf::NumberParse::Invalid || (c.whole && !parsed.wholeInt))
                    throw DataSetError(QStringLiteral("Record %1 of table \"%2\" holds \"%3\" in column %4, which is not a number")
                                           .arg(slot + 1)
                                           .arg(path)
                                           .arg(QString::fromLatin1(record + c.offset, c.width).trimmed())
                                           .arg(q->m_fields[std::size_t(c.field)]->fieldName()));
                values[c.cache] = parsed.value;
            }
        }
    });
}
