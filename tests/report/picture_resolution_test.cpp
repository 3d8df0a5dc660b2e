// Report pictures are measured at 96 pixels per inch whatever the screen.
#include "report/picture_resolution.h"
#include "report/report.h"
#include "report/report_preview.h"
#include "report/report_printing.h"

#include "common/test_support.h"
#include "report/report_fixtures.h"

#include <KReportRenderObjects>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include "report/report_page_view.h"
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

const QColor kBackground(255, 251, 240);
const QColor kPlate(200, 0, 0);

const QString kLabel = QStringLiteral("Online course: data analysis (2.5 hrs)");

// The label's font as the plate sets it: 12 points, bold.
QFont labelFont(const QFont& base)
{
    QFont font = base;
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

// Stands for the plate: a 400x400 square centred on the canvas, with a black label
// in the plate's font on a white band.
void squarePlate(QPainter& painter, QSize size, bool firstDrawing)
{
    if (firstDrawing)
        painter.fillRect(QRect(QPoint(0, 0), size), kBackground);
    const QPoint corner((size.width() - 400) / 2, (size.height() - 400) / 2);
    painter.fillRect(QRect(corner, QSize(400, 400)), kPlate);
    painter.fillRect(QRect(corner + QPoint(0, 180), QSize(400, 40)), Qt::white);
    painter.setFont(labelFont(painter.font()));
    painter.setPen(Qt::black);
    painter.drawText(corner + QPoint(10, 205), kLabel);
}

// Width of the dark ink in the white band of a drawn plate.
int labelInkWidth(const QImage& plate)
{
    int left = plate.width();
    int right = -1;
    for (int y = 181; y < 219; ++y) {
        for (int x = 0; x < plate.width(); ++x) {
            if (qGray(plate.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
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

bool isPlateColour(const QColor& c)
{
    return std::abs(c.red() - kPlate.red()) < 30 && c.green() < 40 && c.blue() < 40;
}

// Width in pixels of the widest run of plate-coloured pixels across the image's rows.
int widestPlateRun(const QImage& image)
{
    int widest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = isPlateColour(QColor(image.pixel(x, y))) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

// Width of the dark ink inside the plate's white band on a printed or shown page.
int pageLabelInkWidth(const QImage& page)
{
    int left = page.width();
    int right = -1;
    // The plate's box from its coloured pixels, then the band's rows inside it.
    int plateLeft = -1;
    int plateRight = -1;
    int plateTop = -1;
    int plateBottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!isPlateColour(QColor(page.pixel(x, y))))
                continue;
            if (plateTop < 0)
                plateTop = y;
            plateBottom = y;
            if (plateLeft < 0 || x < plateLeft)
                plateLeft = x;
            plateRight = std::max(plateRight, x);
        }
    }
    if (plateTop < 0)
        return -1;
    const int bandTop = plateTop + (plateBottom - plateTop) * 180 / 400;
    const int bandBottom = plateTop + (plateBottom - plateTop) * 220 / 400;
    for (int y = bandTop + 1; y < bandBottom; ++y) {
        for (int x = plateLeft; x <= plateRight; ++x) {
            if (qGray(page.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
}

// The shipped template's 300 pt picture: the drawing gets 400x400 pixels, the
// prepared picture holds the plate edge to edge, and the printed plate is 300 pt wide.
void checkShippedTemplatePicture()
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QVector<QSize> sizes;
    PortfolioReport report([&](QPainter& painter, QSize size, bool first) {
        sizes << size;
        squarePlate(painter, size, first);
    });
    report.loadTemplate(testing_support::sourcePath("defaults/default.lrf"));
    report.prepare(std::make_unique<VectorSource>(QStringList{"TITLE"}, QVector<QVariantList>{{"Alpha"}}));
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
    // And seen as its drawing saw it, it is the 400x400 plate itself, its label as
    // wide as 12 points are at 96 dots per inch (16 pixels), whatever the screen.
    const QImage drawn = pictureAsDrawn(*picture, kreportPixelsPerInch());
    EXPECT_EQ(drawn.size(), QSize(400, 400));
    EXPECT_EQ(widestPlateRun(drawn), 400);
    QFont at96 = labelFont(QFont());
    at96.setPixelSize(16);
    EXPECT_NEAR(labelInkWidth(drawn), QFontMetrics(at96).horizontalAdvance(kLabel), 4);

    // Printed, the plate is the object's 300 pt: 300 pixels of a page rendered at 72 dpi.
    const QString pdf = dir.filePath("plate.pdf");
    savePreparedDocumentAsPdf(*report.preparedDocument(), pdf);
    const QImage page = pdfPageImage(pdf, 72);
    EXPECT_NEAR(widestPlateRun(page), 300, 2);
    // The label prints at the plate's scale too: three quarters of its width at 96 dots
    // per inch, on a fine printer and on one of the screen's resolution alike.
    const double printedLabel = 0.75 * QFontMetrics(at96).horizontalAdvance(kLabel);
    EXPECT_NEAR(pageLabelInkWidth(page), printedLabel, 4);
    QPrinter screenPrinter(QPrinter::ScreenResolution);
    screenPrinter.setOutputFormat(QPrinter::PdfFormat);
    screenPrinter.setOutputFileName(dir.filePath("screen.pdf"));
    printPreparedDocument(*report.preparedDocument(), screenPrinter);
    EXPECT_NEAR(pageLabelInkWidth(pdfPageImage(dir.filePath("screen.pdf"), 72)), printedLabel, 4);

    // The preview shows the label in the same proportion to the plate.
    ReportPreviewDialog preview(*report.preparedDocument());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ReportPageView* view = preview.pageView();
    ASSERT_NE(view, nullptr);
    view->setZoomMode(ReportPageView::ZoomMode::FitPage);
    QCoreApplication::processEvents();
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NEAR(double(pageLabelInkWidth(shown)) / widestPlateRun(shown), printedLabel / 300.0, 0.03);
    preview.close();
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
