#include "report/report_data_source.h"

#include "data/dataset.h"

ProjectTableReportSource::ProjectTableReportSource(DataSet* table, Walk walk) : m_table(table), m_walk(walk)
{
    if (m_walk == Walk::Records && m_table && !m_table->active())
        throw DataSetError(QString::fromLatin1(kInactiveDataSetMessage));
    if (m_table) {
        for (const auto& field : m_table->fields())
            m_names << field->fieldName();
    }
}

ProjectTableReportSource::~ProjectTableReportSource() = default;

bool ProjectTableReportSource::usable() const
{
    return m_walk == Walk::Records && m_table && m_table->active();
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

bool ProjectTableReportSource::moveFirst()
{
    if (!usable())
        return false;
    m_table->first();
    return !m_table->eof();
}

bool ProjectTableReportSource::moveNext()
{
    if (!usable())
        return false;
    // Past the last record the table keeps that record current, as the report's
    // walk must leave it.
    m_table->next();
    return !m_table->eof();
}

bool ProjectTableReportSource::movePrevious()
{
    if (!usable() || m_table->recNo() <= 0)
        return false;
    m_table->setRecNo(m_table->recNo() - 1);
    return true;
}

bool ProjectTableReportSource::moveLast()
{
    if (!usable() || m_table->recordCount() == 0)
        return false;
    m_table->setRecNo(m_table->recordCount() - 1);
    return true;
}

qint64 ProjectTableReportSource::at() const
{
    return usable() ? m_table->recNo() : -1;
}

qint64 ProjectTableReportSource::recordCount() const
{
    return usable() ? m_table->recordCount() : 0;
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
    if (!usable() || pos < 0 || pos >= m_names.size() || m_table->recNo() < 0)
        return QVariant();
    Field& field = m_table->fieldByName(m_names.at(pos));
    if (field.kind() == FieldKind::SmallInt && !field.isNull())
        return field.asInteger();
    return field.displayText();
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
    return QStringLiteral("tblProjects");
}
