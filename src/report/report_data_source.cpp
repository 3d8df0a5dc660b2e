/*
 * Presents ProjectTable rows to KReport as a record cursor. The column names come from
 * kProjectColumns at construction, and a name's index is the field number that value() reads.
 * Every move goes through moveTo, which checks the row range and records the row in the shared
 * Pass. Moves, counts and reads all check usable() first, so a ColumnsOnly source, a null table or
 * a closed table still offers names but no records.
 */
#include "report/report_data_source.h"

#include "data/project_table.h"

ProjectTableReportSource::ProjectTableReportSource(ProjectTable* table, Walk walk, std::shared_ptr<Pass> pass)
    : m_table(table), m_walk(walk), m_pass(std::move(pass))
{
    // The check is made only here; a table closed later simply makes usable() false.
    if (m_walk == Walk::Records && m_table && !m_table->isOpen())
        throw DataSetError(QString::fromLatin1(kInactiveDataSetMessage));
    // A null table gives no field names at all.
    if (m_table) {
        for (const ProjectColumnSpec& spec : kProjectColumns)
            m_names << QString::fromLatin1(spec.name);
    }
}

ProjectTableReportSource::~ProjectTableReportSource() = default;

bool ProjectTableReportSource::usable() const
{
    return m_walk == Walk::Records && m_table && m_table->isOpen();
}

bool ProjectTableReportSource::open()
{
    // The table is the program's and stays open; a closed one simply has no records.
    return true;
}

bool ProjectTableReportSource::close()
{
    return true;
}

bool ProjectTableReportSource::moveTo(int row)
{
    // Rejects -1 from movePrevious on row 0 and the row past the end from moveNext; m_row then
    // stays where it was.
    if (row < 0 || row >= m_table->storedRowCount())
        return false;
    m_row = row;
    // Updated on every successful move, so the Pass ends up holding the last row the report
    // reached.
    if (m_pass)
        m_pass->lastRow = row;
    return true;
}

bool ProjectTableReportSource::moveFirst()
{
    if (!usable())
        return false;
    // Only the first move settles a pending record, so its errors surface before any row is read.
    m_table->settle();
    return moveTo(0);
}

bool ProjectTableReportSource::moveNext()
{
    // Past the last row the source stays on it, as the report's pass must end there.
    return usable() && moveTo(m_row + 1);
}

bool ProjectTableReportSource::movePrevious()
{
    return usable() && moveTo(m_row - 1);
}

bool ProjectTableReportSource::moveLast()
{
    return usable() && moveTo(m_table->storedRowCount() - 1);
}

qint64 ProjectTableReportSource::at() const
{
    // Still -1 before the first move, since m_row starts at -1.
    return usable() ? m_row : -1;
}

qint64 ProjectTableReportSource::recordCount() const
{
    return usable() ? m_table->storedRowCount() : 0;
}

int ProjectTableReportSource::fieldNumber(const QString& field) const
{
    return m_names.indexOf(field);
}

QStringList ProjectTableReportSource::fieldNames() const
{
    return m_names;
}

QVariant ProjectTableReportSource::value(int pos) const
{
    if (!usable() || pos < 0 || pos >= m_names.size())
        return QVariant();
    const ProjectRecord record = m_table->record(m_row);
    // A row without an existing record reads as null.
    if (!record.exists())
        return QVariant();
    const ProjectColumn column = kProjectColumns[std::size_t(pos)].column;
    // Non-null small integers come back as numbers; null ones and every other column come back as
    // display text.
    if (columnSpec(column).kind == ColumnKind::SmallInt && !record.isNull(column))
        return record.integer(column);
    return record.displayText(column);
}

QVariant ProjectTableReportSource::value(const QString& field) const
{
    return value(fieldNumber(field));
}

QStringList ProjectTableReportSource::dataSourceNames() const
{
    return {};
}

QString ProjectTableReportSource::sourceName() const
{
    // The single name this source gives KReport for itself; dataSourceNames offers no others.
    return QStringLiteral("tblProjects");
}
