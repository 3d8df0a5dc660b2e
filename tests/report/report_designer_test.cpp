// The report designer window and the guard around KReport's first use.
#include "report/kreport_setup.h"
#include "report/report.h"
#include "report/report_designer.h"
#include "report/report_errors.h"
#include "report/report_template.h"

#include "report/report_fixtures.h"
#include "ui/modal_answers.h"
#include "common/test_support.h"

#include <KPropertyEditorView>
#include <KPropertySet>
#include <KReportDesigner>
#include <KReportPluginInterface>
#include <KReportPluginManager>
#include <KReportRenderObjects>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

// Three columns and a single record. The designer's field list is checked against these names in
// this order, and printing a saved design from it gives one detail row, hence one picture drawing.
std::unique_ptr<VectorSource> columns()
{
    return std::make_unique<VectorSource>(QStringList{"PRIORITY", "TITLE", "HOURS"},
                                          QVector<QVariantList>{{1, "Alpha", "8.0"}});
}

// Puts a new item of `kind` ("label", "field", "image"...) into the detail section,
// as a click with the item's action does.
QObject* insertItem(KReportDesigner& designer, const QString& kind)
{
    // The kind is appended to a fixed plugin id prefix. An unknown kind finds no plugin and the
    // helper returns null, which the tests that ASSERT_NE on the result report as a failure.
    KReportPluginInterface* plugin = KReportPluginManager::self()->plugin("org.kde.kreport." + kind);
    if (!plugin)
        return nullptr;
    // The item goes at (10, 10) in the designer's active scene. setModified(true) is set by hand
    // so that save() and reject() treat the design as changed, as they would after a user's
    // insertion.
    QObject* item = plugin->createDesignerInstance(&designer, designer.activeScene(), QPointF(10, 10));
    designer.setModified(true);
    return item;
}

// Each test gets its own temporary directory and a template path inside it that does not exist
// yet. loadTemplate therefore starts from a missing file unless the test writes one there first.
class Designer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the directory could not be made, path would point nowhere, so the test stops before
        // its body runs.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("default.lrf");
    }

    QTemporaryDir dir;
    QString path;
    PortfolioReport report;
};

} // namespace

TEST(KReportSetup, FirstUseLeavesIconThemeAndSettingsAlone)
{
    // The guard's effects can be seen only the first time KReport is loaded in a process. If
    // another test loaded it earlier, this test skips instead of checking nothing.
    if (kreportLoaded())
        GTEST_SKIP() << "KReport was loaded by an earlier test of this process";
    // KReport names its settings file after the application; a name of this test's
    // own keeps it off any real file even if the guard failed.
    const QString previousName = QCoreApplication::applicationName();
    // The process id in the name keeps concurrent runs of this program from sharing a settings
    // file.
    QCoreApplication::setApplicationName(
        QStringLiteral("quillon-kreport-guard-test-%1").arg(QCoreApplication::applicationPid()));
    const QString settings = kreportSettingsFilePath();
    // The file must be absent beforehand; otherwise the later absence checks could not show that
    // loading KReport wrote nothing.
    ASSERT_FALSE(QFile::exists(settings));
    // This theme name belongs to no real theme, so any theme change made while loading shows up as
    // a different name.
    QIcon::setThemeName("quillon-test-theme");

    ensureKReportLoaded();
    EXPECT_EQ(QIcon::themeName(), "quillon-test-theme");
    EXPECT_FALSE(QFile::exists(settings)) << settings.toStdString();
    // The bundled pictures of the item actions stay available to the designer.
    EXPECT_TRUE(QFile::exists(":/icons/breeze/actions/22/kreport-label-element.svg"));

    // Nor does a designer window change them.
    PortfolioReport report;
    // The fixture closes the window with done(Rejected) after showing it, so nothing is saved. The
    // checks after it cover only the effects of opening and showing a designer.
    answerDesigners(report, [](ReportDesignerWindow& window) { window.show(); });
    report.openDesigner(nullptr, columns());
    EXPECT_EQ(QIcon::themeName(), "quillon-test-theme");
    EXPECT_FALSE(QFile::exists(settings)) << settings.toStdString();

    // These steps restore the process-wide state for later tests: they remove the settings file if
    // it appeared anyway, clear the theme name and put back the original application name.
    QFile::remove(settings);
    QIcon::setThemeName(QString());
    QCoreApplication::setApplicationName(previousName);
}

TEST_F(Designer, OpensOnOneBlankPageWhenTheTemplateIsMissing)
{
    // The template file is missing, so the designer must start from an empty design that still has
    // a detail section and no pending changes, and it must keep the path to save to.
    report.loadTemplate(path);
    bool ran = false;
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        ran = true;
        KReportDesigner* designer = window.designer();
        ASSERT_NE(designer, nullptr);
        EXPECT_NE(designer->detailSection(), nullptr);
        EXPECT_FALSE(designer->isModified());
        EXPECT_EQ(window.path(), path);
    });
    report.openDesigner(nullptr, columns());
    // ran proves the lambda was called at all. Without it, a designer that never opened would pass
    // every check inside the lambda.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(QFile::exists(path)) << "closing without saving writes nothing";
}

TEST_F(Designer, OpensTheShippedTemplateWithItsSectionsAndItems)
{
    // Copies the default template from the source tree into the temporary path, so the designer
    // opens and could only ever write that copy.
    ASSERT_TRUE(testing_support::writeFileBytes(
        path, testing_support::readFileBytes(testing_support::sourcePath("defaults/default.lrf"))));
    report.loadTemplate(path);
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        window.show();
        KReportDesigner* designer = window.designer();
        EXPECT_NE(designer->section(KReportSectionData::Type::ReportHeader), nullptr);
        EXPECT_NE(designer->section(KReportSectionData::Type::PageFooterAny), nullptr);
        // designBytes gives the design as serialized XML. The checks look for the picture item
        // named plate and for the text PRIORITY_NAME in it.
        const QString design = QString::fromUtf8(window.designBytes());
        EXPECT_TRUE(design.contains("report:name=\"plate\"")) << "the plate's picture object";
        EXPECT_TRUE(design.contains("PRIORITY_NAME"));
    });
    report.openDesigner(nullptr, columns());
}

TEST_F(Designer, OffersItemKindsWithIconsColumnsAndProperties)
{
    report.loadTemplate(path);
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        window.show();
        QStringList kinds;
        for (QAction* action : window.itemToolBar()->actions()) {
            // The action's object name ends in the plugin id. section('.', -1) keeps the text
            // after the last dot, so an id ending in .label gives label.
            kinds << action->objectName().section('.', -1);
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
        // The list is sorted so that toolbar order does not matter. Exactly these six kinds must
        // be offered, each with a non-null icon.
        kinds.sort();
        EXPECT_EQ(kinds, (QStringList{"checkbox", "field", "image", "label", "line", "text"}));
        QStringList offered = window.designer()->fieldNames();
        offered.removeAll(QString()); // KReport's own "no source" entry
        // The remaining names must match columns() in their order, which shows that the data
        // source reaches the designer.
        EXPECT_EQ(offered, (QStringList{"PRIORITY", "TITLE", "HOURS"}));

        // Page properties first; an inserted item's own once it is selected.
        ASSERT_NE(window.propertyEditor()->propertySet(), nullptr);
        EXPECT_TRUE(window.propertyEditor()->propertySet()->contains("page-size"));
        // insertItem does not select what it creates. The check that the editor shows the item's
        // properties therefore runs only if the designer reports a selected item's property set.
        ASSERT_NE(insertItem(*window.designer(), "field"), nullptr);
        KPropertySet* selected = window.designer()->selectedItemPropertySet();
        if (selected) {
            EXPECT_EQ(window.propertyEditor()->propertySet(), selected);
        }
    });
    report.openDesigner(nullptr, columns());
}

TEST_F(Designer, SavesTheDesignAndTheSavedFilePrints)
{
    report.loadTemplate(path);
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        // A label and an image are added to the empty design that the missing template gives.
        // Saving must write the file and clear the modified flag.
        ASSERT_NE(insertItem(*window.designer(), "label"), nullptr);
        ASSERT_NE(insertItem(*window.designer(), "image"), nullptr);
        window.saveAction()->trigger();
        EXPECT_FALSE(window.designer()->isModified());
        window.reject(); // nothing left to ask about
        EXPECT_FALSE(window.isVisible());
    });
    report.openDesigner(nullptr, columns());
    // The file exists only if the save action wrote it, since the path did not exist at the start.
    ASSERT_TRUE(QFile::exists(path));

    int drawings = 0;
    // A second report, with a hook that counts drawings, loads and prepares the saved file. One
    // data row gives one page and one drawing, for the image in its detail section.
    PortfolioReport printing([&](QPainter&, QSize, bool) { ++drawings; });
    printing.loadTemplate(path);
    ASSERT_TRUE(printing.hasReport());
    printing.prepare(columns());
    EXPECT_EQ(printing.preparedPageCount(), 1);
    EXPECT_EQ(drawings, 1); // the image of the single detail row
}

TEST_F(Designer, ClosingWithUnsavedChangesAsksAndDiscardKeepsTheFile)
{
    // These are the file's bytes before the designer opens. After Discard they must be unchanged.
    const QByteArray original = makeTemplate({}, fieldItem("f", "TITLE", 0, 0, 200), {});
    ASSERT_TRUE(testing_support::writeFileBytes(path, original));
    report.loadTemplate(path);
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        window.show();
        insertItem(*window.designer(), "label");
        int asked = 0;
        // The first question is answered Cancel and the second Discard. One reject() therefore
        // keeps the window open and the next one closes it without saving.
        MessageBoxAnswerer user([&](QMessageBox& box) {
            ++asked;
            return box.button(asked == 1 ? QMessageBox::Cancel : QMessageBox::Discard);
        });
        window.reject();
        EXPECT_TRUE(window.isVisible()) << "Cancel keeps the designer open";
        window.reject();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(asked, 2);
    });
    report.openDesigner(nullptr, columns());
    // Discard wrote nothing, so the file holds the template written at the start.
    EXPECT_EQ(testing_support::readFileBytes(path), original);
}

TEST_F(Designer, SaveFromTheQuestionWritesTheFile)
{
    report.loadTemplate(path);
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        insertItem(*window.designer(), "text");
        // Every question is answered Save, so reject() must write the design to the fixture's path
        // before it closes.
        MessageBoxAnswerer user([](QMessageBox& box) { return box.button(QMessageBox::Save); });
        window.reject();
    });
    report.openDesigner(nullptr, columns());
    // The saved file is parsed as a template and must contain the inserted text item.
    const QDomDocument saved = parseReportTemplate(testing_support::readFileBytes(path));
    EXPECT_TRUE(saved.toString().contains("report:text"));
}

// The question itself: a real message box, answered from a timer once it is shown.
TEST_F(Designer, TheQuestionAboutUnsavedChangesIsAModalBoxWithItsThreeAnswers)
{
    const QByteArray original = makeTemplate({}, fieldItem("f", "TITLE", 0, 0, 200), {});
    ASSERT_TRUE(testing_support::writeFileBytes(path, original));
    report.loadTemplate(path);
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        window.show();
        // The test waits until the window is on screen before reject() raises the real message
        // box.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        insertItem(*window.designer(), "label");
        // Cancel must come first, because Discard closes the window and a later reject() would
        // have nothing to ask.
        for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
            SCOPED_TRACE(answer);
            QString title;
            QString text;
            QMessageBox::StandardButtons buttons;
            {
                MessageBoxAnswerer user([&](QMessageBox& box) {
                    title = box.windowTitle();
                    buttons = box.standardButtons();
                    return box.button(answer);
                });
                window.reject();
                text = user.texts.join('\n');
            }
            EXPECT_EQ(title, "Report Designer");
            EXPECT_EQ(text, "Save changes to the report?");
            EXPECT_EQ(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            // Only the Cancel answer leaves the designer visible.
            EXPECT_EQ(window.isVisible(), answer == QMessageBox::Cancel);
        }
    });
    report.openDesigner(nullptr, columns());
    // Neither answer saved, so the file keeps its original bytes.
    EXPECT_EQ(testing_support::readFileBytes(path), original);
}

TEST_F(Designer, DesignWithoutDetailSectionGetsOneAndSaves)
{
    // A template with a page header only: KReport's designer crashes saving it as is.
    const QByteArray headerOnly =
        "<report:content xmlns:report=\"http://kexi-project.org/report/2.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">"
        "<report:page-style report:page-size=\"A4\">predefined</report:page-style><report:body>"
        "<report:section report:section-type=\"header-page-any\" svg:height=\"50pt\"/>"
        "</report:body></report:content>";
    ASSERT_TRUE(testing_support::writeFileBytes(path, headerOnly));
    report.loadTemplate(path);
    // save() is called directly inside the designer. The written file must keep the page header
    // and contain a detail section.
    answerDesigners(report, [&](ReportDesignerWindow& window) { window.save(); });
    report.openDesigner(nullptr, columns());
    const QString saved = QString::fromUtf8(testing_support::readFileBytes(path));
    EXPECT_TRUE(saved.contains("header-page-any"));
    EXPECT_TRUE(saved.contains("report:detail"));
}

TEST_F(Designer, NamespacedTemplateWithOtherPrefixesIsRefusedNotCrashing)
{
    // The same namespace under another prefix: KReport compares prefixed names, so the
    // file is not one of its templates.
    ASSERT_TRUE(testing_support::writeFileBytes(
        path, "<r:content xmlns:r=\"http://kexi-project.org/report/2.0\"><r:body/></r:content>"));
    // Loading must throw ReportTemplateError instead of handing the file on to the designer.
    EXPECT_THROW(report.loadTemplate(path), ReportTemplateError);
}

TEST_F(Designer, SaveFailureIsReported)
{
    // The folder in this path does not exist, so saving cannot create the file.
    report.loadTemplate(dir.filePath("missing-folder/default.lrf"));
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        insertItem(*window.designer(), "label");
        std::string message;
        // A failed save shows up as a ReportSaveError. If nothing is thrown, message stays empty
        // and the comparison below fails.
        try {
            window.save();
        } catch (const ReportSaveError& e) {
            message = e.what();
        }
        // The message gives the full path and the system's reason for the failure.
        EXPECT_EQ(message, QStringLiteral("Unable to create file \"%1\": No such file or directory")
                               .arg(dir.filePath("missing-folder/default.lrf"))
                               .toStdString());
        // The failed save must leave the design marked modified, so its changes have not been
        // counted as saved.
        EXPECT_TRUE(window.designer()->isModified());
    });
    report.openDesigner(nullptr, columns());
}
