#pragma once
// Positioned reads and writes on one table file. The table writes only through this
// interface, so tests can put a layer in between that fails or stops part-way and
// show that every operation leaves a file that opens with the old or the new state.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TableIo {
public:
    virtual ~TableIo() = default;
    virtual std::int64_t size() = 0;
    // Reads exactly length bytes; throws DataSetError when the file is shorter or fails.
    virtual void readAt(std::int64_t offset, char* data, std::int64_t length) = 0;
    // Writes every byte or throws DataSetError.
    virtual void writeAt(std::int64_t offset, const char* data, std::int64_t length) = 0;
    // Makes the writes so far durable (fsync).
    virtual void sync() = 0;
    virtual void truncate(std::int64_t size) = 0;
};

// Opens a table file for reading and writing; never creates one. A file that
// cannot be opened throws DataSetError("Unable to open file \"<path>\": <reason>"),
// the reason being the system's ("Permission denied", "Is a directory"...).
// The file stays locked (see TableLock) until the object goes: a table that
// another process holds is refused with tableInUseMessage(path), and nothing is
// read or written.
std::unique_ptr<TableIo> openTableFileIo(const QString& path);

// The message of a table that another program holds open.
QString tableInUseMessage(const QString& path);

// Throws DataSetError(tableInUseMessage(path)) when another process holds the
// table at `path`, so a caller can refuse before it changes anything. Any other
// problem (no file, no access) is left to the open that follows.
void checkTableNotInUse(const QString& path);

// How a table opens its file; the default is openTableFileIo.
using TableIoFactory = std::function<std::unique_ptr<TableIo>(const QString& path)>;
