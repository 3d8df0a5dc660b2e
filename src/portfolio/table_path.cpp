/*
 * Derives a portfolio's table path by giving it the ".dbf" extension.
 */
#include "portfolio/portfolio_file.h"

#include "text/path_parts.h"

QString tablePathOf(const QString& portfolioPath)
{
    return withExtension(portfolioPath, QStringLiteral(".dbf"));
}
