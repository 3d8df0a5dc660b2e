#include "report/template_check.h"

#include "report/report_template.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace {

// Where a section sits decides which types it may have.
enum class SectionPlace { Body, DetailBlock, Group, Elsewhere };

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

[[noreturn]] void refuse(const QString& message)
{
    throw ReportTemplateError(message);
}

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

} // namespace

void checkTemplateStructure(const QByteArray& bytes)
{
    if (bytes.size() > files::kTemplateMaxBytes)
        refuse(QStringLiteral("The report template is larger than %1 MiB.").arg(files::kTemplateMaxBytes / files::kMiB));

    QXmlStreamReader reader(bytes);
    // KReport compares prefixed names; prefixes need no declaration to be checked here.
    reader.setNamespaceProcessing(false);
    std::vector<QString> open; // names of the enclosing elements, innermost last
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
            if (static_cast<int>(open.size()) >= kTemplateMaxDepth)
                refuse(QStringLiteral("The report template is nested more than %1 levels deep (line %2).")
                           .arg(kTemplateMaxDepth)
                           .arg(reader.lineNumber()));
            const QString name = reader.qualifiedName().toString();
            if (name == QLatin1String("report:section"))
                checkSection(reader, open.empty() ? QString() : open.back());
            open.push_back(name);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        refuse(QStringLiteral("%1 (line %2, column %3)")
                   .arg(reader.errorString())
                   .arg(reader.lineNumber())
                   .arg(reader.columnNumber()));
    }
}
