// The preview and designer windows: their size on the screen, their toolbars, their
// file names and the captions of KReport's dialogs.
#include "report/report.h"
#include "report/report_designer.h"
#include "report/report_page_view.h"
#include "report/report_preview.h"

#include "common/test_support.h"
#include "report/report_fixtures.h"
#include "ui/test_commands_support.h"

#include <KPropertyEditorView>
#include <KReportDesigner>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QScrollArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

// The primary screen's area minus the space reserved by panels and docks; every window must fit
// inside it.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Each test gets a temporary folder and a report built without a picture drawer.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A report with one page, prepared and ready for the preview.
    void prepareOnePage()
    {
        const QString path = dir.filePath("default.lrf");
        // The label goes in the header and the TITLE field in the detail. Below, the field gets
        // one row, "Alpha", so the report is one page.
        ASSERT_TRUE(testing_support::writeFileBytes(path, makeTemplate(labelItem("l", "Portfolio", 0, 0, 200),
                                                                       fieldItem("f", "TITLE", 0, 0, 200), {})));
        report.loadTemplate(path);
        report.prepare(std::make_unique<VectorSource>(QStringList{"TITLE"}, QVector<QVariantList>{{"Alpha"}}));
        ASSERT_EQ(report.preparedPageCount(), 1);
    }

    // A template on a small page (A6) with one small section.
    QString smallTemplate()
    {
        const QString path = dir.filePath("small.lrf");
        QByteArray bytes = makeTemplate({}, labelItem("l", "x", 0, 0, 40), {}, 10.0);
        // This relies on makeTemplate writing the page size exactly as report:page-size="A4"; if
        // the text differs, nothing is replaced and the page stays A4.
        bytes.replace("report:page-size=\"A4\"", "report:page-size=\"A6\"");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that
        // return void.
        EXPECT_TRUE(testing_support::writeFileBytes(path, bytes));
        return path;
    }

    QTemporaryDir dir;
    PortfolioReport report;
};

// True only when the action has a toolbar button that is visible and lies wholly inside the
// toolbar's rectangle. A button moved into the overflow menu, or cut off at the edge, fails.
bool shownOnToolBar(QToolBar& toolbar, QAction* action)
{
    QWidget* button = toolbar.widgetForAction(action);
    return button && button->isVisible() && toolbar.rect().contains(button->geometry());
}

} // namespace

TEST_F(ReportWindows, PreviewFitsTheScreensAvailableAreaWithPrintAndSaveShown)
{
    prepareOnePage();
    bool shown = false;
    // This callback runs on the preview dialog while showPreview is running. `shown` proves it
    // ran, because a failed ASSERT inside the lambda only leaves the lambda.
    answerPreviews(report, [&](ReportPreviewDialog& preview) {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        shown = true;
        EXPECT_TRUE(availableArea().contains(preview.frameGeometry()))
            << preview.frameGeometry().width() << "x" << preview.frameGeometry().height();
        EXPECT_EQ(preview.windowTitle(), "Print Preview");
        ASSERT_NE(preview.printAction(), nullptr);
        EXPECT_EQ(preview.printAction()->text(), "Print");
        EXPECT_TRUE(shownOnToolBar(*preview.toolBar(), preview.printAction()));
        EXPECT_TRUE(shownOnToolBar(*preview.toolBar(), preview.saveAsPdfAction()));
        preview.close();
    });
    report.showPreview(nullptr);
    EXPECT_TRUE(shown);
}

// Runs only as a child of the next test, at the resolution that test chose.
TEST(PreviewAtResolution, PrintAndSaveStayOnTheToolBar)
{
    // Without the child flag the test is skipped, so the ordinary run does not repeat it at the
    // default resolution.
    if (!isResolutionChild())
        GTEST_SKIP() << "runs in a child process at another resolution";
    // QT_FONT_DPI, set for the child, must have become the screen's logical dots per inch;
    // otherwise the checks below say nothing about resolution.
    EXPECT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), qEnvironmentVariable("QT_FONT_DPI").toDouble());
    QTemporaryDir dir;
    PortfolioReport report;
    const QString path = dir.filePath("default.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(path, makeTemplate({}, labelItem("l", "x", 0, 0, 100), {})));
    report.loadTemplate(path);
    // No data source: the template holds only a label, which needs no fields.
    report.prepare(nullptr);
    bool shown = false;
    answerPreviews(report, [&](ReportPreviewDialog& preview) {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        shown = true;
        EXPECT_TRUE(availableArea().contains(preview.frameGeometry()));
        EXPECT_TRUE(shownOnToolBar(*preview.toolBar(), preview.printAction()));
        EXPECT_TRUE(shownOnToolBar(*preview.toolBar(), preview.saveAsPdfAction()));
        preview.close();
    });
    report.showPreview(nullptr);
    EXPECT_TRUE(shown);
}

TEST(ReportWindowsAtResolutions, PreviewKeepsPrintAndSaveOnTheToolBar)
{
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        // Each run starts a child process filtered to PreviewAtResolution at the given dots per
        // inch. The child's output is printed when it fails.
        const ChildResult child = runAtResolution(QStringLiteral("PreviewAtResolution.*"), dpi);
        EXPECT_TRUE(child.passed()) << child.output.toStdString();
    }
}

TEST_F(ReportWindows, SaveAsPdfWithoutExtensionWritesAPdfFile)
{
    prepareOnePage();
    answerPreviews(report, [&](ReportPreviewDialog& preview) {
        // Through the file dialog, three times, as a person types.
        for (const char* name : {"asked", "typed", "typed again"}) {
            SCOPED_TRACE(name);
            // Prepares an answer for the next file dialog. It records that the dialog appeared,
            // what its name field held when shown (which must be empty, not the previous name),
            // and whether the dialog stayed open after typing.
            const auto answer = commands_testing::typeIntoNextFileDialog(dir.path(), QString::fromUtf8(name));
            preview.saveAsPdfAction()->trigger();
            ASSERT_TRUE(answer->seen);
            EXPECT_FALSE(answer->stayedOpen);
            EXPECT_EQ(answer->nameAtShow, "");
        }
        // A name that has the extension keeps it as it is.
        preview.saveAsPdf(dir.filePath("Upper.PDF"));
    });
    report.showPreview(nullptr);
    // Each name typed without an extension gets ".pdf". "Upper.PDF" already has the extension in
    // capitals and is kept as it is, so neither "asked" nor "Upper.PDF.pdf" may exist.
    for (const char* file : {"asked.pdf", "typed.pdf", "typed again.pdf", "Upper.PDF"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(pdfPageCount(dir.filePath(file)), 1);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("asked")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Upper.PDF.pdf")));
}

TEST_F(ReportWindows, SaveAsPdfIntoAFolderThatCannotTakeItSaysWhy)
{
    prepareOnePage();
    answerPreviews(report, [&](ReportPreviewDialog& preview) {
        // The folder does not exist, so creating the file fails. The message quotes the path with
        // ".pdf" added, followed by the reason.
        const QString path = dir.filePath("missing folder/report");
        std::string message;
        try {
            preview.saveAsPdf(path);
        } catch (const std::exception& e) {
            message = e.what();
        }
        EXPECT_EQ(message, QStringLiteral("Unable to create file \"%1.pdf\": No such file or directory").arg(path).toStdString());
    });
    report.showPreview(nullptr);
}

// A long report opens with only the pages in sight drawn; the others are drawn as
// they come into sight.
TEST_F(ReportWindows, PreviewDrawsThePagesAsTheyAreViewed)
{
    QVector<QVariantList> rows;
    // 3000 rows of one detail line each make more than 50 pages, enough that drawing them all at
    // once would show in the counts.
    for (int i = 0; i < 3000; ++i)
        rows.append({QStringLiteral("Row %1").arg(i + 1)});
    const QString path = dir.filePath("long.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(path, makeTemplate({}, fieldItem("t", "TITLE", 0, 0, 200), {}, 16.0)));
    report.loadTemplate(path);
    report.prepare(std::make_unique<VectorSource>(QStringList{"TITLE"}, rows));
    const int pages = report.preparedPageCount();
    ASSERT_GT(pages, 50);
    bool shown = false;
    answerPreviews(report, [&](ReportPreviewDialog& preview) {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        // Lets the pending paint events run, so the first page is drawn before counting.
        QCoreApplication::processEvents();
        shown = true;
        ReportPageView* view = preview.pageView();
        EXPECT_EQ(view->pageCount(), pages);
        EXPECT_GE(view->drawnPages(), 1);
        // The first view shows one page, or two when the top of the second is already in sight.
        EXPECT_LE(view->drawnPages(), 2) << "the preview drew pages out of sight";
        auto* pageBox = preview.findChild<QSpinBox*>(QStringLiteral("pageNumberBox"));
        ASSERT_NE(pageBox, nullptr);
        EXPECT_EQ(pageBox->value(), 1);
        EXPECT_EQ(pageBox->maximum(), pages);

        const int before = view->drawnPages();
        // The last-page action moves the view to page pages - 1, which is zero-based; the page box
        // shows it one-based, as pages. Only the one or two pages that newly come into sight are
        // drawn.
        preview.findChild<QAction*>(QStringLiteral("lastPageAction"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(view->currentPage(), pages - 1);
        EXPECT_EQ(pageBox->value(), pages);
        EXPECT_GE(view->drawnPages(), before + 1);
        EXPECT_LE(view->drawnPages(), before + 2);
        // The drawn page shows something: the rows' text in black on the white page.
        const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Counts pixels with a gray level below 60 out of 255. More than 50 of them mean text was
        // drawn, since an undrawn page stays white.
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 60 ? 1 : 0;
        EXPECT_GT(dark, 50);

        // A page typed into the page box comes into sight.
        pageBox->setValue(pages / 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->currentPage(), pages / 2 - 1);
        EXPECT_LE(view->drawnPages(), before + 4);
        preview.close();
    });
    report.showPreview(nullptr);
    EXPECT_TRUE(shown);
}

// Save as PDF starts in the folder the preview was given (the portfolio's), not in
// the process's working folder.
TEST_F(ReportWindows, SaveAsPdfStartsInThePortfoliosFolder)
{
    prepareOnePage();
    const QString portfolioFolder = dir.filePath("portfolios");
    ASSERT_TRUE(QDir().mkpath(portfolioFolder));
    // The check means something only when the working folder differs from the portfolio folder.
    ASSERT_NE(QDir::currentPath(), portfolioFolder);
    QString startedIn;
    answerPreviews(report, [&](ReportPreviewDialog& preview) {
        EXPECT_EQ(preview.pdfFolder(), portfolioFolder);
        // The dialog is rejected at once, so only its starting folder is read and no file is
        // written.
        commands_testing::whenNextFileDialogShows([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        });
        preview.saveAsPdfAction()->trigger();
    });
    // The second argument is the folder handed to the preview, which pdfFolder reports.
    report.showPreview(nullptr, portfolioFolder);
    EXPECT_EQ(startedIn, portfolioFolder);
}

TEST(PdfExtension, IsAddedOnlyWhenMissing)
{
    EXPECT_EQ(withPdfExtension("/tmp/report"), "/tmp/report.pdf");
    // ".v2" is not taken as a PDF extension, so ".pdf" is added after it. ".pdf" in any letter
    // case is kept, and an empty name stays empty.
    EXPECT_EQ(withPdfExtension("/tmp/report.v2"), "/tmp/report.v2.pdf");
    EXPECT_EQ(withPdfExtension("/tmp/report.pdf"), "/tmp/report.pdf");
    EXPECT_EQ(withPdfExtension("/tmp/report.Pdf"), "/tmp/report.Pdf");
    EXPECT_EQ(withPdfExtension(""), "");
}

TEST_F(ReportWindows, DesignerOnASmallTemplateFitsTheScreenAndGivesCanvasAndEditorRoom)
{
    report.loadTemplate(smallTemplate());
    bool shown = false;
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        shown = true;
        EXPECT_TRUE(availableArea().contains(window.frameGeometry()))
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
        // Width is measured in average characters of the window's font, so the check holds at any
        // font size. The editor gets at least 28 characters, and the canvas is wider still.
        const int character = QFontMetrics(window.font()).averageCharWidth();
        const QWidget* canvas = window.canvasArea();
        const QWidget* editor = window.propertyEditor();
        EXPECT_GE(editor->width(), 28 * character);
        EXPECT_GT(canvas->width(), editor->width());
        // The designer widget sits inside the canvas area.
        EXPECT_TRUE(window.canvasArea()->isAncestorOf(window.designer()));
        // Canvas and editor take the window's height but for the toolbars and buttons.
        EXPECT_GE(canvas->height(), window.height() / 2);
        // Equal heights show the editor and canvas side by side in one band.
        EXPECT_EQ(editor->height(), canvas->height());
    });
    report.openDesigner(nullptr, nullptr);
    EXPECT_TRUE(shown);
}

TEST_F(ReportWindows, DesignerDialogsAreCaptionedByWhatTheyAre)
{
    report.loadTemplate(smallTemplate());
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QAction* sections = nullptr;
        // The sections action is found by its object name among the edit toolbar's actions.
        for (QAction* action : window.editToolBar()->actions()) {
            if (action->objectName() == "section_edit")
                sections = action;
        }
        ASSERT_NE(sections, nullptr);
        QString caption = QStringLiteral("not shown");
        // trigger() opens a modal dialog and blocks in that dialog's event loop. A zero-delay
        // timer queued beforehand runs inside that loop: it reads the active modal widget's
        // caption and closes it, which lets trigger() return.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            dialog->close();
        });
        sections->trigger();
        EXPECT_EQ(caption, "Report Sections");

        // Any other of KReport's dialogs without a title is the designer's.
        QMessageBox untitled(QMessageBox::Warning, QString(), QStringLiteral("Something"), QMessageBox::Ok, &window);
        QTimer::singleShot(0, [&] {
            caption = untitled.windowTitle();
            untitled.accept();
        });
        untitled.exec();
        EXPECT_EQ(caption, "Report Designer");
    });
    report.openDesigner(nullptr, nullptr);

    // Outside the designer, titles are left alone.
    QMessageBox after(QMessageBox::Warning, QString(), QStringLiteral("Something"), QMessageBox::Ok);
    QString caption = QStringLiteral("not shown");
    QTimer::singleShot(0, [&] {
        caption = after.windowTitle();
        after.accept();
    });
    after.exec();
    EXPECT_EQ(caption, "");
}
