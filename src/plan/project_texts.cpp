/*
 * Each text is read on demand from the project's table row, through the record's Id or Title
 * column.
 */
#include "plan/project_texts.h"

#include "data/project_table.h"

QString projectId(const ProjectTable& table, const Project& project)
{
    return table.record(project.row).text(ProjectColumn::Id);
}

QString projectTitle(const ProjectTable& table, const Project& project)
{
    return table.record(project.row).text(ProjectColumn::Title);
}
