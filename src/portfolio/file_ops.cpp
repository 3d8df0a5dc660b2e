#include "portfolio/file_ops.h"

#include "portfolio/portfolio_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Owns a file descriptor.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    void adopt(int fd)
    {
        reset();
        m_fd = fd;
    }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports whether the close went well (it may report a late
    // write error).
    bool reset()
    {
        if (m_fd < 0)
            return true;
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The path that a write must replace: the target of a symbolic link, so that the
// link stays a link; the path itself otherwise (also for a dangling link).
QByteArray replacementTarget(const QByteArray& path)
{
    struct stat st{};
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.constData(), resolved))
            return QByteArray(resolved);
    }
    return path;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// A new file beside a target that takes the target's place on commit(), or is
// removed when it goes out of scope uncommitted.
class ReplacementFile {
public:
    explicit ReplacementFile(const QByteArray& target) : m_target(target)
    {
        const QByteArray folder = folderOf(target);
        const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
        for (int attempt = 0; attempt < 100 && !m_fd.valid(); ++attempt) {
            m_path = folder + "/." + base + '.'
                + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
            // 0666 lets the process umask decide, as for any new file.
            m_fd.adopt(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!m_fd.valid() && errno != EEXIST)
                break;
        }
        if (!m_fd.valid())
            m_path.clear();
    }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile()
    {
        m_fd.reset();
        if (!m_committed && !m_path.isEmpty())
            ::unlink(m_path.constData());
    }

    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }

    // Gives the new file the mode (and, where allowed, the owner) of `st`.
    void takeAttributes(const struct stat& st)
    {
        // The owner matters only when someone else's file is rewritten; not being
        // allowed to keep it is no reason to fail.
        [[maybe_unused]] const int ownerKept = ::fchown(m_fd.get(), st.st_uid, st.st_gid);
        ::fchmod(m_fd.get(), st.st_mode & 07777);
    }

    // Flushes the content to the disk and renames the file over the target.
    bool commit()
    {
        if (::fsync(m_fd.get()) != 0)
            return false;
        if (!m_fd.reset())
            return false;
        if (::rename(m_path.constData(), m_target.constData()) != 0)
            return false;
        m_committed = true;
        // The rename itself lasts only once the folder is on the disk too.
        Fd folder(::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.valid())
            ::fsync(folder.get());
        return true;
    }

private:
    QByteArray m_target;
    QByteArray m_path;
    Fd m_fd;
    bool m_committed = false;
};

} // namespace

bool pathExists(const QString& path)
{
    struct stat st{};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0;
}

std::optional<QByteArray> readFileIfPresent(const QString& path)
{
    const QByteArray native = nativePath(path);
    Fd fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw unableToOpenFile(path);
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw unableToOpenFile(path); // a folder, or a read error
        }
        if (n == 0)
            break;
        content.append(buffer, n);
    }
    return content;
}

void replaceFileContents(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = replacementTarget(nativePath(path));
    ReplacementFile file(target);
    if (path.isEmpty() || !file.valid())
        throw unableToCreateFile(path);
    struct stat st{};
    if (::stat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw unableToCreateFile(path); // never replace a folder or a device
        file.takeAttributes(st);
    }
    if (!writeAll(file.fd(), bytes.constData(), bytes.size()) || !file.commit())
        throw unableToCreateFile(path);
}

void copyFileDurably(const QString& from, const QString& to)
{
    Fd source(::open(nativePath(from).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st{};
    if (!source.valid() || ::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw unableToOpenFile(from);

    const QByteArray target = replacementTarget(nativePath(to));
    struct stat targetStat{};
    if (::stat(target.constData(), &targetStat) == 0 && !S_ISREG(targetStat.st_mode))
        throw unableToCreateFile(to);
    ReplacementFile copy(target);
    if (to.isEmpty() || !copy.valid())
        throw unableToCreateFile(to);
    ::fchmod(copy.fd(), st.st_mode & 0777);

    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw unableToOpenFile(from);
        }
        if (n == 0)
            break;
        if (!writeAll(copy.fd(), buffer, n))
            throw unableToCreateFile(to);
    }
    if (!copy.commit())
        throw unableToCreateFile(to);
}

bool sameExistingFile(const QString& a, const QString& b)
{
    struct stat sa{}, sb{};
    return !a.isEmpty() && !b.isEmpty() && ::stat(nativePath(a).constData(), &sa) == 0
        && ::stat(nativePath(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
