// The mapped controls and the record mapper over a real table file: what they
// show, when the record becomes pending, what reaches the record and the file.
#include "test_binding_fixture.h"

#include "common/format_guards.h"
#include "text/format_settings.h"
#include "ui/bound_controls.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// One control of each kind, mapped like the details dialog maps them, in a shown window.
class BoundControls : public ::testing::Test {
protected:
    // The rows are written to the table file before any control exists. The tests below rely on
    // the first row's priority 2, its 7.26 hours and its notes "first".
    explicit BoundControls(std::vector<ProjectRow> rows = {{2, "Alpha", 7.26, "first", 2, 3}, {3, "Beta", 4, "", 1, 1}})
        : data(rows)
    {
        auto* box = new QVBoxLayout(&host);
        priority = new BoundRadioGroup(&host);
        // The radio values "1", "2" and "3" stand for High, Medium and Low. So the first row's
        // priority 2 checks index 1, and the second row's priority 3 checks index 2.
        priority->setItems({"High", "Medium", "Low"}, {"1", "2", "3"}, 3);
        title = new BoundLineEdit(&host);
        hours = new BoundLineEdit(&host);
        complexity = new BoundComboBox(&host);
        complexity->addItems({"1", "2", "3"});
        notes = new BoundTextEdit(&host);
        for (QWidget* w : std::initializer_list<QWidget*>{priority, title, hours, complexity, notes})
            box->addWidget(w);
        // The radio group is mapped to the priority-name column. The post test still expects the
        // numeric priority in the file and the name worked out again from it.
        data.mapper.addMapping(priority->mapping(), listSection(ProjectColumn::PriorityName));
        data.mapper.addMapping(title->mapping(), listSection(ProjectColumn::Title));
        data.mapper.addMapping(hours->mapping(), listSection(ProjectColumn::Hours));
        data.mapper.addMapping(complexity->mapping(), listSection(ProjectColumn::Complexity));
        data.mapper.addMapping(notes->mapping(), listSection(ProjectColumn::Notes));
        host.show();
        // The window is shown first, and then row 0 is made current, so every control starts out
        // showing the first record.
        data.table.setCurrentRow(0);
    }

    ProjectTable::Pending state() const { return data.table.pending(); }

    // Declared before host, so host and its child controls are destroyed first and the mapper and
    // table last.
    TableOnDisk data;
    QWidget host;
    BoundRadioGroup* priority;
    BoundLineEdit* title;
    BoundLineEdit* hours;
    BoundComboBox* complexity;
    BoundTextEdit* notes;
};

// Starts from a table file with no records, so no record is current until append.
class FreshTable : public BoundControls {
protected:
    FreshTable() : BoundControls({}) {}
};

} // namespace

TEST_F(BoundControls, ShowTheCurrentRecordAndFollowIt)
{
    EXPECT_EQ(priority->checkedIndex(), 1);
    EXPECT_EQ(title->text(), "Alpha");
    EXPECT_EQ(hours->text(), "7.3"); // the column's "0.0" display form
    EXPECT_EQ(complexity->currentText(), "2");
    EXPECT_EQ(notes->toPlainText(), "first");

    data.table.setCurrentRow(1);
    EXPECT_EQ(priority->checkedIndex(), 2);
    EXPECT_EQ(title->text(), "Beta");
    EXPECT_EQ(hours->text(), "4.0");
    EXPECT_EQ(notes->toPlainText(), "");
    EXPECT_EQ(state(), ProjectTable::Pending::None);
}

TEST_F(BoundControls, FollowTheRecordWhileHidden)
{
    host.hide();
    data.table.setCurrentRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(title->text(), "Beta");
    data.table.setCurrentRow(0);
    host.show(); // showing brings the current record even before the event loop ran
    EXPECT_EQ(title->text(), "Alpha");
    EXPECT_EQ(priority->checkedIndex(), 1);
}

TEST_F(BoundControls, FirstUserChangeEntersEditAndMarksOnlyThatControl)
{
    // One key click is enough to move the record from None to Change.
    QTest::keyClicks(title, "X");
    EXPECT_EQ(state(), ProjectTable::Pending::Change);
    EXPECT_TRUE(title->mapping()->isChanged());
    EXPECT_FALSE(hours->mapping()->isChanged());
    EXPECT_FALSE(priority->mapping()->isChanged());
    // Nothing is written before the post.
    EXPECT_EQ(data.table.currentRecord().text(ProjectColumn::Title), "Alpha");
}

TEST_F(BoundControls, EachKindOfControlEntersEdit)
{
    // One user change per kind of control. Each is undone before the next, so every case starts
    // from None.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"radio", [&] { clickRadio(priority->button(0)); }},
        {"edit", [&] { QTest::keyClicks(hours, "1"); }},
        {"combo", [&] { complexity->setCurrentIndex(0); }},
        {"memo", [&] { QTest::keyClicks(notes, "n"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(state(), ProjectTable::Pending::None);
        change();
        EXPECT_EQ(state(), ProjectTable::Pending::Change);
        // Without the revert, the next case's ASSERT on None would fail.
        data.table.revert();
    }
}

TEST_F(BoundControls, PostWritesChangedControlsOnlyAndRecomputesThePriorityName)
{
    // Clicking High and replacing the title touch only those two controls. The hours box is left
    // alone, so the stored 7.26 is not rounded to its shown 7.3.
    clickRadio(priority->button(0));
    title->selectAll();
    QTest::keyClicks(title, "Gamma");
    data.table.submit();

    EXPECT_EQ(state(), ProjectTable::Pending::None);
    const auto rows = data.stored();
    ASSERT_EQ(rows.size(), 2u);
    // Hours keep their second decimal: the hours box was not touched.
    EXPECT_EQ(rows[0], (StoredRow{1, "Gamma", "7.26", 2, 3, "first"}));
    // Reading the record again after the post shows the name worked out from the stored priority
    // 1.
    data.table.setCurrentRow(0);
    EXPECT_EQ(data.table.currentRecord().text(ProjectColumn::PriorityName), "High");
}

TEST_F(BoundControls, CancelShowsTheStoredValuesAgain)
{
    QTest::keyClicks(title, "zzz");
    clickRadio(priority->button(2));
    QTest::keyClicks(notes, "more");
    data.table.revert();
    EXPECT_EQ(title->text(), "Alpha");
    EXPECT_EQ(priority->checkedIndex(), 1);
    EXPECT_EQ(notes->toPlainText(), "first");
    // After revert the model holds no edits and the file still has the old title.
    EXPECT_FALSE(data.model.hasEdits());
    EXPECT_EQ(data.stored()[0].title, "Alpha");
}

TEST_F(BoundControls, HoursBoxDropsCharactersThatNoNumberHas)
{
    hours->selectAll();
    // None of these characters can appear in a number, so the box rejects all of them. Nothing is
    // accepted, so the record stays in None.
    QTest::keyClicks(hours, "a/x,");
    EXPECT_EQ(hours->text(), "7.3");
    EXPECT_EQ(state(), ProjectTable::Pending::None);

    // Exponent characters pass the box's filter. The file then holds the value in its general
    // form, "100".
    QTest::keyClicks(hours, "1e+2");
    EXPECT_EQ(hours->text(), "1e+2");
    EXPECT_EQ(state(), ProjectTable::Pending::Change);
    data.table.submit();
    EXPECT_EQ(data.stored()[0].hours, "100");
}

TEST_F(BoundControls, HoursBoxAcceptsTheLocaleDecimalSeparator)
{
    {
        // While the comma is the decimal separator, the typed '.' is dropped, so "2.5,5" shows as
        // "25,5". The post happens inside the scope, yet the file afterwards reads "25.5".
        const testing_support::ScopedDecimalSeparator comma(QLatin1Char(','));
        hours->selectAll();
        QTest::keyClicks(hours, "2.5,5");
        EXPECT_EQ(hours->text(), "25,5");
        data.table.submit();
    }
    EXPECT_EQ(data.stored()[0].hours, "25.5");
}

TEST_F(BoundControls, TitleBoxTakesAnyCharacter)
{
    title->selectAll();
    QTest::keyClicks(title, "a/x,E");
    EXPECT_EQ(title->text(), "a/x,E");
}

TEST_F(BoundControls, EmptiedHoursBoxEmptiesTheColumn)
{
    hours->selectAll();
    // Emptying the box makes the column null, and the file then holds an empty text.
    QTest::keyClick(hours, Qt::Key_Delete);
    EXPECT_EQ(state(), ProjectTable::Pending::Change);
    data.table.submit();
    EXPECT_EQ(data.stored()[0].hours, "");
    EXPECT_TRUE(data.table.currentRecord().isNull(ProjectColumn::Hours));
}

TEST_F(BoundControls, InvalidFloatStopsThePostAndKeepsTheRecordPending)
{
    // The title change shows whether anything at all reached the file when the post failed.
    QTest::keyClicks(title, "!");
    hours->selectAll();
    QTest::keyClicks(hours, "1.2.3");
    try {
        data.table.submit();
        // Reached only if submit did not throw.
        FAIL() << "the post went through";
    } catch (const DataSetError& error) {
        EXPECT_EQ(error.message(), "\"1.2.3\" is not a valid float");
    }
    EXPECT_EQ(state(), ProjectTable::Pending::Change);
    EXPECT_EQ(hours->text(), "1.2.3");
    EXPECT_TRUE(hours->mapping()->isChanged());
    EXPECT_EQ(data.stored()[0].title, "Alpha"); // nothing reached the file

    // Leaving the record tries the hours again and stops with the same error.
    EXPECT_THROW(data.table.append(), DataSetError);
    EXPECT_THROW(data.table.setCurrentRow(1), DataSetError);
    EXPECT_EQ(data.table.currentRow(), 0);
    EXPECT_EQ(state(), ProjectTable::Pending::Change);

    // Corrected, it posts.
    hours->selectAll();
    QTest::keyClicks(hours, "3.5");
    data.table.submit();
    // The title change made before the failed posts survives them and is written with the
    // corrected hours.
    EXPECT_EQ(data.stored()[0], (StoredRow{2, "Alpha!", "3.5", 2, 3, "first"}));
}

TEST_F(BoundControls, OtherInvalidNumbersFailTheSameWay)
{
    // Every text here passes the box's character filter but is not a number. The revert after each
    // one puts the stored value back before the next text is typed.
    for (const char* text : {"-", "E", "1e", "+.", "--1"}) {
        SCOPED_TRACE(text);
        hours->selectAll();
        QTest::keyClicks(hours, text);
        try {
            data.table.submit();
            ADD_FAILURE() << "posted";
        } catch (const DataSetError& error) {
            EXPECT_EQ(error.message(), QString("\"%1\" is not a valid float").arg(text));
        }
        data.table.revert();
    }
    EXPECT_EQ(data.stored()[0].hours, "7.26");
}

TEST_F(BoundControls, EscapeInAnEditRestoresTheColumnAndSelectsIt)
{
    QTest::keyClicks(title, "typed");
    // Escape puts the column's value back, selects it and clears the control's changed flag. The
    // record itself stays in Change, and posting it writes the unchanged title.
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(title->text(), "Alpha");
    EXPECT_EQ(title->selectedText(), "Alpha");
    EXPECT_FALSE(title->mapping()->isChanged());
    EXPECT_EQ(state(), ProjectTable::Pending::Change); // the record stays in edit state
    data.table.submit();
    EXPECT_EQ(data.stored()[0].title, "Alpha");
}

TEST_F(BoundControls, ValuesOutsideTheListsShowNothingAndStayAsStored)
{
    // The appended row has priority 0 and complexity 7, which match no radio value and no combo
    // item. appendRows leaves this row current.
    appendRows(data.table, {{0, "Odd", 1, "", 7, -2}});
    EXPECT_EQ(priority->checkedIndex(), -1);
    EXPECT_EQ(complexity->currentIndex(), -1);
    for (int i = 0; i < priority->buttonCount(); ++i)
        EXPECT_FALSE(priority->button(i)->isChecked());

    QTest::keyClicks(title, "!");
    // Only the title changed, so posting writes the unmatched priority and complexity back exactly
    // as they were stored.
    data.table.submit();
    EXPECT_EQ(data.stored()[2], (StoredRow{0, "Odd!", "1", 7, -2, ""}));
}

TEST_F(FreshTable, NewRecordShowsTheDefaultsAndStaysInInsertState)
{
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(priority->checkedIndex(), -1);
    // A new record brings the defaults: High, 8.0 hours and complexity "1". They are stored as
    // priority 1, hours "8" and complexity 1.
    data.table.append();
    EXPECT_EQ(priority->checkedIndex(), 0);
    EXPECT_EQ(hours->text(), "8.0");
    EXPECT_EQ(complexity->currentText(), "1");
    EXPECT_EQ(notes->toPlainText(), "");

    QTest::keyClicks(title, "New one");
    QTest::keyClicks(notes, "line1");
    // Return inside the notes box starts a new line, so the stored notes are "line1\nline2".
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "line2");
    EXPECT_EQ(state(), ProjectTable::Pending::Insert);
    data.table.submit();
    const auto rows = data.stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (StoredRow{1, "New one", "8", 1, 1, "line1\nline2"}));
    // The expected row has no id, which StoredRow equality accepts. So the generated id's length
    // is checked here instead.
    EXPECT_EQ(rows[0].id.size(), 38);
}

TEST_F(FreshTable, ChangesWithoutARecordGoBack)
{
    // With no current record, typing is taken back and a radio click is unchecked again, and the
    // model collects no edits.
    QTest::keyClicks(title, "lost");
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(state(), ProjectTable::Pending::None);
    clickRadio(priority->button(1));
    EXPECT_EQ(priority->checkedIndex(), -1);
    EXPECT_FALSE(data.model.hasEdits());
}

TEST(MappingWithoutTable, ClosedTableShowsNothingAndTakesNoChange)
{
    ProjectTable table;
    ProjectTableModel model(table);
    RecordMapper mapper(model);
    BoundLineEdit title;
    mapper.addMapping(title.mapping(), listSection(ProjectColumn::Title));
    title.show();
    // The table was never opened, so the typed text is not kept.
    QTest::keyClicks(&title, "abc");
    EXPECT_EQ(title.text(), "");
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(model.hasEdits());
}

TEST(MappingLifetime, ControlsAndMapperMayGoInEitherOrder)
{
    ProjectTable table;
    ProjectTableModel model(table);
    {
        auto mapper = std::make_unique<RecordMapper>(model);
        auto title = std::make_unique<BoundLineEdit>();
        mapper->addMapping(title->mapping(), listSection(ProjectColumn::Title));
        // Destroying the mapper first unmaps the control. Typing afterwards must reach nothing.
        mapper.reset();
        EXPECT_FALSE(title->mapping()->isMapped());
        QTest::keyClicks(title.get(), "x");
    }
    {
        RecordMapper mapper(model);
        auto title = std::make_unique<BoundLineEdit>();
        mapper.addMapping(title->mapping(), listSection(ProjectColumn::Title));
        // Here the control goes first, and the mapper must not reach it afterwards.
        title.reset();
        EXPECT_FALSE(model.hasEdits());
        emit model.dataChanged(model.index(0, 0), model.index(0, 5)); // reaches no control that is gone
    }
}
