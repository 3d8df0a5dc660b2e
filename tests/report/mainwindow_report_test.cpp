// File, "Print" and Options, "Print Form Properties" of the main window.
#include "ui/test_startup_support.h"

#include "data/project_table.h"
#include "plan/project_texts.h"
#include "report/picture_resolution.h"
#include "report/plate_picture.h"
#include "report/report.h"
#include "report/report_designer.h"
#include "report/report_preview.h"
#include "report/report_template.h"
#include "common/child_process.h"
#include "report/report_fixtures.h"
#include "session/termination_requests.h"

#include <KReportDesigner>
#include <KReportRenderObjects>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;
using report_fixtures::answerDesigners;
using report_fixtures::answerPreviews;

namespace {

class PrintCommand : public StartupTest {
protected:
    MainWindow& startWithProjects()
    {
        writeDefaultPortfolio({{3, "Low one", 4}, {1, "High one", 8}, {2, "Medium one", 6}, {1, "High two", 2},
                               {2, "Medium two", 10}});
        MainWindow& window = start();
        answerPreviews(report(), [this](ReportPreviewDialog&) { ++previews; });
        answerDesigners(report(), [this](ReportDesignerWindow& w) {
            ++designers;
            if (onDesigner)
                onDesigner(w);
        });
        return window;
    }

    PortfolioReport& report() { return mainWindow->report(); }

    // A pointer move over the screen's plate, as the desktop delivers it.
    static void moveOnPlate(MainWindow& window, QPoint at)
    {
        PlateView* view = findByRole(window, role::plate);
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }

    // The first plate of the prepared pages, as drawn: in pixels of the pictures'
    // own resolution.
    QImage firstPlate()
    {
        const ORODocument* doc = report().preparedDocument();
        for (int i = 0; doc && i < doc->page(0)->primitiveCount(); ++i) {
            auto* picture = dynamic_cast<OROPicture*>(const_cast<OROPage*>(doc->page(0))->primitive(i));
            if (!picture)
                continue;
            // The plate's canvas: the object's size in pixels at 96 per inch.
            return pictureAsDrawn(*picture, kreportPixelsPerInch());
        }
        return QImage();
    }

    int previews = 0;
    int designers = 0;
    std::function<void(ReportDesignerWindow&)> onDesigner;
};

} // namespace

TEST_F(PrintCommand, PreparesTheShippedTemplateOverTheTableAndShowsThePreview)
{
    copyDefault("default.lrf");
    MainWindow& window = startWithProjects();
    window.portfolio().table().setCurrentRow(0);
    window.printPortfolio();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(report().fileName(), path("default.lrf"));
    ASSERT_EQ(report().preparedPageCount(), 1);
    // The walk leaves the table on its last record.
    EXPECT_EQ(window.portfolio().table().currentRow(), 4);
    EXPECT_EQ(window.portfolio().table().currentRecord().text(ProjectColumn::Title), "Medium two");

    // The plate was drawn by the window's own drawing at the picture's size: the
    // first strip, High, lies at the top of the plate centred in the picture.
    const QImage plate = firstPlate();
    ASSERT_FALSE(plate.isNull());
    const plate::PlateGeometry g =
        plate::computePlate(plate.size(), window.portfolio().projects(), window.portfolio().figures());
    ASSERT_FALSE(g.strips.empty());
    EXPECT_EQ(g.strips.front().rect.left, (plate.width() - 400) / 2);
    const plate::StripRect first = g.strips.front().rect;
    EXPECT_EQ(QColor(plate.pixel(first.left + 20, first.top + 5)), QColor(0, 0, 255));
    // The plate's own order.
    EXPECT_EQ(projectTitle(window.portfolio().table(), window.portfolio().projects()->front()), "High one");
}

// Print's preview saves PDFs where the portfolio is, as the portfolio dialogs do,
// whatever folder the program was started from.
TEST_F(PrintCommand, PreviewSavesPdfIntoThePortfoliosFolder)
{
    copyDefault("default.lrf");
    MainWindow& window = startWithProjects();
    ASSERT_NE(QDir::currentPath() + "/", folder);
    QString pdfFolder;
    answerPreviews(report(), [&](ReportPreviewDialog& preview) { pdfFolder = preview.pdfFolder(); });
    window.printPortfolio();
    EXPECT_EQ(pdfFolder + "/", folder);
}

TEST_F(PrintCommand, PointerMovedAfterAPrintIsTestedAgainstTheScreensPlate)
{
    copyDefault("default.lrf");
    MainWindow& window = startWithProjects();
    window.printPortfolio();
    ASSERT_EQ(previews, 1);
    // The report pictures left nothing behind: the first move marks the strip that
    // the screen shows under the pointer.
    PlateView* view = findByRole(window, role::plate);
    const plate::StripRect high = view->shownGeometry().strips.at(0).rect;
    moveOnPlate(window, QPoint((high.left + high.right) / 2, (high.top + high.bottom) / 2));
    EXPECT_EQ(view->hoveredStrips(), plate::HoveredStrips{0});
}

TEST_F(PrintCommand, HoveredProjectHasTheThickOutlineInTheReportPictures)
{
    copyDefault("default.lrf");
    MainWindow& window = startWithProjects();
    // Silver outline pixels down one column of the first strip, away from the frame
    // and the label: the 3-pixel outline of the hovered strip gives more of them.
    auto outlinePixels = [&](bool hovered) {
        // The pointer over the first strip of the screen's plate, or off the strips.
        const plate::StripRect onScreen = findByRole(window, role::plate)->shownGeometry().strips.at(0).rect;
        moveOnPlate(window, hovered ? QPoint(onScreen.left + 10, onScreen.top + 10) : QPoint(2, 2));
        window.printPortfolio();
        const QImage plate = firstPlate();
        const plate::StripRect r =
            plate::computePlate(plate.size(), window.portfolio().projects(), window.portfolio().figures()).strips.at(0).rect;
        int silver = 0;
        for (int y = r.top - 3; y <= r.bottom + 3; ++y)
            silver += QColor(plate.pixel(r.left + 30, y)) == QColor(192, 192, 192) ? 1 : 0;
        return silver;
    };
    const int plain = outlinePixels(false);
    const int hovered = outlinePixels(true);
    EXPECT_GT(plain, 0);
    EXPECT_GT(hovered, plain);
}

TEST_F(PrintCommand, MissingTemplateShowsNothing)
{
    MainWindow& window = startWithProjects();
    window.printPortfolio();
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintCommand, BadTemplatesEndTheCommandsWithTheirMessage)
{
    MainWindow& window = startWithProjects();
    writeFile("default.lrf", "<?xml version=\"1.0\"?><report/>");
    try {
        window.printPortfolio();
        ADD_FAILURE() << "no error";
    } catch (const ReportTemplateError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Report template \"%1\": XML file has wrong root element name").arg(path("default.lrf")));
    }
    writeFile("default.lrf", "<report:content>\n<report:body>");
    try {
        window.designReport();
        ADD_FAILURE() << "no error";
    } catch (const ReportTemplateError& e) {
        // The parser's words, behind the name of the file they are about.
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(QStringLiteral("Report template \"%1\": ").arg(path("default.lrf"))))
            << message.toStdString();
        EXPECT_TRUE(message.contains("(line 2, column")) << message.toStdString();
    }
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(designers, 0);
}

TEST_F(PrintCommand, DesignerOpensBlankSavesTheTemplateAndTheNextPrintUsesIt)
{
    MainWindow& window = startWithProjects();
    window.portfolio().table().setCurrentRow(1);
    onDesigner = [&](ReportDesignerWindow& designer) {
        EXPECT_EQ(designer.path(), path("default.lrf"));
        EXPECT_NE(designer.designer()->detailSection(), nullptr);
        QStringList offered = designer.designer()->fieldNames();
        EXPECT_TRUE(offered.contains("PRIORITY_NAME"));
        EXPECT_TRUE(offered.contains("HOURS"));
        designer.save();
    };
    window.designReport();
    EXPECT_EQ(designers, 1);
    EXPECT_EQ(window.portfolio().table().currentRow(), 1) << "the designer does not walk the table";
    ASSERT_FALSE(readFile("default.lrf").isEmpty());

    window.printPortfolio();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(report().preparedPageCount(), 1);
}

// A termination request while Print runs a script that opens its message box without
// end: the program saves and ends, as the program entry wires it. Runs as a child
// process, to which the next test sends a real signal.
class PrintChild : public PrintCommand {};

TEST_F(PrintChild, ScriptOpensBoxesWithoutEnd)
{
    if (qEnvironmentVariable("QUILLON_PRINT_CHILD") != QLatin1String("1"))
        GTEST_SKIP() << "runs as a child of PrintCommand.TerminationRequestEndsAPrintWhoseScriptOpensBoxes";
    writeFile("default.lrf",
              report_fixtures::makeTemplate(
                  {}, report_fixtures::fieldItem("boxes", "=(function () { while (true) { debug.message('Quillon', "
                                                          "'again'); } })()",
                                                 0, 0, 100),
                  {}));
    MainWindow& window = startWithProjects();
    TerminationRequests requests;
    QObject::connect(&requests, &TerminationRequests::requested, &window, &QWidget::close);
    QObject::connect(&window, &MainWindow::closedForGood, [] {
        std::puts("closed for good");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    QTimer boxes;
    bool said = false;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!said && box && !qobject_cast<QMessageBox*>(box)) {
            said = true;
            testing_support::sayChildReady();
        }
    });
    boxes.start(20);
    try {
        window.printPortfolio();
    } catch (const std::exception& e) {
        std::printf("print ended: %s\n", e.what());
    }
}

TEST_F(PrintCommand, TerminationRequestEndsAPrintWhoseScriptOpensBoxes)
{
    QProcess child;
    QByteArray output =
        testing_support::startChildTest(child, "QUILLON_PRINT_CHILD", QStringLiteral("1"), QStringLiteral("PrintChild.*"));
    ASSERT_TRUE(output.contains("child ready")) << output.toStdString();

    QElapsedTimer clock;
    clock.start();
    child.terminate(); // SIGTERM
    const bool ended = child.waitForFinished(30000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    output += child.readAll();
    ASSERT_TRUE(ended) << "the request left the process running";
    // The window closed as its close box does (which saves the portfolio), and the
    // print ended well within the termination's grace.
    EXPECT_TRUE(output.contains("closed for good")) << output.toStdString();
    EXPECT_LT(clock.elapsed(), 9000);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
}
