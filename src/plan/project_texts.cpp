#include "plan/project_texts.h"

#include "data/dataset.h"

namespace {

QString textOf(DataSet& table, const Project& project, const QString& column)
{
    return table.textAt(project.row, table.fieldByName(column));
}

} // namespace

QString projectId(DataSet& table, const Project& project)
{
    return textOf(table, project, QStringLiteral("ID"));
}

QString projectTitle(DataSet& table, const Project& project)
{
    return textOf(table, project, QStringLiteral("TITLE"));
}

QString projectNotes(DataSet& table, const Project& project)
{
    return textOf(table, project, QStringLiteral("NOTES"));
}
