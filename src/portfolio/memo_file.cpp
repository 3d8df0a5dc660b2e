/*
 * Finds the memo file that belongs to a table and names the path a memo copy takes beside another
 * table. memoFileOf first tries ".dbt" and then ".fpt" in the letter case of the table's own
 * extension. Only when neither is there does it scan the folder for any other letter case, so a
 * name in the table's case wins over a mixed-case one. memoPathBeside applies the same case rule
 * to the target table.
 */
#include "portfolio/memo_file.h"

#include "files/regular_file.h"
#include "text/path_parts.h"

#include <QDir>

namespace {

const QString kMemoExtensions[] = {QStringLiteral("dbt"), QStringLiteral("fpt")};

bool isUpperCase(const QString& text)
{
    // The two extra tests make a text with no letters, such as "123", count as not upper case, so
    // it gets lower-case extensions.
    return !text.isEmpty() && text == text.toUpper() && text != text.toLower();
}

QString inCaseOf(const QString& extension, const QString& model)
{
    return isUpperCase(model) ? extension.toUpper() : extension.toLower();
}

} // namespace

std::optional<QString> memoFileOf(const QString& tablePath)
{
    const QString stem = withExtension(tablePath, QString());
    const QString tableExtension = extensionPart(tablePath);
    for (const QString& extension : kMemoExtensions) {
        // Example: for "data/Plan.DBF" this tries "data/Plan.DBT" first, then "data/Plan.FPT".
        const QString preferred = stem + QLatin1Char('.') + inCaseOf(extension, tableExtension);
        if (files::isRegularFile(preferred))
            return preferred;
    }
    // Any other letter case of the name's extension.
    const QString folder = folderPart(tablePath);
    const QString stemName = fileNamePart(stem);
    const QStringList names = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                  .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& extension : kMemoExtensions) {
        for (const QString& name : names) {
            // The length test and the '.' right after the stem keep "Plan2.dbt" from matching the
            // stem "Plan". Only the extension ignores case; the stem must match exactly.
            if (name.size() == stemName.size() + 1 + extension.size() && name.startsWith(stemName)
                && name.at(stemName.size()) == QLatin1Char('.')
                && name.endsWith(extension, Qt::CaseInsensitive) && files::isRegularFile(folder + name))
                return folder + name;
        }
    }
    return std::nullopt;
}

QString memoPathBeside(const QString& tablePath, const QString& memoPath)
{
    return withExtension(tablePath, QLatin1Char('.') + inCaseOf(extensionPart(memoPath), extensionPart(tablePath)));
}
