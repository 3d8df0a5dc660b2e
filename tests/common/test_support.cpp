/*
 * Reads and writes whole files for tests, and resolves paths against the source folder that the
 * build passes in as QUILLON_SOURCE_DIR.
 */
#include "test_support.h"

#include <QFile>

namespace testing_support {

QString sourcePath(const QString& relative)
{
    return QStringLiteral(QUILLON_SOURCE_DIR "/") + relative;
}

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty one give the same empty result.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace testing_support
