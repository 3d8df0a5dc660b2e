#pragma once
// A run of consecutive record slots read from a table file into a small reused
// buffer, so that walks and searches read the file in large pieces while only
// the piece in use is held in memory.
#include "data/record_buffer.h"

#include <cstddef>
#include <cstring>
#include <vector>

class RecordWindow {
public:
    // Bytes held at most; a record longer than that still gets a window of one.
    static constexpr int kBytes = 128 * 1024;

    // The slots a window of records of `recordLength` bytes holds.
    static int capacityFor(int recordLength) { return recordLength >= kBytes ? 1 : kBytes / recordLength; }

    // The record of `slot`, or nullptr when the window does not hold it.
    const char* find(int slot, int recordLength) const
    {
        return holds(slot) ? m_bytes.data() + offsetOf(slot, recordLength) : nullptr;
    }

    // Room for `count` records from `first` on; the caller fills it and then
    // calls hold(). The window holds nothing in between, so a failed read
    // leaves no stale slots behind.
    char* prepare(int first, int count, int recordLength)
    {
        m_count = 0;
        m_first = first;
        const std::size_t bytes = std::size_t(count) * std::size_t(recordLength);
        if (m_bytes.size() < bytes)
            m_bytes.resize(bytes);
        return m_bytes.data();
    }
    void hold(int count) { m_count = count; }

    // A slot was rewritten in the file: a held copy follows.
    void stored(int slot, const char* record, int recordLength)
    {
        if (holds(slot))
            std::memcpy(m_bytes.data() + offsetOf(slot, recordLength), record, std::size_t(recordLength));
    }
    void markDeleted(int slot, char mark, int recordLength)
    {
        if (holds(slot))
            m_bytes[offsetOf(slot, recordLength)] = mark;
    }
    void clear() { m_count = 0; }
    int first() const { return m_first; }

private:
    bool holds(int slot) const { return slot >= m_first && slot < m_first + m_count; }
    std::size_t offsetOf(int slot, int recordLength) const { return std::size_t(slot - m_first) * std::size_t(recordLength); }

    std::vector<char, RecordBufferAllocator<char>> m_bytes;
    int m_first = 0;
    int m_count = 0;
};
