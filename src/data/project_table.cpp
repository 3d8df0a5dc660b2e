#include "data/project_table.h"

#include "data/dataset.h"
#include "text/today.h"

#include <QDate>
#include <QFile>
#include <QUuid>

std::vector<dbf::Column> projectTableColumns()
{
    return {dbf::makeColumn("PRIORITY", 'N', 6), dbf::makeColumn("TITLE", 'C', 100), dbf::makeColumn("COMPL", 'N', 6),
            dbf::makeColumn("STRESS", 'N', 6),   dbf::makeColumn("NOTES", 'C', 250), dbf::makeColumn("ID", 'C', 38),
            dbf::makeColumn("HOURS", 'F', 20, 4)};
}

void createTableFile(const QString& path, std::vector<dbf::Column> columns)
{
    dbf::Header header;
    header.columns = std::move(columns);
    QByteArray bytes = dbf::encodeHeader(header, today());
    bytes.append(dbf::kEndOfFile);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw DataSetError(QStringLiteral("Unable to create file \"%1\"").arg(path));
}

void createProjectTableFile(const QString& path)
{
    createTableFile(path, projectTableColumns());
}

QString newProjectId()
{
    // A version 4 (random) GUID with its variant bits, in braces, 38 characters.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void setupProjectTable(DataSet& table)
{
    if (table.fields().empty()) {
        table.addField(QStringLiteral("PRIORITY"), FieldKind::SmallInt, 0, false);
        table.addField(QStringLiteral("TITLE"), FieldKind::String, 100, false);
        table.addField(QStringLiteral("COMPL"), FieldKind::SmallInt, 0, false);
        table.addField(QStringLiteral("STRESS"), FieldKind::SmallInt, 0, false);
        table.addField(QStringLiteral("NOTES"), FieldKind::String, 250, false);
        table.addField(QStringLiteral("ID"), FieldKind::String, 38, false);
        table.addField(QStringLiteral("PRIORITY_NAME"), FieldKind::String, 20, true);
        table.addField(QStringLiteral("HOURS"), FieldKind::Float, 0, false);
    }
    table.onCalcFields = projectCalcFields;
    table.onNewRecord = projectNewRecord;
}

void projectCalcFields(DataSet& table)
{
    QString name;
    switch (table.fieldByName(QStringLiteral("PRIORITY")).asInteger()) {
    case 1:
        name = QStringLiteral("High");
        break;
    case 2:
        name = QStringLiteral("Medium");
        break;
    case 3:
        name = QStringLiteral("Low");
        break;
    default:
        break;
    }
    table.fieldByName(QStringLiteral("PRIORITY_NAME")).setAsString(name);
}

void projectNewRecord(DataSet& table)
{
    table.fieldByName(QStringLiteral("PRIORITY")).setAsInteger(1);
    table.fieldByName(QStringLiteral("HOURS")).setAsInteger(8);
    table.fieldByName(QStringLiteral("COMPL")).setAsInteger(1);
    table.fieldByName(QStringLiteral("STRESS")).setAsInteger(1);
    table.fieldByName(QStringLiteral("ID")).setAsString(newProjectId());
}
