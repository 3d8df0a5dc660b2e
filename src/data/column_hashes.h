#pragma once
// Hashes of a text column's stored values, one per record slot, for the exact
// search of locate: a search over a large table then reads four bytes per record
// instead of the record's cache lines, and compares the bytes themselves only
// where the hashes agree. The owner keeps the hashes in step with every record it
// stores and drops them when the records go.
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

    // The hashes of the column at `offset`/`width`, made from all slots when the
    // column has none yet or their number no longer matches.
    template <class SlotBytes>
    const std::vector<std::uint32_t>& column(int fieldIndex, int offset, int width, int slotCount, SlotBytes slot)
    {
        auto& hashes = m_columns[fieldIndex];
        if (int(hashes.size()) != slotCount) {
            hashes.resize(std::size_t(slotCount));
            for (int s = 0; s < slotCount; ++s)
                hashes[std::size_t(s)] = of(dbf::trimmedBytes(slot(s) + offset, width));
        }
        return hashes;
    }

    // A slot was stored (appended or rewritten): its hashes follow. `columnOf`
    // gives a column's offset and width by field index.
    template <class ColumnOf>
    void stored(int slot, const char* record, ColumnOf columnOf)
    {
        for (auto& [fieldIndex, hashes] : m_columns) {
            if (int(hashes.size()) < slot) {
                hashes.clear(); // out of step: rebuilt by the next search
                continue;
            }
            const auto [offset, width] = columnOf(fieldIndex);
            const std::uint32_t h = of(dbf::trimmedBytes(record + offset, width));
            if (int(hashes.size()) == slot)
                hashes.push_back(h);
            else
                hashes[std::size_t(slot)] = h;
        }
    }

    void clear() { m_columns.clear(); }

private:
    std::map<int, std::vector<std::uint32_t>> m_columns;
};
