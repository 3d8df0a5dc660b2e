// The structural check of report templates: sections, nesting, declarations, size.
#include "report/report.h"
#include "report/report_designer.h"
#include "report/report_template.h"
#include "report/template_check.h"

#include "common/test_support.h"
#include "report/report_fixtures.h"

#include <KReportDesigner>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

using report_fixtures::answerDesigners;

namespace {

// A template whose body holds `body` as it is.
QByteArray withBody(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<report:content xmlns:report=\"http://kexi-project.org/report/2.0\""
                          " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">\n"
                          "<report:page-style report:page-size=\"A4\">predefined</report:page-style>\n"
                          "<report:body>\n%1\n</report:body>\n</report:content>\n")
        .arg(body)
        .toUtf8();
}

QString section(const QString& typeAttribute)
{
    // An empty `typeAttribute` leaves the section with no section-type attribute at all, which the
    // "without a type" cases rely on.
    return QStringLiteral("<report:section %1 svg:height=\"20pt\"/>").arg(typeAttribute);
}

QString typed(const char* type)
{
    // For example, typed("detail") gives `<report:section report:section-type="detail"
    // svg:height="20pt"/>`.
    return section(QStringLiteral("report:section-type=\"%1\"").arg(QLatin1String(type)));
}

// By default the block holds one detail section; passing an empty string gives an empty detail
// block, which the check accepts.
QString detailBlock(const QString& inside = typed("detail"))
{
    return QStringLiteral("<report:detail>%1</report:detail>").arg(inside);
}

// A detail block with a group around the detail section, as KReport writes groups.
QString groupedDetailBlock()
{
    // The group comes before the detail section inside the block, with its header and footer
    // sections inside the group.
    return detailBlock(QStringLiteral("<report:group report:group-column=\"PRIORITY\" report:group-sort=\"ascending\">") +
                       typed("group-header") + typed("group-footer") + QStringLiteral("</report:group>") +
                       typed("detail"));
}

// The check's message, or "" when the template passes.
std::string checkMessage(const QByteArray& bytes)
{
    // Only ReportTemplateError is caught here, so any other exception the parser throws still
    // fails the test instead of reading as a message.
    try {
        parseReportTemplate(bytes);
    } catch (const ReportTemplateError& e) {
        return e.what();
    }
    return {};
}

// Elements nested `depth` levels deep inside the root, written without recursion.
QByteArray nested(int depth)
{
    // Depth 2 gives "<report:content><a><a></a></a></report:content>", so the document is depth +
    // 1 levels deep when the root is counted.
    QByteArray bytes = "<report:content>";
    // Each level adds "<a>" and "</a>", which is 7 bytes. The 40 covers the root's opening and
    // closing tags.
    bytes.reserve(depth * 7 + 40);
    for (int i = 0; i < depth; ++i)
        bytes += "<a>";
    for (int i = 0; i < depth; ++i)
        bytes += "</a>";
    bytes += "</report:content>";
    return bytes;
}

// The same cases feed the bare check and the loading done by Print and the designer. `message` is
// the check's own text, without the file wrapper that templateFileMessage adds.
struct BadSectionCase {
    const char* name;
    QString body;
    const char* message;
};

std::vector<BadSectionCase> badSectionCases()
{
    return {
        {"unknown type in the body", typed("header-page-sometimes") + detailBlock(),
         "The report template has a section of unknown type \"header-page-sometimes\" (line 5)."},
        {"no type in the body", section(QString()) + detailBlock(),
         "The report template has a section without a type (line 5)."},
        {"empty type in the body", section("report:section-type=\"\"") + detailBlock(),
         "The report template has a section without a type (line 5)."},
        {"unknown type in the detail block", detailBlock(typed("details")),
         "The report template has a section of unknown type \"details\" (line 5)."},
        {"no type in the detail block", detailBlock(section(QString())),
         "The report template has a section without a type (line 5)."},
        {"detail section in the body", typed("detail"),
         "The report template has a detail section outside its detail block (line 5)."},
        {"detail section in the body beside a detail block", detailBlock() + QStringLiteral("\n") + typed("detail"),
         "The report template has a detail section outside its detail block (line 6)."},
        {"detail section in a group",
         detailBlock(QStringLiteral("<report:group>") + typed("detail") + QStringLiteral("</report:group>")),
         "The report template has a detail section outside its detail block (line 5)."},
        {"detail section inside an item",
         QStringLiteral("<report:section report:section-type=\"header-page-any\"><report:label>") + typed("detail") +
             QStringLiteral("</report:label></report:section>") + detailBlock(),
         "The report template has a detail section outside its detail block (line 5)."},
        {"page header in the detail block", detailBlock(typed("header-page-any") + typed("detail")),
         "The report template has a \"header-page-any\" section where it does not belong (line 5)."},
        {"group header in the body", typed("group-header") + detailBlock(),
         "The report template has a \"group-header\" section where it does not belong (line 5)."},
    };
}

} // namespace

// Sections hold only the items the program's designer offers. Optional KReport
// plugins add others (a web element renders notes as HTML, runs script and fetches
// URLs), which are refused with the line that holds them.
TEST(TemplateCheck, SectionsHoldOnlyTheDesignersItems)
{
    const auto inHeader = [](const QString& item) {
        return withBody(QStringLiteral("<report:section report:section-type=\"header-page-any\" svg:height=\"20pt\">\n"
                                       "%1\n</report:section>")
                            .arg(item) +
                        detailBlock());
    };
    // These are the element names the designer offers. Each one must pass unchanged inside a page
    // header.
    for (const char* offered : {"label", "field", "text", "image", "line", "check"}) {
        SCOPED_TRACE(offered);
        EXPECT_EQ(checkMessage(inHeader(QStringLiteral("<report:%1 report:name=\"x\"/>").arg(offered))), "");
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        std::string message;
    };
    // The element is named as written, with its prefix. An unprefixed "label" is refused under
    // that bare name, even though report:label is allowed.
    const auto refused = [](const char* element, int line) {
        return QStringLiteral("The report template has an element \"%1\" that the report designer does not offer "
                              "(line %2).")
            .arg(QLatin1String(element))
            .arg(line)
            .toStdString();
    };
    const Case cases[] = {
        {"web element in a page header",
         inHeader(QStringLiteral("<report:web report:item-data-source=\"NOTES\" svg:width=\"100pt\"/>")),
         refused("report:web", 6)},
        {"barcode", inHeader(QStringLiteral("<report:barcode/>")), refused("report:barcode", 6)},
        {"map", inHeader(QStringLiteral("<report:maps/>")), refused("report:maps", 6)},
        {"unprefixed element", inHeader(QStringLiteral("<label/>")), refused("label", 6)},
        {"web element in the detail section",
         withBody(detailBlock(QStringLiteral("<report:section report:section-type=\"detail\">\n\n"
                                             "<report:web report:item-data-source=\"NOTES\"/></report:section>"))),
         refused("report:web", 7)},
        {"web element in a group header",
         withBody(detailBlock(QStringLiteral("<report:group><report:section report:section-type=\"group-header\">"
                                             "<report:web/></report:section></report:group>") +
                              typed("detail"))),
         refused("report:web", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkMessage(c.bytes), c.message);
    }
}

TEST(TemplateCheck, AcceptsTheShippedBlankAndGroupedTemplates)
{
    // The template shipped with the program is read from the source tree, so changing that file
    // can break this test.
    EXPECT_NO_THROW(parseReportTemplate(
        testing_support::readFileBytes(testing_support::sourcePath("defaults/default.lrf"))));
    EXPECT_NO_THROW(blankReportTemplate());
    EXPECT_EQ(checkMessage(withBody(typed("header-page-first") + typed("footer-report") + groupedDetailBlock())),
              "");
    // A body without any section, and one with an empty detail block, are left to the
    // designer's own completion (see ensureDetailSection).
    EXPECT_EQ(checkMessage(withBody(QString())), "");
    EXPECT_EQ(checkMessage(withBody(detailBlock(QString()))), "");
    // Entities every XML document may use are no declaration of their own.
    EXPECT_EQ(checkMessage(withBody(QStringLiteral("<report:section report:section-type=\"header-page-any\">"
                                                   "<report:label report:caption=\"R&amp;D &lt;1&gt;\"/>"
                                                   "</report:section>"))),
              "");
}

TEST(TemplateCheck, RefusesSectionsTheDesignerCannotShow)
{
    // Each body is wrapped by withBody, so the expected line numbers hold as counted above.
    for (const BadSectionCase& c : badSectionCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkMessage(withBody(c.body)), c.message);
    }
}

TEST(TemplateCheck, RefusesDeepNestingWithoutRecursing)
{
    // 50,000 levels: a parser that recursed per level would overflow its stack.
    const QByteArray deep = nested(50000);
    EXPECT_EQ(checkMessage(deep),
              QStringLiteral("The report template is nested more than %1 levels deep (line 1).")
                  .arg(kTemplateMaxDepth)
                  .toStdString());
    // The bound itself is accepted: the root and the levels inside it.
    EXPECT_EQ(checkMessage(nested(kTemplateMaxDepth - 1)), "");
    // kTemplateMaxDepth levels inside the root make kTemplateMaxDepth + 1 in all, one past the
    // bound.
    EXPECT_FALSE(checkMessage(nested(kTemplateMaxDepth)).empty());
}

TEST(TemplateCheck, RefusesDocumentTypeDeclarationsAndEntities)
{
    // Nested entity definitions: expanded, the last one would be 10^9 "lol"s.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE report:content [\n<!ENTITY lol \"lol\">\n";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i) {
        QByteArray definition = "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            definition += "&lol" + QByteArray::number(i - 1) + ";";
        laughs += definition + "\">\n";
    }
    laughs += "]>\n<report:content><report:title>&lol9;</report:title></report:content>\n";
    EXPECT_EQ(checkMessage(laughs), "The report template has a document type declaration, which report templates "
                                    "never have (line 13).");

    // A declaration with no entities inside is refused too, so refusal rests on the declaration
    // itself and not on what it defines.
    const QByteArray plainDoctype = "<!DOCTYPE report:content>\n<report:content><report:body/></report:content>";
    EXPECT_EQ(checkMessage(plainDoctype), "The report template has a document type declaration, which report "
                                          "templates never have (line 1).");

    // A reference to an entity nobody declared is refused too (by the parser).
    const std::string undeclared =
        checkMessage("<report:content><report:title>&lol;</report:title></report:content>");
    // Only the position prefix is compared, because the rest of the text comes from the XML
    // parser.
    EXPECT_NE(undeclared.find("(line 1, column"), std::string::npos) << undeclared;
}

TEST(TemplateCheck, RefusesAbsurdSizes)
{
    QByteArray huge = withBody(detailBlock());
    // The padding is whitespace between elements, so the document stays well formed. It is refused
    // only because the padding alone is kTemplateMaxBytes long and the template adds more.
    huge.insert(huge.indexOf("<report:body>"), QByteArray(files::kTemplateMaxBytes, ' '));
    EXPECT_EQ(checkMessage(huge), "The report template is larger than 16 MiB.");
}

TEST(TemplateCheck, RefusesAbsurdLengths)
{
    auto withSectionHeight = [](const char* height) {
        return withBody(QStringLiteral("<report:section report:section-type=\"header-page-any\" svg:height=\"%1\"/>")
                            .arg(QLatin1String(height)) +
                        detailBlock());
    };
    struct Case {
        const char* height;
        bool refused;
    };
    // Units are converted before comparing with 14400 pt. For example, 199in is 14328 pt and
    // passes, 201in is 14472 pt, 1201pi is 14412 pt, and 600dm is about 170079 pt. Negative values
    // are judged by size, so -50pt passes and -1e9cm is refused. Text that is no number, or is
    // empty, passes, while a bare number such as 1e9 is still judged. The value 1e400pt, beyond a
    // double's range, is refused rather than slipping through.
    const Case cases[] = {
        {"20pt", false},   {"14400pt", false}, {"199in", false},   {"5000mm", false}, {"-50pt", false},
        {"abc", false},    {"", false},        {"14401pt", true},  {"1e9pt", true},   {"1e9", true},
        {"201in", true},   {"1e400pt", true},  {"-1e9cm", true},   {"1201pi", true},  {"600dm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const std::string message = checkMessage(withSectionHeight(c.height));
        if (c.refused)
            EXPECT_EQ(message, QStringLiteral("The report template gives svg:height the length \"%1\", more than "
                                              "14400 pt (line 5).")
                                   .arg(QLatin1String(c.height))
                                   .toStdString());
        else
            EXPECT_EQ(message, "");
    }
    // Margins and positions are lengths too.
    const QByteArray margin =
        "<report:content xmlns:report=\"r\" xmlns:fo=\"f\">\n<report:page-style report:page-size=\"A4\""
        " fo:margin-left=\"-1e9pt\">predefined</report:page-style><report:body/></report:content>";
    EXPECT_EQ(checkMessage(margin), "The report template gives fo:margin-left the length \"-1e9pt\", more than "
                                    "14400 pt (line 2).");
    const QString item = QStringLiteral("<report:label report:caption=\"x\" svg:x=\"1e12pt\" svg:y=\"0pt\"/>");
    // Only the attribute's name is looked for in the message, not its full wording.
    EXPECT_NE(checkMessage(withBody(detailBlock(QStringLiteral("<report:section report:section-type=\"detail\">") +
                                                item + QStringLiteral("</report:section>"))))
                  .find("svg:x"),
              std::string::npos);
}

namespace {

// This is CRC-32 with the reflected polynomial that PNG uses. The expression `0u - (crc & 1u)` is
// all ones when the low bit is set and zero otherwise, so the polynomial is applied without a
// branch.
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The most significant byte comes first, as PNG requires. For example, 30000 (0x7530) becomes 00
// 00 75 30.
QByteArray bigEndian(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    // The length field counts only the data, while the CRC covers both type and data.
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

// A PNG file that declares `width` x `height` pixels but holds no pixel data: its
// header is all a reader needs to tell the size.
QByteArray pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    // The IDAT chunk is empty, so the file has a valid signature and header but no pixels to
    // decode.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\0\0\0", 5)) +
           pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
}

QByteArray withImage(const QByteArray& imageBytes)
{
    return withBody(detailBlock(QStringLiteral("<report:section report:section-type=\"detail\" svg:height=\"60pt\">"
                                               "<report:image report:name=\"i\" svg:width=\"50pt\" svg:height=\"50pt\">\n"
                                               "<report:inline-image-data>%1</report:inline-image-data>"
                                               "</report:image></report:section>")
                                    .arg(QString::fromLatin1(imageBytes.toBase64()))));
}

} // namespace

TEST(TemplateCheck, RefusesKeptImagesTooLargeToDecode)
{
    // 30,000 x 30,000 pixels would take 3.6 GB once decoded, from a few MB of file.
    EXPECT_EQ(checkMessage(withImage(pngHeaderOnly(30000, 30000))),
              "The report template holds an image of 30000 x 30000 pixels, more than 40 million (line 6).");

    // An image of a sane size, as the designer keeps a picture, passes.
    QImage logo(120, 80, QImage::Format_RGB32);
    // 120 x 80 pixels, encoded as a real PNG, stands for the ordinary case well below the bound.
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    EXPECT_EQ(checkMessage(withImage(png)), "");
    // 6000 x 6000 is 36 million pixels, under the 40 million bound, so the header alone passes
    // even without pixel data. 30000 x 30000 above is 900 million.
    EXPECT_EQ(checkMessage(withImage(pngHeaderOnly(6000, 6000))), "");
    // Data that is no image is left to KReport, which shows nothing for it.
    EXPECT_EQ(checkMessage(withImage("not an image")), "");
}

// Print and the designer load the template through the same check: a bad section
// ends the command with the message, and no designer is built on it.
TEST(TemplateCheck, DesignerAndPrintRefuseBadSectionsWithTheirMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("default.lrf");
    for (const BadSectionCase& c : badSectionCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testing_support::writeFileBytes(path, withBody(c.body)));
        // A fresh report for each case keeps one refused template from leaving state behind for
        // the next.
        PortfolioReport report;
        bool designerOpened = false;
        answerDesigners(report, [&](ReportDesignerWindow&) { designerOpened = true; });
        QString shown;
        try {
            // loadTemplate is expected to throw, so openDesigner is never reached. The designer
            // callback therefore stays unset.
            report.loadTemplate(path);
            report.openDesigner(nullptr, nullptr);
        } catch (const ReportTemplateError& e) {
            shown = QString::fromUtf8(e.what());
        }
        // The check's message arrives wrapped by templateFileMessage with the file's path, the
        // same way for every case.
        EXPECT_EQ(shown, templateFileMessage(path, QString::fromUtf8(c.message)));
        EXPECT_FALSE(designerOpened);
        // A refused load leaves the report with no template loaded.
        EXPECT_FALSE(report.hasReport());
    }
}

TEST(TemplateCheck, DesignerOpensAndSavesAGroupedTemplate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("default.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(path, withBody(typed("header-page-any") + groupedDetailBlock())));
    PortfolioReport report;
    report.loadTemplate(path);
    bool opened = false;
    // The callback shows the window and saves it back to `path`, so the later parse reads what the
    // designer wrote.
    answerDesigners(report, [&](ReportDesignerWindow& window) {
        opened = true;
        window.show();
        EXPECT_NE(window.designer()->detailSection(), nullptr);
        window.save();
    });
    report.openDesigner(nullptr, nullptr);
    EXPECT_TRUE(opened);
    // Re-checking the saved file shows the designer writes grouped templates in a form the check
    // accepts.
    EXPECT_NO_THROW(parseReportTemplate(testing_support::readFileBytes(path)));
}
