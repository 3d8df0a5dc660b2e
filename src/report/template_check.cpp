/*
 * Checks a report template's text in one forward pass of a stream reader before anything builds a
 * tree of it, throwing ReportTemplateError through refuse() at the first fault.
 * checkTemplateStructure keeps a stack of the open element names, and each start element is
 * checked against it for depth, for section placement (checkSection) and for items directly inside
 * a section (checkItem); its length attributes are then measured by checkLengths. Text inside
 * inline image data is gathered across character events, and its pixel size is checked when that
 * element closes. Whether the text is well-formed is judged last, from the reader's error state.
 */
#include "report/template_check.h"

#include "report/report_errors.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>
#include <vector>

// Built once on first call and kept for the whole process; the header declares it so other code
// can share the same list.
const QStringList& designerItemElements()
{
    static const QStringList names{QStringLiteral("report:label"), QStringLiteral("report:field"),
                                   QStringLiteral("report:text"),  QStringLiteral("report:image"),
                                   QStringLiteral("report:line"),  QStringLiteral("report:check")};
    return names;
}

namespace {

// Where a section sits decides which types it may have.
enum class SectionPlace { Body, DetailBlock, Group, Elsewhere };

// Types allowed directly under report:body: the page headers and footers in their first, odd,
// even, last and any variants, and the report header and footer.
const QStringList& bodySectionTypes()
{
    static const QStringList types{
        QStringLiteral("header-page-first"), QStringLiteral("header-page-odd"),   QStringLiteral("header-page-even"),
        QStringLiteral("header-page-last"),  QStringLiteral("header-page-any"),   QStringLiteral("header-report"),
        QStringLiteral("footer-report"),     QStringLiteral("footer-page-first"), QStringLiteral("footer-page-odd"),
        QStringLiteral("footer-page-even"),  QStringLiteral("footer-page-last"),  QStringLiteral("footer-page-any")};
    return types;
}

const QStringList& groupSectionTypes()
{
    static const QStringList types{QStringLiteral("group-header"), QStringLiteral("group-footer")};
    return types;
}

const QString kDetailType = QStringLiteral("detail");

// Every check ends here. Because it is noreturn, callers such as the switch in
// checkTemplateStructure need no break or return after a refusal.
[[noreturn]] void refuse(const QString& message)
{
    throw ReportTemplateError(message);
}


// Called only for elements whose innermost enclosing element is report:section; elements nested
// inside an item are not compared with the list.
void checkItem(const QString& name, qint64 line)
{
    if (!designerItemElements().contains(name))
        refuse(QStringLiteral("The report template has an element \"%1\" that the report designer does not offer "
                              "(line %2).")
                   .arg(name)
                   .arg(line));
}

// Only the direct parent decides. A section under any other element, or one at the root (empty
// parent), lands in Elsewhere, where no type belongs.
SectionPlace placeUnder(const QString& parent)
{
    if (parent == QLatin1String("report:body"))
        return SectionPlace::Body;
    if (parent == QLatin1String("report:detail"))
        return SectionPlace::DetailBlock;
    if (parent == QLatin1String("report:group"))
        return SectionPlace::Group;
    return SectionPlace::Elsewhere;
}

bool typeBelongs(const QString& type, SectionPlace place)
{
    switch (place) {
    case SectionPlace::Body:
        return bodySectionTypes().contains(type);
    case SectionPlace::DetailBlock:
        return type == kDetailType;
    case SectionPlace::Group:
        return groupSectionTypes().contains(type);
    case SectionPlace::Elsewhere:
        return false;
    }
    return false;
}

// Three tests in order, so the message names the first fault: a missing or empty type, then a type
// known nowhere, then a known type in the wrong place. For example, "group-header" under
// report:body is known but belongs only under report:group, so it gets the last message; "detail"
// under report:group gets the detail-block message.
void checkSection(const QXmlStreamReader& reader, const QString& parent)
{
    const qint64 line = reader.lineNumber();
    const QStringRef typeRef = reader.attributes().value(QLatin1String("report:section-type"));
    const QString type = typeRef.toString();
    if (type.isEmpty())
        refuse(QStringLiteral("The report template has a section without a type (line %1).").arg(line));
    const bool known = type == kDetailType || bodySectionTypes().contains(type) || groupSectionTypes().contains(type);
    if (!known)
        refuse(QStringLiteral("The report template has a section of unknown type \"%1\" (line %2).").arg(type).arg(line));
    const SectionPlace place = placeUnder(parent);
    if (typeBelongs(type, place))
        return;
    if (type == kDetailType)
        refuse(QStringLiteral("The report template has a detail section outside its detail block (line %1).").arg(line));
    refuse(QStringLiteral("The report template has a \"%1\" section where it does not belong (line %2).")
               .arg(type)
               .arg(line));
}

// Attributes that KReport reads as lengths (positions, sizes, margins, page sizes).
bool isLengthAttribute(QStringView name)
{
    static const QStringList names{
        QStringLiteral("svg:x"),           QStringLiteral("svg:y"),
        QStringLiteral("svg:width"),       QStringLiteral("svg:height"),
        QStringLiteral("svg:x1"),          QStringLiteral("svg:y1"),
        QStringLiteral("svg:x2"),          QStringLiteral("svg:y2"),
        QStringLiteral("fo:margin-top"),   QStringLiteral("fo:margin-bottom"),
        QStringLiteral("fo:margin-left"),  QStringLiteral("fo:margin-right"),
        QStringLiteral("fo:page-width"),   QStringLiteral("fo:page-height"),
        QStringLiteral("report:custom-page-width"), QStringLiteral("report:custom-page-height"),
        QStringLiteral("report:bottom-padding")};
    // Names are compared with their prefixes, as qualifiedName() gives them while namespace
    // processing is off.
    return names.contains(name.toString());
}

// The length's size in points, infinite for a number too large for a double; nothing
// for text that is no length (KReport falls back to its default for that).
std::optional<double> lengthInPoints(const QString& text)
{
    // The number may have a sign, a fraction and an exponent, and the unit may be missing;
    // surrounding whitespace is allowed, and anything else makes the text no length. For example,
    // " 10cm " gives 10 × 72 / 2.54 ≈ 283.5 pt, and "12abc" gives nothing.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)\\s*(pt|mm|cm|dm|in|pi|cc|px)?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = match.captured(1).toDouble(&ok);
    if (!ok)
        return HUGE_VAL; // the only way such a number fails is by overflowing
    const QString unit = match.captured(2);
    double factor = 1.0; // points, also for pixels and for no unit
    if (unit == QLatin1String("mm"))
        factor = 72.0 / 25.4;
    else if (unit == QLatin1String("cm"))
        factor = 72.0 / 2.54;
    else if (unit == QLatin1String("dm"))
        factor = 720.0 / 2.54;
    else if (unit == QLatin1String("in"))
        factor = 72.0;
    else if (unit == QLatin1String("pi"))
        factor = 12.0;
    else if (unit == QLatin1String("cc"))
        factor = 12.0 * 0.376065 * 72.0 / 25.4; // a cicero is 12 Didot points
    // The sign is dropped, so a negative value is judged by its size: "-300in" gives 21600 pt and
    // is refused like "300in".
    return std::fabs(number) * factor;
}

void checkLengths(const QXmlStreamReader& reader)
{
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (!isLengthAttribute(attribute.qualifiedName()))
            continue;
        const QString value = attribute.value().toString();
        const std::optional<double> points = lengthInPoints(value);
        // Written as a negated <= so that the infinity returned for an overflowing number is
        // refused too. "200in" is exactly 14400 pt and passes, while "201in" (14472 pt) is
        // refused; text that is no length passes untouched.
        if (points && !(*points <= kTemplateMaxLengthPoints)) {
            refuse(QStringLiteral("The report template gives %1 the length \"%2\", more than %3 pt (line %4).")
                       .arg(attribute.qualifiedName().toString(), value)
                       .arg(kTemplateMaxLengthPoints)
                       .arg(reader.lineNumber()));
        }
    }
}

// An image kept in the template (base64): KReport decodes it whole, so its size is
// read from its header first.
void checkInlineImage(const QString& base64, qint64 line)
{
    QByteArray data = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // size() reads only the image's header for its dimensions, so the pixels are not decoded here.
    const QSize size = reader.size();
    if (!size.isValid())
        return; // not an image KReport could show either
    // The product is taken in double so two large int dimensions cannot overflow. For example,
    // 8000 × 6000 = 48 million is refused, and exactly 40 million passes.
    if (static_cast<double>(size.width()) * size.height() > kTemplateMaxImagePixels) {
        refuse(QStringLiteral("The report template holds an image of %1 x %2 pixels, more than %3 million (line %4).")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(kTemplateMaxImagePixels / 1000000)
                   .arg(line));
    }
}

} // namespace

void checkTemplateStructure(const QByteArray& bytes)
{
    // Checked before the reader is made, so an oversized text is never parsed at all.
    if (bytes.size() > files::kTemplateMaxBytes)
        refuse(QStringLiteral("The report template is larger than %1 MiB.").arg(files::kTemplateMaxBytes / files::kMiB));

    QXmlStreamReader reader(bytes);
    // KReport compares prefixed names; prefixes need no declaration to be checked here.
    reader.setNamespaceProcessing(false);
    std::vector<QString> open; // names of the enclosing elements, innermost last
    const QString imageData = QStringLiteral("report:inline-image-data");
    QString image; // the text of the image data element being read
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            refuse(QStringLiteral("The report template has a document type declaration, which report templates "
                                  "never have (line %1).")
                       .arg(reader.lineNumber()));
        case QXmlStreamReader::EntityReference:
            refuse(QStringLiteral("The report template refers to the entity \"%1\", which report templates never "
                                  "use (line %2).")
                       .arg(reader.name().toString())
                       .arg(reader.lineNumber()));
        case QXmlStreamReader::StartElement: {
            // The stack holds this element's ancestors before it is pushed, so an element with 100
            // open ancestors is refused: at most 100 levels pass.
            if (static_cast<int>(open.size()) >= kTemplateMaxDepth)
                refuse(QStringLiteral("The report template is nested more than %1 levels deep (line %2).")
                           .arg(kTemplateMaxDepth)
                           .arg(reader.lineNumber()));
            const QString name = reader.qualifiedName().toString();
            // A section is checked against its direct parent, the stack's top, before the section
            // itself is pushed.
            if (name == QLatin1String("report:section"))
                checkSection(reader, open.empty() ? QString() : open.back());
            else if (!open.empty() && open.back() == QLatin1String("report:section"))
                checkItem(name, reader.lineNumber());
            checkLengths(reader);
            // A new image-data element empties the buffer, so text from an earlier image never
            // joins the next one.
            if (name == imageData)
                image.clear();
            open.push_back(name);
            break;
        }
        case QXmlStreamReader::Characters:
            // Text is gathered only while the image-data element is innermost, and it may arrive
            // in several Characters events.
            if (!open.empty() && open.back() == imageData)
                image += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty() && open.back() == imageData)
                checkInlineImage(image, reader.lineNumber());
            if (!open.empty())
                open.pop_back();
            break;
        default:
            break;
        }
    }
    // For text that is not well-formed, including text that ends too early, readNext() sets an
    // error and atEnd() turns true, so the loop ends and the fault is reported here with the
    // reader's own position.
    if (reader.hasError()) {
        refuse(QStringLiteral("%1 (line %2, column %3)")
                   .arg(reader.errorString())
                   .arg(reader.lineNumber())
                   .arg(reader.columnNumber()));
    }
}
