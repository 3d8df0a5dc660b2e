// Keys pressed with Alt or Ctrl never type into a text box: Alt+F in the title box
// typed "f", which was saved at close. The boxes still act on their editing keys
// (select all, copy, paste) and type plain and shifted letters.
#include "test_editing_fixture.h"

#include "ui/date_edit.h"
#include "ui/period_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

struct Box {
    const char* name;
    QWidget* widget;
    std::function<QString()> text;
};

// Alt, Ctrl and their mixes with Shift, on a letter, a digit and a sign: nothing is
// typed. Then a plain key types, so the box did take keys.
void expectNoTextFromModifiedKeys(const Box& box)
{
    SCOPED_TRACE(box.name);
    box.widget->setFocus();
    const QString before = box.text();
    const Qt::KeyboardModifiers modifiers[] = {Qt::AltModifier, Qt::ControlModifier, Qt::AltModifier | Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier,
                                               Qt::AltModifier | Qt::ControlModifier};
    for (Qt::KeyboardModifiers modifier : modifiers)
        for (Qt::Key key : {Qt::Key_F, Qt::Key_7, Qt::Key_Period}) {
            QTest::keyClick(box.widget, key, modifier);
            EXPECT_EQ(box.text(), before) << "key " << key << " with modifiers " << int(modifier);
        }
    QTest::keyClick(box.widget, Qt::Key_Home);
    QTest::keyClick(box.widget, before.startsWith(QLatin1Char('1')) ? Qt::Key_2 : Qt::Key_1);
    EXPECT_NE(box.text(), before) << "a plain key still types";
}

} // namespace

TEST(ModifierKeys, NeverTypeIntoTheHeaderBoxes)
{
    ProgramFixture program({{1, "Alpha", 4}});
    MainWindow& w = program.main();
    auto* title = findByRole(w, role::portfolioTitle);
    auto* period = findByRole(w, role::period);
    auto* date = findByRole(w, role::date);
    const Box boxes[] = {
        {"title", title, [title] { return title->text(); }},
        {"period", period, [period] { return period->text(); }},
        {"date", date->lineEdit(), [date] { return date->lineEdit()->text(); }},
    };
    for (const Box& box : boxes)
        expectNoTextFromModifiedKeys(box);
    EXPECT_TRUE(program.errors.empty());
}

TEST(ModifierKeys, NeverTypeIntoTheDialogsBoxes)
{
    ProgramFixture program({{1, "Alpha", 4}});
    program.whenDialogShows([](ProjectDialog& d) {
        auto* title = findByRole(d, role::title);
        auto* hours = findByRole(d, role::hours);
        auto* notes = findByRole(d, role::notes);
        const Box boxes[] = {
            {"title", title, [title] { return title->text(); }},
            {"hours", hours, [hours] { return hours->text(); }},
            {"notes", notes, [notes] { return notes->toPlainText(); }},
        };
        for (const Box& box : boxes)
            expectNoTextFromModifiedKeys(box);
        pressCancel(d);
    });
    QTest::mouseClick(findByRole(program.main(), role::newButton), Qt::LeftButton);
    EXPECT_TRUE(program.allDialogActionsRan());
    EXPECT_EQ(program.storedTitles(), QStringList{"Alpha"});
}

// The editing keys that come with Ctrl keep working: they act on the key, not on
// its text.
TEST(ModifierKeys, EditingKeysStillWorkInATextBox)
{
    ProgramFixture program({});
    auto* title = findByRole(program.main(), role::portfolioTitle);
    title->setFocus();
    title->setText(QStringLiteral("Plans"));
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(title->selectedText(), QStringLiteral("Plans"));
    QTest::keyClick(title, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Plans"));
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title->text(), QStringLiteral("PlansPlans"));
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->text(), QStringLiteral("Plans"));
    QTest::keyClicks(title, QStringLiteral(" Q"));
    EXPECT_EQ(title->text(), QStringLiteral("Plans Q"));
}
