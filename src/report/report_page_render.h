#pragma once
// One page of a prepared report drawn on its own, for the preview: only the pages
// being looked at are drawn, whatever the report's length.
#include <QImage>
#include <QSizeF>

class ORODocument;

// The size of the report's pages in KReport's layout pixels (the unit of the
// prepared primitives).
QSizeF reportPageSize(const ORODocument& document);

// Page `index` of `document` on a white image, `scale` times its layout size; the
// document is not changed. Texts take the layout's resolution, so they keep their
// proportion to the page at every scale.
QImage renderReportPage(const ORODocument& document, int index, double scale);
