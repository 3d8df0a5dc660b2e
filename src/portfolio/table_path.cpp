#include "portfolio/portfolio_file.h"

#include <algorithm>

QString tablePathOf(const QString& portfolioPath)
{
    const qsizetype folderEnd =
        std::max(portfolioPath.lastIndexOf(QLatin1Char('/')), portfolioPath.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = portfolioPath.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > folderEnd ? portfolioPath.left(dot) : portfolioPath;
    return stem + QStringLiteral(".dbf");
}
