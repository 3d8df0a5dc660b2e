#pragma once
// Hashes of a text column's stored values, one per record slot, for the exact
// search of locate: a search over a large table then reads four bytes per record
// instead of the record's cache lines, and compares the bytes themselves only
// where the hashes agree. The table file keeps the hashes in step with every
// record it stores and drops them when the records go.
#include "data/dbf_format.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

class ColumnHashes {
public:
    static std::uint32_t of(std::string_view bytes)
    {
        std::uint32_t h = 2166136261u; // FNV-1a
        for (const char c : bytes) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return h;
    }

    // The hashes of the column at `offset`/`width` of the record, made from all
    // slots when the column has none yet or their number no longer matches.
    template <class SlotBytes>
    const std::vector<std::uint32_t>& column(int offset, int width, int slotCount, SlotBytes slot)
    {
        Column& column = m_columns[offset];
        column.width = width;
        auto& hashes = column.hashes;
        if (int(hashes.size()) != slotCount) {
            hashes.resize(std::size_t(slotCount));
            for (int s = 0; s < slotCount; ++s)
                hashes[std::size_t(s)] = of(dbf::trimmedBytes(slot(s) + offset, width));
        }
        return hashes;
    }

    // A slot was stored (appended or rewritten): the hashes of every column
    // searched so far follow.
    void stored(int slot, const char* record)
    {
        for (auto& [offset, column] : m_columns) {
            auto& hashes = column.hashes;
            if (int(hashes.size()) < slot) {
                hashes.clear(); // out of step: rebuilt by the next search
                continue;
            }
            const std::uint32_t h = of(dbf::trimmedBytes(record + offset, column.width));
            if (int(hashes.size()) == slot)
                hashes.push_back(h);
            else
                hashes[std::size_t(slot)] = h;
        }
    }

    void clear() { m_columns.clear(); }

private:
    struct Column {
        int width = 0;
        std::vector<std::uint32_t> hashes;
    };
    std::map<int, Column> m_columns; // by offset in the record
};
