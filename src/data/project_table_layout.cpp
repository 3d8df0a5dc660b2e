/*
 * Builds the project table's column layout, writes new empty table files and makes new project
 * identifiers. createTableFile encodes a header dated today with the given columns, adds the
 * end-of-file mark and writes it in one go, and createProjectTableFile feeds it
 * projectTableColumns().
 */
#include "data/project_table_layout.h"

#include "data/data_error.h"
#include "data/project_columns.h"
#include "data/project_table.h"
#include "text/today.h"

#include <QDate>
#include <QFile>
#include <QUuid>

std::vector<dbf::Column> projectTableColumns()
{
    // Each file column takes its name from the column's spec, so the file's names and columnSpec
    // stay in step.
    auto column = [](ProjectColumn c, char type, int width, int decimals = 0) {
        return dbf::makeColumn(columnSpec(c).name, type, width, decimals);
    };
    return {column(ProjectColumn::Priority, 'N', 6), column(ProjectColumn::Title, 'C', 100),
            column(ProjectColumn::Complexity, 'N', 6), column(ProjectColumn::Stress, 'N', 6),
            column(ProjectColumn::Notes, 'C', 250), column(ProjectColumn::Id, 'C', 38),
            column(ProjectColumn::Hours, 'F', 20, 4)};
}

void createTableFile(const QString& path, std::vector<dbf::Column> columns)
{
    dbf::Header header;
    header.columns = std::move(columns);
    QByteArray bytes = dbf::encodeHeader(header, today());
    bytes.append(dbf::kEndOfFile);
    QFile file(path);
    // A failed open, a short write or a failed flush all throw; Truncate means any file already at
    // that path is cut before the write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw DataSetError(QStringLiteral("Unable to create file \"%1\"").arg(path));
}

void createProjectTableFile(const QString& path)
{
    createTableFile(path, projectTableColumns());
}

// QUuid writes lowercase hex, so toUpper makes the 32 hex digits uppercase; with four hyphens and
// two braces the text is 38 characters, the width of ID.
QString newProjectId()
{
    // A version 4 (random) GUID with its variant bits, in braces, 38 characters.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
