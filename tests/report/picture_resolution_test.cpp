// Report pictures are measured at 96 pixels per inch whatever the screen.
#include "report/picture_resolution.h"
#include "report/report.h"
#include "report/report_printing.h"

#include "common/test_support.h"
#include "report/report_fixtures.h"

#include <KReportRenderObjects>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

const QColor kBackground(255, 251, 240);
const QColor kPlate(200, 0, 0);

// Stands for the plate: a 400x400 square centred on the canvas.
void squarePlate(QPainter& painter, QSize size, bool firstDrawing)
{
    if (firstDrawing)
        painter.fillRect(QRect(QPoint(0, 0), size), kBackground);
    painter.fillRect((size.width() - 400) / 2, (size.height() - 400) / 2, 400, 400, kPlate);
}

const OROPicture* firstPicture(const ORODocument& document)
{
    const OROPage* page = document.page(0);
    for (int i = 0; i < page->primitiveCount(); ++i) {
        if (auto* picture = dynamic_cast<const OROPicture*>(const_cast<OROPage*>(page)->primitive(i)))
            return picture;
    }
    return nullptr;
}

// Width in pixels of the widest run of plate-coloured pixels across the image's rows.
int widestPlateRun(const QImage& image)
{
    int widest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            const bool plate = std::abs(c.red() - kPlate.red()) < 30 && c.green() < 40 && c.blue() < 40;
            run = plate ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

// The shipped template's 300 pt picture: the drawing gets 400x400 pixels, the
// prepared picture holds the plate edge to edge, and the printed plate is 300 pt wide.
void checkShippedTemplatePicture()
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    frReport report;
    report.LoadFromFile(testing_support::sourcePath("defaults/default.lrf"));
    QVector<QSize> sizes;
    report.OnEnterRect = [&](QPainter& painter, QSize size, bool first) {
        sizes << size;
        squarePlate(painter, size, first);
    };
    report.PrepareReport(std::make_unique<VectorSource>(QStringList{"TITLE"}, QVector<QVariantList>{{"Alpha"}}));
    ASSERT_EQ(sizes, QVector<QSize>{QSize(400, 400)});

    // The prepared picture, drawn over its object's rectangle in layout pixels: no
    // background shows at its edges.
    const OROPicture* picture = firstPicture(*report.preparedDocument());
    ASSERT_NE(picture, nullptr);
    const QSize layoutSize = pictureObjectSize(picture->size());
    QImage image(layoutSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawPicture(0, 0, *const_cast<OROPicture*>(picture)->picture());
    }
    for (const QPoint corner : {QPoint(1, 1), QPoint(layoutSize.width() - 2, layoutSize.height() - 2),
                                QPoint(1, layoutSize.height() - 2), QPoint(layoutSize.width() - 2, 1)}) {
        EXPECT_EQ(QColor(image.pixel(corner)), kPlate) << corner.x() << "," << corner.y();
    }
    // And seen as its drawing saw it, it is the 400x400 plate itself.
    const QImage drawn = pictureAsDrawn(*picture, kreportPixelsPerInch());
    EXPECT_EQ(drawn.size(), QSize(400, 400));
    EXPECT_EQ(widestPlateRun(drawn), 400);

    // Printed, the plate is the object's 300 pt: 300 pixels of a page rendered at 72 dpi.
    const QString pdf = dir.filePath("plate.pdf");
    savePreparedDocumentAsPdf(*report.preparedDocument(), pdf);
    EXPECT_NEAR(widestPlateRun(pdfPageImage(pdf, 72)), 300, 2);
}

} // namespace

TEST(PictureResolution, LayoutPixelsBecomePixelsAt96PerInch)
{
    struct Case {
        QSize layout;
        double dpi;
        QSize pixels;
    };
    const Case cases[] = {
        {{417, 417}, 100, {400, 400}}, {{600, 600}, 144, {400, 400}}, {{400, 400}, 96, {400, 400}},
        {{500, 250}, 120, {400, 200}}, {{100, 100}, 0, {100, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturePixelSize(c.layout, c.dpi), c.pixels) << c.dpi;
}

TEST(PictureResolution, DrawingIsScaledOntoTheLayoutPixels)
{
    // At 144 dpi a picture object of 600 layout pixels gets a 400-pixel drawing,
    // enlarged to cover the 600 pixels.
    QSize seen;
    const PlateDrawer drawer = drawerAtPictureResolution(
        [&](QPainter& painter, QSize size, bool first) {
            seen = size;
            squarePlate(painter, size, first);
        },
        144.0);
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawer(painter, QSize(600, 600), true);
    }
    EXPECT_EQ(seen, QSize(400, 400));
    EXPECT_EQ(QColor(image.pixel(0, 0)), kPlate);
    EXPECT_EQ(QColor(image.pixel(599, 599)), kPlate);
}

TEST(PictureResolution, ShippedTemplatesPlateIsEdgeToEdgeOnThisScreen)
{
    checkShippedTemplatePicture();
}

// Runs only as a child of the next test, at the resolution that test chose.
TEST(PictureAtResolution, ShippedTemplatesPlateIsEdgeToEdge)
{
    if (!isResolutionChild())
        GTEST_SKIP() << "runs in a child process at another resolution";
    EXPECT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), qEnvironmentVariable("QT_FONT_DPI").toDouble());
    EXPECT_NEAR(kreportPixelsPerInch(), qEnvironmentVariable("QT_FONT_DPI").toDouble(), 0.5);
    checkShippedTemplatePicture();
}

TEST(PictureResolution, ShippedTemplatesPlateIsTheSameAtEveryScreenResolution)
{
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        const ChildResult child = runAtResolution(QStringLiteral("PictureAtResolution.*"), dpi);
        EXPECT_TRUE(child.passed()) << child.output.toStdString();
    }
}
