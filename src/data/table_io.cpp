/*
 * Opens a table file with POSIX calls and wraps the descriptor in a TableIo whose reads and writes
 * loop until every byte is moved, retrying when a signal interrupts a call, and turn each system
 * failure into a DataSetError naming the path and the system's reason. Building the object takes
 * the file's TableLock, so a file that another process holds is refused before anything is read.
 * checkTableNotInUse probes the same lock through a separate read-only descriptor that it closes
 * again.
 */
#include "data/table_io.h"

#include "data/data_error.h"
#include "data/table_lock.h"
#include "files/file_error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file descriptor of an open table, closed with the object.
class PosixTableIo final : public TableIo {
public:
    // Members start in declaration order, so m_path is set before the lock uses it; when the lock
    // throws, the caller closes fd.
    PosixTableIo(int fd, const struct stat& st, QString path)
        : m_fd(fd), m_path(std::move(path)), m_lock(std::make_unique<TableLock>(fd, st, m_path))
    {
    }
    ~PosixTableIo() override
    {
        ::close(m_fd);
        m_lock.reset(); // after the table's own descriptor, which shares the lock
    }
    PosixTableIo(const PosixTableIo&) = delete;
    PosixTableIo& operator=(const PosixTableIo&) = delete;

    std::int64_t size() override
    {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            fail("read");
        return st.st_size;
    }

    void readAt(std::int64_t offset, char* data, std::int64_t length) override
    {
        while (length > 0) {
            // pread may return fewer bytes than asked: a 512-byte read that gets 200 continues
            // with 312 bytes at offset + 200.
            const ssize_t n = ::pread(m_fd, data, std::size_t(length), offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail("read");
            // Zero bytes before the length is reached means the file ends early.
            if (n == 0)
                throw DataSetError(QStringLiteral("Unexpected end of file \"%1\"").arg(m_path));
            data += n;
            offset += n;
            length -= n;
        }
    }

    void writeAt(std::int64_t offset, const char* data, std::int64_t length) override
    {
        while (length > 0) {
            const ssize_t n = ::pwrite(m_fd, data, std::size_t(length), offset);
            if (n < 0 && errno == EINTR)
                continue;
            // A write of zero bytes counts as a failure, as looping on it would never end.
            if (n <= 0)
                fail("write");
            data += n;
            offset += n;
            length -= n;
        }
    }

    void sync() override
    {
        if (::fsync(m_fd) != 0)
            fail("write");
    }

    void truncate(std::int64_t size) override
    {
        if (::ftruncate(m_fd, size) != 0)
            fail("write");
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        // errno is saved first, since building the message may change it.
        const int error = errno;
        throw DataSetError(QStringLiteral("Unable to %1 file \"%2\": %3")
                               .arg(QLatin1String(what), m_path, files::systemErrorText(error)));
    }

    int m_fd;
    QString m_path;
    std::unique_ptr<TableLock> m_lock;
};

} // namespace

std::unique_ptr<TableIo> openTableFileIo(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        // Without O_CREAT a missing file fails instead of being created; O_CLOEXEC keeps the
        // descriptor out of started programs.
        fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw DataSetError(files::unableToOpenMessage(path, files::systemErrorText(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw DataSetError(files::unableToOpenMessage(path, files::systemErrorText(error)));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw DataSetError(files::unableToOpenMessage(path, QStringLiteral("not a regular file")));
    }
    try {
        // When the lock or allocation throws, no object owns fd yet, so it is closed here.
        return std::make_unique<PosixTableIo>(fd, st, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

QString tableInUseMessage(const QString& path)
{
    return files::unableToOpenMessage(
        path, QStringLiteral("the table is open in another program (perhaps another Quillon window); close it there first"));
}

void checkTableNotInUse(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        // O_NONBLOCK keeps a FIFO at the path from blocking the probe.
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return; // the open itself says what is wrong
    struct stat st {};
    // A failed fstat or a file that is not regular counts as not held; a file this process already
    // holds is never reported.
    const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && TableLock::heldByAnotherProcess(fd, st);
    ::close(fd); // releases the probe's own lock
    if (held)
        throw DataSetError(tableInUseMessage(path));
}
