#pragma once
// The memo file that a table keeps its long texts in: beside the table, under the
// table's name with ".dbt" (dBase) or ".fpt" (FoxPro) for its extension.
#include <QString>

#include <optional>

// The memo file present beside the table at `tablePath`, in whatever letter case its
// name is written; one whose extension is written in the letter case of the table's
// own extension comes first. Nothing when there is none.
std::optional<QString> memoFileOf(const QString& tablePath);

// The path the memo file `memoPath` takes beside the table at `tablePath`: the
// table's name with the memo's extension, in the letter case of the table's own
// extension.
QString memoPathBeside(const QString& tablePath, const QString& memoPath);
