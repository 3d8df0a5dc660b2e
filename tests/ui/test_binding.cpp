// The bound controls and the data source over a real table file: what they show,
// when the table enters edit state, what reaches the record and the file.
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

// One control of each kind, bound like the details dialog binds them, in a shown window.
class BoundControls : public ::testing::Test {
protected:
    explicit BoundControls(std::vector<NewRow> rows = {{2, "Alpha", 7.26, 2, 3, "first"}, {3, "Beta", 4, 1, 1, ""}})
        : data(rows)
    {
        auto* box = new QVBoxLayout(&host);
        priority = new BoundRadioGroup(&host);
        priority->setItems({"High", "Medium", "Low"}, {"1", "2", "3"}, 3);
        title = new BoundLineEdit(&host);
        hours = new BoundLineEdit(&host);
        complexity = new BoundComboBox(&host);
        complexity->addItems({"1", "2", "3"});
        notes = new BoundTextEdit(&host);
        for (QWidget* w : std::initializer_list<QWidget*>{priority, title, hours, complexity, notes})
            box->addWidget(w);
        bindControl(priority->link(), &data.source, "PRIORITY");
        bindControl(title->link(), &data.source, "TITLE");
        bindControl(hours->link(), &data.source, "HOURS");
        bindControl(complexity->link(), &data.source, "COMPL");
        bindControl(notes->link(), &data.source, "NOTES");
        host.show();
        data.table.first();
    }

    DataSetState state() const { return data.table.state(); }

    ProjectTable data;
    QWidget host;
    BoundRadioGroup* priority;
    BoundLineEdit* title;
    BoundLineEdit* hours;
    BoundComboBox* complexity;
    BoundTextEdit* notes;
};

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

    data.table.next();
    EXPECT_EQ(priority->checkedIndex(), 2);
    EXPECT_EQ(title->text(), "Beta");
    EXPECT_EQ(hours->text(), "4.0");
    EXPECT_EQ(notes->toPlainText(), "");
    EXPECT_EQ(state(), DataSetState::dsBrowse);
}

TEST_F(BoundControls, FollowTheRecordWhileHidden)
{
    host.hide();
    data.table.next();
    QCoreApplication::processEvents();
    EXPECT_EQ(title->text(), "Beta");
    data.table.first();
    host.show(); // showing brings the current record even before the event loop ran
    EXPECT_EQ(title->text(), "Alpha");
    EXPECT_EQ(priority->checkedIndex(), 1);
}

TEST_F(BoundControls, FirstUserChangeEntersEditAndMarksOnlyThatControl)
{
    QTest::keyClicks(title, "X");
    EXPECT_EQ(state(), DataSetState::dsEdit);
    EXPECT_TRUE(title->link()->isModified());
    EXPECT_FALSE(hours->link()->isModified());
    EXPECT_FALSE(priority->link()->isModified());
    // Nothing is written before the post.
    EXPECT_EQ(data.table.fieldByName("TITLE").asString(), "Alpha");
}

TEST_F(BoundControls, EachKindOfControlEntersEdit)
{
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"radio", [&] { clickRadio(priority->button(0)); }},
        {"edit", [&] { QTest::keyClicks(hours, "1"); }},
        {"combo", [&] { complexity->setCurrentIndex(0); }},
        {"memo", [&] { QTest::keyClicks(notes, "n"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(state(), DataSetState::dsBrowse);
        change();
        EXPECT_EQ(state(), DataSetState::dsEdit);
        data.table.cancel();
    }
}

TEST_F(BoundControls, PostWritesChangedControlsOnlyAndRecomputesThePriorityName)
{
    clickRadio(priority->button(0));
    title->selectAll();
    QTest::keyClicks(title, "Gamma");
    data.table.post();

    EXPECT_EQ(state(), DataSetState::dsBrowse);
    const auto rows = data.stored();
    ASSERT_EQ(rows.size(), 2u);
    // Hours keep their second decimal: the hours box was not touched.
    EXPECT_EQ(rows[0], (StoredRow{1, "Gamma", "7.26", 2, 3, "first"}));
    data.table.first();
    EXPECT_EQ(data.table.fieldByName("PRIORITY_NAME").asString(), "High");
}

TEST_F(BoundControls, CancelShowsTheStoredValuesAgain)
{
    QTest::keyClicks(title, "zzz");
    clickRadio(priority->button(2));
    QTest::keyClicks(notes, "more");
    data.table.cancel();
    EXPECT_EQ(title->text(), "Alpha");
    EXPECT_EQ(priority->checkedIndex(), 1);
    EXPECT_EQ(notes->toPlainText(), "first");
    EXPECT_FALSE(data.source.hasPendingChanges());
    EXPECT_EQ(data.stored()[0].title, "Alpha");
}

TEST_F(BoundControls, HoursBoxDropsCharactersThatNoNumberHas)
{
    hours->selectAll();
    QTest::keyClicks(hours, "a/x,");
    EXPECT_EQ(hours->text(), "7.3");
    EXPECT_EQ(state(), DataSetState::dsBrowse);

    QTest::keyClicks(hours, "1e+2");
    EXPECT_EQ(hours->text(), "1e+2");
    EXPECT_EQ(state(), DataSetState::dsEdit);
    data.table.post();
    EXPECT_EQ(data.stored()[0].hours, "100");
}

TEST_F(BoundControls, HoursBoxAcceptsTheLocaleDecimalSeparator)
{
    {
        const testing_support::ScopedDecimalSeparator comma(QLatin1Char(','));
        hours->selectAll();
        QTest::keyClicks(hours, "2.5,5");
        EXPECT_EQ(hours->text(), "25,5");
        data.table.post();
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
    QTest::keyClick(hours, Qt::Key_Delete);
    EXPECT_EQ(state(), DataSetState::dsEdit);
    data.table.post();
    EXPECT_EQ(data.stored()[0].hours, "");
    EXPECT_TRUE(data.table.fieldByName("HOURS").isNull());
}

TEST_F(BoundControls, InvalidFloatStopsThePostAndKeepsTheRecordPending)
{
    QTest::keyClicks(title, "!");
    hours->selectAll();
    QTest::keyClicks(hours, "1.2.3");
    try {
        data.table.post();
        FAIL() << "the post went through";
    } catch (const DataSetError& error) {
        EXPECT_EQ(error.message(), "\"1.2.3\" is not a valid float");
    }
    EXPECT_EQ(state(), DataSetState::dsEdit);
    EXPECT_EQ(hours->text(), "1.2.3");
    EXPECT_TRUE(hours->link()->isModified());
    EXPECT_EQ(data.stored()[0].title, "Alpha"); // nothing reached the file

    // Leaving the record tries the hours again and stops with the same error.
    EXPECT_THROW(data.table.append(), DataSetError);
    EXPECT_THROW(data.table.setRecNo(1), DataSetError);
    EXPECT_EQ(data.table.recNo(), 0);
    EXPECT_EQ(state(), DataSetState::dsEdit);

    // Corrected, it posts.
    hours->selectAll();
    QTest::keyClicks(hours, "3.5");
    data.table.post();
    EXPECT_EQ(data.stored()[0], (StoredRow{2, "Alpha!", "3.5", 2, 3, "first"}));
}

TEST_F(BoundControls, OtherInvalidNumbersFailTheSameWay)
{
    for (const char* text : {"-", "E", "1e", "+.", "--1"}) {
        SCOPED_TRACE(text);
        hours->selectAll();
        QTest::keyClicks(hours, text);
        try {
            data.table.post();
            ADD_FAILURE() << "posted";
        } catch (const DataSetError& error) {
            EXPECT_EQ(error.message(), QString("\"%1\" is not a valid float").arg(text));
        }
        data.table.cancel();
    }
    EXPECT_EQ(data.stored()[0].hours, "7.26");
}

TEST_F(BoundControls, EscapeInAnEditRestoresTheColumnAndSelectsIt)
{
    QTest::keyClicks(title, "typed");
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(title->text(), "Alpha");
    EXPECT_EQ(title->selectedText(), "Alpha");
    EXPECT_FALSE(title->link()->isModified());
    EXPECT_EQ(state(), DataSetState::dsEdit); // the record stays in edit state
    data.table.post();
    EXPECT_EQ(data.stored()[0].title, "Alpha");
}

TEST_F(BoundControls, ValuesOutsideTheListsShowNothingAndStayAsStored)
{
    appendRows(data.table, {{0, "Odd", 1, 7, -2, ""}});
    EXPECT_EQ(priority->checkedIndex(), -1);
    EXPECT_EQ(complexity->currentIndex(), -1);
    for (int i = 0; i < priority->buttonCount(); ++i)
        EXPECT_FALSE(priority->button(i)->isChecked());

    QTest::keyClicks(title, "!");
    data.table.post();
    EXPECT_EQ(data.stored()[2], (StoredRow{0, "Odd!", "1", 7, -2, ""}));
}

TEST_F(FreshTable, NewRecordShowsTheDefaultsAndStaysInInsertState)
{
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(priority->checkedIndex(), -1);
    data.table.append();
    EXPECT_EQ(priority->checkedIndex(), 0);
    EXPECT_EQ(hours->text(), "8.0");
    EXPECT_EQ(complexity->currentText(), "1");
    EXPECT_EQ(notes->toPlainText(), "");

    QTest::keyClicks(title, "New one");
    QTest::keyClicks(notes, "line1");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "line2");
    EXPECT_EQ(state(), DataSetState::dsInsert);
    data.table.post();
    const auto rows = data.stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (StoredRow{1, "New one", "8", 1, 1, "line1\nline2"}));
    EXPECT_EQ(rows[0].id.size(), 38);
}

TEST_F(FreshTable, ChangesWithoutARecordGoBack)
{
    QTest::keyClicks(title, "lost");
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    clickRadio(priority->button(1));
    EXPECT_EQ(priority->checkedIndex(), -1);
    EXPECT_FALSE(data.source.hasPendingChanges());
}

TEST(BindingWithoutTable, ClosedTableShowsNothingAndTakesNoChange)
{
    DataSet table;
    setupProjectTable(table);
    DataSource source;
    source.setDataSet(&table);
    BoundLineEdit title;
    bindControl(title.link(), &source, "TITLE");
    title.show();
    QTest::keyClicks(&title, "abc");
    EXPECT_EQ(title.text(), "");
    EXPECT_EQ(table.state(), DataSetState::dsInactive);
}

TEST(BindingLifetime, ControlsAndSourceMayGoInEitherOrder)
{
    DataSet table;
    setupProjectTable(table);
    {
        auto source = std::make_unique<DataSource>();
        source->setDataSet(&table);
        auto title = std::make_unique<BoundLineEdit>();
        bindControl(title->link(), source.get(), "TITLE");
        source.reset();
        EXPECT_EQ(title->link()->dataSource(), nullptr);
        QTest::keyClicks(title.get(), "x");
    }
    {
        DataSource source;
        source.setDataSet(&table);
        auto title = std::make_unique<BoundLineEdit>();
        bindControl(title->link(), &source, "TITLE");
        title.reset();
        EXPECT_FALSE(source.hasPendingChanges());
        source.updateRecord();
    }
}
