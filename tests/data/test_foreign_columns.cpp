// Columns of tables that other programs made: numbers in fixed-point columns
// with their declared decimals, and texts in the code page the table declares.
#include "data_fixture.h"

#include "common/test_support.h"
#include "data/dbf_format.h"
#include "table_builder.h"

#include <QFile>
#include <QTextCodec>

#include <cmath>
#include <string_view>

using testing_support::readFileBytes;
using testing_support::sourcePath;
using testing_support::writeFileBytes;

namespace {

// A project table whose HOURS column is N(width, decimals), with one record.
std::vector<dbf::Column> columnsWithHours(char type, int width, int decimals)
{
    // The project table's columns are reused as they are, and only the last column is replaced, so
    // HOURS must be the last column for the record layout and the offset in storedHours to hold.
    std::vector<dbf::Column> columns = projectTableColumns();
    columns.back() = dbf::makeColumn("HOURS", type, width, decimals);
    return columns;
}

class ForeignColumnsTest : public ProjectTableTest {
protected:
    // Any open table is closed before its file is overwritten, so that the table reopens on the
    // new bytes rather than on what it had loaded.
    void openTable(const QByteArray& bytes)
    {
        table->close();
        ASSERT_TRUE(writeFileBytes(path, bytes));
        open();
    }

    // The HOURS text of the first record as it lies in the file.
    QByteArray storedHours(int width)
    {
        const QByteArray bytes = readFileBytes(path);
        const int headerLength = dbf::headerLengthFor(7);
        // The offset skips the header, then the one byte that starts each dBase record, then the
        // widths of the six columns before HOURS in file order, so it points at HOURS in the first
        // record.
        return bytes.mid(headerLength + 1 + 6 + 100 + 6 + 6 + 250 + 38, width);
    }
};

TEST(DbfValues, FixedPointNumbersAreRoundedToTheirDecimalsAndRightAligned)
{
    // Each case is a value put into an N(width, decimals) field, with the exact bytes the field
    // must then hold.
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
        // The field starts filled with 'x', so any byte that encodeDecimal leaves unwritten shows
        // up in the comparison.
        std::vector<char> field(std::size_t(c.width), 'x');
        const bool fits = dbf::encodeDecimal(field.data(), c.width, c.decimals, c.value);
        if (!c.text) {
            EXPECT_FALSE(fits);
            continue;
        }
        // A case may spell out a text that is longer than its width, to show why the value is
        // refused: -1234.5 needs "-1234.5", seven characters in a six-wide field.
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
        // Each case builds a fresh one-record table whose HOURS column has the case's width and
        // decimals, so no earlier case can affect it.
        TableBuilder b(columnsWithHours('N', c.width, c.decimals));
        b.record({"1", "t", "1", "1", "", "{X}", "1"});
        ASSERT_NO_FATAL_FAILURE(openTable(b.bytes()));
        table->beginChange();
        table->setNumber(ProjectColumn::Hours, c.written);
        // The column's decimals are applied at setNumber, so 7.7 already reads back as 8 in
        // N(10,0) before anything is submitted.
        EXPECT_EQ(cur().number(ProjectColumn::Hours), c.readBack); // while pending, too
        table->submit();
        // The stored text is right-aligned and rounded, for example "     12.35" for 12.345 in
        // N(10,2).
        EXPECT_EQ(storedHours(c.width), QByteArray(c.stored));
        table->close();
        // Reopening proves that the rounded value came from the file and not from a copy kept in
        // memory.
        open();
        EXPECT_EQ(cur().number(ProjectColumn::Hours), c.readBack);
        // The integer write of a new record's defaults goes the same way.
        table->append();
        EXPECT_EQ(cur().number(ProjectColumn::Hours), 8.0);
        // The appended record is dropped, so the file keeps exactly the one record that the next
        // check expects.
        table->revert();
    }
}

// The refusal counts the column's decimals in words: "1 decimal", "2 decimals".
TEST_F(ForeignColumnsTest, TheRefusalOfATooWideNumberCountsTheDecimals)
{
    struct Case {
        int width, decimals;
        const char* says;
    };
    // 1e6 is far too wide for both columns: with one decimal it needs "1000000.0", nine characters
    // against five.
    const Case cases[] = {{5, 1, "5 characters with 1 decimal"}, {6, 2, "6 characters with 2 decimals"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TableBuilder b(columnsWithHours('N', c.width, c.decimals));
        b.record({"1", "t", "1", "1", "", "{X}", "1"});
        ASSERT_NO_FATAL_FAILURE(openTable(b.bytes()));
        table->beginChange();
        try {
            table->setNumber(ProjectColumn::Hours, 1e6);
            ADD_FAILURE() << "no error";
        } catch (const DataSetError& e) {
            // Only the end of the message is compared, so its wording before the width and
            // decimals may change without breaking this test.
            EXPECT_TRUE(e.message().endsWith(QString::fromLatin1(c.says))) << e.what();
        }
        table->revert();
    }
}

TEST_F(ForeignColumnsTest, ANumberTooWideForItsColumnIsRefusedAndTheRecordStaysPending)
{
    TableBuilder b(columnsWithHours('N', 6, 2));
    // The stored text "1.50" is the value that every refused write below must leave in place.
    b.record({"1", "t", "1", "1", "", "{X}", "1.50"});
    ASSERT_NO_FATAL_FAILURE(openTable(b.bytes()));
    const QByteArray before = readFileBytes(path);

    table->beginChange();
    // The title change comes first, to show that a refused number does not discard other changes
    // that are still pending.
    table->setText(ProjectColumn::Title, QStringLiteral("changed"));
    // In N(6,2), "1000.00" and "-100.00" need seven characters, and 1e300 can never fit.
    for (double tooWide : {1000.0, -100.0, 999.995, 1e300}) {
        SCOPED_TRACE(tooWide);
        try {
            table->setNumber(ProjectColumn::Hours, tooWide);
            ADD_FAILURE() << "no error";
        } catch (const DataSetError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("does not fit column HOURS"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("6 characters with 2 decimals"))) << e.what();
        }
        EXPECT_EQ(table->pending(), ProjectTable::Pending::Change);
        EXPECT_TRUE(table->isModified());
        // After each refusal the current value is still the 1.5 that was read from the file.
        EXPECT_EQ(cur().number(ProjectColumn::Hours), 1.5);
        EXPECT_EQ(cur().text(ProjectColumn::Title), QStringLiteral("changed"));
    }
    // A text typed into the dialog takes the same path.
    EXPECT_THROW(table->setText(ProjectColumn::Hours, QStringLiteral("12345")), DataSetError);
    // Nothing has been submitted yet, so the file must be unchanged byte for byte.
    EXPECT_EQ(readFileBytes(path), before);
    // 999.99 needs exactly six characters, which is the widest value N(6,2) can hold.
    table->setNumber(ProjectColumn::Hours, 999.99);
    table->submit();
    EXPECT_EQ(storedHours(6), QByteArray("999.99"));
}

TEST_F(ForeignColumnsTest, TheProgramsOwnFloatingHoursStillReadBackExactly)
{
    // This test uses the program's own table layout and not a fixed-point HOURS, so values are
    // expected back bit for bit, including 1e300 and the subnormal 5e-324.
    open();
    for (double hours : {0.1 + 0.2, 1e300, -1234.5678, 5e-324, 1.0 / 3.0}) {
        SCOPED_TRACE(hours);
        addProject(1, QStringLiteral("t"), hours);
        table->close();
        open();
        // addProject puts the new record at the end, so the last row is the one that was just
        // written.
        table->setCurrentRow(table->rowCount() - 1);
        EXPECT_EQ(cur().number(ProjectColumn::Hours), hours);
    }
}

// ---- texts in the table's code page ---------------------------------------------

TEST(CodePages, TheLanguageDriverByteNamesThePage)
{
    const struct {
        unsigned char driver;
        const char* name;
    } cases[] = {
        {0x00, "UTF-8"},  {0xF0, "UTF-8"},  {0x01, "cp437"},  {0x02, "cp850"},  {0x03, "cp1252"},
        {0x57, "cp1252"}, {0x1B, "cp437"},  {0x64, "cp852"},  {0x65, "cp866"},  {0xC8, "cp1250"},
        {0xC9, "cp1251"}, {0x7B, "cp932"},  {0x4D, "cp936"},
        {0x6A, "UTF-8"}, // cp737: no converter, so today's reading
        {0x42, "UTF-8"}, // no page of its own
    };
    // Each driver byte must give the page name shown beside it, and bytes that have no usable page
    // fall back to UTF-8.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.driver));
        EXPECT_EQ(dbf::CodePage::forLanguageDriver(c.driver).name(), QString::fromLatin1(c.name));
    }
}

// Each entry describes a checked-in fixture table: its page, the titles of its two records, a text
// to write, and a character that the page cannot encode.
struct PageFixture {
    const char* file;
    const char* page;
    const char* firstTitle;
    const char* secondTitle;
    const char* written; // letters of the page beyond ASCII
    const char* lacking; // a character the page does not have
};

const PageFixture kPageFixtures[] = {
    {"cp437_projects.dbf", "cp437", "Café über Ärger £ ½", "Ångström ± ß Ω æ", "Über Café Ñ ¿", "€"},
    {"cp850_projects.dbf", "cp850", "Café über Ärger ø À", "Señor Ê Õ ®", "Øre Ð þ ¾", "€"},
    {"cp1252_projects.dbf", "cp1252", "Café € 5 – “quoted”", "Šime Žów… ½", "Œuvre € ‰ ™", "Ω"},
};

class CodePageTest : public ForeignColumnsTest {
protected:
    void openFixture(const PageFixture& fixture)
    {
        table->close();
        QFile::remove(path);
        // A copy is opened so that the checked-in fixture is never written to.
        ASSERT_TRUE(QFile::copy(sourcePath(QStringLiteral("tests/data/fixtures/") + QString::fromLatin1(fixture.file)), path));
        // The copy is made writable for its owner so that submits can store into it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        open();
    }
};

TEST_F(CodePageTest, TextsAreReadAndWrittenInTheDeclaredPage)
{
    for (const PageFixture& fixture : kPageFixtures) {
        SCOPED_TRACE(fixture.page);
        ASSERT_NO_FATAL_FAILURE(openFixture(fixture));
        EXPECT_EQ(walkTitles(), (QStringList{QString::fromUtf8(fixture.firstTitle), QString::fromUtf8(fixture.secondTitle)}));
        table->setCurrentRow(0);
        // The first record's notes in each fixture repeat its title behind "notes: ", which checks
        // a second text column in the same page.
        EXPECT_EQ(cur().text(ProjectColumn::Notes), QStringLiteral("notes: ") + QString::fromUtf8(fixture.firstTitle));
        EXPECT_TRUE(makeCurrent(*table, ProjectColumn::Title, QString::fromUtf8(fixture.secondTitle)));
        EXPECT_EQ(table->currentRow(), 1);

        const QString written = QString::fromUtf8(fixture.written);
        table->beginChange();
        table->setText(ProjectColumn::Title, written);
        table->submit();
        // One byte per letter in these pages, in the page's own bytes.
        const QByteArray stored = readFileBytes(path);
        const QByteArray expected = QTextCodec::codecForName(fixture.page)->fromUnicode(written);
        // Every letter in these texts takes one byte in its page, so the encoded length equals the
        // letter count.
        EXPECT_EQ(expected.size(), written.size());
        EXPECT_TRUE(stored.contains(expected));
        // Finding no UTF-8 form in the file shows that the text was really converted to the page
        // and not stored as UTF-8.
        EXPECT_FALSE(stored.contains(written.toUtf8()));
        table->close();
        open();
        // The current row was 1 when written was submitted, so only the second title changes.
        EXPECT_EQ(walkTitles(), (QStringList{QString::fromUtf8(fixture.firstTitle), written}));
        EXPECT_TRUE(makeCurrent(*table, ProjectColumn::Title, written));
    }
}

TEST_F(CodePageTest, ACharacterThePageLacksIsRefusedAndTheRecordStaysPending)
{
    for (const PageFixture& fixture : kPageFixtures) {
        SCOPED_TRACE(fixture.page);
        ASSERT_NO_FATAL_FAILURE(openFixture(fixture));
        const QByteArray before = readFileBytes(path);
        table->beginChange();
        // The hours change is made before the refused texts, so the checks below can show it
        // survives them and is the only change written.
        table->setNumber(ProjectColumn::Hours, 2);
        const QString lacking = QString::fromUtf8(fixture.lacking);
        for (ProjectColumn column : {ProjectColumn::Title, ProjectColumn::Notes}) {
            try {
                table->setText(column, QStringLiteral("Price: 5 ") + lacking);
                ADD_FAILURE() << "no error";
            } catch (const DataSetError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("The character \"%1\" cannot be stored in column %2: the table's code page (%3) has no such character")
                                           .arg(lacking, columnName(column), QString::fromLatin1(fixture.page)));
            }
        }
        EXPECT_EQ(table->pending(), ProjectTable::Pending::Change);
        EXPECT_EQ(cur().text(ProjectColumn::Title), QString::fromUtf8(fixture.firstTitle));
        EXPECT_EQ(cur().number(ProjectColumn::Hours), 2.0);
        // Searching for the lacking character finds nothing, and it also closes the pending
        // change.
        EXPECT_FALSE(makeCurrent(*table, ProjectColumn::Title, lacking)); // submits the pending hours first
        EXPECT_EQ(table->pending(), ProjectTable::Pending::None);
        table->close();
        const QByteArray after = readFileBytes(path);
        EXPECT_EQ(after.size(), before.size());
        // The first 32 bytes, the dBase file header, are skipped; after that the file differs only
        // in the first record's hours, which go from 12.5000 to 2.0000.
        EXPECT_EQ(after.mid(32), before.mid(32).replace("12.5000", " 2.0000"));
    }
}

TEST_F(CodePageTest, TextsInAPageOfSeveralBytesPerLetterAreCutBeforeALetter)
{
    // cp936 (GBK): two bytes per Chinese letter.
    TableBuilder b({dbf::makeColumn("PRIORITY", 'N', 6), dbf::makeColumn("TITLE", 'C', 5), dbf::makeColumn("COMPL", 'N', 6),
                    dbf::makeColumn("STRESS", 'N', 6), dbf::makeColumn("NOTES", 'C', 10), dbf::makeColumn("ID", 'C', 38),
                    dbf::makeColumn("HOURS", 'N', 10, 2)},
                   0x4D);
    // The title is given as raw page bytes, four bytes filling four of the five places in TITLE.
    b.record({"1", "\xd6\xd0\xce\xc4", "1", "1", "", "{X}", "1"});
    ASSERT_NO_FATAL_FAILURE(openTable(b.bytes()));
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString::fromUtf8("中文"));
    table->beginChange();
    table->setText(ProjectColumn::Title, QString::fromUtf8("中文字"));
    // The third letter would need bytes six and seven of a five-byte column, so the whole letter
    // is dropped and never split.
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString::fromUtf8("中文"));
    table->submit();
    // No lead byte of the third letter is left behind.
    EXPECT_EQ(readFileBytes(path).mid(dbf::headerLengthFor(7) + 1 + 6, 5), QByteArray("\xd6\xd0\xce\xc4 "));
    table->beginChange();
    table->setText(ProjectColumn::Title, QString::fromUtf8("a中文字"));
    // "a" takes one byte and each letter takes two, so "a" plus two letters fills all five bytes
    // exactly.
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString::fromUtf8("a中文"));
    table->submit();
    table->close();
    open();
    EXPECT_EQ(cur().text(ProjectColumn::Title), QString::fromUtf8("a中文"));
}

} // namespace
