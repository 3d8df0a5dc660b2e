// Start-up: program folder, window creation order, the start-up load, the plate's
// picture and the About page.
#include "modal_answers.h"
#include "test_startup_support.h"

#include "data/project_table.h"

#include "text/date_format.h"
#include "text/today.h"
#include "files/regular_file.h"

#include <QApplication>

#include "ui/project_dialog.h"
#include "ui/plate_view.h"
#include "ui/about_page.h"
#include "ui/project_list_window.h"

#include <QDir>
#include <QImage>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <sys/stat.h>

using startup_testing::ProjectRow;
using startup_testing::StartupTest;

TEST(ProgramFolder, IsTheFolderPartOfTheStartPathMadeFull)
{
    struct Case {
        const char* startPath;
        const char* expected;
    };
    const Case cases[] = {
        {"/a/b/planner", "/a/b/"},
        {"planner", "/work/dir/"},               // a bare name: the working directory
        {"bin/planner", "/work/dir/bin/"},       // relative: resolved once, here
        {"./planner", "/work/dir/"},
        {"/a/b\\planner", "/a/b\\"},             // a backslash separates as well
        {"/planner", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(programFolderFromPath(QString::fromUtf8(c.startPath), QStringLiteral("/work/dir")),
                  QString::fromUtf8(c.expected))
            << c.startPath;
}

TEST_F(StartupTest, WindowsAreCreatedInOrderAndTheLoadSeesOnlyTheMainWindow)
{
    // The missing-table message comes from the load while the main window is made.
    bool mainOnly = false;
    bool mainHidden = false;
    onMessage = [&] {
        int mains = 0, dialogs = 0, lists = 0;
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* main = qobject_cast<MainWindow*>(w)) {
                ++mains;
                mainHidden = !main->isVisible();
            }
            dialogs += qobject_cast<ProjectDialog*>(w) != nullptr;
            lists += qobject_cast<ProjectListWindow*>(w) != nullptr;
        }
        mainOnly = mains == 1 && dialogs == 0 && lists == 0;
    };
    writeFile(QStringLiteral("default.prt"), "[Portfolio]\nTitle=Nothing\n");
    MainWindow& window = startAndShow();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("File ") + path(QStringLiteral("default.dbf")) + QStringLiteral(" not exists"));
    EXPECT_TRUE(mainOnly);
    EXPECT_TRUE(mainHidden) << "the message comes before the window is shown";
    EXPECT_TRUE(errors.empty());

    // The main window owns the dialog and the list window, made after the load.
    EXPECT_EQ(window.projectDialog().parent(), &window);
    EXPECT_EQ(window.projectListWindow().parent(), &window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.projectDialog().isVisible());
    EXPECT_FALSE(window.projectListWindow().isVisible());
}

TEST_F(StartupTest, WithoutTheTableTheWindowKeepsItsLayoutTexts)
{
    writeFile(QStringLiteral("default.prt"), "[Portfolio]\nTitle=Nothing\nPeriod=160\n");
    MainWindow& window = startAndShow();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillon Portfolio"));
    EXPECT_EQ(findByRole(window, role::workload)->text(), QStringLiteral("123"));
    EXPECT_EQ(findByRole(window, role::capacity)->text(), QStringLiteral("-31.5%"));
    EXPECT_EQ(findByRole(window, role::capacity)->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The refused load changed nothing in the boxes.
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), QString());
    EXPECT_EQ(findByRole(window, role::period)->value(), 40);
    EXPECT_EQ(window.portfolio().fileName(), path(QStringLiteral("default.prt")));
    ASSERT_TRUE(window.portfolio().projects());
    EXPECT_TRUE(window.portfolio().projects()->empty());
    EXPECT_FALSE(window.portfolio().table().isOpen());
}

TEST_F(StartupTest, TheDefaultPortfolioIsLoadedAndRecalculated)
{
    writeDefaultPortfolio({{1, QStringLiteral("Report"), 30.0}, {3, QStringLiteral("Course"), 22.6}});
    MainWindow& window = startAndShow();

    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillon [") + path(QStringLiteral("default.prt")) + QStringLiteral("]"));
    EXPECT_EQ(findByRole(window, role::portfolioTitle)->text(), QStringLiteral("Test Portfolio"));
    EXPECT_EQ(findByRole(window, role::date)->date(), QDate(2024, 3, 7));
    EXPECT_EQ(findByRole(window, role::workload)->text(), QStringLiteral("52.6"));
    EXPECT_EQ(findByRole(window, role::capacity)->text(), QStringLiteral("-31.5%"));
    EXPECT_EQ(findByRole(window, role::capacity)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(findByRole(window, role::workload)->palette().color(QPalette::WindowText), QColor(Qt::black));
    ASSERT_TRUE(window.portfolio().projects());
    EXPECT_EQ(window.portfolio().projects()->size(), 2u);
}

TEST_F(StartupTest, CapacityWithinThePeriodIsGreen)
{
    writeDefaultPortfolio({{2, QStringLiteral("Support"), 10.0}});
    MainWindow& window = start();
    EXPECT_EQ(findByRole(window, role::workload)->text(), QStringLiteral("10"));
    EXPECT_EQ(findByRole(window, role::capacity)->text(), QStringLiteral("75%"));
    EXPECT_EQ(findByRole(window, role::capacity)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(findByRole(window, role::workload)->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// --- the plate's picture ----------------------------------------------------------

TEST_F(StartupTest, WithoutAPictureThePlateLiesOnTheWhitePicture)
{
    writeDefaultPortfolio({});
    MainWindow& window = start();
    EXPECT_EQ(findByRole(window, role::plate)->picture().size(), QSize(240, 180));
    EXPECT_EQ(findByRole(window, role::plate)->picture().pixelColor(120, 90), QColor(Qt::white));
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartupTest, AnUnreadablePictureGivesOneErrorAndTheWhitePicture)
{
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"text", [&] { writeFile(QStringLiteral("default.jpg"), "not a picture at all"); }},
        // The extension decides the reader: a PNG named .jpg is not read.
        {"png", [&] { ASSERT_TRUE(png.save(path(QStringLiteral("default.jpg")), "PNG")); }},
    };
    writeDefaultPortfolio({{1, QStringLiteral("A"), 4.0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mainWindow.reset();
        errors.clear();
        c.write();
        MainWindow& window = startAndShow();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains(path(QStringLiteral("default.jpg")))) << errors[0].toStdString();
        EXPECT_EQ(findByRole(window, role::plate)->picture().size(), QSize(240, 180));
        EXPECT_EQ(findByRole(window, role::plate)->picture().pixelColor(5, 5), QColor(Qt::white));
        // Start-up went on: the load had run, the window shows.
        EXPECT_EQ(findByRole(window, role::workload)->text(), QStringLiteral("4"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.projectListWindow().isVisible());
    }
}

TEST_F(StartupTest, AJpegPictureIsSeenAroundThePlate)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    ASSERT_TRUE(picture.save(path(QStringLiteral("default.jpg")), "JPG", 100));
    writeDefaultPortfolio({{1, QStringLiteral("A"), 4.0}});
    MainWindow& window = start();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(findByRole(window, role::plate)->picture().size(), QSize(60, 40));

    // On the screen the plate draws no background over the picture, on every paint.
    findByRole(window, role::plate)->resize(1018, 625);
    for (int paint = 0; paint < 2; ++paint) {
        const QImage shot = findByRole(window, role::plate)->grab().toImage();
        const QColor corner = shot.pixelColor(3, 3);
        EXPECT_GT(corner.red(), 150) << "paint " << paint;
        EXPECT_LT(corner.green(), 60) << "paint " << paint;
    }
}

// --- the About page -----------------------------------------------------------------

TEST_F(StartupTest, TheAboutPageShowsIndexHtmlWhenItExists)
{
    writeDefaultPortfolio({});
    writeFile(QStringLiteral("index.html"),
              "<html><body><p>About this <b>planner</b></p><pre>fixed</pre></body></html>");
    MainWindow& window = startAndShow();
    EXPECT_TRUE(findByRole(window, role::about)->toPlainText().contains(QStringLiteral("About this planner")));
    EXPECT_FALSE(findByRole(window, role::about)->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
}

namespace {

// A PNG file that holds only a header and no picture data: a picture of `width`
// by `height` pixels.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto bigEndian = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const QByteArray ihdr = "IHDR" + bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr))
         + bigEndian(0) + "IDAT" + bigEndian(crc32("IDAT")) + bigEndian(0) + "IEND" + bigEndian(crc32("IEND"));
}

} // namespace

// Every file the page pulls in is read as the page is: a regular file of a sane
// size. A FIFO is never opened (nothing waits for a writer), a device and an
// oversized file are not read, and a picture whose header claims too many pixels
// is not decoded. They show as missing, without a message; the good files beside
// them show. A name used both as a style sheet and as a picture is not read again
// as a picture past the checks.
TEST_F(StartupTest, TheAboutPageReadsOnlySaneRegularFilesForItsPicturesAndStyleSheets)
{
    writeDefaultPortfolio({});
    for (const char* fifo : {"fifo.png", "fifo.css", "fifo.both"})
        ASSERT_EQ(::mkfifo(path(QString::fromLatin1(fifo)).toLocal8Bit().constData(), 0600), 0);
    QFile big(path(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(files::kPageMaxBytes + 1)); // sparse: no disk used
    big.close();
    writeFile(QStringLiteral("huge.png"), pngHeaderClaiming(100000, 100000));
    QImage good(3, 2, QImage::Format_RGB32);
    good.fill(Qt::red);
    ASSERT_TRUE(good.save(path(QStringLiteral("good.png"))));
    writeFile(QStringLiteral("good.css"), "p.styled { color: #00ff00; }");
    writeFile(QStringLiteral("index.html"),
              "<html><head>"
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"fifo.css\">"
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\">"
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"good.css\">"
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + path(QStringLiteral("fifo.both")).toUtf8() + "\">"
              "</head><body><p class=\"styled\">Styled</p>"
              "<img src=\"fifo.png\"><img src=\"" + path(QStringLiteral("fifo.png")).toUtf8() + "\">"
              "<img src=\"/dev/zero\"><img src=\"file:///dev/zero\">"
              "<img src=\"big.png\"><img src=\"huge.png\"><img src=\"good.png\">"
              "<img src=\"" + path(QStringLiteral("fifo.both")).toUtf8() + "\">"
              "</body></html>");

    MainWindow& window = startAndShow();
    QTextBrowser* about = findByRole(window, role::about);
    findByRole(window, role::pages)->setCurrentWidget(findByRole(window, role::aboutTab));
    // Lays the page out and draws it, which loads its pictures: the good one shows.
    const QImage shown = about->grab().toImage();
    bool redPixel = false;
    for (int y = 0; y < shown.height() && !redPixel; ++y)
        for (int x = 0; x < shown.width() && !redPixel; ++x)
            redPixel = shown.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(redPixel) << "good.png is drawn";
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());

    QTextDocument* page = about->document();
    EXPECT_EQ(page->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("good.png"))).value<QImage>().size(),
              QSize(3, 2));
    // (A name that is a style sheet as well keeps what the style sheet read.)
    const QString refusedPictures[] = {QStringLiteral("fifo.png"), path(QStringLiteral("fifo.png")),
                                       QStringLiteral("file:///dev/zero"), QStringLiteral("big.png"), QStringLiteral("huge.png")};
    for (const QString& refused : refusedPictures) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_EQ(page->resource(QTextDocument::ImageResource, QUrl(refused)).value<QImage>(), AboutPage::missingPicture());
    }
    for (const char* refused : {"fifo.css", "/dev/zero"}) {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(page->resource(QTextDocument::StyleSheetResource, QUrl(QString::fromLatin1(refused))).toByteArray().isEmpty());
    }
    const QTextBlock styled = page->find(QStringLiteral("Styled")).block();
    ASSERT_TRUE(styled.isValid());
    EXPECT_EQ(styled.begin().fragment().charFormat().foreground().color(), QColor(0, 255, 0))
        << "the good style sheet applies";
}

// The page's text cannot be selected or copied, by mouse, keyboard or a context
// menu; its links to its own anchors still work.
TEST_F(StartupTest, TheAboutPagesTextCannotBeSelectedButItsLinksWork)
{
    writeDefaultPortfolio({});
    QByteArray html = "<html><body><p><a href=\"#end\">To the end</a></p>";
    for (int i = 0; i < 200; ++i)
        html += "<p>Line " + QByteArray::number(i) + "</p>";
    html += "<p><a name=\"end\"></a>The end</p></body></html>";
    writeFile(QStringLiteral("index.html"), html);
    MainWindow& window = startAndShow();
    findByRole(window, role::pages)->setCurrentWidget(findByRole(window, role::aboutTab));
    QTextBrowser* about = findByRole(window, role::about);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    about->setFocus();
    QTest::keyClick(about, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(about->textCursor().hasSelection());
    QTest::keyClick(about, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    const QPoint inText = about->cursorRect(about->document()->find(QStringLiteral("Line 3"))).center();
    QTest::mousePress(about->viewport(), Qt::LeftButton, {}, inText - QPoint(30, 0));
    QTest::mouseMove(about->viewport(), inText + QPoint(30, 0));
    QTest::mouseRelease(about->viewport(), Qt::LeftButton, {}, inText + QPoint(30, 0));
    EXPECT_FALSE(about->textCursor().hasSelection());
    EXPECT_EQ(about->contextMenuPolicy(), Qt::NoContextMenu);

    ASSERT_EQ(about->verticalScrollBar()->value(), 0);
    QTextCursor link = about->document()->find(QStringLiteral("To the end"));
    link.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(about->viewport(), Qt::LeftButton, {}, about->cursorRect(link).center());
    EXPECT_GT(about->verticalScrollBar()->value(), 0) << "the link scrolled to its anchor";
}

TEST_F(StartupTest, WithoutIndexHtmlTheAboutPageStaysEmptyAndNothingIsReported)
{
    writeDefaultPortfolio({});
    MainWindow& window = startAndShow();
    EXPECT_TRUE(findByRole(window, role::about)->toPlainText().isEmpty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, TheShippedDefaultsStartCleanly)
{
    for (const char* name : {"default.prt", "default.dbf", "index.html"})
        copyDefault(QString::fromLatin1(name));
    MainWindow& window = startAndShow();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillon [") + path(QStringLiteral("default.prt")) + QStringLiteral("]"));
    EXPECT_FALSE(findByRole(window, role::about)->toPlainText().isEmpty());
}

// --- files that are not regular files ---------------------------------------------------

TEST_F(StartupTest, APictureOrPageThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    writeDefaultPortfolio({{1, QStringLiteral("A"), 4.0}});
    // A FIFO would block any reader that opens it; a folder cannot be read at all.
    ASSERT_EQ(::mkfifo(path(QStringLiteral("default.jpg")).toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("index.html")));
    MainWindow& window = startAndShow();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].contains(path(QStringLiteral("default.jpg")))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(path(QStringLiteral("index.html")))) << errors[1].toStdString();
    EXPECT_EQ(findByRole(window, role::plate)->picture().size(), QSize(240, 180));
    EXPECT_TRUE(findByRole(window, role::about)->toPlainText().isEmpty());
    // Start-up went on.
    EXPECT_EQ(findByRole(window, role::workload)->text(), QStringLiteral("4"));
    EXPECT_TRUE(window.isVisible());
}

// A FIFO named as the default portfolio: nothing waits for a writer. The error box
// (shown for real, answered from a timer) names the file and the reason, the window
// opens as after a refused load, and a close cannot save over the FIFO: the window
// stays open until the name is free again.
TEST_F(StartupTest, APortfolioFileThatIsAFifoIsRefusedAndTheWindowStillOpens)
{
    writeDefaultPortfolio({{1, QStringLiteral("A"), 4.0}});
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("default.prt"))));
    ASSERT_EQ(::mkfifo(path(QStringLiteral("default.prt")).toLocal8Bit().constData(), 0600), 0);
    const ScopedErrorPrompt realErrorBox{nullptr};
    const ScopedToday today(QDate(2031, 5, 17));
    QStringList mainWindowShownAtBox;
    MessageBoxAnswerer boxes([&](QMessageBox& box) {
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown = shown || (qobject_cast<MainWindow*>(w) && w->isVisible());
        mainWindowShownAtBox << (shown ? "shown" : "not shown");
        return box.button(QMessageBox::Ok); // go on
    });

    MainWindow& window = startAndShow();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Unable to open file"))) << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].contains(path(QStringLiteral("default.prt"))));
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("not a regular file")));
    EXPECT_EQ(mainWindowShownAtBox, QStringList{"not shown"});
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillon Portfolio"));
    EXPECT_EQ(findByRole(window, role::workload)->text(), QStringLiteral("123"));
    EXPECT_FALSE(window.portfolio().table().isOpen());

    EXPECT_FALSE(window.close());
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].contains(QStringLiteral("not a regular file"))) << boxes.texts[1].toStdString();
    EXPECT_TRUE(window.isVisible());
    struct stat info {};
    ASSERT_EQ(::stat(path(QStringLiteral("default.prt")).toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "nothing replaced the FIFO";

    // Once the name is free, the close saves and ends.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("default.prt"))));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(closedSignals, 1);
    // The boxes as the refused load left them: no title, the layout's period, today.
    EXPECT_EQ(readFile(QStringLiteral("default.prt")),
              "[Portfolio]\nPeriod=40\nDate=" + formatPortfolioDate(QDate(2031, 5, 17)).toUtf8() + "\nView=0\n");
}
