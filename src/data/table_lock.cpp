#include "data/table_lock.h"

#include "data/data_error.h"
#include "data/table_io.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

using FileKey = std::pair<dev_t, ino_t>;

// The files this process holds locked: a descriptor of its own on each (a
// duplicate of the first opener's, so the lock lives while any table of the
// file is open here) and the number of tables that share it.
struct Held {
    int fd = -1; // -1: the file system took no lock
    int users = 0;
};

std::mutex& heldMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<FileKey, Held>& heldFiles()
{
    static std::map<FileKey, Held> files;
    return files;
}

enum class LockResult { Taken, HeldElsewhere, Unsupported };

LockResult tryLock(int fd)
{
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return LockResult::Taken;
    return errno == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Unsupported;
}

} // namespace

TableLock::TableLock(int fd, const struct stat& st, const QString& path) : m_device(st.st_dev), m_inode(st.st_ino)
{
    const std::lock_guard<std::mutex> guard(heldMutex());
    auto& files = heldFiles();
    const FileKey key{m_device, m_inode};
    if (const auto it = files.find(key); it != files.end()) {
        ++it->second.users;
        return;
    }
    Held held;
    switch (tryLock(fd)) {
    case LockResult::HeldElsewhere:
        throw DataSetError(tableInUseMessage(path));
    case LockResult::Taken:
        held.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        break;
    case LockResult::Unsupported:
        break;
    }
    held.users = 1;
    files.emplace(key, held);
}

TableLock::~TableLock()
{
    const std::lock_guard<std::mutex> guard(heldMutex());
    auto& files = heldFiles();
    const auto it = files.find({m_device, m_inode});
    if (it == files.end() || --it->second.users > 0)
        return;
    if (it->second.fd >= 0)
        ::close(it->second.fd); // releases the lock once the tables' own descriptors are closed
    files.erase(it);
}

bool TableLock::heldByAnotherProcess(int fd, const struct stat& st)
{
    const std::lock_guard<std::mutex> guard(heldMutex());
    if (heldFiles().count({st.st_dev, st.st_ino}) > 0)
        return false;
    // The probe's lock goes with the caller's descriptor.
    return tryLock(fd) == LockResult::HeldElsewhere;
}
