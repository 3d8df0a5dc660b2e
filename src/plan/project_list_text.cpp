/*
 * Builds the clipboard text for the project list: a header made of the kProjectListColumns titles,
 * then each stored record's texts read through those same columns, one line per row.
 */
#include "plan/project_list_text.h"

#include "data/project_table.h"
#include "plan/project_list_columns.h"

namespace {

void appendValue(QString& text, const QString& value)
{
    text += value;
    text += QLatin1Char('\t');
}

} // namespace

QString projectListText(const ProjectTable& table)
{
    if (!table.isOpen())
        throw DataSetError(QString::fromLatin1(kInactiveDataSetMessage));

    QString text;
    for (int section = 0; section < kProjectListColumnCount; ++section)
        appendValue(text, listColumnTitle(section));
    text += QLatin1Char('\n');

    const int rows = table.storedRowCount();
    for (int row = 0; row < rows; ++row) {
        const ProjectRecord record = table.record(row);
        // This uses the same array in the same order as the header loop, so each value lands under
        // its own title.
        for (const ListColumn& column : kProjectListColumns)
            appendValue(text, record.text(column.column));
        text += QLatin1Char('\n');
    }
    return text;
}
