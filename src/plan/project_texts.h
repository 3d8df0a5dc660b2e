#pragma once
// The text columns of a listed project, read from its row of the table when they
// are needed: the plate's labels for the strips it draws, the identifier of the
// project under the pointer. The recalculation copies only the numbers, so that it
// costs the same whatever the titles and notes hold.
//
// The list is rebuilt after every change of the table's rows, so a project's row
// is its record's, as stored (a record being changed reads without its pending
// values). A closed table, or a row that the table no longer holds (the table
// emptied before it is opened again), reads as "".
#include "plan/project.h"

#include <QString>

class ProjectTable;

QString projectId(const ProjectTable& table, const Project& project);
QString projectTitle(const ProjectTable& table, const Project& project);
