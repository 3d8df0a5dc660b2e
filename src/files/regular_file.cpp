#include "files/regular_file.h"

#include "files/descriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return systemErrorText(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("not a regular file (a FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("not a regular file (a device)");
    if (S_ISSOCK(mode))
        return QStringLiteral("not a regular file (a socket)");
    return QStringLiteral("not a regular file");
}

[[noreturn]] void refuse(const QString& path, const QString& reason)
{
    throw FileError(unableToOpenMessage(path, reason));
}

QString tooLarge(std::int64_t maxBytes)
{
    return QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
}

bool missing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// Refuses what is no regular file, or one larger than `maxBytes`.
void checkKindAndSize(const QString& path, const struct stat& st, std::int64_t maxBytes)
{
    if (!S_ISREG(st.st_mode))
        refuse(path, kindOf(st.st_mode));
    if (st.st_size > maxBytes)
        refuse(path, tooLarge(maxBytes));
}

// Reads the file, or returns nothing when it is missing and `missingIsNothing` holds.
std::optional<QByteArray> read(const QString& path, std::int64_t maxBytes, bool missingIsNothing)
{
    if (path.isEmpty())
        refuse(path, systemErrorText(ENOENT));
    const QByteArray native = QFile::encodeName(path);

    // Looked at before opening: opening a FIFO for reading could block until a
    // writer comes, and opening some devices has effects of its own.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int error = errno;
        if (missingIsNothing && missing(error))
            return std::nullopt;
        refuse(path, systemErrorText(error));
    }
    checkKindAndSize(path, st, maxBytes);

    // O_NONBLOCK: should the path have been replaced by a FIFO since, the open still
    // returns at once, and the check below refuses it.
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (missingIsNothing && missing(error))
            return std::nullopt;
        refuse(path, systemErrorText(error));
    }
    const Descriptor file(fd);
    if (::fstat(file.get(), &st) != 0)
        refuse(path, systemErrorText(errno));
    checkKindAndSize(path, st, maxBytes);

    // Reads until the end, one byte beyond the bound at most: a file that grows
    // while it is read is still held to the bound.
    QByteArray content;
    content.resize(qsizetype(std::min<std::int64_t>(st.st_size, maxBytes) + 1));
    qsizetype used = 0;
    for (;;) {
        if (used == content.size()) {
            if (std::int64_t(used) > maxBytes)
                refuse(path, tooLarge(maxBytes));
            content.resize(qsizetype(std::min<std::int64_t>(std::int64_t(content.size()) * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(file.get(), content.data() + used, std::size_t(content.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            refuse(path, systemErrorText(errno));
        }
        if (n == 0)
            break;
        used += n;
    }
    if (std::int64_t(used) > maxBytes)
        refuse(path, tooLarge(maxBytes));
    content.resize(used);
    return content;
}

} // namespace

QByteArray readRegularFile(const QString& path, std::int64_t maxBytes)
{
    return *read(path, maxBytes, false);
}

std::optional<QByteArray> readRegularFileIfPresent(const QString& path, std::int64_t maxBytes)
{
    return read(path, maxBytes, true);
}

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace files
