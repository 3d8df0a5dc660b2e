// Fuzzes the check that every report template passes before KReport may see it:
// the streaming structural check (sections, nesting, declarations, size), parsing,
// the root element test, the detail section added for the designer, and the margin
// rewrite for preparation. None of them may crash or hang.
#include "report/report_template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));

    double points = 0;
    parseTemplateLength(QString::fromUtf8(bytes.left(64)), points);

    QDomDocument doc;
    try {
        doc = parseReportTemplate(bytes);
    } catch (const ReportTemplateError&) {
        return 0;
    }
    ensureDetailSection(doc);
    if (ensureDetailSection(doc))
        std::abort(); // the first call must have left a detail section
    scaleMarginsToPixels(doc, 96.0);
    if (doc.documentElement().tagName() != QLatin1String(kReportRootTag))
        std::abort(); // the adjustments never change what kind of file it is
    return 0;
}
