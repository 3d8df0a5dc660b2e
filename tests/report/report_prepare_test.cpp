// Preparing, previewing and printing reports through KReport with the picture hook.
#include "report/plate_picture.h"
#include "report/report.h"
#include "report/report_preview.h"
#include "report/report_printing.h"
#include "report/report_template.h"

#include "report/report_fixtures.h"
#include "ui/test_commands_support.h"
#include "common/test_support.h"

#include <KReportRenderObjects>

#include <QAction>
#include <QPainter>
#include "report/report_page_view.h"

#include <QTest>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

// Each part of the fake plate has its own colour, so one pixel read tells whether it shows
// background, plate body, the top-left pixel or the centre.
const QColor kBackground(255, 251, 240);
const QColor kPlate(200, 0, 0);
const QColor kCorner(0, 160, 0);
const QColor kCentre(0, 0, 255);

// Stands for the plate: a 400x400 red square centred on the canvas, as the real
// drawing places it, with its top-left pixel green and its middle 2x2 pixels blue.
void fakePlate(QPainter& painter, QSize size, bool firstDrawing)
{
    // The whole canvas is filled with the background only when firstDrawing is true; otherwise
    // only the plate is painted.
    if (firstDrawing)
        painter.fillRect(QRect(QPoint(0, 0), size), kBackground);
    // For a 600x600 canvas, left and top are both 100. For 200x100, left is -100 and top is -150,
    // so most of the plate falls outside the canvas.
    const int left = (size.width() - 400) / 2;
    const int top = (size.height() - 400) / 2;
    painter.fillRect(left, top, 400, 400, kPlate);
    painter.fillRect(left, top, 1, 1, kCorner);
    // The 2x2 block covers offsets 199 and 200 of the 400-pixel square, so the checked centre
    // pixel at corner + 200 is blue.
    painter.fillRect(left + 199, top + 199, 2, 2, kCentre);
}

QStringList titles()
{
    return {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
}

// Five rows of TITLE and HOURS, with HOURS as text; for example, the second row is Bravo and 2.0.
std::unique_ptr<VectorSource> fiveProjects()
{
    QVector<QVariantList> rows;
    const QStringList t = titles();
    for (int i = 0; i < t.size(); ++i)
        rows.append({t[i], QString::number(i + 1) + ".0"});
    return std::make_unique<VectorSource>(QStringList{"TITLE", "HOURS"}, rows);
}

struct Output {
    QString kind;
    QString text;
    QRectF rect;
};

// Flattens one page's primitives into kind, text and rectangle. Primitives of any other type are
// left out.
QVector<Output> outputsOf(const ORODocument& doc, int page)
{
    QVector<Output> outputs;
    const OROPage* p = doc.page(page);
    for (int i = 0; i < p->primitiveCount(); ++i) {
        const OROPrimitive* primitive = p->primitive(i);
        const QRectF rect(primitive->position(), primitive->size());
        if (auto* text = dynamic_cast<const OROTextBox*>(primitive))
            outputs.append({"text", text->text(), rect});
        else if (dynamic_cast<const OROPicture*>(primitive))
            outputs.append({"picture", QString(), rect});
        else if (dynamic_cast<const OROImage*>(primitive))
            outputs.append({"image", QString(), rect});
    }
    return outputs;
}

QImage render(const QPicture& picture, QSize size, int margin)
{
    // The magenta margin around the picture shows any drawing that spills outside the picture's
    // own size.
    QImage image(size + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.drawPicture(margin, margin, picture);
    return image;
}

class ReportPrepare : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString writeTemplate(const QByteArray& bytes)
    {
        const QString path = dir.filePath("default.lrf");
        EXPECT_TRUE(testing_support::writeFileBytes(path, bytes));
        return path;
    }

    QTemporaryDir dir;
    // What the report draws into its pictures; each test sets its own.
    PlateDrawer plate;
    // plate is declared before report, so it exists when the report's hook is built. The hook
    // forwards to whatever plate holds at drawing time, so a test can set it after loading, and an
    // empty plate draws nothing.
    PortfolioReport report{[this](QPainter& painter, QSize size, bool first) {
        if (plate)
            plate(painter, size, first);
    }};
    int drawings = 0;
};

} // namespace

TEST(PictureHook, RoundsHalvesToEven)
{
    struct Case {
        QSizeF in;
        QSize out;
    };
    // Exact halves go to the even neighbour and other fractions to the nearest integer: 0.5 gives
    // 0, 1.5 gives 2, 2.5 gives 2 and 399.6 gives 400.
    for (const Case& c : {Case{{0.5, 1.5}, {0, 2}}, {{2.5, 399.4}, {2, 399}}, {{399.6, 200.5}, {400, 200}},
                          {{200.5, 99.5}, {200, 100}}})
        EXPECT_EQ(pictureObjectSize(c.in), c.out) << c.in.width() << " x " << c.in.height();
}

TEST(PictureHook, PlateIsCentredAndKeptAtItsSizeWhateverTheObjectSize)
{
    struct Case {
        QSize size;
        QPoint plateCorner; // in picture coordinates
    };
    // 400x400: edge to edge; 200x100: the plate's middle (corner at -100,-150);
    // 600x600: the whole plate with 100 pixels of background around it.
    for (const Case c : {Case{{400, 400}, {0, 0}}, {{200, 100}, {-100, -150}}, {{600, 600}, {100, 100}}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        const QPicture picture = platePicture(c.size, fakePlate);
        // The picture's bounds are exactly the object size, whether the plate is larger than the
        // object (200x100) or smaller (600x600).
        EXPECT_EQ(picture.boundingRect(), QRect(QPoint(0, 0), c.size));
        const int m = 5;
        const QImage image = render(picture, c.size, m);
        // For 200x100 the plate corner is at (-100,-150), so the centre block lands at (100,50),
        // which is the middle of the object.
        const QPoint centre = c.plateCorner + QPoint(200, 200);
        EXPECT_EQ(QColor(image.pixel(centre + QPoint(m, m))), kCentre);
        if (c.plateCorner.x() >= 0) {
            EXPECT_EQ(QColor(image.pixel(c.plateCorner + QPoint(m, m))), kCorner);
        } else {
            EXPECT_EQ(QColor(image.pixel(m, m)), kPlate); // the corner is cut off
        }
        // A background pixel shows diagonally above and left of the corner only when the plate
        // sits inside the object with room around it, as in the 600x600 case.
        if (c.plateCorner.x() > 0) {
            EXPECT_EQ(QColor(image.pixel(c.plateCorner + QPoint(m - 1, m - 1))), kBackground);
        }
        // Nothing is drawn outside the object.
        EXPECT_EQ(QColor(image.pixel(m - 1, m - 1)), QColor(Qt::magenta));
        // These pixels lie just past the bottom-right corner and just below the middle of the
        // bottom edge, inside the magenta margin.
        EXPECT_EQ(QColor(image.pixel(m + c.size.width(), m + c.size.height())), QColor(Qt::magenta));
        EXPECT_EQ(QColor(image.pixel(m + c.size.width() / 2, m + c.size.height())), QColor(Qt::magenta));
    }
}

TEST_F(ReportPrepare, MissingTemplateGivesNoPagesAndNoPreview)
{
    // The fixture's directory is empty, so no template loads. Nothing is prepared, and the preview
    // answer is never called.
    report.loadTemplate(dir.filePath("default.lrf"));
    EXPECT_FALSE(report.hasReport());
    report.prepare(fiveProjects());
    EXPECT_EQ(report.preparedPageCount(), 0);
    bool previewed = false;
    answerPreviews(report, [&](ReportPreviewDialog&) { previewed = true; });
    report.showPreview(nullptr);
    EXPECT_FALSE(previewed);
}

TEST_F(ReportPrepare, BadTemplatesEndTheCommandAndKeepTheReportHeld)
{
    // A good template is loaded first, so each failed load can be checked against a report that
    // was already held.
    report.loadTemplate(writeTemplate(makeTemplate({}, fieldItem("f", "TITLE", 0, 0, 200), {})));
    ASSERT_TRUE(report.hasReport());
    const QByteArray good = makeTemplate({}, fieldItem("f", "TITLE", 0, 0, 200), {});
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The three bad files are a root element with the wrong name, mismatched tags, and the good
    // template cut 40 bytes short.
    for (const Case& c : {Case{"wrong root", "<report/>"}, {"malformed", "<report:content><a></b></report:content>"},
                          {"truncated", good.left(good.size() - 40)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(report.loadTemplate(writeTemplate(c.bytes)), ReportTemplateError);
        EXPECT_TRUE(report.hasReport());
    }
}

TEST_F(ReportPrepare, DetailRowsFollowTheSourceAndEveryPictureOutputGetsThePlate)
{
    // The header holds one 400x400 image and each detail row holds a 20x20 image, so five rows
    // give six picture objects and six calls to the hook.
    const QString header = imageItem("plate", 0, 0, 400, 400);
    const QString detail = fieldItem("title", "TITLE", 0, 0, 200) + fieldItem("hours", "HOURS", 220, 0, 80) +
                           imageItem("small", 320, 0, 20, 20);
    report.loadTemplate(writeTemplate(makeTemplate(header, detail, {})));
    plate = [&](QPainter& p, QSize s, bool first) {
        ++drawings;
        fakePlate(p, s, first);
    };
    report.prepare(fiveProjects());
    ASSERT_EQ(report.preparedPageCount(), 1);

    QStringList texts;
    QVector<QRectF> pictures;
    double lastTop = -1;
    // Text outputs must appear with non-decreasing tops, and their texts alternate TITLE and HOURS
    // row by row.
    for (const Output& o : outputsOf(*report.preparedDocument(), 0)) {
        EXPECT_NE(o.kind, "image") << "a picture object kept KReport's bitmap";
        if (o.kind == "text") {
            texts << o.text;
            EXPECT_GE(o.rect.top(), lastTop) << "rows out of order";
            lastTop = o.rect.top();
        } else if (o.kind == "picture") {
            pictures << o.rect;
        }
    }
    EXPECT_EQ(texts, (QStringList{"Alpha", "1.0", "Bravo", "2.0", "Charlie", "3.0", "Delta", "4.0", "Echo", "5.0"}));
    ASSERT_EQ(pictures.size(), 6); // the header's plate and one per detail row
    EXPECT_EQ(drawings, 6);
    // The first picture is expected to be the header's 400x400 plate and the rest the rows' 20x20
    // images, with sizes rounded by pictureObjectSize.
    EXPECT_EQ(pictureObjectSize(pictures[0].size()), QSize(400, 400));
    for (int i = 1; i < pictures.size(); ++i)
        EXPECT_EQ(pictureObjectSize(pictures[i].size()), QSize(20, 20));
}

TEST_F(ReportPrepare, TemplateWithoutPicturesLeavesTheHookIdle)
{
    report.loadTemplate(writeTemplate(makeTemplate(labelItem("l", "Projects", 0, 0, 200), fieldItem("f", "TITLE", 0, 0, 200), {})));
    // The template has only a label and a field, so preparing must never call the hook.
    plate = [&](QPainter&, QSize, bool) { ++drawings; };
    report.prepare(fiveProjects());
    EXPECT_EQ(report.preparedPageCount(), 1);
    EXPECT_EQ(drawings, 0);
}

TEST_F(ReportPrepare, EveryPreparationIsFreshAndSeesTheCurrentTemplate)
{
    const QString path = writeTemplate(makeTemplate({}, fieldItem("f", "TITLE", 0, 0, 200), {}));
    report.loadTemplate(path);
    report.prepare(fiveProjects());
    ASSERT_EQ(report.preparedPageCount(), 1);
    report.prepare(fiveProjects()); // a reused pre-renderer would fail or crash here
    ASSERT_EQ(report.preparedPageCount(), 1);
    // One detail field and five rows give five outputs.
    EXPECT_EQ(outputsOf(*report.preparedDocument(), 0).size(), 5);

    // The template is rewritten under the same path and loaded again. With a second detail field,
    // the next preparation must give ten outputs.
    writeTemplate(makeTemplate({}, fieldItem("f", "TITLE", 0, 0, 200) + fieldItem("g", "HOURS", 220, 0, 80), {}));
    report.loadTemplate(path);
    report.prepare(fiveProjects());
    EXPECT_EQ(outputsOf(*report.preparedDocument(), 0).size(), 10);
}

TEST_F(ReportPrepare, PrintingTwiceFromOnePreparationGivesTwoEqualPdfs)
{
    const QString header = imageItem("plate", 0, 0, 400, 400);
    const QString detail = fieldItem("title", "TITLE", 0, 0, 200);
    // The footer field's source is an expression rather than a column, so the PDF also carries
    // footer text.
    const QString footer = fieldItem("page", "=constants.PageNumber()", 0, 0, 100);
    report.loadTemplate(writeTemplate(makeTemplate(header, detail, footer)));
    plate = fakePlate;
    report.prepare(fiveProjects());
    ASSERT_EQ(report.preparedPageCount(), 1);

    QStringList first;
    // Both PDFs come from one prepared document. Their word lists with positions must be equal,
    // which shows that printing does not change the prepared pages.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QString pdf = dir.filePath(QStringLiteral("out%1.pdf").arg(run));
        savePreparedDocumentAsPdf(*report.preparedDocument(), pdf);
        EXPECT_EQ(pdfPageCount(pdf), 1);
        const QStringList words = pdfWords(pdf);
        ASSERT_GE(words.size(), 6);
        EXPECT_TRUE(words[0].startsWith("Alpha ")) << words[0].toStdString();
        if (run == 0)
            first = words;
        else
            EXPECT_EQ(words, first);

        // The plate prints at its size in the page's scale: 400 layout pixels are
        // 400/dpi inches. At 72 dpi, with the page margin of 36 pt, its centre lies at
        // 36 + 200*72/dpi points from the page's corner.
        const QImage page = pdfPageImage(pdf, 72);
        ASSERT_FALSE(page.isNull());
        // For example, if kreportPixelsPerInch() were 96, scale would be 0.75 and the centre would
        // lie at 36 + 150 = 186. Layout point (300,100) is inside the plate, and x = 410 lies 10
        // layout pixels right of it, on the white page.
        const double scale = 72.0 / kreportPixelsPerInch();
        const int centre = qRound(36 + 200 * scale);
        EXPECT_EQ(QColor(page.pixel(centre, centre)), kCentre);
        EXPECT_EQ(QColor(page.pixel(qRound(36 + 300 * scale), qRound(36 + 100 * scale))), kPlate);
        EXPECT_EQ(QColor(page.pixel(qRound(36 + 410 * scale), qRound(36 + 100 * scale))), QColor(Qt::white));
    }
}

TEST_F(ReportPrepare, PageMarginsPrintAtTheirTrueSize)
{
    report.loadTemplate(writeTemplate(makeTemplate({}, labelItem("l", "Marker", 0, 0, 200), {})));
    report.prepare(fiveProjects());
    const QString pdf = dir.filePath("margins.pdf");
    savePreparedDocumentAsPdf(*report.preparedDocument(), pdf);
    const QStringList words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    // Each entry is "word x y", so parts[1] is the word's left edge in points.
    const QStringList parts = words[0].split(' ');
    EXPECT_EQ(parts[0], "Marker");
    // The template's left margin is 36 pt; the label's text starts right there.
    EXPECT_NEAR(parts[1].toDouble(), 36.0, 1.5);
}

TEST_F(ReportPrepare, PreviewShowsThePreparedPagesAndSavesPdf)
{
    report.loadTemplate(writeTemplate(makeTemplate(imageItem("plate", 0, 0, 400, 400), fieldItem("t", "TITLE", 0, 0, 200), {})));
    plate = fakePlate;
    report.prepare(fiveProjects());
    int pages = -1;
    QString pdf = dir.filePath("preview.pdf");
    answerPreviews(report, [&](ReportPreviewDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ReportPageView* view = dialog.pageView();
        ASSERT_NE(view, nullptr);
        // Repainting at once makes the view draw its pages now, so drawnPages has counted them
        // before it is read.
        view->viewport()->repaint();
        pages = view->pageCount();
        EXPECT_GE(view->drawnPages(), 1);
        // The next file dialog is answered with preview.pdf in the test directory. seen shows that
        // the save action really asked for a file.
        const auto answer = commands_testing::answerNextFileDialog(dir.path(), QStringLiteral("preview.pdf"));
        dialog.saveAsPdfAction()->trigger();
        EXPECT_TRUE(answer->seen);
        // Drawing the preview again after a print: the one page, at its new size.
        const int drawn = view->drawnPages();
        view->setZoomMode(ReportPageView::ZoomMode::FitPage);
        view->viewport()->repaint();
        EXPECT_EQ(view->pageCount(), pages);
        EXPECT_EQ(view->drawnPages(), drawn + 1);
        dialog.close();
    });
    // showPreview returns after the dialog closes, so the page count and the saved PDF are checked
    // here.
    report.showPreview(nullptr);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(pdfPageCount(pdf), 1);
    EXPECT_TRUE(pdfWords(pdf).join(' ').contains("Echo"));
}
