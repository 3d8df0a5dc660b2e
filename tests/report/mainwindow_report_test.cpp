// File, "Print" and Options, "Print Form Properties" of the main window.
#include "ui/test_startup_support.h"

#include "report/plate_picture.h"
#include "report/report.h"
#include "report/report_designer.h"
#include "report/report_preview.h"
#include "report/report_template.h"

#include <KReportDesigner>
#include <KReportRenderObjects>

#include <QPainter>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;

namespace {

class PrintCommand : public StartupTest {
protected:
    MainWindow& startWithProjects()
    {
        writeDefaultPortfolio({{3, "Low one", 4}, {1, "High one", 8}, {2, "Medium one", 6}, {1, "High two", 2},
                               {2, "Medium two", 10}});
        MainWindow& window = start();
        report().runPreview = [this](ReportPreviewDialog&) { ++previews; };
        report().runDesigner = [this](ReportDesignerWindow& w) {
            ++designers;
            if (onDesigner)
                onDesigner(w);
        };
        return window;
    }

    frReport& report() { return mainWindow->report(); }

    // The first plate of the prepared pages, drawn on an image of its own size.
    QImage firstPlate()
    {
        const ORODocument* doc = report().preparedDocument();
        for (int i = 0; doc && i < doc->page(0)->primitiveCount(); ++i) {
            auto* picture = dynamic_cast<OROPicture*>(const_cast<OROPage*>(doc->page(0))->primitive(i));
            if (!picture)
                continue;
            QImage image(pictureObjectSize(picture->size()), QImage::Format_RGB32);
            image.fill(Qt::magenta);
            QPainter painter(&image);
            painter.drawPicture(0, 0, *picture->picture());
            return image;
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
    window.portfolio().table().first();
    window.printPortfolio();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(report().fileName(), path("default.lrf"));
    ASSERT_EQ(report().preparedPageCount(), 1);
    // The walk leaves the table on its last record.
    EXPECT_EQ(window.portfolio().table().recNo(), 4);
    EXPECT_EQ(window.portfolio().table().fieldByName("TITLE").asString(), "Medium two");

    // The plate was drawn by the window's own drawing at the picture's size, so the
    // strip rectangles are in the picture's coordinates now.
    const QImage plate = firstPlate();
    ASSERT_FALSE(plate.isNull());
    const int plateLeft = (plate.width() - 400) / 2;
    ASSERT_FALSE(window.portfolio().projects()->empty());
    EXPECT_EQ(window.portfolio().projects()->front()->Rect.left, plateLeft);
    EXPECT_EQ(window.portfolio().projects()->front()->Title, "High one"); // the plate's own order
}

TEST_F(PrintCommand, HoveredProjectHasTheThickOutlineInTheReportPictures)
{
    copyDefault("default.lrf");
    MainWindow& window = startWithProjects();
    // Silver outline pixels down one column of the first strip, away from the frame
    // and the label: the 3-pixel outline of the hovered strip gives more of them.
    auto outlinePixels = [&](bool hovered) {
        window.portfolio().projects()->front()->Selected = hovered;
        window.printPortfolio();
        const QImage plate = firstPlate();
        const ProjectRect r = window.portfolio().projects()->front()->Rect;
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
        EXPECT_STREQ(e.what(), "XML file has wrong root element name");
    }
    writeFile("default.lrf", "<report:content>\n<report:body>");
    EXPECT_THROW(window.designReport(), ReportTemplateError);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(designers, 0);
}

TEST_F(PrintCommand, DesignerOpensBlankSavesTheTemplateAndTheNextPrintUsesIt)
{
    MainWindow& window = startWithProjects();
    window.portfolio().table().setRecNo(1);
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
    EXPECT_EQ(window.portfolio().table().recNo(), 1) << "the designer does not walk the table";
    ASSERT_FALSE(readFile("default.lrf").isEmpty());

    window.printPortfolio();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(report().preparedPageCount(), 1);
}
