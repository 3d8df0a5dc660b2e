#pragma once
// The lock that keeps a table file to one program at a time: an exclusive advisory
// lock (flock) on the file, held from the open of a table until its close, so that
// a second program (another Quillon window on the same folder) cannot open the
// table and write over the records this one adds. Tables of this process share
// one lock: a second open of the same file here (a reader beside the open table)
// is not refused. A file system without such locks lets tables open unguarded.
#include <QString>

#include <sys/stat.h>

class TableLock {
public:
    // Takes the lock of the table open on `fd` (`st` its status), or shares the
    // one this process holds already. Throws DataSetError with
    // tableInUseMessage(path) when another process holds it.
    TableLock(int fd, const struct stat& st, const QString& path);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    // True when another process holds the lock of the file open on `fd`.
    static bool heldByAnotherProcess(int fd, const struct stat& st);

private:
    dev_t m_device;
    ino_t m_inode;
};
