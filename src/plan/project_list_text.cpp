#include "plan/project_list_text.h"

#include "data/dataset.h"

#include <vector>

namespace {

// One line as the list's hidden text control adds it: each value with its TAB,
// then the line feed.
void appendLine(QString& text, const QStringList& values)
{
    for (const QString& value : values) {
        text += value;
        text += QLatin1Char('\t');
    }
    text += QLatin1Char('\n');
}

} // namespace

QStringList projectListTextFields()
{
    return {QStringLiteral("PRIORITY_NAME"), QStringLiteral("TITLE"), QStringLiteral("HOURS"),
            QStringLiteral("COMPL"),         QStringLiteral("STRESS"), QStringLiteral("NOTES")};
}

QString projectListText(DataSet& table, const QStringList& columnTitles)
{
    // Moving to the first record comes first: it refuses a closed table and settles
    // a pending edit before anything is built.
    table.first();

    QString text;
    appendLine(text, columnTitles);

    const QStringList fieldNames = projectListTextFields();
    std::vector<Field*> fields;
    fields.reserve(std::size_t(fieldNames.size()));
    for (const QString& name : fieldNames)
        fields.push_back(&table.fieldByName(name));

    QStringList values;
    while (!table.eof()) {
        values.clear();
        for (const Field* field : fields)
            values << field->asString();
        appendLine(text, values);
        table.next();
    }
    return text;
}
