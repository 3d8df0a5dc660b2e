// Columns of tables that other programs made: numbers in fixed-point columns
// with their declared decimals, and texts in the code page the table declares.
#include "data_fixture.h"

#include "common/test_support.h"
#include "data/dbf_format.h"
#include "table_builder.h"

#include <QFile>

#include <cmath>
#include <string_view>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// A project table whose HOURS column is N(width, decimals), with one record.
std::vector<dbf::Column> columnsWithHours(char type, int width, int decimals)
{
    return {dbf::makeColumn("PRIORITY", 'N', 6), dbf::makeColumn("TITLE", 'C', 100), dbf::makeColumn("COMPL", 'N', 6),
            dbf::makeColumn("STRESS", 'N', 6),   dbf::makeColumn("NOTES", 'C', 250), dbf::makeColumn("ID", 'C', 38),
            dbf::makeColumn("HOURS", type, width, decimals)};
}

class ForeignColumnsTest : public ProjectTableTest {
protected:
    void openTable(const QByteArray& bytes)
    {
        table->close();
        ASSERT_TRUE(writeFileBytes(path, bytes));
        table->open();
    }

    // The HOURS text of the first record as it lies in the file.
    QByteArray storedHours(int width)
    {
        const QByteArray bytes = readFileBytes(path);
        const int headerLength = dbf::headerLengthFor(7);
        return bytes.mid(headerLength + 1 + 6 + 100 + 6 + 6 + 250 + 38, width);
    }
};

TEST(DbfValues, FixedPointNumbersAreRoundedToTheirDecimalsAndRightAligned)
{
    const struct {
        double value;
        int width, decimals;
        const char* text; // nullptr: does not fit
    } cases[] = {
        {2.5, 10, 0, "         2"},  // a tie goes to the even neighbour
        {3.5, 10, 0, "         4"},
        {2.6, 10, 0, "         3"},
        {12.345, 10, 2, "     12.35"},
        {12.344, 10, 2, "     12.34"},
        {8, 10, 2, "      8.00"},
        {-0.75, 10, 1, "      -0.8"},
        {-0.001, 10, 2, "      0.00"}, // no sign on a rounded zero
        {1.0 / 3.0, 6, 4, "0.3333"},
        {99999.4, 5, 0, "99999"},
        {99999.5, 5, 0, nullptr},      // rounds to six digits
        {-1234.5, 6, 1, "-1234.5"},    // the sign needs a seventh place
        {1e300, 20, 4, nullptr},
        {std::nan(""), 10, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in N(" << c.width << "," << c.decimals << ")");
        std::vector<char> field(std::size_t(c.width), 'x');
        const bool fits = dbf::encodeDecimal(field.data(), c.width, c.decimals, c.value);
        if (!c.text) {
            EXPECT_FALSE(fits);
            continue;
        }
        if (std::string_view(c.text).size() > std::size_t(c.width)) {
            EXPECT_FALSE(fits);
            continue;
        }
        ASSERT_TRUE(fits);
        EXPECT_EQ(QByteArray(field.data(), c.width), QByteArray(c.text));
    }
}

TEST_F(ForeignColumnsTest, HoursInFixedPointColumnsKeepTheirDeclaredDecimals)
{
    const struct {
        int width, decimals;
        double written;
        const char* stored;
        double readBack;
    } cases[] = {
        {10, 0, 2.5, "         2", 2.0},
        {10, 0, 7.7, "         8", 8.0},
        {10, 2, 12.345, "     12.35", 12.35},
        {10, 2, 0.1 + 0.2, "      0.30", 0.3},
        {10, 2, -3.25, "     -3.25", -3.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << " in N(" << c.width << "," << c.decimals << ")");
        TableBuilder b(columnsWithHours('N', c.width, c.decimals));
        b.record({"1", "t", "1", "1", "", "{X}", "1"});
        ASSERT_NO_FATAL_FAILURE(openTable(b.bytes()));
        table->edit();
        f("HOURS").setAsFloat(c.written);
        EXPECT_EQ(f("HOURS").asFloat(), c.readBack); // while pending, too
        table->post();
        EXPECT_EQ(storedHours(c.width), QByteArray(c.stored));
        table->close();
        table->open();
        EXPECT_EQ(f("HOURS").asFloat(), c.readBack);
        // The integer write of a new record's defaults goes the same way.
        table->append();
        EXPECT_EQ(f("HOURS").asFloat(), 8.0);
        table->cancel();
    }
}

TEST_F(ForeignColumnsTest, ANumberTooWideForItsColumnIsRefusedAndTheRecordStaysPending)
{
    TableBuilder b(columnsWithHours('N', 6, 2));
    b.record({"1", "t", "1", "1", "", "{X}", "1.50"});
    ASSERT_NO_FATAL_FAILURE(openTable(b.bytes()));
    const QByteArray before = readFileBytes(path);

    table->edit();
    f("TITLE").setAsString(QStringLiteral("changed"));
    for (double tooWide : {1000.0, -100.0, 999.995, 1e300}) {
        SCOPED_TRACE(tooWide);
        try {
            f("HOURS").setAsFloat(tooWide);
            ADD_FAILURE() << "no error";
        } catch (const DataSetError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("does not fit column HOURS"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("6 characters with 2 decimals"))) << e.what();
        }
        EXPECT_EQ(table->state(), DataSetState::dsEdit);
        EXPECT_TRUE(table->modified());
        EXPECT_EQ(f("HOURS").asFloat(), 1.5);
        EXPECT_EQ(f("TITLE").asString(), QStringLiteral("changed"));
    }
    // A text typed into the dialog takes the same path.
    EXPECT_THROW(f("HOURS").setAsString(QStringLiteral("12345")), DataSetError);
    EXPECT_EQ(readFileBytes(path), before);
    f("HOURS").setAsFloat(999.99);
    table->post();
    EXPECT_EQ(storedHours(6), QByteArray("999.99"));
}

TEST_F(ForeignColumnsTest, TheProgramsOwnFloatingHoursStillReadBackExactly)
{
    table->open();
    for (double hours : {0.1 + 0.2, 1e300, -1234.5678, 5e-324, 1.0 / 3.0}) {
        SCOPED_TRACE(hours);
        addProject(1, QStringLiteral("t"), hours);
        table->close();
        table->open();
        table->setRecNo(table->recordCount() - 1);
        EXPECT_EQ(f("HOURS").asFloat(), hours);
    }
}

} // namespace
