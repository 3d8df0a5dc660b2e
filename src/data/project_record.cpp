// The column values of the project table: reads of a record, and the writes into
// the pending record.
#include "data/project_table_impl.h"

#include "text/number_format.h"

#include <charconv>
#include <limits>

using namespace project_table_detail;

namespace {

// The quoted text is the value as given. writeNumber also uses it for a non-finite double, so the
// message can quote "inf" or "nan" in their general form.
[[noreturn]] void throwInvalidInteger(const QString& text)
{
    throw DataSetError(QStringLiteral("\"%1\" is not a valid integer value").arg(text));
}

[[noreturn]] void throwInvalidFloat(const QString& text)
{
    throw DataSetError(QStringLiteral("\"%1\" is not a valid float").arg(text));
}

// The caller passes the value already formatted. The bounds come from kSmallIntMin and
// kSmallIntMax, so the message always states the whole range of a small integer column.
[[noreturn]] void throwRange(const QString& value)
{
    throw DataSetError(QStringLiteral("%1 is not between %2 and %3").arg(value).arg(kSmallIntMin).arg(kSmallIntMax));
}

// A whole number written as text: blanks around, an optional sign, digits.
bool parseDecimalInteger(const QString& text, long long& value)
{
    // The text is trimmed before parsing. Characters outside Latin-1 turn into '?' in toLatin1,
    // and from_chars then rejects them.
    const QByteArray latin = text.trimmed().toLatin1();
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    // from_chars reads a leading '-' but not a '+', so a single '+' is skipped here. A text that
    // was only "+" is then empty and refused.
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    // Overflowing long long gives an error code. Requiring ptr == end rejects trailing characters,
    // so "12a" and "1.5" both fail.
    const auto r = std::from_chars(begin, end, value);
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

// --- reads ------------------------------------------------------------------------

bool ProjectRecord::isNull(ProjectColumn column) const
{
    if (!exists())
        return true;
    const auto& d = *m_table->d;
    // PRIORITY_NAME is null exactly when priorityName() gives "", which happens for any priority
    // other than 1, 2 or 3, including no value.
    if (columnSpec(column).calculated)
        return text(column).isEmpty();
    if (isNumeric(column))
        return !d.number(m_bytes, m_slot, column);
    const auto& b = d.binding(column);
    // A text column is null when its bytes are all blank fill, as writeEmpty leaves them.
    return dbf::trimmedBytes(d.recordBytes(m_bytes, m_slot) + b.offset, b.width).empty();
}

int ProjectRecord::integer(ProjectColumn column) const
{
    if (!exists())
        return 0;
    const auto& d = *m_table->d;
    // A text column is parsed as a whole number. A blank text reads as 0; anything unparsable or
    // outside int throws with the text quoted.
    if (!isNumeric(column)) {
        const QString t = text(column);
        if (t.trimmed().isEmpty())
            return 0;
        long long v = 0;
        if (!parseDecimalInteger(t, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throwInvalidInteger(t);
        return int(v);
    }
    double v = 0;
    if (!d.number(m_bytes, m_slot, column, v))
        return 0;
    // Halves go to the even neighbour, as the program rounds everywhere. Stored
    // integers (the usual case) need no rounding.
    const bool whole = std::fabs(v) < 1e15 && v == double(static_cast<long long>(v));
    const double r = whole ? v : std::nearbyint(v);
    // The comparison is written negated so that a NaN also fails it and throws.
    if (!(r >= double(std::numeric_limits<int>::min()) && r <= double(std::numeric_limits<int>::max())))
        throw DataSetError(QStringLiteral("%1 is not a valid integer value").arg(formatGeneral(v)));
    return int(r);
}

double ProjectRecord::number(ProjectColumn column) const
{
    if (!exists())
        return 0.0;
    // A text column is parsed with parseFloat. A blank text gives 0.0; a text that is not a number
    // throws "is not a valid float".
    if (!isNumeric(column)) {
        const QString t = text(column);
        if (t.trimmed().isEmpty())
            return 0.0;
        double v = 0;
        if (!parseFloat(t, v))
            throwInvalidFloat(t);
        return v;
    }
    double v = 0;
    return m_table->d->number(m_bytes, m_slot, column, v) ? v : 0.0;
}

QString ProjectRecord::text(ProjectColumn column) const
{
    if (!exists())
        return {};
    const auto& d = *m_table->d;
    // Taken from integer(Priority), so the name follows the pending value of a pending record.
    if (columnSpec(column).calculated)
        return priorityName(integer(ProjectColumn::Priority));
    if (!isNumeric(column))
        return d.text(m_bytes, m_slot, column);
    double v = 0;
    if (!d.number(m_bytes, m_slot, column, v))
        return {};
    // bind() accepts only columns without decimals for SmallInt, so the cast drops nothing in the
    // usual case. Float values use the general form.
    if (columnSpec(column).kind == ColumnKind::SmallInt)
        return QString::number(static_cast<long long>(v));
    return formatGeneral(v);
}

QString ProjectRecord::displayText(ProjectColumn column) const
{
    if (columnSpec(column).kind != ColumnKind::Float)
        return text(column);
    double v = 0;
    // A missing HOURS value shows as "" rather than as a formatted zero.
    if (!exists() || !m_table->d->number(m_bytes, m_slot, column, v))
        return {};
    return formatOneDecimal(v);
}

// --- writes into the pending record ------------------------------------------------

void ProjectTable::Impl::writeInteger(ProjectColumn column, long long value, bool announce)
{
    const Binding& b = writableBinding(column);
    switch (columnSpec(column).kind) {
    case ColumnKind::SmallInt: {
        // The range is checked before encoding so that its message names the range. encodeInteger
        // can still refuse a value too wide for a narrow column, for example 100 in a column of
        // width 2.
        if (value < kSmallIntMin || value > kSmallIntMax)
            throwRange(QString::number(value));
        // The value is encoded into a scratch buffer first. write() runs only after encoding
        // succeeds, so a refused value leaves the pending record as it was.
        ColumnBytes bytes(b.width);
        if (!dbf::encodeInteger(bytes.data(), b.width, value))
            throw DataSetError(QStringLiteral("%1 does not fit column %2, which holds numbers of %3 characters")
                                   .arg(value)
                                   .arg(columnName(column))
                                   .arg(b.width));
        write(column, bytes.data(), announce);
        break;
    }
    case ColumnKind::Float:
        writeNumber(column, double(value), announce); // stored as the double of the integer
        break;
    case ColumnKind::Text:
        writeText(column, QString::number(value), announce);
        break;
    }
}

void ProjectTable::Impl::writeNumber(ProjectColumn column, double value, bool announce)
{
    const Binding& b = writableBinding(column);
    switch (columnSpec(column).kind) {
    case ColumnKind::SmallInt: {
        if (!std::isfinite(value))
            throwInvalidInteger(formatGeneral(value));
        // The range check uses the rounded value, but the message shows the value given. For
        // example, 32767.4 rounds to 32767 and passes. writeInteger then checks the range again
        // and encodes.
        const double r = std::nearbyint(value);
        if (r < kSmallIntMin || r > kSmallIntMax)
            throwRange(formatGeneral(value));
        writeInteger(column, static_cast<long long>(r), announce);
        break;
    }
    case ColumnKind::Float: {
        ColumnBytes bytes(b.width);
        if (!std::isfinite(value))
            throwInvalidFloat(formatGeneral(value));
        // 'N' columns are fixed-point with b.decimals places; 'F' columns go through encodeFloat.
        if (b.fixedPoint) {
            if (!dbf::encodeDecimal(bytes.data(), b.width, b.decimals, value))
                throw DataSetError(QStringLiteral("%1 does not fit column %2, which holds numbers of %3 characters with %4 %5")
                                       .arg(formatGeneral(value), columnName(column))
                                       .arg(b.width)
                                       .arg(b.decimals)
                                       .arg(b.decimals == 1 ? QStringLiteral("decimal") : QStringLiteral("decimals")));
        } else if (!dbf::encodeFloat(bytes.data(), b.width, value)) {
            throw DataSetError(QStringLiteral("%1 does not fit column %2, which holds numbers of %3 characters")
                                   .arg(formatGeneral(value), columnName(column))
                                   .arg(b.width));
        }
        write(column, bytes.data(), announce);
        break;
    }
    case ColumnKind::Text:
        writeText(column, formatGeneral(value), announce);
        break;
    }
}

void ProjectTable::Impl::writeText(ProjectColumn column, const QString& value, bool announce)
{
    const Binding& b = writableBinding(column);
    switch (columnSpec(column).kind) {
    case ColumnKind::Text: {
        // The byte limit is the spec's size; the column width is the limit only when the spec
        // gives none. missing receives the first character the code page cannot store.
        const int size = columnSpec(column).size;
        ColumnBytes bytes(b.width);
        QString missing;
        if (!dbf::encodeText(bytes.data(), b.width, value, size > 0 ? size : b.width, codePage, missing))
            throw DataSetError(QStringLiteral("The character \"%1\" cannot be stored in column %2: the table's code page (%3) has no such character")
                                   .arg(missing, columnName(column), codePage.name()));
        write(column, bytes.data(), announce);
        break;
    }
    case ColumnKind::SmallInt: {
        // For numeric columns a blank text clears the value instead of failing to parse.
        if (value.trimmed().isEmpty()) {
            writeEmpty(column, announce);
            break;
        }
        long long v = 0;
        // A text that overflows long long fails to parse and gets the invalid-integer message, not
        // the range message.
        if (!parseDecimalInteger(value, v))
            throwInvalidInteger(value);
        writeInteger(column, v, announce);
        break;
    }
    case ColumnKind::Float: {
        if (value.trimmed().isEmpty()) {
            writeEmpty(column, announce);
            break;
        }
        double v = 0;
        if (!parseFloat(value, v))
            throwInvalidFloat(value);
        writeNumber(column, v, announce);
        break;
    }
    }
}

void ProjectTable::Impl::writeEmpty(ProjectColumn column, bool announce)
{
    const Binding& b = writableBinding(column);
    ColumnBytes bytes(b.width);
    // All spaces is the empty form that isNull() and the number cache treat as no value.
    std::memset(bytes.data(), ' ', std::size_t(b.width));
    write(column, bytes.data(), announce);
}

void ProjectTable::setInteger(ProjectColumn column, int value)
{
    // The public setters pass announce as true, unlike the defaults that fillNewRecordDefaults
    // writes.
    d->writeInteger(column, value, true);
}

void ProjectTable::setNumber(ProjectColumn column, double value)
{
    d->writeNumber(column, value, true);
}

void ProjectTable::setText(ProjectColumn column, const QString& value)
{
    d->writeText(column, value, true);
}

void ProjectTable::clearValue(ProjectColumn column)
{
    d->writeEmpty(column, true);
}

// A new project: priority 1, 8 hours (written as a whole number, stored as the
// double 8), complexity 1, stress 1 and a new identifier; title and notes empty.
void ProjectTable::Impl::fillNewRecordDefaults()
{
    writeInteger(ProjectColumn::Priority, 1, false);
    // HOURS is a Float column, so writeInteger hands 8 on to writeNumber as 8.0.
    writeInteger(ProjectColumn::Hours, 8, false);
    writeInteger(ProjectColumn::Complexity, 1, false);
    writeInteger(ProjectColumn::Stress, 1, false);
    // newProjectId gives 38 characters, which exactly fills ID(38).
    writeText(ProjectColumn::Id, newProjectId(), false);
}
