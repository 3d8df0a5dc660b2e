// The column reads and writes of a DataSet.
#include "data/dataset_impl.h"

using namespace dataset_detail;

namespace {

[[noreturn]] void throwInvalidInteger(const QString& text)
{
    throw DataSetError(QStringLiteral("\"%1\" is not a valid integer value").arg(text));
}

[[noreturn]] void throwInvalidFloat(const QString& text)
{
    throw DataSetError(QStringLiteral("\"%1\" is not a valid float").arg(text));
}

// Takes a long long so that a parsed text beyond the int range, such as "99999999999", is still
// reported with its own number.
[[noreturn]] void throwRange(long long value)
{
    throw DataSetError(QStringLiteral("%1 is not between %2 and %3").arg(value).arg(kSmallIntMin).arg(kSmallIntMax));
}

// A whole number written as text: blanks around, an optional sign, digits.
bool parseDecimalInteger(const QString& text, long long& value)
{
    // Characters outside Latin-1 become '?' in toLatin1(), so such a text never parses.
    const QByteArray latin = text.trimmed().toLatin1();
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    // std::from_chars accepts a leading '-' but not '+', so one '+' is skipped by hand.
    if (begin != end && *begin == '+')
        ++begin;
    // An empty or all-blank text, or a lone "+", is not a number.
    if (begin == end)
        return false;
    const auto r = std::from_chars(begin, end, value);
    // The whole text must be consumed, so "12abc" fails. A value beyond long long fails through
    // the error code.
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

Field::Field(DataSet& owner, QString name, FieldKind kind, int size, bool calculated)
    : m_owner(owner), m_name(std::move(name)), m_kind(kind), m_size(size), m_calculated(calculated)
{
}

bool Field::isNull() const
{
    auto* d = m_owner.d.get();
    const int i = m_index;
    // A field with no place among the bindings, or a closed table, reads as null without touching
    // the record.
    if (i < 0 || !d->file)
        return true;
    return d->isNull(i);
}

int Field::asInteger() const
{
    auto* d = m_owner.d.get();
    const int i = m_index;
    if (i < 0 || !d->file)
        return 0;
    // Text columns are parsed as whole numbers: "  42 " gives 42, a blank text gives 0, and "4.5"
    // throws.
    if (m_kind == FieldKind::String) {
        const QString t = d->text(i);
        if (t.trimmed().isEmpty())
            return 0;
        long long v = 0;
        if (!parseDecimalInteger(t, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throwInvalidInteger(t);
        return int(v);
    }
    double v = 0;
    if (!d->number(i, v))
        return 0;
    // Halves go to the even neighbour, as the program rounds everywhere. Stored
    // integers (the usual case) need no rounding.
    const bool whole = std::fabs(v) < 1e15 && v == double(static_cast<long long>(v));
    const double r = whole ? v : std::nearbyint(v);
    // A result outside int, such as 3e9, throws with the stored value in its general form.
    if (!(r >= double(std::numeric_limits<int>::min()) && r <= double(std::numeric_limits<int>::max())))
        throw DataSetError(QStringLiteral("%1 is not a valid integer value").arg(formatGeneral(v)));
    return int(r);
}

double Field::asFloat() const
{
    auto* d = m_owner.d.get();
    const int i = m_index;
    if (i < 0 || !d->file)
        return 0.0;
    if (m_kind == FieldKind::String) {
        const QString t = d->text(i);
        if (t.trimmed().isEmpty())
            return 0.0;
        double v = 0;
        if (!parseFloat(t, v))
            throwInvalidFloat(t);
        return v;
    }
    double v = 0;
    // No value reads as 0.0, the same as a stored zero; only isNull() tells the two apart.
    return d->number(i, v) ? v : 0.0;
}

QString Field::asString() const
{
    auto* d = m_owner.d.get();
    const int i = m_index;
    if (i < 0 || !d->file)
        return {};
    if (m_kind == FieldKind::String)
        return d->text(i);
    double v = 0;
    if (!d->number(i, v))
        return {};
    // A column bound as SmallInt has no declared decimals, so the value is truncated to its whole
    // part.
    if (m_kind == FieldKind::SmallInt)
        return QString::number(static_cast<long long>(v));
    return formatGeneral(v);
}

QString Field::displayText() const
{
    // Only Float columns read differently in the grid: one decimal, with blank text when there is
    // no value.
    if (m_kind != FieldKind::Float)
        return asString();
    auto* d = m_owner.d.get();
    const int i = m_index;
    double v = 0;
    if (i < 0 || !d->file || !d->number(i, v))
        return {};
    return formatOneDecimal(v);
}

void Field::setAsInteger(int value)
{
    switch (m_kind) {
    case FieldKind::SmallInt: {
        auto* d = m_owner.d.get();
        const int i = m_index;
        // The edit-state check comes before the range check, so a write with no record being
        // edited reports that error even for a value out of range.
        const Binding& b = d->writableBinding(i);
        if (value < kSmallIntMin || value > kSmallIntMax)
            throwRange(value);
        ColumnBytes bytes(b.width);
        // The column's width can refuse a value inside the range: -32768 needs six characters.
        if (!dbf::encodeInteger(bytes.data(), b.width, value))
            throw DataSetError(QStringLiteral("%1 does not fit column %2, which holds numbers of %3 characters")
                                   .arg(value)
                                   .arg(m_name)
                                   .arg(b.width));
        // write() stores the bytes, marks the record modified, recomputes the calculated columns
        // and emits fieldChanged for each column that changed.
        d->write(i, bytes.data());
        break;
    }
    case FieldKind::Float:
        setAsFloat(double(value)); // stored as the double of the integer
        break;
    case FieldKind::String:
        setAsString(QString::number(value));
        break;
    }
}

void Field::setAsFloat(double value)
{
    auto* d = m_owner.d.get();
    const int i = m_index;
    switch (m_kind) {
    case FieldKind::SmallInt: {
        // Called only for its edit-state check; the binding is looked up again by setAsInteger.
        d->writableBinding(i);
        if (!std::isfinite(value))
            throwInvalidInteger(formatGeneral(value));
        // The range is tested on the rounded value, so 32767.4 is stored as 32767 while 32767.6 is
        // refused.
        const double r = std::nearbyint(value);
        if (r < kSmallIntMin || r > kSmallIntMax)
            throw DataSetError(QStringLiteral("%1 is not between %2 and %3").arg(formatGeneral(value)).arg(kSmallIntMin).arg(kSmallIntMax));
        setAsInteger(int(r));
        break;
    }
    case FieldKind::Float: {
        const Binding& b = d->writableBinding(i);
        ColumnBytes bytes(b.width);
        if (!std::isfinite(value))
            throwInvalidFloat(formatGeneral(value));
        // Fixed-point ('N') columns are rounded to their declared decimals by encodeDecimal; 'F'
        // columns go through encodeFloat.
        if (b.fixedPoint) {
            if (!dbf::encodeDecimal(bytes.data(), b.width, b.decimals, value))
                throw DataSetError(QStringLiteral("%1 does not fit column %2, which holds numbers of %3 characters with %4 %5")
                                       .arg(formatGeneral(value), m_name)
                                       .arg(b.width)
                                       .arg(b.decimals)
                                       .arg(b.decimals == 1 ? QStringLiteral("decimal") : QStringLiteral("decimals")));
        } else if (!dbf::encodeFloat(bytes.data(), b.width, value)) {
            throw DataSetError(QStringLiteral("%1 does not fit column %2, which holds numbers of %3 characters")
                                   .arg(formatGeneral(value), m_name)
                                   .arg(b.width));
        }
        // The bytes reach the record only after encoding succeeded, so a refused value leaves the
        // record untouched.
        d->write(i, bytes.data());
        break;
    }
    case FieldKind::String:
        setAsString(formatGeneral(value));
        break;
    }
}

void Field::setAsString(const QString& value)
{
    auto* d = m_owner.d.get();
    const int i = m_index;
    switch (m_kind) {
    case FieldKind::String: {
        const Binding& b = d->writableBinding(i);
        // Inside OnCalcFields a calculated text column is encoded straight into the record being
        // computed, bypassing write(). That way no recalculation or fieldChanged signal runs from
        // within the handler.
        if (char* calc = d->computedColumn(i)) {
            // A calculated column of the record being computed: written in place.
            dbf::encodeText(calc, b.width, value, m_size > 0 ? m_size : b.width);
            break;
        }
        ColumnBytes bytes(b.width);
        QString missing;
        const dbf::CodePage& page = d->pageOf(b);
        // encodeText names the first character the code page lacks in missing; the column is then
        // left as it was.
        if (!dbf::encodeText(bytes.data(), b.width, value, m_size > 0 ? m_size : b.width, page, missing))
            throw DataSetError(QStringLiteral("The character \"%1\" cannot be stored in column %2: the table's code page (%3) has no such character")
                                   .arg(missing, m_name, page.name()));
        d->write(i, bytes.data());
        break;
    }
    case FieldKind::SmallInt: {
        d->writableBinding(i);
        // A blank text clears the column rather than failing to parse.
        if (value.trimmed().isEmpty()) {
            clear();
            break;
        }
        long long v = 0;
        if (!parseDecimalInteger(value, v))
            throwInvalidInteger(value);
        // Checked here so that a value overflowing int, such as "99999", gets the range message
        // before the narrowing cast.
        if (v < kSmallIntMin || v > kSmallIntMax)
            throwRange(v);
        setAsInteger(int(v));
        break;
    }
    case FieldKind::Float: {
        d->writableBinding(i);
        if (value.trimmed().isEmpty()) {
            clear();
            break;
        }
        double v = 0;
        if (!parseFloat(value, v))
            throwInvalidFloat(value);
        // setAsFloat then rounds to the column's decimals and checks its width.
        setAsFloat(v);
        break;
    }
    }
}

void Field::clear()
{
    auto* d = m_owner.d.get();
    const int i = m_index;
    const Binding& b = d->writableBinding(i);
    ColumnBytes bytes(b.width);
    // All blanks are the empty value: number columns parse as no value and text columns trim to
    // "".
    std::memset(bytes.data(), ' ', std::size_t(b.width));
    d->write(i, bytes.data());
}
