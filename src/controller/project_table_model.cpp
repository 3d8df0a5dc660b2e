#include "controller/project_table_model.h"

#include "data/dataset.h"

std::vector<ListColumn> projectListColumns()
{
    return {
        {QStringLiteral("PRIORITY_NAME"), QStringLiteral("Priority"), 60},
        {QStringLiteral("TITLE"), QStringLiteral("Project Title"), 250},
        {QStringLiteral("HOURS"), QStringLiteral("Level of Effort (hours)"), 170},
        {QStringLiteral("COMPL"), QStringLiteral("Complexity Factor"), 140},
        {QStringLiteral("STRESS"), QStringLiteral("Stress Level"), 98},
        {QStringLiteral("NOTES"), QStringLiteral("Notes"), 250},
    };
}

namespace {

// A cell is one text line: line breaks inside a value show as blanks.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

ProjectTableModel::ProjectTableModel(DataSet& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(projectListColumns())
{
    connect(&table, &DataSet::recordsChanged, this, &ProjectTableModel::reload);
    connect(&table, &DataSet::stateChanged, this, &ProjectTableModel::tableStateChanged);
    connect(&table, &DataSet::fieldChanged, this, &ProjectTableModel::currentRecordWritten);
    connect(&table, &DataSet::currentChanged, this, &ProjectTableModel::updateMarker);
    reload();
}

QStringList ProjectTableModel::columnTitles() const
{
    QStringList titles;
    for (const ListColumn& column : m_columns)
        titles << column.title;
    return titles;
}

QString ProjectTableModel::browseMarker() { return QStringLiteral("\u25B6"); }
QString ProjectTableModel::editMarker() { return QStringLiteral("I"); }
QString ProjectTableModel::insertMarker() { return QStringLiteral("*"); }

int ProjectTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int ProjectTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ProjectTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_table.active())
        return {};
    if (index.row() >= m_table.recordCount() || index.column() >= columnCount())
        return {};
    return oneLine(m_table.displayTextAt(index.row(), m_columns[static_cast<size_t>(index.column())].fieldName));
}

QVariant ProjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[static_cast<size_t>(section)].title;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {}; // no font, colour or icon of its own for the marker
    if (section != m_markedRow)
        return QString();
    switch (m_table.state()) {
    case DataSetState::dsEdit:
        return editMarker();
    case DataSetState::dsInsert:
        return insertMarker();
    default:
        return browseMarker();
    }
}

Qt::ItemFlags ProjectTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // never editable
}

void ProjectTableModel::reload()
{
    beginResetModel();
    m_rowCount = m_table.active() ? m_table.recordCount() : 0;
    m_markedRow = -1;
    endResetModel();
    updateMarker();
}

void ProjectTableModel::tableStateChanged()
{
    const int count = m_table.active() ? m_table.recordCount() : 0;
    if (count != m_rowCount) {
        reload(); // a record appended or dropped
        return;
    }
    updateMarker(); // the marker shows the state
}

void ProjectTableModel::currentRecordWritten()
{
    const int row = m_table.active() ? m_table.recNo() : -1;
    if (row >= 0 && row < m_rowCount)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

void ProjectTableModel::updateMarker()
{
    const int previous = m_markedRow;
    const int current = m_table.active() ? m_table.recNo() : -1;
    m_markedRow = current < m_rowCount ? current : -1;
    if (previous >= 0 && previous < m_rowCount && previous != m_markedRow)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (m_markedRow >= 0)
        emit headerDataChanged(Qt::Vertical, m_markedRow, m_markedRow);
}
