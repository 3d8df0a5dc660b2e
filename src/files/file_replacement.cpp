#include "files/file_replacement.h"

#include "files/descriptor.h"
#include "files/file_error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

const char kTemporaryMark[] = ".quillon-tmp-";
constexpr int kRandomLength = 6;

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
    struct stat st {};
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

QByteArray randomSuffix()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(kRandomLength, 'x');
    for (char& c : suffix)
        c = alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
    return suffix;
}

void syncFolder(const QByteArray& folder)
{
    Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

} // namespace

// A new hidden file beside a target that takes the target's place on commit(), or
// is removed when it goes out of scope uncommitted.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& target) : m_target(target)
    {
        const QByteArray folder = folderOf(target);
        const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
        for (int attempt = 0; attempt < 100 && !m_fd.valid(); ++attempt) {
            m_path = folder + "/." + base + kTemporaryMark + randomSuffix();
            // 0666 lets the process umask decide, as for any new file.
            m_fd.adopt(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!m_fd.valid() && errno != EEXIST)
                break;
        }
        if (!m_fd.valid())
            m_path.clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        m_fd.close();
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

    // Flushes the content to the disk and closes the file.
    bool flush() { return ::fsync(m_fd.get()) == 0 && m_fd.close(); }

    // Renames the flushed file over the target.
    bool commit()
    {
        if (::rename(m_path.constData(), m_target.constData()) != 0)
            return false;
        m_committed = true;
        // The rename itself lasts only once the folder is on the disk too.
        syncFolder(folderOf(m_target));
        return true;
    }

private:
    QByteArray m_target;
    QByteArray m_path;
    Descriptor m_fd;
    bool m_committed = false;
};

namespace {

// Whose mode and owner a new temporary file gets.
enum class Attributes { OfTheReplacedFile, Own };

// A new temporary file beside the file a new content replaces: a symbolic link
// resolved, and refused when it is there but is no regular file (a folder or a
// device is never replaced).
std::unique_ptr<TemporaryFile> temporaryBeside(const QString& path, Attributes attributes)
{
    if (path.isEmpty())
        throw FileError(unableToCreateMessage(path));
    const QByteArray target = replacementTarget(QFile::encodeName(path));
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        throw FileError(unableToCreateMessage(path));
    auto temporary = std::make_unique<TemporaryFile>(target);
    if (!temporary->valid())
        throw FileError(unableToCreateMessage(path));
    if (exists && attributes == Attributes::OfTheReplacedFile)
        temporary->takeAttributes(st);
    return temporary;
}

} // namespace

StagedFile::StagedFile(QString path) : m_path(std::move(path)) {}

StagedFile::StagedFile(const QString& path, const QByteArray& bytes) : m_path(path)
{
    m_temporary = temporaryBeside(path, Attributes::OfTheReplacedFile);
    if (!writeAll(m_temporary->fd(), bytes.constData(), bytes.size()) || !m_temporary->flush())
        throw FileError(unableToCreateMessage(path));
}

StagedFile StagedFile::copyOf(const QString& from, const QString& to)
{
    auto refuseSource = [&](int error) { throw FileError(unableToOpenMessage(from, systemErrorText(error))); };
    if (from.isEmpty())
        refuseSource(ENOENT);
    // O_NONBLOCK: a FIFO at the source must not block the open; it is refused below.
    Descriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!source.valid() || ::fstat(source.get(), &st) != 0)
        refuseSource(errno);
    if (S_ISDIR(st.st_mode))
        refuseSource(EISDIR);
    if (!S_ISREG(st.st_mode))
        throw FileError(unableToOpenMessage(from, QStringLiteral("not a regular file")));

    StagedFile copy(to);
    // A copy has the mode of its source.
    copy.m_temporary = temporaryBeside(to, Attributes::Own);
    ::fchmod(copy.m_temporary->fd(), st.st_mode & 0777);

    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            refuseSource(errno);
        }
        if (n == 0)
            break;
        if (!writeAll(copy.m_temporary->fd(), buffer, n))
            throw FileError(unableToCreateMessage(to));
    }
    if (!copy.m_temporary->flush())
        throw FileError(unableToCreateMessage(to));
    return copy;
}

StagedFile::StagedFile(StagedFile&&) noexcept = default;
StagedFile& StagedFile::operator=(StagedFile&&) noexcept = default;
StagedFile::~StagedFile() = default;

void StagedFile::commit()
{
    if (!m_temporary || !m_temporary->commit())
        throw FileError(unableToCreateMessage(m_path));
    m_temporary.reset();
}

void replaceFileContents(const QString& path, const QByteArray& bytes)
{
    StagedFile(path, bytes).commit();
}

bool isTemporaryFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+%1[A-Za-z0-9]{%2}$")
                                                .arg(QRegularExpression::escape(QLatin1String(kTemporaryMark)))
                                                .arg(kRandomLength));
    return pattern.match(fileName).hasMatch();
}

int removeStaleTemporaryFiles(const QString& folder, std::chrono::seconds minimumAge)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    for (const QString& name : names) {
        if (!isTemporaryFileName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtime < minimumAge.count())
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace files
