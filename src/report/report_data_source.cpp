#include "report/report_data_source.h"

#include "data/dataset.h"

frDBDataSet::frDBDataSet(DataSet* table, Walk walk) : m_table(table), m_walk(walk)
{
    if (m_walk == Walk::Records && m_table && !m_table->active())
        throw DataSetError(QString::fromLatin1(kInactiveDataSetMessage));
    if (m_table) {
        for (const auto& field : m_table->fields())
            m_names << field->fieldName();
    }
}

frDBDataSet::~frDBDataSet() = default;

bool frDBDataSet::usable() const
{
    return m_walk == Walk::Records && m_table && m_table->active();
}

bool frDBDataSet::open()
{
    // The table is the program's and stays open; a closed one simply has no records.
    return true;
}

bool frDBDataSet::close()
{
    return true;
}

bool frDBDataSet::moveFirst()
{
    if (!usable())
        return false;
    m_table->first();
    return !m_table->eof();
}

bool frDBDataSet::moveNext()
{
    if (!usable())
        return false;
    // Past the last record the table keeps that record current, as the report's
    // walk must leave it.
    m_table->next();
    return !m_table->eof();
}

bool frDBDataSet::movePrevious()
{
    if (!usable() || m_table->recNo() <= 0)
        return false;
    m_table->setRecNo(m_table->recNo() - 1);
    return true;
}

bool frDBDataSet::moveLast()
{
    if (!usable() || m_table->recordCount() == 0)
        return false;
    m_table->setRecNo(m_table->recordCount() - 1);
    return true;
}

qint64 frDBDataSet::at() const
{
    return usable() ? m_table->recNo() : -1;
}

qint64 frDBDataSet::recordCount() const
{
    return usable() ? m_table->recordCount() : 0;
}

int frDBDataSet::fieldNumber(const QString& field) const
{
    return m_names.indexOf(field);
}

QStringList frDBDataSet::fieldNames() const
{
    return m_names;
}

QVariant frDBDataSet::value(int pos) const
{
    if (!usable() || pos < 0 || pos >= m_names.size() || m_table->recNo() < 0)
        return QVariant();
    Field& field = m_table->fieldByName(m_names.at(pos));
    if (field.kind() == FieldKind::SmallInt && !field.isNull())
        return field.asInteger();
    return field.displayText();
}

QVariant frDBDataSet::value(const QString& field) const
{
    return value(fieldNumber(field));
}

QStringList frDBDataSet::dataSourceNames() const
{
    return {};
}

QString frDBDataSet::sourceName() const
{
    return QStringLiteral("tblProjects");
}
