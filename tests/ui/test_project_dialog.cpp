// The "Project Details" dialog: its layout, what it shows, and how each way of
// closing it sets the modal result, driven through exec() as the commands show it.
#include "test_binding_fixture.h"

#include "ui/bound_controls.h"
#include "ui/project_dialog.h"
#include "widget_roles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// result stays -1 until exec() returns; stayedOpen is set only when runModal itself had to close
// the dialog.
struct ModalRun {
    int result = -1;
    bool stayedOpen = false; // the action left the dialog open
};

// Shows the dialog modally, runs `act` inside its event loop, and closes it if the
// action did not (noting that it stayed open).
ModalRun runModal(ProjectDialog& dialog, const std::function<void(ProjectDialog&)>& act)
{
    ModalRun run;
    // singleShot(0) with the dialog as context runs the lambda once exec() has started its event
    // loop. Capturing `run` by reference holds because exec() blocks inside this function until
    // the dialog closes.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The offscreen platform does not activate again a window that it still
        // counts as active; a desktop does, and the focus goes to the dialog.
        if (QApplication::activeWindow() != &dialog)
            QApplication::setActiveWindow(&dialog);
        // `act` runs with the dialog active, so key clicks reach its focus widget as in real use.
        act(dialog);
        // Still visible means the action did not close it. done(42) ends exec() with 42, a code
        // that is neither Accepted (1) nor Rejected (0).
        if (dialog.isVisible()) {
            run.stayedOpen = true;
            dialog.done(42);
        }
    });
    run.result = dialog.exec();
    // exec()'s return value must equal the dialog's own result().
    EXPECT_EQ(run.result, dialog.result());
    return run;
}

// One stored row, with title "Alpha", hours 7.26 and notes "first", is made current, so every test
// opens the dialog on that record.
class DetailsDialog : public ::testing::Test {
protected:
    DetailsDialog() : data({{2, "Alpha", 7.26, "first", 2, 3}}), dialog(data.mapper) { data.table.setCurrentRow(0); }

    // Declared before `dialog`, so it is constructed first; the dialog's constructor takes
    // data.mapper, which must already exist.
    TableOnDisk data;
    ProjectDialog dialog;
};

// geometry() is relative to the parent widget, so each expected rect below is in its parent's
// coordinates. The OK and Cancel rects are therefore relative to the button panel.
QRect geometryIn(QWidget* w) { return w->geometry(); }

} // namespace

// Equal minimum and maximum sizes fix the dialog at 360 by 360. Only the close button is offered.
TEST_F(DetailsDialog, WindowAsStored)
{
    EXPECT_EQ(dialog.windowTitle(), "Project Details");
    EXPECT_EQ(dialog.minimumSize(), QSize(360, 360));
    EXPECT_EQ(dialog.maximumSize(), QSize(360, 360));
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dialog.font().family(), "Arial");
    EXPECT_EQ(dialog.font().pixelSize(), 13);

    EXPECT_EQ(findByRole(dialog, role::ok)->text().toUtf8(), QByteArray("&\xD0\x9E\xD0\x9A"));
    EXPECT_TRUE(findByRole(dialog, role::ok)->isDefault());
    EXPECT_EQ(findByRole(dialog, role::cancel)->text(), "Cancel");
    EXPECT_EQ(findByRole(dialog, role::priority)->title(), " Priority ");
    ASSERT_EQ(findByRole(dialog, role::priority)->buttonCount(), 3);
    EXPECT_EQ(findByRole(dialog, role::priority)->button(0)->text(), "High");
    EXPECT_EQ(findByRole(dialog, role::priority)->button(1)->text(), "Medium");
    EXPECT_EQ(findByRole(dialog, role::priority)->button(2)->text(), "Low");
    EXPECT_EQ(findByRole(dialog, role::title)->maxLength(), 100);
    // Both lists are fixed, not editable, with three items; only the first and last texts are
    // checked.
    for (BoundComboBox* list : {findByRole(dialog, role::complexity), findByRole(dialog, role::stress)}) {
        EXPECT_FALSE(list->isEditable());
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0), "1");
        EXPECT_EQ(list->itemText(2), "3");
    }
    EXPECT_EQ(findByRole(dialog, role::titleLabel)->text(), "Title");
    EXPECT_EQ(findByRole(dialog, role::hoursLabel)->text(), "Level of Effort (hours per period)");
    EXPECT_EQ(findByRole(dialog, role::complexityLabel)->text(), "Complexity Factor");
    EXPECT_EQ(findByRole(dialog, role::stressLabel)->text(), "Stress Level");
    EXPECT_EQ(findByRole(dialog, role::notesLabel)->text(), "Notes");
}

TEST_F(DetailsDialog, ControlsAtTheirPositions)
{
    const std::vector<std::pair<QWidget*, QRect>> places{
        {findByRole(dialog, role::fieldPanel), {0, 0, 360, 310}},         {findByRole(dialog, role::buttonPanel), {0, 310, 360, 50}},
        {findByRole(dialog, role::priority), {8, 8, 328, 56}},   {findByRole(dialog, role::title), {10, 96, 326, 22}},
        {findByRole(dialog, role::hours), {216, 128, 120, 22}},     {findByRole(dialog, role::complexity), {216, 161, 120, 20}},
        {findByRole(dialog, role::stress), {216, 195, 120, 20}}, {findByRole(dialog, role::notes), {9, 230, 327, 64}},
        {findByRole(dialog, role::ok), {178, 9, 75, 30}},        {findByRole(dialog, role::cancel), {261, 10, 75, 30}},
        {findByRole(dialog, role::titleLabel), {9, 76, 25, 16}},          {findByRole(dialog, role::notesLabel), {10, 210, 35, 16}},
    };
    for (const auto& [widget, place] : places)
        EXPECT_EQ(geometryIn(widget), place) << widget->objectName().toStdString();
    // Right-aligned labels keep their right edge next to their control.
    EXPECT_EQ(findByRole(dialog, role::hoursLabel)->geometry().right(), 17 + 188 - 1);
    EXPECT_EQ(findByRole(dialog, role::complexityLabel)->geometry().right(), 103 + 106 - 1);
    EXPECT_EQ(findByRole(dialog, role::stressLabel)->geometry().right(), 136 + 73 - 1);
}

// Focus starts on the title after show. Tab then walks hours, complexity, the priority group's
// second button, stress, notes, OK and Cancel, and wraps back to the title.
TEST_F(DetailsDialog, TabVisitsTheControlsInTheirOrder)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), findByRole(dialog, role::title)) << QApplication::focusWidget()->metaObject()->className() << " " << QApplication::focusWidget()->objectName().toStdString();
    const std::vector<QWidget*> expected{findByRole(dialog, role::hours), findByRole(dialog, role::complexity), findByRole(dialog, role::priority)->button(1),
                                         findByRole(dialog, role::stress), findByRole(dialog, role::notes), findByRole(dialog, role::ok), findByRole(dialog, role::cancel),
                                         findByRole(dialog, role::title)};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, next) << "expected " << next->metaObject()->className() << " "
                                 << next->objectName().toStdString() << ", got "
                                 << (focused ? focused->metaObject()->className() : "none");
    }
    dialog.hide();
}

// append() starts a new record, and the dialog shows its defaults: first priority, empty title,
// hours "8.0", both lists "1", empty notes. runModal closes it with 42, so the insert is still
// pending afterwards.
TEST_F(DetailsDialog, NewRecordShowsTheDefaultsWithFocusOnTheTitle)
{
    data.table.append();
    runModal(dialog, [](ProjectDialog& d) {
        EXPECT_EQ(QApplication::focusWidget(), findByRole(d, role::title));
        EXPECT_EQ(findByRole(d, role::priority)->checkedIndex(), 0);
        EXPECT_EQ(findByRole(d, role::title)->text(), "");
        EXPECT_EQ(findByRole(d, role::hours)->text(), "8.0");
        EXPECT_EQ(findByRole(d, role::complexity)->currentText(), "1");
        EXPECT_EQ(findByRole(d, role::stress)->currentText(), "1");
        EXPECT_EQ(findByRole(d, role::notes)->toPlainText(), "");
    });
    EXPECT_EQ(data.table.pending(), ProjectTable::Pending::Insert);
}

// The first show moves focus to the notes; the second show must put it on the title again.
TEST_F(DetailsDialog, FocusGoesToTheTitleAtEveryShow)
{
    runModal(dialog, [](ProjectDialog& d) {
        findByRole(d, role::notes)->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), findByRole(d, role::notes));
    });
    runModal(dialog, [](ProjectDialog& d) { EXPECT_EQ(QApplication::focusWidget(), findByRole(d, role::title)); });
}

// A tolerance of one pixel allows for the integer rounding of each centre.
TEST_F(DetailsDialog, CentredOnTheScreen)
{
    runModal(dialog, [](ProjectDialog& d) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(std::abs(d.geometry().center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(d.geometry().center().y() - area.center().y()), 1);
    });
}

TEST_F(DetailsDialog, EveryWayOfClosingGivesItsModalResult)
{
    // A point of the field panel that lies between the priority group (ending at y = 63) and the
    // title (from y = 96), so no control sits under it.
    const QPoint panelBackground(200, 80);
    const std::vector<std::tuple<const char*, std::function<void(ProjectDialog&)>, int>> cases{
        {"OK button", [](ProjectDialog& d) { QTest::mouseClick(findByRole(d, role::ok), Qt::LeftButton); }, QDialog::Accepted},
        {"Return in title", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::title), Qt::Key_Return); }, QDialog::Accepted},
        {"Enter in hours", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::hours), Qt::Key_Enter, Qt::KeypadModifier); }, QDialog::Accepted},
        {"Return in list", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::stress), Qt::Key_Return); }, QDialog::Accepted},
        {"Return in priority", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::priority)->button(1), Qt::Key_Return); }, QDialog::Accepted},
        {"double-click on the background",
         [panelBackground](ProjectDialog& d) { QTest::mouseDClick(findByRole(d, role::fieldPanel), Qt::LeftButton, {}, panelBackground); }, QDialog::Accepted},
        {"double-click on a label", [](ProjectDialog& d) { QTest::mouseDClick(findByRole(d, role::complexityLabel), Qt::LeftButton); }, QDialog::Accepted},
        {"Cancel button", [](ProjectDialog& d) { QTest::mouseClick(findByRole(d, role::cancel), Qt::LeftButton); }, QDialog::Rejected},
        {"Escape in notes", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::notes), Qt::Key_Escape); }, QDialog::Rejected},
        {"Escape in list", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::complexity), Qt::Key_Escape); }, QDialog::Rejected},
        {"Escape in priority", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::priority)->button(1), Qt::Key_Escape); }, QDialog::Rejected},
        {"Escape on a button", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::ok), Qt::Key_Escape); }, QDialog::Rejected},
        {"close box", [](ProjectDialog& d) { d.close(); }, QDialog::Rejected},
    };
    // Connected once for all cases and reset before each, so every close must emit exactly one
    // matching signal.
    int accepted = 0;
    int rejected = 0;
    QObject::connect(&dialog, &QDialog::accepted, [&] { ++accepted; });
    QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejected; });
    for (const auto& [name, act, expected] : cases) {
        SCOPED_TRACE(name);
        accepted = rejected = 0;
        const ModalRun run = runModal(dialog, act);
        EXPECT_FALSE(run.stayedOpen);
        EXPECT_EQ(run.result, expected);
        EXPECT_FALSE(dialog.isVisible());
        // Qt's own signals of the two results.
        EXPECT_EQ(accepted, expected == QDialog::Accepted ? 1 : 0);
        EXPECT_EQ(rejected, expected == QDialog::Rejected ? 1 : 0);
    }
    // No case edited a field, so closing with OK as well as with Cancel leaves no pending change.
    EXPECT_EQ(data.table.pending(), ProjectTable::Pending::None); // nothing was changed
}

// Ctrl+Return, Shift+Escape and a double-click at (320, 5) inside the priority group are taken by
// the control. The dialog stays open until runModal closes it with 42.
TEST_F(DetailsDialog, KeysThatTheControlUsesLeaveTheDialogOpen)
{
    const std::vector<std::pair<const char*, std::function<void(ProjectDialog&)>>> cases{
        {"Return with Ctrl", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::title), Qt::Key_Return, Qt::ControlModifier); }},
        {"Escape with Shift in list", [](ProjectDialog& d) { QTest::keyClick(findByRole(d, role::complexity), Qt::Key_Escape, Qt::ShiftModifier); }},
        {"double-click in the priority group",
         [](ProjectDialog& d) { QTest::mouseDClick(findByRole(d, role::priority), Qt::LeftButton, {}, QPoint(320, 5)); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(runModal(dialog, act).stayedOpen);
    }
}

// Typing "99" and then Escape puts back the stored text and selects all of it, and the dialog
// stays open. revert() drops the edit before the next box is tried.
TEST_F(DetailsDialog, EscapeInTitleAndHoursRestoresTheValueAndStaysOpen)
{
    for (BoundLineEdit* box : {findByRole(dialog, role::title), findByRole(dialog, role::hours)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QString stored = box->text();
        const ModalRun run = runModal(dialog, [box, stored](ProjectDialog&) {
            box->setFocus();
            QTest::keyClicks(box, "99");
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_EQ(box->text(), stored);
            EXPECT_EQ(box->selectedText(), stored);
        });
        EXPECT_TRUE(run.stayedOpen);
        data.table.revert();
    }
}

// The notes start as "first". The cursor goes to the end, Return inserts a line break instead of
// accepting, and OK leaves a Change pending, which submit() writes.
TEST_F(DetailsDialog, ReturnInNotesStartsANewLine)
{
    const ModalRun run = runModal(dialog, [](ProjectDialog& d) {
        findByRole(d, role::notes)->setFocus();
        findByRole(d, role::notes)->moveCursor(QTextCursor::End);
        QTest::keyClick(findByRole(d, role::notes), Qt::Key_Return);
        QTest::keyClicks(findByRole(d, role::notes), "second");
        EXPECT_EQ(findByRole(d, role::notes)->toPlainText(), "first\nsecond");
        QTest::mouseClick(findByRole(d, role::ok), Qt::LeftButton);
    });
    EXPECT_EQ(run.result, QDialog::Accepted);
    ASSERT_EQ(data.table.pending(), ProjectTable::Pending::Change);
    data.table.submit();
    EXPECT_EQ(data.stored()[0].notes, "first\nsecond");
}

// The hours box shows 7.26 as "7.3". Because only the title was edited, the stored hours keep
// "7.26" after submit.
TEST_F(DetailsDialog, OnlyTheTitleChangedKeepsTheHoursDecimals)
{
    const ModalRun run = runModal(dialog, [](ProjectDialog& d) {
        EXPECT_EQ(findByRole(d, role::hours)->text(), "7.3");
        QTest::keyClick(findByRole(d, role::title), Qt::Key_End);
        QTest::keyClicks(findByRole(d, role::title), " v2");
        QTest::keyClick(findByRole(d, role::title), Qt::Key_Return);
    });
    EXPECT_EQ(run.result, QDialog::Accepted);
    data.table.submit();
    EXPECT_EQ(data.stored()[0], (StoredRow{2, "Alpha v2", "7.26", 2, 3, "first"}));
}

// OK with nothing edited accepts but leaves no pending change.
TEST_F(DetailsDialog, OkWithoutAChangeLeavesTheTableBrowsing)
{
    EXPECT_EQ(runModal(dialog, [](ProjectDialog& d) { QTest::mouseClick(findByRole(d, role::ok), Qt::LeftButton); }).result, QDialog::Accepted);
    EXPECT_EQ(data.table.pending(), ProjectTable::Pending::None);
}

// 120 characters typed over the selected title leave 100 in the box, and submit() stores exactly
// those 100.
TEST_F(DetailsDialog, TitleTakesAtMostHundredCharacters)
{
    runModal(dialog, [](ProjectDialog& d) {
        findByRole(d, role::title)->selectAll();
        QTest::keyClicks(findByRole(d, role::title), QString(120, QLatin1Char('t')));
        EXPECT_EQ(findByRole(d, role::title)->text().size(), 100);
    });
    data.table.submit();
    EXPECT_EQ(data.stored()[0].title, QString(100, QLatin1Char('t')));
}
