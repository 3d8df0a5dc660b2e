// Checking template files before KReport sees them.
#include "report/report_template.h"

#include "common/test_support.h"
#include "files/regular_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The smallest template the parser accepts: a root, a page style and an empty body. Its three
// margins use three different units that each equal 72 points. The bottom margin is left out, and
// the margin test relies on that.
const QByteArray kMinimal =
    "<report:content xmlns:report=\"http://kexi-project.org/report/2.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
    "<report:page-style report:page-size=\"A4\" fo:margin-top=\"72pt\" fo:margin-left=\"1in\""
    " fo:margin-right=\"2.54cm\">predefined</report:page-style>"
    "<report:body/></report:content>";

// Returns the parser's message, or an empty string when the bytes are accepted, so a non-empty
// result means refusal.
QString errorOf(const QByteArray& bytes)
{
    try {
        parseReportTemplate(bytes);
    } catch (const ReportTemplateError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

TEST(ReportTemplate, AcceptsTemplateAndKeepsPrefixedTagNames)
{
    const QDomDocument doc = parseReportTemplate(kMinimal);
    // Without namespace processing KReport finds its elements by their prefixed names.
    EXPECT_EQ(doc.documentElement().tagName(), "report:content");
    EXPECT_FALSE(doc.documentElement().firstChildElement("report:page-style").isNull());
}

TEST(ReportTemplate, RefusesBadFilesWithTheirMessages)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected; // exact message, or a prefix when `prefixOnly`
        bool prefixOnly;
    };
    // The first two cases fail the root-name check, which has a fixed message. The rest fail in
    // the XML parser, whose wording is not fixed, so only the trailing "(line N, column M)" is
    // checked.
    const Case cases[] = {
        {"wrong root", "<kreport><report:body/></kreport>", "XML file has wrong root element name", false},
        {"other namespace root", "<x:content xmlns:x=\"urn:x\"/>", "XML file has wrong root element name", false},
        {"empty file", "", "", true},
        {"not xml", "this is not a template", "", true},
        {"truncated", kMinimal.left(kMinimal.size() / 2), "", true},
        {"unclosed element", "<report:content>\n<report:body>\n</report:content>", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = errorOf(c.bytes);
        ASSERT_FALSE(message.isEmpty());
        if (!c.prefixOnly)
            EXPECT_EQ(message, c.expected);
        else
            EXPECT_TRUE(message.contains(QRegularExpression("\\(line \\d+, column \\d+\\)$"))) << message.toStdString();
    }
}

TEST(ReportTemplate, ParserMessageNamesTheFaultyLine)
{
    const QString message = errorOf("<report:content>\n<report:body>\n</report:content>");
    EXPECT_TRUE(message.contains("(line 3,")) << message.toStdString();
}

TEST(ReportTemplate, MissingFileIsAnEmptyReportAndBadFileThrows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing template is not an error: it gives a null document, which is an empty report.
    EXPECT_TRUE(loadReportTemplate(dir.filePath("default.lrf")).isNull());

    const QString bad = dir.filePath("bad.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(bad, "<wrong/>"));
    // A file that exists but has the wrong root throws instead.
    EXPECT_THROW(loadReportTemplate(bad), ReportTemplateError);

    const QString good = dir.filePath("good.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(good, kMinimal));
    EXPECT_FALSE(loadReportTemplate(good).isNull());
}

// Templates are read only from regular files of a sane size; anything else is
// refused at once with the file-opening message and the reason.
TEST(ReportTemplate, ReadsOnlyRegularFilesOfASaneSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo.lrf");
    // Opening a FIFO for reading blocks until a writer appears. The loader must therefore refuse
    // it by its file type before reading, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder.lrf");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString huge = dir.filePath("huge.lrf");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over files::kTemplateMaxBytes, the smallest size that must be refused.
        ASSERT_TRUE(file.resize(files::kTemplateMaxBytes + 1)); // sparse: no disk used
    }
    const QString zeros = dir.filePath("zeros.lrf");
    // A symbolic link to a device. The check follows the link and judges the device, which would
    // otherwise yield bytes without end.
    ASSERT_TRUE(QFile::link("/dev/zero", zeros));

    struct Case {
        const char* name;
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {"FIFO", fifo, "not a regular file (a FIFO)"},
        {"folder", folder, "Is a directory"},
        {"device behind a link", zeros, "not a regular file (a device)"},
        {"too large", huge, "the file is larger than 16777216 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        try {
            loadReportTemplate(c.path);
        } catch (const ReportTemplateError& e) {
            message = e.what();
        }
        // Every refusal uses one format: "Unable to open file", the quoted path, then the case's
        // reason.
        EXPECT_EQ(message, QStringLiteral("Unable to open file \"%1\": %2").arg(c.path, c.reason).toStdString());
    }
}

// A fault in the content is reported with the name of the file that holds it.
TEST(ReportTemplate, ContentErrorsNameTheTemplateFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", kMinimal.left(kMinimal.size() / 2)},
        {"wrong root", "<wrong/>"},
        {"bad section", "<report:content><report:body><report:section/></report:body></report:content>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name contains a space, and the message must still quote the full path.
        const QString path = dir.filePath("portfolio report.lrf");
        ASSERT_TRUE(testing_support::writeFileBytes(path, c.bytes));
        QString message;
        try {
            loadReportTemplate(path);
        } catch (const ReportTemplateError& e) {
            message = QString::fromUtf8(e.what());
        }
        // The expected message wraps the file name around exactly what the parser says about the
        // same bytes. The check therefore holds whatever wording the parser uses, including for
        // the section element the parser refuses.
        const QString parserWords = errorOf(c.bytes);
        ASSERT_FALSE(parserWords.isEmpty());
        EXPECT_EQ(message, QStringLiteral("Report template \"%1\": %2").arg(path, parserWords));
    }
}

TEST(ReportTemplate, DetailSectionIsAddedOnlyWhenMissing)
{
    QDomDocument doc = parseReportTemplate(kMinimal);
    // true means a detail section was added. The new section sits at body, then detail, then
    // section, with section-type "detail".
    EXPECT_TRUE(ensureDetailSection(doc));
    const QDomElement section =
        doc.documentElement().firstChildElement("report:body").firstChildElement("report:detail").firstChildElement(
            "report:section");
    EXPECT_EQ(section.attribute("report:section-type"), "detail");
    // A second call finds the section and adds nothing, so the function can run on every load.
    EXPECT_FALSE(ensureDetailSection(doc));

    // A template without a body at all gets one.
    QDomDocument bare = parseReportTemplate("<report:content/>");
    // A root without a body gets the body and the detail created together.
    EXPECT_TRUE(ensureDetailSection(bare));
    EXPECT_FALSE(bare.documentElement().firstChildElement("report:body").firstChildElement("report:detail").isNull());
}

TEST(ReportTemplate, BlankTemplateHasOneDetailSection)
{
    QDomDocument doc = blankReportTemplate();
    EXPECT_EQ(doc.documentElement().tagName(), "report:content");
    // false: the blank template already has its detail section.
    EXPECT_FALSE(ensureDetailSection(doc));
}

TEST(ReportTemplate, LengthsInEveryUnit)
{
    struct Case {
        const char* text;
        double points;
    };
    // Every unit converts to points: an inch is 72 points, and 2.54 cm and 25.4 mm are each one
    // inch. A bare number is taken as points, px counts one to one as points, and surrounding
    // spaces are ignored.
    const Case cases[] = {{"72pt", 72.0}, {"1in", 72.0}, {"2.54cm", 72.0}, {"25.4mm", 72.0}, {"12", 12.0},
                          {" 10pt ", 10.0}, {"3px", 3.0}};
    for (const Case& c : cases) {
        double points = -1;
        ASSERT_TRUE(parseTemplateLength(c.text, points)) << c.text;
        EXPECT_NEAR(points, c.points, 1e-9) << c.text;
    }
    double points = 0;
    // Refused: empty text, a unit without a number, a comma as decimal mark, and the words nan and
    // inf.
    for (const char* bad : {"", "pt", "abc", "1,5pt", "nan", "inf"})
        EXPECT_FALSE(parseTemplateLength(bad, points)) << bad;
}

TEST(ReportTemplate, MarginsAreScaledToPixelsAndMissingOnesMadeExplicit)
{
    QDomDocument doc = parseReportTemplate(kMinimal);
    scaleMarginsToPixels(doc, 144.0); // two pixels per point
    const QDomElement style = doc.documentElement().firstChildElement("report:page-style");
    auto marginOf = [&](const char* name) {
        double points = 0;
        EXPECT_TRUE(parseTemplateLength(style.attribute(name), points)) << name;
        return points;
    };
    // Scaling writes the margins back as text that parseTemplateLength can read again. At 144 per
    // inch a point becomes two pixels, so each 72-point margin reads as 144.
    EXPECT_DOUBLE_EQ(marginOf("fo:margin-top"), 144.0);
    EXPECT_DOUBLE_EQ(marginOf("fo:margin-left"), 144.0);
    EXPECT_NEAR(marginOf("fo:margin-right"), 144.0, 1e-9);
    // Not in the file: KReport's 1 cm default, scaled as well.
    EXPECT_NEAR(marginOf("fo:margin-bottom"), 2.0 * 72.0 / 2.54, 1e-3);
}
