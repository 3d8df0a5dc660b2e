#pragma once
// A write layer over a real table file that behaves like a full disk: the file
// cannot grow past a set size. A write that would pass it stores the bytes that
// fit and then fails, as a short write on a full disk does; writes within the
// size, syncs and cuts succeed.
#include "data/data_error.h"
#include "data/table_io.h"

#include <algorithm>
#include <cstdint>
#include <memory>

class DiskFullIo final : public TableIo {
public:
    // `limit`: the largest size the file may reach; shared so that a test can
    // free the disk while the table is open.
    DiskFullIo(std::unique_ptr<TableIo> inner, std::shared_ptr<std::int64_t> limit)
        : m_inner(std::move(inner)), m_limit(std::move(limit))
    {
    }

    std::int64_t size() override { return m_inner->size(); }
    void readAt(std::int64_t offset, char* data, std::int64_t length) override { m_inner->readAt(offset, data, length); }

    void writeAt(std::int64_t offset, const char* data, std::int64_t length) override
    {
        const std::int64_t fits = std::clamp<std::int64_t>(*m_limit - offset, 0, length);
        if (fits > 0)
            m_inner->writeAt(offset, data, fits);
        if (fits < length)
            throw DataSetError(QStringLiteral("Unable to write file: No space left on device"));
    }

    void sync() override { m_inner->sync(); }
    void truncate(std::int64_t size) override
    {
        if (size > m_inner->size() && size > *m_limit)
            throw DataSetError(QStringLiteral("Unable to write file: No space left on device"));
        m_inner->truncate(size);
    }

private:
    std::unique_ptr<TableIo> m_inner;
    std::shared_ptr<std::int64_t> m_limit;
};

// An io factory for ProjectTable::setIoFactory over DiskFullIo.
inline TableIoFactory diskFullFactory(std::shared_ptr<std::int64_t> limit)
{
    return [limit](const QString& path) -> std::unique_ptr<TableIo> {
        return std::make_unique<DiskFullIo>(openTableFileIo(path), limit);
    };
}
