#pragma once
// The structural check every report template passes before any parser builds a tree
// of it or KReport sees it. It reads the text as a stream, never recursively, and
// refuses with a message the user can act on:
//  - text larger than files::kTemplateMaxBytes (the reader of template files takes
//    no more either);
//  - document type declarations and entity references (report templates use
//    neither, and entity expansion can blow a small file up to gigabytes);
//  - elements nested deeper than kTemplateMaxDepth;
//  - positions, sizes and margins beyond kTemplateMaxLengthPoints, and kept images
//    of more than kTemplateMaxImagePixels (KReport lays out and decodes them whole);
//  - text that is not well-formed XML (the parser's message, line and column);
//  - sections KReport's designer cannot show: one without a type, one of a type
//    KReport does not know, and one where its type does not belong (a detail section
//    outside the detail block, a page or report section inside it...);
//  - items in sections other than those the program's designer offers (label, field,
//    text, image, line, check box): KReport's optional plugins add others.
#include "files/regular_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Deepest element nesting accepted. KReport writes templates about eight levels deep.
inline constexpr int kTemplateMaxDepth = 100;

// Longest length accepted: 200 inches, far beyond any paper (A0 is 47 inches high).
inline constexpr double kTemplateMaxLengthPoints = 14400.0;

// Largest image a template may keep, in pixels (about 160 MB decoded).
inline constexpr double kTemplateMaxImagePixels = 40.0e6;

// The elements a section may hold: the items the program's designer offers. KReport
// builds any other element through a plugin when one of that name is installed (a web
// element shows its text as HTML, runs its script and fetches what it names), so
// those are refused.
const QStringList& designerItemElements();

// Throws ReportTemplateError (report_template.h) for the faults listed above.
void checkTemplateStructure(const QByteArray& bytes);
