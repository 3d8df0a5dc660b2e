#pragma once
// The report template file: reading, checking and the adjustments that KReport needs
// before it may see a template. Nothing here creates a KReport object, so a bad file
// is refused before the engine could crash on it.
#include "report/report_errors.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// Root element of a KReport template. Tag names are compared with their prefix, as
// KReport itself does.
inline constexpr const char* kReportRootTag = "report:content";

// Parses template bytes without namespace processing (KReport compares prefixed tag
// names; a namespace-aware DOM crashes its designer). The text first passes
// checkTemplateStructure() (template_check.h). Throws ReportTemplateError with the
// check's message, with the parser's message, line and column for text that is not
// well-formed XML, and "XML file has wrong root element name" for any other root element.
QDomDocument parseReportTemplate(const QByteArray& bytes);

// The template of `path`, or a null document when no file is there (a missing template
// is no error). Only a regular file of at most files::kTemplateMaxBytes is read: a
// folder, a FIFO, a device, a larger or an unreadable file throws ReportTemplateError
// with the file-opening message and the reason. Bad content throws the message of
// parseReportTemplate() behind the file's name (templateFileMessage()).
QDomDocument loadReportTemplate(const QString& path);

// What the user reads about bad content in the template file `path`:
// Report template "<path>": <message>
QString templateFileMessage(const QString& path, const QString& message);

// A blank design: one A4 page with an empty detail section.
QDomDocument blankReportTemplate();

// Gives a body without a detail section an empty one (KReport's designer crashes
// saving a design without it). Returns true when it added one.
bool ensureDetailSection(QDomDocument& doc);

// KReport lays out page margins in screen pixels although the template gives them in
// points: the margins are rewritten so that, read as pixels at `pixelsPerInch`, they
// come out at their true size.
void scaleMarginsToPixels(QDomDocument& doc, double pixelsPerInch);

// A length attribute of a template ("28.3pt", "1cm", "10mm", "0.5in", "12px" at 72 per
// inch, or a bare number taken as points) in points; false when it is not a length.
bool parseTemplateLength(const QString& text, double& points);
