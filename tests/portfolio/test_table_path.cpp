// The table path of a portfolio path.
#include "portfolio/portfolio_file.h"

#include <gtest/gtest.h>

namespace {

TEST(TablePath, ReplacesOrAppendsTheExtension)
{
    // Each pair maps a portfolio path to its expected table path. The last extension becomes
    // ".dbf" whatever its case, or ".dbf" is appended. A dot in a folder name, with either
    // separator style, does not count as an extension. A trailing dot, a bare ".prt" and an empty
    // path still end in ".dbf".
    const std::pair<const char*, const char*> cases[] = {
        {"/data/Work.prt", "/data/Work.dbf"},
        {"/data/Work.v2.prt", "/data/Work.v2.dbf"},
        {"/data/Work", "/data/Work.dbf"},
        {"/data/my.plans/Work", "/data/my.plans/Work.dbf"},
        {"/data/Work.", "/data/Work.dbf"},
        {"/data/.prt", "/data/.dbf"},
        {"C:\\my.plans\\Work", "C:\\my.plans\\Work.dbf"},
        {"C:\\data\\Work.prt", "C:\\data\\Work.dbf"},
        {"default.prt", "default.dbf"},
        {"Work.PRT", "Work.dbf"},
        {"", ".dbf"},
    };
    for (const auto& [portfolio, table] : cases)
        EXPECT_EQ(tablePathOf(QString::fromUtf8(portfolio)), QString::fromUtf8(table)) << portfolio;
}

} // namespace
