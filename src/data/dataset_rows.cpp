// Reads of a stored row that leave the current record where it is.
#include "data/dataset_impl.h"

#include <vector>

namespace {

// Runs `read` (a read of `field` on the current view) on the stored record of
// `row`, read aside so that the current record's window stays as it is.
template <typename Impl, typename Read>
auto readStoredRow(Impl& impl, int row, const Field& field, Read read) -> decltype(read())
{
    using Result = decltype(read());
    if (!impl.file || row < 0 || row >= int(impl.visible.size()))
        return Result{};
    std::vector<char> calc;
    if (field.isCalculated())
        calc.assign(std::size_t(impl.calcLength), ' ');
    const dataset_detail::RecordView view{nullptr, calc.data(), impl.visible[std::size_t(row)], true};
    if (field.isCalculated())
        impl.runCalc(view);
    typename Impl::ViewScope scope(impl, view);
    return read();
}

} // namespace

double DataSet::floatAt(int row, const Field& field) const
{
    return readStoredRow(*d, row, field, [&field] { return field.asFloat(); });
}

int DataSet::integerAt(int row, const Field& field) const
{
    return readStoredRow(*d, row, field, [&field] { return field.asInteger(); });
}

QString DataSet::textAt(int row, const Field& field) const
{
    return readStoredRow(*d, row, field, [&field] { return field.asString(); });
}

int DataSet::storedRecordCount() const
{
    return d->file ? int(d->visible.size()) : 0;
}
