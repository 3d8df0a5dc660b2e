// The "Project Details" dialog: its layout, what it shows, and how each way of
// closing it sets the modal result, driven through exec() as the commands show it.
#include "test_binding_fixture.h"

#include "ui/dbcontrols.h"
#include "ui/editform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace editing_tests;

namespace {

// Records one modal show. result stays -1 until exec() returns; stayedOpen is set only when
// runModal had to close the dialog itself because the action left it up.
struct ModalRun {
    int result = -1;
    bool stayedOpen = false; // the action left the dialog open
};

// Shows the dialog modally, runs `act` inside its event loop, and closes it if the
// action did not (noting that it stayed open).
ModalRun runModal(TfrmEdit& dialog, const std::function<void(TfrmEdit&)>& act)
{
    ModalRun run;
    // The zero-delay single shot fires only after exec() has started its event loop, so `act` runs
    // while the dialog is shown and modal. Capturing run and dialog by reference is sound because
    // exec() below blocks until this lambda has finished and the dialog has closed.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The offscreen platform does not activate again a window that it still
        // counts as active; a desktop does, and the focus goes to the dialog.
        if (QApplication::activeWindow() != &dialog)
            QApplication::setActiveWindow(&dialog);
        // Every check on the dialog happens here, inside the modal loop; after exec() returns the
        // dialog is hidden and focus checks would no longer mean anything.
        act(dialog);
        if (dialog.isVisible()) {
            run.stayedOpen = true;
            // 42 is neither 1 nor 2, the results the closing tests expect, so an action that fails
            // to close the dialog shows up both in stayedOpen and as a wrong result.
            dialog.done(42);
        }
    });
    run.result = dialog.exec();
    // Each run also checks that the dialog's own ModalResult agrees with exec()'s return value,
    // whichever way it was closed.
    EXPECT_EQ(run.result, dialog.ModalResult());
    return run;
}

// Each test gets a fresh table holding one record, positioned on its first row, with the dialog
// bound to that table's source. data is declared before dialog, so it is constructed first and
// &data.source is valid when the dialog's constructor receives it.
class DetailsDialog : public ::testing::Test {
protected:
    // The single record gives title "Alpha", hours 7.26 (shown as "7.3"), two lists and notes
    // "first"; the later tests read these values back.
    DetailsDialog() : data({{2, "Alpha", 7.26, 2, 3, "first"}}), dialog(&data.source) { data.table.first(); }

    ProjectTable data;
    TfrmEdit dialog;
};

// geometry() is relative to each widget's parent, so the expected rectangles below are in their
// container's coordinates rather than the dialog's; this is why the buttons sit at y 9 and 10.
QRect geometryIn(QWidget* w) { return w->geometry(); }

} // namespace

TEST_F(DetailsDialog, WindowAsStored)
{
    EXPECT_EQ(dialog.windowTitle(), "Project Details");
    // Equal minimum and maximum sizes make the window fixed at 360 by 360.
    EXPECT_EQ(dialog.minimumSize(), QSize(360, 360));
    EXPECT_EQ(dialog.maximumSize(), QSize(360, 360));
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dialog.font().family(), "Arial");
    EXPECT_EQ(dialog.font().pixelSize(), 13);

    // The caption is compared as UTF-8 bytes against a byte literal, so the check does not depend
    // on how the compiler decodes non-ASCII text in the source.
    EXPECT_EQ(dialog.BitBtn1->text().toUtf8(), QByteArray("&\xD0\x9E\xD0\x9A"));
    EXPECT_TRUE(dialog.BitBtn1->isDefault());
    EXPECT_EQ(dialog.BitBtn2->text(), "Cancel");
    EXPECT_EQ(dialog.DBRadioGroup1->title(), " Priority ");
    ASSERT_EQ(dialog.DBRadioGroup1->buttonCount(), 3);
    EXPECT_EQ(dialog.DBRadioGroup1->button(0)->text(), "High");
    EXPECT_EQ(dialog.DBRadioGroup1->button(1)->text(), "Medium");
    EXPECT_EQ(dialog.DBRadioGroup1->button(2)->text(), "Low");
    EXPECT_EQ(dialog.edTitle->maxLength(), 100);
    // Both lists must be non-editable and hold exactly three items; only the first and last texts
    // are checked.
    for (DBComboBox* list : {dialog.DBComboBox1, dialog.DBComboBox2}) {
        EXPECT_FALSE(list->isEditable());
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0), "1");
        EXPECT_EQ(list->itemText(2), "3");
    }
    EXPECT_EQ(dialog.Label1->text(), "Title");
    EXPECT_EQ(dialog.Label2->text(), "Level of Effort (hours per period)");
    EXPECT_EQ(dialog.Label3->text(), "Complexity Factor");
    EXPECT_EQ(dialog.Label4->text(), "Stress Level");
    EXPECT_EQ(dialog.Label5->text(), "Notes");
}

TEST_F(DetailsDialog, ControlsAtTheirPositions)
{
    // Each entry is a widget and its expected rectangle as x, y, width, height.
    const std::vector<std::pair<QWidget*, QRect>> places{
        {dialog.Panel2, {0, 0, 360, 310}},         {dialog.Panel1, {0, 310, 360, 50}},
        {dialog.DBRadioGroup1, {8, 8, 328, 56}},   {dialog.edTitle, {10, 96, 326, 22}},
        {dialog.DBEdit2, {216, 128, 120, 22}},     {dialog.DBComboBox1, {216, 161, 120, 20}},
        {dialog.DBComboBox2, {216, 195, 120, 20}}, {dialog.DBMemo1, {9, 230, 327, 64}},
        {dialog.BitBtn1, {178, 9, 75, 30}},        {dialog.BitBtn2, {261, 10, 75, 30}},
        {dialog.Label1, {9, 76, 25, 16}},          {dialog.Label5, {10, 210, 35, 16}},
    };
    for (const auto& [widget, place] : places)
        EXPECT_EQ(geometryIn(widget), place) << widget->objectName().toStdString();
    // Right-aligned labels keep their right edge next to their control.
    EXPECT_EQ(dialog.Label2->geometry().right(), 17 + 188 - 1);
    EXPECT_EQ(dialog.Label3->geometry().right(), 103 + 106 - 1);
    EXPECT_EQ(dialog.Label4->geometry().right(), 136 + 73 - 1);
}

TEST_F(DetailsDialog, TabVisitsTheControlsInTheirOrder)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Tabbing starts from the title, so the dialog must give it the initial focus on show; the
    // streamed text names the widget that has it instead.
    ASSERT_EQ(QApplication::focusWidget(), dialog.edTitle) << QApplication::focusWidget()->metaObject()->className() << " " << QApplication::focusWidget()->objectName().toStdString();
    // The expected chain ends back on edTitle, so the last step also checks the wrap from BitBtn2.
    // The priority group is entered at button(1), the button that is checked for this record.
    const std::vector<QWidget*> expected{dialog.DBEdit2, dialog.DBComboBox1, dialog.DBRadioGroup1->button(1),
                                         dialog.DBComboBox2, dialog.DBMemo1, dialog.BitBtn1, dialog.BitBtn2,
                                         dialog.edTitle};
    for (QWidget* next : expected) {
        // The key goes to whatever holds the focus now, so each step follows the real focus chain
        // rather than the expected one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, next) << "expected " << next->metaObject()->className() << " "
                                 << next->objectName().toStdString() << ", got "
                                 << (focused ? focused->metaObject()->className() : "none");
    }
    dialog.hide();
}

TEST_F(DetailsDialog, NewRecordShowsTheDefaultsWithFocusOnTheTitle)
{
    // append() puts the table in insert state before the show, so the dialog must display the new
    // record's defaults.
    data.table.append();
    runModal(dialog, [](TfrmEdit& d) {
        EXPECT_EQ(QApplication::focusWidget(), d.edTitle);
        EXPECT_EQ(d.DBRadioGroup1->checkedIndex(), 0);
        EXPECT_EQ(d.edTitle->text(), "");
        EXPECT_EQ(d.DBEdit2->text(), "8.0");
        EXPECT_EQ(d.DBComboBox1->currentText(), "1");
        EXPECT_EQ(d.DBComboBox2->currentText(), "1");
        EXPECT_EQ(d.DBMemo1->toPlainText(), "");
    });
    // runModal closed this dialog through done(42), not OK or Cancel, and the insert is still open
    // afterwards.
    EXPECT_EQ(data.table.state(), DataSetState::dsInsert);
}

TEST_F(DetailsDialog, FocusGoesToTheTitleAtEveryShow)
{
    // The first show moves the focus to the notes. The second show must put it back on the title,
    // so the focus is not remembered between shows.
    runModal(dialog, [](TfrmEdit& d) {
        d.DBMemo1->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), d.DBMemo1);
    });
    runModal(dialog, [](TfrmEdit& d) { EXPECT_EQ(QApplication::focusWidget(), d.edTitle); });
}

TEST_F(DetailsDialog, CentredOnTheScreen)
{
    runModal(dialog, [](TfrmEdit& d) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of slack is allowed on each axis because the integer centres of the two
        // rectangles can differ by rounding.
        EXPECT_LE(std::abs(d.geometry().center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(d.geometry().center().y() - area.center().y()), 1);
    });
}

TEST_F(DetailsDialog, EveryWayOfClosingGivesItsModalResult)
{
    // In Panel2's coordinates, (200, 80) lies below the priority group (which ends at y 64), above
    // the title box (which starts at y 96) and right of Label1 (x 9 to 33), so the double-click
    // hits the bare panel.
    const QPoint panelBackground(200, 80);
    // Each case has a name, an action and the expected result: 1 for the accepting ways, 2 for
    // Cancel, Escape and the close box.
    const std::vector<std::tuple<const char*, std::function<void(TfrmEdit&)>, int>> cases{
        {"OK button", [](TfrmEdit& d) { QTest::mouseClick(d.BitBtn1, Qt::LeftButton); }, 1},
        {"Return in title", [](TfrmEdit& d) { QTest::keyClick(d.edTitle, Qt::Key_Return); }, 1},
        {"Enter in hours", [](TfrmEdit& d) { QTest::keyClick(d.DBEdit2, Qt::Key_Enter, Qt::KeypadModifier); }, 1},
        {"Return in list", [](TfrmEdit& d) { QTest::keyClick(d.DBComboBox2, Qt::Key_Return); }, 1},
        {"Return in priority", [](TfrmEdit& d) { QTest::keyClick(d.DBRadioGroup1->button(1), Qt::Key_Return); }, 1},
        {"double-click on the background",
         [panelBackground](TfrmEdit& d) { QTest::mouseDClick(d.Panel2, Qt::LeftButton, {}, panelBackground); }, 1},
        {"double-click on a label", [](TfrmEdit& d) { QTest::mouseDClick(d.Label3, Qt::LeftButton); }, 1},
        {"Cancel button", [](TfrmEdit& d) { QTest::mouseClick(d.BitBtn2, Qt::LeftButton); }, 2},
        {"Escape in notes", [](TfrmEdit& d) { QTest::keyClick(d.DBMemo1, Qt::Key_Escape); }, 2},
        {"Escape in list", [](TfrmEdit& d) { QTest::keyClick(d.DBComboBox1, Qt::Key_Escape); }, 2},
        {"Escape in priority", [](TfrmEdit& d) { QTest::keyClick(d.DBRadioGroup1->button(1), Qt::Key_Escape); }, 2},
        {"Escape on a button", [](TfrmEdit& d) { QTest::keyClick(d.BitBtn1, Qt::Key_Escape); }, 2},
        {"close box", [](TfrmEdit& d) { d.close(); }, 2},
    };
    // Every case reuses the same dialog and record. None of them changes a value, so the table
    // must still be browsing after all thirteen.
    for (const auto& [name, act, expected] : cases) {
        SCOPED_TRACE(name);
        const ModalRun run = runModal(dialog, act);
        EXPECT_FALSE(run.stayedOpen);
        EXPECT_EQ(run.result, expected);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(data.table.state(), DataSetState::dsBrowse); // nothing was changed
}

TEST_F(DetailsDialog, KeysThatTheControlUsesLeaveTheDialogOpen)
{
    // In each case the control uses the key or click itself, so the dialog must not close;
    // runModal then closes it with 42. The priority-group click is in the group's own coordinates.
    const std::vector<std::pair<const char*, std::function<void(TfrmEdit&)>>> cases{
        {"Return with Ctrl", [](TfrmEdit& d) { QTest::keyClick(d.edTitle, Qt::Key_Return, Qt::ControlModifier); }},
        {"Escape with Shift in list", [](TfrmEdit& d) { QTest::keyClick(d.DBComboBox1, Qt::Key_Escape, Qt::ShiftModifier); }},
        {"double-click in the priority group",
         [](TfrmEdit& d) { QTest::mouseDClick(d.DBRadioGroup1, Qt::LeftButton, {}, QPoint(320, 5)); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(runModal(dialog, act).stayedOpen);
    }
}

TEST_F(DetailsDialog, EscapeInTitleAndHoursRestoresTheValueAndStaysOpen)
{
    // Escape in these two edits reverts the typed "99" to the text they showed before and selects
    // it all, instead of closing the dialog.
    for (DBEdit* box : {dialog.edTitle, dialog.DBEdit2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // This is the text the box shows before typing: "Alpha" for the title and "7.3" for the
        // hours.
        const QString stored = box->text();
        const ModalRun run = runModal(dialog, [box, stored](TfrmEdit&) {
            box->setFocus();
            QTest::keyClicks(box, "99");
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_EQ(box->text(), stored);
            EXPECT_EQ(box->selectedText(), stored);
        });
        EXPECT_TRUE(run.stayedOpen);
        // The typing may have started an edit on the record. cancel() drops it, so the next box
        // starts from the stored record.
        data.table.cancel();
    }
}

TEST_F(DetailsDialog, ReturnInNotesStartsANewLine)
{
    const ModalRun run = runModal(dialog, [](TfrmEdit& d) {
        d.DBMemo1->setFocus();
        // The cursor is moved to the end first, so the new line is added after "first" rather than
        // before it.
        d.DBMemo1->moveCursor(QTextCursor::End);
        QTest::keyClick(d.DBMemo1, Qt::Key_Return);
        QTest::keyClicks(d.DBMemo1, "second");
        EXPECT_EQ(d.DBMemo1->toPlainText(), "first\nsecond");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(run.result, 1);
    // OK leaves the record in edit state rather than posting it, so the test posts the record
    // itself before reading the stored notes.
    ASSERT_EQ(data.table.state(), DataSetState::dsEdit);
    data.table.post();
    EXPECT_EQ(data.stored()[0].notes, "first\nsecond");
}

TEST_F(DetailsDialog, OnlyTheTitleChangedKeepsTheHoursDecimals)
{
    // The hours box shows 7.26 rounded to "7.3". Because only the title is changed, posting must
    // keep the stored "7.26" rather than writing back the rounded display.
    const ModalRun run = runModal(dialog, [](TfrmEdit& d) {
        EXPECT_EQ(d.DBEdit2->text(), "7.3");
        QTest::keyClick(d.edTitle, Qt::Key_End);
        QTest::keyClicks(d.edTitle, " v2");
        QTest::keyClick(d.edTitle, Qt::Key_Return);
    });
    EXPECT_EQ(run.result, 1);
    data.table.post();
    EXPECT_EQ(data.stored()[0], (StoredRow{2, "Alpha v2", "7.26", 2, 3, "first"}));
}

TEST_F(DetailsDialog, OkWithoutAChangeLeavesTheTableBrowsing)
{
    // OK with nothing typed starts no edit, so the table stays browsing.
    EXPECT_EQ(runModal(dialog, [](TfrmEdit& d) { QTest::mouseClick(d.BitBtn1, Qt::LeftButton); }).result, 1);
    EXPECT_EQ(data.table.state(), DataSetState::dsBrowse);
}

TEST_F(DetailsDialog, TitleTakesAtMostHundredCharacters)
{
    runModal(dialog, [](TfrmEdit& d) {
        // selectAll() makes the typing replace "Alpha". Of the 120 characters typed, maxLength
        // keeps only 100, and exactly those 100 are posted.
        d.edTitle->selectAll();
        QTest::keyClicks(d.edTitle, QString(120, QLatin1Char('t')));
        EXPECT_EQ(d.edTitle->text().size(), 100);
    });
    data.table.post();
    EXPECT_EQ(data.stored()[0].title, QString(100, QLatin1Char('t')));
}
