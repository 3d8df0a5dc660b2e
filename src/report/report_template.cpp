/*
 * Turns template bytes into a DOM tree and edits that tree before KReport sees it.
 * loadReportTemplate reads a size-bounded regular file and passes its bytes to
 * parseReportTemplate, which runs the structure check before any tree exists and then checks the
 * root tag; content errors are prefixed with the file name. blankReportTemplate goes through the
 * same parser, while ensureDetailSection and scaleMarginsToPixels change a parsed document in
 * place, the latter reading each margin through parseTemplateLength.
 */
#include "report/report_template.h"

#include "report/template_check.h"

#include "files/regular_file.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

// Looked up with their prefixes, as the DOM is built without namespace processing.
constexpr const char* kMarginAttributes[] = {"fo:margin-top", "fo:margin-bottom", "fo:margin-left",
                                             "fo:margin-right"};

// KReport's own default margin, 1 cm, for a page style that names none.
constexpr double kDefaultMarginPoints = 28.346505829687491;

QDomElement firstChild(const QDomElement& parent, const QString& tag)
{
    return parent.firstChildElement(tag);
}

// Writes a length the way the template stores it, e.g. 42.5 as "42.5pt".
QString pointsText(double points)
{
    // QString::number is locale-independent; the 'g' form with 17 digits round-trips.
    return QString::number(points, 'g', 17) + QStringLiteral("pt");
}

} // namespace

QDomDocument parseReportTemplate(const QByteArray& bytes)
{
    checkTemplateStructure(bytes); // before any tree is built of it
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, /*namespaceProcessing=*/false, &message, &line, &column))
        throw ReportTemplateError(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
    // With namespace processing off, tagName keeps its prefix, so a root bound to the same
    // namespace under another prefix is refused.
    if (doc.documentElement().tagName() != QLatin1String(kReportRootTag))
        throw ReportTemplateError(QStringLiteral("XML file has wrong root element name"));
    return doc;
}

QDomDocument loadReportTemplate(const QString& path)
{
    std::optional<QByteArray> bytes;
    try {
        // A file error keeps its own message and gets no templateFileMessage prefix.
        bytes = files::readRegularFileIfPresent(path, files::kTemplateMaxBytes);
    } catch (const files::FileError& e) {
        throw ReportTemplateError(e.message());
    }
    if (!bytes)
        return QDomDocument();
    try {
        return parseReportTemplate(*bytes);
    } catch (const ReportTemplateError& e) {
        // Only content errors get the file name; the inner message is read back through what() as
        // UTF-8.
        throw ReportTemplateError(templateFileMessage(path, QString::fromUtf8(e.what())));
    }
}

QString templateFileMessage(const QString& path, const QString& message)
{
    // The two-argument arg() fills both placeholders in one pass, so a "%2" inside the path is not
    // replaced by the message.
    return QStringLiteral("Report template \"%1\": %2").arg(path, message);
}

QDomDocument blankReportTemplate()
{
    // The margins are KReport's 1 cm default in points, the same value as kDefaultMarginPoints;
    // the empty body gets its detail section from ensureDetailSection below.
    static const char* const kBlank =
        "<report:content xmlns:report=\"http://kexi-project.org/report/2.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">"
        "<report:title>Report</report:title>"
        "<report:script report:script-interpreter=\"javascript\"></report:script>"
        "<report:grid report:grid-divisions=\"4\" report:grid-snap=\"1\" report:grid-visible=\"1\""
        " report:page-unit=\"cm\"/>"
        "<report:page-style report:page-size=\"A4\" report:print-orientation=\"portrait\""
        " fo:margin-top=\"28.346505829687491pt\" fo:margin-bottom=\"28.346505829687491pt\""
        " fo:margin-left=\"28.346505829687491pt\" fo:margin-right=\"28.346505829687491pt\">predefined"
        "</report:page-style>"
        "<report:body/>"
        "</report:content>";
    QDomDocument doc = parseReportTemplate(QByteArray(kBlank));
    ensureDetailSection(doc);
    return doc;
}

bool ensureDetailSection(QDomDocument& doc)
{
    QDomElement root = doc.documentElement();
    // Only the first body and first detail are looked at; a missing one is appended as the last
    // child of its parent.
    QDomElement body = firstChild(root, QStringLiteral("report:body"));
    if (body.isNull())
        body = root.appendChild(doc.createElement(QStringLiteral("report:body"))).toElement();
    QDomElement detail = firstChild(body, QStringLiteral("report:detail"));
    if (detail.isNull())
        detail = body.appendChild(doc.createElement(QStringLiteral("report:detail"))).toElement();
    // The detail must hold its section for the designer to build a detail view.
    for (QDomElement s = firstChild(detail, QStringLiteral("report:section")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("report:section"))) {
        if (s.attribute(QStringLiteral("report:section-type")) == QLatin1String("detail"))
            return false;
    }
    QDomElement section = doc.createElement(QStringLiteral("report:section"));
    section.setAttribute(QStringLiteral("report:section-type"), QStringLiteral("detail"));
    // 70.866... pt is 2.5 cm: 2.5 × 72 / 2.54.
    section.setAttribute(QStringLiteral("svg:height"), QStringLiteral("70.866264574224388pt"));
    section.setAttribute(QStringLiteral("fo:background-color"), QStringLiteral("#ffffff"));
    detail.appendChild(section);
    return true;
}

bool parseTemplateLength(const QString& text, double& points)
{
    struct Unit {
        const char* suffix;
        double points;
    };
    // A pixel counts as a point, since 72 pixels per inch make 1 px = 1 pt.
    static const std::array<Unit, 5> units{{{"pt", 1.0},
                                            {"cm", 72.0 / 2.54},
                                            {"mm", 72.0 / 25.4},
                                            {"in", 72.0},
                                            {"px", 1.0}}};
    const QString t = text.trimmed();
    double factor = 1.0;
    QString number = t;
    // Suffixes are matched case-sensitively and all have two letters, hence left(size - 2); text
    // without a known suffix is read whole as points, and "1CM" then fails to convert and gives
    // false.
    for (const Unit& u : units) {
        if (t.endsWith(QLatin1String(u.suffix))) {
            factor = u.points;
            number = t.left(t.size() - 2);
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok); // C locale: '.' whatever the process locale
    // Infinite and NaN values are refused; on false, `points` keeps what it held.
    if (!ok || !std::isfinite(value))
        return false;
    // For example "10mm" gives 10 × 72 / 25.4 ≈ 28.35 points.
    points = value * factor;
    return true;
}

void scaleMarginsToPixels(QDomDocument& doc, double pixelsPerInch)
{
    QDomElement style = firstChild(doc.documentElement(), QStringLiteral("report:page-style"));
    // No page style, or a resolution that is zero, negative or NaN (the negated test is true for
    // NaN), leaves the document as it was.
    if (style.isNull() || !(pixelsPerInch > 0.0))
        return;
    // At 96 pixels per inch the factor is 4/3: a 1 cm margin of 28.35 pt is written as about
    // 37.8pt, which KReport reads as 37.8 pixels, 1 cm on such a screen.
    const double factor = pixelsPerInch / 72.0;
    for (const char* name : kMarginAttributes) {
        const QString attribute = QLatin1String(name);
        // A missing or unreadable margin gets KReport's default, made explicit so that
        // it is scaled too.
        double points = kDefaultMarginPoints;
        if (!style.hasAttribute(attribute) || !parseTemplateLength(style.attribute(attribute), points))
            points = kDefaultMarginPoints;
        // Every margin is rewritten each call, so scaling the same document twice multiplies its
        // margins twice.
        style.setAttribute(attribute, pointsText(points * factor));
    }
}
