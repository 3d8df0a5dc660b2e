/*
 * Maps the project list position to and from the file's numbers 0 to 2. Builds titles that
 * remember whether they came from file bytes, so that bytes() can hand back exactly what was read.
 */
#include "portfolio/portfolio_settings.h"

int listPositionNumber(ProjectListPosition position)
{
    switch (position) {
    case ProjectListPosition::Tab:
        return 0;
    case ProjectListPosition::Window:
        return 1;
    case ProjectListPosition::Bottom:
        return 2;
    case ProjectListPosition::None:
        break;
    }
    // None has no number in the file; -1 is what its case falls through to.
    return -1;
}

ProjectListPosition listPositionOfNumber(int number)
{
    switch (number) {
    case 0:
        return ProjectListPosition::Tab;
    case 1:
        return ProjectListPosition::Window;
    case 2:
        return ProjectListPosition::Bottom;
    default:
        return ProjectListPosition::None;
    }
}

PortfolioTitle PortfolioTitle::fromText(const QString& text)
{
    PortfolioTitle title;
    title.m_text = text;
    return title;
}

PortfolioTitle PortfolioTitle::fromBytes(const QByteArray& bytes)
{
    PortfolioTitle title;
    title.m_text = QString::fromUtf8(bytes);
    title.m_bytesAsRead = bytes;
    title.m_read = true;
    return title;
}

QByteArray PortfolioTitle::bytes() const
{
    // A read title returns its original bytes even when they are not UTF-8; a fromText title is
    // encoded in UTF-8.
    return m_read ? m_bytesAsRead : m_text.toUtf8();
}
